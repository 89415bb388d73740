"""Checks the sheets of a PDF the program drew against the printer file of the same listing:
python3 pdf_grid.py [--n-up N] [--size FILE] LISTING.prn[,NEXT.prn...] BBOX.html ENCODING COLUMNS ROWS

BBOX.html is `pdftotext -bbox` of the PDF; ENCODING is cp437 (a single-byte file: every
byte its code page 437 glyph, the control bytes as the screen shows them) or utf8 (an
invalid byte as U+FFFD); COLUMNS x ROWS is the listing's grid (the line width by the rows of
a page). Several printer files: the listings of one PDF, each from a new sheet.

The printable area lies a quarter inch from the left and right edges and half an inch from
the top and bottom. With --n-up 2 (side by side) or 4 (two by two, in reading order) it is
shared by that many pages, an eighth of an inch between their frames, each page's grid a
sixteenth of an inch inside its frame; else one page fills it. A grid's cell is 10
characters to the inch and its row 6 to the inch at most, smaller where the grid must fit
its area. A row wider than the grid holds (a long file name's page header) is drawn in
smaller type of its own, so that the listing's widest row fits the area's width; its middle
line is its row's. Each listing page must be on its sheet and part of it (a page
after a form feed begins with that form feed's line end, as on a line printer); every word
must begin on its row and column (a wide character taking two columns, a combining mark
none), lie inside its page's frame (with one page a sheet: not within a quarter inch of an
edge) and read as the listing has it. The type of the rows of the grid's own width (as
poppler measures DejaVu Sans Mono: a word's box 1.164 of the type size high, a character's
advance 0.602 of it) must be at most its cell and its row, and at least 0.8 of the smaller;
--size FILE writes that type size (the median of its words) to FILE. Prints what differs;
exit 1 then.
"""
import argparse
import re
import sys
import unicodedata
from html import unescape

parser = argparse.ArgumentParser()
parser.add_argument("--n-up", type=int, default=1, choices=(1, 2, 4))
parser.add_argument("--size")
parser.add_argument("prn")
parser.add_argument("bbox")
parser.add_argument("encoding", choices=("cp437", "utf8"))
parser.add_argument("columns", type=int)
parser.add_argument("rows", type=int)
args = parser.parse_args()
encoding, columns, rows = args.encoding, args.columns, args.rows

LOW = ("\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A"
       "\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190"
       "\u221F\u2194\u25B2\u25BC")
GAP, PADDING = 9, 4.5
BOX_HEIGHT, ADVANCE = 1.164, 0.602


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
    """The line as {column: text of the cell}, blanks left out, and its width in columns."""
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
    return got, column


def pages_of(path):
    listing = decode(open(path, "rb").read())
    pages = listing.replace("\r\n", "\n").split("\f")
    if pages and pages[-1] == "\n":
        pages.pop()  # the line end after the last form feed: no sheet of its own
    if pages and pages[-1] == "":
        pages.pop()
    return [page.split("\n") for page in pages]


