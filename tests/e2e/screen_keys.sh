#!/usr/bin/env bash
# Keys on a real terminal where the rules make them count or not: Ctrl-C at the prompt
# with standard input redirected but the console on the screen (the break ends the
# program with nothing after "*Break*": no key is awaited), and keys typed while a
# printer listing runs, before its failure stop waits for a key (they are discarded: they
# must not end the wait).
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

PROMPT_TEXT="Enter path and name of the file to be listed, return for Help."

for size in "80 24" "120 40"; do
  set -- $size
  echo "== Ctrl-C in redirected input at ${1}x$2"
  printf 'ab\003never read\r\n' >"$T/reply"
  REDIRECT="<'$T/reply'" start "$1" "$2" --
  wait_for 'Break'
  expect_end 0
  expect_screen "break" "0 6 1" <<PIC

$BANNER_TITLE
$BANNER_NOTICE

$PROMPT_TEXT
--> ab*Break*
PIC

  echo "== keys typed before the failure stop's wait at ${1}x$2"
  rm -f "$T/slow.bas"
  mkfifo "$T/slow.bas"
  start "$1" "$2" "TAV_LST_PRN=$T/out.prn" -- slow.bas /p
  # Opened for reading and writing: never waits for the program, which may not open it.
  exec 3<>"$T/slow.bas"
  printf '10 PRINT "FIRST"\r\n' >&3
  wait_for 'SLOW.BAS'
  key -l 'xyz'
  key Enter Space
  sleep 0.3
  # A line too long: the listing stops with its report and waits for a key.
  printf '%40000s\r\n' "" | tr ' ' x >&3
  wait_for 'Hit any key'
  sleep 0.5
  [ ! -s "$T/exit-code" ] || fail "keys typed before the wait ended it (exit $(cat "$T/exit-code"))"
  key q
  expect_end 255
  exec 3>&-
  grep -q '10 PRINT "FIRST"' "$T/out.prn" || fail "the first line was not printed"
done
finish
