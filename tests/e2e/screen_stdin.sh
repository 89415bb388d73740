#!/usr/bin/env bash
# The file being listed on the screen is standard input ("-", /dev/stdin, or the redirected
# file by its own name): the keys for the pauses come from the terminal, never from the
# input, so every line is listed exactly once; the terminal is left as it was.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

count=60
for i in $(seq 1 "$count"); do printf 'line %d of the numbered file\r\n' "$i"; done >"$T/numbered.txt"
TZ=UTC touch -d '1991-12-21 17:33:00' "$T/numbered.txt"
# What the pages must show, in order: every line once, its number matching its text.
for i in $(seq 1 "$count"); do printf '%5d  0: line %d of the numbered file\n' "$i" "$i"; done >"$T/expected"

# new_pause_or_end PREVIOUS: the program has ended, or the picture differs from PREVIOUS and
# ends with the pause prompt.
new_pause_or_end() {
  [ -s "$T/exit-code" ] && return 0
  local picture last
  picture=$(screen)
  last=$(printf '%s\n' "$picture" | grep -v '^$' | tail -n 1 || true)
  [ "$picture" != "$1" ] && [ "$last" = "Press any key to continue . . ." ]
}

# page_through NAME: answers every pause with a key typed on the terminal, collecting the
# listing lines of each picture, until the program ends.
page_through() {
  local name=$1 previous="" picture pauses=0
  : >"$T/listed"
  while :; do
    if ! wait_until 10 new_pause_or_end "$previous"; then
      fail "$name: no new pause after $pauses"
      screen >&2
      return 1
    fi
    [ -s "$T/exit-code" ] && return 0
    picture=$(screen)
    printf '%s\n' "$picture" | grep -E '^ *[0-9]+  0: ' >>"$T/listed" || true
    previous=$picture
    pauses=$((pauses + 1))
    key x
  done
}

check_listed() {
  local name=$1
  if ! cmp -s "$T/expected" "$T/listed"; then
    fail "$name: the lines listed differ from the file's"
    diff "$T/expected" "$T/listed" >&2 | head -n 20 || true
  fi
  screen | grep -q "Print of file $2 is complete." || fail "$name: no completion message"
}

run_case() {
  local name=$1 shown=$2
  shift 2
  echo "== $name"
  start 80 24 -- "$@"
  page_through "$name"
  expect_end 0
  check_listed "$name" "$shown"
  echo "$(wc -l <"$T/listed") lines listed"
}

REDIRECT="< <(cat '$T/numbered.txt')" run_case "a pipe as -" STDIN -
REDIRECT="< <(cat '$T/numbered.txt')" run_case "a pipe as /dev/stdin" /DEV/STDIN /dev/stdin
REDIRECT="< '$T/numbered.txt'" run_case "a redirected file as -" STDIN -
REDIRECT="< '$T/numbered.txt'" run_case "the redirected file by its name" NUMBERED.TXT numbered.txt

# Standard input that is the terminal itself is the keyboard: listing it could never end
# (Ctrl-C and Ctrl-D are keys), so it is refused as the program's own device.
echo "== the terminal as -"
start 80 24 -- -
wait_for 'Hit any key to return to system'
screen | grep -qx 'Bad file mode in module TAV_LST1 at address 1F3A:0104' || fail "the terminal as -: no report"
key x
expect_end 255

echo "== no terminal at all"
# Without a controlling terminal there is no screen; a printer listing of standard input
# never waits and lists every line once.
if command -v setsid >/dev/null; then
  rc=0
  cat "$T/numbered.txt" | TAV_LST_PRN="$T/out.prn" timeout 10 setsid -w "$TAV_LST" - /p >"$T/out" 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "no terminal: exit $rc"
  tr -d '\r' <"$T/out.prn" | grep -E '^ +[0-9]+  0: ' | sed 's/^ \{10\}//' >"$T/listed"
  cmp -s "$T/expected" "$T/listed" || { fail "no terminal: the lines listed differ"; diff "$T/expected" "$T/listed" >&2 | head -n 20; }
fi

finish
