#!/usr/bin/env bash
# --pages on the printer: the printer file gets the bytes of the chosen pages only, which are
# the whole listing's bytes cut at its form feeds (page 1 from the start, every later page
# from the form feed that starts it, the closing form feed with the last page), numbered as
# in the whole listing, for every file named; the console says what it says without
# --pages. A PDF holds those pages' sheets, each as the whole PDF's sheet of that page, and
# the bookmarks of the listings that have one; with no sheet at all there is no PDF.
# A list not allowed lists nothing.
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime python3 pdfinfo pdftotext pdftohtml

source "$TAV_SOURCE_DIR/tests/support/pdf_listing.bash"
pdf_scratch

# chosen WHOLE LIST: the bytes of WHOLE's pages that LIST chooses, cut at its form feeds
# (one complete listing after another, each with its own pages from 1).
chosen() {
  python3 - "$1" "$2" <<'PY'
import re
import sys
whole = open(sys.argv[1], "rb").read()
ranges = []
for item in sys.argv[2].split(","):
    first, dash, last = item.partition("-")
    ranges.append((int(first or 1), int(last) if last else 1 << 62) if dash else (int(first), int(first)))
out = b""
# A listing's closing form feed is the one the end, or the next listing's page 1, follows.
closing = [m.end() for m in re.finditer(rb"\f\r\n(?= *Page   1  |$)", whole)]
begin = 0
for end in closing:
    listing = whole[begin:end]
    begin = end
    starts = [0] + [i for i in range(1, len(listing)) if listing[i:i + 1] == b"\f"]
    starts.pop()  # the closing form feed goes with the last page
    for k, start in enumerate(starts):
        stop = starts[k + 1] if k + 1 < len(starts) else len(listing)
        if any(a <= k + 1 <= b for a, b in ranges):
            out += listing[start:stop]
sys.stdout.buffer.write(out)
PY
}

for i in $(seq 1 70); do printf '%d REM LINE %d\r\n' $((i * 10)) "$i"; done >big.bas
for i in $(seq 1 30); do printf '%d PRINT %d\r\n' $((i * 10)) "$i"; done >small.bas
lst whole TAV_LST_PRN=whole.prn big.bas /p /b20
[ "$rc" -eq 0 ] || fail "whole listing: exit $rc"
[ "$(tr -cd '\f' <whole.prn | wc -c)" = 4 ] || fail "the listing is not of four pages"
lst both TAV_LST_PRN=both.prn big.bas small.bas /p /b20

echo "== the printer file"
for list in 2 2-3 3- -1 1,3 4 9 3,1-2 1-; do
  lst "chosen" TAV_LST_PRN=chosen.prn big.bas /p /b20 --pages="$list"
  [ "$rc" -eq 0 ] || fail "--pages=$list: exit $rc"
  chosen whole.prn "$list" >expected.prn
  cmp -s chosen.prn expected.prn || fail "--pages=$list: the printer file is not those pages' bytes"
  cmp -s chosen.out whole.out || fail "--pages=$list: the console differs: $(diff whole.out chosen.out | head -n 4)"
  [ ! -s chosen.err ] || fail "--pages=$list: standard error: $(cat chosen.err)"
  # Several files: each a listing of its own, its pages counted from 1.
  lst "chosen" TAV_LST_PRN=chosen.prn --pages "$list" big.bas small.bas /p /b20
  chosen both.prn "$list" >expected.prn
  cmp -s chosen.prn expected.prn || fail "--pages=$list, two files: not those pages' bytes"
done
# The page numbers are the whole listing's.
lst chosen TAV_LST_PRN=chosen.prn big.bas /p /b20 --pages=1,3
[ "$(tr -d '\r' <chosen.prn | grep -c '^          Page ')" = 2 ] || fail "--pages=1,3: not two page headers"
grep -q '^          Page   3  BIG.BAS' chosen.prn || fail "--pages=1,3: page 3 is not numbered 3"
grep -q 'File Date & Time' chosen.prn || fail "--pages=1,3: page 1 without its stamp line"
lst chosen TAV_LST_PRN=chosen.prn big.bas /p /b20 --pages=2-
grep -q 'File Date & Time' chosen.prn && fail "--pages=2-: the stamp line of page 1"
[ "$(head -c 3 chosen.prn | od -An -c | tr -d ' ')" = '\f\r\n' ] ||
  fail "--pages=2-: page 2 does not begin with its form feed"

echo "== lists not allowed"
for list in 0 3-2 x ''; do
  rm -f chosen.prn
  lst refused TAV_LST_PRN=chosen.prn big.bas /p --pages="$list"
  [ "$rc" -eq 2 ] || fail "--pages=$list: exit $rc, expected 2"
  [ ! -s refused.out ] || fail "--pages=$list: the console says: $(head -n 2 refused.out)"
  [ "$(cat refused.err)" = "tav_lst: the value \"$list\" of --pages is not allowed: --pages takes pages and ranges counted from 1, separated by commas: 3,5-7,9- or -2" ] ||
    fail "--pages=$list: standard error: $(cat refused.err)"
  [ ! -e chosen.prn ] || fail "--pages=$list: the printer file was made"
