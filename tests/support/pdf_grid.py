"""Checks the sheets of a PDF the program drew against the printer file of the same listing:
python3 pdf_grid.py [--n-up N] [--size FILE] LISTING.prn[,NEXT.prn...] SHEETS.pdf ENCODING COLUMNS ROWS

ENCODING is cp437 (a single-byte file: every byte its code page 437 glyph, the control
bytes as the screen shows them) or utf8 (an invalid byte as U+FFFD); COLUMNS x ROWS is the
listing's grid (the line width by the rows of a page). Several printer files: the listings
of one PDF, each from a new sheet.

The printable area lies a quarter inch from the left and right edges and half an inch from
the top and bottom. With --n-up 2 (side by side) or 4 (two by two, in reading order) it is
shared by that many pages, an eighth of an inch between their frames, each page's grid a
sixteenth of an inch inside its frame; else one page fills it. A grid's cell is 10
characters to the inch and its row 6 to the inch at most, smaller where the grid must fit
its area. A row wider than the grid holds (a long file name's page header) is drawn in
smaller type of its own, so that the listing's widest row fits the area's width; its middle
line is its row's. Each listing page must be on its sheet and part of it (a page after a
form feed begins with that form feed's line end, as on a line printer).

The glyphs, read from the PDF itself (pdf_glyphs.py): every character's glyph in its
row's and column's cell, to a hundredth of a point: centred in the cells it takes (a wide
character two, a combining mark none), on its row's baseline (the font's ascent and
descent centred in the row; box drawing and block elements fill their cells), inside its
page's frame (with one page a sheet: not within a quarter inch of an edge), and the
character the listing has there; at the type's size and unscaled (one broader than its
cells narrowed to them, box drawing filling them). The text layer: each row's text, every blank a space and
none after its last character, as one marked span standing on the row from column 0. The
type of the rows of the grid's own width is the largest that fits the cell and 0.85 of the
row (DejaVu Sans Mono's advance is 1233/2048 of the type size); --size FILE writes that size
(the median of its glyphs) to FILE. Prints what differs; exit 1 then.
"""
import argparse
import math
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdf_glyphs  # noqa: E402
from printed_chars import decode  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--n-up", type=int, default=1, choices=(1, 2, 4))
parser.add_argument("--size")
parser.add_argument("prn")
parser.add_argument("pdf")
parser.add_argument("encoding", choices=("cp437", "utf8"))
parser.add_argument("columns", type=int)
parser.add_argument("rows", type=int)
args = parser.parse_args()
encoding, columns, rows = args.encoding, args.columns, args.rows

GAP, PADDING = 9, 4.5
ADVANCE, TYPE_SHARE = 1233 / 2048, 0.85
# DejaVu Sans Mono: the ascent and descent the row centres, and its full block's height,
# in type sizes.
ASCENT, DESCENT, BLOCK = 0.928, 0.235, 1.188
EXACT = 0.01  # points
# cairo places a glyph within a text object to 3/1000 of its type size (it drops smaller
# moves), and writes the font's advances rounded to a thousandth (DejaVu Sans Mono's is
# 0.60205): along a row, a glyph's place is that exact, less 0.06/1000 for each column
# before it.


def placed(g, column):
    return g.size_x * (0.0035 + 0.00006 * max(column, 0))



def is_mark(c):
    return unicodedata.combining(c) or unicodedata.category(c) in ("Mn", "Me", "Cf")


def width(c):
    if is_mark(c):
        return 0
    return 2 if unicodedata.east_asian_width(c) in ("W", "F") else 1


def cells(line):
    """The line as {column: text of the cell}, blanks left out, and its width in columns."""
    got, column = {}, 0
    for c in line:
        w = width(c)
        if w == 0:
            if column > 0:
                got[column - 1] = got.get(column - 1, " ") + c
            continue
        if c != " ":
            got[column] = c
        column += w
    return got, column


def pages_of(path):
    listing = decode(open(path, "rb").read(), encoding == "utf8")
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


