#!/usr/bin/env bash
# The printer as a PDF file (TAV_LST_PRN=listing.pdf, TAV_LST_FORMAT=pdf), checked with
# poppler: one sheet per listing page on the system's paper (A4, Letter), every row's
# characters on their row and column of the grid (code page 437 box drawing and control
# glyphs, accents, UTF-8 with CJK in two cells and combining marks, an invalid byte, a
# single-byte file's UTF-8 name),
# fonts embedded, nothing within a quarter inch of an edge for /m0, /w132 /b66 and the
# default, the document information, several files in one PDF with a bookmark each, the
# PDF on standard output with the console on standard error, TAV_LST_FORMAT=raw onto a
# .pdf name, and the failures: a full disk, a listing that fails midway, no PDF module.
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime pdfinfo pdffonts pdftotext pdftohtml python3
support=$TAV_SOURCE_DIR/tests/support

T=$(mktemp -d)
trap 'mountpoint -q "$T/full" 2>/dev/null && umount "$T/full"; rm -rf "$T"' EXIT
cd "$T"

# The paper is each run's own (PAPERSIZE, the papersize file), never the caller's.
unset PAPERSIZE
source "$TAV_SOURCE_DIR/tests/support/pdf_listing.bash"

# ---- inputs ----
echo a4 >a4 # the papersize file of most runs
# Three pages and more of full-width lines, a form feed inside a line, a code page 437 box
# with accents, and the control bytes the screen shows as glyphs.
{
  for i in $(seq 1 70); do
    printf '%d PRINT "%s"\r\n' $((i * 10)) "$(printf 'COLUMNS%.0s' $(seq 1 $((i % 13 + 1))))"
  done
  printf '800 REM BREAK HERE\f\r\n810 REM AFTER THE BREAK\r\n'
  printf '820 PRINT "\xc9\xcd\xcd\xbb caf\x82 na\x8bve \xe1"\r\n830 PRINT "\xc8\xcd\xcd\xbc \x9c\xf8\xfb\xb1"\r\n'
  printf '840 REM \x01\x02\x03\x04\x05\x06 \x0e \x18\x19\x1b\x7f \xb0\xb1\xb2\xdb\r\n'
  for i in $(seq 85 140); do printf '%d REM %s\r\n' $((i * 10)) "$(printf 'X%.0s' $(seq 1 $((i % 70))))"; done
} >pages.bas
# UTF-8: CJK, Hangul and full-width punctuation (two cells each), combining marks, accents,
# characters of fallback fonts; past the first block (which decides the encoding) an
# invalid byte.
{
  printf '/* \xe6\xbc\xa2\xe5\xad\x97\xe3\x81\x8b\xe3\x81\xaa \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4\xef\xbc\x81 */\n'
  printf 'int caf\xc3\xa9 = 1; // e\xcc\x81a\xcc\x88\xcc\xa3\n'
  printf 'char *s = "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90 \xc3\xa0\xc3\xa7";\n'
  # A precomposed character no monospaced face has, and the same with marks; one broader
  # than the cells of /W132 (narrowed to them); a private-use character (the replacement
  # glyph); a zero-width blank (nothing drawn).
  printf '/* \xc7\xba\xc7\xbb A\xcc\x8a\xcc\x81a\xcc\x8a\xcc\x81 \xd7\x90 \xee\x80\x80 x\xe2\x80\x8by */\n'
} >wide.c
{
  cat wide.c
  for i in $(seq 1 1700); do printf 'int v%d = %d; /* filler of the first block */\n' "$i" "$i"; done
  printf 'int x = 2; /* \xff bad */\n'
} >invalid.c

