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

finish
