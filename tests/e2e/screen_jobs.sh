#!/usr/bin/env bash
# Ways out of and around a screen listing on a real terminal: Ctrl-C at a pause ends the
# program as a break at the prompt does; Ctrl-Z and SIGTSTP stop it with the terminal as
# it was found and SIGCONT brings the picture back (a Ctrl-Z with a piped input stops the
# whole job); SIGTERM, SIGINT or SIGQUIT while the
# input blocks ends it by the signal with the terminal restored, and so does a crash; a terminal smaller than 80x24 (at the start,
# or shrunk at a pause) gets every line, line by line, and the full picture returns at
# the next page once it is large enough again.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

make_three_bas

for size in "80 24" "120 40"; do
  set -- $size
  echo "== Ctrl-C at a pause of a screen listing at ${1}x$2"
  start "$1" "$2" -- three.bas
  wait_for 'Press any key'
  key x
  wait_for 'LINE 16$'
  key C-c
  wait_for 'Hit any key'
  picture=$({
    three_page1_lines
    echo "*Break*"
    echo "Hit any key to return to system"
  } | as_screen)
  expect_screen "break at the pause" "31 $(last_row "$picture") 1" <<<"$picture"
  key x
  expect_end 0
  screen | grep -q 'LINE 17' && fail "the listing went on after the break"

done

# SIGINT and SIGQUIT can only come from another program (the keys send none): they end the
# program as SIGTERM does.
for case in TERM:143 INT:130 QUIT:131; do
  echo "== SIG${case%:*} while the input blocks"
  mkfifo "$T/slow.bas"
  start 80 24 -- slow.bas
  exec 3>"$T/slow.bas"
  printf '10 REM ONE\r\n20 REM TWO\r\n' >&3
  wait_for 'Press any key'
  key x
  sleep 0.3 # the program now waits in a read of the FIFO
  kill -"${case%:*}" "$(program_pid)"
  expect_end "${case#*:}"
  exec 3>&-
  rm -f "$T/slow.bas"
done

# A crash (in the program or a library) runs no destructor: the terminal is put back all
# the same (its modes, the cursor shown, the scroll region undone) before the process ends
# by the signal. A printer listing of a FIFO shows its progress with the cursor hidden;
# the crash is sent while it waits for the next line.
# (A sanitizer build's own handlers would report the crash and end otherwise.)
OWN_CRASH="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0"
for case in SEGV:139 BUS:135 FPE:136 ILL:132 ABRT:134; do
  echo "== SIG${case%:*} during a printer listing"
  mkfifo "$T/slow.bas"
  PRELUDE="ulimit -c 0" start 80 24 TAV_LST_PRN=out.prn "$OWN_CRASH" -- slow.bas /p
  exec 3>"$T/slow.bas"
  printf '10 REM ONE\r\n20 REM TWO\r\n' >&3
  wait_for '^ +1$'
  [ "$(cursor)" = "0 5 0" ] || fail "SIG${case%:*}: the cursor is not hidden during the listing: $(cursor)"
  kill -"${case%:*}" "$(program_pid)"
  expect_end "${case#*:}"
  exec 3>&-
  rm -f "$T/slow.bas"
done

echo "== SIGSEGV with a scroll region set"
mkfifo "$T/slow.bas"
PRELUDE="ulimit -c 0" start 80 24 "$OWN_CRASH" -- slow.bas
exec 3>"$T/slow.bas"
printf '10 REM ONE\r\n20 REM TWO\r\n' >&3
wait_for 'Press any key'
key x
wait_for '1  0: 10 REM ONE'
# the terminal grows: the screen keeps its 24 rows, in a scroll region, until its next clear
resize 80 30
printf '30 REM THREE\r\n40 REM FOUR\r\n' >&3
wait_for '3  0: 30 REM THREE'
[ "$(tm display -p -t app '#{scroll_region_lower}')" = 23 ] || fail "no scroll region during the listing"
kill -SEGV "$(program_pid)"
expect_end 139
region=$(tm display -p -t app '#{scroll_region_upper} #{scroll_region_lower}')
[ "$region" = "0 29" ] || fail "SIGSEGV: the scroll region left as $region"
exec 3>&-
rm -f "$T/slow.bas"

# The program typed as its own command at a shell with job control.
lst_at() { job_shell "$1" "$2" "$(printf '%q' "$TAV_LST") ${*:3}"; }

