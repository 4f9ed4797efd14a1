#!/usr/bin/env bash
# End-to-end list window: the driver opens a real window on a fixture tree on a private
# X server and saves a picture of it.
# Usage: list_window_test.sh PATH-TO-list_window_driver [PICTURE]
set -euo pipefail

driver=${1:?usage: list_window_test.sh PATH-TO-list_window_driver [PICTURE]}
tmp=$(mktemp -d)
source "$(dirname "$0")/private_display.sh"
trap 'stop_private_display; rm -rf "$tmp"' EXIT
picture=${2:-$tmp/list-window.png}

fixtures="$tmp/fixtures"
mkdir -p "$fixtures/Projects/Quarterly reports" "$fixtures/Projects/.cache" "$fixtures/Empty folder"
printf 'notes\n' > "$fixtures/notes.txt"
printf '%%PDF-1.4\n' > "$fixtures/Projects/summary #1?.pdf"
head -c 150000 /dev/zero > "$fixtures/Projects/Quarterly reports/q1.dat"
printf 'x' > "$fixtures/Projects/.hidden-notes"
ln -s notes.txt "$fixtures/a link to notes"

start_private_display
HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" \
  "$driver" "$picture" "$fixtures/notes.txt" "$fixtures/Projects" "$fixtures/Empty folder" \
  "$fixtures/a link to notes" "$fixtures/gone since it was chosen"
[ -s "$picture" ] || { echo "FAIL: no picture of the list window" >&2; exit 1; }
