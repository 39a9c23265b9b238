#!/usr/bin/env bash
# The live demo: pexaro-sim feeds the channels of examples/demo.pexa over UDP on 127.0.0.1 and
# pexaro shows them in run mode, connected. The simulators stop when the program ends.
#   examples/run-demo.sh BUILD_DIR                   on the display
#   examples/run-demo.sh BUILD_DIR --screenshot FILE offscreen; FILE shows the running demo
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: examples/run-demo.sh BUILD_DIR [--screenshot FILE]}"
shot=""
if [ "${2:-}" = "--screenshot" ]; then
  shot="${3:?--screenshot needs a file name}"
fi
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
# on #2, a counter on #3 and a text on #10, all towards the demo's UDP port 127.0.0.1:15005.
sims=()
stop_sims() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_sims EXIT
"$sim" udp --listen 127.0.0.1:15006 --channels 1 --wave sine --amplitude 40 --offset 50 \
  --period 20 --rate 10 &
sims+=($!)
"$sim" udp --listen 127.0.0.1:15007 --channels 2 --wave random --amplitude 30 --offset 40 \
  --rate 2 --quiet &
sims+=($!)
"$sim" udp --listen 127.0.0.1:15008 --channels 3 --wave counter --rate 1 --quiet &
sims+=($!)
"$sim" udp --listen 127.0.0.1:15009 --channels 10 --wave text --text "Anlage läuft" --rate 1 \
  --quiet &
sims+=($!)

if [ -n "$shot" ]; then
  QT_QPA_PLATFORM=offscreen "$program" examples/demo.pexa -runmode -connect \
    --screenshot "$shot" --quit-after 5
else
  "$program" examples/demo.pexa -runmode -connect
fi
