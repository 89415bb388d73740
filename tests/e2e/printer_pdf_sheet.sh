#!/usr/bin/env bash
# The PDF's sheet as the reader chooses it and its grid, checked with poppler: the row
# pitch, cells and type on A4 and Letter (the default page, /w132 /b66), --paper (letter,
# a3; wins over PAPERSIZE), unknown paper names refused (--paper, PAPERSIZE: exit 2, one
# line, nothing written), --landscape, --n-up=2 and 4 (the sheets, each page on its part in
# reading order, every word inside its frame); the rows around the grid: a long path's page
# header in type of its own (the listing's type as without it, every character on the
# sheet), the file-stamp row of a wide margin; each listing of a PDF from row 0 of a new
# sheet; and the header's margin of one blank on the printer file.
# Time limit: 120 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime pdfinfo pdffonts pdftotext pdftoppm python3
support=$TAV_SOURCE_DIR/tests/support

source "$TAV_SOURCE_DIR/tests/support/pdf_listing.bash"
pdf_scratch
# page_png PDF SHEET: the sheet rendered as PDF-SHEET.png, for the eye.
page_png() { pdftoppm -png -r 50 -f "$2" -l "$2" -singlefile "$1" "${1%.pdf}-$2"; }

# ---- inputs ----
# Three listing pages at /p (55 lines a page), no line split.
for i in $(seq 1 150); do
  printf '%d PRINT "%s"\r\n' $((i * 10)) "$(printf 'ROW %.0s' $(seq 1 $((i % 10 + 1))))"
done >three.bas
TZ=UTC touch -d '1990-06-15 17:33:06' three.bas

# ---- the grid, its pitch and its type ----
# (/p: /w78 /b55 /m10, 57 rows with the header's)
sheets a4 cp437 1 78 57 three.bas /P
[ "$(size_of a4.pdf)" = "595.276 x 841.89 pts (A4)" ] || fail "a4: page size $(size_of a4.pdf)"
sheets letter cp437 1 78 57 PAPERSIZE=letter three.bas /P
[ "$(size_of letter.pdf)" = "612 x 792 pts (letter)" ] || fail "letter: page size $(size_of letter.pdf)"
sheets wide cp437 1 132 68 three.bas /P /W132 /B66
sheets wide-letter cp437 1 132 68 PAPERSIZE=letter three.bas /P /W132 /B66
sheets nup4 cp437 4 78 57 three.bas /P --n-up=4
sheets nup4-letter cp437 4 78 57 PAPERSIZE=letter three.bas /P --n-up=4
[ "$(size_of nup4.pdf)" = "595.276 x 841.89 pts (A4)" ] || fail "nup4: page size $(size_of nup4.pdf)"
[ "$(pages_of nup4.pdf)" = 1 ] || fail "nup4: $(pages_of nup4.pdf) sheets for 3 pages"

# ---- the paper ----
sheets paper-letter cp437 1 78 57 three.bas /P --paper=letter
[ "$(size_of paper-letter.pdf)" = "612 x 792 pts (letter)" ] || fail "--paper=letter: $(size_of paper-letter.pdf)"
sheets paper-a3 cp437 1 78 57 PAPERSIZE=letter three.bas /P --paper=A3
[ "$(size_of paper-a3.pdf)" = "841.89 x 1190.55 pts (A3)" ] || fail "--paper=A3: $(size_of paper-a3.pdf)"
# Unknown names are refused before anything is shown or written: exit 2, one line.
# refused NAME WHAT ARGS...: that refusal, an existing PDF kept as it was.
refused() {
  local name=$1 what=$2
  shift 2
  echo "yesterday's listing" >"$name.pdf"
  lst "$name" TAV_LST_PRN="$name.pdf" "$@"
  [ "$rc" -eq 2 ] || fail "$name: exit $rc, expected 2"
  [ ! -s "$name.out" ] || fail "$name: standard output holds $(head -c 80 "$name.out" | tr '\r\n' '  ')"
  [ "$(wc -l <"$name.err")" -eq 1 ] && grep -q "^tav_lst: $what: " "$name.err" ||
    fail "$name: standard error is not one line on $what: $(cat "$name.err")"
  [ "$(cat "$name.pdf")" = "yesterday's listing" ] || fail "$name: the PDF was written"
}
refused bogus-option '--paper=bogus' three.bas /P --paper=bogus
refused bogus-system 'PAPERSIZE=bogus' PAPERSIZE=bogus three.bas /P
# --paper wins over PAPERSIZE; PAPERSIZE is no matter where no PDF is made.
lst over PAPERSIZE=bogus TAV_LST_PRN=over.pdf three.bas /P --paper=a4
[ "$rc" -eq 0 ] && [ "$(size_of over.pdf)" = "595.276 x 841.89 pts (A4)" ] ||
  fail "over: exit $rc, $(size_of over.pdf)"
lst bytes PAPERSIZE=bogus TAV_LST_PRN=bytes.prn three.bas /P
[ "$rc" -eq 0 ] && cmp -s bytes.prn a4.prn || fail "bytes: exit $rc; the printer file is not the listing"

