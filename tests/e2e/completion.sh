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

long=$'--\n--help\n--highlight=\n--landscape\n--n-up=\n--pages=\n--paper=\n--tabs=\n--version'
expect "$long"$'\n-b\n-h\n-lc\n-m\n-nol\n-off\n-p\n-w' -
expect "-lc" -l
expect "-nol" x.bas -n
expect "--version" --v
expect "$long" --
expect "--landscape" --l
expect $'--pages=\n--paper=' --pa
# A Unix option's values: in the word, split at "=" as bash splits it, or the next word.
expect "--highlight=always" --highlight=al
expect $'--highlight=always\n--highlight=auto\n--highlight=never' --highlight=
expect $'always\nauto\nnever' prog.c --highlight =
expect "never" prog.c --highlight = n
expect $'always\nauto\nnever' --highlight ""
expect $'1\n2\n4' prog.c /p --n-up ""
expect "--n-up=2" prog.c /lc /p --n-up=2
expect $'2\n4\n8' --tabs = ""
expect "" --pages ""
expect "" --pages = 2
got=$(offers --paper=le)
grep -qx -- --paper=letter <<<"$got" || fail "tav_lst --paper=le<Tab>: no --paper=letter in [$got]"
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
