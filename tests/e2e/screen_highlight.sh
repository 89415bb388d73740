#!/usr/bin/env bash
# Highlighting on a real terminal at 80x24: each cell's look in a BASIC and a C listing
# (keywords bold, comments green, strings magenta, BASIC line numbers underlined; the
# listing's prefix and the headers plain) while the characters are those of the plain
# picture; NO_COLOR=1 keeps bold and underline only, --highlight=always brings the colours
# back; a terminal type without colours and --highlight=never get no attribute at all; and
# the terminal is left with its attributes reset at the end, after a break, a failure,
# SIGTERM, and around Ctrl-Z, after which fg draws the looks again.
# Time limit: 120 s
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"
skip_unless python3

# looks: the pane's picture with the look of every cell (tests/support/sgr_cells.py).
looks() { tm capture-pane -p -e -t app | python3 "$TAV_SOURCE_DIR/tests/support/sgr_cells.py"; }
looks_are() { [ "$(looks)" = "$1" ]; }
# expect_looks WHAT < picture: the rows of the pane and the looks under them, from the
# first row down to the last that shows something.
expect_looks() {
  local want got
  want=$(cat)
  wait_until 3 looks_are "$want" || true
  got=$(looks)
  if [ "$got" != "$want" ]; then
    fail "$1: looks differ"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") >&2 || true
  fi
}
# plain_rows < picture-with-looks: the picture's rows without the rows of looks (these
# begin with blanks and hold only look letters, which no listing row here does).
plain_rows() { grep -vE '^ +[BUGM?][BUGM? ]*$'; }

make_file hl.bas '10 REM HELLO' '20 PRINT "HI": GOTO 10' '30 IF X THEN 100 ELSE 200'
make_file hl.c '#include <stdio.h>' '/* note */' 'int main(void) {' '  return puts("hi");' '}'

basic_head() {
  cat <<PIC

$BANNER_TITLE
$BANNER_NOTICE

HL.BAS  12-22-1991 09:05:07
Press any key to continue . . .
Page   1  HL.BAS  12-22-1991 09:05:07

File Date & Time = 12-21-1991, 17:33:00

PIC
}
# The BASIC listing's rows with the looks of colours (when $1 is colours) or without.
basic_rows() {
  echo '    1  0: 10 REM HELLO'
  [ "$1" = colours ] && echo '          UU GGGGGGGGG' || echo '          UU'
  echo '    2  0: 20 PRINT "HI": GOTO 10'
  [ "$1" = colours ] && echo '          UU BBBBB MMMM  BBBB UU' || echo '          UU BBBBB       BBBB UU'
  echo '    3  0: 30 IF X THEN 100 ELSE 200'
  echo '          UU BB   BBBB UUU BBBB UUU'
  echo 'Press any key to continue . . .'
}

# list_basic WHAT LOOKS [ENV...] -- ARGS...: the BASIC listing at its last pause, with
# the looks of LOOKS (colours, bold, none), and the plain picture unchanged.
list_basic() {
  local what=$1 kind=$2
  shift 2
  echo "== BASIC: $what"
  # the pane's own TERM wins over one given with the environment: the program gets it
  # from the shell before it
  local PRELUDE=:
  [ "${1#TERM=}" != "$1" ] && PRELUDE="export $1" && shift
  start 80 24 "$@" hl.bas
  wait_for 'Press any key'
  key x
  wait_for '3  0: 30'
  if [ "$kind" = none ]; then
    expect_looks "$what" < <(basic_head; basic_rows colours | plain_rows)
  else
    expect_looks "$what" < <(basic_head; basic_rows "$kind")
  fi
  # the characters are those of the plain listing
  [ "$(screen)" = "$({ basic_head; basic_rows colours | plain_rows; } | as_screen)" ] ||
    fail "$what: the characters differ from the plain picture"
  key x
  expect_end 0
}

list_basic "colours on a terminal that has them" colours --
list_basic "NO_COLOR=1: bold and underline only" bold NO_COLOR=1 --
list_basic "NO_COLOR set but empty: colours" colours NO_COLOR= --
list_basic "NO_COLOR=1 with --highlight=always: colours" colours NO_COLOR=1 -- --highlight=always
list_basic "--highlight=never: no attribute" none -- --highlight=never
list_basic "a terminal type without colours (vt100): no attribute" none TERM=vt100 --
list_basic "a terminal type with bold and underline but no colours: no attribute" none TERM=xterm-mono --

echo "== C"
start 80 24 -- hl.c /lc
wait_for 'Press any key'
key x
wait_for '5  0: }'
expect_looks "C listing" <<PIC

$BANNER_TITLE
$BANNER_NOTICE

                 C Language Version
HL.C  12-22-1991 09:05:07
Press any key to continue . . .
Page   1  HL.C  12-22-1991 09:05:07

