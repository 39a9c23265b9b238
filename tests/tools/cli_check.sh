#!/usr/bin/env bash
# pexaro-cli check: loading, reporting and normalising project files through the real executable.
set -u
cli="$1/pexaro-cli"
fail=0
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

check() { # check "description" expected-output expected-status command...
  local what="$1" want="$2" want_status="$3"; shift 3
  local got status
  got=$("$@" 2>&1); status=$?
  if [ "$got" != "$want" ] || [ "$status" != "$want_status" ]; then
    echo "FAIL $what: got '$got' (status $status), want '$want' (status $want_status)"
    fail=1
  fi
}

# A hand-written project: CR LF, a stray line, an unknown record, keys out of order, two sheets.
printf 'notiz\r\nPXGENERAL\r\nconsoleActive false\r\nPXUDPPORT\r\nclientPort "15099"\r\nPXSHEET\r\nbckColor $000000FF\r\nname "Erstes Blatt"\r\nPXUNBEKANNT\r\nname "x"\r\nPXSHEET\r\nname "Zweites"\r\npicMode ORIG\r\n' \
  > "$dir/hand.pexa"

check "loads and reports"   "0 instruments, 0 errors" 0 "$cli" check "$dir/hand.pexa"
check "write normalises"    "0 instruments, 0 errors" 0 "$cli" check "$dir/hand.pexa" --write "$dir/a.pexa"
check "rewrite"             "0 instruments, 0 errors" 0 "$cli" check "$dir/a.pexa" --write "$dir/b.pexa"
if ! cmp -s "$dir/a.pexa" "$dir/b.pexa"; then
  echo "FAIL written twice differs"; fail=1
fi
head -4 "$dir/a.pexa" > "$dir/head.txt"
if [ "$(cat "$dir/head.txt")" != $'PXGENERAL\nshowCompileState true\nconsoleActive false\nPXUDPPORT' ]; then
  echo "FAIL normalised start: $(cat "$dir/head.txt")"; fail=1
fi
for want in 'PXUDPPORT' 'clientPort "15099"' 'name "Erstes Blatt"' 'bckColor $000000FF' 'name "Zweites"' 'picMode orig'; do
  grep -qxF "$want" "$dir/a.pexa" || { echo "FAIL missing line: $want"; fail=1; }
done
if grep -q 'PXUNBEKANNT\|notiz' "$dir/a.pexa"; then echo "FAIL unknown record kept"; fail=1; fi

check "missing file"        "Fehler beim Öffnen der Datei." 1 "$cli" check "$dir/fehlt.pexa"
check "unwritable output"   $'0 instruments, 0 errors\nFehler beim Speichern: Datei kann nicht geöffnet werden.' 1 \
      "$cli" check "$dir/a.pexa" --write "$dir/kein/ordner.pexa"
if [ "$(cat "$dir/a.pexa")" != "$(cat "$dir/b.pexa")" ]; then echo "FAIL input changed"; fail=1; fi

# eval and decode need no display and no platform plugin.
check "eval without display" "3" 0 env -u DISPLAY -u QT_QPA_PLATFORM "$cli" eval '1+2'

exit $fail
