#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's two ways of drawing show the same picture: every adapter's text screen and
# every graphics mode, side by side in a window drawn through the surface and one drawn by
# the accelerated renderer, at three window sizes and each scaling. Integer scaling must
# match pixel for pixel; sharp and smooth blend, and two filters may round apart by a level
# or two, so there every channel of every pixel must be within 2 levels.
# usage: renderers_e2e.sh WINDOW_PICTURE_HELPER
set -u

window_picture=$(realpath "$1")
# shellcheck source=x_session.sh
. "$(dirname "$0")/x_session.sh"

for tool in Xvfb xdotool import compare; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x "$window_picture" ] || skip "the window_picture helper is not built"

unset RETROPC_DISPLAY RETROPC_SCALE RETROPC_ASPECT RETROPC_RENDERER
# Room for two windows of 1280x960 side by side, so that neither covers the other.
start_x_server 2600x1000
cd "$work" || exit 1

sizes="720x540 1001x733 1280x960"

# The window of process $1 titled $2 once shown; sets `window`.
window_of() {
    window=""
    for _ in $(seq 600); do
        window=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -1)
        [ -n "$window" ] && return 0
        sleep 0.05
    done
    return 1
}

# A key typed into window $1: its helper shows the next picture, or ends after the last.
next_picture() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key space
}

# Whether the shots $1 and $2 are the same picture for the scaling $3; sets `apart` to
# what differed.
alike() {
    if [ "$3" = integer ]; then
        apart="$(differing "$1" "$2") pixels"
        [ "${apart% pixels}" = 0 ]
    else
        # The largest difference of a channel, as a fraction of full scale.
        apart=$(compare -metric PAE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
        awk -v d="$apart" 'BEGIN { exit !(d * 255 <= 2.0001) }'
        local ok=$?
        apart="$(awk -v d="$apart" 'BEGIN { printf "%.1f levels", d * 255 }')"
        return $ok
    fi
}

for scaling in integer sharp smooth; do
    echo "== RETROPC_SCALE=$scaling"
    start_helper() {
        setsid env RETROPC_SCALE="$scaling" RETROPC_RENDERER="$1" "$window_picture" >"$1.titles" 2>"$1.err" </dev/null &
        pids+=("$!")
        eval "$1_pid=$!"
    }
    start_helper surface
    start_helper accelerated
    wait_for_titles() { for _ in $(seq 600); do [ -s "$1" ] && return 0; sleep 0.05; done; return 1; }
    wait_for_titles surface.titles && wait_for_titles accelerated.titles || { fail "$scaling: the helper printed no titles"; continue; }
    mapfile -t titles <surface.titles
    [ "${#titles[@]}" -ge 18 ] || fail "$scaling: only ${#titles[@]} pictures"
    # Each window is moved on and seen to show the next picture before the other is, so
    # that a key never reaches the wrong one.
    surface_window=""
    accelerated_window=""
    for title in "${titles[@]}"; do
        [ -n "$surface_window" ] && next_picture "$surface_window"
        window_of "$surface_pid" "$title" || { fail "$scaling: no surface window titled '$title'"; break; }
        surface_window=$window
        [ -n "$accelerated_window" ] && next_picture "$accelerated_window"
        window_of "$accelerated_pid" "$title" || { fail "$scaling: no accelerated window titled '$title'"; break; }
        accelerated_window=$window
        xdotool windowmove --sync "$surface_window" 0 0 windowmove --sync "$accelerated_window" 1300 0
        for size in $sizes; do
            xdotool windowsize --sync "$surface_window" "${size%x*}" "${size#*x}" \
                windowsize --sync "$accelerated_window" "${size%x*}" "${size#*x}"
            shot="${title// /_}-$size-$scaling"
            shot=${shot//,/}
            same=""
            for _ in $(seq 100); do
                import -window "$surface_window" "s-$shot.png" 2>/dev/null
                import -window "$accelerated_window" "a-$shot.png" 2>/dev/null
                [ "$(identify -format %wx%h "s-$shot.png" 2>/dev/null)" = "$size" ] &&
                    [ "$(identify -format %wx%h "a-$shot.png" 2>/dev/null)" = "$size" ] &&
                    alike "s-$shot.png" "a-$shot.png" "$scaling" && same=yes && break
                sleep 0.1
            done
            if [ -n "$same" ]; then
                echo "ok: $title at $size"
            else
                fail "$scaling: '$title' at $size: the surface's picture differs from the accelerated one ($apart; titled '$(xdotool getwindowname "$surface_window")' and '$(xdotool getwindowname "$accelerated_window")')"
                [ -n "${RETROPC_KEEP_SHOTS:-}" ] && cp "s-$shot.png" "a-$shot.png" "$RETROPC_KEEP_SHOTS"/
            fi
        done
    done
    next_picture "$surface_window"
    next_picture "$accelerated_window"
    for pid in "$surface_pid" "$accelerated_pid"; do
        wait_exit "$pid" 30
        [ "$status" = 0 ] || fail "$scaling: the helper ended with status '$status': $(cat ./*.err)"
    done
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all passed"
