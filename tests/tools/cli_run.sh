#!/usr/bin/env bash
# pexaro-cli run and capture through the real executable: the table of a small project, --expect
# passing on its own output and naming the first difference after a rule changed, the shipped
# demo capture against its reference, and the errors.
set -u
cli="$1/pexaro-cli"
examples="$(dirname "$0")/../../examples"
source "$(dirname "$0")/../support/cli_expect.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cat > "$dir/p.pexa" <<'PEXA'
PXGENERAL
PXUDPPORT
ip "127.0.0.1"
port "0"
clientIp "127.0.0.1"
clientPort "9"
PXSHEET
name "Eins"
PXNUMERICDISP
denom "Wert"
source "#1*2"
decimal 1
fixedDecimal true
PXINOUT
denom "Relais"
inSource "#2"
outSource "#30"
PXREMOTELABEL
denom "Meldung; kurz"
source "#10"
PXLED
denom "Lampe"
source "#1-4"
colorQty 3
PEXA
# Three datagrams and a serial read of port 1; a message arriving exactly at a refresh (400 ms)
# is shown by it; the line break of a datagram becomes a blank.
cat > "$dir/c.txt" <<'CAP'
# Pexaro-Mitschnitt 1
# Schnittstelle 1: UDP 127.0.0.1 /9
100000 1 D #1F5;#10SHallo;
400000 1 D #1F6,5;#2F3;#10SZwei\x0AZeilen;
900000 1 S #1F7;
CAP

table='Takt;Zeit/ms;Blatt;Nr;Klasse;Name;Art;Wert
1;400;1;2;PXINOUT;Relais;Sendung;"#30F3;"
1;400;1;1;PXNUMERICDISP;Wert;Anzeige;13,0
1;400;1;3;PXREMOTELABEL;"Meldung; kurz";Anzeige;Zwei Zeilen
1;400;1;4;PXLED;Lampe;Farbe;3
2;800;1;1;PXNUMERICDISP;Wert;Anzeige;13,0
2;800;1;3;PXREMOTELABEL;"Meldung; kurz";Anzeige;Zwei Zeilen
2;800;1;4;PXLED;Lampe;Farbe;3
3;1200;1;1;PXNUMERICDISP;Wert;Anzeige;14,0
3;1200;1;3;PXREMOTELABEL;"Meldung; kurz";Anzeige;Zwei Zeilen
3;1200;1;4;PXLED;Lampe;Farbe;3'
expect "table on standard output" "$table
3 ticks, 10 rows, 6 messages" 0 "$cli" run "$dir/p.pexa" --replay "$dir/c.txt"
expect "table into a file"   "3 ticks, 10 rows, 6 messages" 0 \
      "$cli" run "$dir/p.pexa" --replay "$dir/c.txt" --out "$dir/ref.csv"
if [ "$(cat "$dir/ref.csv")" != "$table" ]; then echo "FAIL written table: $(cat "$dir/ref.csv")"; fail=1; fi
expect "its own reference"   "3 ticks, 10 rows, 6 messages, as expected" 0 \
      "$cli" run "$dir/p.pexa" --replay "$dir/c.txt" --expect "$dir/ref.csv"

# One rule changed: the first difference is named, and the run says no more.
sed 's/"#1\*2"/"#1*3"/' "$dir/p.pexa" > "$dir/q.pexa"
expect "a display differs"   "pexaro-cli: first difference at tick 1 (400 ms), instrument 1.1 PXNUMERICDISP \"Wert\", Anzeige: expected '13,0', got '19,5'" 1 \
      "$cli" run "$dir/q.pexa" --replay "$dir/c.txt" --expect "$dir/ref.csv"
sed 's/"#2"/"#2+1"/' "$dir/p.pexa" > "$dir/r.pexa"
expect "a send differs"      "pexaro-cli: first difference at tick 1 (400 ms), instrument 1.2 PXINOUT \"Relais\", Sendung: expected '#30F3;', got '#30F4;'" 1 \
      "$cli" run "$dir/r.pexa" --replay "$dir/c.txt" --expect "$dir/ref.csv"
# With --out the whole table is written all the same.
expect "differs, table kept" "pexaro-cli: first difference at tick 1 (400 ms), instrument 1.2 PXINOUT \"Relais\", Sendung: expected '#30F3;', got '#30F4;'" 1 \
      "$cli" run "$dir/r.pexa" --replay "$dir/c.txt" --expect "$dir/ref.csv" --out "$dir/r.csv"
if [ "$(wc -l < "$dir/r.csv")" != 11 ]; then echo "FAIL table after a difference: $(cat "$dir/r.csv")"; fail=1; fi
head -5 "$dir/ref.csv" > "$dir/short.csv"
expect "more rows than expected" "pexaro-cli: first difference at tick 2 (800 ms), instrument 1.1 PXNUMERICDISP \"Wert\", Anzeige: expected no more rows, got '13,0'" 1 \
      "$cli" run "$dir/p.pexa" --replay "$dir/c.txt" --expect "$dir/short.csv"
{ cat "$dir/ref.csv"; echo '4;1600;1;1;PXNUMERICDISP;Wert;Anzeige;14,0'; } > "$dir/long.csv"
expect "fewer rows than expected" "pexaro-cli: first difference at tick 4 (1600 ms), instrument 1.1 PXNUMERICDISP \"Wert\", Anzeige: expected '14,0', got no row" 1 \
      "$cli" run "$dir/p.pexa" --replay "$dir/c.txt" --expect "$dir/long.csv"

