"""Checks the sheets of a PDF the program drew against the printer file of the same listing:
python3 pdf_grid.py LISTING.prn BBOX.html ENCODING COLUMNS ROWS

BBOX.html is `pdftotext -bbox` of the PDF; ENCODING is cp437 (a single-byte file: every
byte its code page 437 glyph, the control bytes as the screen shows them) or utf8 (an
invalid byte as U+FFFD); COLUMNS x ROWS is the listing's grid. The grid lies a quarter inch
from the left edge and half an inch from the top, its cell 10 characters to the inch and
its row 6 to the inch at most, smaller where the grid must fit between a quarter inch at
the right and half an inch at the bottom. Each sheet must be one listing page (a page after
a form feed begins with that form feed's line end, as on a line printer); every word must
begin on its row and column (a wide character taking two columns, a combining mark none)
and read as the listing has it; nothing may lie within a quarter inch of an edge. Prints
what differs; exit 1 then.
"""
import re
import sys
import unicodedata
from html import unescape

prn, bbox, encoding, columns, rows = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])

LOW = ("\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A"
       "\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190"
       "\u221F\u2194\u25B2\u25BC")


def decode(data):
    if encoding == "utf8":
        text = data.decode("utf-8", errors="replace")
        return "".join(LOW[ord(c)] if ord(c) < 32 and c not in "\r\n\f" else c for c in text)
    out = []
    for b in data:
        if b in (10, 12, 13):
            out.append(chr(b))
        elif b < 32:
            out.append(LOW[b])
        elif b == 127:
            out.append("\u2302")
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


def width(c):
    if unicodedata.combining(c) or unicodedata.category(c) in ("Mn", "Me"):
        return 0
    return 2 if unicodedata.east_asian_width(c) in ("W", "F") else 1


def cells(line):
    """The line as {column: text of the cell}, blanks left out."""
    got, column = {}, 0
    for c in line:
        w = width(c)
        if w == 0:
            if column > 0 and column - 1 in got:
                got[column - 1] += c
            elif got:
                last = max(got)
                got[last] += c
            continue
        if c != " ":
            got[column] = c
        column += w
    return got


listing = decode(open(prn, "rb").read())
pages = listing.replace("\r\n", "\n").split("\f")
if pages and pages[-1] == "\n":
    pages.pop()  # the line end after the last form feed: no sheet of its own
if pages and pages[-1] == "":
    pages.pop()
pages = [page.split("\n") for page in pages]

html = open(bbox, encoding="utf-8").read()
sheets = []
for pw, ph, body in re.findall(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', html, re.S):
    words = [tuple(map(float, w[:4])) + (unescape(w[4]),)
             for w in re.findall(
                 r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>',
                 body)]
    sheets.append((float(pw), float(ph), words))

problems = []
if len(sheets) != len(pages):
    problems.append(f"{len(sheets)} sheets for {len(pages)} listing pages")
top = None
for number, ((pw, ph, words), page) in enumerate(zip(sheets, pages), 1):
    cell = min(72 / 10, (pw - 36) / columns)
    row_height = min(72 / 6, (ph - 72) / rows)
    got = {}
    for x0, y0, x1, y1, text in words:
        if x0 < 18 - 0.01 or x1 > pw - 18 + 0.01 or y0 < 18 or y1 > ph - 18:
            problems.append(f"sheet {number}: '{text}' at {x0:.1f},{y0:.1f}-{x1:.1f},{y1:.1f}: within a quarter inch of an edge")
        if top is None:
            top = y0  # the first word: row 0 of sheet 1
        index = (y0 - top) / row_height
        column = (x0 - 18) / cell
        if abs(index - round(index)) > 0.35 or abs(column - round(column)) > 0.35:
            problems.append(f"sheet {number}: '{text}' at x={x0:.2f} y={y0:.2f}, off the grid")
            continue
        at = round(column)
        for c in text:
            w = width(c)
            if w == 0:
                key = max((k for k in got if k[0] == round(index) and k[1] < at), default=None)
                if key is not None:
                    got[key] += c
                continue
            got[(round(index), at)] = c
            at += w
    want = {}
    for i, line in enumerate(page):
        for column, c in cells(line).items():
            want[(i, column)] = c
    for key in sorted(set(got) | set(want)):
        g = unicodedata.normalize("NFC", got.get(key, ""))
        w = unicodedata.normalize("NFC", want.get(key, ""))
        if g != w:
            problems.append(f"sheet {number} row {key[0]} column {key[1]}: got {got.get(key)!r}, expected {want.get(key)!r}")
            break
for problem in problems[:10]:
    print(problem)
sys.exit(1 if problems else 0)
