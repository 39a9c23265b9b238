#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh            normal build
#   ./test.sh --sanitize the same under AddressSanitizer + UndefinedBehaviorSanitizer
#   ./test.sh --tsan     the same under ThreadSanitizer
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh

dir=build opts=()
case "${1:-}" in
  --sanitize) dir=build-asan; opts=(-DPEXARO_SANITIZE=address -DPEXARO_BENCH=OFF) ;;
  --tsan)     dir=build-tsan; opts=(-DPEXARO_SANITIZE=thread -DPEXARO_BENCH=OFF) ;;
  "") ;;
  *) echo "usage: ./test.sh [--sanitize|--tsan]" >&2; exit 2 ;;
esac

pexaro_install_deps
pexaro_build "$dir" "${opts[@]}"
export QT_QPA_PLATFORM=offscreen
# die_after_fork=0: tests start pexaro-sim and pexaro-cli as child processes.
export TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp die_after_fork=0 ${TSAN_OPTIONS:-}"
# The font library keeps the fonts a project names for the life of the process.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp ${LSAN_OPTIONS:-}"
# Following glibc's dynamic TLS, the leak checker met an entry it could not read and crashed
# at the end of a test that decodes a JPEG picture in the German locale (the test had passed).
# Without that, it looks at the threads' static TLS only.
export ASAN_OPTIONS="intercept_tls_get_addr=0 ${ASAN_OPTIONS:-}"
# Each case runs in a process of its own, and many spend most of their time waiting (the
# start-up's half-second pause, devices, timers): twice as many at once as there are cores.
ctest --test-dir "$dir" --output-on-failure -j "$(( 2 * $(nproc) ))"
