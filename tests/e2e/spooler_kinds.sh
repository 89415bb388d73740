#!/usr/bin/env bash
# "/P" on the kinds of queue people own, through a private CUPS server: a raw queue and the
# Generic Text-Only driver get the printer file's bytes, unchanged (a raw job); a queue that
# prints sheets (here the Generic PDF and a PCL driver, their PDF kept: the device file
# receives the finished document) gets one PDF job drawn by the program, each listing page
# on one sheet of the queue's A4 or Letter, its characters on the rows and columns of the
# grid, with the options the user saved for the queue (number-up, sides, media) on it;
# TAV_LST_FORMAT forces the kind, and a text job is typed so that no row wraps and no page
# spills (a code page 437 file reaching the text filter as UTF-8, its UTF-8 name as
# written); the spooler's failures
# stop the listing and leave nothing queued on either kind, as a listing with no page chosen
# does. Where ippeveprinter can run, a
# driverless queue too.
# Time limit: 180 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited $?"' ERR
export PATH="$PATH:/usr/sbin:/sbin"
support=$TAV_SOURCE_DIR/tests/support
skip_unless cupsd lpadmin lpstat cups-filters pdfinfo pdftotext python3 faketime

# ---- the private server (short path: a unix socket path must fit in 107 bytes) ----
D=$(mktemp -d /tmp/tav-kinds.XXXXXX)
chmod 755 "$D"
mkdir -p "$D/out" "$D/in" "$D/ref" "$D/run"
chmod 777 "$D/out" # the backends write as user lp
# shellcheck source=../support/cups_server.bash
source "$support/cups_server.bash"
SINK_PID=
trap 'stop_cups_server; for p in "$SINK_PID" "${EVE_PID:-}" "$(cat "$D/bus.pid" 2>/dev/null)"; do [ -z "$p" ] || kill "$p" 2>/dev/null || true; done; rm -rf "$D"' EXIT
start_cups_server "$D" || exit 1

# A loopback socket the raw queues print to: each job's bytes in out/sink.N.
/usr/bin/python3 "$support/tcp_sink.py" "$D/port" "$D/out/sink" </dev/null &
SINK_PID=$!
wait_until 10 test -s "$D/port" || { fail "the socket listener did not start"; finish; }
port=$(cat "$D/port")

# The text-only driver: plain text passed on as it is, a page size for the text filter.
cat >"$D/textonly.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TEXTONLY.PPD"
*Manufacturer: "Generic"
*Product: "(Generic Text-Only Printer)"
*ModelName: "Generic Text-Only Printer"
*ShortNickName: "Generic Text-Only Printer"
*NickName: "Generic Text-Only Printer"
*ColorDevice: False
*cupsManualCopies: True
*cupsFilter2: "text/plain text/plain 0 texttotext"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: Letter
*PageSize Letter/US Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
EOF
# A driver's PPD whose last filter is replaced: the device file receives the PDF that the
# printer's own filter would have turned into its language. SIZE is the default sheet.
keep_pdf() {
  local ppd=$1 size=$2
  sed -e '/^\*cupsFilter2\?:/d' -e "s/^\*\(Default\(PageSize\|PageRegion\|ImageableArea\|PaperDimension\)\): .*/*\1: $size/" "$ppd"
  echo '*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"'
}
add_queue() {
  if ! lpadmin -p "$1" -v "$2" "${@:3}" -E 2>"$D/run/lpadmin.err"; then
    cat "$D/run/lpadmin.err"
    exit 1
  fi
}
# (lpadmin warns that raw queues and printer drivers are deprecated: kept out of the output)
add_queue rawq "socket://127.0.0.1:$port" -m raw
add_queue textq "socket://127.0.0.1:$port" -P "$D/textonly.ppd"
for size in Letter A4; do
  keep_pdf /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd $size >"$D/pdf-$size.ppd"
  keep_pdf /usr/share/ppd/cupsfilters/pxlmono.ppd $size >"$D/pcl-$size.ppd"
  add_queue "pdf-$size" "file://$D/out/pdf-$size.pdf" -P "$D/pdf-$size.ppd"
  add_queue "pcl-$size" "file://$D/out/pcl-$size.pdf" -P "$D/pcl-$size.ppd"
done

