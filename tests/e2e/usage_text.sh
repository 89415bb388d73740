#!/usr/bin/env bash
# --help: a usage text of its own for the Unix command line, on standard output, exit 0,
# wherever the word stands; every option (in both spellings) and every environment variable
# the manual page names is in it, and no line is wider than 79 columns. /h still shows the
# DOS help screen.
# Time limit: 30 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
MAN=$TAV_SOURCE_DIR/man/tav_lst.1

# help WORD...: runs the program with the words; its streams in $T/out, $T/err; sets rc.
help() {
  rc=0
  (cd "$T" && "$TAV_LST" "$@" </dev/null >"$T/out" 2>"$T/err") || rc=$?
}

help --help
[ "$rc" -eq 0 ] || fail "--help: exit $rc"
[ ! -s "$T/err" ] || fail "--help: standard error: $(cat "$T/err")"
cp "$T/out" "$T/usage"
[ "$(head -n 1 "$T/usage")" = 'Usage: tav_lst [FILE...] [OPTION...]' ] ||
  fail "--help: the synopsis: $(head -n 1 "$T/usage")"
grep -qx '       tav_lst --help | --version' "$T/usage" || fail "--help: no synopsis of --help"
grep -q 'A FILE of - is standard input' "$T/usage" || fail "--help: nothing of -"
grep -q 'man tav_lst$' "$T/usage" || fail "--help: no pointer to the manual page"
[ "$(tail -c 1 "$T/usage" | od -An -c | tr -d ' ')" = '\n' ] || fail "--help: the last line is not ended"
# Text only: no tab, CR or other control byte that would make the width a guess.
if LC_ALL=C grep -q '[^ -~]' "$T/usage"; then fail "--help: a byte that is not printable ASCII"; fi
awk 'length > 79 { print "line " NR " is " length " columns: " $0; bad = 1 } END { exit bad }' \
  "$T/usage" >"$T/wide" || fail "--help: $(cat "$T/wide")"

# The same text wherever --help stands, whatever else is on the line; nothing listed.
printf '10 END\r\n' >"$T/x.bas"
for words in "x.bas /p --help" "-x --help -p" "--help --version" "/h --help"; do
  # shellcheck disable=SC2086 # the words are meant to be split
  TAV_LST_PRN=$T/x.prn help $words
  [ "$rc" -eq 0 ] || fail "$words: exit $rc"
  cmp -s "$T/usage" "$T/out" || fail "$words: not the usage text"
  [ ! -s "$T/err" ] || fail "$words: standard error: $(cat "$T/err")"
  [ ! -e "$T/x.prn" ] || fail "$words: something was printed"
done

# The names the manual page gives an entry of its own (.TP) under OPTIONS and ENVIRONMENT:
# the first line of each entry, without its font macro and its quoted words.
awk '/^\.SH/ { section = $2 }
  (section == "OPTIONS" || section == "ENVIRONMENT") && previous == ".TP" { print section, $0 }
  { previous = $0 }' "$MAN" |
  sed -E 's/"[^"]*"//g; s/\\f[BIRP]//g; s/\\-/-/g; s/^(OPTIONS|ENVIRONMENT) \.[A-Z]+ /\1 /' >"$T/entries"
[ "$(grep -c '^OPTIONS' "$T/entries")" -ge 17 ] || fail "the manual's options were not found"
grep -qx 'OPTIONS --pages=list' "$T/entries" || fail "the manual's Unix options were not read"
[ "$(grep -c '^ENVIRONMENT' "$T/entries")" -ge 5 ] || fail "the manual's variables were not found"
# The usage text as words, commas and brackets dropped.
tr -s ' ,[]' '\n' <"$T/usage" >"$T/words"
has() { grep -qxF -- "$1" "$T/words"; }
while read -r section names; do
  for name in $names; do
    if [ "$section" = OPTIONS ] && [ "${name#/}" != "$name" ]; then
      # An option key: both spellings.
      has "$name" || fail "--help does not name the option $name"
      has "-${name#/}" || fail "--help does not name the option -${name#/}"
    elif [[ $section == OPTIONS && $name == --*=* ]]; then
      # A Unix option with its value: the name and "=", whatever the value is called.
      grep -q -- "^${name%%=*}=" "$T/words" || fail "--help does not name the option ${name%%=*}="
    else
      has "$name" || fail "--help does not name $name (the manual's $section)"
    fi
  done
done <"$T/entries"
# Each of these, named by the manual, also has its line in the usage text.
for name in TAV_LST_PRN TAV_LST_FORMAT LPDEST PRINTER PAPERSIZE NO_COLOR TZ TERM; do
  grep -q "^  $name\|^  [A-Z_]*, $name" "$T/usage" || fail "--help: no entry for $name"
  grep -q "$name" "$MAN" || fail "the manual page does not name $name"
done

# /h keeps the DOS help screen, with its pause.
help /h </dev/null
[ "$rc" -eq 0 ] || fail "/h: exit $rc"
grep -q -- '-----------------------HELP TAV Source Lister' "$T/out" || fail "/h: not the help screen"
grep -q 'Press any key to continue' "$T/out" || fail "/h: no pause"
echo "usage text: $(wc -l <"$T/usage") lines, $(awk '{ if (length > m) m = length } END { print m }' "$T/usage") columns at most"
finish
