#!/usr/bin/env bash
# The README's picture of the quick start is what the program shows: examples/sample.bas in
# an 80x24 terminal after the first key, row for row (the dates aside, which are the run's).
# Time limit: 20 s
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

# The picture: the fenced block after the line that introduces it.
picture=$(awk '/quick start below shows/ { found = 1; next }
  found && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }' "$TAV_SOURCE_DIR/README.md")
[ -n "$picture" ] || fail "the README holds no picture of the quick start"

mkdir "$T/examples"
cp "$TAV_SOURCE_DIR/examples/sample.bas" "$T/examples/"
start 80 24 -- examples/sample.bas
wait_for 'Press any key'
key x
wait_for 'Page   1' && wait_for 'Press any key to continue . . .$'
# Dates as the README writes them do not count: every date and time is the same one.
undated() { sed -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4}(,? +)[0-9]{2}:[0-9]{2}:[0-9]{2}/MM-DD-YYYY\1HH:MM:SS/g'; }
shown=$(screen | sed -e 's/ *$//' -e :a -e '/^\n*$/{$d;N;ba' -e '}' | undated)
[ "$shown" = "$(undated <<<"$picture")" ] ||
  fail "the README's picture is not the screen:$(diff <(undated <<<"$picture") <(echo "$shown"))"
# A key for every later pause, to the end.
key_then_ended() { key x; ended; }
wait_until 10 key_then_ended || fail "the program did not end"
finish
