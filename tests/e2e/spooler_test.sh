#!/usr/bin/env bash
# "/P" through the print spooler: a private CUPS server with raw queues that write to files.
# Real listings sent through it must match, byte for byte, what the TAV_LST_PRN file path
# prints; every way the spooler can refuse a listing must stop with its message and leave no
# job behind; and libcups must be loaded only by a listing that goes to the spooler.
# Time limit: 120 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited $?"' ERR
export PATH="$PATH:/usr/sbin:/sbin"
skip_unless cupsd lpadmin lpstat faketime

# ---- the private server (short path: a unix socket path must fit in 107 bytes) ----
D=$(mktemp -d /tmp/tav-cups.XXXXXX)
chmod 755 "$D" # filters run as user lp: they must reach $D/filter and the spool
mkdir -p "$D/out" "$D/in" "$D/ref" "$D/got" "$D/run"
# shellcheck source=../support/cups_server.bash
source "$TAV_SOURCE_DIR/tests/support/cups_server.bash"
trap 'stop_cups_server; rm -rf "$D"' EXIT
start_cups_server "$D" || exit 1
for q in testq otherq; do add_passthru_queue "$q" || exit 1; done

# ---- helpers ----
# shellcheck source=../support/spooler_run.bash
source "$TAV_SOURCE_DIR/tests/support/spooler_run.bash"
# Jobs that reached the printer (cupsd writes one page_log line each when it ends).
printed_count() { if [ -f "$D/log/page_log" ]; then wc -l <"$D/log/page_log"; else echo 0; fi; }
printed_at_least() { [ "$(printed_count)" -ge "$1" ]; }
wait_printed() { wait_until 10 printed_at_least "$1"; }
all_jobs_count() { lpstat -W all -o 2>/dev/null | wc -l; }

# print_case NAME QUEUE [VAR=VALUE...] FILE OPTIONS...: lists FILE to a TAV_LST_PRN file and
# through the spooler (to QUEUE, which the variables pick) and compares what was printed.
print_case() {
  local name=$1 queue=$2
  shift 2
  local vars=()
  while [[ $1 == *=* ]]; do
    vars+=("$1")
    shift
  done
  local file=$1 before title
  title=$(printf '%s' "$file" | tr '[:lower:]' '[:upper:]')
  lst "$name.ref" "${vars[@]}" TAV_LST_PRN="$D/ref/$name.prn" "$@"
  [ "$rc" -eq 0 ] || fail "$name: the file path run exited $rc"
  before=$(printed_count)
  lst "$name" "${vars[@]}" "$@"
  if [ "$rc" -ne 0 ]; then
    fail "$name: exit $rc: $(tr -d '\r' <"$D/run/$name.out" | tail -n 1)"
    return
  fi
  wait_idle || return
  if ! wait_printed $((before + 1)); then
    fail "$name: no job was printed"
    return
  fi
  [ "$(printed_count)" -eq $((before + 1)) ] || fail "$name: more than one job was printed"
  cp "$D/out/$queue.prn" "$D/got/$name.prn"
  cmp "$D/ref/$name.prn" "$D/got/$name.prn" || fail "$name: printed bytes differ from the file path"
  cmp -s "$D/run/$name.ref.out" "$D/run/$name.out" || fail "$name: console output differs"
  # page_log: printer user job-id [date zone] total sheets billing host job-name media sides
  local line id
  line=$(tail -n 1 "$D/log/page_log")
  id=$(printf '%s\n' "$line" | awk '{print $3}')
  printf '%s\n' "$line" | awk -v q="$queue" -v t="$title" '$1 == q && $10 == t { ok = 1 } END { exit !ok }' ||
    fail "$name: expected a job titled $title on $queue, page_log says: $line"
  grep -qF "[Job $id] File of type application/vnd.cups-raw queued" "$D/log/error_log" ||
    fail "$name: job $id was not sent as a raw document"
}

# refused_case NAME MESSAGE [VAR=VALUE...] ARGS...: the spooler refuses the listing before a
# job is made.
refused_case() {
  local name=$1 message=$2
  shift 2
  local jobs_before
  jobs_before=$(all_jobs_count)
  lst "$name" "$@"
  expect_failure "$name" "$message" "21C0:0318"
  [ -z "$(pending_jobs)" ] || fail "$name: a job is left pending: $(pending_jobs)"
  [ "$(all_jobs_count)" -eq "$jobs_before" ] || fail "$name: a job was created"
}

