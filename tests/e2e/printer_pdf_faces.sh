#!/usr/bin/env bash
# The PDF's faces, read from the PDF (pdf_faces.py): keywords Bold, comments Oblique,
# strings Bold Oblique, BASIC line numbers underlined, all pure black and of the regular
# face's family; a split keyword, comment and string keep their faces on the continuation
# row; --highlight=never, the regular face alone; a family without those faces, the regular
# face for every class (the grid as before); every grid check of the plain listing holds.
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime pdftotext fc-match python3
support=$TAV_SOURCE_DIR/tests/support

source "$TAV_SOURCE_DIR/tests/support/pdf_listing.bash"
pdf_scratch

# faces NAME COLUMNS EXPECTED ARGS...: ARGS listed into NAME.pdf (and NAME.prn), COLUMNS
# wide; its faces must be EXPECTED's (a file of pdf_faces.py).
faces() {
  local name=$1 columns=$2 expected=$3
  shift 3
  run_fixed PAPERCONF="$T/a4" TAV_LST_PRN="$name.prn" "$@" >/dev/null 2>&1 || fail "$name: the printer file: exit $?"
  run_fixed PAPERCONF="$T/a4" TAV_LST_PRN="$name.pdf" "$@" >/dev/null 2>&1 || fail "$name: the PDF: exit $?"
  python3 "$support/pdf_faces.py" "$name.pdf" "$columns" "$expected" >"$name.faces" ||
    fail "$name: the faces: $(head -n 6 "$name.faces")"
}
# grid NAME ENCODING COLUMNS ROWS: NAME.pdf's sheets are NAME.prn's pages on the grid.
grid() {
  python3 "$support/pdf_grid.py" "$1.prn" "$1.pdf" "$2" "$3" "$4" >"$1.diff" ||
    fail "$1: the sheets are not the listing's pages: $(head -n 3 "$1.diff")"
}

# ---- BASIC ----
cat >faces.bas <<'BAS'
10 REM A COMMENT: PRINT
20 PRINT "A:REM":REM B
30 IF X THEN 100 ELSE 200
40 ON K GOTO 10,20,30
50 X = LANDAREA + LEFT$(B$, 2)
60 X=1:Y=2:GOSUB 1000:RETURN
70 ' A QUOTE COMMENT
BAS
cat >faces.bas.want <<'WANT'
10 REM A COMMENT: PRINT
NN.CCCCCCCCCCCCCCCCCCCC
20 PRINT "A:REM":REM B
NN.KKKKK.SSSSSSS.CCCCC
30 IF X THEN 100 ELSE 200
NN.KK...KKKK.NNN.KKKK.NNN
40 ON K GOTO 10,20,30
NN.KK...KKKK.NN.NN.NN
50 X = LANDAREA + LEFT$(B$, 2)
NN................KKKKK.......
60 X=1:Y=2:GOSUB 1000:RETURN
NN.........KKKKK.NNNN.KKKKKK
70 ' A QUOTE COMMENT
NN.CCCCCCCCCCCCCCCCC
WANT
faces basic 78 faces.bas.want faces.bas /P
grid basic cp437 78 57
faces basic-never 78 - faces.bas /P --highlight=never
grid basic-never cp437 78 57
cmp -s basic.prn basic-never.prn || fail "basic: the printer file differs with --highlight=never"

# A comment and a string split over continuation rows keep their faces there (/W40: the
# source's 40 columns a row).
printf '10 REM %s\r\n20 PRINT "%s": GOTO 10\r\n' "$(printf 'COMMENT %.0s' $(seq 1 6))" \
  "$(printf 'STRING %.0s' $(seq 1 7))" >split.bas
cat >split.bas.want <<'WANT'
10 REM COMMENT COMMENT COMMENT COMMENT
NN.CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC
COMMENT COMMENT
CCCCCCCCCCCCCCC
20 PRINT "STRING STRING STRING STRING
NN.KKKKK.SSSSSSSSSSSSSSSSSSSSSSSSSSSS
STRING STRING STRING ": GOTO 10
SSSSSSSSSSSSSSSSSSSSSS..KKKK.NN
WANT
faces split 40 split.bas.want split.bas /P /W40 /M0 /NOL
grid split cp437 40 57

# ---- C ----
cat >faces.c <<'C'
#include <stdio.h>
/* a comment */ int x = 'a';
int main(void) { return puts("hi"); } // end
/* a block
   over three
   rows */ unsigned long long_name;
int x = aaaa.bbbb.cccc.dddd.eeee.ffff.ggggg.sizeof.hhhh.iiii;
C
# (at /W40 the long line is cut inside "sizeof")
cat >faces.c.want <<'WANT'
#include <stdio.h>
KKKKKKKK.SSSSSSSSS
/* a comment */ int x = 'a';
CCCCCCCCCCCCCCC.KKK.....SSS.
int main(void) { return puts("hi"); } //
KKK......KKKK....KKKKKK......SSSS.....CC
 end
.CCC
/* a block
CCCCCCCCCC
   over three
CCCCCCCCCCCCC
   rows */ unsigned long long_name;
CCCCCCCCCC.KKKKKKKK.KKKK...........
int x =
KKK....
aaaa.bbbb.cccc.dddd.eeee.ffff.ggggg.size
....................................KKKK
of.hhhh.iiii;
KK...........
WANT
faces c 40 faces.c.want faces.c /P /LC /W40 /M0 /NOL
grid c cp437 40 57
faces c-never 40 - faces.c /P /LC /W40 /M0 /NOL --highlight=never

# ---- a family without the other faces ----
# fontconfig knows DejaVu Sans Mono alone, and slants and emboldens it for the faces it
# lacks (as its usual configuration does): the regular face's glyphs are drawn instead,
# on the grid, and line numbers underlined.
mono=$(fc-match -f '%{file}' 'DejaVu Sans Mono')
if [ -f "$mono" ]; then
  mkdir fonts
  ln -s "$mono" fonts/
  cat >fonts.conf <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$T/fonts</dir><cachedir>$T/cache</cachedir>
<include ignore_missing="yes">/etc/fonts/conf.d/90-synthetic.conf</include></fontconfig>
CONF
  export FONTCONFIG_FILE=$T/fonts.conf
  awk 'NR % 2 == 0 { gsub(/[KCS]/, ".") } { print }' faces.bas.want >alone.want
  faces alone 78 alone.want faces.bas /P
  grid alone cp437 78 57
  unset FONTCONFIG_FILE
else
  echo "alone: DejaVu Sans Mono is not installed: not tried"
fi

finish
