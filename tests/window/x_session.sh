# SPDX-License-Identifier: MIT
# What the window's end-to-end scripts share, sourced by them: a virtual X server of the
# script's own, a folder to work in that goes at the end, and waits on what the windows
# show. Every wait is for something seen, up to 30 s: far more than a step takes on a
# slow machine under load, and only ever used up when the step failed.

# shellcheck source=../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Skips unless the X tools for pictures and the three programs in $1 are there.
need_tools_and_programs() {
    for tool in Xvfb xdotool import compare convert; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    for program in binomap ginger trivora; do
        [ -x "$1/$program" ] || skip "$program is not built"
    done
}

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The server takes the first free display number itself and says which once it listens,
# so that runs side by side (other builds, other checkouts) never share one. The screen is
# $1 (1280x1024 unless said).
start_x_server() {
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    local server=$!
    pids+=("$server")
    for _ in $(seq 600); do
        [ -s "$work/display" ] || ! kill -0 "$server" 2>/dev/null && break
        sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY
    xdotool getdisplaygeometry >/dev/null 2>&1 || skip "Xvfb did not start: $(cat "$work/xvfb.log")"
}

# The window whose title starts so, once it is shown; sets `window` (empty when none
# appeared) and gives it the keyboard.
find_window() {
    window=""
    for _ in $(seq 600); do
        window=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
    [ -n "$window" ]
}

# Waits up to $2 seconds for the process $1 to end; sets `status` (empty while it runs).
wait_exit() {
    status=""
    for _ in $(seq $(($2 * 20))); do
        if ! kill -0 "$1" 2>/dev/null; then wait "$1" 2>/dev/null; status=$?; return; fi
        sleep 0.05
    done
}

# Pixels that differ between two pictures (colours compared, not encodings).
differing() { compare -metric AE "$1" "$2" null: 2>&1; }

# The picture in `window` changes by itself (a program drawing): two shots differ.
picture_moves() {
    import -window "$window" "$work/still.png" 2>/dev/null || return 1
    for _ in $(seq 600); do
        import -window "$window" "$work/moved.png" 2>/dev/null || return 1
        [ "$(differing "$work/still.png" "$work/moved.png")" != 0 ] && return 0
        sleep 0.05
    done
    return 1
}
