#!/usr/bin/env bash
# A UTF-8 source on a real terminal: its characters drawn as themselves (a wide one in two
# cells, never split at the row end, marks with their character), its name in the header
# as it was written; on a terminal that is not UTF-8, "?" for what it cannot show.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

han40=$(printf '中%.0s' $(seq 1 40))
make_file café.bas '10 REM café — naïve 中文' "20 A\$ = \"$han40\"" $'30 REM e\xcc\x81 n\xcc\x83'
make_file wide.bas "10 REM $han40"

# The console's rows above page 1: the banner, the header text, the first pause.
console_rows() {
  echo
  echo "$BANNER_TITLE"
  echo "$BANNER_NOTICE"
  echo
  echo "$1  12-22-1991 09:05:07"
  echo "Press any key to continue . . ."
}

page1() {
  console_rows "CAFé.BAS"
  echo "Page   1  CAFé.BAS  12-22-1991 09:05:07"
  echo
  echo "File Date & Time = 12-21-1991, 17:33:00"
  echo
  echo "    1  0: 10 REM café — naïve 中文"
  echo '    2  0: 20 A$ = "'
  # 35 wide characters fill the 70 columns of text; the rest is the continuation
  echo "       +: ${han40:0:35}"
  echo "       +: ${han40:35}\""
  printf '    3  0: 30 REM e\xcc\x81 n\xcc\x83\n'
  echo "Press any key to continue . . ."
}

for size in "80 24" "120 40"; do
  set -- $size
  echo "== a UTF-8 file at ${1}x$2"
  start "$1" "$2" -- café.bas
  wait_for 'Press any key'
  expect_screen "first pause" "31 5 1" <<PIC

$BANNER_TITLE
$BANNER_NOTICE

CAFé.BAS  12-22-1991 09:05:07
Press any key to continue . . .
PIC
  key x
  wait_for 'REM e'
  expect_screen "the page" "31 15 1" <<PIC
$(page1)
PIC
  key x
  wait_for 'is complete'
  expect_screen "the end" "0 2 1" <<PIC

Print of file CAFé.BAS is complete.
PIC
  expect_end 0
done

echo "== a wide character at the row end goes to the next row"
start 80 24 -- wide.bas /w100
wait_for 'Press any key'
key x
wait_for 'REM'
# 17 columns of head and text, then 31 wide characters to column 79: the 32nd would take
# columns 80 and 81, so column 80 stays blank and it begins the next row.
expect_screen "the page" "31 12 1" <<PIC
$(console_rows WIDE.BAS)
Page   1  WIDE.BAS  12-22-1991 09:05:07

File Date & Time = 12-21-1991, 17:33:00

    1  0: 10 REM ${han40:0:31}
${han40:31}
Press any key to continue . . .
PIC
key x
expect_end 0

echo "== a terminal that is not UTF-8"
start 80 24 LANG=C LC_ALL=C -- café.bas
wait_for 'Press any key'
key x
wait_for 'REM e'
expect_screen "the page" "31 15 1" <<PIC
$(console_rows "CAF?.BAS")
Page   1  CAF?.BAS  12-22-1991 09:05:07

File Date & Time = 12-21-1991, 17:33:00

    1  0: 10 REM caf? ? na?ve ????
    2  0: 20 A\$ = "
       +: $(printf '?%.0s' $(seq 1 70))
       +: ??????????"
    3  0: 30 REM e n
Press any key to continue . . .
PIC
key x
expect_end 0
finish
