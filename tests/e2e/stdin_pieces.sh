#!/usr/bin/env bash
# Standard input that is a pipe whose writer writes a UTF-8 file in pieces: each read the
# program makes gets one piece, so its first read may hold only part of the byte-order
# mark. The mark is no text however it arrives; the printer file is compared whole.
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime python3
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# in_pieces PIECE...: writes each piece (raw bytes) to standard output, a pipe, and waits
# until the reader has taken all of it before the next, so that no read gets two.
in_pieces() {
  python3 -c '
import fcntl, os, struct, sys, termios, time
out = sys.stdout.fileno()
for piece in sys.argv[1:]:
    os.write(out, os.fsencode(piece))
    deadline = time.monotonic() + 10
    while struct.unpack("i", fcntl.ioctl(out, termios.FIONREAD, b"\0" * 4))[0] > 0:
        if time.monotonic() > deadline:
            sys.exit("the reader took no piece in 10 s")
        time.sleep(0.01)
' "$@"
}

# The listing of `10 PRINT "café"` and `20 END`, the pipe's stamp blanked.
crlf() { printf '%s\r\n' "$@"; }
crlf '          Page   1  STDIN  12-22-1991 09:05:07' '' '          File Date & Time =' '' \
  '              1  0: 10 PRINT "caf'$'\xC3\xA9''"' '              2  0: 20 END' $'\f' >"$T/expected"

mark=$'\xEF\xBB\xBF'
text=$'10 PRINT "caf\xC3\xA9"\r\n20 END\r\n'
# check NAME PIECE...: the pieces through a pipe list as the expected file.
check() {
  local name=$1 rc=0
  shift
  in_pieces "$@" | env "${FIXED_CLOCK[@]}" TAV_LST_PRN="$T/out.prn" timeout 30 "$TAV_LST" - /p \
    >"$T/console" 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "$name: exit $rc: $(cat "$T/console")"
  sed 's/\(File Date & Time =\).*\r$/\1\r/' "$T/out.prn" >"$T/listed"
  cmp -s "$T/expected" "$T/listed" ||
    fail "$name: $(diff <(od -An -c "$T/expected") <(od -An -c "$T/listed") | head -20)"
}

check "the mark whole in the first read" "$mark$text"
check "one byte of the mark, then the rest" $'\xEF' $'\xBB\xBF'"$text"
check "two bytes of the mark, then the rest" $'\xEF\xBB' $'\xBF'"$text"
check "the mark a byte at a time, then the text" $'\xEF' $'\xBB' $'\xBF' "$text"

finish
