#!/usr/bin/env bash
# Characters beyond ASCII on a real terminal: a UTF-8 character typed is one key (one
# page at a pause; a sequence cut short too) and one character of the prompt's reply
# (echoed as itself, erased whole by Backspace, counted once toward the 255 of a reply); a
# single-byte file's UTF-8 name shows as written, a name of single bytes in code page 437;
# in an ASCII locale every character beyond ASCII is "?", in a single-byte one what it has
# as its bytes.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

make_three_bas
make_file prüfung.bas '10 REM TEST'
# code page 437: a box and a u with diaeresis
make_file menü.bas $'10 REM \xda\xc4\xbf \x81' $'20 REM \xc0\xc4\xd9'

banner() {
  echo
  echo "$BANNER_TITLE"
  echo "$BANNER_NOTICE"
  echo
}

echo "== one typed character, one page"
start 80 24 -- three.bas
wait_for 'Press any key'
key -l 'ü'
wait_for 'LINE 16$'
expect_screen "ü turned one page" "31 23 1" < <(three_page1_screen)
key -l '中'
wait_for 'LINE 34$'
expect_screen "中 turned one page" "31 21 1" < <(three_page 2)
key C-c
wait_for 'Hit any key'
key -l 'ü'
expect_end 0

# A sequence cut short is one key too, as a lone lead byte is: one page, and one character
# of the reply (shown as its bytes are, erased whole).
echo "== a cut sequence, one page"
start 80 24 -- three.bas
wait_for 'Press any key'
key x
wait_for 'LINE 16$'
key -H e2 82
wait_for 'LINE 34$'
expect_screen "e2 82 turned one page" "31 21 1" < <(three_page 2)
key -H e2
wait_for 'LINE 40$'
expect_screen "a lone lead byte turned one page" "31 9 1" < <(three_page 3)
key x
expect_end 0

echo "== the prompt: a cut sequence erased whole"
start 80 24 --
wait_for '^-->$'
key -l 'x'
key -H e2 82
expect_screen "the echo" "7 5 1" < <(
  banner
  echo "Enter path and name of the file to be listed, return for Help."
  echo "--> xΓé"
)
key BSpace
expect_screen "the cut sequence erased whole" "5 5 1" < <(
  banner
  echo "Enter path and name of the file to be listed, return for Help."
  echo "--> x"
)
key C-c
wait_for 'Hit any key'
key x
expect_end 0

echo "== the prompt: echo, Backspace and the reply's bytes"
start 80 24 --
wait_for '^-->$'
key -l 'ü中'
expect_screen "the echo" "7 5 1" < <(
  banner
  echo "Enter path and name of the file to be listed, return for Help."
  echo "--> ü中"
)
key BSpace
expect_screen "中 erased whole" "5 5 1" < <(
  banner
  echo "Enter path and name of the file to be listed, return for Help."
  echo "--> ü"
)
key BSpace
key -l 'prüfung.bas'
key Enter
wait_for 'Press any key'
expect_screen "the file of the reply" "31 7 1" < <(
  banner
  echo "Enter path and name of the file to be listed, return for Help."
  echo "--> prüfung.bas"
  echo "PRüFUNG.BAS  12-22-1991 09:05:07"
  echo "Press any key to continue . . ."
)
key C-c
wait_for 'Hit any key'
key x
expect_end 0

echo "== the prompt: 255 characters, not 255 bytes"
start 80 24 --
wait_for '^-->$'
key -l "$(printf 'ü%.0s' $(seq 1 255))"
key -l 'x'
key Enter
wait_for 'Hit any key'
u() { printf 'ü%.0s' $(seq 1 "$1"); }
# 4 + 255 cells of the reply, then the header text that names the file
expect_screen "the reply and its file" "31 16 1" < <(
  banner
  echo "Enter path and name of the file to be listed, return for Help."
  echo "--> $(u 76)"
  u 80; echo
  u 80; echo
  u 19; echo
  u 80; echo
  u 80; echo
  u 80; echo
  echo "$(u 15)  12-22-1991 09:05:07"
  echo
  echo "Bad file name in module TAV_LST1 at address 1F3A:0104"
  echo
  echo "Hit any key to return to system"
)
key x
expect_end 255

echo "== the prompt's reply from a file: its UTF-8 character echoed as itself"
printf 'menü.bas\r' >"$T/reply"
REDIRECT="< reply" start 80 24 TAV_LST_PRN=out.prn -- /p
wait_for 'is complete'
expect_end 0
expect_screen "the reply from a file" "0 8 1" < <(
  banner
  echo "Enter path and name of the file to be listed, return for Help."
  echo "--> menü.bas"
  echo "MENü.BAS  12-22-1991 09:05:07"
  echo "Print of file MENü.BAS is complete."
)

