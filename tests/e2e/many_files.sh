#!/usr/bin/env bash
# Thirty files on one command line, with only 16 descriptors allowed: each input is closed
# when its listing ends, so every one of them is listed, into one printer file.
# Time limit: 30 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

names=()
for i in $(seq 1 30); do
  printf '10 REM FILE %d\r\n' "$i" >"$T/f$i.bas"
  names+=("f$i.bas")
done
rc=0
(cd "$T" && ulimit -n 16 && TAV_LST_PRN=$T/out.prn timeout 20 "$TAV_LST" "${names[@]}" /p \
  </dev/null >"$T/stdout" 2>&1) || rc=$?
[ "$rc" -eq 0 ] || fail "exit $rc, expected 0: $(tr -d '\r' <"$T/stdout" | tail -n 1)"
for i in $(seq 1 30); do
  grep -q "Print of file F$i.BAS is complete." "$T/stdout" || fail "F$i.BAS: no completion message"
  grep -qa "REM FILE $i"$'\r' "$T/out.prn" || fail "F$i.BAS: not in the printer file"
done
[ "$(grep -ca 'REM FILE' "$T/out.prn")" -eq 30 ] || fail "not 30 listings in the printer file"
finish
