#!/usr/bin/env bash
# pexaro-cli eval and decode through the real executable, in the locale of the test run.
set -u
cli="$1/pexaro-cli"
source "$(dirname "$0")/../support/cli_expect.sh"
sep=$(locale decimal_point 2>/dev/null)
[ "$sep" = "," ] || sep="."

expect "number rule"        "9"              0 "$cli" eval '#1*2+1' 1=4
expect "comma input"        "9"              0 "$cli" eval 'max(#1;#2)*2' 1=3 2=4,5
expect "point input"        "9"              0 "$cli" eval 'max(#1;#2)*2' 1=3 2=4.5
expect "locale separator"   "2${sep}5"       0 "$cli" eval '10/#1' 1=4
expect "general format"     "1E-5"           0 "$cli" eval '1/100000'
expect "NaN"                "Nan"            0 "$cli" eval '1/0'
expect "parser diagnostic"  "Parser: Statement incomplete" 1 "$cli" eval '1+'
expect "lexer diagnostic"   "Lexer: Highest allowed Channel number #999" 1 "$cli" eval '#1000'
expect "bad assignment"     "pexaro-cli: not a channel assignment N=V: x" 2 "$cli" eval '#1' x

expect "decode"             $'ch=5 F 12'"${sep}"$'3\nch=25 S Test\nch=999 S ' 0 \
       "$cli" decode '#5F12,3;' '#25STest;' '#999S;'
expect "decode rejects"     $'ch=1 F 10\nrejected\nrejected' 1 "$cli" decode '#1F10;' '#1f1;' '#1000F1;'
expect "console channel"    "ch=0 S hello"   0 "$cli" decode '#0Shello;'
long=$(printf '#1S%0300d;' 0)
expect "cut to 255"         "rejected"       1 "$cli" decode "$long"
"$cli" --help | grep -q "pexaro-cli eval RULE" || { echo "FAIL help"; fail=1; }

[ $fail = 0 ] && echo "cli: all passed"
exit $fail
