#!/usr/bin/env bash
# SIGTERM and SIGHUP during a printer listing whose input blocks (a FIFO): a print job the
# spooler has started is cancelled (nothing is left in the queue), and the program ends by
# the signal (exit status 128 + signal), whether it waits in a read or in the open of the
# input. A private CUPS server with one queue that writes to a file.
set -euo pipefail
: "${TAV_LST:?path of the program}"
export PATH="$PATH:/usr/sbin:/sbin"
if ! [ -x /usr/sbin/cupsd ] || ! command -v lpadmin >/dev/null || ! command -v lpstat >/dev/null; then
  echo "cupsd is not installed (scripts/install-test-deps.sh installs it): skipped"
  exit 77
fi

# ---- the private server (short path: a unix socket path must fit in 107 bytes) ----
D=$(mktemp -d /tmp/tav-sig.XXXXXX)
CUPSD_PID=
WRITER_OPEN=0
cleanup() {
  ((WRITER_OPEN)) && exec 3>&-
  if [ -n "$CUPSD_PID" ]; then
    kill -TERM "$CUPSD_PID" 2>/dev/null || true
    wait "$CUPSD_PID" 2>/dev/null || true
  fi
  rm -rf "$D"
}
trap cleanup EXIT
chmod 755 "$D" # filters run as user lp: they must reach $D/filter and the spool
mkdir -p "$D/etc" "$D/spool/tmp" "$D/cache" "$D/state" "$D/log" "$D/out" "$D/filter" "$D/in"
cat >"$D/etc/cups-files.conf" <<EOF
ServerRoot $D/etc
RequestRoot $D/spool
TempDir $D/spool/tmp
CacheDir $D/cache
StateDir $D/state
ErrorLog $D/log/error_log
AccessLog $D/log/access_log
PageLog $D/log/page_log
FileDevice Yes
EOF
cat >"$D/etc/cupsd.conf" <<EOF
Listen $D/cups.sock
LogLevel debug
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF
cat >"$D/filter/passthru" <<'EOF'
#!/bin/sh
if [ -n "${6:-}" ]; then exec cat -- "$6"; else exec cat; fi
EOF
chmod 755 "$D/filter/passthru"
cat >"$D/passthru.ppd" <<EOF
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Passthrough)"
*ModelName: "Passthrough"
*ShortNickName: "Passthrough"
*NickName: "Passthrough"
*cupsFilter: "application/vnd.cups-raw 0 $D/filter/passthru"
EOF

/usr/sbin/cupsd -f -c "$D/etc/cupsd.conf" -s "$D/etc/cups-files.conf" \
  </dev/null >"$D/log/cupsd.out" 2>&1 &
CUPSD_PID=$!
export CUPS_SERVER="$D/cups.sock" CUPS_SERVERROOT="$D/etc" HOME="$D"
unset LPDEST PRINTER TAV_LST_PRN TAV_LST_FORMAT
i=0
until [ "$(LC_ALL=C lpstat -r 2>/dev/null)" = "scheduler is running" ]; do
  i=$((i + 1))
  if [ $i -ge 200 ]; then
    echo "FAIL: cupsd did not start"
    tail -n 20 "$D/log/cupsd.out" "$D/log/error_log" 2>/dev/null || true
    exit 1
  fi
  sleep 0.05
done
lpadmin -p testq -v "file://$D/out/testq.prn" -P "$D/passthru.ppd" -E 2>"$D/log/lpadmin.err" ||
  { cat "$D/log/lpadmin.err"; exit 1; }
lpadmin -d testq

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# until_true SECONDS COMMAND...: polls the command until it succeeds; false at the deadline.
until_true() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.02
  done
}
queue_empty() { [ -z "$(lpstat -o 2>/dev/null)" ]; }
queue_holds_job() { [ -n "$(lpstat -o 2>/dev/null)" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }

declare -A number=([TERM]=15 [HUP]=1)
for sig in TERM HUP; do
  for where in read open; do
    echo "== SIG$sig while the input blocks in its $where"
    rm -f "$D/in/slow.bas" "$D/out/testq.prn"
    mkfifo "$D/in/slow.bas"
    made=$(lpstat -W completed -o 2>/dev/null | wc -l)
    (cd "$D/in" && exec "$TAV_LST" slow.bas /p </dev/null >"$D/out/stdout" 2>&1) &
    pid=$!
    if [ "$where" = read ]; then
      # one line: the reader waits for the next to know whether it is the last
      exec 3>"$D/in/slow.bas"
      WRITER_OPEN=1
      printf '10 PRINT "ONE"\r\n' >&3
      until_true 5 queue_holds_job || fail "SIG$sig/$where: no print job was started"
    fi
    sleep 0.3
    kill -"$sig" "$pid"
    if until_true 5 gone "$pid"; then
      rc=0
      wait "$pid" || rc=$?
      [ "$rc" = $((128 + number[$sig])) ] || fail "SIG$sig/$where: exit status $rc"
    else
      fail "SIG$sig/$where: the program did not end"
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
    until_true 5 queue_empty || fail "SIG$sig/$where: a job is left: $(lpstat -o)"
    [ "$where" = read ] || [ "$(lpstat -W completed -o 2>/dev/null | wc -l)" = "$made" ] ||
      fail "SIG$sig/$where: a job was made before the input was open"
    [ ! -s "$D/out/testq.prn" ] || fail "SIG$sig/$where: the half-made listing was printed"
    if ((WRITER_OPEN)); then
      exec 3>&-
      WRITER_OPEN=0
    fi
  done
done

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok: SIGTERM and SIGHUP cancel the print job and end the program by the signal"