menu_page() { # NAME BOX1 BOX2 U: page 1 of menü.bas as a terminal shows it
  banner
  echo "$1  12-22-1991 09:05:07"
  echo "Press any key to continue . . ."
  echo "Page   1  $1  12-22-1991 09:05:07"
  echo
  echo "File Date & Time = 12-21-1991, 17:33:00"
  echo
  echo "    1  0: 10 REM $2 $4"
  echo "    2  0: 20 REM $3"
  echo "Press any key to continue . . ."
}

echo "== a single-byte file with a UTF-8 name"
start 80 24 -- menü.bas
wait_for 'Press any key'
key x
wait_for '20 REM'
expect_screen "menü.bas" "31 12 1" < <(menu_page MENü.BAS ┌─┐ └─┘ ü)
key x
expect_end 0

# A name of single bytes is shown as the file's text is, in code page 437: é (233) is Θ.
echo "== a single-byte file with a single-byte name"
make_file $'\xe9t\xe9.bas' $'10 REM \xda\xc4\xbf \x81' $'20 REM \xc0\xc4\xd9'
start 80 24 -- $'\xe9t\xe9.bas'
wait_for 'Press any key'
key x
wait_for '20 REM'
expect_screen "the name of single bytes" "31 12 1" < <(menu_page ΘTΘ.BAS ┌─┐ └─┘ ü)
key x
expect_end 0

for locale in C POSIX; do
  echo "== an ASCII locale: LANG=$locale"
  start 80 24 LANG=$locale -- menü.bas
  wait_for 'Press any key'
  key x
  wait_for '20 REM'
  expect_screen "LANG=$locale" "31 12 1" < <(menu_page MEN?.BAS '???' '???' '?')
  key x
  expect_end 0
done

echo "== an ASCII locale: no locale variable at all"
start 80 24 -- menü.bas
tm kill-server
SOCKET_COUNT=$((SOCKET_COUNT + 1))
rm -f "$T/exit-code" "$T/after"
tm new-session -d -s app -x 80 -y 24 -c "$T" "${FAKE_ENV[@]}" \
  "env -u LANG -u LC_ALL -u LC_CTYPE $(printf '%q' "$TAV_LST") menü.bas; echo \$? >'$T/exit-code'; stty -g >'$T/after'; exec sleep 100000"
wait_for 'Press any key'
key x
wait_for '20 REM'
expect_screen "no locale" "31 12 1" < <(menu_page MEN?.BAS '???' '???' '?')
key x
wait_until 10 test -s "$T/exit-code" || fail "no locale: the program did not end"

# A terminal in a single-byte locale other than ASCII (ISO 8859-1, built here for the test):
# the characters it has are sent as its bytes (ü is 252), the rest as "?". tmux reads every
# program's output as UTF-8, so the bytes are taken from a plain terminal of script(1).
echo "== an ISO 8859-1 locale"
mkdir -p "$T/locales"
if command -v localedef >/dev/null && command -v script >/dev/null &&
  localedef -i de_DE -f ISO-8859-1 "$T/locales/de_DE.ISO-8859-1" >/dev/null 2>&1; then
  printf 'xx' | (cd "$T" && env "${CLOCK_SETTINGS[@]}" LOCPATH="$T/locales" LANG=de_DE.ISO-8859-1 \
    TERM=dumb script -qfec "$(printf '%q' "$TAV_LST") menü.bas" "$T/typescript" >/dev/null 2>&1) ||
    fail "ISO 8859-1: the program failed"
  tr -d '\r' <"$T/typescript" >"$T/latin1.out"
  LC_ALL=C grep -qx $'MEN\xfc.BAS  12-22-1991 09:05:07' "$T/latin1.out" ||
    fail "ISO 8859-1: the console's name is not in the locale's bytes"
  LC_ALL=C sed -n '/^Page   1/,/^Press any key/p' "$T/latin1.out" >"$T/latin1.page"
  printf '%s\n' $'Page   1  MEN\xfc.BAS  12-22-1991 09:05:07' '' \
    'File Date & Time = 12-21-1991, 17:33:00' '' $'    1  0: 10 REM ??? \xfc' \
    '    2  0: 20 REM ???' 'Press any key to continue . . .' >"$T/latin1.expected"
  cmp -s "$T/latin1.expected" "$T/latin1.page" ||
    fail "ISO 8859-1: the page: $(diff <(od -c "$T/latin1.expected") <(od -c "$T/latin1.page") | head -n 8)"
else
  echo "(no localedef with the ISO-8859-1 charmap, or no script: not checked)"
fi

finish
