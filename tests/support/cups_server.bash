# A private CUPS server for a test script (source it): start_cups_server DIR starts cupsd
# on DIR/cups.sock with its own configuration, spool and logs (DIR/log), and points libcups
# and the lp tools at it; stop_cups_server stops it. It needs DIR short (a unix socket path
# fits in 107 bytes) and mode 755 (filters and backends run as user lp). The script's own
# trap on EXIT calls stop_cups_server. It builds on e2e_lib.bash (wait_until).
#
# Its ServerBin is DIR/bin: the system's filters and helper programs, and the system's
# backends plus a stand-in "socket" backend where the system has none (Debian ships that
# one only in the full cups package): it sends the job to host:port as the real one does.
CUPSD_PID=
CUPS_DIR=

start_cups_server() {
  local d=$1
  CUPS_DIR=$d
  mkdir -p "$d/etc" "$d/spool/tmp" "$d/cache" "$d/state" "$d/log" "$d/bin/backend"
  local part
  for part in filter daemon monitor notifier cgi-bin driver; do
    [ -e "/usr/lib/cups/$part" ] && ln -sfn "/usr/lib/cups/$part" "$d/bin/$part"
  done
  for part in /usr/lib/cups/backend/*; do ln -sfn "$part" "$d/bin/backend/"; done
  if [ ! -e "$d/bin/backend/socket" ]; then
    cat >"$d/bin/backend/socket" <<'EOB'
#!/bin/bash
# socket://host:port: the job's bytes to a TCP listener, then end.
[ $# -eq 0 ] && { echo 'network socket "Unknown" "Stand-in AppSocket"'; exit 0; }
hostport=${DEVICE_URI#socket://}
hostport=${hostport%%/*}
exec 3<>"/dev/tcp/${hostport%:*}/${hostport##*:}" || exit 1
if [ -n "${6:-}" ]; then cat -- "$6" >&3; else cat >&3; fi
exec 3>&-
EOB
    chmod 755 "$d/bin/backend/socket"
  fi
  cat >"$d/etc/cups-files.conf" <<EOC
ServerRoot $d/etc
ServerBin $d/bin
RequestRoot $d/spool
TempDir $d/spool/tmp
CacheDir $d/cache
StateDir $d/state
ErrorLog $d/log/error_log
AccessLog $d/log/access_log
PageLog $d/log/page_log
FileDevice Yes
EOC
  cat >"$d/etc/cupsd.conf" <<EOC
Listen $d/cups.sock
LogLevel debug
MaxLogSize 0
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
EOC
  /usr/sbin/cupsd -f -c "$d/etc/cupsd.conf" -s "$d/etc/cups-files.conf" \
    </dev/null >"$d/log/cupsd.out" 2>&1 &
  CUPSD_PID=$!
  # Keep the developer's own server, default, lpoptions and client.conf out of the test.
  export CUPS_SERVER="$d/cups.sock" CUPS_SERVERROOT="$d/etc" HOME="$d"
  unset LPDEST PRINTER TAV_LST_PRN TAV_LST_FORMAT
  if ! wait_until 30 scheduler_running; then
    fail "cupsd did not start"
    cat "$d/log/cupsd.out" "$d/log/error_log" 2>/dev/null | tail -n 20
    return 1
  fi
}
# lpstat -r exits 0 either way: only its text tells whether the scheduler answers.
scheduler_running() { [ "$(LC_ALL=C lpstat -r 2>/dev/null)" = "scheduler is running" ]; }

stop_cups_server() {
  if [ -n "$CUPSD_PID" ]; then
    kill -TERM "$CUPSD_PID" 2>/dev/null || true
    wait "$CUPSD_PID" 2>/dev/null || true
    CUPSD_PID=
  fi
}

# add_passthru_queue NAME: a queue whose device is the file DIR/out/NAME.prn. A file: device
# writes nothing unless a filter runs: the queue's one passes the job's bytes on unchanged.
add_passthru_queue() {
  local d=$CUPS_DIR
  if [ ! -e "$d/passthru.ppd" ]; then
    mkdir -p "$d/filter" "$d/out"
    cat >"$d/filter/passthru" <<'EOF'
#!/bin/sh
if [ -n "${6:-}" ]; then exec cat -- "$6"; else exec cat; fi
EOF
    chmod 755 "$d/filter/passthru"
    cat >"$d/passthru.ppd" <<EOF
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
*cupsFilter: "application/vnd.cups-raw 0 $d/filter/passthru"
EOF
  fi
  # (lpadmin warns that printer drivers are deprecated: harmless, kept out of the output)
  if ! lpadmin -p "$1" -v "file://$d/out/$1.prn" -P "$d/passthru.ppd" -E 2>"$d/log/lpadmin.err"; then
    cat "$d/log/lpadmin.err"
    return 1
  fi
}
