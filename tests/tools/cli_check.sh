#!/usr/bin/env bash
# pexaro-cli check: loading, reporting and normalising project files through the real executable.
set -u
cli="$1/pexaro-cli"
source "$(dirname "$0")/../support/cli_expect.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# A hand-written project: CR LF, a stray line, an unknown record, keys out of order, two sheets.
printf 'notiz\r\nPXGENERAL\r\nconsoleActive false\r\nPXUDPPORT\r\nclientPort "15099"\r\nPXSHEET\r\nbckColor $000000FF\r\nname "Erstes Blatt"\r\nPXUNBEKANNT\r\nname "x"\r\nPXSHEET\r\nname "Zweites"\r\npicMode ORIG\r\n' \
  > "$dir/hand.pexa"

kept=$'Die Projektdatei enthält Datensätze, die dieses Programm nicht kennt: PXUNBEKANNT.\nSie bleiben unverändert erhalten und werden beim Speichern an ihrer Stelle zurückgeschrieben.'
expect "loads and reports"   "$kept"$'\n0 instruments, 0 errors' 0 "$cli" check "$dir/hand.pexa"
expect "write normalises"    "$kept"$'\n0 instruments, 0 errors' 0 "$cli" check "$dir/hand.pexa" --write "$dir/a.pexa"
expect "rewrite"             "$kept"$'\n0 instruments, 0 errors' 0 "$cli" check "$dir/a.pexa" --write "$dir/b.pexa"
if ! cmp -s "$dir/a.pexa" "$dir/b.pexa"; then
  echo "FAIL written twice differs"; fail=1
fi
head -6 "$dir/a.pexa" > "$dir/head.txt"
if [ "$(cat "$dir/head.txt")" != $'PXGENERAL\nshowCompileState true\nconsoleActive false\nautoReconnect false\nstaleAfter 0\nPXUDPPORT' ]; then
  echo "FAIL normalised start: $(cat "$dir/head.txt")"; fail=1
fi
for want in 'PXUDPPORT' 'clientPort "15099"' 'name "Erstes Blatt"' 'bckColor $000000FF' 'name "Zweites"' 'picMode orig'; do
  grep -qxF "$want" "$dir/a.pexa" || { echo "FAIL missing line: $want"; fail=1; }
done
# The unknown record is kept where it was, between the sheets; the stray line is not a record.
if ! grep -qzF $'name "Erstes Blatt"\nPXUNBEKANNT\nname "x"\nPXSHEET' "$dir/a.pexa"; then
  echo "FAIL unknown record not kept in place"; fail=1
fi
if grep -q 'notiz' "$dir/a.pexa"; then echo "FAIL stray line kept"; fail=1; fi

expect "missing file"        $'Fehler beim Öffnen der Datei.\nDatei oder Ordner nicht gefunden' 1 "$cli" check "$dir/fehlt.pexa"
expect "unwritable output"   "$kept"$'\n0 instruments, 0 errors\nFehler beim Speichern: Datei oder Ordner nicht gefunden' 1 \
      "$cli" check "$dir/a.pexa" --write "$dir/kein/ordner.pexa"
if [ "$(cat "$dir/a.pexa")" != "$(cat "$dir/b.pexa")" ]; then echo "FAIL input changed"; fail=1; fi

# What is no project is refused before it is read: a directory, an endless device.
expect "directory"           $'Fehler beim Öffnen der Datei.\nKeine gewöhnliche Datei' 1 timeout 60 "$cli" check "$dir"
expect "endless device"      $'Fehler beim Öffnen der Datei.\nKeine gewöhnliche Datei' 1 timeout 60 "$cli" check /dev/zero
# Bytes that are no project are refused before anything is read from them.
head -c 3000 /dev/urandom | tr -d 'P' > "$dir/kaputt.pexa"
printf '\001' >> "$dir/kaputt.pexa"
expect "no project"          "Keine gültige Projektdatei: $dir/kaputt.pexa" 1 "$cli" check "$dir/kaputt.pexa"
# OUT is written only when the input was read.
echo bleibt > "$dir/out.pexa"
expect "missing input, --write" $'Fehler beim Öffnen der Datei.\nDatei oder Ordner nicht gefunden' 1 "$cli" check "$dir/fehlt.pexa" --write "$dir/out.pexa"
if [ "$(cat "$dir/out.pexa")" != bleibt ]; then echo "FAIL OUT overwritten"; fail=1; fi
# A headless tool writes no settings (the file dialogs' history) into the user's configuration.
mkdir "$dir/home"
HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" "$cli" check "$dir/a.pexa" --write "$dir/c.pexa" >/dev/null 2>&1
written=$(find "$dir/home" -type f)
if [ -n "$written" ]; then echo "FAIL settings written: $written"; fail=1; fi

# eval and decode need no display and no platform plugin.
expect "eval without display" "3" 0 env -u DISPLAY -u QT_QPA_PLATFORM "$cli" eval '1+2'

# The example projects the README builds on load without a rule error.
for project in "$(dirname "$0")"/../../examples/*.pexa; do
  out=$("$cli" check "$project" 2>&1)
  [[ "$(tail -1 <<<"$out")" == *" instruments, 0 errors" ]] ||
    { echo "FAIL $(basename "$project"): $out"; fail=1; }
done

exit $fail
