#!/usr/bin/env bash
# End-to-end info window: the driver opens a real window on fixture files on a private
# X server and saves a picture of it.
# Usage: info_window_test.sh PATH-TO-info_window_driver [PICTURE]
set -euo pipefail

driver=${1:?usage: info_window_test.sh PATH-TO-info_window_driver [PICTURE]}
tmp=$(mktemp -d)
source "$(dirname "$0")/private_display.sh"
trap 'stop_private_display; rm -rf "$tmp"' EXIT
picture=${2:-$tmp/info-window.png}

mkdir -p "$tmp/fixtures/A folder with a rather long name for a folder"
printf 'notes\n' > "$tmp/fixtures/notes.txt"
printf '%%PDF-1.4\n' > "$tmp/fixtures/a report with a very long name, longer than the window is wide, to see it elided.pdf"
chmod 640 "$tmp/fixtures/notes.txt"

start_private_display
HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" \
  "$driver" "$picture" "$tmp/fixtures/notes.txt" \
  "$tmp/fixtures/a report with a very long name, longer than the window is wide, to see it elided.pdf" \
  "$tmp/fixtures/A folder with a rather long name for a folder"
[ -s "$picture" ] || { echo "FAIL: no picture of the info window" >&2; exit 1; }
