#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
pexaro_install_deps
pexaro_build build
exec ./build/tools/pexaro-cli --help
