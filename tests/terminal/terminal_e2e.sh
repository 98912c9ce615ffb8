#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The terminal backend end to end under tmux: text mode on the normal screen, graphics
# as blocks on the alternate screen, and the terminal exactly as before (stty -a, normal
# screen, cursor shown) after every way a program can end. Exits 77 (skipped) when tmux
# or a program is missing.
set -u

bin_dir=${1:?usage: terminal_e2e.sh BIN_DIR}
# shellcheck source=../support/skip.sh
source "$(dirname "$0")/../support/skip.sh"
for program in binomap ginger trivora; do
    [[ -x $bin_dir/$program ]] || skip "$bin_dir/$program is not built"
done

work=$(mktemp -d)
socket="retropc-e2e-$$"
failures=0
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Without a terminal on standard output the terminal backend cannot start: one line, 2.
RETROPC_DISPLAY=terminal "$bin_dir/binomap" </dev/null >"$work/out" 2>"$work/err"
status=$?
[[ $status == 2 ]] || fail "RETROPC_DISPLAY=terminal without a terminal: status $status, not 2"
[[ $(wc -l <"$work/err") == 1 ]] && grep -q 'standard output is not a terminal' "$work/err" ||
    fail "RETROPC_DISPLAY=terminal without a terminal said: $(cat "$work/err")"

command -v tmux >/dev/null || skip "tmux is not installed"

t() { tmux -L "$socket" "$@"; }
t -f /dev/null new-session -d -s e2e -x 100 -y 30 "env -i PATH=$PATH HOME=$work TERM=screen bash --norc --noprofile"
t set-option -t e2e remain-on-exit on >/dev/null

pane() { t display-message -p -t e2e "#{$1}"; }
screen_text() { t capture-pane -p -t e2e; }
# Waits for a shell condition, up to 30 s: far more than any step takes on a slow machine
# under load, and only ever used up when the step failed.
wait_for() {
    local i
    for ((i = 0; i < 1500; i++)); do
        eval "$1" && return 0
        sleep 0.02
    done
    return 1
}
blocks_shown() { screen_text | grep -q '[▘▝▀▖▌▞▛▗▚▐▜▄▙▟█]'; }
in_alternate() { [[ $(pane alternate_on) == 1 ]]; }
# tmux hands a new size to the pane's terminal a moment after the pane has it.
terminal_size_is() { [[ $(stty -F "$(pane pane_tty)" size 2>/dev/null) == "$1" ]]; }
shell_line() { t send-keys -t e2e "$1" Enter; }
program_pid() { ps -o pid= --ppid "$(pane pane_pid)" | tr -d ' ' | head -n 1; }
# The program sleeps in its wait for input (a poll), not in a write to the terminal. Where
# the kernel does not name the function a process sleeps in (wchan 0), sleeping must do.
waits_for_input() {
    local state wchan
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d ' ' -f 1)
    wchan=$(cat "/proc/$1/wchan" 2>/dev/null)
    [[ $state == S && ($wchan == *poll* || $wchan == 0) ]]
}
program_waits() { waits_for_input "$(program_pid)"; }
voluntary_switches() { sed -n 's/^voluntary_ctxt_switches:\s*//p' "/proc/$1/status" 2>/dev/null; }
# binomap's picture is complete and sent: it waits for its last key, and has woken from that
# wait eight times since (each wake is at most a refresh apart and sends what is due; a
# frame is due within three), so no part of the picture is still to come.
picture_sent() {
    wait_for program_waits || return 1
    local pid switches
    pid=$(program_pid)
    switches=$(voluntary_switches "$pid")
    [[ -n $switches ]] && wait_for "waits_for_input $pid && ((\$(voluntary_switches $pid) >= $switches + 8))"
}
# Writes the screen as tmux shows it to a file once two looks in a row agree: tmux has taken
# in all it was sent.
settled_screen() {
    local i
    screen_text >"$1"
    for ((i = 0; i < 300; i++)); do
        sleep 0.1
        screen_text >"$1.next"
        cmp -s "$1" "$1.next" && break
        mv "$1.next" "$1"
    done
    rm -f "$1.next"
}
# The run-time error report drops keys typed during its pause and shows nothing when the
# pause ends, so the key is typed again until the program has ended (30 s at most); any
# that reached the shell after it are wiped from the shell's line with Ctrl+U.
type_until_ended() {
    local i
    for ((i = 0; i < 300; i++)); do
        [[ -s $work/status ]] && break
        t send-keys -t e2e "$1"
        sleep 0.1
    done
    wait_for "[[ -s '$work/status' ]]" && t send-keys -t e2e C-u
}

shell_line "ulimit -c 0; PS1='$ '; cd '$bin_dir'"

