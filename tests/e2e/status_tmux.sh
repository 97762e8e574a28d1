#!/usr/bin/env bash
# sentryvu on the real terminal front end inside tmux, in an 80 x 25 pane:
#  - colour display: the intro, then the status screen in the palette's colours (light orange
#    background, blue panels, black title bar and shadows, green lamps, red hint), the ballast
#    reading coming alive, Q to the closing screen, a key to the end;
#  - text-only display: the intro's text form, then the display check's message, which stays
#    readable on the normal screen after the end.
# Each run must end with status 0, leave the alternate screen and give the terminal back as it
# found it (stty settings, cursor visible).
#
# Usage: status_tmux.sh SENTRYVU_BINARY      (exit 77 when tmux is missing: skipped)
set -u

bin=$1
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
tmux_require 77
[ -x "$bin" ] || { echo "no program at $bin"; exit 1; }
tmux_server status-e2e

# start [OPTIONS]: sentryvu in a fresh 80 x 25 pane, in an empty directory and with an empty
# data directory (so the intro's pictures are its text panels), with 256 colours and the
# terminal's settings kept before and after it.
start() {
  start_program 25 "env -u COLORTERM WEIRWISE_DATA_DIR=\"$work/none\" \"$bin\" $*"
  await '"SENTRYVU"'
  sleep 0.3
}

# ended WHEN: the program has ended with status 0 and the terminal is as it was.
ended() {
  program_ended 0
  screen_restored e2e
  pass "$1: status 0, terminal sane"
}

# expect_colours LINE WHAT PATTERN: the line of capture-pane -e matches the extended regex.
expect_colours() {
  if coloured_line_of e2e "$1" | grep -qE -- "$3"; then pass "$2"; else
    fail "$2: line $1 is $(coloured_line_of e2e "$1" | cat -v)"
  fi
}

echo "== colour display"
start
tm send-keys -t e2e Enter
await "SCREEN DEMO - REAL TIME SYSTEM STATUS            QDX SMALL HYDRO CONTROL SYSTEMS"
# 256-colour numbers of the palette: light orange (255,170,85) 215, blue (0,0,170) 19,
# black 16, bright green (0,255,0) 46, slate blue (85,85,170) 61, bright red (255,0,0) 196.
expect_colours 1 "title bar in light orange on black" '38;5;215m.*48;5;16mSCREEN DEMO|48;5;16m.*38;5;215mSCREEN DEMO'
expect_colours 4 "panel texts in light orange on blue" '48;5;19m.*38;5;215mGovernor'
expect_colours 3 "light orange background beside the panels" '48;5;215m'
expect_colours 6 "unlit PHASE lamp in slate blue" '38;5;61m██'
expect_colours 9 "lit OK lamp in green" '38;5;46m(██|▀)'
expect_colours 25 "quit hint in red" '38;5;196m.*Press \[Q\] to quit'
# The first pass replaces the 00s; the damping level shows 8.
await "│BALLAST ■■■■■■■■■■■■■■■  "
pane | sed -n 22p | grep -qE '│BALLAST ■{15}  [34] │' && pass "ballast reading 3 or 4" ||
  fail "ballast line: $(pane | sed -n 22p)"
pane | sed -n 23p | grep -qF '│DAMPING LEVEL (0 TO 25)  8 │' && pass "damping level 8" ||
  fail "damping line: $(pane | sed -n 23p)"
tm send-keys -t e2e Q
await "THANKS FOR WATCHING THIS QUILLMOOR SOFTWARE"
await "CONTROLLERS, PLEASE WRITE TO:"
pass "Q shows the closing screen"
sleep 0.3
tm send-keys -t e2e x
ended "after Q and a key"
! pane | grep -qF "THANKS FOR WATCHING" || fail "the closing screen stayed on the normal screen"

echo "== text-only display"
start --display mono
await "Press any key to continue"
tm send-keys -t e2e Enter
ended "after the display check"
pane | grep -qxF "This display does not appear to be a color VGA/EGA. Cannot run demo." &&
  pass "the display check's message stays readable after the end" ||
  fail "no display-check message after the end"
echo "PASS"
