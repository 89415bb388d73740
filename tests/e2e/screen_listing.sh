#!/usr/bin/env bash
# A short listing with its two pauses and a three-page listing, on a real terminal at
# 80x24 and 120x40 (where the screen is the pane's size): every picture at a wait and at
# the end, cell by cell; Ctrl-\ answers a pause like any key and echoes nothing (Ctrl-C
# there is the break, screen_jobs.sh); the terminal is left as it was.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

make_file short.bas "10 PRINT \"HELLO\"" "20 GOTO 10" "30 END"
make_three_bas

long_dir=directory_with_a_name_long_enough_to_make_the_header_wrap
mkdir -p "$T/$long_dir"
make_file "$long_dir/x.bas" "10 END"

for size in "80 24" "120 40"; do
  set -- $size
  echo "== a header wider than the screen at ${1}x$2"
  start "$1" "$2" -- "$long_dir/x.bas"
  wait_for 'Press any key'
  key x
  wait_for '10 END'
  text="${long_dir^^}/X.BAS  12-22-1991 09:05:07"
  header="Page   1  $text"
  # on 80 columns both the console's header text and the page header wrap onto the next
  # row (the row after the page header is its blank line); on 120 neither does
  picture=$(as_screen <<PIC

$BANNER_TITLE
$BANNER_NOTICE

$text
Press any key to continue . . .
$header

File Date & Time = 12-21-1991, 17:33:00

    1  0: 10 END
Press any key to continue . . .
PIC
)
  [ "$1" = 120 ] || [ "$(last_row "$picture")" = 13 ] || fail "the header does not wrap at 80"
  expect_screen "wrapped header" "31 $(last_row "$picture") 1" <<<"$picture"
  key x
  expect_end 0
done

for size in "80 24" "120 40"; do
  set -- $size
  echo "== short listing at ${1}x$2"
  start "$1" "$2" -- short.bas
  wait_for 'Press any key'
  expect_screen "first pause" "31 5 1" <<PIC

$BANNER_TITLE
$BANNER_NOTICE

SHORT.BAS  12-22-1991 09:05:07
Press any key to continue . . .
PIC
  key 'C-\'
  wait_for '30 END'
  expect_screen "last pause" "31 13 1" <<PIC

$BANNER_TITLE
$BANNER_NOTICE

SHORT.BAS  12-22-1991 09:05:07
Press any key to continue . . .
Page   1  SHORT.BAS  12-22-1991 09:05:07

File Date & Time = 12-21-1991, 17:33:00

    1  0: 10 PRINT "HELLO"
    2  0: 20 GOTO 10
    3  0: 30 END
Press any key to continue . . .
PIC
  key q
  expect_end 0
  expect_screen "end" "0 2 1" <<PIC

Print of file SHORT.BAS is complete.
PIC

  echo "== three pages at ${1}x$2"
  start "$1" "$2" -- three.bas
  wait_for 'Press any key'
  key x
  wait_for 'LINE 16$'
  picture=$(three_page1_screen)
  expect_screen "page 1" "31 $(last_row "$picture") 1" <<<"$picture"
  key Enter
  wait_for 'LINE 34'
  expect_screen "page 2" "31 21 1" < <(three_page 2)
  key Space
  wait_for 'LINE 40'
  expect_screen "page 3" "31 9 1" < <(three_page 3)
  key Up  # an escape sequence is one key
  expect_end 0
  expect_screen "three pages end" "0 2 1" <<PIC

Print of file THREE.BAS is complete.
PIC
done
finish
