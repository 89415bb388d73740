#!/usr/bin/env python3
"""Writes the benchmark inputs: deterministic, seeded, about 1.15 million lines of 50 MiB.

  generate_input.py OUT_DIR    writes basic_lf.bas, c_lf.c, basic_crlf.bas, c_utf8.c and
                               c_utf8_accents.c (if missing)

One line in ten is longer than 80 columns; lines are indented with blanks and tabs; a
form feed stands in about one line in 4000. The random source is a fixed xorshift, so
every Python version writes the same bytes. c_utf8.c is c_lf.c with the end of every
seventh line (but one with a form feed) replaced by a UTF-8 comment (accents, Greek,
Cyrillic, CJK, emoji, combining marks): each line keeps its length in columns, so the
listing's shape is the same, in more bytes. c_utf8_accents.c is c_lf.c with an accented
Latin comment on every line (but those with a form feed): the end replaced as in c_utf8.c,
or the comment added to a line shorter than it.
"""
import os
import sys

TARGET = 50 * 1024 * 1024


class Random:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFFFFFFFFFF
        x ^= x >> 7
        x ^= (x << 17) & 0xFFFFFFFFFFFFFFFF
        self.state = x
        return x

    def below(self, n):
        return self.next() % n

    def pick(self, items):
        return items[self.next() % len(items)]


BASIC_WORDS = ["PRINT", "IF", "THEN", "GOTO", "GOSUB", "FOR", "NEXT", "LET", "INPUT",
               "RETURN", "DIM", "REM", "AND", "OR", "ON", "TO", "STEP", "READ", "DATA"]
BASIC_TERMS = ["A", "B1", "X$", "N%", "Q(I)", "LEN(A$)", "MID$(S$,I,1)", "INT(RND(1)*6)",
               "\"HELLO, WORLD\"", "\"SCORE: \"", "3.14159", "100", "0", "K!", "Z&"]
BASIC_OPS = [" = ", " + ", " - ", " * ", "/", "; ", ", ", ":", " < ", " > ", "^"]

C_WORDS = ["if", "for", "while", "return", "static", "int", "char", "const", "unsigned",
           "struct", "else", "switch", "case", "break", "sizeof", "void", "size_t"]
C_TERMS = ["buffer[i]", "count", "p->next", "*dst++", "(size_t)n", "0x7f", "NULL",
           "strlen(name)", "\"%s: %d\\n\"", "errno", "flags & MASK", "'\\0'", "len % 8"]
C_OPS = [" = ", " + ", " - ", " * ", " / ", ", ", "; ", " == ", " != ", " && ", " || ",
         " < ", "->", " % ", " & ", " | "]


def words(rng, length, vocab, terms, ops):
    parts = []
    size = 0
    while size < length:
        r = rng.below(3)
        piece = rng.pick(vocab if r == 0 else terms) + (rng.pick(ops) if r else " ")
        parts.append(piece)
        size += len(piece)
    return "".join(parts)[:length].rstrip() or "X"


def text_length(rng):
    # One line in ten is long (81 to 200 columns), the rest 4 to 63.
    if rng.below(10) == 0:
        return 81 + rng.below(120)
    return 4 + rng.below(60)


def basic_line(rng, number):
    length = text_length(rng)
    indent = rng.pick(["", "", " ", "  ", "\t", "    "])
    head = "%d %s" % (number, indent)
    body = words(rng, max(1, length - len(head)), BASIC_WORDS, BASIC_TERMS, BASIC_OPS)
    if rng.below(12) == 0:
        body = body.replace(" ", "\t", 1)
    return head + body


def c_line(rng, depth):
    length = text_length(rng) + 2
    indent = rng.pick(["\t" * depth, "    " * depth, "  " * depth])
    r = rng.below(20)
    if r == 0:
        return indent + "/* " + words(rng, max(1, length - 6), C_WORDS, C_TERMS, C_OPS) + " */"
    if r == 1:
        return ""
    body = words(rng, max(1, length - len(indent) - 1), C_WORDS, C_TERMS, C_OPS)
    return indent + body + rng.pick([";", ";", " {", "", ")"])


UTF8_COMMENTS = [
    " /* café — naïve façade, déjà vu */",
    " /* 中文注释：计算缓冲区的长度 */",
    " /* Ελληνικά: μήκος του πίνακα */",
    " /* Длина буфера в байтах */",
    " /* 🙂 fixed 🚀 the off-by-one ✓ */",
    " /* cafe\u0301 with a combining acute, n\u0303 too */",
    " /* 日本語のコメント、全角文字 */",
]