# ---- inputs ----
# A BASIC program of several pages, with tabs, blank lines and lines that split.
LC_ALL=C awk 'BEGIN {
  for (i = 1; i <= 400; i++) {
    n = i * 10
    if (i % 37 == 0) printf "\r\n"
    else if (i % 11 == 0) printf "%d\tIF K%d>0 THEN PRINT \"SECTOR %d\";:GOSUB %d:REM %s\r\n", n, i, i, n + 5, sprintf("%60s", "")
    else if (i % 5 == 0) printf "%d FOR I=1 TO %d:A$=A$+MID$(\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\",I,1)+STR$(I*%d)+\",\":NEXT I\r\n", n, i, i
    else printf "%d\tPRINT \"LINE %d\"\r\n", n, i
  }
}' >"$D/in/startrek.bas"
# A C source with tab indentation and long lines, LF line ends.
LC_ALL=C awk 'BEGIN {
  printf "#include <stdio.h>\n\n"
  for (i = 1; i <= 120; i++) {
    printf "static int f%d(int a, int b)\n{\n\tif (a > %d && b < %d) {\n", i, i, i * 3
    printf "\t\treturn printf(\"%%d %%d\\n\", a * %d + b, (a - b) %% %d) + f%d(a - 1, b + 1);\n", i, i + 1, i
    printf "\t}\n\treturn 0;\n}\n\n"
  }
}' >"$D/in/treediff.c"
# A listing of several 64 KiB blocks (about 400 KB at /W132).
LC_ALL=C awk 'BEGIN {
  for (i = 1; i <= 4000; i++)
    printf "\t{ \"item %d\", menu_action_%d, MENU_FLAG_%d | MENU_VISIBLE, /* entry %d */ %d },\n", i, i, i % 7, i, i * 3
}' >"$D/in/menu.c"
# Every byte value: LF (byte 10) ends a line wherever it stands, every other byte stays in
# the text (CR is left out); Ctrl-Z ends the file, and what follows is never read.
LC_ALL=C awk 'BEGIN {
  printf "10 REM EVERY BYTE\r\n"
  for (i = 1; i < 256; i++) {
    if (i == 13 || i == 26) continue
    printf "%c", i
    if (i % 16 == 0) printf " %d\r\n", i
  }
  printf "\r\n%cNOT LISTED\r\n", 26
}' >"$D/in/bytes.bas"
# Form feeds inside lines (page breaks), blank and long lines, CR LF line ends.
{
  printf '10 REM FIRST PAGE\r\n20 PRINT "BREAK AFTER THIS"\f\r\n30 REM SECOND PAGE\r\n'
  printf '\r\n   \r\n40 PRINT "%s"\r\n' "$(printf 'WORD %.0s' $(seq 1 40))"
  printf '50 REM\fTWO\fBREAKS\r\n60 END\r\n70 REM LAST\r\n'
} >"$D/in/pages.bas"
printf '10 PRINT "HI"\r\n20 END\r\n' >"$D/in/small.bas"

# ---- choosing the destination ----
lst nodefault small.bas /P
expect_failure nodefault "Device unavailable" "21C0:0318"
[ -z "$(pending_jobs)" ] || fail "nodefault: a job is left pending"

mkdir -p "$D/.cups"
echo "Default otherq" >"$D/.cups/lpoptions"
print_case lpoptions otherq small.bas /P
rm "$D/.cups/lpoptions"
print_case lpdest otherq LPDEST=otherq PRINTER=testq small.bas /P
print_case printer otherq PRINTER=otherq startrek.bas /P

lpadmin -d testq

# ---- the printed bytes ----
print_case startrek testq startrek.bas /P
print_case treediff testq treediff.c /LC /P
print_case menu testq menu.c /LC /P /W132
print_case bytes testq bytes.bas /P /W255
print_case pages testq pages.bas /P /W40 /B5
# Nothing converted: every byte value but NUL and tab (the listing turns them into nothing
# and blanks) and Ctrl-Z (never printed) arrives.
values=$(od -An -v -tu1 "$D/got/bytes.prn" | tr -s ' ' '\n' | grep -v '^$' | sort -un | tr '\n' ' ')
expected=$(seq 1 255 | grep -vxE '9|26' | tr '\n' ' ')
[ "$values" = "$expected" ] || fail "bytes: byte values printed: $values"
grep -qaF $'\f\r' "$D/got/pages.prn" || fail "pages: no form feed with its line end"

