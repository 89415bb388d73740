#!/usr/bin/env bash
# A 1 GiB input is listed in bounded memory: 9 MiB of program lines, then a sparse run of
# NUL bytes (dropped by the reader) with a line every 64 MiB.
# Time limit: 300 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless /usr/bin/time
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

big=$T/big.bas
lines=240000
yes '10 PRINT "HELLO", A$; B$: GOTO 10' | head -n "$lines" >"$big" || true
truncate -s 1G "$big"
for i in $(seq 1 15); do
  printf '\n%d REM BLOCK %d\n' $((i * 100)) "$i" |
    dd of="$big" bs=1M seek=$((i * 64)) conv=notrunc status=none
done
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
