# Shared by the e2e scripts that list into printer files and PDFs (source it after
# e2e_lib.bash; run pdf_scratch, or work in a directory $T of the script's own with the
# papersize file $T/a4 written):
# the program run with the clock fixed, the PDF's sheets checked against the printer file,
# the sheet count and size poppler reads, and the failure report a run ends with.

# pdf_scratch: a scratch directory $T made the working directory (removed at the end
# unless TAV_KEEP is set) and the papersize file $T/a4, so that the paper is each run's
# own, never the caller's, unless a variable says otherwise.
pdf_scratch() {
  T=$(mktemp -d)
  trap '[ -n "${TAV_KEEP:-}" ] || rm -rf "$T"' EXIT
  cd "$T" || exit 1
  unset PAPERSIZE
  echo a4 >a4
}

# lst NAME [VAR=VALUE...] ARGS...: the program with the clock fixed and the papersize file
# $T/a4 (unless a variable says otherwise); its console in NAME.out, standard error in
# NAME.err, the exit code in $rc.
lst() {
  local name=$1
  shift
  rc=0
  run_fixed PAPERCONF="$T/a4" "$@" >"$name.out" 2>"$name.err" || rc=$?
}

# sheets NAME ENCODING N-UP COLUMNS ROWS ARGS...: lists into NAME.pdf and NAME.prn; the
# PDF's sheets must show the printer file's pages, N-UP a sheet, on their grids, with every
# font embedded; the listing rows' type size goes to NAME.size.
sheets() {
  local name=$1 encoding=$2 nup=$3 columns=$4 rows=$5
  shift 5
  lst "$name.ref" TAV_LST_PRN="$name.prn" "$@"
  lst "$name" TAV_LST_PRN="$name.pdf" "$@"
  [ "$rc" -eq 0 ] || {
    fail "$name: exit $rc: $(cat "$name.err" "$name.out" | tr -d '\r' | grep -av '^$' | tail -n 1)"
    return
  }
  python3 "$TAV_SOURCE_DIR/tests/support/pdf_grid.py" --n-up "$nup" --size "$name.size" \
    "$name.prn" "$name.pdf" "$encoding" "$columns" "$rows" >"$name.diff" ||
    fail "$name: the sheets are not the listing's pages: $(head -n 3 "$name.diff")"
  local fonts
  fonts=$(pdffonts "$name.pdf" | tail -n +3)
  [ -n "$fonts" ] || fail "$name: no fonts"
  awk '$(NF-4) != "yes" { exit 1 }' <<<"$fonts" || fail "$name: a font not embedded: $fonts"
}

pages_of() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }
size_of() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Page size: *//p'; }
formfeeds() { tr -cd '\f' <"$1" | wc -c; }

# expect_failure NAME MESSAGE ADDRESS [STREAM]: exit 255 and the report as the last line of
# NAME.out (NAME.err with STREAM err).
expect_failure() {
  local want="$2 in module TAV_LST1 at address $3" got
  [ "$rc" -eq 255 ] || fail "$1: exit $rc, expected 255"
  got=$(tr -d '\r' <"$1.${4:-out}" | grep -av '^$' | tail -n 1)
  [ "$got" = "$want" ] || fail "$1: report '$got', expected '$want'"
}
