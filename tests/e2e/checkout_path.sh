#!/usr/bin/env bash
# The other end-to-end tests pass the program absolute paths inside the checkout and its
# build directory. If one of those paths holds a component that reads as an option (/p,
# /w1, /lc ...) and the program takes it for one, every such test fails for that one
# reason: this test says so plainly, and the others wait for it (a CTest fixture). Once the
# program keeps such paths whole, the listing below works and this test passes anywhere.
# Time limit: 30 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# option_like PATH: prints the first component of PATH made of nothing but option keys.
option_like() {
  local part
  local -a parts
  IFS=/ read -r -a parts <<<"$1"
  for part in "${parts[@]}"; do
    if [[ ${part,,} =~ ^(h|nol|p|lc|off|[wbm][0-9]*)$ ]]; then
      echo "/$part"
      return 0
    fi
  done
  return 1
}

file="$TAV_SOURCE_DIR/tests/golden/hello/hello.bas"
rc=0
TAV_LST_PRN="$T/p.prn" timeout 10 "$TAV_LST" "$file" /p </dev/null >"$T/out" 2>&1 || rc=$?
if [ "$rc" -eq 0 ] && grep -q 'PRINT "HI"' "$T/p.prn" 2>/dev/null; then
  echo "a file named by its absolute path in the checkout is listed"
  finish
fi
for path in "$TAV_SOURCE_DIR" "$(dirname "$TAV_LST")" "${TAV_CORPUS:-}"; do
  if part=$(option_like "$path"); then
    fail "the checkout path holds an option-like component: '$part' in $path." \
      "The program reads it as an option and cuts the file name there, so the tests that" \
      "pass absolute paths cannot run. Check out or build in a path without such a part."
    tr -d '\r' <"$T/out" | tail -n 3
    finish
  fi
done
# Some other fault: the tests that depend on this one show it better.
echo "the checkout path holds no option-like component (the listing failed, exit $rc)"
finish
