# Shared by tests/e2e/screen_*.sh: the program in a private tmux server, its pictures,
# and the terminal's state after it ends. Source it; it sets up $T and cleans it away.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
skip_unless tmux faketime

T=$(mktemp -d)
printf 'set -g remain-on-exit on\nset -g remain-on-exit-format ""\nset -g default-shell /bin/bash\n' >"$T/tmux.conf"
unset TMUX
SOCKET_COUNT=0
tm() { tmux -S "$T/tmux.$SOCKET_COUNT.sock" -f "$T/tmux.conf" "$@"; }
cleanup() {
  local i
  for ((i = 0; i <= SOCKET_COUNT; i++)); do
    tmux -S "$T/tmux.$i.sock" kill-server 2>/dev/null || true
  done
  rm -rf "$T"
}
trap cleanup EXIT

# The pane's environment: the fixed clock for the header, and a UTF-8 locale. The clock
# library is preloaded into the program alone, through a wrapper that execs it (same
# process): preloaded into the pane's shell, a subshell that ends takes the library's
# shared clock away from the program started after it.
# CLOCK_SETTINGS: the clock's settings for env, without the preload (which the wrapper adds).
CLOCK_SETTINGS=()
for setting in "${FIXED_CLOCK[@]}"; do
  [[ $setting == LD_PRELOAD=* ]] || CLOCK_SETTINGS+=("$setting")
done
FAKE_ENV=()
for setting in "${CLOCK_SETTINGS[@]}" LANG=C.UTF-8; do FAKE_ENV+=(-e "$setting"); done
unset setting
mkdir "$T/.clock"
printf '#!/bin/sh
export LD_PRELOAD=%q
exec %q "$@"
' "$FAKETIME_LIB" "$TAV_LST" >"$T/.clock/tav_lst"
chmod +x "$T/.clock/tav_lst"
TAV_LST=$T/.clock/tav_lst

# make_file NAME LINES...: a DOS text file dated 12-21-1991 17:33:00 in $T.
make_file() {
  local name=$1
  shift
  : >"$T/$name"
  local line
  for line in "$@"; do printf '%s\r\n' "$line" >>"$T/$name"; done
  TZ=UTC touch -d '1991-12-21 17:33:00' "$T/$name"
}

# start COLUMNS ROWS [ENV...] -- ARGS...: runs the program in a fresh server and pane of
# that size, in $T, with the terminal's modes written before and after. The pane then
# stays alive, as a dead pane's cursor shows as hidden.
start() {
  local columns=$1 rows=$2
  shift 2
  local env=()
  while [ "$1" != "--" ]; do env+=(-e "$1"); shift; done
  shift
  SOCKET_COUNT=$((SOCKET_COUNT + 1))
  rm -f "$T/exit-code" "$T/before" "$T/after"
  local args="" a
  for a in "$@"; do args+=" $(printf '%q' "$a")"; done
  tm new-session -d -s app -x "$columns" -y "$rows" -c "$T" "${FAKE_ENV[@]}" "${env[@]}" \
    "${PRELUDE:-:}; stty -g >'$T/before'; trap : INT; $(printf '%q' "$TAV_LST")$args ${REDIRECT:-}; echo \$? >'$T/exit-code'; stty -g >'$T/after'; ${POSTLUDE:-:}; exec sleep 100000"
  PANE_ROWS=$rows
  PANE_COLUMNS=$columns
}