# The shipped demo capture and its reference agree.
expect "demo against its reference" "$(tail -1 "$examples/demo-erwartet.csv" | cut -d';' -f1) ticks, $(($(wc -l < "$examples/demo-erwartet.csv") - 1)) rows, $(grep -v '^#' "$examples/demo-mitschnitt.txt" | grep -o '#' | wc -l) messages, as expected" 0 \
      "$cli" run "$examples/demo.pexa" --replay "$examples/demo-mitschnitt.txt" --expect "$examples/demo-erwartet.csv"

# Errors: usage, files that cannot be read, a capture that does not fit the project.
expect "no capture"          "pexaro-cli: run PROJECT --replay FILE [--out OUT.csv] [--expect REF.csv]" 2 "$cli" run "$dir/p.pexa"
expect "unknown option"      "pexaro-cli: unexpected argument '--schnell'" 2 "$cli" run "$dir/p.pexa" --replay "$dir/c.txt" --schnell
expect "missing project"     $'Fehler beim Öffnen der Datei.\nDatei oder Ordner nicht gefunden' 1 "$cli" run "$dir/fehlt.pexa" --replay "$dir/c.txt"
expect "missing capture"     "pexaro-cli: $dir/fehlt.txt: Datei oder Ordner nicht gefunden" 1 "$cli" run "$dir/p.pexa" --replay "$dir/fehlt.txt"
expect "not a capture"       "pexaro-cli: $dir/p.pexa: line 1: not a Pexaro capture (the first line is not \"# Pexaro-Mitschnitt 1\")" 1 \
      "$cli" run "$dir/p.pexa" --replay "$dir/p.pexa"
printf '# Pexaro-Mitschnitt 1\n5 1 D #1F1;\n6 2 D #1F2;\n' > "$dir/two.txt"
expect "port not in project" "pexaro-cli: $dir/two.txt: line 3: port 2 is not in the project (it has 1)" 1 \
      "$cli" run "$dir/p.pexa" --replay "$dir/two.txt" --out "$dir/x.csv"
printf '# Pexaro-Mitschnitt 1\n5 1 D #1F1;\n6 1 D \\q\n' > "$dir/broken.txt"
expect "broken line"         "pexaro-cli: $dir/broken.txt: line 3: broken escape (\\\\ or \\xHH)" 1 \
      "$cli" run "$dir/p.pexa" --replay "$dir/broken.txt" --out "$dir/x.csv"
expect "out over the reference" "pexaro-cli: --out and --expect name the same file" 2 \
      "$cli" run "$dir/p.pexa" --replay "$dir/c.txt" --expect "$dir/ref.csv" --out "$dir/./ref.csv"
if [ "$(cat "$dir/ref.csv")" != "$table" ]; then echo "FAIL reference overwritten"; fail=1; fi
expect "missing reference"   "pexaro-cli: $dir/fehlt.csv: Datei oder Ordner nicht gefunden" 1 \
      "$cli" run "$dir/p.pexa" --replay "$dir/c.txt" --expect "$dir/fehlt.csv"

# capture: the file is not put over an existing one; a port that cannot be opened is named.
echo bleibt > "$dir/da.txt"
expect "capture keeps a file" "pexaro-cli: $dir/da.txt: Datei existiert bereits" 1 \
      "$cli" capture "$dir/p.pexa" --out "$dir/da.txt" --duration 0
if [ "$(cat "$dir/da.txt")" != bleibt ]; then echo "FAIL existing file replaced"; fail=1; fi
sed 's/port "0"/port "1"/' "$dir/p.pexa" > "$dir/privileged.pexa"
if [ "$(id -u)" != 0 ]; then # root may bind port 1
  expect "port cannot be opened" $'pexaro-cli: cannot open port 1: UDP 127.0.0.1 /9\n0 reads and datagrams, 0 bytes' 1 \
        "$cli" capture "$dir/privileged.pexa" --out "$dir/nie.txt" --duration 0
fi

# A live capture: the simulator sends 40 messages to the project's port, Ctrl-C ends it, and
# the headless run of what it wrote shows the last of them.
port=$((20000 + RANDOM % 20000))
sed "s/port \"0\"/port \"$port\"/" "$dir/p.pexa" > "$dir/live.pexa"
"$cli" capture "$dir/live.pexa" --out "$dir/live.txt" > "$dir/capture.out" 2> "$dir/capture.err" &
capture=$!
for _ in $(seq 100); do grep -q capturing "$dir/capture.err" && break; sleep 0.1; done
"$1/pexaro-sim" udp --listen 127.0.0.1:0 --peer "127.0.0.1:$port" --channels 1 --wave counter \
  --count 40 --rate 400 --quiet 2>/dev/null
sleep 0.5
kill -INT "$capture"
wait "$capture"; status=$?
if [ "$status" != 0 ] || [ "$(cat "$dir/capture.out")" != "40 reads and datagrams, 230 bytes" ]; then
  echo "FAIL live capture: status $status, $(cat "$dir/capture.out" "$dir/capture.err")"; fail=1
fi
if ! "$cli" run "$dir/live.pexa" --replay "$dir/live.txt" 2>/dev/null | grep -q ';Wert;Anzeige;78,0$'; then
  echo "FAIL live capture replayed: $("$cli" run "$dir/live.pexa" --replay "$dir/live.txt" 2>&1 | tail -3)"; fail=1
fi
exit $fail
