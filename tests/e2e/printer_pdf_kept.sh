#!/usr/bin/env bash
# A PDF keeps what was made. Several files into one PDF where a later one fails (missing,
# a line too long, SIGTERM while it is listed): the finished PDF holds the listings
# completed before it (their pages, their bookmarks, the document's end). A failure before
# any listing is complete (each of those, a full disk, no fonts, no file descriptor to
# spare) leaves an existing PDF byte for byte as it was. On standard output redirected
# with `>>`, a failure takes back only what this run wrote; a pipe gets a finished PDF of
# the listings completed. On a full disk, the listings before the last one that does not fit
# stay in a finished PDF. A name that is not UTF-8
# titles and bookmarks the PDF as its page header shows it; a file named just ".pdf"
# gets a PDF.
# Time limit: 90 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime pdfinfo pdftotext pdftohtml python3

T=$(mktemp -d)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  mountpoint -q "$T/full" 2>/dev/null && umount "$T/full"
  rm -rf "$T"
}
trap cleanup EXIT
cd "$T"
unset PAPERSIZE
echo a4 >a4

source "$TAV_SOURCE_DIR/tests/support/pdf_listing.bash"
# finished NAME PDF TITLE BOOKMARK...: PDF is a whole document (poppler reads it, it ends
# with the end-of-file mark) titled TITLE, one sheet and one bookmark per listing, in order,
# each sheet showing its listing's first line.
finished() {
  local name=$1 pdf=$2 title=$3
  shift 3
  local info
  if ! info=$(pdfinfo "$pdf" 2>&1); then
    fail "$name: not a PDF poppler reads: $(head -n 1 <<<"$info")"
    return
  fi
  [ "$(tail -c 6 "$pdf" | tr -d '\r\n')" = "%%EOF" ] || fail "$name: the document has no end"
  grep -qx "Title: *$title" <<<"$info" || fail "$name: $(grep Title <<<"$info" || echo no title)"
  grep -qx "Pages: *$#" <<<"$info" || fail "$name: $(grep Pages <<<"$info"), expected $#"
  pdftohtml -xml -i -stdout "$pdf" >"$name.xml" 2>/dev/null
  python3 - "$name.xml" "$@" <<'EOF' || fail "$name: bookmarks $(grep -o '<item[^/]*</item>' "$name.xml" | tr '\n' ' ')"
import re, sys
xml = open(sys.argv[1], encoding="utf-8").read()
items = re.findall(r'<item page="(\d+)">([^<]*)</item>', xml)
sys.exit(0 if items == [(str(i + 1), t) for i, t in enumerate(sys.argv[2:])] else 1)
EOF
  local sheet=0 bookmark
  for bookmark in "$@"; do
    sheet=$((sheet + 1))
    pdftotext -f $sheet -l $sheet -layout "$pdf" - | grep -q "PRINT \"${bookmark%%.*}\"" ||
      fail "$name: sheet $sheet is not ${bookmark}'s listing"
  done
}
# same NAME FILE: FILE is byte for byte the good PDF made at the start.
same() { cmp -s good.pdf "$2" || fail "$1: the existing PDF was changed ($(stat -c %s "$2") bytes)"; }

# ---- inputs ----
for name in alpha bravo charlie; do
  printf '10 PRINT "%s"\r\n20 END\r\n' "${name^^}" >"$name.bas"
done
# Sheets of lines, then one too long to list: the listing fails after pages were made.
{
  awk 'BEGIN { for (i = 1; i <= 4000; i++) printf "%d PRINT \"LINE %d\"\r\n", i * 10, i }'
  head -c 40000 /dev/zero | tr '\0' X
  printf '\r\n'
} >long.bas
lst good TAV_LST_PRN=good.pdf charlie.bas /P
finished good good.pdf CHARLIE.BAS CHARLIE.BAS

# ---- several files, a later one failing: the completed listings stay ----
lst missing TAV_LST_PRN=missing.pdf alpha.bas bravo.bas none.bas /P
expect_failure missing "File not found" 1F3A:0104
finished missing missing.pdf "ALPHA.BAS, BRAVO.BAS" ALPHA.BAS BRAVO.BAS
cp good.pdf toolong.pdf
lst toolong TAV_LST_PRN=toolong.pdf alpha.bas bravo.bas long.bas /P
expect_failure toolong "Illegal function call" 1F3A:0250
finished toolong toolong.pdf "ALPHA.BAS, BRAVO.BAS" ALPHA.BAS BRAVO.BAS