# Runs a program through one exit path: `start` sets it going, `end` ends it; the status
# must be `want` (`any`: the program's business), and the terminal must be as it was.
run_case() {
    local name=$1 command=$2 want=$3 start=$4 end=$5 failures_before=$failures
    rm -f "$work/before" "$work/after" "$work/status"
    shell_line "clear; stty -a >'$work/before'"
    wait_for "[[ -s '$work/before' ]]" || { fail "$name: the shell did not answer"; return; }
    shell_line "$command; echo \$? >'$work/status'"
    eval "$start" || { fail "$name: did not start: $(screen_text | head -5)"; }
    eval "$end"
    if ! wait_for "[[ -s '$work/status' ]]"; then
        fail "$name: did not end: $(screen_text | grep -v "^$" | tail -3 | tr "\n" "/")"
        t send-keys -t e2e C-c
        return
    fi
    local status
    status=$(cat "$work/status")
    [[ $want == any || $status == "$want" ]] || fail "$name: status $status, want $want"
    shell_line "stty -a >'$work/after'"
    wait_for "[[ -s '$work/after' ]]" || { fail "$name: no stty after"; return; }
    cmp -s "$work/before" "$work/after" || fail "$name: stty -a differs: $(diff "$work/before" "$work/after" | tr '\n' ' ')"
    in_alternate && fail "$name: still on the alternate screen"
    [[ $(pane cursor_flag) == 1 ]] || fail "$name: the cursor is hidden"
    ((failures == failures_before)) && echo "ok: $name (status $status)"
}

# Each command names the terminal display, but for the default choice: with no window
# to open (no DISPLAY here), a terminal on both standard streams picks the terminal.
binomap_drawn='wait_for in_alternate && t send-keys -t e2e 5 Enter && wait_for blocks_shown'
ginger_drawn='wait_for "screen_text | grep -qi vga" && ! in_alternate && t send-keys -t e2e v && wait_for in_alternate && wait_for blocks_shown'
signal() { kill "-$1" "$(program_pid)"; }

run_case "binomap, a key after the picture" "RETROPC_DISPLAY=terminal ./binomap" 0 "$binomap_drawn" 't send-keys -t e2e x'
# Paced to a sweep of eleven seconds, so that the key comes while it still draws.
run_case "binomap, a key during the sweep" "RETROPC_DISPLAY=terminal RETROPC_SPEED=1000 ./binomap" 0 "$binomap_drawn" 't send-keys -t e2e x'
run_case "ginger, a key ends the plot" "RETROPC_DISPLAY=terminal ./ginger" 0 "$ginger_drawn" 't send-keys -t e2e x'
run_case "Ctrl+C" "RETROPC_DISPLAY=terminal ./ginger" 130 "$ginger_drawn" 't send-keys -t e2e C-c'
run_case "SIGTERM" "RETROPC_DISPLAY=terminal ./ginger" 143 "$ginger_drawn" 'signal TERM'
run_case "SIGHUP" "RETROPC_DISPLAY=terminal ./ginger" 129 "$ginger_drawn" 'signal HUP'
run_case "SIGQUIT" "RETROPC_DISPLAY=terminal ./ginger" 131 "$ginger_drawn" 'signal QUIT'
run_case "a crash signal" "RETROPC_DISPLAY=terminal ./ginger" 139 "$ginger_drawn" 'signal SEGV'

# Ctrl+Z: the shell gets the terminal back as it was; fg brings the picture back, and the
# status is the one fg reports.
stop_and_continue() {
    t send-keys -t e2e C-z
    wait_for "[[ -s '$work/status' ]]" || { fail "Ctrl+Z: not stopped"; return; }
    [[ $(cat "$work/status") == 148 ]] || fail "Ctrl+Z: status $(cat "$work/status") while stopped, want 148"
    in_alternate && fail "Ctrl+Z: the stopped program left the alternate screen on"
    [[ $(pane cursor_flag) == 1 ]] || fail "Ctrl+Z: the cursor is hidden while stopped"
    rm -f "$work/status" "$work/stopped"
    shell_line "stty -a >'$work/stopped'"
    wait_for "[[ -s '$work/stopped' ]]" && { cmp -s "$work/before" "$work/stopped" || fail "Ctrl+Z: stty -a differs while stopped"; }
    t send-keys -t e2e clear Enter
    shell_line "fg; echo \$? >'$work/status'"
    wait_for in_alternate && wait_for blocks_shown || fail "fg: the picture did not come back"
    t send-keys -t e2e x
}
# binomap's finished picture does not change, so blocks after fg are a full redraw.
run_case "Ctrl+Z, then fg" "RETROPC_DISPLAY=terminal ./binomap" 0 "$binomap_drawn && picture_sent" stop_and_continue

