#!/usr/bin/env bash
# A damaged picture on the real terminal, inside tmux: weirwise started in a directory whose
# WEIRWISE.SCR is shorter than its header says stops with the failure report naming the
# picture, exit status 1, the alternate screen left and the terminal as it was (stty settings,
# cursor visible); the report stays readable on the normal screen.
#
# Usage: pictures_tmux.sh WEIRWISE_BINARY      (exit 77 when tmux is missing: skipped)
set -u

bin=$1
command -v tmux >/dev/null || { echo "tmux not installed: skipped"; exit 77; }
[ -x "$bin" ] || { echo "no program at $bin"; exit 1; }

work=$(mktemp -d)
socket="ww-pictures-e2e-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
printf 'set -g default-terminal "tmux-256color"\nset -g status off\n' >"$work/tmux.conf"

tm() { tmux -u -L "$socket" -f "$work/tmux.conf" "$@"; }
pane() { tm capture-pane -p -t e2e; }
fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  pane
  exit 1
}

# The header promises 3000 bytes of picture data; ten follow.
printf '\375\000\000\000\000\270\0130123456789' >"$work/WEIRWISE.SCR"

tm new-session -d -s e2e -x 80 -y 43 \
  "cd '$work' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c 'stty -g > before; \"$bin\" 2> err; echo \$? > status; stty -g > after; cat err; exec sleep 600'"

deadline=$((SECONDS + 10))
until [ -s "$work/status" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the program did not stop"
  sleep 0.1
done
[ "$(cat "$work/status")" = 1 ] || fail "exit status $(cat "$work/status"), not 1"
report="weirwise: Bad file mode (failure 54) in LoadBlock WEIRWISE.SCR"
[ "$(cat "$work/err")" = "$report" ] || fail "the report is '$(cat "$work/err")'"
cmp -s "$work/before" "$work/after" ||
  fail "terminal settings changed: $(cat "$work/before") -> $(cat "$work/after")"
[ "$(tm display -p -t e2e '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(tm display -p -t e2e '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
sleep 0.2
pane | grep -qxF "$report" || fail "the report is not on the normal screen"
echo "PASS"
