#!/usr/bin/env python3
"""Times tav_lst against cat -n, pr -n and cat, whole process, and checks the targets.

  measure.py TAV_LST INPUT_DIR [RUNS]

Per input, every command runs RUNS times, the commands taking turns after one round that
is not counted (it warms the caches). A ratio is taken within each round, against the
reference run of that same round (`cat -n FILE`, or `cat -n FILE | cat` for the pipe
lines), and the median of those ratios is shown: a busy moment of the machine then hits
both sides of a ratio alike. Then the peak resident memory from /usr/bin/time -v, the
start-up time for a one-line file beside /bin/true (pairwise too), and the peak memory for
a 1 GiB input fed through a FIFO. The last lines say which targets hold.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

MIB = 1024 * 1024
WIDE = ["/P", "/W132", "/B66", "/LC", "/NOL"]

# The targets: (label of a line, the ratio it must stay below).
RATIO_TARGETS = {"tav_lst /P": 0.6, "tav_lst /P /LC": 0.6, "tav_lst /P | cat": 0.6}
# A UTF-8 input, to /dev/null and into a pipe: at most this ratio.
UTF8_TARGET = 0.8
UTF8_LABELS = ("tav_lst /P", "tav_lst /P | cat")
RSS_TARGET_KIB = 4 * 1024
START_TARGET = 1.6


def run_once(argv, env=None):
    start = time.perf_counter()
    subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def run_piped(argv, env=None, wrap=()):
    """Runs `argv | cat`, the whole pipeline timed; returns (seconds, stderr of argv)."""
    start = time.perf_counter()
    first = subprocess.Popen(list(wrap) + argv, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE if wrap else subprocess.DEVNULL)
    second = subprocess.Popen(["cat"], stdin=first.stdout, stdout=subprocess.DEVNULL)
    first.stdout.close()
    err = first.stderr.read().decode() if wrap else ""
    if first.wait() != 0 or second.wait() != 0:
        raise RuntimeError("pipeline failed: %s" % argv)
    return time.perf_counter() - start, err


def peak_of(stderr):
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", stderr).group(1))


def peak_kib(argv, env=None, piped=False):
    """The peak resident set size of one run of `argv`, from /usr/bin/time -v."""
    if piped:
        return peak_of(run_piped(argv, env, wrap=("/usr/bin/time", "-v"))[1])
    result = subprocess.run(["/usr/bin/time", "-v"] + argv, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            check=True)
    return peak_of(result.stderr)


def measure_input(tav_lst, path, runs, to_pipe, verdicts):
    env = dict(os.environ, TAV_LST_PRN="/dev/null")
    pipe_env = dict(os.environ, TAV_LST_PRN=to_pipe)
    # (label, argv, env, piped, reference label)
    commands = [
        ("cat -n", ["cat", "-n", path], None, False, None),
        ("tav_lst /P", [tav_lst, path, "/P"], env, False, "cat -n"),
        ("tav_lst /P /LC", [tav_lst, path, "/P", "/LC"], env, False, "cat -n"),
        ("tav_lst " + " ".join(WIDE), [tav_lst, path] + WIDE, env, False, "cat -n"),
        ("cat -n | cat", ["cat", "-n", path], None, True, None),
        ("tav_lst /P | cat", [tav_lst, path, "/P"], pipe_env, True, "cat -n | cat"),
        ("pr -n -l 55 -w 78 -o 10", ["pr", "-n", "-l", "55", "-w", "78", "-o", "10", path],
         None, False, "cat -n"),
        ("cat", ["cat", path], None, False, "cat -n"),
    ]
    times = {c[0]: [] for c in commands}
    for round_number in range(runs + 1):
        for label, argv, e, piped, _ in commands:
            elapsed = run_piped(argv, e)[0] if piped else run_once(argv, e)
            if round_number > 0:  # the first round only warms the caches
                times[label].append(elapsed)

    size = os.path.getsize(path)
    with open(path, "rb") as f:
        lines = f.read().count(b"\n")
    name = os.path.basename(path)
    print()
    print("%s: %.1f MiB, %d lines" % (name, size / MIB, lines))
    print("  %-34s %10s %8s %7s %10s" % ("command", "median", "MiB/s", "ratio", "peak RSS"))
    utf8 = "utf8" in name
    for label, argv, e, piped, reference in commands:
        median = statistics.median(times[label])
        ratio = "" if reference is None else "%.2f" % statistics.median(
            [t / r for t, r in zip(times[label], times[reference])])
        peak = ""
        if label.startswith("tav_lst"):
            kib = peak_kib(argv, e, piped)
            peak = "%d KiB" % kib
            verdicts.append(("peak RSS %s on %s: %d KiB" % (label, name, kib),
                             kib < RSS_TARGET_KIB))
        print("  %-34s %8.1f ms %8.0f %7s %10s" % (label, median * 1000, size / MIB / median,
                                                  ratio, peak))
        if reference is not None and label.startswith("tav_lst"):
            if utf8:
                if label in UTF8_LABELS:
                    verdicts.append(("%s on %s: %s (at most %.1f)" % (label, name, ratio,
                                                                      UTF8_TARGET),
                                     float(ratio) <= UTF8_TARGET))
            elif label in RATIO_TARGETS:
                bound = RATIO_TARGETS[label]
                verdicts.append(("%s on %s: %s (below %.1f)" % (label, name, ratio, bound),
                                 float(ratio) < bound))


def main():
    tav_lst, input_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 11
    env = dict(os.environ, TAV_LST_PRN="/dev/null")
    inputs = ["basic_lf.bas", "c_lf.c", "basic_crlf.bas"]
    inputs += sorted(n for n in os.listdir(input_dir) if "utf8" in n)
    verdicts = []

    with tempfile.TemporaryDirectory() as scratch:
        one_line = os.path.join(scratch, "ONE.BAS")
        with open(one_line, "wb") as f:
            f.write(b"10 PRINT \"HELLO\"\n")
        to_pipe = "-"  # the printer on standard output
        print("Medians of %d runs, whole process; output to /dev/null, and into a pipe with "
              "TAV_LST_PRN=%s. Ratio = median of the ratios to cat -n (cat -n | cat for a "
              "pipe) within each round." % (runs, to_pipe))
        for name in inputs:
            measure_input(tav_lst, os.path.join(input_dir, name), runs, to_pipe, verdicts)

        starts, empty = [], []
        for _ in range(201):
            starts.append(run_once([tav_lst, one_line, "/P"], env))
            empty.append(run_once(["/bin/true"]))
        ratio = statistics.median([s / e for s, e in zip(starts[1:], empty[1:])])
        print()
        print("Start-up, one-line file, whole process (median of 200): %.2f ms"
              " (/bin/true: %.2f ms; ratio %.2f)" % (statistics.median(starts[1:]) * 1000,
                                                     statistics.median(empty[1:]) * 1000, ratio))
        verdicts.append(("start-up: %.2f of /bin/true (within %.1f)" % (ratio, START_TARGET),
                         ratio <= START_TARGET))
        # The spooler library must not be loaded when the printer is a file.
        loaded = subprocess.run([tav_lst, one_line, "/P"], env=dict(env, LD_DEBUG="files"),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True).stderr
        print("libcups loaded with TAV_LST_PRN set: %s" % ("yes" if "libcups" in loaded else "no"))

        # 1 GiB: the 50 MiB BASIC file 21 times over, through a FIFO, so nothing is stored.
        fifo = os.path.join(scratch, "BIG.BAS")
        os.mkfifo(fifo)
        source = os.path.join(input_dir, "basic_lf.bas")
        copies = -(-1024 * MIB // os.path.getsize(source))

        def feed():
            with open(source, "rb") as f:
                data = f.read()
            with open(fifo, "wb") as out:
                for _ in range(copies):
                    out.write(data)

        writer = threading.Thread(target=feed)
        writer.start()
        start = time.perf_counter()
        big = peak_kib([tav_lst, fifo, "/P"], env)
        elapsed = time.perf_counter() - start
        writer.join()
        print("1 GiB input (%d copies of basic_lf.bas through a FIFO): peak RSS %d KiB, %.2f s"
              % (copies, big, elapsed))
        verdicts.append(("peak RSS for 1 GiB through a FIFO: %d KiB" % big,
                         big < RSS_TARGET_KIB))

    print()
    print("Targets:")
    for text, held in verdicts:
        print("  %-4s %s" % ("ok" if held else "MISS", text))
    print("All targets hold." if all(h for _, h in verdicts) else "Some targets missed.")


if __name__ == "__main__":
    main()
