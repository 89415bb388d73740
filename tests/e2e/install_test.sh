#!/usr/bin/env bash
# Installing the tool: `cmake --install` into a scratch prefix (the program and its manual
# page), the page itself (groff warnings, what `man -l` shows), and the Debian package that
# `cpack -G DEB` builds (its contents, its control fields, its dependencies). Nothing is
# installed on the machine itself.
# Time limit: 240 s
source "$TAV_SOURCE_DIR/tests/support/e2e_lib.bash"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expect_in() {  # expect_in WHAT FILE TEXT: the file holds the text as a fixed string
  grep -qF -- "$3" "$2" || fail "$1: no \"$3\""
}

skip_unless cmake cpack groff man readelf

# The build directory of the binary under test; a scratch one when it has no install rules.
build=$(dirname "$TAV_LST")
if [ ! -f "$build/cmake_install.cmake" ] || [ ! -f "$build/CPackConfig.cmake" ]; then
  build=$scratch/build
  cmake -S "$TAV_SOURCE_DIR" -B "$build" -DTAV_BUILD_TESTS=OFF >"$scratch/configure.log"
  cmake --build "$build" --target tav_lst -j "$(nproc)" >"$scratch/build.log"
fi

# ---- cmake --install into a prefix ----
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; exit 1; }
program=$prefix/bin/tav_lst
page=$prefix/share/man/man1/tav_lst.1
[ -x "$program" ] || fail "no executable $program"
[ -f "$page" ] || fail "no manual page $page"
cmp -s "$page" "$TAV_SOURCE_DIR/man/tav_lst.1" || fail "installed page differs from man/tav_lst.1"
completion=$prefix/share/bash-completion/completions/tav_lst
cmp -s "$completion" "$TAV_SOURCE_DIR/completion/tav_lst.bash" ||
  fail "no bash completion $completion, or it differs from completion/tav_lst.bash"
copyright=$prefix/share/doc/tav-lst/copyright
cmp -s "$copyright" "$TAV_SOURCE_DIR/packaging/copyright" ||
  fail "no licence $copyright, or it differs from packaging/copyright"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "the copyright file is not in Debian's machine-readable format"
# The copyright file carries the licence's text as LICENSE has it.
sed -n -e 's/^ \.$//p' -e 's/^ //p' "$copyright" | sed '/^Permission/,$!d' >"$scratch/licence.packaged"
sed '/^Permission/,$!d' "$TAV_SOURCE_DIR/LICENSE" >"$scratch/licence.source"
diff -u "$scratch/licence.source" "$scratch/licence.packaged" >&2 ||
  fail "packaging/copyright does not carry LICENSE's text"

# The installed program runs on its own: the help screen, and a listing into a printer file.
if timeout 20 "$program" /h </dev/null >"$scratch/help.out" 2>&1; then
  expect_in "help" "$scratch/help.out" "-----------------------HELP TAV Source Lister-------------------------"
  expect_in "help" "$scratch/help.out" "Syntax:         tav_lst [filename] [options]"
else
  fail "installed tav_lst /h exited with $?"
fi
printf 'PRINT "HI"\r\nEND\r\n' >"$scratch/hi.bas"
if TAV_LST_PRN=$scratch/hi.prn timeout 20 "$program" "$scratch/hi.bas" /p </dev/null >"$scratch/list.out" 2>&1; then
  expect_in "printer listing" "$scratch/hi.prn" $'    1  0: PRINT "HI"\r'
  expect_in "printer listing" "$scratch/hi.prn" $'    2  0: END\r'
else
  fail "installed tav_lst listing to a file exited with $?"
fi

# The installed program finds its PDF module where it was installed.
if TAV_LST_PRN=$scratch/hi.pdf timeout 20 "$program" "$scratch/hi.bas" /p </dev/null >"$scratch/pdf.out" 2>&1; then
  command -v pdfinfo >/dev/null && { pdfinfo "$scratch/hi.pdf" | grep -qx 'Pages: *1' || fail "installed tav_lst: no one-sheet PDF"; }
  [ "$(head -c 5 "$scratch/hi.pdf")" = "%PDF-" ] || fail "installed tav_lst: hi.pdf is no PDF"
else
  fail "installed tav_lst listing to a PDF exited with $?: $(tail -n 1 "$scratch/pdf.out")"
fi

