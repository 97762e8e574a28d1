#!/usr/bin/env bash
# The file keys of weirwise on the real terminal front end inside tmux:
#  - 80 x 43: a head of 100 ft, F8 saves it as SITE1 (the listing says none found), F4
#    writes SITE1.TXT, a new head is typed, F5 loads SITE1 back (listed, offered as the
#    default), F9 saves again under the default name and ends;
#  - 80 x 25: F9 with a save that fails comes back to the sheet, and N then ends.
# Each run must give the terminal back as it found it and leave the alternate screen.
#
# Usage: files_tmux.sh WEIRWISE_BINARY      (exit 77 when tmux is missing: skipped)
set -u

bin=$(realpath "$1")
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
tmux_require 77
tmux_server files-e2e

hidden() { ! shows "$@"; }
# wait_gone TEXT: until the pane no longer shows TEXT.
wait_gone() { within 10 hidden e2e "$1" || fail "'$1' stayed"; }

# start LINES: weirwise in a fresh 80 x LINES pane in $work, up to the grid with US gallons.
start() {
  start_program "$1" "\"$bin\""
  weirwise_to_grid e2e || fail "weirwise did not come to its grid"
}

# ended: status 0, the terminal as it was, the grid gone.
ended() {
  program_ended 0
  ! pane | grep -qF "F1:HELP" || fail "the grid is still on the screen"
}

escape() {
  tm send-keys -t e2e Escape
  sleep 0.2
}

head_row='▐  100.00▌▐   30.48▌▐   43.30▌▐  298.77▌'

echo "== 43 lines: save, report, load, exit with save"
start 43
tm send-keys -t e2e Down 1 0 0 Enter
await "$head_row"
tm send-keys -t e2e F8
await "SMALL HYDRO DATA FILES CURRENTLY IN PATH $work"
pane | grep -qxF "                    ...NONE FOUND" || fail "no '...NONE FOUND' under the heading"
await "FILENAME?         .SHD"
tm send-keys -t e2e s i t e 1
await "FILENAME? site1   .SHD"
tm send-keys -t e2e Enter
await "READY"
wait_gone "FILENAME?"
[ "$(stat -c %s "$work/SITE1.SHD" 2>/dev/null)" = 235 ] || fail "SITE1.SHD is not 235 bytes"

tm send-keys -t e2e F4
report_lines() { [ "$(wc -l <"$work/SITE1.TXT" 2>/dev/null)" = "$1" ]; }
within 10 report_lines 61 || fail "SITE1.TXT never had 61 lines"
grep -q "^Small hydroelectric system parameters from file SITE1.SHD    " "$work/SITE1.TXT" ||
  fail "report heading"
grep -q "^STATIC OR GROSS HEAD OF WATER IN FEET -* *100.00"$'\r'"\$" "$work/SITE1.TXT" ||
  fail "report line of cell 9"

tm send-keys -t e2e 2 5 0 Enter
await "▐  250.00▌"
tm send-keys -t e2e F5
await "SITE1   .SHD"
await "FILENAME? SITE1   .SHD"
tm send-keys -t e2e Enter
wait_gone "▐  250.00▌"
[ "$(pane | grep -cF "$head_row")" = 2 ] || fail "the loaded values are not on the grid"
pane | grep -qF "CELL 9 : STATIC OR GROSS HEAD OF WATER IN FEET" || fail "status line of cell 9"

rm "$work/SITE1.SHD"
tm send-keys -t e2e F9
await "SAVE CURRENT VALUES BEFORE ENDING PROGRAM? Y/N"
tm send-keys -t e2e y
await "FILENAME? SITE1   .SHD"
tm send-keys -t e2e Enter
ended
[ "$(stat -c %s "$work/SITE1.SHD" 2>/dev/null)" = 235 ] || fail "the exit did not save SITE1.SHD"

echo "== 25 lines: an exit whose save fails comes back to the sheet"
mkdir "$work/BAD.SHD"
start 25
tm send-keys -t e2e Down 1 0 0 Enter
await "▐  100.00▌▐   30.48▌"
tm send-keys -t e2e F9
await "SAVE CURRENT VALUES BEFORE ENDING PROGRAM? Y/N"
tm send-keys -t e2e y
await "FILENAME?"
tm send-keys -t e2e b a d Enter
await "DISK ERROR 75 HAS OCCURRED.- PRESS [ESC]"
escape
await "READY"
wait_gone "DISK ERROR"
pane | grep -qF "F1:HELP" || fail "the grid is gone"
tm send-keys -t e2e Right 5 Enter
await "▐    5.00▌"
tm send-keys -t e2e F9
await "SAVE CURRENT VALUES BEFORE ENDING PROGRAM? Y/N"
tm send-keys -t e2e n
ended
echo "PASS"
