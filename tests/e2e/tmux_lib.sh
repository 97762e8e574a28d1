# shellcheck shell=bash
# Programs on the real terminal front end, in panes of a private tmux server: sourced by the
# tmux end-to-end tests and by the terminal benchmarks (through bench/tmux_measure.sh).
#
#   tmux_require STATUS     exits with STATUS (77: the test is skipped) when tmux is missing
#   tmux_server NAME        a private server in a directory $work named after the script
#                           (also the programs' current directory), both gone at the end
#   start_program ROWS ...  one program in a fresh 80 x ROWS pane "e2e", the terminal's
#                           settings read before and after it; program_ended checks its end
#
# Waits poll for at most 10 s (or the SECONDS given) and return 1 with a word on stderr when
# what they wait for never comes. fail reports with the pane "e2e" and exits; a script that
# goes on after a failure defines its own fail after sourcing this.

export LANG=C.UTF-8  # the patterns of the checks are UTF-8

tmux_require() {  # STATUS
  command -v tmux >/dev/null && return 0
  if [ "$1" = 77 ]; then echo "tmux is not installed: skipped"; else echo "tmux is not installed"; fi
  exit "$1"
}

tmux_server() {  # NAME
  work=$(mktemp -d -t "ww-$1.XXXXXX")
  tmux_runs=0
  tmux_socket="$work/tmux-$tmux_runs.socket"
  cat >"$work/tmux.conf" <<'CONF'
set -g default-terminal "tmux-256color"
set -g status off
set -g history-limit 0
CONF
  trap tmux_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

# The socket lives in $work, so that it goes with it even when the server has ended by itself
# (tmux leaves it behind).
tm() { tmux -u -S "$tmux_socket" -f "$work/tmux.conf" "$@"; }

kill_server() {
  tm kill-server 2>/dev/null
  rm -f "$tmux_socket"
}

# A server of its own for the next run: a new session on a server that is still shutting down
# can fail.
new_server() {
  kill_server
  tmux_runs=$((tmux_runs + 1))
  tmux_socket="$work/tmux-$tmux_runs.socket"
}

tmux_cleanup() {
  kill_server
  rm -rf "$work"
}

start_pane() { tm new-session -d -s "$1" -x "$2" -y "$3" "$4"; }  # NAME COLUMNS ROWS COMMAND

screen_of() { tm capture-pane -p -t "$1"; }  # without the blanks at the ends of lines
line_of() { screen_of "$1" | sed -n "${2}p"; }  # NAME ROW
# A line with its colours and attributes as escape sequences (capture-pane -e).
coloured_line_of() { tm capture-pane -e -p -t "$1" | sed -n "${2}p"; }  # NAME ROW

# within SECONDS COMMAND...: runs the command every 50 ms until it succeeds; 1 if it never does.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

shows() { screen_of "$1" | grep -qF -- "$2"; }  # NAME TEXT
drawn() { screen_of "$1" | grep -q '[^ ]'; }  # NAME: anything at all on the screen
has_format() { [ "$(tm display -p -t "$1" "$2")" = "$3" ]; }  # NAME FORMAT VALUE

wait_for() {  # NAME TEXT [SECONDS]
  within "${3:-10}" shows "$1" "$2" || { echo "$1 never showed '$2'" >&2; return 1; }
}
wait_until() {  # NAME FORMAT VALUE [SECONDS]: a tmux format of the pane
  within "${4:-10}" has_format "$1" "$2" "$3" || { echo "$1: $2 never became $3" >&2; return 1; }
}

pass() { echo "ok: $*"; }
fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  screen_of e2e
  exit 1
}

# After a program's end: the alternate screen left and the cursor visible (WHAT begins the
# failure messages).
# shellcheck disable=SC2317  # fail may be one that goes on
screen_restored() {  # NAME [WHAT]
  local what=${2:+$2: } restored=0
  wait_until "$1" '#{alternate_on}' 0 || { fail "${what}still on the alternate screen"; restored=1; }
  has_format "$1" '#{cursor_flag}' 1 || { fail "${what}cursor hidden"; restored=1; }
  return $restored
}

# --- one program in the pane "e2e" ---

pane() { screen_of e2e; }
await() { wait_for e2e "$@" || fail "never saw '$1'"; }  # TEXT [SECONDS]

# start_program ROWS COMMAND [AFTER]: in a fresh server, an 80 x ROWS pane whose shell, in
# $work with a UTF-8 locale, writes the terminal's settings to the file before, runs COMMAND
# (shell words; the pane's own variables go before it as NAME=value), writes its exit status
# to status and the settings again to after, then runs AFTER and stays open.
start_program() {
  new_server
  rm -f "$work/status" "$work/before" "$work/after"
  start_pane e2e 80 "$1" \
    "cd '$work' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c 'stty -g > before; $2; echo \$? > status; stty -g > after; ${3:+$3; }exec sleep 600'"
}

# program_ended STATUS: the program has ended with STATUS and the terminal's settings are as
# they were.
program_ended() {
  within 10 test -s "$work/status" || fail "the program did not end"
  [ "$(cat "$work/status")" = "$1" ] || fail "exit status $(cat "$work/status"), not $1"
  cmp -s "$work/before" "$work/after" ||
    fail "terminal settings changed: $(cat "$work/before") -> $(cat "$work/after")"
}

# --- weirwise ---

# Its intro ended with a key as soon as it shows anything (its pictures come as blocks, with
# no text to wait for), up to the gallon question.
weirwise_to_question() {  # NAME
  within 10 drawn "$1" || { echo "$1: weirwise's intro never showed" >&2; return 1; }
  sleep 0.3
  tm send-keys -t "$1" Enter
  wait_for "$1" "Type US to use US gallons, UK for Imperial:"
}
# Past the question with US gallons, on its grid (where it waits in its entry line).
weirwise_to_grid() {  # NAME
  weirwise_to_question "$1" || return 1
  tm send-keys -t "$1" U S Enter
  wait_for "$1" "F1:HELP F4:CREATE TEXT FILE F5:LOAD F8:SAVE F9:EXIT"
}
