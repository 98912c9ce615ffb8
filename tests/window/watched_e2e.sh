#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a person at the window sees, started as a desktop launcher starts a program (no
# terminal, standard input /dev/null) at the default pace: typed digits echoed, a run
# slow enough to watch, an end held up until a key, Pause and the pace keys said in the
# title. Skips (77) when a tool or a program is missing.
# usage: watched_e2e.sh BIN_DIR
set -u

bin_dir=$1
# shellcheck source=x_session.sh
. "$(dirname "$0")/x_session.sh"

need_tools_and_programs "$bin_dir"

unset RETROPC_DISPLAY RETROPC_KEYS RETROPC_SNAPSHOT RETROPC_SPEED RETROPC_SCALE RETROPC_ASPECT RETROPC_ADAPTER RETROPC_HOLD
start_x_server
cd "$work" || exit 1
cp "$bin_dir"/*.BGI .

# Starts a program with no terminal, square pixels at a whole factor of 1 (the window's
# pixels are the screen's); sets `pid`.
launch() {
    local program=$1
    shift
    setsid env RETROPC_ASPECT=square RETROPC_SCALE=integer "$@" "$bin_dir/$program" </dev/null >"$program.log" 2>&1 &
    pid=$!
    pids+=("$pid")
}

# Lit pixels of the window's shot $1 in the area WxH+X+Y.
lit_in() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 0 -format '%[fx:int(mean*w*h+0.5)]' info:; }
# Screenshots of the window into FILE until more than MIN pixels of GEOMETRY are lit (30 s).
shot_until_lit() {
    for _ in $(seq 300); do
        import -window "$window" "$1" 2>/dev/null
        [ "$(lit_in "$1" "$2")" -gt "$3" ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits for the window's title to be exactly $1; sets `title`.
title_becomes() {
    for _ in $(seq 600); do
        title=$(xdotool getwindowname "$window" 2>/dev/null)
        [ "$title" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# Ends `pid` with a key typed into its window; the status must be $2.
closed_by_key() {
    xdotool key "${3:-x}"
    wait_exit "$pid" 30
    [ "$status" = "$2" ] || fail "$1: a key ended it with status '$status', not $2"
    [ -z "$status" ] && kill "$pid" 2>/dev/null
}

echo "== binomap: the prompt and the digits typed into the window, then the picture"
RETROPC_DISPLAY=headless RETROPC_KEYS='17<Enter>' RETROPC_SNAPSHOT=reference.png "$bin_dir/binomap" >/dev/null 2>&1 </dev/null
launch binomap
if find_window "binomap - 640x480, 16 colours"; then
    # 8x16 cells: "Enter modulous" on the first row, the echo on the second.
    # The mode's title comes first, the prompt's picture a refresh later.
    shot_until_lit prompt.png 112x16+0+0 100 || fail "binomap: no prompt on the first row"
    [ "$(lit_in prompt.png 640x16+0+16)" = 0 ] || fail "binomap: the second row is lit before any key"
    xdotool type --delay 20 17
    shot_until_lit digits.png 8x16+8+16 10 || fail "binomap: the digits typed into the window are not echoed"
    [ "$(lit_in digits.png 616x16+24+16)" = 0 ] || fail "binomap: more than two cells lit on the echo's row"
    [ "$(lit_in digits.png 8x16+0+16)" -gt 10 ] || fail "binomap: the first digit is not shown"
    xdotool key Return
    shows_picture() {
        for _ in $(seq 300); do
            import -window "$window" drawn.png 2>/dev/null
            [ "$(differing drawn.png reference.png)" = 0 ] && return 0
            sleep 0.1
        done
        return 1
    }
    shows_picture || fail "binomap: the picture drawn at the default pace is not the headless snapshot"
    closed_by_key binomap 0
else
    fail "binomap: no window"
fi

echo "== ginger: two seconds after v the orbit's colours still cycle"
launch ginger
if find_window "ginger - text 80x25"; then
    xdotool type v
    find_window "ginger - 640x480, 16 colours" || fail "ginger: no VGA window"
    sleep 2  # what a person sees two seconds on; the pace holds the steps back, not this
    import -window "$window" orbit.png
    colours=$(convert orbit.png -format '%k' info:)
    [ "$colours" -ge 6 ] || fail "ginger: $colours colours two seconds on: no longer cycling"
    echo "ok: ginger shows $colours colours two seconds after v"
    closed_by_key ginger 0
else
    fail "ginger: no window"
fi

echo "== trivora: 2000 points still turning after 5 s; Ctrl+F12 says the pace"
launch trivora
if find_window "trivora - text 80x25"; then
    xdotool type 2000 && xdotool key Return && xdotool type v
    find_window "trivora - 640x480, 16 colours" || fail "trivora: no VGA window"
    sleep 5  # the pace makes the run last; a person looks at it after five seconds
    kill -0 "$pid" 2>/dev/null || fail "trivora: ended within 5 s at the default pace"
    picture_moves || fail "trivora: the triangle does not turn after 5 s"
    xdotool key ctrl+F12
    title_becomes "trivora - 640x480, 16 colours - pace 486: 80000 pixel writes a second" ||
        fail "Ctrl+F12: the title says '$title'"
    kill -0 "$pid" 2>/dev/null || fail "Ctrl+F12 reached trivora (it ended)"
    closed_by_key trivora 0
else
    fail "trivora: no window"
fi

echo "== ginger's error report on CGA stays up until a key, then status 1"
launch ginger RETROPC_ADAPTER=cga
if find_window "ginger - text 80x25"; then
    xdotool type v
    if title_becomes "ginger - error, status 1: a key or closing the window closes it"; then
        import -window "$window" error.png
        [ "$(lit_in error.png 720x400+0+0)" -gt 200 ] || fail "ginger: the held error screen is blank"
        kill -0 "$pid" 2>/dev/null || fail "ginger: the error report was not held"
    else
        fail "ginger: the error report's end says '$title'"
    fi
    closed_by_key ginger 1
else
    fail "ginger on CGA: no window"
fi

echo "== trivora's last frame held after its end, then closed by a key with 0"
launch trivora RETROPC_SPEED=max
if find_window "trivora - text 80x25"; then
    xdotool type 5 && xdotool key Return && xdotool type v
    if title_becomes "trivora - ended: a key or closing the window closes it"; then
        import -window "$window" last.png
        [ "$(lit_in last.png 640x480+0+0)" -gt 150 ] || fail "trivora: the held last frame is blank"
    else
        fail "trivora: its end says '$title'"
    fi
    closed_by_key trivora 0
else
    fail "trivora: no window"
fi

echo "== standard input closed: keys typed into the window still reach ginger"
setsid env RETROPC_ASPECT=square RETROPC_SCALE=integer "$bin_dir/ginger" <&- >closed.log 2>&1 &
pid=$!
pids+=("$pid")
if find_window "ginger - text 80x25"; then
    xdotool type v
    find_window "ginger - 640x480, 16 colours" || fail "<&-: v typed into the window did not reach ginger's menu"
    closed_by_key "ginger with standard input closed" 0
else
    fail "ginger with standard input closed: no window"
fi

echo "== Pause says so in the title until a key"
launch ginger
if find_window "ginger - text 80x25"; then
    xdotool type v
    find_window "ginger - 640x480, 16 colours"
    xdotool key Pause
    title_becomes "ginger - 640x480, 16 colours - paused: any key goes on" || fail "Pause: the title says '$title'"
    xdotool key x
    title_becomes "ginger - 640x480, 16 colours" || fail "after Pause: the title says '$title'"
    kill -0 "$pid" 2>/dev/null || fail "Pause: the key that ended it reached ginger"
    closed_by_key ginger 0 q
else
    fail "ginger: no window"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all passed"
