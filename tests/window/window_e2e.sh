#!/usr/bin/env bash
# The window backend end to end, on a virtual X server of its own: keys typed with
# xdotool, pictures taken with ImageMagick. Skips (77) when a tool or a program is missing.
# usage: window_e2e.sh BIN_DIR CLOSE_WINDOW_HELPER TEXT_PICTURE_HELPER
set -u

bin_dir=$1
close_window=$2
text_picture=${3:-}
skip() { echo "SKIP: $*"; exit 77; }

for tool in Xvfb xdotool import compare convert; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
for program in binomap ginger trivora; do
    [ -x "$bin_dir/$program" ] || skip "$program is not built"
done
[ -x "$close_window" ] || skip "the close_window helper is not built"
[ -x "$text_picture" ] || skip "the text_picture helper is not built"

unset RETROPC_DISPLAY RETROPC_KEYS RETROPC_SNAPSHOT RETROPC_SPEED RETROPC_SCALE RETROPC_ASPECT RETROPC_ADAPTER
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A free display number: the lock file is how X servers claim one.
display_number=""
for n in $(seq 90 190); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display_number=$n; break; fi
done
[ -n "$display_number" ] || skip "no free X display number"
Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display_number"
unset WAYLAND_DISPLAY
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
xdotool getdisplaygeometry >/dev/null 2>&1 || skip "Xvfb did not start: $(cat "$work/xvfb.log")"

cd "$work" || exit 1
cp "$bin_dir"/*.BGI .
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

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

# The window whose title starts so; sets `window` (empty when none appeared in 10 s).
find_window() {
    window=""
    for _ in $(seq 200); do
        window=$(xdotool search --name "^$1" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
}

# Waits up to $2 seconds for `pid` to end; sets `status` (empty while it still runs).
wait_exit() {
    status=""
    for _ in $(seq $(($2 * 20))); do
        if ! kill -0 "$1" 2>/dev/null; then wait "$1"; status=$?; return; fi
        sleep 0.05
    done
}

alive() { sleep 0.5; kill -0 "$pid" 2>/dev/null; }

# Pixels that differ between two pictures (colours compared, not encodings).
differing() { compare -metric AE "$1" "$2" null: 2>&1; }

# The window's picture once it stops changing.
settled_shot() {
    import -window "$window" "$1"
    for _ in $(seq 40); do
        sleep 0.1
        import -window "$window" "next-$1"
        if [ "$(differing "$1" "next-$1")" = 0 ]; then return; fi
        mv "next-$1" "$1"
    done
}

echo "== binomap: the triangle in the window, Alt+Enter and Print Screen"
start binomap "" RETROPC_SNAPSHOT=binomap.png
find_window "binomap - 640x480, 16 colours" || fail "binomap: no window titled 'binomap - 640x480, 16 colours'"
if [ -n "$window" ]; then
    xdotool type --delay 20 7 && xdotool key Return
    settled_shot shot1.png
    xdotool key alt+Return && xdotool key alt+Return
    alive || fail "binomap: Alt+Enter reached the program (it ended)"
    xdotool key Print
    alive || fail "binomap: Print Screen reached the program (it ended)"
    [ -f retropc-0000.png ] || fail "binomap: Print Screen wrote no retropc-0000.png"
    xdotool windowsize --sync "$window" 1280 960
    settled_shot shot2.png
    xdotool key q
    wait_exit "$pid" 5
    [ "$status" = 0 ] || fail "binomap: a key typed into the window did not end it with 0 (status '$status')"
    if [ -f binomap.png ]; then
        [ "$(differing shot1.png binomap.png)" = 0 ] || fail "binomap: the window differs from the snapshot"
        convert binomap.png -filter point -resize 200% binomap-x2.png
        [ "$(differing shot2.png binomap-x2.png)" = 0 ] || fail "binomap: the window at 1280x960 differs from the snapshot doubled"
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
    sleep 0.3
    xdotool key x
    wait_exit "$pid" 5
    [ "$status" = 0 ] || fail "ginger: the key did not end it with 0 (status '$status')"
fi

echo "== ginger: closing the window ends it with 0"
start ginger v
find_window "ginger - 640x480, 16 colours" || fail "ginger: no window titled 'ginger - 640x480, 16 colours'"
if [ -n "$window" ]; then
    sleep 0.3
    "$close_window" "$window"
    wait_exit "$pid" 5
    [ "$status" = 0 ] || fail "ginger: closing the window did not end it with 0 (status '$status')"
fi

echo "== trivora: the hint stands readable above the frames"
# The hint alone, as a run ended at its first corner check draws it (CGA: one colour).
RETROPC_DISPLAY=headless RETROPC_KEYS='1<Enter>cx' RETROPC_SNAPSHOT=hint.png "$bin_dir/trivora" >/dev/null 2>&1 </dev/null
# Square pixels at a whole factor of 1 make the window's pixels the screen's.
start trivora "$(printf '20000\nc')" RETROPC_ASPECT=square RETROPC_SCALE=integer
find_window "trivora - 640x200, 2 colours" || fail "trivora: no window titled 'trivora - 640x200, 2 colours'"
if [ -n "$window" ]; then
    sleep 0.5
    for n in 1 2 3 4 5; do import -window "$window" "trivora-shot$n.png"; sleep 0.05; done
    xdotool key x
    wait_exit "$pid" 5
    [ "$status" = 0 ] || fail "trivora: the key did not end it with 0 (status '$status')"
    if [ -f hint.png ]; then
        # "Press any key to end." is 21 cells of 8x8 at the top left.
        convert hint.png -crop 168x8+0+0 +repage -colorspace Gray hint-cells.png
        lit=$(convert hint-cells.png -threshold 50% -format '%[fx:int(mean*w*h+0.5)]' info:)
        [ "${lit:-0}" -gt 150 ] || fail "trivora: the hint's cells are nearly blank ($lit lit pixels)"
        # The frame's points may light more pixels there, never fewer: every pixel of the hint
        # stands lit in the window. A shot between a frame's clear and its hint may miss it.
        readable=0
        for n in 1 2 3 4 5; do
            convert "trivora-shot$n.png" -crop 168x8+0+0 +repage -colorspace Gray -threshold 50% -negate window-dark.png
            missing=$(convert hint-cells.png window-dark.png -compose multiply -composite -threshold 50% \
                -format '%[fx:int(mean*w*h+0.5)]' info:)
            [ "$missing" = 0 ] && readable=$((readable + 1))
        done
        [ "$readable" -ge 4 ] || fail "trivora: the hint stood whole in the window in only $readable of 5 shots"
    else
        fail "trivora: no picture of the hint alone"
    fi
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
    for _ in $(seq 100); do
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

# The picture in the window changes by itself (a program drawing): two shots differ.
picture_moves() {
    import -window "$window" "$work/still.png" 2>/dev/null
    for _ in $(seq 100); do
        import -window "$window" "$work/moved.png" 2>/dev/null
        [ "$(differing "$work/still.png" "$work/moved.png")" != 0 ] && return 0
        sleep 0.05
    done
    return 1
}

# Ends `launched` with a key typed into its window; the status must be `want`.
ended_by_key() {
    local name=$1 want=$2
    xdotool key x
    wait_exit "$launched" 10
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
