#!/usr/bin/env bash
# TAV_LST_FORMAT=text onto a printer file and onto standard output (a file, a pipe): the text
# a text print job sends, not the listing's bytes. That is the printer file's listing with
# a single-byte file's bytes of 128 and more as their code page 437 characters in UTF-8, a
# UTF-8 file's text as it is, the control bytes (but CR, LF and form feed) as the screen's
# glyphs, a single-byte file's UTF-8 name as written, and no line end after the last form
# feed.
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime python3
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
cd "$T"
run() {
  rc=0
  env "${FIXED_CLOCK[@]}" timeout 20 env "$@" </dev/null || rc=$?
}
# as_text PRN ENCODING: the text job's text of the printer file PRN, made here on its own.
as_text() {
  python3 - "$1" "$2" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
glyphs = {0x01: "\u263a", 0x03: "\u2665", 0x7f: "\u2302"}  # the control bytes of the inputs
out = []
for byte in data:
    if byte in glyphs:
        out.append(glyphs[byte].encode())
    elif byte >= 0x80 and sys.argv[2] == "cp437":
        out.append(bytes([byte]).decode("cp437").encode())
    else:
        out.append(bytes([byte]))
text = b"".join(out)
assert text.endswith(b"\f\r\n")
sys.stdout.buffer.write(text[:-2])
EOF
}
# Three pages (a form feed inside a line too): box drawing, accents and control bytes in a
# single-byte file; accents and a control byte in a UTF-8 file; a single-byte file with a
# UTF-8 name.
{
  for i in $(seq 1 70); do printf '%d PRINT "\xc9\xcd\xbb caf\x82 \xe1 \x01\x03\x7f %d"\r\n' $((i * 10)) "$i"; done
  printf '800 REM BREAK\fHERE\r\n'
  for i in $(seq 81 130); do printf '%d REM \xb3 \x9c %d\r\n' $((i * 10)) "$i"; done
} >cp437.bas
printf '10 REM caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80 \x01 na\xc3\xafve\r\n20 END\r\n' >utf8.bas
printf '10 REM \xda\xc4\xbf \x81\r\n20 END\r\n' >"menü.bas"
touch -d '1990-01-02 03:04:05' cp437.bas utf8.bas "menü.bas"

for input in cp437 utf8 menu; do
  file=$input.bas encoding=$input
  [ "$input" = menu ] && file=menü.bas encoding=cp437
  run TAV_LST_PRN="$input.prn" "$TAV_LST" "$file" /p >/dev/null 2>&1
  [ "$rc" -eq 0 ] || fail "$input: the printer file run exited $rc"
  as_text "$input.prn" "$encoding" >"$input.want"
  # (the name as written, not as code page 437 makes its UTF-8 bytes)
  [ "$input" = menu ] && sed -i 's/MEN├╝\.BAS/MENü.BAS/' "$input.want"
  run TAV_LST_FORMAT=text TAV_LST_PRN="$input.txt" "$TAV_LST" "$file" /p >"$input.out" 2>&1
  [ "$rc" -eq 0 ] || fail "$input: the text file run exited $rc"
  cmp -s "$input.want" "$input.txt" || fail "$input: the printer file is not the text job's text: $(cmp "$input.want" "$input.txt" 2>&1)"
  run TAV_LST_FORMAT=TEXT TAV_LST_PRN=- "$TAV_LST" "$file" /p >"$input.stdout" 2>/dev/null
  [ "$rc" -eq 0 ] || fail "$input: the standard output run exited $rc"
  cmp -s "$input.want" "$input.stdout" || fail "$input: standard output is not the text job's text"
  run TAV_LST_FORMAT=text TAV_LST_PRN=- "$TAV_LST" "$file" /p 2>/dev/null | cat >"$input.pipe"
  cmp -s "$input.want" "$input.pipe" || fail "$input: the pipe is not the text job's text"
done
grep -q '╔═╗ café ß ☺♥⌂ 10' cp437.txt || fail "cp437: the characters did not arrive"
grep -q '10 REM café ── ☺ naïve' utf8.txt || fail "utf8: the characters did not arrive"
grep -q 'MENü\.BAS' menu.txt || fail "menu: the name is not as written"

finish