# A resize redraws the picture whole, fitted to the new size.
resized_picture() {
    picture_sent || fail "resize: the picture was never complete"
    settled_screen "$work/wide"
    t resize-window -t e2e -x 60 -y 20
    wait_for '! screen_text | cmp -s - "$work/wide" && blocks_shown' || fail "resize: no new picture"
    [[ $(screen_text | grep -c .) -le 20 ]] || fail "resize: picture taller than the terminal"
    t resize-window -t e2e -x 100 -y 30  # stty -a shows the size
    wait_for 'terminal_size_is "30 100"'
    t send-keys -t e2e x
}
run_case "a resize, then a key" "RETROPC_DISPLAY=terminal ./binomap" 0 "$binomap_drawn" resized_picture

error_shown='wait_for "screen_text | grep -qi vga" && t send-keys -t e2e v && wait_for "screen_text | grep -q \"any key\""'
run_case "the run-time error report" "RETROPC_DISPLAY=terminal RETROPC_ADAPTER=cga ./ginger" 1 "$error_shown" 'type_until_ended x'
run_case "the default display, in a terminal" "env -u RETROPC_DISPLAY -u DISPLAY -u WAYLAND_DISPLAY ./binomap" 0 "$binomap_drawn" 't send-keys -t e2e x'

# trivora's banner, prompt and menu are text on the normal screen; the frames are blocks.
trivora_texts() {
    wait_for "screen_text | grep -q 'On a fast computer try 2000'" || return 1
    local text
    text=$(screen_text)
    for line in "Trivora Program, 'REAL TIME' Animation" "Enter the number of points per picture" \
        "The higher the number the longer it takes." "On a fast computer try 2000"; do
        grep -qxF "$line" <<<"$text" || fail "trivora: no line \"$line\" in: $(tr '\n' '/' <<<"$text")"
    done
    grep -qx '? ' <<<"$text" || grep -qx '?' <<<"$text" || fail "trivora: no \"? \" entry line"
    in_alternate && fail "trivora: the banner is not on the normal screen"
    t send-keys -t e2e 2000 Enter
    wait_for "screen_text | grep -qx 'V - VGA'" || return 1
    text=$(screen_text)
    [[ $(grep -v '^$' <<<"$text" | head -5 | tr '\n' '/') == "Select Video mode/C - CGA/E - EGA/H - Hercules/V - VGA/" ]] ||
        fail "trivora: menu reads $(tr '\n' '/' <<<"$text")"
    t send-keys -t e2e v
    wait_for in_alternate && wait_for blocks_shown
}
# Paced, so that the frames are still running when the key comes, on any machine.
run_case "trivora: banner, prompt and menu as text, frames as blocks" "RETROPC_DISPLAY=terminal RETROPC_SPEED=20000 ./trivora" 0 trivora_texts 't send-keys -t e2e x'

# A pipe starts the run and a person goes on with it at the terminal: the picture is
# drawn, then binomap waits for a key typed there (the terminal is the default display,
# standard input a pipe).
piped_then_typed() {
    wait_for in_alternate && wait_for blocks_shown || return 1
    picture_sent || { fail "pipe: binomap does not wait for a key at the terminal"; return 1; }
    t send-keys -t e2e x
}
run_case "a pipe starts binomap, a key typed at the terminal ends it" "printf '7\\n' | env -u DISPLAY -u WAYLAND_DISPLAY ./binomap" 0 piped_then_typed ':'

# Keys typed at the shell in one go, before trivora reads them, reach its prompt and menu:
# its frames start (the prompt took 2000, the menu v), and back on the normal screen the
# menu stands where it cleared the prompt away.
typed_ahead() {
    t send-keys -t e2e 2000 Enter v  # right behind the command line, before trivora reads
    wait_for in_alternate && wait_for blocks_shown
}
prompt_took_the_keys() {
    t send-keys -t e2e x
    wait_for "[[ -s '$work/status' ]]" || return
    screen_text | grep -qx 'V - VGA' || fail "type-ahead: no menu on the normal screen: $(screen_text | head -8 | tr '\n' '/')"
}
run_case "type-ahead reaches trivora's prompt and menu" \
    "RETROPC_DISPLAY=terminal RETROPC_SPEED=20000 ./trivora" 0 typed_ahead prompt_took_the_keys

