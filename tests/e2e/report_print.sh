#!/usr/bin/env bash
# A whole case in tmux: HS 20-44 on one 40 ft span, report file CASE1.OUT,
# the printed copy to the file BEAMROLL_PRINTER names. The printed copy must
# equal the report file byte for byte; after N to graphics the vehicle menu
# is back, and x ends the program.
set -euo pipefail

BUILD_DIR=${BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}
BIN=$BUILD_DIR/startup/beamroll
[ -x "$BIN" ] || { echo "report_print: $BIN not built"; exit 1; }

work=$(mktemp -d /tmp/beamroll_report_print.XXXXXX)
session=beamroll_report_print_$$
# A private tmux server, so that the test never touches the user's own.
tmux() { command tmux -L "$session" -f /dev/null "$@"; }
cleanup() {
    tmux kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "report_print: $1"
    echo "--- screen ---"
    tmux capture-pane -p -t "$session" 2>/dev/null || true
    exit 1
}

# Waits until the screen shows the text (fixed string), at most 20 s.
wait_for() {
    local text=$1 i
    for i in $(seq 1 200); do
        if tmux capture-pane -p -t "$session" | grep -qF -- "$text"; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for: $text"
}

keys() { tmux send-keys -t "$session" "$@"; sleep 0.15; }

tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && BEAMROLL_PRINTER='$work/printed.prn' TERM=tmux-256color '$BIN'; sleep 30"

wait_for "Press ENTER key to continue"      # notice screen
keys Enter
sleep 0.5
wait_for "Press ENTER key to continue"      # about screen
keys Enter
wait_for "Select from the following Vehicle Live Loads"
keys a

# Field 1: span 1 length; Tab 30 times to field 31, the report file name.
sleep 0.5
keys 4 0
for _ in $(seq 1 30); do keys Tab; done
keys C A S E 1 . O U T C-End
keys Escape

wait_for "Do you want output to be printed now? Y/N"
[ -s "$work/CASE1.OUT" ] || fail "no report file CASE1.OUT"
[ ! -e "$work/printed.prn" ] || fail "printed before the answer"
keys y
wait_for "Do you want screen graphics? Y/N"
[ -s "$work/printed.prn" ] || fail "no printed copy"
cmp "$work/printed.prn" "$work/CASE1.OUT" || fail "printed copy differs from the report file"
tmux capture-pane -p -t "$session" | grep -qF "The printed copy went to $work/printed.prn" \
    || fail "no line telling where the copy went"
# The report's own structure: CR LF line ends, one form-feed page for N = 80.
head -c 60 "$work/CASE1.OUT" | od -c | grep -q '\\r  \\n' || fail "report lines do not end CR LF"
[ "$(tr -cd '\f' < "$work/CASE1.OUT" | wc -c)" -eq 2 ] || fail "expected 2 detail pages for N = 80"

keys n
wait_for "Select from the following Vehicle Live Loads"
keys x
wait_for "is done"
echo "report_print: ok"
