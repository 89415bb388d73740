#!/usr/bin/env bash
# The file-name prompt on a real terminal: echo and Backspace (also back over a row
# boundary), refusal at 256 characters, "Redo from start", Ctrl-C giving "*Break*" and the
# wait for one key, at 80x24 and 120x40 (where the reply wraps at column 120); the
# terminal is left as it was.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

make_file short.bas "10 PRINT \"HELLO\""
PROMPT_TEXT="Enter path and name of the file to be listed, return for Help."
a() { printf "%${1}s" "" | tr ' ' a; }

for size in "80 24" "120 40"; do
  set -- $size
  echo "== typing and editing at ${1}x$2"
  start "$1" "$2" --
  wait_for '^-->$'
  expect_screen "prompt" "4 5 1" <<PIC

$BANNER_TITLE
$BANNER_NOTICE

$PROMPT_TEXT
-->
PIC
  key -l shx
  key BSpace
  key -l ort.bas
  wait_for 'short.bas$'
  key Enter
  wait_for 'Press any key'
  expect_screen "listing after the prompt" "31 7 1" <<PIC

$BANNER_TITLE
$BANNER_NOTICE

$PROMPT_TEXT
--> short.bas
SHORT.BAS  12-22-1991 09:05:07
Press any key to continue . . .
PIC
  key x
  wait_for 'HELLO'
  key x
  expect_end 0

  echo "== redo from start and Ctrl-C at ${1}x$2"
  start "$1" "$2" --
  wait_for '^-->$'
  key -l 'a,b'
  key Enter
  wait_for 'Redo from start'
  key -l xyz
  wait_for 'xyz$'
  key C-c
  wait_for 'Hit any key'
  # The break leaves its picture standing through the last key.
  broken=$(cat <<PIC

$BANNER_TITLE
$BANNER_NOTICE

$PROMPT_TEXT
--> a,b

Redo from start
--> xyz*Break*
Hit any key to return to system
PIC
)
  expect_screen "break" "31 9 1" <<<"$broken"
  key q
  expect_end 0
  expect_screen "after break" "0 10 1" <<<"$broken"

  echo "== 256 characters refused at ${1}x$2"
  start "$1" "$2" --
  wait_for '^-->$'
  key -l "$(a 255)"
  wait_for "^$(a 19)\$"
  [ "$(tm display -p -t app '#{window_bell_flag}')" = 0 ] || fail "bell before the 256th character"
  key -l "$(a 45)"
  sleep 0.2
  [ "$(tm display -p -t app '#{window_bell_flag}')" = 1 ] || fail "no bell at the 256th character"
  # the reply wraps at the pane's width; on 80 columns as "--> " 76, 80, 80 and 19
  picture=$(as_screen <<PIC

$BANNER_TITLE
$BANNER_NOTICE

$PROMPT_TEXT
--> $(a 255)
PIC
)
  [ "$1" = 120 ] || [ "$(last_row "$picture")" = 8 ] || fail "the reply does not take four rows at 80"
  expect_screen "255 characters" "19 $(last_row "$picture") 1" <<<"$picture"
  for _ in $(seq 20); do key BSpace; done
  wait_for "^$(a $(($1 - 1)))\$"
  picture=$(as_screen <<PIC

$BANNER_TITLE
$BANNER_NOTICE

$PROMPT_TEXT
--> $(a 235)
PIC
)
  expect_screen "erased back over a row boundary" "$(($1 - 1)) $(last_row "$picture") 1" <<<"$picture"
  key -l b
  wait_for "^$(a $(($1 - 1)))b\$"
  key C-c
  wait_for 'Hit any key'
  key Escape
  expect_end 0
done
finish
