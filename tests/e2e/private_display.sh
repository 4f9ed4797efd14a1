# Sourced by the end-to-end scripts: starts a private X server for this test alone and
# exports DISPLAY. -displayfd lets the server pick a free display itself, where
# xvfb-run -a guesses one from lock files and two tests starting at once can guess alike.
# Needs $tmp (a folder of the test's own); the caller's EXIT trap calls
# stop_private_display, which also ends the window manager start_window_manager began.
start_private_display() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.out" 2>&1 &
    private_display_pid=$!
    local tries=300
    until grep -q '^[0-9][0-9]*$' "$tmp/display" 2>/dev/null; do
        if ! kill -0 "$private_display_pid" 2>/dev/null || [ $tries -le 0 ]; then
            echo "FAIL: Xvfb reported no display" >&2
            cat "$tmp/xvfb.out" >&2
            return 1
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    export DISPLAY=":$(head -n 1 "$tmp/display")"
}

# Under a window manager where openbox is installed, as a user's desktop has: it places,
# frames and activates the windows. Windows mapped before it runs are left unmanaged, so
# this returns once it manages the screen.
start_window_manager() {
    command -v openbox >/dev/null || return 0
    openbox >/dev/null 2>&1 &
    private_window_manager_pid=$!
    local tries=100
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ $tries -le 0 ] && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
}

stop_private_display() {
    [ -z "${private_window_manager_pid:-}" ] || kill "$private_window_manager_pid" 2>/dev/null
    if [ -n "${private_display_pid:-}" ]; then
        kill "$private_display_pid" 2>/dev/null
        wait "$private_display_pid" 2>/dev/null
    fi
    return 0
}