# listed_from_fifo NAME PDF FILES...: lists FILES then standard input, a FIFO that stays
# open, and ends the program with SIGTERM once the listing of standard input has begun.
listed_from_fifo() {
  local name=$1 pdf=$2 pid
  shift 2
  rm -f feed
  mkfifo feed
  exec 3<>feed
  env "${FIXED_CLOCK[@]}" PAPERCONF="$T/a4" TAV_LST_PRN="$pdf" "$TAV_LST" "$@" - /P <feed \
    >"$name.out" 2>"$name.err" 3>&- &
  pid=$!
  PIDS+=("$pid")
  printf '10 PRINT "STDIN"\r\n' >&3
  # (standard input is opened anew for its listing, after the files before it; the PDF is
  # open from the first listing on)
  wait_until 20 eval "[ \$(ls -l /proc/$pid/fd 2>/dev/null | grep -c '$T/feed\$') -ge 2 ] &&
    ls -l /proc/$pid/fd 2>/dev/null | grep -q '$pdf\$'" || fail "$name: the listing of standard input did not begin"
  kill -TERM "$pid"
  rc=0
  wait "$pid" || rc=$?
  exec 3>&-
  [ "$rc" -eq 143 ] || fail "$name: exit $rc after SIGTERM, expected 143"
}
listed_from_fifo sigterm sigterm.pdf alpha.bas bravo.bas
grep -q "Print of file BRAVO.BAS is complete." sigterm.out || fail "sigterm: BRAVO.BAS was not complete"
finished sigterm sigterm.pdf "ALPHA.BAS, BRAVO.BAS" ALPHA.BAS BRAVO.BAS

# ---- no listing completed: an existing PDF stays as it was ----
for case in none.bas long.bas; do
  cp good.pdf "kept-$case.pdf"
  lst "kept-$case" TAV_LST_PRN="kept-$case.pdf" "$case" /P
  [ "$rc" -eq 255 ] || fail "kept-$case: exit $rc"
  same "kept-$case" "kept-$case.pdf"
done
cp good.pdf kept-sigterm.pdf
listed_from_fifo kept-sigterm kept-sigterm.pdf
same kept-sigterm kept-sigterm.pdf
# A PDF this run would have made: no file is left behind, not even an empty one.
for case in none.bas long.bas; do
  lst "new-$case" TAV_LST_PRN="new-$case.pdf" "$case" /P
  [ "$rc" -eq 255 ] || fail "new-$case: exit $rc"
  [ ! -e "new-$case.pdf" ] || fail "new-$case: an empty new-$case.pdf was left"
done
listed_from_fifo new-sigterm new-sigterm.pdf
[ ! -e new-sigterm.pdf ] || fail "new-sigterm: an empty new-sigterm.pdf was left"
# No fonts: found before anything is written, and said as a missing module is.
mkdir -p nofonts/fonts
cat >nofonts/fonts.conf <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$T/nofonts/fonts</dir><cachedir>$T/nofonts/cache</cachedir></fontconfig>
EOF
cp good.pdf nofonts.pdf
lst nofonts FONTCONFIG_FILE="$T/nofonts/fonts.conf" TAV_LST_PRN=nofonts.pdf alpha.bas /P
expect_failure nofonts "Device unavailable" 21C0:0310
same nofonts nofonts.pdf
lst nofonts-new FONTCONFIG_FILE="$T/nofonts/fonts.conf" TAV_LST_PRN=nofonts-new.pdf alpha.bas /P
expect_failure nofonts-new "Device unavailable" 21C0:0310
[ ! -e nofonts-new.pdf ] || fail "nofonts-new: a file was made without fonts"
# No descriptor to spare, whichever open of the PDF's path meets the limit. (A sanitizer
# build's runtime needs descriptors of its own to check memory, and reports falsely
# without them.)
limits="5 6 7"
if grep -q libasan <<<"$(ldd "$TAV_LST" 2>/dev/null)"; then
  echo "descriptor limits: a sanitizer build, not tried"
  limits=
