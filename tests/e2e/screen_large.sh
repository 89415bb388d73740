#!/usr/bin/env bash
# The screen as large as the terminal, through the real binary in tmux: on a 160x48 pane
# a listing of /lc /w132 /b40 shows every page whole at its pause with no row wrapped, and
# the default options show the designed listing in the larger window; a resize at a pause
# loses no line (a pane smaller than the screen gets the text line by line) and the screen
# takes the pane's new size at the next clear. Each picture is compared whole with a model
# of the screen at the pane's size, built from the listing's lines as the program prints
# them.
# Time limit: 120 s
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

# prog.c: 100 lines of 40 to 150 columns; /w132 splits the longest, /w160 takes them whole.
: >"$T/prog.c"
fill=$(printf 'abcdefghij%.0s' $(seq 15))
widths=(60 40 80 100 150 70 115)
for i in $(seq 1 100); do
  text="x$i = f($i); /* "
  text+="${fill:0:$((${widths[i % 7]} - ${#text} - 3))} */"
  printf '%s\r\n' "$text" >>"$T/prog.c"
done
TZ=UTC touch -d '1991-12-21 17:33:00' "$T/prog.c"
HEADER="PROG.C  12-22-1991 09:05:07"
PAUSE="Press any key to continue . . ."
C_BANNER="                 C Language Version"

# print_pages OPTIONS...: the listing of prog.c with those options as the program prints
# it (/p /m0 and the same width and length: the lines the screen gets), cut at its form
# feeds: page N's lines in $T/page.N, from the form feed's line end on; PAGES is the count.
print_pages() {
  rm -f "$T"/page.*
  (cd "$T" && env "${CLOCK_SETTINGS[@]}" TAV_LST_PRN="$T/listing.prn" "$TAV_LST" prog.c /p /m0 "$@" \
    </dev/null >/dev/null 2>&1)
  PAGES=$(tr -d '\r' <"$T/listing.prn" |
    awk -v dir="$T" 'BEGIN { RS = "\f" } { printf "%s", $0 >(dir "/page." NR) } END { print NR - 1 }')
}

# The text written up to the pause after page 1: the banner, the header on the console,
# the first pause, the page.
page1_lines() {
  echo
  echo "$BANNER_TITLE"
  echo "$BANNER_NOTICE"
  echo
  echo "$C_BANNER"
  echo "$HEADER"
  echo "$PAUSE"
  cat "$T/page.1"
  echo "$PAUSE"
}
# The text written on the screen from the clear of page N to its pause.
page_lines() {
  cat "$T/page.$1"
  echo "$PAUSE"
}
# expect_page N WHAT: the picture at the pause after page N is the model's at the pane's
# size, the cursor after the pause's text.
expect_page() {
  local picture
  if [ "$1" = 1 ]; then picture=$(page1_lines | as_screen); else picture=$(page_lines "$1" | as_screen); fi
  # the last pause still shows until the page is drawn: a generous wait for the picture
  expect_screen "$2: page $1" "31 $(last_row "$picture") 1" 10 <<<"$picture"
}
widest() { cat "$T"/page.* | awk '{ if (length($0) > w) w = length($0) } END { print w + 0 }'; }
# The lines the pane has shown, history included, rows the pane wrapped joined, trailing
# blanks and the rows still blank at the end left out.
history() { tm capture-pane -p -J -S - -t app | sed -e 's/ *$//' -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

echo "== /w132 /b40 on 160x48: every page whole, no row wrapped"
print_pages /lc /w132 /b40
(($(widest) > 120 && $(widest) <= 132)) || fail "the widest listing line is $(widest) columns"
[ "$(wc -l <"$T/page.2")" = 41 ] || fail "page 2 is not 41 rows"
start 160 48 -- prog.c /lc /w132 /b40
wait_for "^$PAUSE"
key x
for ((page = 1; page <= PAGES; page++)); do
  wait_for "^$PAUSE"
  expect_page "$page" "/w132 /b40"
  key x
done
expect_end 0
expect_screen "/w132 /b40: the end" "0 2 1" <<PIC

Print of file PROG.C is complete.
PIC

echo "== the default options on 160x48: the designed listing in the larger window"
print_pages /lc /w80 /b20
(($(widest) > 70 && $(widest) <= 80)) || fail "the widest listing line is $(widest) columns"
start 160 48 -- prog.c /lc
wait_for "^$PAUSE"
key x
for ((page = 1; page <= PAGES; page++)); do
  wait_for "^$PAUSE"
  expect_page "$page" "default options"
  key x
done
expect_end 0

echo "== a line as wide as the screen takes one row"
print_pages /lc /w160 /b40
grep -qx '.\{160\}' "$T/page.1" || fail "no listing line of 160 columns"
start 160 48 -- prog.c /lc /w160 /b40
wait_for "^$PAUSE"
key x
wait_for "^$PAUSE"
expect_page 1 "/w160"
key q
wait_for "^$PAUSE"
expect_page 2 "/w160"
key -l qqq
expect_end 0

echo "== resized at the pauses: 160x48, 100x30, then 150x46"
print_pages /lc /w132 /b40
start 160 48 -- prog.c /lc /w132 /b40
wait_for "^$PAUSE"
# Smaller than the screen before page 1, which comes without a clear: it is drawn line by
# line, every line whole (the pane wraps the long ones itself).
resize 100 30
key x
page1_shown() { [ "$(history)" = "$(page1_lines | sed -e 's/ *$//')" ]; }
wait_until 10 page1_shown ||
  diff <(history) <(page1_lines | sed -e 's/ *$//') >&2 || fail "100x30: page 1 is not shown line by line"
# Page 2 begins with a clear: the screen is 100x30 from there on. Until the picture at its
# pause the pane is still smaller than the screen was, so the page goes line by line too;
# then the picture returns: the last 30 rows of the page at 100 columns.
key x
wait_for "^$PAUSE"
expect_page 2 "100x30"
[ "$(page_lines 2 | PANE_ROWS=1000 as_screen | wc -l)" -gt 30 ] || fail "page 2 fits in 30 rows"
# Every row the pane has shown since the start, at 100 columns: page 1 and page 2 line by
# line (the pane wrapped the long lines); then the clear that brings the picture back
# moved the pane's rows into its history, and the picture stands below them.
diff <(tm capture-pane -p -S - -t app | sed -e 's/ *$//' -e :a -e '/^\n*$/{$d;N;ba' -e '}') <(
  {
    page1_lines
    echo
    page_lines 2
  } | PANE_ROWS=100000 as_screen
  page_lines 2 | as_screen
) >&2 || fail "100x30: a row of page 1 or 2 is missing"
# Larger again, but not the size the screen started with: the next page at 150x46.
resize 150 46
key x
wait_for "^$PAUSE"
expect_page 3 "150x46"
key -l xxxx
expect_end 0
finish
