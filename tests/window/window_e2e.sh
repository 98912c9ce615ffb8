#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window backend end to end, on a virtual X server of its own: keys typed with
# xdotool, pictures taken with ImageMagick. Skips (77) when a tool or a program is missing.
# usage: window_e2e.sh BIN_DIR CLOSE_WINDOW_HELPER TEXT_PICTURE_HELPER
set -u

bin_dir=$1
close_window=$2
text_picture=${3:-}
# shellcheck source=x_session.sh
. "$(dirname "$0")/x_session.sh"

need_tools_and_programs "$bin_dir"
[ -x "$close_window" ] || skip "the close_window helper is not built"
[ -x "$text_picture" ] || skip "the text_picture helper is not built"

unset RETROPC_DISPLAY RETROPC_KEYS RETROPC_SNAPSHOT RETROPC_SPEED RETROPC_SCALE RETROPC_ASPECT RETROPC_ADAPTER
start_x_server

cd "$work" || exit 1
cp "$bin_dir"/*.BGI .
# Starts a program on the window, `typed_first` typed ahead on standard input (a file, so
# that its end comes at once and the keys typed into the window follow); without a
# controlling terminal, as a desktop starts it. Sets `pid`.
start() {
    local program=$1 typed_first=$2
    shift 2
    printf '%s' "$typed_first" >"$program.in"
    setsid env RETROPC_DISPLAY=window "$@" "$bin_dir/$program" <"$program.in" >"$program.out" 2>"$program.err" &
    pid=$!
    pids+=("$pid")
}

# Waits for a file to be there with something in it (files are written under another name
# and renamed).
wait_for_file() {
    for _ in $(seq 600); do
        [ -s "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# Waits until the window shows exactly the picture $2, its shot left in $1; sets `differ`
# to the pixels that differed in the last shot.
shows_picture() {
    for _ in $(seq 300); do
        import -window "$window" "$1" 2>/dev/null
        differ=$(differing "$1" "$2")
        [ "$differ" = 0 ] && return 0
        sleep 0.1
    done
    return 1
}

echo "== binomap: the triangle in the window, Alt+Enter and Print Screen"
# The picture the window must come to show: the same run's snapshot, headless.
RETROPC_DISPLAY=headless RETROPC_KEYS='7<Enter>' RETROPC_SNAPSHOT=reference.png "$bin_dir/binomap" >/dev/null 2>&1 </dev/null
convert reference.png -filter point -resize 200% reference-x2.png
start binomap "" RETROPC_SNAPSHOT=binomap.png
find_window "binomap - 640x480, 16 colours" || fail "binomap: no window titled 'binomap - 640x480, 16 colours'"
if [ -n "$window" ]; then
    xdotool type --delay 20 7 && xdotool key Return
    shows_picture shot1.png reference.png || fail "binomap: the window never showed the snapshot's picture ($differ pixels differ)"
    # Neither Alt+Enter nor Print Screen is a key for the program, which any key ends: the
    # second Print Screen is written only by a program still running after the others.
    xdotool key alt+Return && xdotool key alt+Return && xdotool key Print
    wait_for_file retropc-0000.png || fail "binomap: Print Screen after Alt+Enter wrote no retropc-0000.png"
    xdotool key Print
    if ! wait_for_file retropc-0001.png || ! kill -0 "$pid" 2>/dev/null; then
        fail "binomap: Alt+Enter or Print Screen reached the program (it ended)"
    fi
    xdotool windowsize --sync "$window" 1280 960
    shows_picture shot2.png reference-x2.png ||
        fail "binomap: the window at 1280x960 never showed the snapshot doubled ($differ pixels differ)"
    xdotool key q
    wait_exit "$pid" 30
    [ "$status" = 0 ] || fail "binomap: a key typed into the window did not end it with 0 (status '$status')"
    if [ -f binomap.png ]; then
        [ "$(differing binomap.png reference.png)" = 0 ] || fail "binomap: the window's snapshot differs from the headless one"
        [ ! -f retropc-0000.png ] || [ "$(differing retropc-0000.png binomap.png)" = 0 ] ||
            fail "binomap: the Print Screen file differs from the snapshot"
    else
        fail "binomap: no snapshot written"
    fi
fi

echo "== ginger: a key typed into the window ends it"
start ginger e
find_window "ginger - 640x350, 16 colours" || fail "ginger: no window titled 'ginger - 640x350, 16 colours'"
if [ -n "$window" ]; then
    xdotool key x
    wait_exit "$pid" 30
    [ "$status" = 0 ] || fail "ginger: the key did not end it with 0 (status '$status')"
fi

echo "== ginger: closing the window ends it with 0"
start ginger v
find_window "ginger - 640x480, 16 colours" || fail "ginger: no window titled 'ginger - 640x480, 16 colours'"
if [ -n "$window" ]; then
    "$close_window" "$window"
    wait_exit "$pid" 30
    [ "$status" = 0 ] || fail "ginger: closing the window did not end it with 0 (status '$status')"
fi

echo "== trivora: the hint stands readable above the frames"
# The hint alone, as a run ended at its first corner check draws it (CGA: one colour).
RETROPC_DISPLAY=headless RETROPC_KEYS='1<Enter>cx' RETROPC_SNAPSHOT=hint.png "$bin_dir/trivora" >/dev/null 2>&1 </dev/null
# "Press any key to end." is 21 cells of 8x8 at the top left.
convert hint.png -crop 168x8+0+0 +repage -colorspace Gray hint-cells.png
# Whether every pixel of the hint stands lit in a shot of the window: the frame's points
# may light more pixels there, never fewer.
hint_whole() {
    convert "$1" -crop 168x8+0+0 +repage -colorspace Gray -threshold 50% -negate window-dark.png
    missing=$(convert hint-cells.png window-dark.png -compose multiply -composite -threshold 50% \
        -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$missing" = 0 ]
}
# Square pixels at a whole factor of 1 make the window's pixels the screen's. Paced at ten
# pictures a second, so that the frames run for as long as the test looks at them.
start trivora "$(printf '2000\nc')" RETROPC_SPEED=20000 RETROPC_ASPECT=square RETROPC_SCALE=integer
find_window "trivora - 640x200, 2 colours" || fail "trivora: no window titled 'trivora - 640x200, 2 colours'"
if [ -n "$window" ]; then
    lit=$(convert hint-cells.png -threshold 50% -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "${lit:-0}" -gt 150 ] || fail "trivora: the hint's cells are nearly blank ($lit lit pixels)"
    # The frames have started once the hint first stands whole.
    started=""
    for _ in $(seq 300); do
        import -window "$window" trivora-first.png 2>/dev/null && hint_whole trivora-first.png && started=yes && break
        sleep 0.1
    done
    [ -n "$started" ] || fail "trivora: the hint never stood whole in the window"
    # A shot between a frame's clear and its hint may miss it.
    readable=0
    for n in 1 2 3 4 5; do
        import -window "$window" "trivora-shot$n.png"
        hint_whole "trivora-shot$n.png" && readable=$((readable + 1))
    done
    [ "$readable" -ge 4 ] || fail "trivora: the hint stood whole in the window in only $readable of 5 shots"
    xdotool key x
    wait_exit "$pid" 30
    [ "$status" = 0 ] || fail "trivora: the key did not end it with 0 (status '$status')"
fi

# Started as a desktop launcher starts a program: no terminal at all. The window shows
# the text screen from the start, pixel for pixel as the core draws it (square pixels at
# a whole factor of 1), in either phase of the cursor's blink; it is then typed into.
# Sets `launched` to the program's process.
text_screen_shown() {
    local name=$1 folder=$2 row=$3 column=$4 lines=$5
    shift 5
    printf '%s' "$lines" | "$text_picture" "$work/$name-on.png" vga "$row" "$column" on
    printf '%s' "$lines" | "$text_picture" "$work/$name-off.png" vga "$row" "$column" off
    local started=$SECONDS
    (cd "$folder" && exec setsid env RETROPC_ASPECT=square RETROPC_SCALE=integer "$@" </dev/null >"$work/$name.log" 2>&1) &
    launched=$!
    pids+=("$launched")
    find_window "$name - text 80x25" || { fail "$name: no window titled '$name - text 80x25'"; return; }
    local shown=""
    for _ in $(seq 300); do
        import -window "$window" "$work/$name-shot.png" 2>/dev/null
        if [ "$(differing "$work/$name-shot.png" "$work/$name-on.png")" = 0 ] ||
            [ "$(differing "$work/$name-shot.png" "$work/$name-off.png")" = 0 ]; then
            shown=yes
            break
        fi
        sleep 0.1
    done
    [ -n "$shown" ] || fail "$name: the window does not show the text screen: $(differing "$work/$name-shot.png" "$work/$name-on.png") pixels differ"
    [ -n "$shown" ] && echo "ok: $name's text screen in its window after $((SECONDS - started)) s or less"
}

# Ends `launched` with a key typed into its window; the status must be `want`.
ended_by_key() {
    local name=$1 want=$2
    xdotool key x
    wait_exit "$launched" 30
    [ "$status" = "$want" ] || fail "$name: a key typed into the window ended it with status '$status', not $want"
    [ -z "$status" ] && kill "$launched" 2>/dev/null
}

echo "== no terminal: menus, prompts and messages in the window"
text_screen_shown ginger "$work" 5 0 "$(printf 'Select Video mode\nC - CGA\nE - EGA\nH - Hercules\nV - VGA\n')" "$bin_dir/ginger"
xdotool type v
if find_window "ginger - 640x480, 16 colours" && picture_moves; then
    echo "ok: v typed into ginger's window starts the orbit"
else
    fail "ginger: v typed into its window did not start the orbit"
fi
ended_by_key ginger 0
# Paced, so that the frames are still running when the key comes, on any machine.
text_screen_shown trivora "$work" 11 2 "$(printf '\n\n\n%s\n%s\n\n\n\n%s\n%s\n%s\n? ' "Trivora Program, 'REAL TIME' Animation" \
    "Recreated for the retropc collection, 2026" "Enter the number of points per picture" \
    "The higher the number the longer it takes." "On a fast computer try 2000")" env RETROPC_SPEED=20000 "$bin_dir/trivora"
xdotool type 2000 && xdotool key Return && xdotool type v
if find_window "trivora - 640x480, 16 colours" && picture_moves; then
    echo "ok: 2000, Enter and v typed into trivora's window start its frames"
else
    fail "trivora: 2000, Enter and v typed into its window did not start the frames"
fi
ended_by_key trivora 0
mkdir -p "$work/no-drivers"
text_screen_shown binomap "$work/no-drivers" 1 22 "$(printf 'Graphics error: Device driver file not found (EGAVGA.BGI)\nPress any key to halt:')" "$bin_dir/binomap"
ended_by_key binomap 1

echo "== no display: the named window is an error, the default falls back"
DISPLAY= RETROPC_DISPLAY=window timeout 20 "$bin_dir/ginger" </dev/null >named.out 2>named.err
status=$?
[ "$status" = 2 ] || fail "RETROPC_DISPLAY=window without a display: status $status, not 2"
[ "$(wc -l <named.err)" = 1 ] && grep -q "window" named.err || fail "RETROPC_DISPLAY=window without a display: said '$(cat named.err)'"
DISPLAY= RETROPC_KEYS='e<wait:100>x' RETROPC_SNAPSHOT=fallback.png timeout 20 "$bin_dir/ginger" </dev/null >fallback.out 2>fallback.err
status=$?
[ "$status" = 0 ] && [ -f fallback.png ] || fail "default choice without a display: status $status, $(cat fallback.err)"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all passed"
