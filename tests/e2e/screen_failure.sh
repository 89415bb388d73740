#!/usr/bin/env bash
# The failure stop on a real terminal: the report after a line break, "Hit any key to
# return to system", one key, exit code 255, the terminal as it was; before the listing
# (a missing file) and in the middle of one (a line too long), at 80x24 and 120x40; a
# file-size limit met by the printer file or the PDF is a full disk.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

make_file toolong.bas "10 PRINT \"FIRST\"" "20 REM $(printf '%40000s' | tr ' ' x)"

for size in "80 24" "120 40"; do
  set -- $size
  echo "== missing file at ${1}x$2"
  start "$1" "$2" -- nothere.bas
  wait_for 'Hit any key'
  expect_screen "report" "31 8 1" <<PIC

$BANNER_TITLE
$BANNER_NOTICE

NOTHERE.BAS  12-22-1991 09:05:07

File not found in module TAV_LST1 at address 1F3A:0104

Hit any key to return to system
PIC
  key Enter
  expect_end 255
  c=$(cursor)
  [ "$c" = "0 9 1" ] || fail "cursor after the key: $c"

  echo "== a line too long in the middle of a listing at ${1}x$2"
  start "$1" "$2" -- toolong.bas
  wait_for 'Press any key'
  key x
  wait_for 'Hit any key'
  got=$(screen | sed -n '7,16p')
  want=$(printf '%s\n' "Page   1  TOOLONG.BAS  12-22-1991 09:05:07" "" \
    "File Date & Time = 12-21-1991, 17:33:00" "" '    1  0: 10 PRINT "FIRST"' "")
  [ "$(printf '%s\n' "$got" | head -n 6)" = "$want" ] || fail "page before the report: $got"
  printf '%s\n' "$got" | sed -n 7p | grep -qE '^Illegal function call in module TAV_LST1 at address [0-9A-F]{4}:[0-9A-F]{4}$' ||
    fail "report line: $(printf '%s\n' "$got" | sed -n 7p)"
  [ "$(printf '%s\n' "$got" | sed -n 8,9p)" = "$(printf '\nHit any key to return to system')" ] || fail "hit any key"
  key C-c
  expect_end 255
done
# A file-size limit is a full disk: the write that passes it fails, the program reports
# "Device fault" and ends as at any failure, never killed by the limit's signal.
lines=()
for i in $(seq 1 300); do lines+=("$((i * 10)) REM LINE $i"); done
make_file long.bas "${lines[@]}"
for printer in "TAV_LST_PRN=out.prn" "TAV_LST_FORMAT=pdf TAV_LST_PRN=out.pdf"; do
  echo "== a file-size limit with $printer"
  # shellcheck disable=SC2086 # the printer's settings, one word each
  PRELUDE="ulimit -f 4" start 80 24 $printer -- long.bas /p
  wait_for 'Hit any key' || continue
  screen | grep -qx 'Device fault in module TAV_LST1 at address [0-9A-F]\{4\}:[0-9A-F]\{4\}' ||
    fail "$printer: no Device fault"
  key x
  expect_end 255
  screen | grep -q 'File size limit' && fail "$printer: ended by the limit's signal"
done
finish