# ---- the sheet turned, and several pages to a sheet ----
sheets landscape cp437 1 78 57 three.bas /P --landscape
[ "$(size_of landscape.pdf)" = "841.89 x 595.276 pts (A4)" ] || fail "landscape: $(size_of landscape.pdf)"
[ "$(pages_of landscape.pdf)" = 3 ] || fail "landscape: $(pages_of landscape.pdf) sheets"
sheets nup2 cp437 2 78 57 three.bas /P --n-up=2
[ "$(size_of nup2.pdf)" = "841.89 x 595.276 pts (A4)" ] || fail "nup2: $(size_of nup2.pdf)"
[ "$(pages_of nup2.pdf)" = 2 ] || fail "nup2: $(pages_of nup2.pdf) sheets for 3 pages"
sheets nup2-letter cp437 2 78 57 three.bas /P --n-up=2 --paper=letter
[ "$(size_of nup2-letter.pdf)" = "792 x 612 pts (letter)" ] || fail "nup2-letter: $(size_of nup2-letter.pdf)"
sheets nup4-landscape cp437 4 78 57 three.bas /P --n-up=4 --landscape
[ "$(size_of nup4-landscape.pdf)" = "841.89 x 595.276 pts (A4)" ] ||
  fail "nup4-landscape: $(size_of nup4-landscape.pdf)"
# The grid is as large as its part of the sheet allows: larger type two to a sheet than
# four, and the designed pitch (10 characters to the inch) where a part holds more.
awk -v two="$(cat nup2.size)" -v four="$(cat nup4.size)" 'BEGIN { exit !(two > four * 1.2) }' ||
  fail "n-up: the type of two pages a sheet ($(cat nup2.size)) is not larger than of four ($(cat nup4.size))"
sheets nup2-narrow cp437 2 40 20 three.bas /P /W40 /B18 --n-up=2

# ---- rows wider than the grid ----
# A long path: its page headers in type of their own, the listing's type as without it.
deep=$(printf 'd%.0s' $(seq 1 98))
mkdir -p "p/$deep"
cp three.bas "p/$deep/long.bas"
long="p/$deep/long.bas" # 110 characters: a header row of 10 + 10 + 110 + 2 + 19 columns
sheets longpath cp437 1 78 57 "$long" /P
[ "$(cat longpath.size)" = "$(cat a4.size)" ] ||
  fail "longpath: the listing's type is $(cat longpath.size) pt, $(cat a4.size) without the path"
path=p
for i in $(seq 1 12); do path="$path/$(printf 'e%.0s' $(seq 1 240))"; done
mkdir -p "$path"
cp three.bas "$path/x.bas"
sheets longerpath cp437 1 78 57 "$path/x.bas" /P # about 3,000 columns
[ "$(cat longerpath.size)" = "$(cat a4.size)" ] ||
  fail "longerpath: the listing's type is $(cat longerpath.size) pt, $(cat a4.size) without the path"
# A name of 51 characters: the header is wider than the line width by 14 columns.
mkdir -p q
name51="q/$(printf 'n%.0s' $(seq 1 45)).bas"
cp three.bas "$name51"
sheets name51 cp437 1 78 57 "$name51" /P
# The file-stamp row of a wide margin: every one of its characters on the sheet.
sheets m40 cp437 1 78 57 three.bas /P /M40
pdftotext -layout m40.pdf m40.txt
grep -q ' 17:33:06$' m40.txt || fail "m40: the stamp row's time is not whole: $(grep -o ' 17:33:[0-9]*$' m40.txt)"
sheets m70 cp437 1 80 57 three.bas /P /NOL /M70 /W80

# ---- several listings in one PDF: each from row 0 of a new sheet ----
cp three.bas second.bas
lst second.ref TAV_LST_PRN=second.prn second.bas /P
lst multi TAV_LST_PRN=multi.pdf three.bas second.bas /P
python3 "$support/pdf_grid.py" a4.prn,second.prn multi.pdf cp437 78 57 >multi.diff ||
  fail "multi: the sheets are not the listings' pages: $(head -n 3 multi.diff)"
lst multi2 TAV_LST_PRN=multi2.pdf three.bas second.bas /P --n-up=2
python3 "$support/pdf_grid.py" --n-up 2 a4.prn,second.prn multi2.pdf cp437 78 57 >multi2.diff ||
  fail "multi2: the sheets are not the listings' pages: $(head -n 3 multi2.diff)"
[ "$(pages_of multi2.pdf)" = 4 ] || fail "multi2: $(pages_of multi2.pdf) sheets for two listings of 3 pages"

# ---- the page header's margin of one blank, on the printer file ----
printf '10 END\r\n' >m1.bas
TZ=UTC touch -d '1990-06-15 17:33:06' m1.bas
lst m1 TAV_LST_PRN=m1.prn m1.bas /P /M1
printf ' Page   1  M1.BAS  12-22-1991 09:05:07\r\n\r\n File Date & Time = 06-15-1990, 17:33:06\r\n\r\n     1  0: 10 END\r\n\f\r\n' >m1.want
cmp -s m1.prn m1.want || fail "m1: the printer file is $(od -c m1.prn | head -n 4)"

# The pictures, for a look: TAV_KEEP=1 keeps $T.
if [ -n "${TAV_KEEP:-}" ]; then
  for f in nup2 nup4 landscape longerpath m70; do page_png "$f.pdf" 1; done
  trap - EXIT
  echo "kept in $T"
fi
finish
