#!/usr/bin/env bash
# SIGTERM and SIGHUP, and SIGINT and SIGQUIT sent by another program (the terminal's keys
# send none), during a printer listing whose input blocks (a FIFO): a print job the
# spooler has started is cancelled (nothing is left in the queue), and the program ends by
# the signal (exit status 128 + signal), whether it waits in a read or in the open of the
# input. A private CUPS server with one queue that writes to a file.
# Time limit: 90 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
export PATH="$PATH:/usr/sbin:/sbin"
skip_unless cupsd lpadmin lpstat

# ---- the private server (short path: a unix socket path must fit in 107 bytes) ----
D=$(mktemp -d /tmp/tav-sig.XXXXXX)
WRITER_OPEN=0
# shellcheck source=../support/cups_server.bash
source "$TAV_SOURCE_DIR/tests/support/cups_server.bash"
cleanup() {
  ((WRITER_OPEN)) && exec 3>&-
  stop_cups_server
  rm -rf "$D"
}
trap cleanup EXIT
chmod 755 "$D" # filters run as user lp: they must reach $D/filter and the spool
mkdir -p "$D/out" "$D/in"
start_cups_server "$D" || exit 1
add_passthru_queue testq || exit 1
lpadmin -d testq

queue_empty() { [ -z "$(lpstat -o 2>/dev/null)" ]; }
queue_holds_job() { [ -n "$(lpstat -o 2>/dev/null)" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }

ulimit -c 0 # SIGQUIT's default action would leave a core file
declare -A number=([TERM]=15 [HUP]=1 [INT]=2 [QUIT]=3)
for sig in TERM HUP INT QUIT; do
  for where in read open; do
    echo "== SIG$sig while the input blocks in its $where"
    rm -f "$D/in/slow.bas" "$D/out/testq.prn"
    mkfifo "$D/in/slow.bas"
    made=$(lpstat -W completed -o 2>/dev/null | wc -l)
    # A background command starts with SIGINT and SIGQUIT ignored (no job control here),
    # and a signal ignored at the start stays ignored: they are set to their defaults.
    (cd "$D/in" && exec env --default-signal=INT,QUIT "$TAV_LST" slow.bas /p </dev/null \
      >"$D/out/stdout" 2>&1) &
    pid=$!
    if [ "$where" = read ]; then
      # one line: the reader waits for the next to know whether it is the last
      exec 3>"$D/in/slow.bas"
      WRITER_OPEN=1
      printf '10 PRINT "ONE"\r\n' >&3
      wait_until 5 queue_holds_job || fail "SIG$sig/$where: no print job was started"
    fi
    sleep 0.3
    kill -"$sig" "$pid"
    if wait_until 5 gone "$pid"; then
      rc=0
      wait "$pid" || rc=$?
      [ "$rc" = $((128 + number[$sig])) ] || fail "SIG$sig/$where: exit status $rc"
    else
      fail "SIG$sig/$where: the program did not end"
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
    wait_until 5 queue_empty || fail "SIG$sig/$where: a job is left: $(lpstat -o)"
    [ "$where" = read ] || [ "$(lpstat -W completed -o 2>/dev/null | wc -l)" = "$made" ] ||
      fail "SIG$sig/$where: a job was made before the input was open"
    [ ! -s "$D/out/testq.prn" ] || fail "SIG$sig/$where: the half-made listing was printed"
    if ((WRITER_OPEN)); then
      exec 3>&-
      WRITER_OPEN=0
    fi
  done
done

finish