for how in Ctrl-Z SIGTSTP; do
  for size in "80 24" "120 40"; do
    set -- $size
    echo "== $how at a pause at ${1}x$2, then fg"
    lst_at "$1" "$2" three.bas
    wait_for 'Press any key'
    key x
    wait_for 'LINE 16$'
    if [ "$how" = Ctrl-Z ]; then key C-z; else kill -TSTP "$(program_pid)"; fi
    stopped "$how"
    wait_for 'LINE 16$'
    # the picture again, and the modes taken again: one key, unechoed, turns the page; the
    # screen started below the shell's command line, which the redraw cleared
    picture=$({
      echo
      three_page1_lines
    } | as_screen)
    expect_screen "$how: page 1 drawn again" "31 $(last_row "$picture") 1" <<<"$picture"
    key x
    wait_for 'LINE 34'
    expect_screen "$how: page 2 after fg" "31 21 1" < <(three_page 2)
    key -l xy
    expect_end 0
  done
done

echo "== SIGTSTP while the input blocks, then fg"
mkfifo "$T/slow.bas"
lst_at 80 24 slow.bas
exec 3>"$T/slow.bas"
printf '10 REM ONE\r\n20 REM TWO\r\n' >&3
wait_for 'Press any key'
key x
sleep 0.3 # the program now waits in a read of the FIFO
kill -TSTP "$(program_pid)"
stopped "SIGTSTP in a read"
wait_for '1  0: 10 REM ONE'
printf '30 REM THREE\r\n' >&3
exec 3>&-
wait_for '3  0: 30 REM THREE'
key x
expect_end 0
rm -f "$T/slow.bas"

# A Ctrl-Z the program reads itself stops the whole job: the other program of the pipeline
# too, so that the shell gets the job back at once, not at a second Ctrl-Z.
echo "== Ctrl-Z while a piped input blocks, then fg"
mkfifo "$T/feed"
job_shell 80 24 "cat feed | $(printf '%q' "$TAV_LST") -"
exec 3<>"$T/feed" # (after the terminal's server started, which would keep it open)
printf '10 REM ONE\r\n20 REM TWO\r\n' >&3
wait_for 'Press any key'
key x
wait_for '1  0: 10 REM ONE'
sleep 0.3 # the program now waits in a read of the pipe, cat in a read of the FIFO
before_stop=$(screen)
cursor_before_stop=$(cursor)
key C-z
wait_until 2 shows 'Stopped' || fail "Ctrl-Z with a piped input: the shell did not get the job back"
stopped "Ctrl-Z with a piped input"
# the same picture, below the row of the shell's command, which the redraw cleared
expect_screen "Ctrl-Z with a piped input: the picture drawn again" "$cursor_before_stop" \
  < <(echo; printf '%s\n' "$before_stop" | tail -n +2)
printf '30 REM THREE\r\n' >&3
exec 3>&-
wait_for '3  0: 30 REM THREE'
key x # the pause at the end of the input
wait_for 'Print of file STDIN is complete'
expect_end 0
rm -f "$T/feed"

# The rows the pane has shown, history included, rows the pane wrapped joined, without the
# rows still blank at the end.
history() { tm capture-pane -p -J -S - -t app | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

# Fewer than 24 rows is a small terminal however wide it is.
for size in "60 20" "200 20"; do
  set -- $size
  echo "== a ${1}x$2 terminal: line by line"
  start "$1" "$2" -- three.bas
  for page in 1 2 3 4; do
    wait_for 'Press any key'
    key x
    sleep 0.2
  done
  expect_end 0
  diff <(history) <(
    echo
    echo "$BANNER_TITLE"
    echo "$BANNER_NOTICE"
    echo
    three_page1
    # the pause's line end, then the form feed's line end and the page
    for page in 2 3; do
      echo
      three_page "$page"
    done
    echo
    echo
    echo "Print of file THREE.BAS is complete."
  ) >&2 || fail "${1}x$2: the lines shown are not the listing's"
done

echo "== shrunk to 80x20 at a pause, then 80x24 again"
start 80 24 -- three.bas
wait_for 'Press any key'
key x
wait_for 'LINE 16$'
resize 80 20
sleep 0.3
tm clear-history -t app
key x
wait_for 'LINE 34'
# the rows that stayed in the smaller pane, then page 2 line by line
diff <(history) <(
  three_page1_screen | tail -n 20
  echo
  three_page 2
) >&2 || fail "80x20: page 2 is not shown line by line"
resize 80 24
sleep 0.3
key x
wait_for 'LINE 40'
expect_screen "the full picture at the next page" "31 9 1" < <(three_page 3)
key x
expect_end 0
finish
