#!/usr/bin/env bash
# Soak: the demo project in run mode, connected to its simulators at a high rate, the charts
# sampling at 0.01 s, the console active and the terminal page shown and active, for MINUTES.
# Every 10 s it notes the program's resident memory; the program itself (PEXARO_GUI_PROBE)
# notes every 10 s the longest time a call queued to its GUI thread waited. The last line is
#   growth_mb=<n> gui_wait_ms=<n>
# the growth of the resident memory after the first minute and the longest wait after it.
#   bench/soak.sh MINUTES        (build directory: $PEXARO_BUILD, else build/)
#   SOAK_RATE=N                  messages per second of each of the 8 simulators (default 1000)
#   SOAK_SHOT=FILE               keeps the picture of the terminal page 5 s after the start
set -euo pipefail
usage="usage: bench/soak.sh MINUTES"
minutes="${1:?$usage}"
[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
rate="${SOAK_RATE:-1000}"
cd "$(dirname "$0")/.."
build="$(realpath -m "${PEXARO_BUILD:-build}")"
program="$build/src/pexaro"
sim="$build/tools/pexaro-sim"
for exe in "$program" "$sim"; do
  [ -x "$exe" ] || { echo "soak: $exe is not built" >&2; exit 1; }
done

work="$(mktemp -d)"
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The demo with every chart sampling at the fastest period, in a folder of its own (its file
# recorder writes there).
sed 's/^dutycycle .*/dutycycle 0.01/' examples/demo.pexa > "$work/demo.pexa"
cp examples/*.png "$work/"

# The demo's simulators (examples/run-demo.sh), each at SOAK_RATE messages per second; the
# console gets a numbered line per message.
start_sim() {
  "$sim" udp --quiet --rate "$rate" "$@" >/dev/null 2>&1 &
  pids+=($!)
}
start_sim --listen 127.0.0.1:15006 --channels 1 --wave sine --amplitude 40 --offset 50 --period 20
start_sim --listen 127.0.0.1:15007 --channels 2 --wave random --amplitude 30 --offset 40
start_sim --listen 127.0.0.1:15008 --channels 3 --wave counter
start_sim --listen 127.0.0.1:15011 --channels 4 --wave square --amplitude 0.5 --offset 0.5 --period 4
start_sim --listen 127.0.0.1:15009 --channels 10 --wave text --text "Anlage läuft"
start_sim --listen 127.0.0.1:15010 --channels 0 --wave text --text 'Zyklus {n}: Anlage läuft\n'
start_sim --listen 127.0.0.1:15012 --channels 11 --wave ramp --amplitude 30 --offset 5 --period 8
start_sim --listen 127.0.0.1:15013 --channels 12 --wave square --amplitude 10 --offset 80 --period 6

# The terminal page shown with "Terminal aktiv" ticked; the picture proves the start.
PEXARO_GUI_PROBE=1 QT_QPA_PLATFORM=offscreen "$program" "$work/demo.pexa" -runmode -connect \
  --screenshot "$work/start.png" --page 3 --click CheckBox1 --screenshot-delay 5 \
  2> "$work/stderr" &
program_pid=$!
pids+=("$program_pid")

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status"; }
base_kb="" last_kb=0
for ((t = 10; t <= minutes * 60; t += 10)); do
  sleep 10
  if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "soak: the program ended after ${t}s" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  last_kb="$(rss_kb)"
  [ "$t" -eq 60 ] && base_kb="$last_kb"
  wait_ms="$( (grep -o 'gui_wait_ms=[0-9]*' "$work/stderr" || true) | tail -n 1 | cut -d= -f2)"
  echo "t=${t}s rss_mb=$((last_kb / 1024)) gui_wait_ms=${wait_ms:-?}"
done
[ -n "$base_kb" ] || base_kb="$last_kb"
# Reports from the first minute (start-up, loading, connecting) are left out of the wait.
max_wait="$( (grep -o 'gui_wait_ms=[0-9]*' "$work/stderr" || true) | cut -d= -f2 | tail -n +7 |
  sort -n | tail -n 1)"
[ -f "$work/start.png" ] || { echo "soak: the program did not start as asked" >&2; exit 1; }
[ -z "${SOAK_SHOT:-}" ] || cp "$work/start.png" "$SOAK_SHOT"
echo "growth_mb=$(((last_kb - base_kb) / 1024)) gui_wait_ms=${max_wait:-0}"
