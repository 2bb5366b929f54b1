#!/usr/bin/env bash
# Builds the game and starts it in the current folder, where it keeps its
# configuration file quorble2022.ini.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$repo/tools/install-deps.sh"
cmake -S "$repo" -B "$repo/build/play" -DCMAKE_BUILD_TYPE=Release -DQUORBLE_TESTS=OFF >/dev/null
cmake --build "$repo/build/play" --target quorble -j "$(nproc)"
game="$(find "$repo/build/play" -maxdepth 3 -type f -name quorble -perm -u+x | head -n 1)"
exec "$game"
