#!/usr/bin/env python3
"""A slow link between a terminal and a program: runs the program on a terminal of its
own and passes bytes both ways unchanged, except that each cursor-position answer
(ESC [ row ; column R) the outer terminal sends is held for DELAY seconds first.

usage: slow_answer_pty.py DELAY PROGRAM [ARGUMENT...]; exits as the program did."""
import fcntl
import os
import re
import select
import sys
import termios
import time
import tty

ANSWER = re.compile(rb"\x1b\[[0-9]+;[0-9]+R")


def main():
    delay = float(sys.argv[1])
    command = sys.argv[2:]
    master, slave = os.openpty()
    try:
        size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
        fcntl.ioctl(slave, termios.TIOCSWINSZ, size)
    except OSError:
        pass
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        if slave > 2:
            os.close(slave)
        os.execvp(command[0], command)
    os.close(slave)
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    held = []  # (release time, bytes)
    try:
        while True:
            now = time.monotonic()
            while held and held[0][0] <= now:
                os.write(master, held.pop(0)[1])
            timeout = max(0.0, held[0][0] - now) if held else None
            ready, _, _ = select.select([0, master], [], [], timeout)
            if 0 in ready:
                data = os.read(0, 1024)
                for answer in ANSWER.findall(data):
                    held.append((time.monotonic() + delay, answer))
                rest = ANSWER.sub(b"", data)
                if rest:
                    os.write(master, rest)
            if master in ready:
                try:
                    data = os.read(master, 4096)
                except OSError:  # the program's side closed: it ended
                    break
                if not data:
                    break
                os.write(1, data)
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))


if __name__ == "__main__":
    main()
