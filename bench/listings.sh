#!/usr/bin/env bash
# Writes the printer listings of one tav_lst binary, under a frozen clock, so that two
# binaries can be compared byte for byte:
#   bench/listings.sh BINARY OUT_DIR INPUT...
# For every input it writes OUT_DIR/NAME.p (/P) and OUT_DIR/NAME.w (/P /W132 /B66 /LC /NOL).
set -euo pipefail
binary=$1
out=$2
shift 2
mkdir -p "$out"
preload='/usr/$LIB/faketime/libfaketime.so.1'
for input in "$@"; do
  name=$(basename "$input")
  for variant in p w; do
    if [[ $variant == p ]]; then options=(/P); else options=(/P /W132 /B66 /LC /NOL); fi
    LD_PRELOAD=$preload FAKETIME='1991-12-22 09:05:07' FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC \
      TAV_LST_PRN="$out/$name.$variant" "$binary" "$input" "${options[@]}" </dev/null \
      >"$out/$name.$variant.console"
  done
done
