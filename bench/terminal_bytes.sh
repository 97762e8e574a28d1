#!/usr/bin/env bash
# Bytes the terminal front end writes, side by side with the spreadsheet sc in the same run.
#
# Targets: one typed character at most 40 bytes; a change of one cell's value at most 40; a
# palette change that recolours only blank cells nothing; an unchanged frame nothing. A full
# 80 x 43 frame (every cell changed) and a full repaint are measured and reported.
#
# Usage: bench/terminal_bytes.sh [CONSOLE_PROBE]
#        (default build/bin/console_probe; exit 1 when a target is missed). weirwise, where
#        it is built beside the probe, is measured on its grid too: the first typed character
#        of an entry (which blanks its field) and the commit of a head of 100 ft (target at
#        most 400 bytes).
set -u
here=$(dirname "$(realpath "$0")")
probe=$(realpath "${1:-build/bin/console_probe}")
[ -x "$probe" ] || { echo "no probe at $probe (cmake --build build --target console_probe)"; exit 2; }
# shellcheck source-path=SCRIPTDIR
source "$here/tmux_measure.sh"

start entry 80 25 "'$probe' entry"
start full 80 43 "'$probe' full"
start clock 80 25 "'$probe' clock"
weirwise=$(dirname "$probe")/weirwise
have_weirwise=0
if [ -x "$weirwise" ]; then
  start weirwise 80 43 "'$weirwise'"
  have_weirwise=1
fi
have_sc=0
if ensure_sc; then
  start sc 80 43 sc
  have_sc=1
else
  echo "sc could not be installed: measuring without it"
fi
wait_for entry "Entry:" && wait_for full "last line" && wait_for clock "time " || exit 2
[ "$have_sc" = 1 ] && { wait_for sc "Type '?' for help" || exit 2; }
[ "$have_weirwise" = 1 ] && { weirwise_to_grid weirwise || exit 2; }
sleep 0.5

# bytes_for NAME KEYS...: what the pane writes for the keys, once its output settles.
bytes_for() {
  local name=$1
  shift
  capture "$name"
  tm send-keys -t "$name" "$@"
  settled_bytes "$name"
}

first_char=$(bytes_for entry 1)
second_char=$(bytes_for entry 2)
palette_blanks=$(bytes_for entry c)
capture full
sleep 3
unchanged=$(bytes_of full)
full_frame=$(bytes_for full f)
repaint=$(bytes_for full C-l)
graphics=$(bytes_for full g)

# The clock's seconds: one cell a second, sometimes two; the largest update counts.
capture clock
largest_update=0
last=0
for _ in $(seq 1 60); do
  sleep 0.05
  size=$(bytes_of clock)
  [ $((size - last)) -gt "$largest_update" ] && [ "$last" -gt 0 ] && largest_update=$((size - last))
  [ "$last" -eq 0 ] && [ "$size" -gt 0 ] && largest_update=$size
  last=$size
done

if [ "$have_sc" = 1 ]; then
  sc_char=$(bytes_for sc 1)
  tm send-keys -t sc Escape
  sleep 0.5
  capture sc
  sleep 3
  sc_unchanged=$(bytes_of sc)
  sc_repaint=$(bytes_for sc C-l)
else
  sc_char=- sc_unchanged=- sc_repaint=-
fi

ww_char=- ww_next=- ww_commit=-
if [ "$have_weirwise" = 1 ]; then
  tm send-keys -t weirwise Down  # to Head,Ft.
  sleep 0.5
  ww_char=$(bytes_for weirwise 1)
  ww_next=$(bytes_for weirwise 0)
  bytes_for weirwise 0 >/dev/null
  ww_commit=$(bytes_for weirwise Enter)
fi

row() { printf '%-56s %8s %9s %8s\n' "$@"; }
row "bytes written to the terminal (tmux, 256 colours)" probe weirwise sc
row "one typed character (first of an entry)" "$first_char" "$ww_char" "$sc_char"
row "the next typed character" "$second_char" "$ww_next" -
row "the commit of an entry (weirwise: head of 100 ft)" - "$ww_commit" -
row "a change of one cell's value (the clock's seconds)" "$largest_update" - -
row "a palette change that recolours only blanks" "$palette_blanks" - -
row "an unchanged frame (3 s without input)" "$unchanged" - "$sc_unchanged"
row "a full 80 x 43 frame, every cell changed" "$full_frame" - -
row "a full repaint on request (Ctrl-L), 80 x 43" "$repaint" - "$sc_repaint"
row "the switch to the graphics screen (chafa)" "$graphics" - -

status=0
[ "$first_char" -le 40 ] || { echo "FAIL: a typed character took more than 40 bytes"; status=1; }
[ "$largest_update" -le 40 ] || { echo "FAIL: a one-cell change took more than 40 bytes"; status=1; }
[ "$palette_blanks" -eq 0 ] || { echo "FAIL: recolouring blanks wrote something"; status=1; }
[ "$unchanged" -eq 0 ] || { echo "FAIL: an unchanged frame wrote something"; status=1; }
if [ "$have_weirwise" = 1 ]; then
  [ "$ww_char" -le 40 ] || { echo "FAIL: weirwise's first typed character took more than 40 bytes"; status=1; }
  [ "$ww_commit" -le 400 ] || { echo "FAIL: weirwise's commit of 100 ft took more than 400 bytes"; status=1; }
fi
exit $status
