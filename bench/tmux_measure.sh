# Helpers for the terminal benchmarks (sourced by idle_cpu.sh and terminal_bytes.sh): programs
# in panes of a private tmux server, their CPU time from /proc, and what they write to the
# terminal from tmux's pipe-pane.

command -v tmux >/dev/null || { echo "tmux is not installed"; exit 2; }
export LANG=C.UTF-8
measure_dir=$(mktemp -d)
measure_socket="ww-terminal-bench-$$"
cat >"$measure_dir/tmux.conf" <<'CONF'
set -g default-terminal "tmux-256color"
set -g status off
set -g history-limit 0
CONF
tm() { tmux -u -L "$measure_socket" -f "$measure_dir/tmux.conf" "$@"; }
measure_cleanup() {
  local socket_path
  socket_path=$(tm display -p '#{socket_path}' 2>/dev/null)
  tm kill-server 2>/dev/null
  [ -n "$socket_path" ] && rm -f "$socket_path"  # tmux leaves it behind
  rm -rf "$measure_dir"
}
trap measure_cleanup EXIT
trap 'exit 1' INT TERM HUP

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
  tm new-session -d -s "$name" -x "$columns" -y "$rows" \
    "cd '$measure_dir' && exec env -u COLORTERM TERM=tmux-256color LANG=C.UTF-8 $*"
}
pid_of() { tm display -p -t "$1" '#{pane_pid}'; }
screen_of() { tm capture-pane -p -t "$1"; }
wait_for() {  # NAME TEXT: until the pane shows the text, at most 10 s
  local i
  for i in $(seq 1 200); do
    screen_of "$1" | grep -qF -- "$2" && return 0
    sleep 0.05
  done
  echo "$1 never showed '$2'" >&2
  return 1
}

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
  : >"$measure_dir/$1.out"
  tm pipe-pane -o -t "$1" "cat >> '$measure_dir/$1.out'"
  sleep 0.2
}
bytes_of() { stat -c %s "$measure_dir/$1.out"; }
# Waits until the pane's output has been quiet for 300 ms (at most 5 s), then prints its size.
settled_bytes() {
  local last=-1 size quiet=0 i
  for i in $(seq 1 100); do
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

# weirwise past its intro and gallon question, on its grid (where it waits in its entry line).
weirwise_to_grid() {  # NAME
  wait_for "$1" "Press any key to continue" || return 1
  tm send-keys -t "$1" Enter
  wait_for "$1" "Type US" || return 1
  tm send-keys -t "$1" U S Enter
  wait_for "$1" "READY"
}
