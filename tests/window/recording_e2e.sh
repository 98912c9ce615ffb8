#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Recordings and the viewer's keys in the window, on a virtual X server of its own:
# SIGTERM, SIGHUP and SIGINT sent to a recording ginger leave a whole recording and
# snapshot; Pause stops the picture until a key, which the program never sees; F12 and
# Print Screen say in the title what they wrote. Waits on what the window shows, never on
# a time tuned to one machine. Skips (77) when a tool or a program is missing.
# usage: recording_e2e.sh BIN_DIR RECORDING_FACTS_HELPER
set -u

bin_dir=$(cd "$1" && pwd)
facts=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
# shellcheck source=x_session.sh
. "$(dirname "$0")/x_session.sh"

for tool in Xvfb xdotool import compare; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x "$bin_dir/ginger" ] || skip "ginger is not built"
[ -x "$facts" ] || skip "the recording_facts helper is not built"

unset RETROPC_DISPLAY RETROPC_KEYS RETROPC_SNAPSHOT RETROPC_RECORD RETROPC_SPEED RETROPC_SCALE RETROPC_ASPECT RETROPC_ADAPTER
start_x_server

cd "$work" || exit 1
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# ginger in the window, v typed ahead, from a folder of its own, without a terminal;
# sets `pid` and `folder`, then `window` once its mode-12 window stands.
start_ginger() {
    folder="$work/$1"
    shift
    mkdir -p "$folder"
    (cd "$folder" && printf v >ginger.in && exec setsid env RETROPC_DISPLAY=window "$@" "$bin_dir/ginger" \
        <ginger.in >ginger.out 2>ginger.err) &
    pid=$!
    pids+=("$pid")
    find_window "ginger - 640x480, 16 colours"
}

# The title, once it starts with $1 (within 10 s); sets `title`.
title_becomes() {
    for _ in $(seq 200); do
        title=$(xdotool getwindowname "$window" 2>/dev/null)
        case "$title" in "$1"*) return 0 ;; esac
        sleep 0.05
    done
    return 1
}

echo "== a signal ends a recording ginger in the window through its normal end"
for signal in TERM HUP INT; do
    start_ginger "signal-$signal" RETROPC_RECORD=run.gif RETROPC_SNAPSHOT=run.png ||
        { fail "$signal: no ginger window"; continue; }
    picture_moves || fail "$signal: the orbit does not move"
    kill "-$signal" "$pid"
    wait_exit "$pid" 10
    want=$((128 + $(kill -l "$signal")))
    [ "$status" = "$want" ] || fail "$signal: status '$status', not $want"
    said=$("$facts" "$folder/run.gif" "$folder/run.png")
    case "$said" in
        *last_is_snapshot=yes*) echo "ok: $signal: $said" ;;
        *) fail "$signal: the recording is not whole or does not end on the snapshot: $said $(cat "$folder/ginger.err")" ;;
    esac
    leftovers=$(ls "$folder" | grep -c part)
    [ "$leftovers" = 0 ] || fail "$signal: a temporary file was left: $(ls "$folder")"
done

echo "== Pause stops the picture until a key, which the program never sees"
start_ginger pause RETROPC_RECORD=run.gif || fail "pause: no ginger window"
if [ -n "$window" ]; then
    started=$(now_ms)
    picture_moves || fail "pause: the orbit does not move"
    xdotool key Pause
    # Stopped: the picture stands still from one shot to the next, then for a second more.
    import -window "$window" held.png
    for _ in $(seq 100); do
        import -window "$window" next.png
        [ "$(differing held.png next.png)" = 0 ] && break
        mv next.png held.png
    done
    held_from=$(now_ms)
    still=yes
    for _ in $(seq 10); do
        sleep 0.1
        import -window "$window" next.png
        [ "$(differing held.png next.png)" = 0 ] || still=no
    done
    [ "$still" = yes ] || fail "pause: the picture kept changing after Pause"
    held_until=$(now_ms)
    # x ends ginger if it arrives; it must only end the pause.
    xdotool key x
    picture_moves || fail "pause: after the key the orbit did not move again (did the key end ginger?)"
    kill -0 "$pid" 2>/dev/null || fail "pause: the key that ended the pause reached ginger"
    xdotool key q
    wait_exit "$pid" 10
    ended=$(now_ms)
    [ "$status" = 0 ] || fail "pause: the key after the pause did not end ginger with 0 (status '$status')"
    # The pause holds the recording's clock: the recording is shorter than the run by it.
    said=$("$facts" "$folder/run.gif")
    recorded_ms=$((10 * $(echo "$said" | sed 's/.*hundredths=\([0-9]*\).*/\1/')))
    run_ms=$((ended - started))
    paused_ms=$((held_until - held_from))
    if [ "$recorded_ms" -le $((run_ms - paused_ms + 50)) ]; then
        echo "ok: pause: recorded $recorded_ms ms of a $run_ms ms run paused $paused_ms ms or more"
    else
        fail "pause: recorded $recorded_ms ms of a $run_ms ms run that stood paused for $paused_ms ms or more"
    fi
fi

echo "== F12 and Print Screen say in the title what they wrote"
start_ginger keys || fail "keys: no ginger window"
if [ -n "$window" ]; then
    mode_title="ginger - 640x480, 16 colours"
    xdotool key F12
    title_becomes "$mode_title - recording retropc-0000.gif" || fail "F12: the title says '$title'"
    picture_moves || fail "F12: the orbit does not move"
    xdotool key F12
    title_becomes "$mode_title - wrote retropc-0000.gif" || fail "F12 again: the title says '$title'"
    # The notice goes after a while; the title is the mode's again.
    for _ in $(seq 200); do
        title=$(xdotool getwindowname "$window" 2>/dev/null)
        [ "$title" = "$mode_title" ] && break
        sleep 0.05
    done
    [ "$title" = "$mode_title" ] || fail "F12: the notice stayed in the title: '$title'"
    xdotool key Print
    title_becomes "$mode_title - wrote retropc-0000.png" || fail "Print Screen: the title says '$title'"
    xdotool key q
    wait_exit "$pid" 10
    [ "$status" = 0 ] || fail "keys: F12, Print Screen or the last key ended ginger wrongly (status '$status')"
    said=$("$facts" "$folder/retropc-0000.gif") || fail "F12: retropc-0000.gif is not a whole GIF"
    echo "ok: F12 wrote retropc-0000.gif: $said"
    [ -s "$folder/retropc-0000.png" ] || fail "Print Screen: no retropc-0000.png"
fi

echo "== the X server ends under a recording ginger: one message, whole files"
# A server of its own, since this one is to go.
start_x_server
server=${pids[-1]}
start_ginger x-server-ends RETROPC_RECORD=run.gif RETROPC_SNAPSHOT=run.png || fail "x server: no ginger window"
if [ -n "$window" ]; then
    picture_moves || fail "x server: the orbit does not move"
    kill -TERM "$server"
    wait_exit "$pid" 10
    [ "$status" = 1 ] || fail "x server: status '$status', not 1"
    said_there=$(cat "$folder/ginger.err")
    [ "$said_there" = "ginger: window: the connection to the X server was lost" ] ||
        fail "x server: standard error said '$said_there'"
    said=$("$facts" "$folder/run.gif" "$folder/run.png") || fail "x server: the files are not whole: $said"
    echo "ok: the X server's end: $said"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all passed"