# ---- several files: one job each, titled with its name, in the order given ----
before=$(printed_count)
lst several small.bas /P pages.bas
[ "$rc" -eq 0 ] || fail "several: exit $rc"
wait_idle || true
wait_printed $((before + 2)) || fail "several: not two jobs printed"
titles=$(tail -n +$((before + 1)) "$D/log/page_log" | awk '{print $10}' | tr '\n' ' ')
[ "$titles" = "SMALL.BAS PAGES.BAS " ] || fail "several: jobs titled '$titles'"

# ---- the spooler refuses ----
refused_case unknown-printer "Device unavailable" PRINTER=nosuch small.bas /P
refused_case unknown-lpdest "Device unavailable" LPDEST=nosuch small.bas /P
for reasons in media-empty media-empty-error media-needed-warning,media-empty-report; do
  lpadmin -p testq -o "printer-state-reasons=$reasons"
  refused_case "paper-$reasons" "Out of paper" small.bas /P
done
lpadmin -p testq -o printer-state-reasons=media-needed-warning
print_case paper-needed testq small.bas /P
lpadmin -p testq -o printer-state-reasons=none
cupsreject testq
refused_case rejecting "Device I/O error" small.bas /P
cupsaccept testq
if command -v cc >/dev/null; then
  # A library of that soname without the calls: as good as none.
  mkdir "$D/fakelib"
  echo 'int tav_nothing;' | cc -shared -fPIC -x c -o "$D/fakelib/libcups.so.2" -
  refused_case no-library "Device unavailable" LD_LIBRARY_PATH="$D/fakelib" small.bas /P
fi

# A listing that fails after its job was made: the job is cancelled, nothing printed.
write_long_bas "$D/in/long.bas"
cp -p "$D/out/testq.prn" "$D/last.prn"
printed_before=$(printed_count)
lst midway long.bas /P
expect_failure midway "Illegal function call" "1F3A:0250"
wait_idle || true
job=$(last_job testq)
grep -qF "[Job $job] Canceled by" "$D/log/error_log" || fail "midway: job $job was not cancelled"
sleep 0.2
[ "$(printed_count)" -eq "$printed_before" ] || fail "midway: the cancelled job was printed"
cmp -s "$D/last.prn" "$D/out/testq.prn" || fail "midway: the printer got bytes"

# ---- libcups is loaded only for the spooler ----
if grep -q libcups <<<"$(ldd "$TAV_LST")"; then fail "the program links libcups"; fi
lst ld-spooler LD_DEBUG=libs LD_DEBUG_OUTPUT="$D/run/ld-spooler" small.bas /P
wait_idle || true
grep -qs libcups.so.2 "$D"/run/ld-spooler.* || fail "the spooler run did not load libcups (check broken)"
lst ld-file TAV_LST_PRN="$D/run/ld.prn" LD_DEBUG=libs LD_DEBUG_OUTPUT="$D/run/ld-file" small.bas /P
[ "$rc" -eq 0 ] || fail "ld-file: exit $rc"
if grep -qs libcups "$D"/run/ld-file.*; then fail "a TAV_LST_PRN listing loaded libcups"; fi
if command -v script >/dev/null; then
  # A screen listing needs a terminal: script gives it one, the piped blanks answer the pause.
  rc=0
  (cd "$D/in" && printf '    ' | LD_DEBUG=libs LD_DEBUG_OUTPUT="$D/run/ld-screen" \
    timeout 30 script -qec "'$TAV_LST' small.bas" /dev/null >"$D/run/ld-screen.out") || rc=$?
  [ "$rc" -eq 0 ] || fail "ld-screen: exit $rc"
  grep -qa "Print of file SMALL.BAS is complete." "$D/run/ld-screen.out" || fail "ld-screen: no listing"
  if grep -qs libcups "$D"/run/ld-screen.*; then fail "a screen listing loaded libcups"; fi
fi

# ---- the spooler is not running ----
stop_cups_server
lst stopped small.bas /P
expect_failure stopped "Device timeout" "21C0:0318"
[ "$(cat "$D/run/stopped.err")" = "tav_lst: no print server is running at $CUPS_SERVER; print to a file instead with TAV_LST_PRN=listing.pdf" ] ||
  fail "stopped: standard error: $(cat "$D/run/stopped.err")"

if ((FAILURES > 0)); then
  echo "cupsd's log:"
  grep -E '^[EW] ' "$D/log/error_log" | tail -n 20 || true
fi
finish
