#!/usr/bin/env python3
"""Checks that every folder of the game includes only folders below it:
platform/ at the bottom, then state/, then figures/ and screens/ side by side
(neither uses the other), then core/. Prints each include that runs the wrong
way and exits 1 when there is one."""
import pathlib
import re
import sys

# What each folder may include besides itself.
ALLOWED = {
    "platform": set(),
    "state": {"platform"},
    "figures": {"platform", "state"},
    "screens": {"platform", "state"},
    "core": {"platform", "state", "figures", "screens"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/')


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    wrong = []
    for folder, allowed in ALLOWED.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and match[1] != folder and match[1] not in allowed:
                    wrong.append(f"{path.relative_to(root)}:{number}: {line.strip()}")
    for line in wrong:
        print(line)
    print(f"{len(wrong)} include(s) against the order of folders" if wrong else "folders in order")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