File Date & Time = 12-21-1991, 17:33:00

    1  0: #include <stdio.h>
          BBBBBBBB MMMMMMMMM
    2  0: /* note */
          GGGGGGGGGG
    3  0: int main(void) {
          BBB      BBBB
    4  0:   return puts("hi");
            BBBBBB      MMMM
    5  0: }
Press any key to continue . . .
PIC
key x
expect_end 0

# Every way out leaves the terminal's attributes reset: what the shell writes next
# (POSTLUDE, after the program) is plain.
make_three_bas
make_file toolong.bas '10 REM FIRST' "20 REM $(printf '%40000s' | tr ' ' x)"
# after_is_plain WHAT: the row the wrapper wrote after the program has no attribute.
after_is_plain() {
  wait_for 'AFTER THE END'
  looks | grep -A1 'AFTER THE END' | tail -n 1 | grep -q '[BUGM?]' &&
    fail "$1: the text after the program is not plain: $(looks | grep -A1 'AFTER THE END')"
  return 0
}
POSTLUDE='echo AFTER THE END'

echo "== the end of a listing"
start 80 24 -- hl.bas
wait_for 'Press any key'
key x
wait_for '3  0: 30'
key x
expect_end 0
after_is_plain "the end"

echo "== Ctrl-C at a pause"
start 80 24 -- three.bas
wait_for 'Press any key'
key x
wait_for 'LINE 16$'
looks | grep -qx '          UUU GGGGGGGGGGG' || fail "break: the page before it has no looks"
key C-c
wait_for 'Hit any key'
key x
expect_end 0
after_is_plain "the break"

echo "== a failure report"
start 80 24 -- toolong.bas
wait_for 'Press any key'
key x
wait_for 'Hit any key'
looks | grep -qx '          UU GGGGGGGGG' || fail "failure: the line before it has no looks"
looks | grep -A1 'Illegal function call' | tail -n 1 | grep -q '[BUGM?]' && fail "failure: the report has looks"
key x
expect_end 255
after_is_plain "the failure"

# feed_to_page_2: into the FIFO on descriptor 3, the lines of three.bas up to the first
# of page 2 and the one after it; past the pause after page 1, the program then waits for
# more with the picture drawn last (on rows a clear left blank) ending in a comment's look.
feed_to_page_2() {
  head -n 18 "$T/three.bas" >&3
  wait_for 'Press any key'
  key x
  wait_for 'LINE 16$'
  key x
  wait_for '17  0: 170 REM LINE 17'
  sleep 0.3 # the program now waits in a read of the FIFO
  looks | grep -qx '          UUU GGGGGGGGGGG' || fail "$1: the line before it has no looks"
}

echo "== SIGTERM while the input blocks"
mkfifo "$T/slow.bas"
start 80 24 -- slow.bas
exec 3>"$T/slow.bas"
feed_to_page_2 SIGTERM
kill -TERM "$(program_pid)"
expect_end 143
exec 3>&-
rm -f "$T/slow.bas"
after_is_plain "SIGTERM"
POSTLUDE=

echo "== Ctrl-Z at a pause, then fg"
job_shell 80 24 "$(printf '%q' "$TAV_LST") three.bas"
wait_for 'Press any key'
key x
wait_for 'LINE 16$'
key C-z
wait_for 'Stopped'
looks | grep -A1 'Stopped' | tail -n 1 | grep -q '[BUGM?]' && fail "Ctrl-Z: the shell's row has looks"
stopped "Ctrl-Z"
wait_for 'LINE 16$'
# the whole page again, each line with its looks
want=$(for i in $(seq 1 16); do
  printf '%5d  0: %d REM LINE %d\n' "$i" $((i * 10)) "$i"
  printf '%*s%s\n' 10 '' "$(printf '%d' $((i * 10)) | tr '0-9' 'U') $(printf 'REM LINE %d' "$i" | tr -c '\n' 'G')"
done)
got=$(looks | grep -A1 -E '^ +[0-9]+  0: ' | grep -v '^--$')
[ "$got" = "$want" ] || { fail "Ctrl-Z: the page drawn again after fg has other looks"; diff <(echo "$want") <(echo "$got") >&2; }
key x
wait_for 'LINE 34'
key -l xy
expect_end 0

echo "== Ctrl-Z while the input blocks, then fg"
mkfifo "$T/slow.bas"
job_shell 80 24 "$(printf '%q' "$TAV_LST") slow.bas"
exec 3>"$T/slow.bas"
feed_to_page_2 "Ctrl-Z in a read"
key C-z
wait_for 'Stopped'
looks | grep -A1 'Stopped' | tail -n 1 | grep -q '[BUGM?]' && fail "Ctrl-Z in a read: the shell's row has looks"
stopped "Ctrl-Z in a read"
wait_for '17  0: 170 REM LINE 17'
looks | grep -qx '          UUU GGGGGGGGGGG' || fail "Ctrl-Z in a read: no looks after fg"
exec 3>&-
wait_for 'Press any key'
key x
expect_end 0
rm -f "$T/slow.bas"
finish
