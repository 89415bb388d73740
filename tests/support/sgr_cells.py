#!/usr/bin/env python3
"""Reads a tmux `capture-pane -p -e` picture on standard input and writes each row's text
and, under a row that has any, the looks of its cells, one letter under each cell:
B bold, U underlined, G green, M magenta (foreground), ? any other attribute or a mix;
plain cells are blank and trailing blanks left out.

tmux re-encodes the attributes it holds in its own way (it may repeat, reorder or reset
them, and a row that goes on in the look the row before ended in starts without one), so
the picture is compared by what each cell looks like, not by its bytes."""
import re
import sys
import unicodedata

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|\][^\x07\x1b]*(\x07|\x1b\\)|[()][0-9A-Za-z])")


def apply(state, params):
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state.clear()
        elif code == 1:
            state["bold"] = True
        elif code == 22:
            state.pop("bold", None)
        elif code == 4:
            state["underline"] = True
        elif code == 24:
            state.pop("underline", None)
        elif 30 <= code <= 37:
            state["fg"] = code - 30
        elif code == 39:
            state.pop("fg", None)
        elif code == 49:
            state.pop("bg", None)
        elif code in (38, 48):
            # 38;5;N (N below 8: the same as 30 + N) or 38;2;R;G;B
            rest = codes[i + 1:]
            if rest[:1] == [5] and len(rest) >= 2:
                value = rest[1] if rest[1] < 8 else ("indexed", rest[1])
                i += 2
            elif rest[:1] == [2] and len(rest) >= 4:
                value = ("rgb",) + tuple(rest[1:4])
                i += 4
            else:
                value = ("unknown",)
            state["fg" if code == 38 else "bg"] = value
        elif 40 <= code <= 47 or 100 <= code <= 107:
            state["bg"] = code
        elif 90 <= code <= 97:
            state["fg"] = ("bright", code - 90)
        else:
            state["other%d" % code] = True
        i += 1


def letter(state):
    if not state:
        return " "
    looks = {
        (("bold", True),): "B",
        (("underline", True),): "U",
        (("fg", 2),): "G",
        (("fg", 5),): "M",
    }
    return looks.get(tuple(sorted(state.items())), "?")


def cells(row, state):
    text, marks = [], []
    at = 0
    while at < len(row):
        m = SGR.match(row, at)
        if m:
            apply(state, m.group(1))
            at = m.end()
            continue
        m = OTHER_ESCAPE.match(row, at)
        if m:
            at = m.end()
            continue
        ch = row[at]
        at += 1
        if unicodedata.combining(ch):
            if text:
                text[-1] += ch
            continue
        wide = unicodedata.east_asian_width(ch) in ("W", "F")
        text.append(ch)
        marks.append(letter(state))
        if wide:
            marks.append(marks[-1])
    return "".join(text), "".join(marks).rstrip()


def main():
    data = sys.stdin.buffer.read().decode("utf-8", "replace")
    rows = data.split("\n")
    if rows and rows[-1] == "":
        rows.pop()
    out = []
    # tmux writes an attribute where it changes, from row to row too: a row that goes on
    # in the look the last one ended in starts without one.
    state = {}
    for row in rows:
        text, marks = cells(row, state)
        out.append(text.rstrip())
        if marks:
            out.append(marks)
    sys.stdout.write("\n".join(out) + "\n")


main()
