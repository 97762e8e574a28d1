# shellcheck shell=bash
# Helpers for the terminal benchmarks (sourced by idle_cpu.sh, terminal_bytes.sh and
# status_idle.sh): programs in panes of a private tmux server (tests/e2e/tmux_lib.sh), their
# CPU time from /proc, and what they write to the terminal from tmux's pipe-pane.

# shellcheck source=SCRIPTDIR/../tests/e2e/tmux_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/tmux_lib.sh"
tmux_require 2
tmux_server terminal-bench

# The spreadsheet sc, for comparison; installed when missing (Debian package sc).
ensure_sc() {
  command -v sc >/dev/null && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "installing sc for the comparison" >&2
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sc >/dev/null 2>&1 ||
    { "${sudo[@]}" apt-get update -qq >/dev/null 2>&1 &&
      "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sc >/dev/null 2>&1; }
  command -v sc >/dev/null
}

# start NAME COLUMNS ROWS COMMAND...: the command is the pane's own process (exec), in 256
# colours without COLORTERM, so every program gets the same terminal.
start() {
  local name=$1 columns=$2 rows=$3
  shift 3
  start_pane "$name" "$columns" "$rows" \
    "cd '$work' && exec env -u COLORTERM TERM=tmux-256color LANG=C.UTF-8 $*"
}
pid_of() { tm display -p -t "$1" '#{pane_pid}'; }

# CPU time used so far: utime + stime of /proc/PID/stat in ms (clock ticks, usually 10 ms
# each), and the scheduler's exact figure from /proc/PID/schedstat in microseconds.
cpu_ms() {
  local ticks
  ticks=$(sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }')
  echo $((ticks * 1000 / $(getconf CLK_TCK)))
}
cpu_us() { echo $(($(cut -d' ' -f1 "/proc/$1/schedstat") / 1000)); }

# Output capture: everything the program writes to its pane from now on.
capture() {
  tm pipe-pane -t "$1"  # closes the pane's previous pipe, if any
  : >"$work/$1.out"
  tm pipe-pane -o -t "$1" "cat >> '$work/$1.out'"
  sleep 0.2
}
bytes_of() { stat -c %s "$work/$1.out"; }
# Waits until the pane's output has been quiet for 300 ms (at most 5 s), then prints its size.
settled_bytes() {
  local last=-1 size quiet=0
  for _ in $(seq 1 100); do
    size=$(bytes_of "$1")
    if [ "$size" = "$last" ]; then
      quiet=$((quiet + 1))
      [ "$quiet" -ge 6 ] && break
    else
      quiet=0
      last=$size
    fi
    sleep 0.05
  done
  echo "$size"
}
