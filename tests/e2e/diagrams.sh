#!/usr/bin/env bash
# The envelope diagrams of a two-span HS 20-44 case: Y shows the picture (as
# braille in a plain terminal), a key shows the help box in the top-left
# corner, Esc removes it, Esc leaves for a clean vehicle menu. With an MDA
# adapter there is no graphics screen: a one-line notice instead.
. "$(dirname "$0")/lib.sh"

# True when the pane shows any lit braille dot.
has_braille() {
    local s
    s=$(screen_text)
    grep -qP '[\x{2801}-\x{28FF}]' <<<"$s"
}

# True when rows 1-3, columns 1-20 (where the help box goes) show lit dots.
corner_lit() {
    local s line n=0
    s=$(screen_text)
    while IFS= read -r line && [ $n -lt 3 ]; do
        n=$((n + 1))
        grep -qP '[\x{2801}-\x{28FF}]' <<<"${line:0:20}" && return 0
    done <<<"$s"
    return 1
}

# until_true CMD [seconds]: waits until CMD succeeds.
until_true() { poll_until "${2:-10}" "$1" $1; }
corner_blank() { ! corner_lit; }
no_braille() { ! has_braille; }

# From the start to the graphics question: notice, about, HS 20-44, spans of
# 40 and 60 ft, Esc runs the analysis, no printing.
run_case_to_graphics_question() {
    to_menu
    keys a
    wait_for "Input to calculate MOVING load ENVELOPES"
    sleep 0.3
    keys 4 0
    for _ in 1 2 3; do keys Tab; sleep 0.1; done
    keys 6 0
    sleep 0.3
    keys Escape
    wait_for "Do you want output to be printed now? Y/N" 30
    keys n
    wait_for "Do you want screen graphics? Y/N"
}

start_program "$BEAMROLL"
run_case_to_graphics_question
keys y
until_true has_braille
sleep 0.5
corner_blank || fail "the picture shows something in the help box's corner"
picture=$(screen_text)

keys x
until_true corner_lit
keys Escape          # only removes the box
until_true corner_blank
sleep 0.5
has_braille || fail "the picture went away with the help box"
[ "$(screen_text)" = "$picture" ] || fail "the picture differs after the help box"

keys Escape          # leaves
wait_for "Select from the following Vehicle Live Loads"
wait_for "Option?"
until_true no_braille
menu=$(screen_text)
grep -qF "Do you want screen graphics" <<<"$menu" && fail "the text screen was not cleared"
keys x
wait_for "[exited]"
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true

# No graphics adapter: the question, then the notice, a key, the menu.
start_program "env BEAMROLL_ADAPTER=mda $BEAMROLL"
run_case_to_graphics_question
keys y
wait_for "No graphics screen is available on this display. Press any key to continue."
has_braille && fail "braille on a display without graphics"
keys Space
wait_for "Select from the following Vehicle Live Loads"
wait_for "Option?"
keys x
wait_for "[exited]"
echo "diagrams: ok"
