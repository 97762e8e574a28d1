#!/usr/bin/env bash
# sentryvu's status loop on the real terminal front end (inside tmux, 80 x 25, 256 colours):
# the CPU it uses and what it writes to the terminal while it runs.
#
# Targets: at most 20 ms of CPU in 10 s, and nothing written to the terminal between the
# once-a-second updates of the ballast reading.
#
# CPU comes from /proc/PID/schedstat (nanoseconds on the processor); the terminal output is
# the pane's output stream (tmux pipe-pane), whose size is sampled every 20 ms: a run of
# growing samples closer than 200 ms to each other is one burst, and bursts must lie at least
# 0.8 s apart.
#
# Usage: bench/status_idle.sh [SENTRYVU_BINARY] [SECONDS]
#        (default build/bin/sentryvu, 10 s; exit 1 when a target is missed)
set -u
here=$(dirname "$(realpath "$0")")
bin=$(realpath "${1:-build/bin/sentryvu}")
seconds=${2:-10}
[ -x "$bin" ] || { echo "no program at $bin"; exit 2; }
# shellcheck source-path=SCRIPTDIR
source "$here/tmux_measure.sh"

# An empty data directory: the intro's pictures are its text panels, with a title to wait for.
start bench 80 25 "LC_ALL=C.UTF-8 WEIRWISE_DATA_DIR='$work/none' '$bin'"
pid=$(pid_of bench)
wait_for bench '"SENTRYVU"' || exit 2
sleep 0.3
tm send-keys -t bench Enter
wait_for bench "Press [Q] to quit" || exit 2
sleep 1.2  # past the first update

cpu_ns() { cut -d' ' -f1 "/proc/$pid/schedstat"; }
now_ms() { local t; t=$(date +%s%N); echo $((t / 1000000)); }

capture bench
cpu_start=$(cpu_ns)
start_ms=$(now_ms)
end_ms=$((start_ms + seconds * 1000))
last_size=0
: >"$work/changes"
while [ "$(now_ms)" -lt "$end_ms" ]; do
  size=$(bytes_of bench)
  if [ "$size" != "$last_size" ]; then
    echo "$(($(now_ms) - start_ms)) $((size - last_size))" >>"$work/changes"
    last_size=$size
  fi
  sleep 0.02
done
cpu_end=$(cpu_ns)
elapsed_ms=$(($(now_ms) - start_ms))
tm pipe-pane -t bench
tm send-keys -t bench Q
sleep 0.3
tm send-keys -t bench x

cpu_ms=$(((cpu_end - cpu_start) / 1000000))
cpu_us=$(((cpu_end - cpu_start) / 1000))
read -r bursts bytes closest_ms < <(awk '
  { if (NR == 1 || $1 - last > 200) { bursts++; if (NR > 1 && (min == "" || $1 - first < min)) min = $1 - first; first = $1 }
    last = $1; bytes += $2 }
  END { printf "%d %d %s\n", bursts, bytes, (min == "" ? "-" : min) }' "$work/changes")

echo "sentryvu status loop, ${elapsed_ms} ms on the terminal front end:"
echo "  CPU:       ${cpu_us} us (${cpu_ms} ms; target at most $((seconds * 2)) ms)"
echo "  terminal:  ${bytes} bytes in ${bursts} bursts; closest bursts ${closest_ms} ms apart (target at least 800)"

status=0
[ "$cpu_ms" -le $((seconds * 2)) ] || { echo "FAIL: CPU over target"; status=1; }
[ "$bursts" -le $((seconds + 1)) ] || { echo "FAIL: more than one burst a second"; status=1; }
if [ "$closest_ms" != "-" ] && [ "$closest_ms" -lt 800 ]; then
  echo "FAIL: output between the once-a-second updates"
  status=1
fi
exit $status
