#!/usr/bin/env bash
# --help, --version and an unknown option of the three programs (exit status and the stream
# used), and their manual pages: clean roff that names every option the help lists.
#   options.sh VERSION MAN_DIR PEXARO PEXARO_CLI PEXARO_SIM
set -u
version="$1" man_dir="$2"
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0

# run COMMAND...: stdout, stderr and exit status into $out, $err and $status.
run() {
  "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  out=$(cat "$dir/out") err=$(cat "$dir/err")
}
# want WHAT STATUS OUT ERR: compares the last run; OUT and ERR are glob patterns.
want() {
  if [ "$status" != "$2" ] || [[ "$out" != $3 ]] || [[ "$err" != $4 ]]; then
    echo "FAIL $1: status $status, stdout '${out:0:200}', stderr '${err:0:200}'"
    fail=1
  fi
}

for exe in "$@"; do
  name=$(basename "$exe")
  # Help and version need no display: the main program answers before it opens a window.
  run env -u DISPLAY -u QT_QPA_PLATFORM "$exe" --help
  want "$name --help" 0 "Usage: $name *--version*" ""
  run env -u DISPLAY -u QT_QPA_PLATFORM "$exe" --version
  want "$name --version" 0 "$name (Pexaro) $version" ""
  run "$exe" --no-such-option
  want "$name unknown option" 2 "" "$name: unrecognized option '--no-such-option'
Try '$name --help' for more information."

  # The manual page renders without a warning and names every option of the help.
  page="$man_dir/$name.1"
  groff -man -Tutf8 -ww -z "$page" 2>"$dir/roff" || echo "FAIL $name.1: groff failed"
  if [ -s "$dir/roff" ]; then
    echo "FAIL $name.1: $(cat "$dir/roff")"
    fail=1
  fi
  groff -man -Tascii -P-cbou "$page" 2>/dev/null >"$dir/man.txt"
  "$exe" --help | grep -oE '(^|[ [])--?[a-z][a-z-]*' | tr -d ' [' | sort -u >"$dir/options"
  while read -r option; do
    grep -qF -- "$option" "$dir/man.txt" || { echo "FAIL $name.1 lacks $option"; fail=1; }
  done <"$dir/options"
done

# The start-up options are the program's own and are not refused as unknown; other single-dash
# arguments are ignored as before.
pexaro="$1"
run "$pexaro" -runmode -FullWindowX -unbekannt --screenshot "$dir/shot.png" --quit-after 0
want "pexaro start-up options" 0 "" "*"
[ -s "$dir/shot.png" ] || { echo "FAIL pexaro start-up options: no picture"; fail=1; }

# The simulator's option errors: an unknown one after the mode, a missing value.
sim="$3"
run "$sim" udp --rate 5 --bogus 1
want "pexaro-sim unknown option after the mode" 2 "" "pexaro-sim: unrecognized option '--bogus'*"
run "$sim" udp --rate
want "pexaro-sim missing value" 2 "" "Usage: pexaro-sim*"
run "$sim" bogus
want "pexaro-sim unknown mode" 2 "" "Usage: pexaro-sim*"
cli="$2"
run "$cli"
want "pexaro-cli without a command" 2 "" "pexaro-cli: missing command*"
run "$cli" bogus
want "pexaro-cli unknown command" 2 "" "pexaro-cli: unknown command 'bogus'*"

[ $fail = 0 ] && echo "options: all passed"
exit $fail
