#!/usr/bin/env bash
# End-to-end startup: the real program on a private X server shows its menu-bar
# window, and only that, and logs its startup to the full log but not the error log.
# Usage: startup_test.sh PATH-TO-quorvel
# QUORVEL_E2E_SCREENSHOT=FILE also saves a screenshot of the screen (needs `import`).
set -uo pipefail

program=${1:?usage: startup_test.sh PATH-TO-quorvel}
readonly wait_limit=30 # seconds to wait for each condition; never a measure of speed
readonly startup_line="Application startup complete"
readonly log_root_name="org.quorvel.Quorvel/logs"

tmp=""
xvfb_pid=""
app_pid=""

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$tmp" ] && [ -s "$tmp/quorvel.out" ]; then
        echo "--- program output (last 40 lines) ---" >&2
        tail -n 40 "$tmp/quorvel.out" >&2
    fi
    if [ -n "$tmp" ] && [ -s "$tmp/xvfb.out" ]; then
        echo "--- Xvfb output (last 20 lines) ---" >&2
        tail -n 20 "$tmp/xvfb.out" >&2
    fi
    exit 1
}

# kill -0 succeeds on a zombie, so the state in /proc tells whether it still runs.
running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# Polls the command in the remaining arguments until it succeeds, for at most
# wait_limit seconds; fails with the first text when process $1 ends meanwhile and
# with the second when time runs out.
wait_until() {
    local pid=$1 ended=$2 timed_out=$3
    shift 3
    local tries=$((wait_limit * 10))
    until "$@" 2>/dev/null; do
        running "$pid" || fail "$ended"
        [ $tries -gt 0 ] || fail "$timed_out"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# Waits up to wait_limit seconds for process $1 to end, then reaps it.
await_exit() {
    local pid=$1 tries=$((wait_limit * 10))
    while running "$pid" && [ $tries -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    running "$pid" && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

cleanup() {
    local status=$?
    if [ -n "$app_pid" ] && running "$app_pid"; then
        kill -TERM "$app_pid" 2>/dev/null
        await_exit "$app_pid"
    fi
    if [ -n "$xvfb_pid" ] && running "$xvfb_pid"; then
        kill -TERM "$xvfb_pid" 2>/dev/null
        await_exit "$xvfb_pid"
    fi
    [ -n "$tmp" ] && rm -rf "$tmp"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

[ -x "$program" ] || fail "the program $program is not an executable file"
for tool in Xvfb xwininfo xprop; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing (packages xvfb and x11-utils; scripts/install-deps.sh installs them)"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-e2e.XXXXXX") || fail "cannot make a temporary folder"
mkdir -p "$tmp/home" "$tmp/data" "$tmp/config" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"

# -displayfd lets the server pick a free display itself, so parallel tests never collide.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.out" 2>&1 &
xvfb_pid=$!
wait_until "$xvfb_pid" "Xvfb ended before reporting its display" \
    "Xvfb reported no display within ${wait_limit}s" \
    grep -q '^[0-9][0-9]*$' "$tmp/display"
display=":$(head -n 1 "$tmp/display")"
export DISPLAY=$display
echo "Xvfb runs on display $display"

# The real platform, whatever the test environment chose, and nothing of the real home.
QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY="" \
    HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
    XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime" \
    "$program" >"$tmp/quorvel.out" 2>&1 </dev/null &
app_pid=$!

full_logs="$tmp/data/$log_root_name/full"
error_logs="$tmp/data/$log_root_name/error"
wait_until "$app_pid" "the program ended before logging \"$startup_line\" in $full_logs" \
    "no \"$startup_line\" in the full log ($full_logs) within ${wait_limit}s" \
    grep -rqF "$startup_line" "$full_logs"
echo "the full log holds \"$startup_line\""

[ -d "$error_logs" ] || fail "the error log folder $error_logs was not made"
if grep -rlF "$startup_line" "$error_logs" >/dev/null 2>&1; then
    fail "the error log holds \"$startup_line\", an informational entry: $(grep -rlF "$startup_line" "$error_logs")"
fi
echo "the error log does not hold it"

# Top-level windows are the root's children (no window manager runs). Qt also makes
# unmapped helper windows, so only viewable ones count as shown.
viewable_windows() {
    local id state
    for id in $(xwininfo -root -children | awk '$1 ~ /^0x[0-9a-fA-F]+$/ {print $1}'); do
        # Read whole: grep -q would end the pipe early, failing it under pipefail.
        state=$(xwininfo -id "$id" 2>/dev/null) || continue
        [[ $state == *"Map State: IsViewable"* ]] && echo "$id"
    done
    return 0
}

tries=$((wait_limit * 10))
until windows=$(viewable_windows) && [ -n "$windows" ]; do
    running "$app_pid" || fail "the program ended before showing a window"
    [ $tries -gt 0 ] || fail "the program showed no window within ${wait_limit}s"
    sleep 0.1
    tries=$((tries - 1))
done
count=$(wc -w <<<"$windows")
if [ "$count" -ne 1 ]; then
    echo "shown top-level windows:" >&2
    for id in $windows; do
        echo "  $id $(xprop -id "$id" _NET_WM_NAME 2>/dev/null)" >&2
    done
    fail "$count top-level windows are shown; only the menu-bar window should be"
fi
window=$windows

# Only the program is a client of this server, but make sure the window is its own.
window_pid=$(xprop -id "$window" _NET_WM_PID 2>/dev/null | awk -F' = ' '{print $2}')
[ "$window_pid" = "$app_pid" ] ||
    fail "the shown window $window belongs to process '${window_pid:-unknown}', not to the program ($app_pid)"
title=$(xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed -n 's/^[^=]* = "\(.*\)"$/\1/p')
[ "$title" = "Quorvel" ] ||
    fail "the shown window $window is titled '$title', not 'Quorvel' (the menu-bar window)"
geometry=$(xwininfo -id "$window" | awk '/-geometry/ {print $2}')
echo "one window is shown: the menu-bar window \"$title\" ($window, $geometry)"

if [ -n "${QUORVEL_E2E_SCREENSHOT:-}" ]; then
    if command -v import >/dev/null; then
        if import -display "$display" -window root "$QUORVEL_E2E_SCREENSHOT"; then
            echo "screenshot saved to $QUORVEL_E2E_SCREENSHOT"
        else
            echo "note: the screenshot could not be taken" >&2
        fi
    else
        echo "note: no screenshot: import (imagemagick) is not installed" >&2
    fi
fi

running "$app_pid" || fail "the program ended by itself while showing its window"
kill -TERM "$app_pid"
await_exit "$app_pid"
status=$?
app_pid=""
# 143: ended by the signal itself; 0: the program quit in answer to it. Anything
# else (a sanitizer report, an abort, a crash) is a fault on the way out.
case $status in
    0 | 143) ;;
    *) fail "the program ended with status $status after SIGTERM" ;;
esac
if grep -qE 'runtime error:|ERROR: AddressSanitizer' "$tmp/quorvel.out"; then
    fail "the sanitizers reported an error"
fi
echo "PASS: startup shows the menu-bar window and logs its completion"
