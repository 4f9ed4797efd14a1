#!/usr/bin/env bash
# End-to-end journeys: the real program on a private X server and session bus, driven
# through its windows by journeys_driver; then the disk is checked with outside tools.
# Usage: journeys_test.sh PATH-TO-journeys_driver [PICTURE-FOLDER]
set -euo pipefail

driver=${1:?usage: journeys_test.sh PATH-TO-journeys_driver [PICTURE-FOLDER]}
tmp=$(mktemp -d)
source "$(dirname "$0")/private_display.sh"
trap 'stop_private_display; rm -rf "$tmp"' EXIT
pictures=${2:-$tmp/pictures}
mkdir -p "$pictures"

fixtures="$tmp/fixtures"
mkdir -p "$fixtures/copies" "$fixtures/moved" "$tmp/home"
printf 'the notes, byte for byte\n' > "$fixtures/notes.txt"
chmod 644 "$fixtures/notes.txt"
printf 'already here\n' > "$fixtures/taken.txt"
touch -d '2001-02-03 04:05:06' "$fixtures/notes.txt"
# Names a window must show as text: markup, a newline, the longest a name can be.
mkdir -p "$fixtures/names/folder"
printf 'inside\n' > "$fixtures/names/folder/inside.txt"
printf 'draft\n' > "$fixtures/names/report <b>draft&lt;2&gt;.txt"
printf 'two\n' > "$fixtures/names/two
lines.txt"
printf 'long\n' > "$fixtures/names/$(printf 'n%.0s' $(seq 251)).txt"

export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config"
export QUORVEL_FIXTURES="$fixtures" QUORVEL_PICTURES="$pictures"
start_private_display
# The pictures show the windows as a window manager frames them.
start_window_manager
QT_QPA_PLATFORM=xcb dbus-run-session -- "$driver"

fail() { echo "FAIL: $*" >&2; exit 1; }
renamed="$fixtures/renamed \"notes\".txt"
[ ! -e "$fixtures/notes.txt" ] || fail "the old name is still there"
[ -e "$fixtures/copies/renamed \"notes\".txt" ] || fail "no copy"
cmp -s "$fixtures/copies/renamed \"notes\".txt" <(printf 'the notes, byte for byte\n') ||
  fail "the copy differs"
[ "$(stat -c %a "$fixtures/copies/renamed \"notes\".txt")" != 644 ] ||
  fail "the group's rights were not changed"
[ "$(stat -c %Y "$fixtures/copies/renamed \"notes\".txt")" -gt 981173106 ] ||
  fail "the modification date was not set to now"
# The hidden flag is the folder's .hidden list on Linux; the copy carried it along.
grep -qxF 'renamed "notes".txt' "$fixtures/copies/.hidden" ||
  fail "the hidden flag was not written: the copy's .hidden holds $(cat "$fixtures/copies/.hidden" 2>&1)"
getfattr --only-values -n user.com.apple.metadata:kMDItemFinderComment \
  "$fixtures/copies/renamed \"notes\".txt" 2>/dev/null | grep -q 'typed in the info window' ||
  fail "the comment was not written"
[ "$(cat "$fixtures/taken.txt")" = "already here" ] || fail "the move replaced a taken name"
[ ! -e "$fixtures/moved/moved.txt" ] || fail "the moved file did not go to the Trash"

# grep reads the whole listing: with -q it would stop at the match and break the pipe
# of a listing that goes on (another volume's Trash), which pipefail counts as failure.
trash-list | grep -F "$fixtures/moved/moved.txt" >/dev/null || fail "trash-list does not show the file"
(cd "$fixtures/moved" && echo 0 | trash-restore "$fixtures/moved" >/dev/null)
cmp -s "$fixtures/moved/moved.txt" <(printf 'the notes, byte for byte\n') ||
  fail "trash-restore did not bring the file back byte for byte"
echo "journeys passed; pictures in $pictures"
