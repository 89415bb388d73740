#!/usr/bin/env bash
# A 1 GiB input is listed in bounded memory: 9 MiB of program lines, then lines of 32,000
# NUL bytes each (dropped by the reader, but counted toward the line's length), with a
# program line every 64 MiB.
# Time limit: 300 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless /usr/bin/time python3
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

big=$T/big.bas
lines=240000
yes '10 PRINT "HELLO", A$; B$: GOTO 10' | head -n "$lines" >"$big" || true
python3 - "$big" <<'PY'
import sys
nul_line = b"\0" * 32000 + b"\n"
with open(sys.argv[1], "r+b") as f:
    f.seek(0, 2)
    block = 1
    mib = 1 << 20
    while f.tell() < (1 << 30):
        if f.tell() >= block * 64 * mib:
            f.write(b"%d REM BLOCK %d\n" % (block * 100, block))
            block += 1
        f.write(nul_line * 32)
    f.truncate(1 << 30)
PY
[ "$(stat -c %s "$big")" -eq $((1 << 30)) ] || fail "the input is not 1 GiB"

# Bounded by the longest line: a few MiB; a sanitizer build carries its own shadow memory.
limit_kb=8192
if grep -q libasan <<<"$(ldd "$TAV_LST" 2>/dev/null)"; then limit_kb=65536; fi

start=$SECONDS
rc=0
TAV_LST_PRN=$T/out.prn timeout 240 /usr/bin/time -f '%M' -o "$T/rss" "$TAV_LST" "$big" /p \
  >"$T/stdout" </dev/null || rc=$?
echo "exit $rc after $((SECONDS - start)) s, peak RSS $(cat "$T/rss") KB (limit $limit_kb KB)"
[ "$rc" -eq 0 ] || { cat "$T/stdout"; fail "exit $rc, expected 0"; finish; }
grep -q "is complete." "$T/stdout" || fail "no completion message"
rss=$(tail -n 1 "$T/rss")
[ "$rss" -lt "$limit_kb" ] || fail "peak RSS $rss KB is over $limit_kb KB"
# Every line came through: the program lines, each block line, and the closing form feed.
[ "$(grep -c 'REM BLOCK' "$T/out.prn")" -eq 15 ] || fail "block lines missing"
[ "$(grep -c 'PRINT "HELLO"' "$T/out.prn")" -eq "$lines" ] || fail "program lines missing"
[ "$(tail -c 3 "$T/out.prn" | od -An -c | tr -d ' ')" = '\f\r\n' ] || fail "no closing form feed"
finish
