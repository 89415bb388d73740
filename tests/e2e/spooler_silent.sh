#!/usr/bin/env bash
# A print server that cannot be reached. One that takes the connection and then never
# answers (a hung cupsd, or a port that is no print server at all): the listing stops with
# "Device timeout" after about 30 seconds, not "Device unavailable" a minute later. One that
# is not running (a socket path where nothing listens, or no socket at all): "Device timeout"
# at once. Either way one line on standard error says which, and how to print to a file
# instead. No cupsd is needed: libcups is pointed at a local socket that reads the request
# and says nothing, or at nothing.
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

printf '%s\r\n' '' \
  '             TAV Source Lister - Extended Version 1.01' \
  '  A paginating lister for BASIC and C sources, for POSIX terminals and printers' \
  '' 'P.BAS  12-22-1991 09:05:07' '' \
  'Device timeout in module TAV_LST1 at address 21C0:0318' >"$T/expected"
# unreachable NAME SERVER LINE: a listing to the spooler at SERVER stops with the report
# (standard output) after the line (standard error); sets elapsed (seconds).
unreachable() {
  local name=$1 server=$2 line=$3 start rc=0
  start=$(date +%s)
  # A clean environment, but for the sanitizers' settings of a sanitizer build.
  (cd "$T" && env -i PATH="$PATH" HOME="$T" CUPS_SERVER="$server" "${FIXED_CLOCK[@]}" \
    ${ASAN_OPTIONS+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    ${UBSAN_OPTIONS+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
    "$TAV_LST" p.bas /p </dev/null >"$T/out" 2>"$T/err") || rc=$?
  elapsed=$(($(date +%s) - start))
  [ "$rc" -eq 255 ] || fail "$name: exit $rc, expected 255"
  cmp -s "$T/expected" "$T/out" || fail "$name: the console: $(diff <(od -c "$T/expected") <(od -c "$T/out"))"
  [ "$(cat "$T/err")" = "$line" ] || fail "$name: standard error: $(cat "$T/err")"
}
way_out='print to a file instead with TAV_LST_PRN=listing.pdf'

unreachable silent "127.0.0.1:$port" "tav_lst: the print server at 127.0.0.1:$port does not answer; $way_out"
((elapsed >= 25 && elapsed <= 50)) || fail "silent: gave up after $elapsed s, expected about 30"
# The request did reach the socket: libcups was talking to it, not to some other server.
wait_until 10 test -e "$T/request.1" || fail "nothing was sent to the silent server"
echo "silent server: Device timeout after $elapsed s"

# A socket nobody listens on any more (as a stopped cupsd leaves it), and no socket at all.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$T/dead.sock"
for server in "$T/dead.sock" "$T/none.sock"; do
  unreachable "${server##*/}" "$server" "tav_lst: no print server is running at $server; $way_out"
  ((elapsed <= 5)) || fail "${server##*/}: gave up after $elapsed s, expected at once"
done
finish
