#!/usr/bin/env bash
# The print server stalls while a job's document is being sent (cupsd stopped with SIGSTOP,
# the listing's bytes still coming): the user is not trapped. Ctrl-C and Ctrl-\ end the
# program as "*Break*" within a second, Ctrl-Z stops it (fg brings it back to its wait);
# with no key, "Device timeout" comes once, 30 s
# after the stall began. Either way the job is named on standard error with the command
# that cancels it, the cancel sent meanwhile takes it away once the server goes on, and
# nothing of it is printed. In tmux, against a private CUPS server.
# Time limit: 120 s
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"
export PATH="$PATH:/usr/sbin:/sbin"
skip_unless cupsd lpadmin lpstat
chmod 755 "$T" # the server's filters run as user lp
# shellcheck source=../support/cups_server.bash
source "$TAV_SOURCE_DIR/tests/support/cups_server.bash"
FEEDER=
stop_everything() {
  [ -z "$CUPSD_PID" ] || kill -CONT "$CUPSD_PID" 2>/dev/null || true
  [ -z "$FEEDER" ] || kill "$FEEDER" 2>/dev/null || true
  stop_cups_server
  cleanup
}
trap stop_everything EXIT
start_cups_server "$T/cups" || exit 1
add_passthru_queue testq || exit 1
lpadmin -d testq
# More than the server's socket and the FIFO hold, so that the program is caught writing.
awk 'BEGIN { for (i = 2; i <= 150000; i++) printf "%d PRINT \"LINE %d OF A LONG LISTING\"\r\n", i * 10, i }' >"$T/more.bas"

queue_empty() { [ -z "$(lpstat -o 2>/dev/null)" ]; }
queue_holds_job() { [ -n "$(lpstat -o 2>/dev/null)" ]; }
sleeping() {
  local pid
  pid=$(program_pid)
  [ -n "$pid" ] && grep -q '^State:.*S (sleeping)' "/proc/$pid/status"
}
# The program waits for the server with the listing's bytes on hand: the feeder is held up
# by a full FIFO while the program sleeps, twice in a row.
held_once() { kill -0 "$FEEDER" 2>/dev/null && sleeping; }
held() { held_once && sleep 0.1 && held_once; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# stall_mid_document NAME [shell]: the program lists a FIFO to the spooler (from a shell
# with job control when told); once its job is made, the server stops and the rest of the
# listing comes. Sets JOB (queue-number).
stall_mid_document() {
  rm -f "$T/big.bas" "$T/err" "$T/cups/out/testq.prn"
  mkfifo "$T/big.bas"
  local env=("CUPS_SERVER=$CUPS_SERVER" "CUPS_SERVERROOT=$CUPS_SERVERROOT" "HOME=$HOME" TAV_LST_FORMAT=raw)
  if [ "${2:-}" = shell ]; then
    SHELL_SETUP="t() { $(printf '%q' "$TAV_LST") \"\$@\"; echo \$? >exit-code; stty -g </dev/tty >after; }" \
      job_shell 80 24 "t big.bas /p 2>err" "${env[@]}"
  else
    REDIRECT="2>'$T/err'" start 80 24 "${env[@]}" -- big.bas /p
  fi
  exec 3>"$T/big.bas"
  printf '10 PRINT "LINE 1"\r\n' >&3
  wait_until 10 queue_holds_job || fail "$1: no job was made"
  JOB=$(lpstat -o | awk 'NR == 1 { print $1 }')
  kill -STOP "$CUPSD_PID"
  cat "$T/more.bas" >&3 &
  FEEDER=$!
  exec 3>&-
  wait_until 10 held || fail "$1: the program is not held up by the server"
}
# after_stall NAME EXIT LINES...: the end once the user has left the report: the exit code,
# the terminal as found, the lines on standard error; the server goes on and the job is gone
# without a page printed.
after_stall() {
  local name=$1 code=$2
  shift 2
  key x
  expect_end "$code"
  printf '%s\n' "$@" | cmp -s - "$T/err" || fail "$name: standard error: $(cat "$T/err")"
  kill -CONT "$CUPSD_PID"
  kill "$FEEDER" 2>/dev/null || true
  wait "$FEEDER" 2>/dev/null || true
  FEEDER=
  wait_until 10 queue_empty || fail "$name: the job is still queued: $(lpstat -o)"
  [ ! -s "$T/cups/out/testq.prn" ] || fail "$name: the printer got the half-made listing"
}
not_cancelled() {
  echo "tav_lst: print job $1 may still be queued: the print server did not answer; once it does, cancel it with: cancel $1"
}

for break_key in C-c 'C-\'; do
  echo "== $break_key while the server stalls mid-document"
  stall_mid_document "$break_key"
  start_ms=$(now_ms)
  key "$break_key"
  wait_until 1 shows '^\*Break\*$' || fail "$break_key: no *Break* within a second: $(screen | grep -v '^$' | tail -n 2)"
  echo "$break_key: *Break* after $(($(now_ms) - start_ms)) ms"
  wait_for 'Hit any key'
  after_stall "$break_key" 0 "$(not_cancelled "$JOB")"
done

echo "== Ctrl-Z while the server stalls mid-document, then Ctrl-C"
stall_mid_document C-z shell
key C-z
wait_until 1 shows 'Stopped' || fail "C-z: not stopped within a second"
stopped "C-z"
held || fail "C-z: the program does not wait for the server again"
key C-c
wait_for '^\*Break\*$' 2
wait_for 'Hit any key'
after_stall C-z 0 "$(not_cancelled "$JOB")"

echo "== no key while the server stalls mid-document"
stall_mid_document timeout
start_ms=$(now_ms)
wait_until 40 shows '^Device timeout in module TAV_LST1 at address 21C0:034A$' ||
  fail "timeout: no Device timeout: $(screen | grep -v '^$' | tail -n 2)"
waited=$(($(now_ms) - start_ms))
echo "timeout: Device timeout after $waited ms"
((waited >= 28000 && waited <= 33000)) || fail "timeout: Device timeout after $waited ms, expected about 30 s"
after_stall timeout 255 \
  "tav_lst: the print server at $CUPS_SERVER does not answer; print to a file instead with TAV_LST_PRN=listing.pdf" \
  "$(not_cancelled "$JOB")"

finish