# Text on a graphics screen reads as characters at the size of a small terminal.
prompt_readable() {
    t resize-window -t e2e -x 80 -y 24
    wait_for 'terminal_size_is "24 80"' && wait_for in_alternate || return 1
    wait_for "screen_text | grep -q '^ *Enter modulous *$'" || { fail "80x24: no readable prompt: $(screen_text | head -3 | tr '\n' '/')"; return 1; }
    t send-keys -t e2e 1 2 3
    wait_for "screen_text | grep -A1 '^ *Enter modulous *$' | tail -1 | grep -q '^ *123 *$'" ||
        fail "80x24: the typed digits do not read under the prompt: $(screen_text | head -3 | tr '\n' '/')"
    t send-keys -t e2e Enter
    wait_for blocks_shown
}
back_to_full_size() {
    t send-keys -t e2e x
    t resize-window -t e2e -x 100 -y 30  # stty -a shows the size
    wait_for 'terminal_size_is "30 100"'
}
run_case "binomap at 80x24: the prompt and the typed digits as text" "RETROPC_DISPLAY=terminal ./binomap" 0 prompt_readable back_to_full_size

# At any terminal size text on a graphics screen stands clear: no block in the cells its
# glyphs' pixels fall on, beside it or under it. On VGA's 640x480 with 8x16 cells a text
# starting at the found place covers len x 8 of 640 pixel columns and 16 of 480 pixel
# rows, in the 4:3 area the picture fills (cells twice as tall as wide): elsewhere the
# picture's own blocks may stand.
block_chars='[▘▝▀▖▌▞▛▗▚▐▜▄▙▟█]'
# $1 the text, $2 the size's name for a failure, $3 and $4 the terminal's columns and rows.
clear_around() {
    local text row area_columns box_columns box_rows
    text=$(screen_text)
    row=$(grep -n -F -- "$1" <<<"$text" | head -n 1 | cut -d: -f1)
    [[ -n $row ]] || { fail "$2: no \"$1\" on the screen"; return 1; }
    area_columns=$(( $3 < $4 * 8 / 3 ? $3 : $4 * 8 / 3 ))
    box_columns=$(( (${#1} * 8 * area_columns + 639) / 640 ))
    box_rows=$(( ($4 + 29) / 30 ))
    local box
    box=$(sed -n "${row},$((row + box_rows - 1))p" <<<"$text" | cells_at "$1" "$box_columns")
    grep -q "$block_chars" <<<"$box" && fail "$2: blocks beside or under \"$1\": $(tr '\n' '/' <<<"$box")"
    return 0
}
# Of each line read, the $2 cells from where $1 starts on the first line (counted in
# characters, not bytes: the blocks are several bytes each).
cells_at() {
    LC_ALL=C.UTF-8 bash -c '
        IFS= read -r first; before=${first%%"$1"*}; at=${#before}
        printf "%s\n" "${first:at:$2}"
        while IFS= read -r line; do printf "%s\n" "${line:at:$2}"; done' cells_at "$1" "$2"
}
at_size() {
    t resize-window -t e2e -x "$1" -y "$2"
    wait_for "terminal_size_is \"$2 $1\""
}
binomap_text_clear() {
    wait_for in_alternate || return 1
    wait_for "screen_text | grep -q 'Enter modulous'" || return 1
    t send-keys -t e2e 1 2 3
    wait_for "screen_text | grep -q '123'" || { fail "$1x$2: the digits never showed"; return 1; }
    clear_around "Enter modulous" "binomap at $1x$2" "$1" "$2"
    clear_around "123" "binomap at $1x$2" "$1" "$2"
    t send-keys -t e2e Enter
    wait_for blocks_shown
}
trivora_hint_clear() {
    wait_for "screen_text | grep -q 'On a fast computer try 2000'" || return 1
    t send-keys -t e2e 2000 Enter
    wait_for "screen_text | grep -qx 'V - VGA'" || return 1
    t send-keys -t e2e v
    wait_for in_alternate && wait_for "screen_text | grep -q 'Press any key to end.'" || return 1
    settled_screen "$work/hint"
    clear_around "Press any key to end." "trivora at $1x$2" "$1" "$2"
}
for size in "80 24" "120 40" "200 60"; do
    read -r columns rows <<<"$size"
    at_size "$columns" "$rows"  # before the case: it compares stty -a, the size included
    run_case "binomap at ${columns}x${rows}: the prompt and the digits stand clear of blocks" \
        "RETROPC_DISPLAY=terminal ./binomap" 0 "binomap_text_clear $columns $rows" 't send-keys -t e2e x'
    run_case "trivora at ${columns}x${rows}: its hint stands clear of blocks" \
        "RETROPC_DISPLAY=terminal ./trivora" 0 "trivora_hint_clear $columns $rows" 't send-keys -t e2e x'
done
t resize-window -t e2e -x 100 -y 30

if ((failures > 0)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "all terminal exit paths hand the terminal back"
