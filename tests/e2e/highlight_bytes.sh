#!/usr/bin/env bash
# Highlighting never reaches a byte device: the printer file, the printer on standard
# output, and the text job's text written to a file, byte for byte the same with
# --highlight=always, =auto and =never, for BASIC and C (the corpus when it is there, and a
# fixture that splits keywords, comments and strings across continuations and a form feed).
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
skip_unless faketime

T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

printf '10 REM %s\r\n20 PRINT "%s": GOTO 10\r\n30 IF X THEN 100 ELSE 200\f40 PRINT "A\r\n' \
  "$(printf 'COMMENT %.0s' $(seq 1 20))" "$(printf 'STRING %.0s' $(seq 1 20))" >"$T/split.bas"
printf '#include <stdio.h>\n/* %s\n   */ int main(void) { return puts("%s"); }\n\tunsigned long long_name_%s;\n' \
  "$(printf 'comment %.0s' $(seq 1 20))" "$(printf 'string %.0s' $(seq 1 20))" \
  "$(printf 'x%.0s' $(seq 1 120))" >"$T/split.c"
files=("$T/split.bas" "$T/split.c")
corpus=${TAV_CORPUS:-$TAV_SOURCE_DIR/../shared/corpus}
if [ -d "$corpus" ]; then
  files+=("$corpus"/basic/*.bas "$corpus"/c/*.c)
else
  echo "the corpus is not at $corpus: the fixtures alone"
fi

# bytes FILE DEVICE WHEN: the listing's bytes on DEVICE (file, stdout, text) under --highlight=WHEN
bytes() {
  local file=$1 device=$2 when=$3 options=(/p)
  [[ $file == *.c ]] && options+=(/lc)
  case $device in
    file) run_fixed TAV_LST_PRN="$T/out.prn" "$file" "${options[@]}" --highlight="$when" >/dev/null 2>&1
      cat "$T/out.prn" ;;
    stdout) run_fixed TAV_LST_PRN=- "$file" "${options[@]}" --highlight="$when" 2>/dev/null ;;
    text) run_fixed TAV_LST_PRN="$T/out.txt" TAV_LST_FORMAT=text "$file" "${options[@]}" \
      --highlight="$when" >/dev/null 2>&1
      cat "$T/out.txt" ;;
  esac
}

for file in "${files[@]}"; do
  for device in file stdout text; do
    bytes "$file" "$device" never >"$T/never" || fail "$file on $device: the listing failed"
    [ -s "$T/never" ] || fail "$file on $device: nothing listed"
    for when in always auto; do
      bytes "$file" "$device" "$when" >"$T/$when" || fail "$file on $device ($when): the listing failed"
      cmp -s "$T/never" "$T/$when" || fail "$file on $device: --highlight=$when changes the bytes"
    done
  done
done
finish
