#!/usr/bin/env bash
# While the program waits for input that does not come (a FIFO whose writer stalls or has
# not come yet), the screen shows every line read so far and the terminal's keys still
# work: Ctrl-C and Ctrl-\ end the program as Ctrl-C at a pause does, Ctrl-Z stops it with
# the terminal as it was found and fg brings the picture back; the terminal's modes are
# the same after the end as before. The same holds while a printer takes nothing and while
# the print server does not answer.
# Time limit: 120 s
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

# The program runs from an interactive dash (a shell with job control: stops need one;
# dash leaves the terminal's modes alone). `t ARGS` runs it and writes its exit code and
# the modes after it; the command line is short, so that the pictures do not depend on
# the path of the build.
ln -s "$TAV_LST" "$T/tav_lst"
SHELL_SETUP='t() { ./tav_lst "$@"; echo $? >exit-code; stty -g </dev/tty >after; }'
# The program's process, the shell's child, is asleep in a wait (not running, not
# stopped).
waiting() {
  local pid
  pid=$(program_pid)
  [ -n "$pid" ] && grep -q '^State:.*S (sleeping)' "/proc/$pid/status"
}

banner() {
  echo
  echo "$BANNER_TITLE"
  echo "$BANNER_NOTICE"
  echo
}
# The screen while the listing waits after its second line (the third is read, but
# whether it is the last one is not known yet), below the command line typed (a blank
# row once the picture was drawn again).
two_lines_read() {
  local name=${2:-SLOW.BAS}
  echo "$1"
  banner
  echo "$name  12-22-1991 09:05:07"
  echo "Press any key to continue . . ."
  echo "Page   1  $name  12-22-1991 09:05:07"
  echo
  echo "File Date & Time = $STAMP"
  echo
  echo "    1  0: 10 REM ONE"
  echo "    2  0: 20 REM TWO"
}
new_fifo() {
  rm -f "$T/slow.bas"
  mkfifo "$T/slow.bas"
}
# A write to a FIFO sets its time: the stamp the program reads when the first lines come.
take_stamp() {
  local seconds
  seconds=$(stat -c %Y "$T/slow.bas")
  STAMP=$(TZ=UTC date -d "@$((seconds / 2 * 2))" '+%m-%d-%Y, %H:%M:%S')
}
# The writer holds the FIFO open on descriptor 3 without writing more.
stall_after_three_lines() {
  exec 3>"$T/slow.bas"
  printf '10 REM ONE\r\n20 REM TWO\r\n30 REM THREE\r\n' >&3
  take_stamp
  wait_for 'Press any key'
  key x
}

# KEY NAME ARGUMENTS: the FIFO by its name, and as standard input (the shell opens it).
while read -r how name args; do
  echo "== $how while a read of the FIFO waits: $args"
  new_fifo
  job_shell 80 24 "t $args"
  stall_after_three_lines
  wait_for '2  0: 20 REM TWO'
  wait_until 10 waiting || fail "$how: the program is not waiting"
  expect_screen "$how: the lines read are shown" "0 13 1" < <(two_lines_read "$ t $args" "$name")
  key "$how"
  wait_for 'Hit any key'
  expect_screen "$how: the break" "31 14 1" < <(
    two_lines_read "$ t $args" "$name"
    echo "*Break*"
    echo "Hit any key to return to system"
  )
  key x
  expect_end 0
  exec 3>&-
done <<'CASES'
C-c SLOW.BAS slow.bas
C-\ SLOW.BAS slow.bas
C-c STDIN - <slow.bas
CASES

# Standard input a socket (it cannot be opened anew, so each read asks first whether it
# would wait): while the writer pauses, the lines read so far are on the screen.
echo "== a read of a socket that waits shows the lines read so far"
cat >"$T/socket_feed.py" <<'PY'
import os, socket, time
ours, theirs = socket.socketpair()
if os.fork() == 0:
    theirs.close()
    ours.sendall(b"10 REM ONE\r\n20 REM TWO\r\n30 REM THREE\r\n")
    while not os.path.exists("release"):
        time.sleep(0.02)
    ours.close()
    os._exit(0)