def display_width(text):
    # Close enough for the generator: wide East Asian characters and emoji take two
    # columns, combining marks none.
    width = 0
    for ch in text:
        code = ord(ch)
        if 0x300 <= code <= 0x36F:
            continue
        width += 2 if (0x1100 <= code <= 0x115F or 0x2E80 <= code <= 0xA4CF or
                       0xAC00 <= code <= 0xD7A3 or 0xF900 <= code <= 0xFAFF or
                       0xFF00 <= code <= 0xFF60 or 0x1F300 <= code <= 0x1FAFF) else 1
    return width


def with_comment(line, comment):
    """`line` with its end replaced by `comment`, as wide in columns as it was."""
    width = len(line)
    while comment and display_width(comment) > width:
        comment = comment[:-1]
    keep = width - display_width(comment)
    return line[:keep] + comment


def generate_utf8(source, path):
    with open(source, "rb") as f:
        lines = f.read().decode("latin-1").split("\n")
    out = []
    size = 0
    for i, line in enumerate(lines):
        if i % 7 == 6 and "\f" not in line:
            line = with_comment(line, UTF8_COMMENTS[(i // 7) % len(UTF8_COMMENTS)])
        data = (line + "\n").encode("utf-8")
        out.append(data)
        size += len(data)
    with open(path + ".tmp", "wb") as f:
        f.write(b"".join(out))
    os.replace(path + ".tmp", path)
    return len(out)


ACCENTED_COMMENTS = [
    " /* é */",
    " // déjà vu",
    " /* naïve façade */",
    " // größer als",
    " /* señal recibida */",
    " // ça commence à la fin",
    " /* Übergröße prüfen */",
]


def generate_accented(source, path):
    """Every line of `source` with an accented comment: the line's end replaced by it, as
    c_utf8.c does, or the comment added where the line is shorter than it."""
    with open(source, "rb") as f:
        lines = f.read().decode("latin-1").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    out = []
    for i, line in enumerate(lines):
        if "\f" not in line:
            comment = ACCENTED_COMMENTS[i % len(ACCENTED_COMMENTS)]
            if display_width(comment) <= len(line):
                line = with_comment(line, comment)
            else:
                line += comment
        out.append((line + "\n").encode("utf-8"))
    with open(path + ".tmp", "wb") as f:
        f.write(b"".join(out))
    os.replace(path + ".tmp", path)
    return len(out)


def generate(path, make_line, seed):
    rng = Random(seed)
    size = 0
    number = 0
    depth = 1
    chunk = []
    with open(path + ".tmp", "wb") as out:
        while size < TARGET:
            number += 1
            if make_line is basic_line:
                line = basic_line(rng, number * 10)
            else:
                depth = max(0, min(5, depth + rng.below(3) - 1))
                line = c_line(rng, depth)
            if rng.below(4000) == 0:
                cut = rng.below(len(line) + 1)
                line = line[:cut] + "\f" + line[cut:]
            data = (line + "\n").encode("latin-1")
            chunk.append(data)
            size += len(data)
            if len(chunk) >= 4096:
                out.write(b"".join(chunk))
                chunk = []
        out.write(b"".join(chunk))
    os.replace(path + ".tmp", path)
    return number


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "out")
    os.makedirs(out_dir, exist_ok=True)
    for name, make_line, seed in [("basic_lf.bas", basic_line, 12345), ("c_lf.c", c_line, 67890)]:
        path = os.path.join(out_dir, name)
        if not os.path.exists(path):
            lines = generate(path, make_line, seed)
            print("generated %s: %d lines, %d bytes" % (path, lines, os.path.getsize(path)))
    # The same BASIC text with CR LF line ends.
    source = os.path.join(out_dir, "basic_lf.bas")
    path = os.path.join(out_dir, "basic_crlf.bas")
    if not os.path.exists(path):
        with open(source, "rb") as f:
            data = f.read().replace(b"\n", b"\r\n")
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
        print("generated %s: %d bytes" % (path, len(data)))
    path = os.path.join(out_dir, "c_utf8.c")
    if not os.path.exists(path):
        lines = generate_utf8(os.path.join(out_dir, "c_lf.c"), path)
        print("generated %s: %d lines, %d bytes" % (path, lines, os.path.getsize(path)))
    path = os.path.join(out_dir, "c_utf8_accents.c")
    if not os.path.exists(path):
        lines = generate_accented(os.path.join(out_dir, "c_lf.c"), path)
        print("generated %s: %d lines, %d bytes" % (path, lines, os.path.getsize(path)))


if __name__ == "__main__":
    main()
