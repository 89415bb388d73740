#!/usr/bin/env bash
# --pages on a real terminal: the screen shows the chosen pages only and pauses only before
# them; the end's pause and clear go with the last page. Three pages of three.bas at 80x24.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

make_three_bas

# The console's lines before the first page: the banner and the header text.
opening() {
  echo
  echo "$BANNER_TITLE"
  echo "$BANNER_NOTICE"
  echo
  echo "THREE.BAS  12-22-1991 09:05:07"
}

echo "== --pages=1,3: no pause and nothing shown for page 2"
start 80 24 -- three.bas --pages=1,3
wait_for 'Press any key'
expect_screen "the pause before page 1" "31 5 1" < <(opening; echo "Press any key to continue . . .")
key x
wait_for '16  0: 160 REM LINE 16'
# The next pause is the one before page 3, with page 1 still on the screen, as the pause
# before page 2 shows it in the whole listing.
expect_screen "the pause before page 3" "31 23 1" < <(three_page1_screen)
key x
wait_for '40  0: 400 REM LINE 40'
expect_screen "page 3 and the pause at the end" "31 9 1" < <(three_page 3)
key x
expect_screen "the end" "0 2 1" <<PIC

Print of file THREE.BAS is complete.
PIC
expect_end 0

echo "== --pages=2: page 2 alone, and no pause at the end, which goes with page 3"
start 80 24 -- three.bas --pages 2
wait_for 'Press any key'
expect_screen "the pause before page 2" "31 5 1" < <(opening; echo "Press any key to continue . . .")
key x
wait_for 'is complete'
expect_screen "page 2 and the completion" "0 22 1" < <(
  three_page 2 | sed '$d'
  echo "Print of file THREE.BAS is complete."
)
expect_end 0

echo "== --pages=9: past the end, no page and no pause"
start 80 24 -- three.bas --pages=9
wait_for 'is complete'
expect_screen "nothing listed" "0 6 1" < <(opening; echo "Print of file THREE.BAS is complete.")
expect_end 0

finish