# ---- the manual page ----
if [ -f "$page" ]; then
  groff -man -Tutf8 -ww -z "$page" 2>"$scratch/groff.err" || fail "groff exited with $?"
  [ -s "$scratch/groff.err" ] && fail "groff warnings: $(cat "$scratch/groff.err")"

  # No terminal: man formats for a file, plain text; its sandbox may be unavailable in CI.
  MAN_DISABLE_SECCOMP=1 MANWIDTH=80 MANPAGER=cat PAGER=cat \
    man -l "$page" >"$scratch/man.txt" 2>"$scratch/man.err" </dev/null ||
    fail "man -l exited with $?: $(cat "$scratch/man.err")"
  [ -s "$scratch/man.err" ] && fail "man -l complained: $(cat "$scratch/man.err")"
  while IFS= read -r heading; do
    grep -qx -- "$heading" "$scratch/man.txt" || fail "manual: no section $heading"
  done <<'EOF'
NAME
SYNOPSIS
DESCRIPTION
OPTIONS
FILE NAMES
SCREEN
PRINTER
ENVIRONMENT
EXIT STATUS
DIAGNOSTICS
EXAMPLES
EOF
  # Every option and every environment variable has its own entry.
  for entry in "/h, -h" /nol /p /lc /off "/w width" "/b length" "/m margin" --help --version -- \
    TAV_LST_PRN "PRINTER, LPDEST" TAV_LST_FORMAT TZ TERM 0 2 255 "129, 130, 131, 143" 141; do
    grep -qE "^       $(printf '%s' "$entry" | sed 's/[][\.*^$/]/\\&/g')( |\$)" "$scratch/man.txt" ||
      fail "manual: no entry for $entry"
  done
  # Phrases may be broken across lines: look for them in the text joined into one line.
  tr -s ' \n' '  ' <"$scratch/man.txt" >"$scratch/man.flat"
  for text in "tav_lst [file ...] [/h] [/nol] [/p] [/lc] [/off] [/w width] [/b length] [/m margin]" \
    "tav_lst --help" "tav_lst --version" \
    "in module TAV_LST1 at address XXXX:XXXX" "Press any key to continue . . ." \
    "Hit any key to return to system" "ERROR 2:" "application/vnd.cups-raw"; do
    expect_in "manual" "$scratch/man.flat" "$text"
  done
  # Every failure message the program can give is explained, including any added later.
  {
    grep -rhoE 'Failure\("[^"]+"' "$TAV_SOURCE_DIR/src" | sed 's/^Failure("//; s/"$//'
    grep -rhoE 'return "[^"]+";' "$TAV_SOURCE_DIR/src/posix" --include='*error*.cpp' |
      sed 's/^return "//; s/";$//'
  } | sort -u >"$scratch/messages"
  [ "$(wc -l <"$scratch/messages")" -ge 10 ] || fail "found too few failure messages in src/"
  while IFS= read -r message; do
    grep -qxF "       $message" "$scratch/man.txt" || fail "manual: no DIAGNOSTICS entry \"$message\""
  done <"$scratch/messages"
fi

# ---- the Debian package ----
if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  ((FAILURES == 0)) && skip "no dpkg-deb or dpkg-shlibdeps: the package is not checked"
  finish
fi
(cd "$scratch" && cpack -G DEB -B "$scratch/pkg" --config "$build/CPackConfig.cmake") \
  >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; exit 1; }
