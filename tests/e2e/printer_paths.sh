#!/usr/bin/env bash
# TAV_LST_PRN as standard output, and as the file being listed.
# Standard output ("-", /dev/stdout, /dev/fd/1, or another name of its file) must receive
# exactly the bytes a printer file receives, into a file, a pipe or an appended file, with
# the console texts on standard error; a printer path that is the source, by any name or
# link, must stop with "Path/File access error" and leave the source's bytes and mtime as
# they were.
# Time limit: 60 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited $?"' ERR
skip_unless faketime
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
cd "$T"
# run [VAR=VALUE...] ARGS... : the program with a fixed clock, no standard input; the
# caller redirects standard output and error. Its exit code in $rc.
run() {
  rc=0
  env "${FIXED_CLOCK[@]}" timeout 20 env "$@" </dev/null || rc=$?
}
# Two pages and a failure-free run.
awk 'BEGIN { for (i = 1; i <= 80; i++) printf "%d PRINT \"LINE %d\"\r\n", i * 10, i }' >prog.bas
touch -d '1990-01-02 03:04:05' prog.bas

run TAV_LST_PRN=ref.prn "$TAV_LST" prog.bas /p >ref.out 2>ref.err
[ "$rc" -eq 0 ] || fail "reference run exited $rc"
[ -s ref.prn ] && grep -q "Print of file PROG.BAS is complete." ref.out || fail "reference run printed nothing"
[ ! -s ref.err ] || fail "reference run wrote to standard error"

# ---- the printer on standard output ----
# into_file NAME VALUE: standard output a new file.
into_file() {
  run TAV_LST_PRN="$2" "$TAV_LST" prog.bas /p >"$1.prn" 2>"$1.err"
  [ "$rc" -eq 0 ] || fail "$1: exit $rc"
  cmp -s ref.prn "$1.prn" || fail "$1: standard output differs from the printer file"
  cmp -s ref.out "$1.err" || fail "$1: standard error differs from the console text"
}
into_file dash -
into_file devstdout /dev/stdout
into_file fd1 /dev/fd/1
into_file procfd /proc/self/fd/1
# Standard output's own file by its name: written through standard output, not reopened.
run TAV_LST_PRN=same.prn "$TAV_LST" prog.bas /p >same.prn 2>same.err
[ "$rc" -eq 0 ] || fail "same: exit $rc"
cmp -s ref.prn same.prn || fail "same: the file named like standard output differs"
cmp -s ref.out same.err || fail "same: standard error differs from the console text"

# Into a pipe.
for value in - /dev/stdout; do
  rc=0
  set +o pipefail
  env "${FIXED_CLOCK[@]}" TAV_LST_PRN="$value" timeout 20 "$TAV_LST" prog.bas /p </dev/null 2>pipe.err |
    cat >pipe.prn
  rc=${PIPESTATUS[0]}
  set -o pipefail
  [ "$rc" -eq 0 ] || fail "pipe $value: exit $rc"
  cmp -s ref.prn pipe.prn || fail "pipe $value: the pipe's bytes differ from the printer file"
  cmp -s ref.out pipe.err || fail "pipe $value: standard error differs from the console text"
done

# Appended to: what the file held stays, nothing is truncated.
printf 'KEPT LINE\r\n' >append.prn
run TAV_LST_PRN=/dev/stdout "$TAV_LST" prog.bas /p >>append.prn 2>append.err
[ "$rc" -eq 0 ] || fail "append: exit $rc"
{ printf 'KEPT LINE\r\n' && cat ref.prn; } | cmp -s - append.prn || fail "append: the file is not its old text and the listing"

# A failure stop: its report goes to standard error, nothing to the printer's output.
run TAV_LST_PRN=- "$TAV_LST" prog.bas /p /w300 >fail.prn 2>fail.err
[ "$rc" -eq 255 ] || fail "failure: exit $rc, expected 255"
[ ! -s fail.prn ] || fail "failure: bytes on standard output"
[ "$(tr -d '\r' <fail.err | grep -v '^$' | tail -n 1)" = \
  "Illegal function call in module TAV_LST1 at address 21C0:0310" ] ||
  fail "failure: report on standard error: $(tail -n 1 fail.err)"

# ---- never overwrite the source ----
cp -p prog.bas victim.bas
ln -s victim.bas link.bas
ln victim.bas hard.bas
mkdir sub
ln -s ../victim.bas sub/up.bas
before=$(stat -c '%s %Y %y' victim.bas)
# refused NAME: the last run stopped with the report (in NAME.out or NAME.err), the source
# is as it was.
refused() {
  local name=$1 report
  [ "$rc" -eq 255 ] || fail "$name: exit $rc, expected 255"
  report=$(cat "$name.out" "$name.err" | tr -d '\r' | grep -v '^$' | tail -n 1)
  [ "$report" = "Path/File access error in module TAV_LST1 at address 21C0:0310" ] ||
    fail "$name: report '$report'"
  [ "$(stat -c '%s %Y %y' victim.bas)" = "$before" ] || fail "$name: the source's size or mtime changed"
  cmp -s prog.bas victim.bas || fail "$name: the source's bytes changed"
}
for printer in victim.bas ./victim.bas "$T/victim.bas" link.bas hard.bas sub/up.bas sub/../victim.bas; do
  name=src-$(printf '%s' "$printer" | tr -c 'a-z' '_')
  run TAV_LST_PRN="$printer" "$TAV_LST" victim.bas /p >"$name.out" 2>"$name.err"
  refused "$name"
done
# Listed through the link, printed to the file itself.
run TAV_LST_PRN=victim.bas "$TAV_LST" link.bas /p >via-link.out 2>via-link.err
refused via-link
# The source is standard input, the printer its file.
rc=0
env TAV_LST_PRN=victim.bas timeout 20 "$TAV_LST" /dev/stdin /p <victim.bas >stdin.out 2>stdin.err || rc=$?
refused stdin
# Standard output appends to the source: the listing is not written into it.
: >append-src.out
run TAV_LST_PRN=- "$TAV_LST" victim.bas /p >>victim.bas 2>append-src.err
refused append-src
# Several files: the printer is the second one (by a name in the wrong case), refused before
# the first is listed, so neither is touched and nothing is printed.
cp -p prog.bas first.bas
run TAV_LST_PRN=victim.bas "$TAV_LST" first.bas VICTIM.BAS /p >second.out 2>second.err
refused second
grep -q "Print of file FIRST.BAS is complete" second.out && fail "second: the first file was listed before the refusal"
cmp -s prog.bas first.bas || fail "second: the first source changed"
# A printer file that is not the source is still written (a hard link elsewhere is the same
# file; a copy is not).
cp -p victim.bas copy.bas
run TAV_LST_PRN=copy.bas "$TAV_LST" victim.bas /p >copy.out 2>copy.err
[ "$rc" -eq 0 ] || fail "copy: exit $rc"
sed 's/VICTIM/PROG/g' copy.bas | cmp -s - ref.prn || fail "copy: the printer file is not the listing"

finish
