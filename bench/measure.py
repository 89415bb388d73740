#!/usr/bin/env python3
"""Times tav_lst against cat -n, pr -n and cat, whole process, output to /dev/null.

  measure.py TAV_LST INPUT_DIR [RUNS]

Prints, per input, the median wall time of RUNS runs of every command (the commands take
turns, `tav_lst /P` right beside `cat -n`, after one round that is not counted, so that a
slow moment of the machine hits them alike), the throughput, the ratio to `cat -n` and the
peak resident memory from /usr/bin/time -v; then the start-up time for a one-line file and
the peak memory for a 1 GiB input fed through a FIFO.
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


def run_once(argv, env=None, stdin=subprocess.DEVNULL):
    start = time.perf_counter()
    subprocess.run(argv, env=env, stdin=stdin, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def peak_kib(argv, env=None):
    """The peak resident set size of one run, from /usr/bin/time -v."""
    result = subprocess.run(["/usr/bin/time", "-v"] + argv, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            check=True)
    match = re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr)
    return int(match.group(1))


def main():
    tav_lst, input_dir = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 11
    env = dict(os.environ, TAV_LST_PRN="/dev/null")
    inputs = ["basic_lf.bas", "c_lf.c", "basic_crlf.bas", "c_utf8.c"]

    print("Medians of %d runs, whole process, output to /dev/null. Ratio = time / cat -n." % runs)
    for name in inputs:
        path = os.path.join(input_dir, name)
        size = os.path.getsize(path)
        commands = [
            ("tav_lst /P", [tav_lst, path, "/P"], env),
            ("cat -n", ["cat", "-n", path], None),
            ("tav_lst /P /W132 /B66 /LC /NOL", [tav_lst, path, "/P", "/W132", "/B66", "/LC",
                                                "/NOL"], env),
            ("pr -n -l 55 -w 78 -o 10", ["pr", "-n", "-l", "55", "-w", "78", "-o", "10", path],
             None),
            ("cat", ["cat", path], None),
        ]
        times = {label: [] for label, _, _ in commands}
        for round_number in range(runs + 1):
            for label, argv, e in commands:
                elapsed = run_once(argv, e)
                if round_number > 0:  # the first round only warms the caches
                    times[label].append(elapsed)
        with open(path, "rb") as f:
            lines = f.read().count(b"\n")
        print()
        print("%s: %.1f MiB, %d lines" % (name, size / MIB, lines))
        print("  %-32s %10s %10s %9s %10s" % ("command", "median", "MiB/s", "ratio", "peak RSS"))
        reference = statistics.median(times["cat -n"])
        shown = [commands[i] for i in (0, 2, 1, 3, 4)]  # both tav_lst lines first
        for label, argv, e in shown:
            median = statistics.median(times[label])
            print("  %-32s %8.1f ms %10.0f %9.2f %7d KiB" % (
                label, median * 1000, size / MIB / median, median / reference, peak_kib(argv, e)))

    with tempfile.TemporaryDirectory() as scratch:
        one_line = os.path.join(scratch, "ONE.BAS")
        with open(one_line, "wb") as f:
            f.write(b"10 PRINT \"HELLO\"\n")
        starts = [run_once([tav_lst, one_line, "/P"], env) for _ in range(200)]
        empty = [run_once(["/bin/true"]) for _ in range(200)]
        print()
        print("Start-up, one-line file, whole process (median of 200): %.2f ms"
              " (/bin/true: %.2f ms)" % (statistics.median(starts) * 1000,
                                         statistics.median(empty) * 1000))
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


if __name__ == "__main__":
    main()
