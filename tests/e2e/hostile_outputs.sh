#!/usr/bin/env bash
# Standard output closed: the program ends with exit code 255. A pipe whose reader goes
# away: it ends as a filter does, by SIGPIPE (141), never hangs. (unix_ends.sh compares the
# streams of these ends whole.)
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
printf '10 PRINT 1\r\n20 GOTO 10\r\n' >"$T/p.bas"

# Standard output closed: the console cannot be written.
rc=0
TAV_LST_PRN=$T/out.prn timeout 20 "$TAV_LST" "$T/p.bas" /p >&- </dev/null 2>"$T/err" || rc=$?
[ "$rc" -eq 255 ] || fail "stdout closed: exit $rc, expected 255"
# Nothing meant for the console landed in a file that took standard output's descriptor.
if grep -q "Source Lister" "$T/out.prn"; then fail "console text in the printer file"; fi
echo "ok: standard output closed -> 255"

# A reader that stops early: replies that the prompt refuses keep the program writing
# until the broken pipe ends it. PIPESTATUS[1] is the program's own status (timeout passes
# it on, 124 if it hung, 128+n if it died of signal n).
for reader in "head -c 1" "head -n 1"; do
  set +o pipefail
  yes 'A,B' | timeout 20 "$TAV_LST" 2>"$T/err" | $reader >/dev/null
  status=("${PIPESTATUS[@]}")
  set -o pipefail
  [ "${status[1]}" -eq 141 ] || fail "| $reader: exit ${status[1]}, expected 141"
  echo "ok: | $reader -> 141"
done

# A listing whose whole console text comes after the reader has gone: the input is a FIFO
# whose writer starts once "true" has long exited.
mkfifo "$T/slow.bas"
# (the writer's open waits for the program: bounded, should the program never open it)
(sleep 0.5; timeout 10 sh -c 'printf "10 PRINT 2\r\n" >"$1"' sh "$T/slow.bas" || true) &
set +o pipefail
{
  code=0
  TAV_LST_PRN=$T/out2.prn timeout 20 "$TAV_LST" "$T/slow.bas" /p </dev/null 2>"$T/err" || code=$?
  echo "$code" >"$T/rc"
} | true
set -o pipefail
wait
rc=$(cat "$T/rc")
[ "$rc" -eq 141 ] || fail "pipe closed before the listing: exit $rc, expected 141"
grep -q "10 PRINT 2" "$T/out2.prn" || fail "the listing did not reach the printer"
echo "ok: pipe closed before the listing -> 141, the listing printed"
finish