# job_shell COLUMNS ROWS COMMAND [VAR=VALUE...]: a shell with job control (stops need one:
# the pane's own shell has none, its process group is orphaned and the system discards
# stops) in a fresh server and pane of that size, in $T, with the variables given; COMMAND
# is typed at its prompt. dash leaves the terminal's modes alone, so what the program left
# shows; they go to $T/before at the start, after SHELL_SETUP (shell words) when set.
job_shell() {
  local columns=$1 rows=$2 command=$3 env=() setting
  shift 3
  for setting in "$@"; do env+=(-e "$setting"); done
  SOCKET_COUNT=$((SOCKET_COUNT + 1))
  rm -f "$T/before" "$T/during" "$T/after" "$T/exit-code"
  tm new-session -d -s app -x "$columns" -y "$rows" -c "$T" "${FAKE_ENV[@]}" "${env[@]}" "dash -i"
  PANE_ROWS=$rows
  PANE_COLUMNS=$columns
  key -l "PS1='$ '; ${SHELL_SETUP:+$SHELL_SETUP; }stty -g >before; clear"
  key Enter
  wait_for '^\$$'
  key -l "$command"
  key Enter
}
# stopped WHAT: the program in job_shell is stopped with the terminal's modes as they were
# and the cursor shown; the shell is asked for the modes and continues the program in the
# foreground.
stopped() {
  wait_for 'Stopped'
  [ "$(tm display -p -t app '#{cursor_flag}')" = 1 ] || fail "$1: cursor invisible while stopped"
  # The shell went on past the stopped program and wrote its stop as an end: the end comes
  # after fg.
  key -l 'stty -g >during; rm -f exit-code after; clear; fg; echo $? >exit-code; stty -g >after'
  key Enter
  wait_until 10 test -s "$T/during" || fail "$1: the shell did not answer"
  cmp -s "$T/before" "$T/during" || fail "$1: modes while stopped: $(cat "$T/during" 2>&1)"
}

