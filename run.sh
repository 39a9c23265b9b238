#!/usr/bin/env bash
# Installs what is missing, builds, and runs the live demo: pexaro-sim feeds examples/demo.pexa
# over UDP on 127.0.0.1 and the program shows it in run mode, connected.
#   ./run.sh                    on the display
#   ./run.sh --screenshot FILE  offscreen; FILE shows the demo after a few seconds of live data
#   ./run.sh --screenshot FILE --page N  the same on page N (2 console, 3 terminal)
#   ./run.sh --screenshot FILE --sheet N the same on sheet N of the run page (from 0)
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
pexaro_install_deps
pexaro_build build
exec examples/run-demo.sh build "$@"