# ---- the grid, on A4 and on Letter ----
# The printer's defaults: /p is /w78 /b55 /m10 (57 rows with the header's).
sheets a4 cp437 1 78 57 pages.bas /P
[ "$(size_of a4.pdf)" = "595.276 x 841.89 pts (A4)" ] || fail "a4: page size $(size_of a4.pdf)"
[ "$(pages_of a4.pdf)" = "$(formfeeds a4.prn)" ] || fail "a4: $(pages_of a4.pdf) sheets for $(formfeeds a4.prn) pages"
sheets letter cp437 1 78 57 PAPERSIZE=letter pages.bas /P
[ "$(size_of letter.pdf)" = "612 x 792 pts (letter)" ] || fail "letter: page size $(size_of letter.pdf)"
[ "$(pages_of letter.pdf)" = "$(formfeeds letter.prn)" ] || fail "letter: sheets $(pages_of letter.pdf)"
# The papersize file when PAPERSIZE is not set; A4 when neither names a size.
echo letter >papersize
sheets conf cp437 1 78 57 PAPERCONF="$T/papersize" pages.bas /P
[ "$(size_of conf.pdf)" = "612 x 792 pts (letter)" ] || fail "conf: page size $(size_of conf.pdf)"
sheets none cp437 1 78 57 PAPERCONF="$T/nothing" pages.bas /P
[ "$(size_of none.pdf)" = "595.276 x 841.89 pts (A4)" ] || fail "none: page size $(size_of none.pdf)"
# Smaller type for a wider or longer page; no margin of the listing's own.
sheets wide cp437 1 132 68 pages.bas /P /W132 /B66
sheets wide-letter cp437 1 132 68 PAPERSIZE=letter pages.bas /P /W132 /B66
sheets m0 cp437 1 78 57 pages.bas /P /M0 /NOL
sheets utf8 utf8 1 78 57 wide.c /P /LC
sheets utf8-wide utf8 1 132 68 wide.c /P /LC /W132 /B66 # (cells as narrow as the type)
sheets invalid utf8 1 78 57 invalid.c /P /LC

# The characters as the screen shows them (pdftotext -layout: the text layer's rows).
pdftotext -layout a4.pdf a4.txt
for text in '820 PRINT "╔══╗ café naïve ß"' '830 PRINT "╚══╝ £°√▒"' '840 REM ☺☻♥♦♣♠ ♫ ↑↓←⌂ ░▒▓█'; do
  grep -qF -- "$text" a4.txt || fail "a4: no row '$text' in the text layer"
done
pdftotext -layout utf8.pdf utf8.txt
for text in '漢字かな 한국어！' '"┌─┐ àç"'; do
  grep -qF -- "$text" utf8.txt || fail "utf8: no row '$text' in the text layer"
done
# A single-byte file's UTF-8 name as written in its page header, its text as code page 437.
printf '10 REM \xda\xc4\xbf \x81\r\n20 END\r\n' >menü.bas
lst menu TAV_LST_PRN=menu.pdf menü.bas /P
[ "$rc" -eq 0 ] || fail "menu: exit $rc"
pdftotext -layout menu.pdf menu.txt
# (-layout widens the blanks between words)
grep -qE -- '^ *Page +1 +MENü\.BAS +12-22-1991 09:05:07$' menu.txt ||
  fail "menu: the header's name is not UTF-8: $(head -n 1 menu.txt)"
grep -qE -- ' 10 REM ┌─┐ ü$' menu.txt || fail "menu: the text is not code page 437"
! grep -qF '├╝' menu.txt || fail "menu: a UTF-8 name read as code page 437"
pdftotext -layout invalid.pdf invalid.txt
grep -qF -- 'int x = 2; /* � bad */' invalid.txt || fail "invalid: the invalid byte is not U+FFFD"

# ---- the document information ----
info=$(pdfinfo a4.pdf)
grep -qx 'Title: *PAGES.BAS' <<<"$info" || fail "title: $(grep Title <<<"$info")"
grep -qx 'Creator: *tav_lst 1.01' <<<"$info" || fail "creator: $(grep Creator <<<"$info")"
grep -qx 'CreationDate: *Sun Dec 22 09:05:07 1991 UTC' <<<"$info" || fail "date: $(grep CreationDate <<<"$info")"

# ---- several files, one PDF, a bookmark each ----
lst multi.ref TAV_LST_PRN=multi.prn pages.bas wide.c /P
lst multi TAV_LST_PRN=Multi.PDF pages.bas wide.c /P
[ "$rc" -eq 0 ] || fail "multi: exit $rc"
[ "$(pages_of Multi.PDF)" = "$(formfeeds multi.prn)" ] || fail "multi: $(pages_of Multi.PDF) sheets for $(formfeeds multi.prn) pages"
first=$(formfeeds a4.prn)
pdftohtml -xml -i -stdout Multi.PDF >multi.xml 2>/dev/null
python3 - "$first" multi.xml <<'EOF' || fail "multi: the bookmarks: $(grep -A3 '<outline' multi.xml | head -n 5)"
import re, sys
first, xml = int(sys.argv[1]), open(sys.argv[2], encoding="utf-8", errors="replace").read()
items = re.findall(r'<item page="(\d+)">([^<]*)</item>', xml)
sys.exit(0 if items == [("1", "PAGES.BAS"), (str(first + 1), "WIDE.C")] else 1)
EOF
grep -qx 'Title: *PAGES.BAS, WIDE.C' <<<"$(pdfinfo Multi.PDF)" || fail "multi: title $(pdfinfo Multi.PDF | grep Title)"

