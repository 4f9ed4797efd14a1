# Sourced by the end-to-end scripts: starts a private X server for this test alone and
# exports DISPLAY. -displayfd lets the server pick a free display itself, where
# xvfb-run -a guesses one from lock files and two tests starting at once can guess alike.
# Needs $tmp (a folder of the test's own); the caller's EXIT trap calls
# stop_private_display.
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

stop_private_display() {
    if [ -n "${private_display_pid:-}" ]; then
        kill "$private_display_pid" 2>/dev/null
        wait "$private_display_pid" 2>/dev/null
    fi
    return 0
}
