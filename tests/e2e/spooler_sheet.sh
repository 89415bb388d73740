#!/usr/bin/env bash
# The sheet of a PDF print job, through a private CUPS server whose queue knows one paper
# (A4) and prints the document as it is sent (the device file is the job's PDF): the media
# the user saved, written in any spelling the spooler takes (a PPD name in any case, a PWG
# name, an IPP/1.1 name, a value with its source), draws the sheet that media names, even
# where the queue does not list it; a name that names no size leaves the queue's A4. A saved
# option the server refuses stops the listing with "Device I/O error" after a line on
# standard error that names it.
# Time limit: 120 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
export PATH="$PATH:/usr/sbin:/sbin"
support=$TAV_SOURCE_DIR/tests/support
skip_unless cupsd lpadmin lpstat lpoptions cups-filters pdfinfo faketime

# ---- the private server (short path: a unix socket path must fit in 107 bytes) ----
D=$(mktemp -d /tmp/tav-sheet.XXXXXX)
chmod 755 "$D"
mkdir -p "$D/out" "$D/in" "$D/run"
chmod 777 "$D/out" # the device file is written as user lp
# shellcheck source=../support/cups_server.bash
source "$support/cups_server.bash"
trap 'stop_cups_server; rm -rf "$D"' EXIT
start_cups_server "$D" || exit 1
add_passthru_queue rawq || exit 1 # (for the pass-through filter it leaves in $D/filter)
cat >"$D/onesize.ppd" <<EOF
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ONESIZE.PPD"
*Manufacturer: "Test"
*Product: "(One Size)"
*ModelName: "One Size"
*ShortNickName: "One Size"
*NickName: "One Size"
*cupsFilter: "application/pdf 0 $D/filter/passthru"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
EOF
lpadmin -p sheetq -v "file://$D/out/sheetq.pdf" -P "$D/onesize.ppd" -E 2>"$D/run/lpadmin.err" || {
  cat "$D/run/lpadmin.err"
  exit 1
}
lpadmin -d sheetq
# shellcheck source=../support/spooler_run.bash
source "$support/spooler_run.bash"
printf '10 PRINT "HI"\r\n20 END\r\n' >"$D/in/small.bas"
# Whether job N was made with OPTION=VALUE (the options cupsd hands its filters).
job_has() { grep -F "[Job $1] argv[5]=" "$D/log/error_log" | grep -qE "[\" ]$2[\" ]"; }
# sheet_of NAME [VAR=VALUE...] ARGS...: lists to the queue; sets SHEET, the job's sheet in
# whole points ("612x792"), and JOB, its number.
sheet_of() {
  local name=$1
  shift
  rm -f "$D/out/sheetq.pdf"
  lst "$name" "$@"
  [ "$rc" -eq 0 ] || fail "$name: exit $rc: $(tr -d '\r' <"$D/run/$name.out" | tail -n 1)"
  wait_idle || true
  JOB=$(last_job sheetq)
  SHEET=$(pdfinfo "$D/out/sheetq.pdf" 2>/dev/null | awk '/^Page size:/ { printf "%.0fx%.0f", $3, $5 }')
}

# ---- the saved media, by every spelling ----
while read -r media want; do
  lpoptions -p sheetq -o "media=$media"
  sheet_of "media-$media" small.bas /P
  [ "$SHEET" = "$want" ] || fail "media=$media: a sheet of ${SHEET:-nothing}, expected $want"
  job_has "$JOB" "media=$media" || fail "media=$media: job $JOB was not sent the saved media"
done <<'EOF'
letter 612x792
Letter 612x792
LETTER 612x792
legal 612x1008
a5 420x595
A5 420x595
a4 595x842
tabloid 792x1224
executive 522x756
11x17 792x1224
na_legal_8.5x14in 612x1008
NA_LEGAL_8.5X14IN 612x1008
iso-a5 420x595
custom_card_100x150mm 283x425
Custom.100x150mm 283x425
letter,tray1 612x792
bogus 595x842
EOF
lpoptions -x sheetq

# ---- saved options the server refuses: the report, after a line that names the option ----
while read -r option said; do
  lpoptions -p sheetq -o "$option"
  jobs_before=$(lpstat -W all -o | wc -l)
  lst "refused-$option" small.bas /P
  expect_failure "refused-$option" "Device I/O error" 21C0:0318
  [ "$(cat "$D/run/refused-$option.err")" = "tav_lst: the print server refused the option $option (saved for sheetq with lpoptions): $said" ] ||
    fail "refused $option: standard error: $(cat "$D/run/refused-$option.err")"
  [ "$(lpstat -W all -o | wc -l)" -eq "$jobs_before" ] || fail "refused $option: a job was made"
  lpoptions -x sheetq
done <<'EOF'
copies=0 Bad copies value 0.
number-up=3 Bad number-up value 3.
job-sheets=bogus Bad job-sheets value "bogus".
EOF

finish
