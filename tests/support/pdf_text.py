"""Checks the text layer of a PDF the program drew as readers take it: `pdftotext -layout`
and `pdftotext -raw` must give back every row of the printer file of the same listing
exactly, blanks included (none after a row's last character), page by page:
  python3 pdf_text.py LISTING.prn SHEETS.pdf
The listing's encoding is found as the program finds it (UTF-8 when its first block holds
more valid multi-byte sequences than bytes of 128 or more outside one; else code page
437), and each control byte reads as the glyph the screen shows. Prints what differs (and
the rows compared); exit 1 then.
"""
import subprocess
import sys

LOW = ("\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A"
       "\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190"
       "\u221F\u2194\u25B2\u25BC")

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


def decode(raw, utf8):
    if utf8:
        text = raw.decode("utf-8", errors="replace")
        return "".join(LOW[ord(c)] if ord(c) < 32 and c not in "\r\n\f" else c for c in text)
    out = []
    for b in raw:
        if b in (10, 12, 13):
            out.append(chr(b))
        elif b < 32:
            out.append(LOW[b])
        elif b == 127:
            out.append("\u2302")
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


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
