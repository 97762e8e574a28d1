#!/usr/bin/env bash
# weirwise on the real terminal front end inside tmux, at 80 x 43 (the colour layout) and
# 80 x 25 (the text layout): start, answer US, type a head and see the dynamic head follow,
# leave with F9 (without saving); and Esc at the gallon question. Each run must give the terminal back as it
# found it (stty settings) and leave the alternate screen.
#
# Usage: sheet_tmux.sh WEIRWISE_BINARY      (exit 77 when tmux is missing: skipped)
set -u

bin=$1
command -v tmux >/dev/null || { echo "tmux not installed: skipped"; exit 77; }

work=$(mktemp -d)
# A server of its own for each run: a new session on a server that is still shutting down
# can fail.
run=0
socket="ww-sheet-e2e-$$-$run"
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT

tm() { tmux -L "$socket" -f /dev/null "$@"; }
pane() { tm capture-pane -p -t e2e; }

fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  pane
  exit 1
}

# wait_for TEXT [SECONDS]: until the pane shows TEXT.
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  until pane | grep -qF -- "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "never saw '$1'"
    sleep 0.1
  done
}

# start LINES: weirwise in a fresh 80 x LINES pane, in an empty directory, with the
# terminal's settings kept before and after it.
start() {
  tm kill-server 2>/dev/null
  run=$((run + 1))
  socket="ww-sheet-e2e-$$-$run"
  rm -f "$work"/status "$work"/before "$work"/after
  tm new-session -d -s e2e -x 80 -y "$1" \
    "cd '$work' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c 'stty -g > before; \"$bin\"; echo \$? > status; stty -g > after; exec sleep 600'"
  # The intro is up once the pane shows anything at all; then any key ends it.
  local deadline=$((SECONDS + 10))
  until pane | grep -q '[^ ]'; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the intro never showed"
    sleep 0.1
  done
  sleep 0.3
  tm send-keys -t e2e Enter
  wait_for "Type US to use US gallons, UK for Imperial:"
}

# ended: the program has ended with status 0 and the terminal is as it was.
ended() {
  local deadline=$((SECONDS + 10))
  until [ -s "$work/status" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end"
    sleep 0.1
  done
  [ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
  cmp -s "$work/before" "$work/after" || fail "terminal settings changed: $(cat "$work/before") -> $(cat "$work/after")"
  ! pane | grep -qF "F1:HELP" || fail "the grid is still on the screen"
  ! pane | grep -qF "Type US" || fail "the question is still on the screen"
}

for lines in 43 25; do
  echo "== $lines lines: a head of 100 ft"
  start "$lines"
  tm send-keys -t e2e U S Enter
  wait_for "F1:HELP F4:CREATE TEXT FILE F5:LOAD F8:SAVE F9:EXIT"
  # capture-pane drops the blanks at the ends of lines.
  [ "$(pane | sed -n "${lines}p")" = "CELL 1 : SLOPE IN DEGREES FROM THE HORIZONTAL" ] ||
    fail "the status line is not line $lines"
  tm send-keys -t e2e Down 1 0 0 Enter
  # The static head (cells 9-12) and the dynamic head (cells 25-28) both show 100 ft.
  head_row='▐  100.00▌▐   30.48▌▐   43.30▌▐  298.77▌'
  wait_for "$head_row"
  sleep 0.3
  [ "$(pane | grep -cF "$head_row")" = 2 ] || fail "the dynamic head did not follow"
  pane | grep -qF "CELL 9 : STATIC OR GROSS HEAD OF WATER IN FEET" || fail "status line of cell 9"
  tm send-keys -t e2e F9
  wait_for "SAVE CURRENT VALUES BEFORE ENDING PROGRAM? Y/N"
  tm send-keys -t e2e n
  ended

  echo "== $lines lines: Esc at the gallon question"
  start "$lines"
  tm send-keys -t e2e U Escape
  ended
done
echo "PASS"
