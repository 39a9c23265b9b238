#!/usr/bin/env bash
# The live demo: pexaro-sim feeds the channels of examples/demo.pexa over UDP on 127.0.0.1 and
# pexaro shows them in run mode, connected. The simulators stop when the program ends.
#   examples/run-demo.sh BUILD_DIR                   on the display
#   examples/run-demo.sh BUILD_DIR --screenshot FILE [--sheet N] [--page N]
#                                                    offscreen; FILE shows the running demo on
#                                                    sheet N (from 0) or page N (2 console,
#                                                    3 terminal, made active)
#     [--hover X,Y] [--right-click X,Y]              with the mouse at X,Y of the window, or a
#                                                    context menu opened there
set -euo pipefail
usage="usage: examples/run-demo.sh BUILD_DIR [--screenshot FILE [--sheet N] [--page N] [--hover X,Y] [--right-click X,Y]]"
build="$(realpath -m "${1:?$usage}")"
shift
shot="" view=()
if [ $# -gt 0 ]; then
  [ "$1" = --screenshot ] || { echo "$usage" >&2; exit 2; }
  shot="$(realpath -m "${2:?--screenshot needs a file name}")"
  shift 2
  while [ $# -gt 0 ]; do
    case "$1" in
      --sheet) view+=(--sheet "${2:?--sheet needs a number}") ;;
      --page)
        view+=(--page "${2:?--page needs a number}")
        # The terminal page shows the traffic once "Terminal aktiv" is ticked.
        [ "$2" = 3 ] && view+=(--click CheckBox1)
        ;;
      --hover | --right-click) view+=("$1" "${2:?$1 needs a point X,Y}") ;;
      *) echo "$usage" >&2; exit 2 ;;
    esac
    shift 2
  done
fi
cd "$(dirname "$0")/.."
program="$build/src/pexaro"
sim="$build/tools/pexaro-sim"
for exe in "$program" "$sim"; do
  [ -x "$exe" ] || { echo "run-demo: $exe is not built" >&2; exit 1; }
done
if [ -z "$shot" ] && [ -z "${DISPLAY:-}" ]; then
  echo "run-demo: no display (DISPLAY is not set); use --screenshot FILE to render the demo offscreen" >&2
  exit 1
fi

# The simulated device: a sine on #1 (it also prints what the program sends), a random value
# on #2, a counter on #3, a square wave between 0 and 1 on #4, a text on #10, a numbered console
# line on #0 every two seconds, a ramp on #11 and a square wave on #12, all towards the demo's UDP
# port 127.0.0.1:15005.
# Everything started here is stopped when the script ends, also on Ctrl-C or a TERM signal.
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
"$sim" udp --listen 127.0.0.1:15006 --channels 1 --wave sine --amplitude 40 --offset 50 \
  --period 20 --rate 10 &
pids+=($!)
"$sim" udp --listen 127.0.0.1:15007 --channels 2 --wave random --amplitude 30 --offset 40 \
  --rate 2 --quiet &
pids+=($!)
"$sim" udp --listen 127.0.0.1:15008 --channels 3 --wave counter --rate 1 --quiet &
pids+=($!)
"$sim" udp --listen 127.0.0.1:15011 --channels 4 --wave square --amplitude 0.5 --offset 0.5 \
  --period 4 --rate 4 --quiet &
pids+=($!)
"$sim" udp --listen 127.0.0.1:15009 --channels 10 --wave text --text "Anlage läuft" --rate 1 \
  --quiet &
pids+=($!)
"$sim" udp --listen 127.0.0.1:15010 --channels 0 --wave text --text 'Zyklus {n}: Anlage läuft\n' \
  --rate 0.5 --quiet &
pids+=($!)
"$sim" udp --listen 127.0.0.1:15012 --channels 11 --wave ramp --amplitude 30 --offset 5 \
  --period 8 --rate 10 --quiet &
pids+=($!)
"$sim" udp --listen 127.0.0.1:15013 --channels 12 --wave square --amplitude 10 --offset 80 \
  --period 6 --rate 5 --quiet &
pids+=($!)

# The program runs in the background too, so that a signal to this script can end it.
if [ -n "$shot" ]; then
  # The grab waits for a few seconds of live data; the program ends right after it.
  QT_QPA_PLATFORM=offscreen "$program" examples/demo.pexa -runmode -connect \
    --screenshot "$shot" "${view[@]}" --screenshot-delay 4 --quit-after 0 &
else
  "$program" examples/demo.pexa -runmode -connect &
fi
program_pid=$!
pids+=("$program_pid")
wait "$program_pid" # its exit status is the script's