def areas(pw, ph):
    """The grid areas and frames of a sheet's parts, in reading order."""
    left, top, w, h = 18, 36, pw - 36, ph - 72
    if args.n_up == 1:
        return [((left, top, w, h), (18, 18, pw - 36, ph - 36))]
    across = 2
    down = 2 if args.n_up == 4 else 1
    fw, fh = (w - (across - 1) * GAP) / across, (h - (down - 1) * GAP) / down
    parts = []
    for slot in range(args.n_up):
        fx, fy = left + (slot % across) * (fw + GAP), top + (slot // across) * (fh + GAP)
        parts.append(((fx + PADDING, fy + PADDING, fw - 2 * PADDING, fh - 2 * PADDING), (fx, fy, fw, fh)))
    return parts


# The sheets the listings should fill: each listing from a new sheet, n pages to a sheet.
expected = []  # per sheet: its pages, and the widest row of their listing
for path in args.prn.split(","):
    pages = pages_of(path)
    widest = max([columns] + [cells(line)[1] for page in pages for line in page])
    for first in range(0, len(pages), args.n_up):
        expected.append((pages[first:first + args.n_up], widest))

html = open(args.bbox, encoding="utf-8").read()
sheets = []
for pw, ph, body in re.findall(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', html, re.S):
    words = [tuple(map(float, w[:4])) + (unescape(w[4]),)
             for w in re.findall(
                 r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>',
                 body)]
    sheets.append((float(pw), float(ph), words))

problems = []
sizes = []
if len(sheets) != len(expected):
    problems.append(f"{len(sheets)} sheets for {len(expected)} expected "
                    f"({sum(len(s[0]) for s in expected)} listing pages, {args.n_up} a sheet)")
for number, ((pw, ph, words), (pages, widest)) in enumerate(zip(sheets, expected), 1):
    parts = areas(pw, ph)
    aw, ah = parts[0][0][2], parts[0][0][3]
    cell = min(72 / 10, aw / columns)
    row_height = min(72 / 6, ah / rows)
    small = min(1.0, aw / (widest * cell))
    got = [{} for _ in parts]
    wants = []
    for page in pages:
        want, wide = {}, {}
        for i, line in enumerate(page):
            line_cells, line_width = cells(line)
            wide[i] = line_width * cell > aw + 0.01
            for column, c in line_cells.items():
                want[(i, column)] = c
        wants.append((want, wide))
    for x0, y0, x1, y1, text in words:
        where = f"sheet {number}: '{text}' at {x0:.1f},{y0:.1f}-{x1:.1f},{y1:.1f}"
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        slot = next((k for k, (_, (fx, fy, fw, fh)) in enumerate(parts)
                     if fx <= cx <= fx + fw and fy <= cy <= fy + fh), None)
        if slot is None or slot >= len(pages):
            problems.append(f"{where}: on no page of the sheet")
            continue
        (left, top, _, _), (fx, fy, fw, fh) = parts[slot]
        if x0 < fx - 0.01 or x1 > fx + fw + 0.01 or y0 < fy or y1 > fy + fh:
            problems.append(f"{where}: outside its page's frame {fx:.1f},{fy:.1f}-{fx + fw:.1f},{fy + fh:.1f}")
        index = (cy - top) / row_height - 0.5
        scale = small if wants[slot][1].get(round(index), False) else 1.0
        column = (x0 - left) / (cell * scale)
        if abs(index - round(index)) > 0.35 or abs(column - round(column)) > 0.35:
            problems.append(f"{where}: off the grid (row {index:.2f}, column {column:.2f})")
            continue
        if scale == 1.0:
            sizes.append(((y1 - y0) / BOX_HEIGHT, cell, row_height))
        at = round(column)
        page_got = got[slot]
        for c in text:
            w = width(c)
            if w == 0:
                key = max((k for k in page_got if k[0] == round(index) and k[1] < at), default=None)
                if key is not None:
                    page_got[key] += c
                continue
            page_got[(round(index), at)] = c
            at += w
    for slot, (want, _) in enumerate(wants):
        for key in sorted(set(got[slot]) | set(want)):
            g = unicodedata.normalize("NFC", got[slot].get(key, ""))
            w = unicodedata.normalize("NFC", want.get(key, ""))
            if g != w:
                problems.append(f"sheet {number} page {slot + 1} row {key[0]} column {key[1]}: "
                                f"got {got[slot].get(key)!r}, expected {want.get(key)!r}")
                break
if sizes:
    sizes.sort()
    size, cell, row_height = sizes[len(sizes) // 2]
    most = min(cell / ADVANCE, row_height)
    if not 0.8 * most - 0.01 <= size <= most + 0.01:
        problems.append(f"type of {size:.3f} pt for cells of {cell:.3f} x {row_height:.3f} pt")
    if args.size:
        open(args.size, "w").write(f"{size:.3f}\n")
for problem in problems[:10]:
    print(problem)
sys.exit(1 if problems else 0)
