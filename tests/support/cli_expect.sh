# Shared by the command-line tool tests (sourced): expect runs a command and compares its output
# and exit status; a mismatch is printed and sets fail to 1.
fail=0

expect() { # expect "description" expected-output expected-status command...
  local what="$1" want="$2" want_status="$3"; shift 3
  local got status
  got=$("$@" 2>&1); status=$?
  if [ "$got" != "$want" ] || [ "$status" != "$want_status" ]; then
    echo "FAIL $what: got '$got' (status $status), want '$want' (status $want_status)"
    fail=1
  fi
}
