#!/usr/bin/env bash
# A print server that takes the connection and then never answers (a hung cupsd, or a port
# that is no print server at all): the listing stops with "Device timeout" after about 30
# seconds, not "Device unavailable" a minute later. No cupsd is needed: libcups is pointed at
# a local socket that reads the request and says nothing.
# Time limit: 120 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime python3
T=$(mktemp -d)
SINK=
trap '[ -z "$SINK" ] || kill "$SINK" 2>/dev/null; rm -rf "$T"' EXIT
printf '10 PRINT 1\r\n' >"$T/p.bas"
touch -d '1991-12-21 17:33:00 UTC' "$T/p.bas"
python3 "$TAV_SOURCE_DIR/tests/support/tcp_sink.py" "$T/port" "$T/request" &
SINK=$!
wait_until 10 test -s "$T/port" || fail "the silent server did not start"
port=$(cat "$T/port")

start=$(date +%s)
rc=0
# A clean environment, but for the sanitizers' settings of a sanitizer build.
(cd "$T" && env -i PATH="$PATH" HOME="$T" CUPS_SERVER="127.0.0.1:$port" "${FIXED_CLOCK[@]}" \
  ${ASAN_OPTIONS+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS+LSAN_OPTIONS="$LSAN_OPTIONS"} \
  ${UBSAN_OPTIONS+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  "$TAV_LST" p.bas /p </dev/null >"$T/out" 2>"$T/err") || rc=$?
elapsed=$(($(date +%s) - start))
[ "$rc" -eq 255 ] || fail "exit $rc, expected 255"
printf '%s\r\n' '' \
  '             TAV Source Lister - Extended Version 1.01' \
  '  A paginating lister for BASIC and C sources, for POSIX terminals and printers' \
  '' 'P.BAS  12-22-1991 09:05:07' '' \
  'Device timeout in module TAV_LST1 at address 21C0:0318' >"$T/expected"
cmp -s "$T/expected" "$T/out" || fail "the console: $(diff <(od -c "$T/expected") <(od -c "$T/out"))"
[ ! -s "$T/err" ] || fail "standard error: $(cat "$T/err")"
((elapsed >= 25 && elapsed <= 50)) || fail "gave up after $elapsed s, expected about 30"
# The request did reach the socket: libcups was talking to it, not to some other server.
wait_until 10 test -e "$T/request.1" || fail "nothing was sent to the silent server"
echo "silent server: Device timeout after $elapsed s"
finish
