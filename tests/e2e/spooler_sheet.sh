#!/usr/bin/env bash
# The sheet of a PDF print job, through a private CUPS server whose queue knows one paper
# (A4) and prints the document as it is sent (the device file is the job's PDF): the media
# the user saved, written in any spelling the spooler takes (a PPD name in any case, a PWG
# name, an IPP/1.1 name, a value with its source), draws the sheet that media names, even
# where the queue does not list it; a name that names no size leaves the queue's A4. A saved
# option the server refuses stops the listing with "Device I/O error" after a line on
# standard error that names it. The paper and pages a sheet the command line chooses
# (--paper, --n-up) make the job's media, and no saved number-up shrinks the sheets again.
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

# ---- the sheet the command line chooses: --paper is the job's media, over the saved one;
# a job of two or four pages a sheet is not sent the saved number-up as well ----
awk 'BEGIN { for (i = 1; i <= 140; i++) printf "%d PRINT \"LINE %d\"\r\n", i * 10, i }' >"$D/in/pages.bas"
# sheets_of: the sheets of the last job.
sheets_of() { pdfinfo "$D/out/sheetq.pdf" 2>/dev/null | sed -n 's/^Pages: *//p'; }
while read -r saved args want_sheet want_sheets want_media want_up; do
  lpoptions -x sheetq
  # (each saved option a word: media=...,number-up=...)
  for option in ${saved//,/ }; do lpoptions -p sheetq -o "$option"; done
  args=${args//_/ } # (a row's words are joined by _)
  name="sheet${args// /}"
  # shellcheck disable=SC2086 # the words of the row
  sheet_of "$name" pages.bas /P $args
  [ "$SHEET" = "$want_sheet" ] || fail "$args: a sheet of ${SHEET:-nothing}, expected $want_sheet"
  [ "$(sheets_of)" = "$want_sheets" ] || fail "$args: $(sheets_of) sheets, expected $want_sheets"
  job_has "$JOB" "media=$want_media" || fail "$args: job $JOB was not sent media=$want_media"
  if [ "$want_up" = - ]; then
    ! job_has "$JOB" "number-up=[0-9]+" || fail "$args: job $JOB was sent a number-up"
  else
    job_has "$JOB" "number-up=$want_up" || fail "$args: job $JOB was not sent number-up=$want_up"
  fi
done <<'EOF'
media=iso_a4_210x297mm,number-up=4 --n-up=2_--paper=letter 792x612 2 na_letter_8.5x11in -
number-up=2 --paper=a3 842x1191 3 iso_a3_297x420mm 2
media=legal,number-up=2 --n-up=4 612x1008 1 legal -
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
