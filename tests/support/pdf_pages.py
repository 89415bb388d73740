"""Compares the sheets of a PDF printed from a text job with the pages of the printer file
of the same listing: python3 pdf_pages.py LISTING.prn BBOX.html

BBOX.html is `pdftotext -bbox` of the PDF. The text filter's PDFs carry no ToUnicode map:
pdftotext gives each ASCII glyph as its code in the embedded font, a fixed offset from the
character (found from the first line, which begins with "Page"), and other glyphs as codes
that depend on the font. So each sheet's lines are rebuilt at the columns their positions
give (10 characters to the inch), ASCII decoded, every other character compared as "?",
and checked against the listing page: the same lines, in the same rows (6 to the inch),
(a line with other characters: up to the first of them, and its length),
nothing past the right edge, and as many sheets as pages. Prints what differs; exit 1 then.
"""
import re
import sys
from html import unescape

COLUMN = 72 / 10
ROW = 72 / 6

listing = open(sys.argv[1], "rb").read().decode("latin-1")
pages = listing.replace("\r\n", "\n").split("\f")
if pages and pages[-1] == "\n":
    pages.pop()  # the line end after the last form feed: no page of its own
if pages[-1] == "":
    pages.pop()
# Each page's lines, a page after a form feed beginning with that form feed's line end.
pages = [page.split("\n") for page in pages]

html = open(sys.argv[2], encoding="utf-8").read()
sheets = []
for width, body in re.findall(r'<page width="([\d.]+)" height="[\d.]+">(.*?)</page>', html, re.S):
    words = [(float(x0), float(y0), float(x1), unescape(text))
             for x0, y0, x1, text in re.findall(
                 r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">(.*?)</word>',
                 body)]
    sheets.append((float(width), words))

problems = []
if len(sheets) != len(pages):
    problems.append(f"{len(sheets)} sheets for {len(pages)} listing pages")
offset = None
top = None
for number, ((width, words), page) in enumerate(zip(sheets, pages), 1):
    rows = {}
    for x0, y0, x1, text in words:
        if x1 > width + 0.01:
            problems.append(f"sheet {number}: '{text}' ends at {x1:.1f}, past the edge {width:.1f}")
        rows.setdefault(round(y0, 1), []).append((x0, text))
    if not rows:
        problems.append(f"sheet {number} is empty")
        continue
    if top is None:
        top = min(rows)
        first = sorted(rows[top])[0][1]
        offset = ord("P") - ord(first[0])
        # Characters whose glyph codes pdftotext takes for blanks (a tab, a space) split
        # words: they come back as blanks.
        blanks = "".join(chr(code + offset) for code in (9, 10, 11, 12, 13, 32))
        expected = [[re.sub(f"[{re.escape(blanks)}]", " ", re.sub(r"[^\x00-\x7f]", "?", line)).rstrip(" ")
                     for line in page] for page in pages]
    got = {}
    for y, row_words in rows.items():
        index = (y - top) / ROW
        if abs(index - round(index)) > 0.05:
            problems.append(f"sheet {number}: a line at y={y}, off the rows")
            continue
        line = ""
        for x0, text in sorted(row_words):
            column = x0 / COLUMN
            if abs(column - round(column)) > 0.05:
                problems.append(f"sheet {number}: a word at x={x0}, off the columns")
            line = line.ljust(round(column))
            for ch in text:
                code = ord(ch)
                line += "?" if code >= 0x80 else " " if code + offset == 32 else chr(code + offset)
        got[round(index)] = line.rstrip(" ")
    want_rows = {i: line for i, line in enumerate(expected[number - 1]) if line}
    for i in sorted(set(got) | set(want_rows)):
        have, want = got.get(i), want_rows.get(i)
        if have is not None and want is not None and "?" in want:
            # Past its first other glyph a line is compared by its length only: those
            # glyphs' codes may fall on ASCII.
            cut = want.index("?")
            have = have[:cut] + "?" * (len(have) - cut)
            want = want[:cut] + "?" * (len(want) - cut)
        if have != want:
            problems.append(f"sheet {number} row {i}: got {got.get(i)!r}, expected {want_rows.get(i)!r}")
            break
for problem in problems[:10]:
    print(problem)
sys.exit(1 if problems else 0)