# ---- helpers ----
# shellcheck source=../support/spooler_run.bash
source "$support/spooler_run.bash"
# The document format of the job last queued on QUEUE, as cupsd logged it.
job_format() {
  local job
  job=$(last_job "$1")
  sed -n "s/.*\[Job $job\] File of type \([^ ]*\) queued.*/\1/p" "$D/log/error_log" | tail -n 1
}
# Waits for socket job number N's bytes.
sinks=0
take_sink() {
  sinks=$((sinks + 1))
  wait_until 10 test -f "$D/out/sink.$sinks"
}
# reference NAME ARGS...: the printer file of the listing, in ref/NAME.prn.
reference() {
  local name=$1
  shift
  lst "$name.ref" TAV_LST_PRN="$D/ref/$name.prn" "$@"
  [ "$rc" -eq 0 ] || fail "$name: the file path run exited $rc"
}
# on_socket NAME QUEUE FORMAT [VAR=VALUE...] ARGS...: lists to QUEUE, which sends the job to
# the socket; the job must be of FORMAT, its bytes in got NAME.got.
on_socket() {
  local name=$1 queue=$2 format=$3
  shift 3
  lst "$name" PRINTER="$queue" "$@"
  [ "$rc" -eq 0 ] || {
    fail "$name: exit $rc: $(tr -d '\r' <"$D/run/$name.out" | tail -n 1)"
    return 1
  }
  wait_idle || return 1
  [ "$(job_format "$queue")" = "$format" ] || fail "$name: a job of type $(job_format "$queue"), expected $format"
  take_sink || {
    fail "$name: nothing reached the socket"
    return 1
  }
  cp "$D/out/sink.$sinks" "$D/run/$name.got"
}
# on_sheets NAME QUEUE COLUMNS ROWS [VAR=VALUE...] FILE ARGS...: lists FILE to QUEUE as a
# PDF job; the printed PDF must hold the listing's pages, one to a sheet, on the grid of
# COLUMNS by ROWS.
on_sheets() {
  local name=$1 queue=$2 columns=$3 rows=$4
  shift 4
  reference "$name" "$@"
  rm -f "$D/out/$queue.pdf"
  lst "$name" PRINTER="$queue" "$@"
  [ "$rc" -eq 0 ] || {
    fail "$name: exit $rc: $(tr -d '\r' <"$D/run/$name.out" | tail -n 1)"
    return
  }
  wait_idle || return
  [ "$(job_format "$queue")" = application/pdf ] || fail "$name: a job of type $(job_format "$queue")"
  local pages sheets
  pages=$(tr -cd '\f' <"$D/ref/$name.prn" | wc -c)
  sheets=$(pdfinfo "$D/out/$queue.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  [ "$sheets" = "$pages" ] || fail "$name: $sheets sheets for $pages listing pages"
  /usr/bin/python3 "$support/pdf_grid.py" "$D/ref/$name.prn" "$D/out/$queue.pdf" cp437 "$columns" "$rows" \
    >"$D/run/$name.diff" ||
    fail "$name: the sheets are not the listing's pages: $(head -n 3 "$D/run/$name.diff")"
}
# Whether job N was made with OPTION=VALUE (the options cupsd hands its filters).
job_has() { grep -F "[Job $1] argv[5]=" "$D/log/error_log" | grep -qE "[\" ]$2[\" ]"; }

# ---- inputs ----
# Three pages of full-width lines (split at 80 columns), a form feed inside a line, and a
# code page 437 box with accents.
{
  for i in $(seq 1 70); do
    printf '%d PRINT "%s"\r\n' $((i * 10)) "$(printf 'COLUMNS%.0s' $(seq 1 $((i % 13 + 1))))"
  done
  printf '800 REM BREAK HERE\f\r\n810 REM AFTER THE BREAK\r\n'
  printf '820 PRINT "\xc9\xcd\xcd\xbb caf\x82 na\x8bve \xe1"\r\n830 PRINT "\xc8\xcd\xcd\xbc \x9c\xf8\xfb\xb1"\r\n'
  for i in $(seq 84 140); do printf '%d REM %s\r\n' $((i * 10)) "$(printf 'X%.0s' $(seq 1 $((i % 70))))"; done
} >"$D/in/pages.bas"
printf '10 PRINT "\xc9\xcd\xbb \xb3 caf\x82 \xe0\xe1 \x9c \xfe"\r\n20 END\r\n' >"$D/in/box.bas"
printf '10 PRINT "HI"\r\n20 END\r\n' >"$D/in/small.bas"

# ---- raw queues: the printer file's bytes ----
reference pages pages.bas /P
for queue in rawq textq; do
  if on_socket "raw-$queue" "$queue" application/vnd.cups-raw pages.bas /P; then
    cmp -s "$D/ref/pages.prn" "$D/run/raw-$queue.got" || fail "raw-$queue: the bytes differ from the printer file"
  fi
done
reference box box.bas /P
if on_socket raw-box rawq application/vnd.cups-raw box.bas /P; then
  cmp -s "$D/ref/box.prn" "$D/run/raw-box.got" || fail "raw-box: the bytes differ from the printer file"
fi

# ---- queues that print sheets: one PDF job, one listing page to a sheet ----
for size in Letter A4; do
  for driver in pdf pcl; do
    on_sheets "sheets-$driver-$size" "$driver-$size" 78 57 pages.bas /P
  done
  on_sheets "sheets-lc-$size" "pdf-$size" 80 57 pages.bas /P /LC /W80
  on_sheets "sheets-wide-$size" "pdf-$size" 78 57 pages.bas /P /M0 /NOL
  on_sheets "sheets-big-$size" "pdf-$size" 132 68 pages.bas /P /W132 /B66
done
[ "$(pdfinfo "$D/out/pdf-A4.pdf" | sed -n 's/^Page size: *//p')" = "595 x 842 pts (A4)" ] ||
  fail "the A4 queue did not print on A4"
# The options the user saved for the queue ride on the job, as lp sends them: two listing
# pages to a sheet, both sides, and the paper saved (A4 on the Letter queue).
lpoptions -p pdf-Letter -o number-up=2 -o sides=two-sided-long-edge -o media=iso_a4_210x297mm
lst saved PRINTER=pdf-Letter pages.bas /P
[ "$rc" -eq 0 ] || fail "saved: exit $rc"
wait_idle || true
job=$(last_job pdf-Letter)
pages=$(tr -cd '\f' <"$D/ref/pages.prn" | wc -c)
sheets=$(pdfinfo "$D/out/pdf-Letter.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
[ "$sheets" = $(((pages + 1) / 2)) ] || fail "saved: $sheets sheets for $pages pages two-up"
for option in number-up=2 sides=two-sided-long-edge media=iso_a4_210x297mm; do
  job_has "$job" "$option" || fail "saved: job $job was not made with $option"
done
[ "$(pdfinfo "$D/out/pdf-Letter.pdf" | sed -n 's/^Page size: *//p')" = "842 x 595 pts (A4)" ] ||
  fail "saved: not printed two-up on the saved A4"
lpoptions -x pdf-Letter

# ---- TAV_LST_FORMAT forces the kind ----
# text on a raw queue: the socket gets the job's text itself, UTF-8 and without the line
# end after the last form feed.
expect_text() { # PRN: the printer file as the text job's text
  iconv -f CP437 -t UTF-8 "$1" | head -c -2
}
if on_socket text-box rawq text/plain TAV_LST_FORMAT=text box.bas /P; then
  expect_text "$D/ref/box.prn" | cmp -s - "$D/run/text-box.got" || fail "text-box: not the listing in UTF-8"
  iconv -f UTF-8 -t UTF-8 "$D/run/text-box.got" >/dev/null 2>&1 || fail "text-box: not valid UTF-8"
  grep -q '╔═╗ │ café αß £ ■' "$D/run/text-box.got" || fail "text-box: the box and accents did not arrive"
  [ "$(tail -c 1 "$D/run/text-box.got")" = $'\f' ] || fail "text-box: the text does not end with the form feed"
fi
# a single-byte file's UTF-8 name: as written in the page header, the text as code page 437
printf '10 REM \xda\xc4\xbf \x81\r\n20 END\r\n' >"$D/in/menü.bas"
reference menu menü.bas /P
if on_socket text-menu rawq text/plain TAV_LST_FORMAT=text menü.bas /P; then
  expect_text "$D/ref/menu.prn" | sed 's/MEN├╝\.BAS/MENü.BAS/' | cmp -s - "$D/run/text-menu.got" ||
    fail "text-menu: not the listing with its name in UTF-8"
  grep -q '^ *Page   1  MENü\.BAS  12-22-1991' "$D/run/text-menu.got" || fail "text-menu: the header's name is not UTF-8"
  grep -q '10 REM ┌─┐ ü' "$D/run/text-menu.got" || fail "text-menu: the text is not code page 437"
fi
# (the text-only driver's own filter takes ASCII only)
if on_socket text-small textq text/plain TAV_LST_FORMAT=TEXT small.bas /P; then
  grep -qF '1  0: 10 PRINT "HI"' "$D/run/text-small.got" || fail "text-small: the text-only driver did not print the listing"
fi
# A text job of wide, long pages on a sheet queue: the type chosen so that no row wraps and
# no page spills onto a second sheet.
for size in Letter A4; do
  reference big pages.bas /P /W132 /B66
  rm -f "$D/out/pdf-$size.pdf"
  lst "text-big-$size" PRINTER="pdf-$size" TAV_LST_FORMAT=text pages.bas /P /W132 /B66
  [ "$rc" -eq 0 ] || fail "text-big-$size: exit $rc"
  wait_idle || true
  [ "$(job_format "pdf-$size")" = text/plain ] || fail "text-big-$size: a job of type $(job_format "pdf-$size")"
  pages=$(tr -cd '\f' <"$D/ref/big.prn" | wc -c)
  sheets=$(pdfinfo "$D/out/pdf-$size.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  [ "$sheets" = "$pages" ] || fail "text-big-$size: $sheets sheets for $pages listing pages"
  pdftotext -bbox "$D/out/pdf-$size.pdf" "$D/run/text-big-$size.html"
  # Every listing row whole on its sheet: each sheet has as many rows of text as its page,
  # and nothing past the sheet's edge.
  /usr/bin/python3 - "$D/ref/big.prn" "$D/run/text-big-$size.html" <<'EOF' ||
import re, sys
pages = open(sys.argv[1], "rb").read().replace(b"\r\n", b"\n").split(b"\f")[:-1]
want = [sum(1 for line in page.split(b"\n") if line.strip()) for page in pages]
html = open(sys.argv[2], encoding="utf-8").read()
got, edge = [], True
for width, body in re.findall(r'<page width="([\d.]+)" height="[\d.]+">(.*?)</page>', html, re.S):
    words = re.findall(r'yMin="([\d.]+)" xMax="([\d.]+)"', body)
    got.append(len({round(float(y)) for y, _ in words}))
    edge = edge and all(float(x) <= float(width) for _, x in words)
sys.exit(0 if got == want and edge else 1)
EOF
    fail "text-big-$size: the sheets' rows are not the listing's (a row wrapped or cut?)"
done
lst raw-pdf PRINTER=pdf-A4 TAV_LST_FORMAT=raw small.bas /P
[ "$rc" -eq 0 ] || fail "raw-pdf: exit $rc"
wait_idle || true
[ "$(job_format pdf-A4)" = application/vnd.cups-raw ] || fail "raw-pdf: a job of type $(job_format pdf-A4)"
# An unknown kind: a message on standard error, nothing listed, exit 2, no job.
jobs_before=$(lpstat -W all -o | wc -l)
lst bad-format PRINTER=pdf-A4 TAV_LST_FORMAT=ps small.bas /P
[ "$rc" -eq 2 ] || fail "bad-format: exit $rc, expected 2"
[ ! -s "$D/run/bad-format.out" ] || fail "bad-format: wrote on standard output"
[ "$(cat "$D/run/bad-format.err")" = "tav_lst: TAV_LST_FORMAT=ps: the print job's kind must be raw, text or pdf" ] ||
  fail "bad-format: message '$(cat "$D/run/bad-format.err")'"
[ "$(lpstat -W all -o | wc -l)" -eq "$jobs_before" ] || fail "bad-format: a job was created"

# ---- the spooler's failures, on both kinds ----
write_long_bas "$D/in/long.bas"
for queue in rawq pdf-Letter; do
  jobs_before=$(lpstat -W all -o | wc -l)
  lpadmin -p "$queue" -o printer-state-reasons=media-empty-error
  lst "paper-$queue" PRINTER="$queue" small.bas /P
  expect_failure "paper-$queue" "Out of paper" 21C0:0318
  lpadmin -p "$queue" -o printer-state-reasons=none
  cupsreject "$queue"
  lst "rejecting-$queue" PRINTER="$queue" small.bas /P
  expect_failure "rejecting-$queue" "Device I/O error" 21C0:0318
  cupsaccept "$queue"
  [ "$(lpstat -W all -o | wc -l)" -eq "$jobs_before" ] || fail "$queue: a refused listing created a job"
  # A listing that fails after its job was made: cancelled, nothing printed.
  rm -f "$D/out/$queue.pdf"
  lst "midway-$queue" PRINTER="$queue" long.bas /P
  expect_failure "midway-$queue" "Illegal function call" 1F3A:0250
  wait_idle || true
  job=$(last_job "$queue")
  grep -qF "[Job $job] Canceled by" "$D/log/error_log" || fail "midway-$queue: job $job was not cancelled"
  # No page chosen: no sheet, no byte; the job is cancelled, not printed.
  lst "nopage-$queue" PRINTER="$queue" small.bas /P --pages=99
  [ "$rc" -eq 0 ] || fail "nopage-$queue: exit $rc"
  grep -q "Print of file SMALL.BAS is complete." "$D/run/nopage-$queue.out" || fail "nopage-$queue: not complete"
  wait_idle || true
  job=$(last_job "$queue")
  grep -qF "[Job $job] Canceled by" "$D/log/error_log" || fail "nopage-$queue: job $job was not cancelled"
done
sleep 0.3
[ ! -e "$D/out/sink.$((sinks + 1))" ] || fail "midway-rawq: the cancelled job reached the printer"
[ ! -e "$D/out/pdf-Letter.pdf" ] || fail "midway-pdf-Letter: the cancelled job was printed"
lst unknown PRINTER=nosuch small.bas /P
expect_failure unknown "Device unavailable" 21C0:0318
[ -z "$(pending_jobs)" ] || fail "a job is left pending: $(pending_jobs)"

# ---- a driverless printer (IPP Everywhere), when one can be started here ----
# ippeveprinter ended, or it takes connections on PORT.
eve_answers() { ! kill -0 "$EVE_PID" 2>/dev/null || (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
eve_printed() { [ -n "$(ls "$D/eve"/*.pdf 2>/dev/null)" ] && [ -z "$(lpstat -o eve)" ]; }
# ippeveprinter keeps each document it receives; its DNS-SD client needs a D-Bus bus, a
# private one (it registers nothing: -r off).
driverless() {
  command -v ippeveprinter >/dev/null && command -v dbus-daemon >/dev/null || {
    echo "driverless: ippeveprinter or dbus-daemon missing: that part skipped"
    return 0
  }
  local bus eve_port
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$D/bus.pid" </dev/null) || {
    echo "driverless: no D-Bus bus: that part skipped"
    return 0
  }
  eve_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  mkdir -p "$D/eve"
  DBUS_SYSTEM_BUS_ADDRESS=$bus DBUS_SESSION_BUS_ADDRESS=$bus ippeveprinter -r off -n localhost \
    -p "$eve_port" -d "$D/eve" -k -f application/pdf "Tav Eve" </dev/null >"$D/log/eve.log" 2>&1 &
  EVE_PID=$!
  if ! wait_until 10 eve_answers "$eve_port" || ! kill -0 "$EVE_PID" 2>/dev/null; then
    echo "driverless: ippeveprinter did not start ($(tail -n 1 "$D/log/eve.log")): that part skipped"
    return 0
  fi
  timeout 30 lpadmin -p eve -v "ipp://localhost:$eve_port/ipp/print" -m everywhere -E 2>"$D/run/lpadmin.err" || {
    fail "driverless: lpadmin -m everywhere failed: $(cat "$D/run/lpadmin.err")"
    return 0
  }
  reference eve pages.bas /P
  lst eve PRINTER=eve pages.bas /P
  [ "$rc" -eq 0 ] || {
    fail "driverless: exit $rc: $(tr -d '\r' <"$D/run/eve.out" | tail -n 1)"
    return 0
  }
  wait_idle || return 0
  [ "$(job_format eve)" = application/pdf ] || fail "driverless: a job of type $(job_format eve)"
  wait_until 10 eve_printed || {
    fail "driverless: the printer received nothing"
    return 0
  }
  local pdf
  pdf=$(ls "$D/eve"/*.pdf | head -n 1)
  /usr/bin/python3 "$support/pdf_grid.py" "$D/ref/eve.prn" "$pdf" cp437 78 57 >"$D/run/eve.diff" ||
    fail "driverless: the sheets are not the listing's pages: $(head -n 3 "$D/run/eve.diff")"
  echo "driverless: checked on ippeveprinter"
}
EVE_PID=
driverless
[ -z "$EVE_PID" ] || kill "$EVE_PID" 2>/dev/null || true
[ ! -s "$D/bus.pid" ] || kill "$(cat "$D/bus.pid")" 2>/dev/null || true

if ((FAILURES > 0)); then
  echo "cupsd's log:"
  grep -E '^[EW] ' "$D/log/error_log" | tail -n 20 || true
fi
finish
