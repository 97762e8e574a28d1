#!/usr/bin/env bash
# weirwise on the real terminal front end inside tmux, at 80 x 43 (the colour layout) and
# 80 x 25 (the text layout): start, answer US, type a head and see the dynamic head follow,
# leave with F9 (without saving); and Esc at the gallon question. Each run must give the terminal back as it
# found it (stty settings) and leave the alternate screen.
#
# Usage: sheet_tmux.sh WEIRWISE_BINARY      (exit 77 when tmux is missing: skipped)
set -u

bin=$1
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
tmux_require 77
tmux_server sheet-e2e

# start LINES: weirwise in a fresh 80 x LINES pane, in an empty directory, at its gallon question.
start() {
  start_program "$1" "\"$bin\""
  weirwise_to_question e2e || fail "weirwise did not come to its gallon question"
}

# ended: the program has ended with status 0 and the terminal is as it was.
ended() {
  program_ended 0
  ! pane | grep -qF "F1:HELP" || fail "the grid is still on the screen"
  ! pane | grep -qF "Type US" || fail "the question is still on the screen"
}

for lines in 43 25; do
  echo "== $lines lines: a head of 100 ft"
  start "$lines"
  tm send-keys -t e2e U S Enter
  await "F1:HELP F4:CREATE TEXT FILE F5:LOAD F8:SAVE F9:EXIT"
  # capture-pane drops the blanks at the ends of lines.
  [ "$(pane | sed -n "${lines}p")" = "CELL 1 : SLOPE IN DEGREES FROM THE HORIZONTAL" ] ||
    fail "the status line is not line $lines"
  tm send-keys -t e2e Down 1 0 0 Enter
  # The static head (cells 9-12) and the dynamic head (cells 25-28) both show 100 ft.
  head_row='▐  100.00▌▐   30.48▌▐   43.30▌▐  298.77▌'
  await "$head_row"
  sleep 0.3
  [ "$(pane | grep -cF "$head_row")" = 2 ] || fail "the dynamic head did not follow"
  pane | grep -qF "CELL 9 : STATIC OR GROSS HEAD OF WATER IN FEET" || fail "status line of cell 9"
  tm send-keys -t e2e F9
  await "SAVE CURRENT VALUES BEFORE ENDING PROGRAM? Y/N"
  tm send-keys -t e2e n
  ended

  echo "== $lines lines: Esc at the gallon question"
  start "$lines"
  tm send-keys -t e2e U Escape
  ended
done
echo "PASS"