shopt -s nullglob
debs=("$scratch"/pkg/*.deb)
if ((${#debs[@]} != 1)); then
  fail "cpack made ${#debs[@]} packages"
  exit 1
fi
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = tav-lst ] || fail "package name $(field Package)"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tav_lst_$(field Version)_${arch}.deb" ] ||
  fail "package file $(basename "$deb"), version $(field Version), architecture $arch"
[ "$(field Architecture)" = "$arch" ] || fail "architecture $(field Architecture)"
[ "$(field Section)" = utils ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
[[ "$(field Recommends)" == *libcups2* ]] || fail "Recommends: $(field Recommends)"
[[ "$(field Recommends)" == *bash-completion* ]] || fail "Recommends: $(field Recommends)"
depends=$(field Depends)
# The package names in Depends, one a line, without versions.
tr ',|' '\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g' | sed '/^$/d' >"$scratch/depends"
[[ "$depends" == *libcups* ]] && fail "libcups is loaded on demand, yet Depends: $depends"

# Contents: the program and its compressed page, and nothing else but directories.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$scratch/contents"
module_dir=$(cmake -L -N "$build" 2>/dev/null | sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p')
printf '%s\n' ./usr/bin/tav_lst ./usr/share/bash-completion/completions/tav_lst \
  ./usr/share/doc/tav-lst/copyright \
  ./usr/share/man/man1/tav_lst.1.gz "./usr/${module_dir:-lib}/tav_lst/tav_lst_pdf.so" |
  sort >"$scratch/contents.expected"
diff -u "$scratch/contents.expected" "$scratch/contents" >&2 || fail "package contents"

dpkg-deb -x "$deb" "$scratch/root"
packaged=$scratch/root/usr/bin/tav_lst
# Captured first: grep -q may stop reading early, and the program's next write would fail.
help=$(timeout 20 "$packaged" /h </dev/null) || true
grep -qF "HELP TAV Source Lister" <<<"$help" || fail "packaged tav_lst /h"
gzip -dc "$scratch/root/usr/share/man/man1/tav_lst.1.gz" | cmp -s - "$TAV_SOURCE_DIR/man/tav_lst.1" ||
  fail "packaged page differs from man/tav_lst.1"
cmp -s "$scratch/root/usr/share/bash-completion/completions/tav_lst" \
  "$TAV_SOURCE_DIR/completion/tav_lst.bash" || fail "packaged bash completion differs"

# Depends names the package of every library the binary links (the terminfo one among them,
# when the screen links it), found the way the machine finds them.
owner() {  # owner LIBRARY-PATH: the package that holds it, without architecture
  local path=$1 candidates=("$1" "$(readlink -f "$1")")
  case $path in
    /usr/*) candidates+=("${path#/usr}") ;;
    *) candidates+=("/usr$path") ;;
  esac
  local c found
  for c in "${candidates[@]}"; do
    found=$(dpkg -S "$c" 2>/dev/null) || continue
    found=${found%%$'\n'*}
    echo "${found%%:*}"
    return 0
  done
  return 1
}
module=$scratch/root/usr/${module_dir:-lib}/tav_lst/tav_lst_pdf.so
# The program, and its PDF module (cairo, pango, libpaper): the libraries the package needs.
for binary in "$packaged" "$module"; do
  [ -f "$binary" ] || continue
  readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sed "s|^|$binary |"
done >"$scratch/needed"
grep -q " libc\.so" "$scratch/needed" || fail "the binary does not link libc?"
for soname in libcairo.so.2 libpango-1.0.so.0 libpangocairo-1.0.so.0 libpaper.so.1; do
  grep -qF " $soname" "$scratch/needed" || fail "the PDF module does not link $soname"
done
grep -qE "^$packaged (libcairo|libpango|libpaper|libcups)" "$scratch/needed" &&
  fail "the program links what only a PDF or a print job needs: $(grep "^$packaged " "$scratch/needed")"
while read -r binary soname; do
  # The dynamic loader is libc6's and ldd shows it without a "=>".
  [[ $soname == ld-linux* ]] && continue
  path=$(ldd "$binary" | awk -v s="$soname" '$1 == s && $2 == "=>" {print $3}')
  [ -n "$path" ] || { fail "ldd does not find $soname"; continue; }
  package=$(owner "$path") || { fail "no package owns $path ($soname)"; continue; }
  grep -qxF -- "$package" "$scratch/depends" || fail "Depends lacks $package ($soname): $depends"
done <"$scratch/needed"
grep -qxF libc6 "$scratch/depends" || fail "Depends lacks libc6: $depends"
grep -qxF fonts-dejavu-core "$scratch/depends" || fail "Depends lacks the PDF's font: $depends"
# The packaged program draws a PDF with the module where the package puts it.
printf 'PRINT "HI"\r\n' >"$scratch/pk.bas"
TAV_LST_PRN=$scratch/pk.pdf timeout 20 "$packaged" "$scratch/pk.bas" /p </dev/null >/dev/null 2>&1 ||
  fail "packaged tav_lst: no PDF"
[ "$(head -c 5 "$scratch/pk.pdf" 2>/dev/null)" = "%PDF-" ] || fail "packaged tav_lst: pk.pdf is no PDF"
# The C++ runtime is linked in unless the build was told otherwise.
if grep -q " libstdc++" "$scratch/needed"; then
  grep -qxF libstdc++6 "$scratch/depends" || fail "Depends lacks libstdc++6: $depends"
fi

# The package would install here (simulated: nothing changes on the machine).
if command -v apt-get >/dev/null; then
  apt-get -s install "$deb" >"$scratch/apt.log" 2>&1 || fail "apt-get -s install: $(tail -3 "$scratch/apt.log")"
  grep -qE '^Conf tav-lst |tav-lst is already the newest version' "$scratch/apt.log" ||
    fail "apt-get -s install: $(tail -3 "$scratch/apt.log")"
fi

echo "install: prefix, manual page and package $(basename "$deb") checked"
finish
