#!/usr/bin/env bash
# What a program waiting on the terminal front end costs, side by side with the spreadsheet
# sc in the same run: CPU time and bytes written while nothing is typed.
#
# Targets: a program waiting for a key in a ReadKey loop at most 10 ms of CPU in 10 s and
# nothing written; a loop that also watches the clock at most 20 ms in 10 s.
#
# Usage: bench/idle_cpu.sh [CONSOLE_PROBE] [SECONDS]
#        (default build/bin/console_probe, 10 s; exit 1 when a target is missed). weirwise,
#        where it is built beside the probe, is measured on its grid too.
set -u
here=$(dirname "$(realpath "$0")")
probe=$(realpath "${1:-build/bin/console_probe}")
seconds=${2:-10}
[ -x "$probe" ] || { echo "no probe at $probe (cmake --build build --target console_probe)"; exit 2; }
# shellcheck source-path=SCRIPTDIR
source "$here/tmux_measure.sh"

panes=(keys clock)
start keys 80 25 "'$probe'"
start clock 80 25 "'$probe' clock"
weirwise=$(dirname "$probe")/weirwise
if [ -x "$weirwise" ]; then
  start weirwise 80 43 "'$weirwise'"
  weirwise_to_grid weirwise || exit 2
  panes+=(weirwise)
fi
if ensure_sc; then
  start sc 80 25 sc
  panes+=(sc)
else
  echo "sc could not be installed: measuring without it"
fi
wait_for keys "PROBE" && wait_for clock "time " || exit 2
tm ls -F '#{session_name}' | grep -qx sc && { wait_for sc "Type '?' for help" || exit 2; }
sleep 1

declare -A pid cpu_ms_start cpu_us_start
for p in "${panes[@]}"; do
  pid[$p]=$(pid_of "$p")
  capture "$p"
done
for p in "${panes[@]}"; do
  cpu_ms_start[$p]=$(cpu_ms "${pid[$p]}")
  cpu_us_start[$p]=$(cpu_us "${pid[$p]}")
done
sleep "$seconds"

declare -A label=([keys]="ReadKey loop (console_probe)" [clock]="ReadKey loop watching the clock (console_probe clock)" [sc]="sc, waiting for a key" [weirwise]="weirwise on its grid (80 x 43)")
declare -A used_ms used_us written
echo "idle for ${seconds} s in 80 x 25 tmux panes:"
printf '  %-56s %10s %14s %8s\n' program "CPU ms" "CPU us (exact)" bytes
for p in "${panes[@]}"; do
  used_ms[$p]=$(($(cpu_ms "${pid[$p]}") - cpu_ms_start[$p]))
  used_us[$p]=$(($(cpu_us "${pid[$p]}") - cpu_us_start[$p]))
  written[$p]=$(bytes_of "$p")
  printf '  %-56s %10s %14s %8s\n' "${label[$p]}" "${used_ms[$p]}" "${used_us[$p]}" "${written[$p]}"
done

status=0
[ "${used_us[keys]}" -le $((seconds * 1000)) ] || { echo "FAIL: the ReadKey loop used more than $seconds ms"; status=1; }
[ "${written[keys]}" -eq 0 ] || { echo "FAIL: the ReadKey loop wrote to the terminal"; status=1; }
[ "${used_us[clock]}" -le $((seconds * 2000)) ] || { echo "FAIL: the clock loop used more than $((seconds * 2)) ms"; status=1; }
if [ -n "${used_us[weirwise]:-}" ]; then
  [ "${used_us[weirwise]}" -le $((seconds * 1000)) ] || { echo "FAIL: weirwise used more than $seconds ms"; status=1; }
  [ "${written[weirwise]}" -eq 0 ] || { echo "FAIL: weirwise wrote to the terminal"; status=1; }
fi
exit $status
