#!/usr/bin/env bash
# Builds and runs every test: a g++ build with warnings as errors, a clang build
# with AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzz run.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
jobs="$(nproc)"
fuzz_runs="${QUORBLE_FUZZ_RUNS:-200000}"
config_fuzz_runs="${QUORBLE_CONFIG_FUZZ_RUNS:-30000}"

bash tools/install-deps.sh

step() { printf '\n==== %s\n' "$*"; }

step "g++, warnings as errors"
cmake -S . -B build/werror -DCMAKE_CXX_COMPILER=g++ -DQUORBLE_WERROR=ON -DQUORBLE_BENCH=ON >/dev/null
cmake --build build/werror -j "$jobs"
ctest --test-dir build/werror -j "$jobs" --output-on-failure --timeout 300 -LE window
# The real-window tests take screenshots on a timer: one at a time, so load
# from other tests cannot make them late.
ctest --test-dir build/werror -j 1 --output-on-failure --timeout 300 -L window

step "clang, AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$repo/tools/lsan.supp:print_suppressions=0"
cmake -S . -B build/sanitize -DCMAKE_CXX_COMPILER=clang++ -DQUORBLE_WERROR=ON \
  -DQUORBLE_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize -j "$jobs" --output-on-failure --timeout 600 -LE window
# SDL unloads the X11 libraries it opened before the leak check runs, so their
# allocations cannot be told apart from ours: no leak check in the window tests.
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
  ctest --test-dir build/sanitize -j 1 --output-on-failure --timeout 600 -L window

step "libFuzzer on the file item readers, $fuzz_runs runs"
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DQUORBLE_FUZZ=ON -DQUORBLE_TESTS=OFF \
  -DQUORBLE_SDL=OFF -DQUORBLE_WERROR=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target item_reader_fuzz config_file_fuzz
rm -rf build/fuzz/corpus && cp -r fuzz/corpus build/fuzz/corpus
build/fuzz/fuzz/item_reader_fuzz -runs="$fuzz_runs" -max_len=512 build/fuzz/corpus

step "libFuzzer on the configuration file read and saved by the game, $config_fuzz_runs runs"
rm -rf build/fuzz/config_corpus && cp -r fuzz/config_corpus build/fuzz/config_corpus
build/fuzz/fuzz/config_file_fuzz -runs="$config_fuzz_runs" -max_len=512 build/fuzz/config_corpus

step "all tests passed"
