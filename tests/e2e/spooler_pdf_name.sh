#!/usr/bin/env bash
# A PDF job for a file whose name is not UTF-8 (café.bas in Latin-1), through a private
# CUPS server: the job is made and printed, its document titled and bookmarked with the
# name as the page header shows it (code page 437 in a single-byte listing).
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
export PATH="$PATH:/usr/sbin:/sbin"
support=$TAV_SOURCE_DIR/tests/support
skip_unless cupsd lpadmin lpstat pdfinfo pdftotext pdftohtml python3 faketime

D=$(mktemp -d /tmp/tav-name.XXXXXX)
chmod 755 "$D"
mkdir -p "$D/out" "$D/in" "$D/run"
chmod 777 "$D/out" # the backend writes as user lp
# shellcheck source=../support/cups_server.bash
source "$support/cups_server.bash"
SINK_PID=
trap 'stop_cups_server; [ -z "$SINK_PID" ] || kill "$SINK_PID" 2>/dev/null || true; rm -rf "$D"' EXIT
start_cups_server "$D" || exit 1
# shellcheck source=../support/spooler_run.bash
source "$support/spooler_run.bash"

# A raw queue hands the job's document to a loopback socket unchanged: out/sink.1.
/usr/bin/python3 "$support/tcp_sink.py" "$D/port" "$D/out/sink" </dev/null &
SINK_PID=$!
wait_until 10 test -s "$D/port" || { fail "the socket listener did not start"; finish; }
lpadmin -p rawq -v "socket://127.0.0.1:$(cat "$D/port")" -m raw -E 2>"$D/run/lpadmin.err" ||
  { cat "$D/run/lpadmin.err"; exit 1; }

name=$(printf 'caf\xe9.bas')
printf '10 PRINT "LATIN"\r\n20 END\r\n' >"$D/in/$name"
lst latin PRINTER=rawq TAV_LST_FORMAT=pdf "$name" /P
[ "$rc" -eq 0 ] || fail "latin: exit $rc: $(tr -d '\r' <"$D/run/latin.out" | grep -av '^$' | tail -n 1)"
wait_idle
if wait_until 10 test -s "$D/out/sink.1"; then
  pdf=$D/out/sink.1
  pdfinfo "$pdf" 2>/dev/null | grep -qx 'Title: *CAFΘ.BAS' || fail "latin: $(pdfinfo "$pdf" 2>&1 | grep -m1 -E 'Title|Error')"
  pdftohtml -xml -i -stdout "$pdf" 2>/dev/null | grep -qF '<item page="1">CAFΘ.BAS</item>' ||
    fail "latin: no bookmark CAFΘ.BAS"
  pdftotext -layout "$pdf" - | grep -qE '^ *Page +1 +CAFΘ\.BAS ' || fail "latin: the header does not show CAFΘ.BAS"
else
  fail "latin: no document reached the printer"
fi
finish