fi
for limit in $limits; do
  cp good.pdf "files-$limit.pdf"
  rc=0
  (
    ulimit -n $limit
    exec env "${FIXED_CLOCK[@]}" PAPERCONF="$T/a4" TAV_LST_PRN="files-$limit.pdf" "$TAV_LST" alpha.bas /P
  ) </dev/null >"files-$limit.out" 2>"files-$limit.err" || rc=$?
  [ "$rc" -eq 255 ] || fail "files-$limit: exit $rc"
  got=$(tr -d '\r' <"files-$limit.out" | grep -v '^$' | tail -n 1)
  [[ $got == "Too many files in module TAV_LST1 at address "* ]] || fail "files-$limit: report '$got'"
  same "files-$limit" "files-$limit.pdf"
done

# ---- standard output appended to: only this run's bytes go ----
for case in none.bas long.bas; do
  echo "a log line" >"append-$case.log"
  rc=0
  env "${FIXED_CLOCK[@]}" PAPERCONF="$T/a4" TAV_LST_FORMAT=pdf TAV_LST_PRN=- timeout 60 "$TAV_LST" \
    "$case" /P </dev/null >>"append-$case.log" 2>"append-$case.err" || rc=$?
  [ "$rc" -eq 255 ] || fail "append-$case: exit $rc"
  [ "$(cat "append-$case.log")" = "a log line" ] || fail "append-$case: the log holds $(stat -c %s "append-$case.log") bytes"
done
echo "a log line" >append-kept.log
rc=0
env "${FIXED_CLOCK[@]}" PAPERCONF="$T/a4" TAV_LST_FORMAT=pdf TAV_LST_PRN=- timeout 60 "$TAV_LST" \
  alpha.bas none.bas /P </dev/null >>append-kept.log 2>append-kept.err || rc=$?
[ "$rc" -eq 255 ] || fail "append-kept: exit $rc"
[ "$(head -n 1 append-kept.log)" = "a log line" ] || fail "append-kept: the log's line is gone"
tail -c +12 append-kept.log >append-kept.pdf
finished append-kept append-kept.pdf ALPHA.BAS ALPHA.BAS

# A pipe: a later failure leaves it a finished document of the listings before.
env "${FIXED_CLOCK[@]}" PAPERCONF="$T/a4" TAV_LST_FORMAT=pdf TAV_LST_PRN=- timeout 60 "$TAV_LST" \
  alpha.bas long.bas /P </dev/null 2>piped-kept.err | cat >piped-kept.pdf || true
finished piped-kept piped-kept.pdf ALPHA.BAS ALPHA.BAS

