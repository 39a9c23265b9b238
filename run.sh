#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (arguments go to it).
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
pexaro_install_deps
pexaro_build build
exec ./build/src/pexaro "$@"
