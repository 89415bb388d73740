#!/usr/bin/env bash
# The PDF's text layer as readers take it: `pdftotext -layout` and `pdftotext -raw` give
# back every row of the listing exactly, blanks included (runs of them, indentation,
# none after the last character), page by page (pdf_text.py, against the printer file of
# the same options): on fixtures (tab-aligned C, runs of blanks, UTF-8 with CJK and
# combining marks, code page 437 box drawing and control glyphs), and on every corpus file
# (BASIC as it is, C with /LC) when the corpus is there.
# Time limit: 180 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime pdftotext python3
support=$TAV_SOURCE_DIR/tests/support

source "$TAV_SOURCE_DIR/tests/support/pdf_listing.bash"
pdf_scratch

# text FILE ARGS...: FILE listed with ARGS into a printer file and a PDF; the PDF's text
# layer must be the printer file's rows.
text() {
  local file=$1 name
  shift
  name=$(basename "$file")
  run_fixed PAPERCONF="$T/a4" TAV_LST_PRN="$T/$name.prn" "$file" "$@" >/dev/null 2>&1 ||
    fail "$name: the printer file: exit $?"
  run_fixed PAPERCONF="$T/a4" TAV_LST_PRN="$T/$name.pdf" "$file" "$@" >/dev/null 2>&1 ||
    fail "$name: the PDF: exit $?"
  python3 "$support/pdf_text.py" "$T/$name.prn" "$T/$name.pdf" >"$T/$name.text" ||
    fail "$name ($*): the text layer: $(head -n 4 "$T/$name.text")"
}

# ---- fixtures ----
{
  printf '#include <stdio.h>\n\n'
  printf 'int\tx;\t\t/* tab-aligned */\nlong\tlonger;\t/* comment */\n'
  printf '\tif (x)   {     y  =  1;   }   \n'
  printf '\t\t/* \xe6\xbc\xa2\xe5\xad\x97  \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4   e\xcc\x81a\xcc\x88\xcc\xa3   caf\xc3\xa9 */\n'
  printf '    %s\n' "$(printf 'word   %.0s' $(seq 1 20))"
} >layout.c
text layout.c /P /LC
text layout.c /P /LC --n-up=2
{
  printf '10 REM \xc9\xcd\xcd\xbb   \xb3  \xb3   \xb0\xb1\xb2\xdb\r\n'
  printf '20 PRINT "\x01\x02  \x18\x19   caf\x82"     :   REM   blanks\r\n'
  printf '30    GOTO      10\r\n'
} >layout.bas
text layout.bas /P
text layout.bas /P /W132 /B66

# ---- the corpus ----
corpus=${TAV_CORPUS:-$TAV_SOURCE_DIR/../shared/corpus}
if [ -d "$corpus/basic" ] && [ -d "$corpus/c" ]; then
  for file in "$corpus"/basic/*.bas; do text "$file" /P; done
  for file in "$corpus"/c/*.c; do text "$file" /P /LC; done
else
  echo "the corpus is not at $corpus: the fixtures alone"
fi

finish
