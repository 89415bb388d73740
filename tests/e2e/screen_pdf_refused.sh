#!/usr/bin/env bash
# A PDF for standard output while standard output is the terminal is refused before
# anything is listed: one line on standard error naming the way out, exit 2, the terminal
# as it was; with standard output redirected, the PDF is written as always.
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"
skip_unless pdfinfo

make_file a.bas '10 PRINT "HI"' '20 END'
refusal='tav_lst: a PDF is not written onto the terminal: redirect standard output (> listing.pdf) or name a file (TAV_LST_PRN=listing.pdf)'

for printer in - /dev/stdout; do
  echo "== TAV_LST_PRN=$printer onto the terminal"
  start 80 24 TAV_LST_FORMAT=pdf "TAV_LST_PRN=$printer" -- a.bas /p
  expect_end 2
  expect_screen "refused" "0 2 1" <<<"$(as_screen <<<"$refusal")"
done

echo "== a .pdf name that is the terminal"
PRELUDE="ln -sf \$(tty) tty.pdf" start 80 24 TAV_LST_PRN=tty.pdf -- a.bas /p
expect_end 2
expect_screen "refused for tty.pdf" "0 2 1" <<<"$(as_screen <<<"$refusal")"

# A terminal named by its own path: the controlling terminal, and the pane's device, while
# standard output goes elsewhere.
for printer in /dev/tty '$(tty)'; do
  echo "== TAV_LST_PRN=$printer, standard output redirected"
  PRELUDE="export TAV_LST_PRN=$printer" REDIRECT='>out.txt' start 80 24 TAV_LST_FORMAT=pdf -- a.bas /p
  expect_end 2
  expect_screen "refused for $printer" "0 2 1" <<<"$(as_screen <<<"$refusal")"
  [ ! -s "$T/out.txt" ] || fail "$printer: something was written to standard output"
done

echo "== redirected"
REDIRECT='>listing.pdf' start 80 24 TAV_LST_FORMAT=pdf TAV_LST_PRN=- -- a.bas /p
expect_end 0
[ "$(pdfinfo "$T/listing.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')" = 1 ] ||
  fail "redirected: no PDF of one sheet on standard output"
shows 'Print of file A.BAS is complete.' || fail "redirected: the console is not on the terminal"
finish
