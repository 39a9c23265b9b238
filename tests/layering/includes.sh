#!/usr/bin/env bash
# A library sees only its own headers and those of the libraries below it, because its include
# directory holds links to exactly those. A quoted include without a folder bypasses that: the
# compiler finds it beside the including file first, so a port could include the interface page
# from the same folder unnoticed. Every include under src/ therefore names its folder; only the
# generated version header lives in the build directory without one.
set -euo pipefail
src=${1:?usage: includes.sh SOURCE_DIR}
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+"' "$src" --include='*.h' --include='*.cpp' |
  grep -vE '#[[:space:]]*include[[:space:]]+"uVersion\.h"' || true)
if [ -n "$found" ]; then
  echo "includes without their folder (write \"folder/uName.h\"):"
  echo "$found"
  exit 1
fi
echo "every include under $src names its folder"