done

echo "== a PDF"
lst wholepdf TAV_LST_PRN=whole.pdf big.bas /p /b20
[ "$rc" -eq 0 ] || fail "whole PDF: exit $rc"
# sheet PDF N: the text of sheet N, as laid out.
sheet() { pdftotext -layout -f "$2" -l "$2" "$1" - 2>/dev/null; }
for case in "2,4:2 4" "3-:3 4" "-1:1" "1,3:1 3"; do
  list=${case%%:*}
  read -r -a want <<<"${case#*:}"
  lst chosenpdf TAV_LST_PRN=chosen.pdf big.bas /p /b20 --pages="$list"
  [ "$rc" -eq 0 ] || fail "PDF --pages=$list: exit $rc"
  pages=$(pdfinfo chosen.pdf 2>/dev/null | sed -n 's/^Pages: *//p')
  [ "$pages" = "${#want[@]}" ] || fail "PDF --pages=$list: $pages sheets, expected ${#want[@]}"
  for k in "${!want[@]}"; do
    n=${want[$k]}
    sheet chosen.pdf $((k + 1)) >got.txt
    sheet whole.pdf "$n" >want.txt
    grep -Eq "Page +$n +BIG.BAS" got.txt || fail "PDF --pages=$list: sheet $((k + 1)) is not page $n"
    cmp -s got.txt want.txt || fail "PDF --pages=$list: sheet $((k + 1)) differs from the whole PDF's page $n"
  done
done
# Past the end: no sheet, so no document: a new file is not made, an existing one stays as
# it was, a pipe gets nothing.
rm -f chosen.pdf
lst chosenpdf TAV_LST_PRN=chosen.pdf big.bas /p /b20 --pages=9
[ "$rc" -eq 0 ] || fail "PDF --pages=9: exit $rc"
cmp -s chosenpdf.out wholepdf.out || fail "PDF --pages=9: the console differs: $(diff wholepdf.out chosenpdf.out | head -n 4)"
[ ! -s chosenpdf.err ] || fail "PDF --pages=9: standard error: $(cat chosenpdf.err)"
[ ! -e chosen.pdf ] || fail "PDF --pages=9: a PDF of $(pages_of chosen.pdf) sheets was made"
cp whole.pdf chosen.pdf
lst chosenpdf TAV_LST_PRN=chosen.pdf big.bas small.bas /p /b20 --pages=9
[ "$rc" -eq 0 ] || fail "PDF --pages=9, an existing file: exit $rc"
cmp -s whole.pdf chosen.pdf || fail "PDF --pages=9: the existing PDF was changed"
rc=0
run_fixed PAPERCONF="$T/a4" TAV_LST_FORMAT=pdf TAV_LST_PRN=- big.bas /p --pages=9 </dev/null 2>piped.err |
  cat >piped.pdf || rc=$?
[ "$rc" -eq 0 ] || fail "PDF --pages=9 on a pipe: exit $rc"
[ ! -s piped.pdf ] || fail "PDF --pages=9 on a pipe: $(stat -c %s piped.pdf) bytes"
# Several files, pages chosen in some: those listings' sheets and bookmarks alone.
lst small TAV_LST_PRN=small.prn small.bas /p /b20
[ "$(formfeeds small.prn)" -lt 3 ] || fail "SMALL.BAS has a third page"
for order in "small.bas big.bas" "big.bas small.bas"; do
  read -r -a files <<<"$order"
  lst chosenpdf TAV_LST_PRN=chosen.pdf "${files[@]}" /p /b20 --pages=3-
  [ "$rc" -eq 0 ] || fail "PDF $order --pages=3-: exit $rc"
  [ "$(pages_of chosen.pdf)" = 2 ] || fail "PDF $order --pages=3-: $(pages_of chosen.pdf) sheets, expected 2"
  for k in 1 2; do
    sheet chosen.pdf $k >got.txt
    sheet whole.pdf $((k + 2)) >want.txt
    cmp -s got.txt want.txt || fail "PDF $order --pages=3-: sheet $k is not BIG.BAS's page $((k + 2))"
  done
  pdfinfo chosen.pdf 2>/dev/null | grep -qx 'Title: *BIG.BAS' ||
    fail "PDF $order --pages=3-: $(pdfinfo chosen.pdf 2>/dev/null | grep Title)"
  [ "$(pdftohtml -xml -i -stdout chosen.pdf 2>/dev/null | grep -o '<item[^>]*>[^<]*</item>')" = \
    '<item page="1">BIG.BAS</item>' ] || fail "PDF $order --pages=3-: bookmarks are not BIG.BAS's alone"
done

finish
