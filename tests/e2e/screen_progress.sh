#!/usr/bin/env bash
# "/P" with the console on a real terminal: the running line number overwrites itself in
# five columns at a fixed position with the cursor hidden; the terminal gets a few
# pictures, not one per line; the completion message takes its place; the cursor comes
# back visible, also when SIGTERM ends the program while the count is showing.
source "$TAV_SOURCE_DIR/tests/support/screen_tmux.bash"

lines=()
for i in $(seq 1 3000); do lines+=("$((i * 10)) PRINT \"LINE $i\""); done
make_file lines.bas "${lines[@]}"
for i in $(seq 1 20); do cat "$T/lines.bas"; done >"$T/huge.bas"
TZ=UTC touch -d '1991-12-21 17:33:00' "$T/huge.bas"
# Its listing (2.7 MB) outgrows what a FIFO printer holds before the listing stalls: the
# pipe, raised to 1 MiB, and a 512 KiB block.
cp -p "$T/huge.bas" "$T/big.bas"

for size in "80 24" "120 40"; do
  set -- $size
  echo "== count held by a slow printer at ${1}x$2"
  rm -f "$T/prn"
  mkfifo "$T/prn"
  start "$1" "$2" "TAV_LST_PRN=$T/prn" -- big.bas /p
  # The printer is there, but takes nothing: the listing stalls. Opened for reading and
  # writing, which never waits for the program (a broken one may never open it).
  exec 3<>"$T/prn"
  wait_for '^ *[0-9]+$'
  sleep 0.3
  row6=$(screen | sed -n 6p)
  [[ "$row6" =~ ^\ *[0-9]+$ ]] && ((${#row6} == 5)) || fail "count field: '$row6'"
  c=$(cursor)
  [ "$c" = "0 5 0" ] || fail "cursor while counting: $c"
  cat <&3 >/dev/null &
  drain=$!
  wait_for 'is complete'
  expect_end 0
  # (the drain holds a write end too, so it sees no end of file: stopped, not awaited)
  kill "$drain" 2>/dev/null || true
  wait "$drain" 2>/dev/null || true
  exec 3<&-
  expect_screen "end" "0 6 1" <<PIC

$BANNER_TITLE
$BANNER_NOTICE

BIG.BAS  12-22-1991 09:05:07
Print of file BIG.BAS is complete.
PIC

  echo "== the terminal is not slowed by the count at ${1}x$2"
  PRELUDE="sleep 0.3" start "$1" "$2" "TAV_LST_PRN=$T/huge.out" -- huge.bas /p
  tm pipe-pane -t app -o "cat >'$T/sent'"
  wait_for 'is complete' 30
  expect_end 0
  sent=$(stat -c %s "$T/sent")
  printed=$(grep -c 'PRINT' "$T/huge.out" || true)
  ((printed == 60000)) || fail "printed $printed lines"
  # 60000 counts of 5 characters: one picture per 50 ms is a small part of that
  ((sent < 40000)) || fail "$sent bytes sent to the terminal"

  echo "== SIGTERM while the count shows at ${1}x$2"
  rm -f "$T/prn"
  mkfifo "$T/prn"
  start "$1" "$2" "TAV_LST_PRN=$T/prn" -- big.bas /p
  exec 3<>"$T/prn"
  wait_for '^ *[0-9]+$'
  sleep 0.2
  kill -TERM "$(program_pid)"
  expect_end 143
  exec 3<&-
done
finish
