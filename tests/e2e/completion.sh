#!/usr/bin/env bash
# The bash completion script: option words in both forms, long options, no completion for
# the number after /w, /b or /m, and file names (with blanks, after --, beside options).
# Time limit: 30 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

source "$TAV_SOURCE_DIR/completion/tav_lst.bash"
[ "$(complete -p tav_lst)" = "complete -F _tav_lst tav_lst" ] || fail "not registered: $(complete -p tav_lst)"

# offers WORDS... : completes the last word of "tav_lst WORDS..." in $T; one answer a line.
offers() {
  COMP_WORDS=(tav_lst "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  (cd "$T" && _tav_lst && printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort)
}
expect() {  # expect "EXPECTED LINES" WORDS...
  local want=$1 got
  shift
  got=$(offers "$@")
  [ "$got" = "$want" ] || fail "tav_lst $*<Tab>: got [$got], expected [$want]"
}

touch "$T/a.bas" "$T/a b.bas" "$T/prog.c" "$T/-x"
mkdir "$T/adir"

expect $'--\n--help\n--version\n-b\n-h\n-lc\n-m\n-nol\n-off\n-p\n-w' -
expect "-lc" -l
expect "-nol" x.bas -n
expect "--version" --v
expect $'--\n--help\n--version' --
expect "" -w ""
expect "" a.bas /B ""
expect $'a b.bas\na.bas\nadir' a
expect "prog.c" -p pro
expect "-x" -- -
expect "" --help a
# "/" begins an option word or an absolute path: both are offered.
got=$(offers /of)
grep -qx /off <<<"$got" || fail "tav_lst /of<Tab>: no /off in [$got]"
got=$(offers "$T/a")
grep -qxF "$T/a.bas" <<<"$got" || fail "tav_lst $T/a<Tab>: no $T/a.bas in [$got]"

finish
