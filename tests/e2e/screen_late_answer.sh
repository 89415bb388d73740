#!/usr/bin/env bash
# A cursor-position answer that comes after the 200 ms wait (a slow remote link, made by a
# pty proxy that holds the answer for half a second) is dropped wherever keys are read: it
# never answers a pause, never turns a page, never shows; the screen then starts on its
# last row.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"
skip_unless python3

make_three_bas
printf '#!/bin/sh\nexec python3 %q 0.5 %q "$@"\n' "$TAV_SOURCE_DIR/tests/support/slow_answer_pty.py" \
  "$TAV_LST" >"$T/slow-link"
chmod +x "$T/slow-link"

for size in "80 24" "120 40"; do
  set -- $size
  echo "== the late answer at the first pause at ${1}x$2"
  TAV_LST=$T/slow-link start "$1" "$2" -- three.bas
  wait_for 'Press any key'
  sleep 1 # the answer has come by now
  screen | grep -q 'Page   1' && fail "the late answer turned the page"
  screen | grep -qE '\[[0-9;]*R' && fail "the late answer shows: $(screen)"
  # Without an answer in time the screen starts on its last row, column 1.
  picture=$({
    for ((i = 1; i < $2; i++)); do echo; done
    echo
    echo "$BANNER_TITLE"
    echo "$BANNER_NOTICE"
    echo
    echo "THREE.BAS  12-22-1991 09:05:07"
    echo "Press any key to continue . . ."
  } | as_screen)
  expect_screen "the screen from the last row" "31 $(($2 - 1)) 1" <<<"$picture"
  key x
  wait_for 'LINE 16$'
  screen | grep -q 'LINE 17' && fail "one key turned two pages"
  key x
  wait_for 'LINE 34$'
  key -l xy
  expect_end 0
done

echo "== the late answer at the prompt, then a name typed"
TAV_LST=$T/slow-link start 80 24 --
wait_for '^-->$'
sleep 1
key -l three.bas
key Enter
wait_for 'Press any key'
screen | grep -q -- '^--> three.bas$' || fail "the reply is not the name typed: $(screen | grep -- '-->')"
key x
wait_for 'LINE 16$'
key -l xyz
expect_end 0
finish
