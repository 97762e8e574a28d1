#!/usr/bin/env bash
# A damaged picture on the real terminal, inside tmux: weirwise started in a directory whose
# WEIRWISE.SCR is shorter than its header says stops with the failure report naming the
# picture, exit status 1, the alternate screen left and the terminal as it was (stty settings,
# cursor visible); the report stays readable on the normal screen.
#
# Usage: pictures_tmux.sh WEIRWISE_BINARY      (exit 77 when tmux is missing: skipped)
set -u

bin=$1
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
tmux_require 77
[ -x "$bin" ] || { echo "no program at $bin"; exit 1; }
tmux_server pictures-e2e

# The header promises 3000 bytes of picture data; ten follow.
printf '\375\000\000\000\000\270\0130123456789' >"$work/WEIRWISE.SCR"

start_program 43 "\"$bin\" 2> err" "cat err"
program_ended 1
report="weirwise: Bad file mode (failure 54) in LoadBlock WEIRWISE.SCR"
[ "$(cat "$work/err")" = "$report" ] || fail "the report is '$(cat "$work/err")'"
screen_restored e2e
sleep 0.2
pane | grep -qxF "$report" || fail "the report is not on the normal screen"
echo "PASS"