ours.close()
os.dup2(theirs.fileno(), 0)
os.execv("./tav_lst", ["./tav_lst", "-"])
PY
rm -f "$T/release"
job_shell 80 24 "python3 socket_feed.py; echo \$? >exit-code; stty -g >after"
wait_for 'Press any key'
key x
wait_for '2  0: 20 REM TWO'
wait_until 10 waiting || fail "socket: the program is not waiting"
# (a socket's stamp is the epoch)
STAMP="01-01-1970, 00:00:00"
expect_screen "socket: the lines read are shown" "0 13 1" < <(
  two_lines_read "$ python3 socket_feed.py; echo \$? >exit-code; stty -g >after" STDIN)
touch "$T/release"
wait_for 'Press any key to continue . . .$'
wait_for '3  0: 30 REM THREE'
key x
expect_end 0

echo "== Ctrl-C while the open of a FIFO waits for its writer"
new_fifo
job_shell 80 24 "t slow.bas"
wait_for 'SLOW.BAS  12-22'
wait_until 10 waiting || fail "open: the program is not waiting"
key C-c
wait_for 'Hit any key'
expect_screen "the break in the open" "31 7 1" < <(
  echo '$ t slow.bas'
  banner
  echo "SLOW.BAS  12-22-1991 09:05:07"
  echo "*Break*"
  echo "Hit any key to return to system"
)
key x
expect_end 0

echo "== Ctrl-C while the prompt's reply from a FIFO waits"
new_fifo
job_shell 80 24 "t <slow.bas"
exec 3>"$T/slow.bas"
wait_for '^-->$'
wait_until 10 waiting || fail "prompt: the program is not waiting"
key C-c
wait_for 'Break'
expect_end 0
# (standard input is redirected: no key is asked for after the break)
expect_screen "the break at the prompt" "2 7 1" < <(
  echo '$ t <slow.bas'
  banner
  echo "Enter path and name of the file to be listed, return for Help."
  echo "--> *Break*"
  echo '$'
)
exec 3>&-

echo "== Ctrl-Z while a read of the FIFO waits, then fg"
new_fifo
job_shell 80 24 "./tav_lst slow.bas"
stall_after_three_lines
wait_for '2  0: 20 REM TWO'
wait_until 10 waiting || fail "Ctrl-Z: the program is not waiting"
key C-z
stopped "Ctrl-Z in a read"
# the picture drawn again, the modes taken again: the listing goes on as the lines come
expect_screen "Ctrl-Z in a read: the picture again" "0 13 1" < <(two_lines_read "")
printf '40 REM FOUR\r\n' >&3
exec 3>&-
wait_for '4  0: 40 REM FOUR'
expect_screen "Ctrl-Z in a read: the rest" "31 15 1" < <(
  two_lines_read ""
  echo "    3  0: 30 REM THREE"
  echo "    4  0: 40 REM FOUR"
  echo "Press any key to continue . . ."
)
key x
expect_end 0

echo "== Ctrl-Z while the open of a FIFO waits, then fg"
new_fifo
job_shell 80 24 "./tav_lst slow.bas"
wait_for 'SLOW.BAS  12-22'
wait_until 10 waiting || fail "Ctrl-Z in the open: the program is not waiting"
key C-z
stopped "Ctrl-Z in the open"
wait_for 'SLOW.BAS  12-22'
printf '10 REM ONE\r\n' >"$T/slow.bas"
wait_for 'Press any key'
key x
wait_for '1  0: 10 REM ONE'
key x
wait_for 'is complete'
expect_end 0

echo "== a printer listing shows its count while its input waits; Ctrl-C ends it"
new_fifo
job_shell 80 24 "TAV_LST_PRN=out.prn t slow.bas /p"
exec 3>"$T/slow.bas"
printf '10 REM ONE\r\n20 REM TWO\r\n30 REM THREE\r\n40 REM FOUR\r\n50 REM FIVE\r\n' >&3
wait_until 10 waiting || fail "printer: the program is not waiting"
expect_screen "printer: the count of the lines read" "0 6 0" < <(
  echo '$ TAV_LST_PRN=out.prn t slow.bas /p'
  banner
  echo "SLOW.BAS  12-22-1991 09:05:07"
  echo "    4"
)
key C-c
wait_for 'Hit any key'
key x
expect_end 0
exec 3>&-

