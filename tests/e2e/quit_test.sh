#!/usr/bin/env bash
# End-to-end quit: for each mix of windows the real program quits within a few seconds
# with status 0 once asked to, having logged its termination. Each mix runs on the one
# private X server (with a window manager when openbox is there) and its own bus.
# Usage: quit_test.sh PATH-TO-quit_driver
set -uo pipefail

driver=${1:?usage: quit_test.sh PATH-TO-quit_driver}
readonly start_limit=60 # seconds for a mix to open; never a measure of speed
readonly quit_limit=5   # seconds from the quit to the end of the process

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-quit.XXXXXX") || exit 1
source "$(dirname "$0")/private_display.sh"
trap 'stop_private_display; rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -s "$tmp/out" ] && tail -n 30 "$tmp/out" >&2
    exit 1
}

running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# A folder whose measurement lasts past the quit.
mkdir -p "$tmp/home" "$tmp/data" "$tmp/config" "$tmp/runtime" "$tmp/big"
chmod 700 "$tmp/runtime"
printf 'notes\n' >"$tmp/notes.txt"
python3 - "$tmp/big" <<'PY'
import os, sys
top = sys.argv[1]
for a in range(200):
    folder = os.path.join(top, f"d{a}")
    os.mkdir(folder)
    for b in range(200):
        open(os.path.join(folder, f"f{b}"), "w").close()
PY

start_private_display || exit 1
start_window_manager

for mix in none info list both several measuring info-measuring sheet alert menu-bar; do
    : >"$tmp/out"
    QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY="" \
        HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
        XDG_RUNTIME_DIR="$tmp/runtime" \
        dbus-run-session -- "$driver" "$mix" "$tmp/notes.txt" "$tmp/big" >"$tmp/out" 2>&1 </dev/null &
    pid=$!
    tries=$((start_limit * 10))
    # The line is read again once the process ended: it may quit between two looks.
    until grep -qx quitting "$tmp/out"; do
        if ! running "$pid"; then
            grep -qx quitting "$tmp/out" && break
            wait "$pid"
            fail "$mix: the program ended (status $?) before quitting"
        fi
        [ $tries -gt 0 ] || { kill -KILL "$pid"; fail "$mix: the windows did not open"; }
        sleep 0.1
        tries=$((tries - 1))
    done
    tries=$((quit_limit * 10))
    while running "$pid" && [ $tries -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    if running "$pid"; then
        pkill -KILL -P "$pid"
        kill -KILL "$pid"
        wait "$pid"
        fail "$mix: still running ${quit_limit}s after the quit"
    fi
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "$mix: ended with status $status"
    grep -q 'applicationWillTerminate' "$tmp/out" || fail "$mix: no applicationWillTerminate in the log"
    if grep -qE 'runtime error:|ERROR: (Address|Leak)Sanitizer' "$tmp/out"; then
        fail "$mix: the sanitizers reported an error"
    fi
    echo "$mix: quit with status 0"
done
echo "PASS: every mix of windows quits"
