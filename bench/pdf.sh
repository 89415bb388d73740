#!/usr/bin/env bash
# The PDF printer's speed: a 20,000-line C listing (about 400 sheets) drawn as a PDF by
# tav_lst, against `enscript -C -p - FILE | ps2pdf - out.pdf` on the same file, paired in
# one run (the two commands take turns; the ratio is taken within each round, and the
# median of those ratios shown), with sheets per second. The target: at most half the time.
#   bench/pdf.sh [RUNS]          (default 7 runs per command)
# Environment: TAV_BENCH_BUILD (build dir, default build-bench), TAV_BENCH_OUT (inputs,
# default bench/out). enscript and ghostscript (ps2pdf) are installed when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAV_BENCH_BUILD:-$root/build-bench}
out=${TAV_BENCH_OUT:-$root/bench/out}
runs=${1:-7}

if ! command -v enscript >/dev/null || ! command -v ps2pdf >/dev/null; then
  SUDO=
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends enscript ghostscript >/dev/null
fi
command -v pdfinfo >/dev/null || { echo "pdfinfo (poppler-utils) is needed" >&2; exit 1; }

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAV_STATIC_CXX_RUNTIME=ON >/dev/null
cmake --build "$build" --target tav_lst tav_lst_pdf >/dev/null
mkdir -p "$out"
input=$out/pdf_20k.c
# 20,000 lines of the benchmark's C text (its generator, its seed), written once.
[ -s "$input" ] || python3 - "$root/bench" "$input" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import generate_input as g
rng = g.Random(0x2545F4914F6CDD1D)
depth, lines = 1, []
while len(lines) < 20000:
    depth = max(0, min(5, depth + rng.below(3) - 1))
    lines.append(g.c_line(rng, depth))
open(sys.argv[2], "w", encoding="latin-1").write("\n".join(lines) + "\n")
PY
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) CPUs"
python3 - "$build/tav_lst" "$input" "$out" "$runs" <<'PY'
import os, statistics, subprocess, sys, time
program, source, out, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
ours_pdf, theirs_pdf = os.path.join(out, "pdf_tav.pdf"), os.path.join(out, "pdf_enscript.pdf")
env = dict(os.environ, TAV_LST_PRN=ours_pdf, PAPERSIZE="a4")
ours = [program, source, "/P", "/LC"]
theirs = f"enscript -q -C -p - '{source}' | ps2pdf - '{theirs_pdf}'"
def timed(run):
    start = time.perf_counter()
    run()
    return time.perf_counter() - start
def run_ours():
    subprocess.run(ours, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
def run_theirs():
    subprocess.run(theirs, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
run_ours(); run_theirs()  # warm the caches
a, b = [], []
for i in range(runs):
    if i % 2:
        b.append(timed(run_theirs)); a.append(timed(run_ours))
    else:
        a.append(timed(run_ours)); b.append(timed(run_theirs))
def pages(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
    return int(next(l.split()[1] for l in info.splitlines() if l.startswith("Pages:")))
ratio = statistics.median(x / y for x, y in zip(a, b))
pa, pb = pages(ours_pdf), pages(theirs_pdf)
ta, tb = statistics.median(a), statistics.median(b)
print(f"tav_lst /P /LC to a PDF:      {ta:6.3f} s  {pa} sheets  {pa / ta:7.0f} sheets/s  {os.path.getsize(ours_pdf) / 1e6:.2f} MB")
print(f"enscript -C | ps2pdf:         {tb:6.3f} s  {pb} sheets  {pb / tb:7.0f} sheets/s  {os.path.getsize(theirs_pdf) / 1e6:.2f} MB")
print(f"ratio (median of {runs} pairs): {ratio:.3f}  target <= 0.5: {'holds' if ratio <= 0.5 else 'MISSED'}")
PY
