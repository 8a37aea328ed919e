#!/usr/bin/env bash
# The game in a real X window (run it under xvfb-run) with the input script SCRIPT, which
# plays the level and taps the pause popup's resume: six seconds into the level a real
# Escape key pauses it (xdotool), and three seconds after its resume another window takes
# the focus for a second, as a phone call would. The game's log goes to LOG.
# Usage: pause_in_window.sh GAME ASSETS DATA SCRIPT LOG
set -u
game=$1 assets=$2 data=$3 script=$4 log=$5
"$game" --assets-dir "$assets" --data-dir "$data" --verbose --script "$script" >"$log" 2>&1 &
pid=$!
# Until the log has a line with $1; fails when the game ends first or after 120 s.
until_logged() {
    for _ in $(seq 1200); do
        grep -q "$1" "$log" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
fail() {
    echo "pause_in_window: $1" >&2
    kill "$pid" 2>/dev/null
    wait "$pid"
    exit 2
}
until_logged 'level clock on the song' || fail "the level never started"
window=$(xdotool search --sync --name '^Strumline$' | head -1)
[[ -n $window ]] || fail "no game window"
sleep 6
xdotool windowfocus --sync "$window" key Escape || fail "xdotool could not press Escape"
until_logged 'level resumed at' || fail "the key pause never resumed"
sleep 3
xmessage -timeout 4 "a phone call" &
other=$(xdotool search --sync --name '^xmessage$' | head -1)
[[ -n $other ]] || fail "no other window"
xdotool windowfocus --sync "$other" || fail "the other window could not take the focus"
sleep 1
xdotool windowfocus --sync "$window"
wait "$pid"
