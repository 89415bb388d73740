#!/usr/bin/env bash
# How the program meets the Unix around it, through the real binary: file stamps no DOS
# clock could hold, standard streams that are closed, full or read by a reader that stops,
# and signals sent by other programs. Streams and exit statuses are compared whole.
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime
T=$(mktemp -d)
trap 'rm -rf "$T"; [ -z "${SHM:-}" ] || rm -rf "$SHM"' EXIT

# expect_file NAME EXPECTED ACTUAL: the whole file, byte for byte.
expect_file() {
  cmp -s "$2" "$3" || fail "$1: $(diff <(od -An -c "$2") <(od -An -c "$3") | head -20)"
}

# crlf LINE...: the lines, each ended by CR LF (the console's and the printer's line end).
crlf() { printf '%s\r\n' "$@"; }

printf '10 PRINT "HI"\r\n20 END\r\n' >"$T/p.bas"
touch -d '1991-12-21 17:33:00 UTC' "$T/p.bas"

# --- A file stamp before year 1 (tmpfs keeps such stamps; the disk may not) ---------------
# The year is shown with its sign by the numeric-field rule: right-aligned in four columns,
# or whole after a "%" when it is wider.
SHM=$(mktemp -d -p /dev/shm 2>/dev/null || true)
if [ -n "$SHM" ] && touch -d @-62277591538 "$SHM/old.bas" 2>/dev/null &&
  [ "$(stat -c %Y "$SHM/old.bas")" = -62277591538 ]; then
  cp "$T/p.bas" "$SHM/old.bas"
  for case in "-62277591538 07-02-  -4, 13:01:02" "-451721876338 07-03-%-12345, 13:01:02" \
    "-62151361138 07-02-   0, 13:01:02"; do
    stamp=${case%% *}
    shown=${case#* }
    touch -d "@$stamp" "$SHM/old.bas"
    rc=0
    (cd "$SHM" && TAV_LST_PRN=- env "${FIXED_CLOCK[@]}" "$TAV_LST" old.bas /p >"$T/year.prn" \
      2>/dev/null </dev/null) || rc=$?
    [ "$rc" -eq 0 ] || fail "stamp $stamp: exit $rc"
    crlf '          Page   1  OLD.BAS  12-22-1991 09:05:07' '' \
      "          File Date & Time = $shown" '' \
      '              1  0: 10 PRINT "HI"' '              2  0: 20 END' $'\f' >"$T/year.expected"
    expect_file "stamp $stamp" "$T/year.expected" "$T/year.prn"
  done
  echo "years before 1: tried"
else
  echo "(years before 1 not tried: no file system here keeps such a stamp)"
fi

# --- A console that cannot be written ----------------------------------------------------
# The listing is whole all the same (the same bytes as with a console that works), then one
# line on standard error says why the console's text is missing, and the exit status is 255.
printf '10 REM SECOND\r\n' >"$T/q.bas"
touch -d '1991-12-21 17:33:00 UTC' "$T/q.bas"
# run_console NAME PRINTER REDIRECTION...: lists p.bas and q.bas on PRINTER with the
# program's streams as REDIRECTION says (eval'd); sets rc. The clock is not fixed here:
# faketime's library, loaded before the program starts, would take a closed descriptor 1
# for a file of its own. So the header's date of the run is blanked in every printer file.
run_console() {
  local name=$1 printer=$2
  shift 2
  rc=0
  (cd "$T" && export TAV_LST_PRN=$printer TZ=UTC &&
    eval '"$TAV_LST" p.bas q.bas /p </dev/null' "$@") || rc=$?
  [ "$printer" = - ] && printer=$T/$name.prn
  sed -i -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\r$/MM-DD-YYYY HH:MM:SS\r/' \
    "$printer"
}
run_console good "$T/good.prn" '>"$T/good.out" 2>"$T/good.err"'
[ "$rc" -eq 0 ] && [ -s "$T/good.prn" ] && [ -s "$T/good.out" ] && [ ! -s "$T/good.err" ] ||
  fail "the listing with a console that works: exit $rc"
[ "$(grep -c 'MM-DD-YYYY HH:MM:SS' "$T/good.prn")" -eq 2 ] || fail "the date of the run not blanked"
for case in "closed|>&- 2>\"\$T/closed.err\"|Bad file descriptor" \
  "full|>/dev/full 2>\"\$T/full.err\"|No space left on device"; do
  IFS='|' read -r name redirection reason <<<"$case"
  run_console "$name" "$T/$name.prn" "$redirection"
  [ "$rc" -eq 255 ] || fail "standard output $name: exit $rc, expected 255"
  expect_file "standard output $name: the printer" "$T/good.prn" "$T/$name.prn"
  printf 'tav_lst: standard output cannot be written: %s\n' "$reason" >"$T/$name.expected"
  expect_file "standard output $name: standard error" "$T/$name.expected" "$T/$name.err"
done
# The printer on standard output, the console on standard error, which is closed: nothing
# can be said, but the status says it.
run_console errclosed - '>"$T/errclosed.prn" 2>&-'
[ "$rc" -eq 255 ] || fail "standard error closed: exit $rc, expected 255"
expect_file "standard error closed: the printer" "$T/good.prn" "$T/errclosed.prn"
run_console errfull - '>"$T/errfull.prn" 2>/dev/full'
[ "$rc" -eq 255 ] || fail "standard error full: exit $rc, expected 255"
expect_file "standard error full: the printer" "$T/good.prn" "$T/errfull.prn"
# --help, answered before anything else, says it the same way.
rc=0
"$TAV_LST" --help >&- 2>"$T/help.err" || rc=$?
[ "$rc" -eq 255 ] || fail "--help, standard output closed: exit $rc, expected 255"
printf 'tav_lst: standard output cannot be written: Bad file descriptor\n' >"$T/help.expected"
expect_file "--help, standard output closed" "$T/help.expected" "$T/help.err"
# Standard input closed and listed as -: it cannot be opened, as before its descriptor got
# its placeholder. (No fixed clock: faketime's library would take descriptor 0.)
rc=0
(cd "$T" && TAV_LST_PRN=$T/stdin.prn "$TAV_LST" - /p <&- >"$T/stdin.out" 2>"$T/stdin.err") || rc=$?
[ "$rc" -eq 255 ] || fail "standard input closed: exit $rc, expected 255"
sed -i -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\r$/MM-DD-YYYY HH:MM:SS\r/' "$T/stdin.out"
crlf '' '             TAV Source Lister - Extended Version 1.01' \
  '  A paginating lister for BASIC and C sources, for POSIX terminals and printers' \
  '' 'STDIN  MM-DD-YYYY HH:MM:SS' '' \
  'Path/File access error in module TAV_LST1 at address 1F3A:0104' >"$T/stdin.expected"
expect_file "standard input closed" "$T/stdin.expected" "$T/stdin.out"
echo "consoles that cannot be written: tried"

# --- A reader that stops reading ---------------------------------------------------------
# The listing goes to standard output and its reader quits (`| head`): the program ends at
# once and quietly, as a filter ended by SIGPIPE (141). The input never ends (yes), so only
# the broken pipe can end the run; timeout would say 124 for a program that hangs.
for reader in "head -n 3" "head -c 1" "true"; do
  set +o pipefail
  yes '10 PRINT "AGAIN"' | TAV_LST_PRN=- timeout 20 env "${FIXED_CLOCK[@]}" "$TAV_LST" - /p \
    2>"$T/reader.err" | $reader >/dev/null
  status=("${PIPESTATUS[@]}")
  set -o pipefail
  [ "${status[1]}" -eq 141 ] || fail "| $reader: exit ${status[1]}, expected 141"
  crlf '' '             TAV Source Lister - Extended Version 1.01' \
    '  A paginating lister for BASIC and C sources, for POSIX terminals and printers' \
    '' 'STDIN  12-22-1991 09:05:07' >"$T/reader.expected"
  expect_file "| $reader: standard error" "$T/reader.expected" "$T/reader.err"
done
echo "readers that stop: tried"

# --- Endless NULs ------------------------------------------------------------------------
# NULs are dropped but count toward the line's 32,766 bytes: /dev/zero ends at once with the
# failure, rather than keeping the program busy for ever with nothing listed.
rc=0
(cd "$T" && TAV_LST_PRN=$T/zero.prn timeout 20 env "${FIXED_CLOCK[@]}" "$TAV_LST" /dev/zero /p \
  </dev/null >"$T/zero.out" 2>"$T/zero.err") || rc=$?
[ "$rc" -eq 255 ] || fail "/dev/zero: exit $rc, expected 255"
crlf '' '             TAV Source Lister - Extended Version 1.01' \
  '  A paginating lister for BASIC and C sources, for POSIX terminals and printers' \
  '' '/DEV/ZERO  12-22-1991 09:05:07' '' \
  'Illegal function call in module TAV_LST1 at address 1F3A:0250' >"$T/zero.expected"
expect_file "/dev/zero: the console" "$T/zero.expected" "$T/zero.out"
[ ! -s "$T/zero.err" ] || fail "/dev/zero: standard error: $(cat "$T/zero.err")"
[ ! -s "$T/zero.prn" ] || fail "/dev/zero: something was printed"
echo "endless NULs: tried"

# --- Which files are UTF-8 ---------------------------------------------------------------
# The printer gets a file's bytes as they are; the encoding shows in how a line is split:
# at /w20 /m0 ten "é" fit a listing line as ten columns of UTF-8, but not as twenty single
# bytes.
e10=$(printf '\xc3\xa9%.0s' 1 2 3 4 5 6 7 8 9 10)
# list_encoded NAME BYTES: lists BYTES as NAME.bas on standard output, at /w20 /m0.
list_encoded() {
  printf '%b' "$2" >"$T/$1.bas"
  touch -d '1991-12-21 17:33:00 UTC' "$T/$1.bas"
  rc=0
  (cd "$T" && TAV_LST_PRN=- env "${FIXED_CLOCK[@]}" "$TAV_LST" "$1.bas" /p /w20 /m0 \
    </dev/null >"$T/$1.prn" 2>/dev/null) || rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit $rc"
}
# header NAME: the page header of NAME.bas at /m0.
header() {
  local name
  name=$(tr a-z A-Z <<<"$1")
  crlf "Page   1  $name.BAS  12-22-1991 09:05:07" '' 'File Date & Time = 12-21-1991, 17:33:00' ''
}
# One stray Latin-1 byte in a UTF-8 file: still UTF-8 (the ten "é" on one line).
list_encoded stray "10 REM $e10\r\n20 REM caf\xe9\r\n"
{ header stray; crlf '    1  0: 10 REM ' "       +: $e10" '    2  0: 20 REM ' $'       +: caf\xe9' $'\f'; } >"$T/stray.expected"
expect_file "one stray byte" "$T/stray.expected" "$T/stray.prn"
# As many stray bytes as sequences: single bytes (split by bytes, five "é" to a line).
e5=$(printf '\xc3\xa9%.0s' 1 2 3 4 5)
list_encoded strays "10 REM $e10\r\n20 REM \xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\r\n"
{ header strays; crlf '    1  0: 10 REM ' "       +: $e5" "       +: $e5" '    2  0: 20 REM ' \
  $'       +: \xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9' $'\f'; } >"$T/strays.expected"
expect_file "as many strays as sequences" "$T/strays.expected" "$T/strays.prn"
# Bytes after the Ctrl-Z that ends the text take no part.
list_encoded ctrlz "10 REM $e10\r\n\x1a\xe9\xe9\xe9\xe9\xe9\xe9"
{ header ctrlz; crlf '    1  0: 10 REM ' "       +: $e10" $'\f'; } >"$T/ctrlz.expected"
expect_file "bytes after Ctrl-Z" "$T/ctrlz.expected" "$T/ctrlz.prn"
# A UTF-8 byte-order mark at the start is not listed.
list_encoded bom '\xef\xbb\xbf10 PRINT\r\n'
{ header bom; crlf '    1  0: 10 PRINT' $'\f'; } >"$T/bom.expected"
expect_file "a byte-order mark" "$T/bom.expected" "$T/bom.prn"
echo "encodings: tried"

# --- SIGINT from timeout -----------------------------------------------------------------
# `timeout -s INT` (as `kill -INT`: hostile_signals.sh) ends a listing that waits for its
# input by that signal, the console whole up to there.
mkfifo "$T/slow.bas"
exec 3<>"$T/slow.bas"
printf '10 PRINT 1\r\n' >&3
rc=0
(cd "$T" && TAV_LST_PRN=$T/slow.prn timeout --preserve-status -s INT 3 \
  env "${FIXED_CLOCK[@]}" "$TAV_LST" slow.bas /p </dev/null >"$T/slow.out" 2>"$T/slow.err") || rc=$?
exec 3>&-
[ "$rc" -eq 130 ] || fail "timeout -s INT: exit $rc, expected 130"
crlf '' '             TAV Source Lister - Extended Version 1.01' \
  '  A paginating lister for BASIC and C sources, for POSIX terminals and printers' \
  '' 'SLOW.BAS  12-22-1991 09:05:07' >"$T/slow.expected"
expect_file "timeout -s INT: the console" "$T/slow.expected" "$T/slow.out"
[ ! -s "$T/slow.err" ] || fail "timeout -s INT: standard error: $(cat "$T/slow.err")"
echo "timeout -s INT: tried"

finish
