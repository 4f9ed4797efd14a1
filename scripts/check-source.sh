#!/usr/bin/env bash
# Checks of the source itself: every file formatted as .clang-format says, and only the
# platform layer (src/platform/) includes system or ICU headers.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "check-source: files above differ from .clang-format (run clang-format -i on them)" >&2
  status=1
fi

system_headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(sys/|unistd\.h|fcntl\.h|cerrno|errno\.h|dirent\.h|pwd\.h|grp\.h|unicode/)'
if git grep -nE "$system_headers" -- 'src/*.cpp' 'src/*.h' ':!src/platform/'; then
  echo "check-source: system or ICU headers outside src/platform/ (above)" >&2
  status=1
fi
exit $status