def row_texts(line):
    """What the text layer holds of a row: each stretch a carriage return ends, as drawn,
    without the blanks after its last character."""
    return [part.rstrip(" ") for part in line.split("\r") if part.strip(" ")]


# The sheets the listings should fill: each listing from a new sheet, n pages to a sheet.
expected = []  # per sheet: its pages, and the widest row of their listing
for path in args.prn.split(","):
    pages = pages_of(path)
    widest = max([columns] + [cells(line)[1] for page in pages for line in page])
    for first in range(0, len(pages), args.n_up):
        expected.append((pages[first:first + args.n_up], widest))

sheets = pdf_glyphs.read(args.pdf)
problems = []
sizes = []
if len(sheets) != len(expected):
    problems.append(f"{len(sheets)} sheets for {len(expected)} expected "
                    f"({sum(len(s[0]) for s in expected)} listing pages, {args.n_up} a sheet)")
for number, (sheet, (pages, widest)) in enumerate(zip(sheets, expected), 1):
    parts = areas(sheet.width, sheet.height)
    aw, ah = parts[0][0][2], parts[0][0][3]
    cell = min(72 / 10, aw / columns)
    row_height = min(72 / 6, ah / rows)
    size = min(cell / ADVANCE, TYPE_SHARE * row_height)
    small = min(1.0, aw / (widest * cell))
    wants = []
    for page in pages:
        want, wide, texts = {}, {}, {}
        for i, line in enumerate(page):
            line_cells, line_width = cells(line.replace("\r", ""))
            wide[i] = line_width * cell > aw + 0.01
            texts[i] = row_texts(line)
            for column, c in line_cells.items():
                want[(i, column)] = c
        wants.append((want, wide, texts))
    got = [{} for _ in parts]
    spans = [{} for _ in parts]

    def place(x, y):
        """The page part, row and scale of a point on the baseline, or None."""
        slot = next((k for k, (_, (fx, fy, fw, fh)) in enumerate(parts)
                     if fx <= x <= fx + fw and fy <= y <= fy + fh), None)
        if slot is None or slot >= len(pages):
            return None
        top = parts[slot][0][1]
        index = math.floor((y - top) / row_height)
        scale = small if wants[slot][1].get(index, False) else 1.0
        return slot, index, scale

    for g in sheet.glyphs:
        where = f"sheet {number}: {g.text!r} ({g.font}) at {g.x:.3f},{g.y:.3f}"
        at = place(g.x + g.advance / 2, g.y)
        if at is None:
            problems.append(f"{where}: on no page of the sheet")
            continue
        slot, index, scale = at
        (left, top, _, _), (fx, fy, fw, fh) = parts[slot]
        row_top, middle = top + index * row_height, top + (index + 0.5) * row_height
        box = "\u2500" <= g.text <= "\u259f"
        if box:
            # Filling the cell: the full block's height is the row's.
            ink_top, ink_bottom = g.y - g.size_y * (BLOCK - 0.25), g.y + g.size_y * 0.25
        else:
            ink_top, ink_bottom = g.y - g.size_x * ASCENT, g.y + g.size_x * DESCENT
        slack = placed(g, (g.x - left) / (cell * scale))
        if g.x < fx - slack or g.x + g.advance > fx + fw + slack or ink_top < fy - EXACT or ink_bottom > fy + fh + EXACT:
            problems.append(f"{where}: outside its page's frame {fx:.1f},{fy:.1f}-{fx + fw:.1f},{fy + fh:.1f}")
        if g.span >= 0 and g.text == " ":
            continue  # the text layer's footing: checked with its span
        # On the row's baseline: the font's ascent and descent centred in the row (about the
        # row's middle line in a wide row's type).
        baseline = middle + ((row_height + (ASCENT - DESCENT) * size) / 2 - row_height * 0.5) * scale
        if box:
            baseline = row_top + g.size_y * (BLOCK - 0.25)
            if abs(g.size_y * BLOCK - row_height) > EXACT:
                problems.append(f"{where}: a box-drawing glyph {g.size_y * BLOCK:.3f} pt high in a row of {row_height:.3f}")
        # (a mark sits over or under its character)
        if abs(g.y - baseline) > EXACT and not is_mark(g.text):
            problems.append(f"{where}: off its row's baseline {baseline:.3f} (row {index})")
            continue
        pitch = cell * scale
        cells_wide = width(g.text) if g.text != "\ufffd" else round(g.advance / pitch + 0.4)
        # At the type's size, unscaled; a glyph broader than its cells narrowed to them.
        if not box:
            if abs(g.size_y - size * scale) > 0.001:
                problems.append(f"{where}: drawn {g.size_y:.4f} pt high in type of {size * scale:.4f}")
                continue
            narrowed = not is_mark(g.text) and g.size_x < g.size_y and abs(g.advance - cells_wide * pitch) <= 0.006
            if (abs(g.size_x - g.size_y) > 0.001 and not narrowed) or (
                    not is_mark(g.text) and g.advance > cells_wide * pitch + 0.006):
                problems.append(f"{where}: drawn {g.size_x:.4f} pt wide, {g.size_y:.4f} pt high "
                                f"({g.advance:.4f} pt advance in {cells_wide} cells of {pitch:.4f})")
                continue
        if is_mark(g.text):
            continue
        # Centred in its cells.
        column = (g.x - left - (cells_wide * pitch - g.advance) / 2) / pitch
        at_column = round(column)
        if abs(column - at_column) * pitch > placed(g, at_column):
            problems.append(f"{where}: not centred in a cell (row {index}, column {column:.3f})")
            continue
        if scale == 1.0 and not box and abs(g.size_y - g.size_x) < 1e-6:
            sizes.append(g.size_x)
        got[slot][(index, at_column)] = g.text
    for s in sheet.spans:
        if not s.text:
            continue
        foot = [sheet.glyphs[i] for i in s.glyphs if sheet.glyphs[i].text == " "]
        if not foot:
            problems.append(f"sheet {number}: the text layer's span {s.text!r} stands on no blank")
            continue
        at = place(foot[0].x + 0.01, foot[0].y)
        if at is None:
            problems.append(f"sheet {number}: the span {s.text!r} is on no page")
            continue
        slot, index, _ = at
        if abs(foot[0].x - parts[slot][0][0]) > EXACT:
            problems.append(f"sheet {number}: the span {s.text!r} does not start at column 0")
        spans[slot].setdefault(index, []).append(s.text)
    for slot, (want, _, texts) in enumerate(wants):
        for key in sorted(set(got[slot]) | set(want)):
            g = got[slot].get(key, "")
            w = want.get(key, "")
            bare = "".join(c for c in w if not is_mark(c)).strip(" ")
            # (a character with marks may be drawn as one glyph with some of them)
            drawn, meant = unicodedata.normalize("NFD", g), unicodedata.normalize("NFD", w)
            fits = (g == w or (drawn and meant.startswith(drawn)) or
                    (g == "\ufffd" and unicodedata.category(w[:1]) in ("Co", "Cn")))
            if not fits and not (g == "" and bare == ""):
                problems.append(f"sheet {number} page {slot + 1} row {key[0]} column {key[1]}: "
                                f"got {got[slot].get(key)!r}, expected {want.get(key)!r}")
                break
        for index in sorted(set(spans[slot]) | {i for i, t in texts.items() if t}):
            if spans[slot].get(index, []) != texts.get(index, []):
                problems.append(f"sheet {number} page {slot + 1} row {index}: the text layer holds "
                                f"{spans[slot].get(index)!r}, expected {texts.get(index)!r}")
                break
if sizes:
    sizes.sort()
    measured = sizes[len(sizes) // 2]
    if abs(measured - size) > EXACT:
        problems.append(f"type of {measured:.3f} pt for cells of {cell:.3f} x {row_height:.3f} pt "
                        f"(expected {size:.3f})")
    if args.size:
        open(args.size, "w").write(f"{measured:.3f}\n")
for problem in problems[:10]:
    print(problem)
sys.exit(1 if problems else 0)
