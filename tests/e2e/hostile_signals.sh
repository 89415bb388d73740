#!/usr/bin/env bash
# SIGINT and SIGQUIT do nothing while a listing runs: the program, reading a FIFO whose
# writer pauses, gets both signals and still lists every line and ends normally.
set -euo pipefail
: "${TAV_LST:?}"
T=$(mktemp -d)

trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
env --default-signal=INT true 2>/dev/null || { echo "skip: env has no --default-signal"; exit 77; }

# Without job control a background command starts with SIGINT and SIGQUIT ignored, which
# would prove nothing: the program is started with both at their defaults. First make sure
# that such a start does let the signal kill an ordinary program.
env --default-signal=INT,QUIT sleep 20 >/dev/null 2>&1 &
probe=$!
sleep 0.2
kill -INT "$probe"
rc=0
wait "$probe" || rc=$?
[ "$rc" -eq 130 ] || fail "the probe was not killed by SIGINT (exit $rc)"

mkfifo "$T/slow.bas"
TAV_LST_PRN=$T/out.prn env --default-signal=INT,QUIT "$TAV_LST" "$T/slow.bas" /p \
  </dev/null >"$T/stdout" 2>"$T/stderr" &
pid=$!
# Opened for reading and writing, which never waits for the program (it may have exited
# without opening the FIFO); closing it is the end of the file.
exec 3<>"$T/slow.bas"
# A program that hangs is killed, not waited for: the test must end.
(sleep 20; kill -KILL "$pid") 3>&- >/dev/null 2>&1 &
watchdog=$!
printf '10 PRINT "BEFORE"\r\n' >&3
sleep 0.3
for sig in INT QUIT INT; do
  kill -"$sig" "$pid" || fail "the program is gone before SIG$sig"
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null || fail "the program died of a break signal"
printf '20 PRINT "AFTER"\r\n' >&3
exec 3>&-
rc=0
wait "$pid" || rc=$?
kill "$watchdog" 2>/dev/null || true
[ "$rc" -eq 0 ] || { cat "$T/stdout"; fail "exit $rc, expected 0"; }
grep -q 'BEFORE' "$T/out.prn" && grep -q 'AFTER' "$T/out.prn" || fail "lines missing"
grep -q 'is complete.' "$T/stdout" || fail "no completion message"
echo "ok: SIGINT and SIGQUIT ignored while listing"