# A printer that takes nothing: a FIFO that nobody opens for reading, and one whose reader
# takes nothing (the listing, 2.7 MB, outgrows the pipe). Ctrl-C ends the program; the
# count shows the line the listing stands at.
lines=()
for i in $(seq 1 3000); do lines+=("$((i * 10)) PRINT \"LINE $i\""); done
make_file lines.bas "${lines[@]}"
for i in $(seq 1 20); do cat "$T/lines.bas"; done >"$T/big.bas"
TZ=UTC touch -d '1991-12-21 17:33:00' "$T/big.bas"

# READER PRINTER: nobody opens the FIFO, or its reader takes nothing (of the printer's
# bytes, or of a PDF drawn by the program).
while read -r reader prn; do
  echo "== a printer FIFO ($prn) with $reader reader: Ctrl-C"
  rm -f "$T/$prn"
  mkfifo "$T/$prn"
  job_shell 80 24 "TAV_LST_PRN=$prn t big.bas /p"
  [ "$reader" = stalled ] && exec 3<"$T/$prn"
  wait_for 'BIG.BAS  12-22'
  wait_until 30 waiting || fail "printer $prn, $reader reader: the program is not waiting"
  count=
  if [ "$reader" = stalled ]; then
    wait_for '^ *[0-9]+$'
    count=$(screen | sed -n 7p)
    expect_screen "printer $prn, stalled reader: the count" "0 6 0" < <(
      echo "\$ TAV_LST_PRN=$prn t big.bas /p"
      banner
      echo "BIG.BAS  12-22-1991 09:05:07"
      echo "$count"
    )
  fi
  key C-c
  wait_for 'Hit any key'
  # (the cursor stays hidden after the count, as at a failure stop of a printer listing)
  expect_screen "printer $prn, $reader reader: the break" "31 7 $([ -n "$count" ] && echo 0 || echo 1)" < <(
    echo "\$ TAV_LST_PRN=$prn t big.bas /p"
    banner
    echo "BIG.BAS  12-22-1991 09:05:07"
    echo "*Break*$(printf '%s' "$count" | cut -c 8-)"
    echo "Hit any key to return to system"
  )
  key x
  expect_end 0
  [ "$reader" = stalled ] && exec 3<&-
done <<'CASES'
none prn
stalled prn
stalled prn.pdf
CASES

# The listing of 9 copies of lines.bas (1.2 MB) fills the printer's pipe (1 MiB, two blocks)
# and leaves part of a block unsent when the input stalls: no second Ctrl-C is needed for
# the printer that then takes nothing.
echo "== both the input and the printer take nothing: one Ctrl-C"
new_fifo
rm -f "$T/prn"
mkfifo "$T/prn"
job_shell 80 24 "TAV_LST_PRN=prn t slow.bas /p"
exec 3>"$T/slow.bas"
for i in $(seq 1 9); do cat "$T/lines.bas"; done >&3 &
feeder=$!
exec 4<"$T/prn" # (opened once the program opens the printer)
wait_for '^ *26999$' 30
wait "$feeder"
wait_until 10 waiting || fail "both: the program is not waiting"
key C-c
wait_for 'Hit any key'
key x
expect_end 0
exec 3>&- 4<&-

echo "== a print server that never answers: Ctrl-C"
python3 "$TAV_SOURCE_DIR/tests/support/tcp_sink.py" "$T/port" "$T/request" &
sink=$!
wait_until 10 test -s "$T/port" || fail "the silent server did not start"
make_file p.bas '10 PRINT 1'
job_shell 80 24 "t p.bas /p" "CUPS_SERVER=127.0.0.1:$(cat "$T/port")" "HOME=$T"
wait_until 10 test -e "$T/request.1.part" || fail "nothing was sent to the silent server"
wait_until 10 waiting || fail "print server: the program is not waiting"
key C-c
wait_for 'Hit any key'
expect_screen "print server: the break" "31 7 1" < <(
  echo '$ t p.bas /p'
  banner
  echo "P.BAS  12-22-1991 09:05:07"
  echo "*Break*"
  echo "Hit any key to return to system"
)
key x
expect_end 0
kill "$sink" 2>/dev/null || true

finish
