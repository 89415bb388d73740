"""Checks the text layer of a PDF the program drew as readers take it: `pdftotext -layout`
and `pdftotext -raw` must give back every row of the printer file of the same listing
exactly, blanks included (none after a row's last character), page by page:
  python3 pdf_text.py LISTING.prn SHEETS.pdf
The listing's encoding is found as the program finds it (UTF-8 when its first block holds
more valid multi-byte sequences than bytes of 128 or more outside one; else code page
437), and each control byte reads as the glyph the screen shows. Prints what differs (and
the rows compared); exit 1 then.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from printed_chars import decode  # noqa: E402


prn, pdf = sys.argv[1], sys.argv[2]
data = open(prn, "rb").read()


def is_utf8(block):
    block = block.split(b"\x1a")[0]
    valid = invalid = at = 0
    while at < len(block):
        b = block[at]
        if b < 0x80:
            at += 1
            continue
        n = 2 if 0xC2 <= b <= 0xDF else 3 if 0xE0 <= b <= 0xEF else 4 if 0xF0 <= b <= 0xF4 else 0
        try:
            if n and len(block[at:at + n]) == n:
                block[at:at + n].decode("utf-8")
                valid += 1
                at += n
                continue
        except UnicodeDecodeError:
            pass
        invalid += 1
        at += 1
    return valid > 0 and invalid < valid


listing = decode(data, is_utf8(data[:65536]))
pages = listing.replace("\r\n", "\n").split("\f")
if pages and pages[-1] in ("", "\n"):
    pages.pop()
want, overprinted = [], 0
for page in pages:
    rows = []
    for row in page.split("\n"):
        parts = [part.rstrip(" ") for part in row.split("\r") if part.strip(" ")]
        if len(parts) > 1:
            overprinted += 1
            parts = [None]
        rows.extend(parts)
    want.append(rows)

problems, compared = [], 0
for mode in ("-layout", "-raw"):
    out = subprocess.run(["pdftotext", mode, pdf, "-"], capture_output=True, check=True).stdout
    got = out.decode("utf-8").split("\f")
    if got and got[-1] == "":
        got.pop()
    if len(got) != len(want):
        problems.append(f"{mode}: {len(got)} pages for {len(want)}")
    for number, (text, rows) in enumerate(zip(got, want), 1):
        lines = [line for line in text.split("\n") if line.strip(" ")]
        if len(lines) != len(rows):
            problems.append(f"{mode} page {number}: {len(lines)} rows of text for {len(rows)}")
        for index, (line, row) in enumerate(zip(lines, rows)):
            if row is None:
                continue
            compared += 1
            if line != row:
                problems.append(f"{mode} page {number} row {index}: {line!r}, expected {row!r}")
                break
for problem in problems[:10]:
    print(problem)
print(f"{compared} rows compared" + (f", {overprinted} overprinted rows not" if overprinted else ""))
sys.exit(1 if problems else 0)
