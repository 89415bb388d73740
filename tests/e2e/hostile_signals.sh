#!/usr/bin/env bash
# SIGINT and SIGQUIT from another program (`kill -INT`, `timeout -s INT`; the terminal's
# keys send none during the run) end a listing as SIGTERM does: the program, blocked in the
# read of a FIFO whose writer pauses, ends by the signal (exit status 128 + signal), its
# console text whole up to there, nothing on standard error. Started with the signal
# ignored (nohup, a background job of a shell without job control), it lists to the end.
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime
env --default-signal=INT true 2>/dev/null || skip "env has no --default-signal"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
# runs PID NAME: process PID is running the program NAME (past its exec).
runs() { [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ]; }
ulimit -c 0 # SIGQUIT's default action would leave a core file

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

crlf() { printf '%s\r\n' "$@"; }
crlf '' '             TAV Source Lister - Extended Version 1.01' \
  '  A paginating lister for BASIC and C sources, for POSIX terminals and printers' \
  '' 'SLOW.BAS  12-22-1991 09:05:07' >"$T/console.ended"

# run_with START SIGNAL: lists a FIFO, sends SIGNAL after its first line; sets rc.
run_with() {
  rm -f "$T/slow.bas" "$T/out.prn"
  mkfifo "$T/slow.bas"
  (cd "$T" && TAV_LST_PRN=$T/out.prn exec env "$1" "${FIXED_CLOCK[@]}" "$TAV_LST" slow.bas /p \
    </dev/null >"$T/stdout" 2>"$T/stderr") &
  pid=$!
  # Opened for reading and writing, which never waits for the program; closing it is the
  # end of the file.
  exec 3<>"$T/slow.bas"
  # A program that hangs is killed, not waited for: the test must end. The watchdog ends by
  # itself when the program does, so nothing of it outlives the test.
  (timeout 20 tail --pid="$pid" -s 0.1 -f /dev/null || kill -KILL "$pid") 3>&- >/dev/null 2>&1 &
  watchdog=$!
  printf '10 PRINT "BEFORE"\r\n' >&3
  # The printer file is made once the input is open, the handlers long in place; then the
  # program waits in the read of the line after the first.
  wait_until 10 test -e "$T/out.prn" || fail "$2: the listing did not start"
  sleep 0.3
  kill -"$2" "$pid" 2>/dev/null || fail "$2: the program was gone before the signal"
  sleep 0.3
  printf '20 PRINT "AFTER"\r\n' >&3 2>/dev/null || true
  exec 3>&-
  rc=0
  wait "$pid" || rc=$?
  wait "$watchdog" || true
}

declare -A number=([INT]=2 [QUIT]=3)
for sig in INT QUIT; do
  run_with --default-signal=INT,QUIT "$sig"
  [ "$rc" -eq $((128 + number[$sig])) ] || fail "SIG$sig: exit $rc, expected $((128 + number[$sig]))"
  cmp -s "$T/console.ended" "$T/stdout" || fail "SIG$sig: the console: $(cat -A "$T/stdout")"
  [ ! -s "$T/stderr" ] || fail "SIG$sig: standard error: $(cat "$T/stderr")"
  echo "SIG$sig ends the listing: exit $rc"
done

# Ignored at the start, the signal stays ignored: the listing goes on to its end.
for sig in INT QUIT; do
  run_with --ignore-signal=INT,QUIT "$sig"
  [ "$rc" -eq 0 ] || fail "SIG$sig ignored at the start: exit $rc"
  { cat "$T/console.ended"; crlf 'Print of file SLOW.BAS is complete.'; } >"$T/console.whole"
  cmp -s "$T/console.whole" "$T/stdout" || fail "SIG$sig ignored: the console: $(cat -A "$T/stdout")"
  grep -q 'AFTER' "$T/out.prn" || fail "SIG$sig ignored: the last line is missing"
done
echo "signals ignored at the start stay ignored"
finish
