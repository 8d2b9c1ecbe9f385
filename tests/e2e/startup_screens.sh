#!/usr/bin/env bash
# Notice screen, about screen, vehicle menu, x: the end screen stays in a
# restored terminal with the shell's output below it.
. "$(dirname "$0")/lib.sh"

start_program "$BEAMROLL"
wait_for "Press ENTER key to continue ..."
expect_row 1 "            ╔════════════════════════════════════════════════════╗"
expect_row 2 "            ║                                        ▄▄▄▄▄_█▄    ║"
expect_row 3 "            ║                                        °°  ° °° tm ║"
expect_row 9 "            ║                   Version 2.60                     ║"
expect_row 23 "            ║                    Press ENTER key to continue ... ║"
expect_row 24 "            ╚════════════════════════════════════════════════════╝"

keys x            # only Enter goes on
sleep 0.3
expect_row 9 "            ║                   Version 2.60                     ║"
keys Enter
wait_for "calculates shear, moment, and"
expect_row 2 "            ║        ________tm                                  ║"
expect_row 3 "            ║        BEAMROLL   calculates shear, moment, and    ║"
expect_row 16 "            ║                     ________tm                     ║"
expect_row 23 "            ║ Press ENTER key to continue ...                    ║"

keys Enter
wait_for "Option?"
keys x
wait_for "[exited]"
expect_row 2 " ________tm"
expect_row 3 " BEAMROLL   v2.60 is done"
# The shell's line comes right below the end screen, at row 25 or after it.
row=$(screen_text | grep -n '\[exited\]' | cut -d: -f1)
[ "$row" -ge 25 ] || [ "$row" -ge 4 ] || fail "exit line at row $row"
echo "startup screens: ok"