# ---- a full disk ----
if mkdir full && mount -t tmpfs -o size=64k tmpfs full 2>/dev/null; then
  # Pages enough that their PDF does not fit beside the existing one.
  awk 'BEGIN { for (i = 1; i <= 3000; i++) printf "%d PRINT \"%d %s\"\r\n", i * 10, i, "FILLER TEXT OF A PAGE" }' >big.bas
  cp good.pdf full/kept.pdf
  lst full TAV_LST_PRN=full/kept.pdf big.bas /P
  expect_failure full "Device fault" 21C0:0388
  same full full/kept.pdf
  # Appended to on a full disk: the document cannot be finished, and this run's bytes go.
  echo "a log line" >full/log
  rc=0
  env "${FIXED_CLOCK[@]}" PAPERCONF="$T/a4" TAV_LST_FORMAT=pdf TAV_LST_PRN=- timeout 60 "$TAV_LST" \
    alpha.bas big.bas /P </dev/null >>full/log 2>full-append.err || rc=$?
  # (the disk fills while the listing is drawn, or while the document's end is written)
  [ "$rc" -eq 255 ] || fail "full-append: exit $rc, expected 255"
  tr -d '\r' <full-append.err | grep -qxE 'Device fault in module TAV_LST1 at address 21C0:03(42|88)' ||
    fail "full-append: no Device fault report: $(tr -d '\r' <full-append.err | grep -a 'in module' || true)"
  [ "$(cat full/log)" = "a log line" ] || fail "full-append: the log holds $(stat -c %s full/log) bytes"
  # The document of both does not fit a new file: it is drawn again without the last
  # listing, and that one fits.
  rm -f full/kept.pdf full/log
  lst full-new TAV_LST_PRN=full/new.pdf alpha.bas big.bas /P
  expect_failure full-new "Device fault" 21C0:0388
  grep -q "Print of file ALPHA.BAS is complete." full-new.out || fail "full-new: ALPHA.BAS was not complete"
  finished full-new full/new.pdf ALPHA.BAS ALPHA.BAS
  # Not even the first fits: no file is left.
  lst full-none TAV_LST_PRN=full/none.pdf big.bas alpha.bas /P
  expect_failure full-none "Device fault" 21C0:0388
  [ ! -e full/none.pdf ] || fail "full-none: full/none.pdf was left ($(stat -c %s full/none.pdf) bytes)"
  umount full
  corpus=${TAV_CORPUS:-$TAV_SOURCE_DIR/../shared/corpus}/basic
  if [ -f "$corpus/banner.bas" ] && [ -f "$corpus/superstartrek.bas" ]; then
    # Real programs: the first one's PDF fits, both together do not.
    mount -t tmpfs -o size=100k tmpfs full
    lst corpus TAV_LST_PRN=full/t.pdf "$corpus/banner.bas" "$corpus/superstartrek.bas" /p
    expect_failure corpus "Device fault" 21C0:0388
    banner=$(tr '[:lower:]' '[:upper:]' <<<"$corpus/banner.bas")
    if info=$(pdfinfo full/t.pdf 2>&1); then
      [ "$(tail -c 6 full/t.pdf | tr -d '\r\n')" = "%%EOF" ] || fail "corpus: the document has no end"
      lst banner TAV_LST_PRN=banner.pdf "$corpus/banner.bas" /p
      [ "$(pages_of full/t.pdf)" = "$(pages_of banner.pdf)" ] ||
        fail "corpus: $(pages_of full/t.pdf) sheets, BANNER.BAS alone has $(pages_of banner.pdf)"
      grep -qx "Title: *$banner" <<<"$info" || fail "corpus: $(grep Title <<<"$info")"
      [ "$(pdftotext full/t.pdf -)" = "$(pdftotext banner.pdf -)" ] || fail "corpus: the sheets are not BANNER.BAS's"
      [ "$(pdftohtml -xml -i -stdout full/t.pdf 2>/dev/null | grep -o '<item[^>]*>[^<]*</item>')" = \
        "<item page=\"1\">$banner</item>" ] || fail "corpus: the bookmarks are not BANNER.BAS's alone"
    else
      fail "corpus: not a PDF poppler reads: $(head -n 1 <<<"$info")"
    fi
    umount full
  else
    echo "the corpus is not at $corpus: its full disk case not tried"
  fi
else
  echo "full disk: cannot mount a tmpfs here, not tried"
fi

# ---- names ----
# A Latin-1 name in a single-byte listing: its header shows code page 437.
name=$(printf 'caf\xe9.bas')
printf '10 PRINT "LATIN"\r\n' >"$name"
lst latin TAV_LST_PRN=latin.pdf "$name" /P
[ "$rc" -eq 0 ] || fail "latin: exit $rc: $(tr -d '\r' <latin.out | tail -n 1)"
pdfinfo latin.pdf 2>/dev/null | grep -qx 'Title: *CAFΘ.BAS' || fail "latin: $(pdfinfo latin.pdf 2>&1 | head -n 1)"
pdftohtml -xml -i -stdout latin.pdf 2>/dev/null | grep -qF '<item page="1">CAFΘ.BAS</item>' ||
  fail "latin: no bookmark CAFΘ.BAS"
pdftotext -layout latin.pdf - | grep -qE '^ *Page +1 +CAFΘ\.BAS ' || fail "latin: the header does not show CAFΘ.BAS"
# The same name on a UTF-8 file: its header shows the invalid byte as U+FFFD.
name=$(printf 'na\xefve.c')
printf '/* na\xc3\xafve */\nint x;\n' >"$name"
lst latin-utf8 TAV_LST_PRN=latin-utf8.pdf "$name" /P /LC
[ "$rc" -eq 0 ] || fail "latin-utf8: exit $rc: $(tr -d '\r' <latin-utf8.out | tail -n 1)"
pdfinfo latin-utf8.pdf 2>/dev/null | grep -qx 'Title: *NA�VE.C' || fail "latin-utf8: $(pdfinfo latin-utf8.pdf 2>&1 | head -n 1)"
pdftotext -layout latin-utf8.pdf - | grep -qE '^ *Page +1 +NA�VE\.C ' || fail "latin-utf8: the header does not show NA�VE.C"
# A file named just .pdf.
lst dotpdf TAV_LST_PRN=.pdf alpha.bas /P
[ "$rc" -eq 0 ] || fail "dotpdf: exit $rc"
finished dotpdf .pdf ALPHA.BAS ALPHA.BAS

finish
