#!/usr/bin/env bash
# Every other way the program meets the terminal: no terminal at all, the help screen,
# "ERROR 2:", SIGHUP, a taller terminal with the user's rows on it, keys typed ahead of a
# pause, TERM=dumb, and standard output redirected while the listing is on the screen.
# After each, the terminal's modes, cursor and scroll region are as they were.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

make_file short.bas "10 PRINT \"HELLO\""
make_three_bas

echo "== no terminal: SCRN: is unavailable"
code=0
(cd "$T" && timeout 20 setsid -w "$TAV_LST" short.bas </dev/null >"$T/no-tty.out" 2>&1) || code=$?
[ "$code" = 255 ] || fail "exit code without a terminal: $code"
grep -q $'^Device unavailable in module TAV_LST1 at address [0-9A-F]\{4\}:[0-9A-F]\{4\}\r$' "$T/no-tty.out" ||
  fail "no 'Device unavailable': $(cat -v "$T/no-tty.out")"

for size in "80 24" "120 40"; do
  set -- $size
  echo "== help at ${1}x$2"
  POSTLUDE="seq 1 60" start "$1" "$2" -- /h
  wait_for 'Press any key'
  key Enter
  expect_end 0
  [ "$(screen | sed -n "$(($2 - 1))p")" = 60 ] || fail "help: the whole terminal does not scroll afterwards"

  echo "== ERROR 2 at ${1}x$2"
  start "$1" "$2" -- short.bas /w5
  expect_end 0
  screen | grep -q '^ERROR 2:$' || fail "no ERROR 2 block"
  [ "$(cursor)" = "0 15 1" ] || fail "cursor after ERROR 2: $(cursor)"

  echo "== SIGHUP at a pause at ${1}x$2"
  POSTLUDE="seq 1 60" start "$1" "$2" -- three.bas
  wait_for 'Press any key'
  kill -HUP "$(program_pid)"
  expect_end 129
  [ "$(screen | sed -n "$(($2 - 1))p")" = 60 ] || fail "SIGHUP: the whole terminal does not scroll afterwards"

  echo "== keys typed ahead answer the next pauses at ${1}x$2"
  start "$1" "$2" -- three.bas
  wait_for 'Press any key'
  key -l xy
  wait_for '^Page   2'
  key -l zw
  expect_end 0
done

echo "== a taller terminal with the user's rows on it"
# The screen is the whole pane and starts at the cursor, below the user's 30 rows; the
# page that follows scrolls the whole pane.
PRELUDE="seq 1 30" POSTLUDE="seq 1 60" start 120 40 -- short.bas
wait_for 'Press any key'
tall_lines() {
  seq 1 30
  echo
  echo "$BANNER_TITLE"
  echo "$BANNER_NOTICE"
  echo
  echo "SHORT.BAS  12-22-1991 09:05:07"
  echo "Press any key to continue . . ."
}
expect_screen "rows kept above the screen" "31 35 1" < <(tall_lines)
key x
wait_for 'HELLO'
expect_screen "the pane scrolled by the page" "31 39 1" < <({
  tall_lines
  echo "Page   1  SHORT.BAS  12-22-1991 09:05:07"
  echo
  echo "File Date & Time = 12-21-1991, 17:33:00"
  echo
  echo '    1  0: 10 PRINT "HELLO"'
  echo "Press any key to continue . . ."
} | as_screen)
key x
expect_end 0
[ "$(screen | sed -n 39p)" = 60 ] || fail "tall: the whole terminal does not scroll afterwards"

echo "== the terminal grows while the program waits"
POSTLUDE="seq 1 60" start 80 24 -- three.bas
wait_for 'Press any key'
resize 120 40
key x
wait_for 'LINE 16$'
# Until the next clear the 80x24 screen still scrolls within rows 1 to 24 of the larger
# terminal.
expect_screen "page 1 after the resize" "31 23 1" < <(
  echo
  three_page1
)
key x
wait_for 'LINE 34'
# From the clear on the screen is the pane's size: page 2 stands whole from row 1.
expect_screen "page 2 at the new size" "31 21 1" < <(three_page 2)
key -l xy
expect_end 0
[ "$(screen | sed -n 39p)" = 60 ] || fail "resized: the whole terminal does not scroll afterwards"

echo "== TERM=dumb: plain text and line ends"
# tmux sets TERM in the pane itself, so the wrapper changes it
PRELUDE="export TERM=dumb; sleep 0.3" start 80 24 -- short.bas
tm pipe-pane -t app -o "cat >'$T/dumb.out'"
wait_for 'Press any key'
key x
wait_for 'HELLO'
key x
expect_end 0
if grep -q $'\e' "$T/dumb.out"; then fail "escape sequences on a dumb terminal: $(cat -v "$T/dumb.out")"; fi
screen | grep -qx '    1  0: 10 PRINT "HELLO"' || fail "dumb: listing line"
screen | grep -qx 'Print of file SHORT.BAS is complete.' || fail "dumb: completion"

echo "== TERM=dumb on 120 columns: lines as wide as the terminal"
wide_text="10 REM $(printf 'abcdefghij%.0s' $(seq 10))"
make_file wide.bas "$wide_text"
PRELUDE="export TERM=dumb; sleep 0.3" start 120 40 -- wide.bas /w120
tm pipe-pane -t app -o "cat >'$T/dumb-wide.out'"
wait_for 'Press any key'
key x
wait_for 'abcdefghij$'
key x
expect_end 0
# the 117 columns of the listing line go out as one line, not cut at column 80
wait_until 5 grep -q complete "$T/dumb-wide.out" || true
grep -q "^    1  0: $wide_text"$'\r' "$T/dumb-wide.out" ||
  fail "dumb: the wide line is not one line: $(cat -v "$T/dumb-wide.out")"

echo "== standard output redirected, the listing still on the terminal"
REDIRECT=">'$T/console.out'" start 80 24 -- short.bas
sleep 0.3
key x
wait_for 'HELLO'
expect_screen "listing alone on the terminal" "0 5 1" <<PIC
Page   1  SHORT.BAS  12-22-1991 09:05:07

File Date & Time = 12-21-1991, 17:33:00

    1  0: 10 PRINT "HELLO"
PIC
key x
expect_end 0
expect_screen "screen cleared by the last form feed" "0 1 1" </dev/null
grep -q $'^Press any key to continue . . .\r$' "$T/console.out" || fail "pause prompt not on standard output"
grep -q $'^Print of file SHORT.BAS is complete.\r$' "$T/console.out" || fail "completion not on standard output"
finish