# ---- standard output, and the kind forced ----
lst stdout TAV_LST_FORMAT=pdf TAV_LST_PRN=- pages.bas /P
[ "$rc" -eq 0 ] || fail "stdout: exit $rc"
[ "$(head -c 5 stdout.out)" = "%PDF-" ] || fail "stdout: standard output holds no PDF"
[ "$(pages_of stdout.out)" = "$(formfeeds a4.prn)" ] || fail "stdout: sheets $(pages_of stdout.out)"
grep -q "Print of file PAGES.BAS is complete." stdout.err || fail "stdout: the console is not on standard error"
# A reader that goes away ends the run as it ends a filter: 141, no report.
for i in $(seq 1 40); do cat pages.bas; done >many.bas
rc=0
env "${FIXED_CLOCK[@]}" TAV_LST_FORMAT=PDF TAV_LST_PRN=- timeout 60 "$TAV_LST" many.bas /P </dev/null \
  2>piped.err | head -c 100 >/dev/null || rc=${PIPESTATUS[0]}
[ "$rc" -eq 141 ] || fail "piped: exit $rc, expected 141"
! grep -q "in module TAV_LST1" piped.err || fail "piped: a failure report: $(tail -n 1 piped.err)"
lst raw TAV_LST_FORMAT=raw TAV_LST_PRN=raw.pdf pages.bas /P
[ "$rc" -eq 0 ] || fail "raw: exit $rc"
cmp -s a4.prn raw.pdf || fail "raw: TAV_LST_FORMAT=raw onto a .pdf name did not write the printer's bytes"
# TAV_LST_FORMAT=pdf onto any name.
lst forced TAV_LST_FORMAT=pdf TAV_LST_PRN=forced.prn pages.bas /P
[ "$(pages_of forced.prn)" = "$(formfeeds a4.prn)" ] || fail "forced: no PDF in forced.prn"

# ---- failures ----
lst devfull TAV_LST_PRN=/dev/full TAV_LST_FORMAT=pdf pages.bas /P
expect_failure devfull "Device fault" 21C0:0342
# A disk that fills up: the document does not fit, no PDF is left.
if mkdir full && mount -t tmpfs -o size=16k tmpfs full 2>/dev/null; then
  lst tmpfs TAV_LST_PRN=full/listing.pdf pages.bas wide.c /P
  # (the document's end, its fonts, is what no longer fits)
  expect_failure tmpfs "Device fault" 21C0:0388
  # (and it shows before the last listing is said to be complete)
  ! grep -q "Print of file WIDE.C is complete." tmpfs.out || fail "tmpfs: the listing was said to be complete"
  [ ! -s full/listing.pdf ] || fail "tmpfs: a PDF of $(stat -c %s full/listing.pdf) bytes is left on the full disk"
  umount full
else
  echo "tmpfs: cannot mount one here: the full disk is /dev/full alone"
fi
# A listing that fails after sheets were made: the file is left as it was.
{
  awk 'BEGIN { for (i = 1; i <= 4000; i++) printf "%d PRINT \"LINE %d\"\r\n", i * 10, i }'
  head -c 40000 /dev/zero | tr '\0' X
  printf '\r\n'
} >long.bas
echo "an old listing" >midway.pdf
lst midway TAV_LST_PRN=midway.pdf long.bas /P
expect_failure midway "Illegal function call" 1F3A:0250
[ "$(cat midway.pdf)" = "an old listing" ] || fail "midway: the file holds $(stat -c %s midway.pdf) bytes, not what it held"
# The program without its PDF module beside it: "Device unavailable", no file made.
mkdir alone
cp "$TAV_LST" alone/tav_lst
rc=0
env "${FIXED_CLOCK[@]}" TAV_LST_PRN=alone.pdf timeout 20 alone/tav_lst pages.bas /P </dev/null >alone.out 2>&1 || rc=$?
expect_failure alone "Device unavailable" 21C0:0310
[ ! -e alone.pdf ] || fail "alone: a file was made without the module"

finish
