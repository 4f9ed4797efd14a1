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
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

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

# -displayfd lets the server pick a free display itself, so parallel tests never collide.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.out" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q '^[0-9][0-9]*$' "$tmp/display" 2>/dev/null && break
    sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$tmp/display" || fail "Xvfb reported no display"
export DISPLAY=":$(head -n 1 "$tmp/display")"
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    # Windows mapped before the manager runs are left unmanaged; wait until it does.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi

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
