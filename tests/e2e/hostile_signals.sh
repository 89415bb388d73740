#!/usr/bin/env bash
# SIGINT and SIGQUIT do nothing while a listing runs: the program, reading a FIFO whose
# writer pauses, gets both signals and still lists every line and ends normally.
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
env --default-signal=INT true 2>/dev/null || skip "env has no --default-signal"

# runs PID NAME: process PID is running the program NAME (past its exec).
runs() { [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ]; }

# Without job control a background command starts with SIGINT and SIGQUIT ignored, which
# would prove nothing: the program is started with both at their defaults. First make sure
# that such a start does let the signal kill an ordinary program.
env --default-signal=INT,QUIT sleep 20 >/dev/null 2>&1 &
probe=$!
wait_until 10 runs "$probe" sleep || fail "the probe did not start"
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
# A program that hangs is killed, not waited for: the test must end. The watchdog ends by
# itself when the program does, so nothing of it outlives the test.
(timeout 20 tail --pid="$pid" -s 0.1 -f /dev/null || kill -KILL "$pid") 3>&- >/dev/null 2>&1 &
watchdog=$!
printf '10 PRINT "BEFORE"\r\n' >&3
# The program has the FIFO open: it is past its start and reading.
holds_fifo() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$T/slow.bas"; }
wait_until 10 holds_fifo || fail "the program never opened its input"
for sig in INT QUIT INT; do
  kill -"$sig" "$pid" || fail "the program is gone before SIG$sig"
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null || fail "the program died of a break signal"
printf '20 PRINT "AFTER"\r\n' >&3
exec 3>&-
rc=0
wait "$pid" || rc=$?
wait "$watchdog" || true
[ "$rc" -eq 0 ] || { cat "$T/stdout"; fail "exit $rc, expected 0"; }
grep -q 'BEFORE' "$T/out.prn" && grep -q 'AFTER' "$T/out.prn" || fail "lines missing"
grep -q 'is complete.' "$T/stdout" || fail "no completion message"
finish
