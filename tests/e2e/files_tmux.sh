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
command -v tmux >/dev/null || { echo "tmux not installed: skipped"; exit 77; }

work=$(mktemp -d)
run=0
socket="ww-files-e2e-$$-$run"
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

# wait_gone TEXT: until the pane no longer shows TEXT.
wait_gone() {
  local deadline=$((SECONDS + 10))
  while pane | grep -qF -- "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "'$1' stayed"
    sleep 0.1
  done
}

# start LINES: weirwise in a fresh 80 x LINES pane in $work, up to the grid with US gallons.
start() {
  tm kill-server 2>/dev/null
  run=$((run + 1))
  socket="ww-files-e2e-$$-$run"
  rm -f "$work"/status "$work"/before "$work"/after
  tm new-session -d -s e2e -x 80 -y "$1" \
    "cd '$work' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c 'stty -g > before; \"$bin\"; echo \$? > status; stty -g > after; exec sleep 600'"
  local deadline=$((SECONDS + 10))
  until pane | grep -q '[^ ]'; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the intro never showed"
    sleep 0.1
  done
  sleep 0.3
  tm send-keys -t e2e Enter
  wait_for "Type US to use US gallons, UK for Imperial:"
  tm send-keys -t e2e U S Enter
  wait_for "F1:HELP F4:CREATE TEXT FILE F5:LOAD F8:SAVE F9:EXIT"
}

# ended: status 0, the terminal as it was, the grid gone.
ended() {
  local deadline=$((SECONDS + 10))
  until [ -s "$work/status" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end"
    sleep 0.1
  done
  [ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
  cmp -s "$work/before" "$work/after" || fail "terminal settings changed"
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
wait_for "$head_row"
tm send-keys -t e2e F8
wait_for "SMALL HYDRO DATA FILES CURRENTLY IN PATH $work"
pane | grep -qxF "                    ...NONE FOUND" || fail "no '...NONE FOUND' under the heading"
wait_for "FILENAME?         .SHD"
tm send-keys -t e2e s i t e 1
wait_for "FILENAME? site1   .SHD"
tm send-keys -t e2e Enter
wait_for "READY"
wait_gone "FILENAME?"
[ "$(stat -c %s "$work/SITE1.SHD" 2>/dev/null)" = 235 ] || fail "SITE1.SHD is not 235 bytes"

tm send-keys -t e2e F4
deadline=$((SECONDS + 10))
until [ "$(wc -l < "$work/SITE1.TXT" 2>/dev/null)" = 61 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "SITE1.TXT never had 61 lines"
  sleep 0.1
done
grep -q "^Small hydroelectric system parameters from file SITE1.SHD    " "$work/SITE1.TXT" ||
  fail "report heading"
grep -q "^STATIC OR GROSS HEAD OF WATER IN FEET -* *100.00"$'\r'"\$" "$work/SITE1.TXT" ||
  fail "report line of cell 9"

tm send-keys -t e2e 2 5 0 Enter
wait_for "▐  250.00▌"
tm send-keys -t e2e F5
wait_for "SITE1   .SHD"
wait_for "FILENAME? SITE1   .SHD"
tm send-keys -t e2e Enter
wait_gone "▐  250.00▌"
[ "$(pane | grep -cF "$head_row")" = 2 ] || fail "the loaded values are not on the grid"
pane | grep -qF "CELL 9 : STATIC OR GROSS HEAD OF WATER IN FEET" || fail "status line of cell 9"

rm "$work/SITE1.SHD"
tm send-keys -t e2e F9
wait_for "SAVE CURRENT VALUES BEFORE ENDING PROGRAM? Y/N"
tm send-keys -t e2e y
wait_for "FILENAME? SITE1   .SHD"
tm send-keys -t e2e Enter
ended
[ "$(stat -c %s "$work/SITE1.SHD" 2>/dev/null)" = 235 ] || fail "the exit did not save SITE1.SHD"

echo "== 25 lines: an exit whose save fails comes back to the sheet"
mkdir "$work/BAD.SHD"
start 25
tm send-keys -t e2e Down 1 0 0 Enter
wait_for "▐  100.00▌▐   30.48▌"
tm send-keys -t e2e F9
wait_for "SAVE CURRENT VALUES BEFORE ENDING PROGRAM? Y/N"
tm send-keys -t e2e y
wait_for "FILENAME?"
tm send-keys -t e2e b a d Enter
wait_for "DISK ERROR 75 HAS OCCURRED.- PRESS [ESC]"
escape
wait_for "READY"
wait_gone "DISK ERROR"
pane | grep -qF "F1:HELP" || fail "the grid is gone"
tm send-keys -t e2e Right 5 Enter
wait_for "▐    5.00▌"
tm send-keys -t e2e F9
wait_for "SAVE CURRENT VALUES BEFORE ENDING PROGRAM? Y/N"
tm send-keys -t e2e n
ended
echo "PASS"