screen() { tm capture-pane -p -t app; }
# The program's process id (the child of the pane's shell).
program_pid() {
  local shell
  shell=$(tm display -p -t app '#{pane_pid}')
  local pid="" stat parent
  if [ -r "/proc/$shell/task/$shell/children" ]; then
    read -r pid _ <"/proc/$shell/task/$shell/children" || true
  fi
  if [ -z "$pid" ]; then
    for stat in /proc/[0-9]*/stat; do
      read -r _ _ _ parent _ <"$stat" 2>/dev/null || continue
      if [ "$parent" = "$shell" ]; then pid=${stat#/proc/}; pid=${pid%/stat}; break; fi
    done
  fi
  echo "$pid"
}
cursor() { tm display -p -t app '#{cursor_x} #{cursor_y} #{cursor_flag}'; }

shows() { screen | grep -qE -- "$1"; }
# wait_for PATTERN [SECONDS]: until the picture shows the pattern (10 s at most).
wait_for() {
  wait_until "${2:-10}" shows "$1" && return 0
  fail "timeout waiting for /$1/"
  screen >&2
  return 1
}

ended() { [ -s "$T/exit-code" ] && [ -s "$T/after" ]; }
# wait_exit [SECONDS]: until the program has ended (10 s at most); prints its exit code.
wait_exit() {
  if ! wait_until "${1:-10}" ended; then
    fail "the program did not end"
    screen >&2
    return 1
  fi
  cat "$T/exit-code"
}

key() { tm send-keys -t app "$@"; }

# resize COLUMNS ROWS: the pane takes a new size (the program gets SIGWINCH). Returns once
# the pane's terminal has it, so that a key sent next comes after the new size.
pane_size_is() { [ "$(stty -F "$1" size 2>/dev/null)" = "$2" ]; }
resize() {
  tm resize-window -t app -x "$1" -y "$2"
  PANE_COLUMNS=$1
  PANE_ROWS=$2
  wait_until 5 pane_size_is "$(tm display -p -t app '#{pane_tty}')" "$2 $1" ||
    fail "the pane's terminal did not take the size ${1}x$2"
}

picture_is() { [ "$(screen)" = "$1" ]; }
# expect_screen WHAT "CURSOR_X CURSOR_Y FLAG" [SECONDS] < picture: every cell of the pane
# as the picture has them (rows it leaves out, and the cells right of each row's text,
# blank), within SECONDS (3 unless told).
expect_screen() {
  local what=$1 want_cursor=$2 limit=${3:-3} want got
  want=$(cat; for ((i = 0; i < PANE_ROWS; i++)); do echo; done)
  want=$(printf '%s\n' "$want" | head -n "$PANE_ROWS")
  # the picture may lag the wait by a moment: poll a little before judging
  wait_until "$limit" picture_is "$want" || true
  got=$(screen)
  if [ "$got" != "$want" ]; then
    fail "$what: screen differs"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") >&2 || true
  fi
  local c
  c=$(cursor)
  [ "$c" = "$want_cursor" ] || fail "$what: cursor is '$c', expected '$want_cursor'"
}

# expect_end CODE: the exit code, the modes as they were, the cursor visible.
expect_end() {
  local code
  # (wait_exit runs in a subshell, where its own failure is not counted)
  code=$(wait_exit) || { fail "the program did not end"; return 0; }
  [ "$code" = "$1" ] || fail "exit code $code, expected $1"
  cmp -s "$T/before" "$T/after" || fail "terminal modes changed: $(cat "$T/before") -> $(cat "$T/after")"
  local flag
  flag=$(tm display -p -t app '#{cursor_flag}')
  [ "$flag" = 1 ] || fail "cursor left invisible"
}

# as_screen < text: the rows a screen of the pane's size shows for the ASCII text written
# on it from its first row (the last line is the cursor's): each line wrapped at the pane's
# width (a line exactly that wide takes one row), and only the last rows when there are
# more than the pane has (the screen scrolled up); trailing blanks left out, as a capture
# of the pane leaves them out.
as_screen() {
  awk -v w="$PANE_COLUMNS" '{ n = length($0); if (n == 0) print ""; for (i = 1; i <= n; i += w) print substr($0, i, w) }' |
    tail -n "$PANE_ROWS" | sed -e 's/ *$//'
}

# last_row PICTURE: the 0-based row of the picture's last line (the cursor's, when the
# picture ends where the cursor stands).
last_row() {
  printf '%s\n' "$1" | wc -l | awk '{ print $1 - 1 }'
}

# The banner as the program writes it (redirected, so no terminal is involved).
BANNER_TITLE=$("$TAV_LST" /h </dev/null 2>/dev/null | tr -d '\r' | sed -n 2p)
BANNER_NOTICE=$("$TAV_LST" /h </dev/null 2>/dev/null | tr -d '\r' | sed -n 3p)

# three.bas: 40 lines, "10 REM LINE 1" to "400 REM LINE 40", three pages on the screen.
make_three_bas() {
  local lines=() i
  for i in $(seq 1 40); do lines+=("$((i * 10)) REM LINE $i"); done
  make_file three.bas "${lines[@]}"
}

# three_page_lines N: the listing's rows of page N of three.bas.
three_page_lines() {
  local first last i
  case $1 in 1) first=1 last=16 ;; 2) first=17 last=34 ;; 3) first=35 last=40 ;; esac
  for i in $(seq "$first" "$last"); do printf '%5d  0: %d REM LINE %d\n' "$i" $((i * 10)) "$i"; done
}

# The lines of three.bas's first page as the program writes them, from the header text on
# the console to the pause after the page.
three_page1() {
  echo "THREE.BAS  12-22-1991 09:05:07"
  echo "Press any key to continue . . ."
  echo "Page   1  THREE.BAS  12-22-1991 09:05:07"
  echo
  echo "File Date & Time = 12-21-1991, 17:33:00"
  echo
  three_page_lines 1
  echo "Press any key to continue . . ."
}

# Everything a run on three.bas writes up to the pause after the first page: the banner,
# then the first page.
three_page1_lines() {
  echo
  echo "$BANNER_TITLE"
  echo "$BANNER_NOTICE"
  echo
  three_page1
}

# The screen at the pause after three.bas's first page: on 24 rows the page takes more
# than the rows left under the banner, so the screen scrolled by three; a taller pane
# holds it all.
three_page1_screen() {
  three_page1_lines | as_screen
}

# three_page N: the rows of page 2 or 3 of three.bas, from the form feed's line end to the
# pause after the page: the whole screen there, as the form feed cleared it.
three_page() {
  echo
  echo "Page   $1  THREE.BAS  12-22-1991 09:05:07"
  echo
  three_page_lines "$1"
  echo "Press any key to continue . . ."
}
