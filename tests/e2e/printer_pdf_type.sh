#!/usr/bin/env bash
# The PDF's type as poppler renders it (pdftoppm, four pixels to the point): no two rows
# touch (underscores and descenders over the capitals of the row below, CJK rows); box
# drawing and block elements of code page 437 and UTF-8 fill their cells, so that their
# lines run down through three rows and across three columns; combining marks after digits
# and letters sit on their own character, the blank after it white.
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime pdftoppm python3
support=$TAV_SOURCE_DIR/tests/support

source "$TAV_SOURCE_DIR/tests/support/pdf_listing.bash"
pdf_scratch

# sheet NAME FILE ARGS...: FILE listed into NAME.prn and NAME.pdf (A4).
sheet() {
  local name=$1
  shift
  run_fixed PAPERCONF="$T/a4" TAV_LST_PRN="$name.prn" "$@" >/dev/null 2>&1 || fail "$name: the printer file: exit $?"
  run_fixed PAPERCONF="$T/a4" TAV_LST_PRN="$name.pdf" "$@" >/dev/null 2>&1 || fail "$name: the PDF: exit $?"
}
# pixels CHECK NAME ENCODING COLUMNS ROWS TEXT...: pdf_pixels.py's CHECK on NAME's first sheet.
pixels() {
  local check=$1 name=$2
  shift 2
  python3 "$support/pdf_pixels.py" "$check" "$name.prn" "$name.pdf" "$@" >"$name.$check" ||
    fail "$name: $check: $(head -n 3 "$name.$check")"
}

# ---- rows that keep apart ----
for i in 1 2 3; do
  printf '%d0 PRINT "FSCK_DOWNCASED_X gjpqy_"\r\n%d5 PRINT "TOUCH_ME ABOVE_ALL HERE"\r\n' "$i" "$i"
done >rows.bas
sheet rows rows.bas /P
pixels gaps rows cp437 78 57 PRINT
sheet rows-wide rows.bas /P /W132 /B66
pixels gaps rows-wide cp437 132 68 PRINT
{
  printf '/* \xe6\xbc\xa2\xe5\xad\x97\xe3\x81\x8b\xe3\x81\xaa\xe6\xbc\xa2\xe5\xad\x97 gjpqy_ */\n'
  printf '/* \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3 TOUCH */\n'
  printf '/* \xe6\xbc\xa2\xe5\xad\x97\xe3\x81\x8b\xe3\x81\xaa\xe6\xbc\xa2\xe5\xad\x97 gjpqy_ */\n'
  printf '/* \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3 TOUCH */\n'
} >cjk.c
sheet cjk cjk.c /P /LC
pixels gaps cjk utf8 78 57 '/*'

# ---- box drawing and block elements join ----
# Code page 437: double and single frames, a double and a single line down three rows,
# the full block, the shades; lines of each kind across three cells.
{
  printf '10 REM \xc9\xcd\xcd\xcd\xbb \xda\xc4\xc4\xc4\xbf \xba \xb3 \xdb\xdb\xdb \xb0\xb1\xb2 \xcd\xcd\xcd \xc4\xc4\xc4\r\n'
  printf '20 REM \xba   \xba \xb3   \xb3 \xba \xb3 \xdb\xdb\xdb \xb0\xb1\xb2 \xcd\xcd\xcd \xc4\xc4\xc4\r\n'
  printf '30 REM \xc8\xcd\xcd\xcd\xbc \xc0\xc4\xc4\xc4\xd9 \xba \xb3 \xdb\xdb\xdb \xb0\xb1\xb2 \xcd\xcd\xcd \xc4\xc4\xc4\r\n'
} >boxes.bas
sheet boxes boxes.bas /P
for c in ║ │ █; do pixels down boxes cp437 78 57 "$c"; done
for c in ═ ─ █; do pixels across boxes cp437 78 57 "$c"; done
sheet boxes-wide boxes.bas /P /W132 /B66
for c in ║ │ █; do pixels down boxes-wide cp437 132 68 "$c"; done
for c in ═ ─ █; do pixels across boxes-wide cp437 132 68 "$c"; done
# UTF-8: the same characters from U+2500 to U+259F, in a C comment (the Oblique face).
{
  printf '/* \xe2\x95\x91 \xe2\x94\x82 \xe2\x94\x83 \xe2\x96\x88\xe2\x96\x88\xe2\x96\x88 \xe2\x95\x90\xe2\x95\x90\xe2\x95\x90 \xe2\x94\x81\xe2\x94\x81\xe2\x94\x81 */\n'
  printf '/* \xe2\x95\x91 \xe2\x94\x82 \xe2\x94\x83 \xe2\x96\x88\xe2\x96\x88\xe2\x96\x88 \xe2\x95\x90\xe2\x95\x90\xe2\x95\x90 \xe2\x94\x81\xe2\x94\x81\xe2\x94\x81 */\n'
  printf '/* \xe2\x95\x91 \xe2\x94\x82 \xe2\x94\x83 \xe2\x96\x88\xe2\x96\x88\xe2\x96\x88 \xe2\x95\x90\xe2\x95\x90\xe2\x95\x90 \xe2\x94\x81\xe2\x94\x81\xe2\x94\x81 */\n'
} >boxes.c
sheet boxes-utf8 boxes.c /P /LC
for c in ║ │ ┃ █; do pixels down boxes-utf8 utf8 78 57 "$c"; done
for c in ═ ━ █; do pixels across boxes-utf8 utf8 78 57 "$c"; done

# ---- combining marks on their own character ----
# After digits and capitals (no place for a mark in the font), after letters (with and
# without a precomposed form), one above and one below, each followed by a blank.
printf '10 X = 5\xcc\x80 + 7\xcc\x81 + 9\xcc\x82 + 0\xcc\x88 : Y = e\xcc\x88 + A\xcc\x8a\xcc\x81 + q\xcc\x81 + 1\xcc\x88\xcc\xa3 \r\n' >marks.bas
sheet marks marks.bas /P
pixels marks marks utf8 78 57 $'5\u0300' $'7\u0301' $'9\u0302' $'0\u0308' $'e\u0308' $'A\u030a\u0301' $'q\u0301' $'1\u0308\u0323'

finish
