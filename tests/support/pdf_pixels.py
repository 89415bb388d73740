"""Looks at the pixels of a PDF's first sheet as poppler renders it (pdftoppm -gray), on the
grid of a one-page-a-sheet listing whose printer file is given (so that the test finds
each character's row and column as the listing has them):

  python3 pdf_pixels.py CHECK LISTING.prn SHEETS.pdf ENCODING COLUMNS ROWS TEXT...

CHECK is one of
  gaps    each row holding TEXT and the row after it: a white band of a point at least
          between their ink (no descender or underscore touches the row below)
  down    TEXT (a character of box drawing) in three rows one above the other: a line of
          ink down through all three
  across  TEXT three times side by side in a row: a line of ink across the three
  marks   TEXT (characters with combining marks): each mark over its own character, the
          blank after it white, and ink above the character (its mark drawn)
Prints what differs; exit 1 then.
"""
import os
import subprocess
import sys
import tempfile
import unicodedata

DPI = 288  # four pixels to the point
DARK, WHITE = 128, 250
ADVANCE, TYPE_SHARE, ASCENT, DESCENT = 1233 / 2048, 0.85, 0.928, 0.235

check, prn, pdf, encoding, columns, rows = sys.argv[1:7]
texts = sys.argv[7:]
columns, rows = int(columns), int(rows)


def render():
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "sheet")
        subprocess.run(["pdftoppm", "-gray", "-r", str(DPI), "-f", "1", "-l", "1", "-singlefile",
                        pdf, root], check=True)
        data = open(root + ".pgm", "rb").read()
    # P5 WIDTH HEIGHT MAX, then the bytes.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


width, height, pixels = render()
page_width = width * 72 / DPI
page_height = height * 72 / DPI
cell = min(7.2, (page_width - 36) / columns)
pitch = min(12.0, (page_height - 72) / rows)
size = min(cell / ADVANCE, TYPE_SHARE * pitch)
baseline = (pitch + (ASCENT - DESCENT) * size) / 2


def px(points):
    return int(round(points * DPI / 72))


def pixel(x, y):
    return pixels[y * width + x]


def cell_left(column):
    return 18 + column * cell


def row_top(row):
    return 36 + row * pitch


def line(y, x0, x1):
    return [pixel(x, y) for x in range(px(x0), px(x1))]


def char_width(c):
    if unicodedata.combining(c) or unicodedata.category(c) in ("Mn", "Me"):
        return 0
    return 2 if unicodedata.east_asian_width(c) in ("W", "F") else 1


def listing_rows():
    """The first page's rows as {row: [(column, character with its marks)]}."""
    data = open(prn, "rb").read()
    text = data.decode("utf-8", errors="replace") if encoding == "utf8" else data.decode("cp437")
    page = text.replace("\r\n", "\n").split("\f")[0]
    out = {}
    for index, row in enumerate(page.split("\n")):
        chars, column = [], 0
        for c in row:
            w = char_width(c)
            if w == 0 and chars:
                chars[-1] = (chars[-1][0], chars[-1][1] + c)
                continue
            chars.append((column, c))
            column += w
        out[index] = chars
    return out


def row_text(chars):
    return "".join(c for _, c in chars)


problems = []
listing = listing_rows()
wanted = [i for i, chars in listing.items() if any(t in row_text(chars) for t in texts)]
if not wanted:
    problems.append(f"no row holds {texts}")

if check == "gaps":
    right = cell_left(columns)
    for index in wanted:
        # From the middle of the row to the middle of the next: the longest run of white
        # pixel lines across the grid.
        run = longest = 0
        for y in range(px(row_top(index) + pitch / 2), px(row_top(index + 1) + pitch / 2)):
            if min(line(y, 18, right)) >= WHITE:
                run += 1
                longest = max(longest, run)
            else:
                run = 0
        if longest < px(1):
            problems.append(f"rows {index} and {index + 1} ({row_text(listing[index]).strip()!r}): "
                            f"{longest * 72 / DPI:.2f} pt of white between them")
elif check in ("down", "across"):
    box = texts[0]
    columns_of = {i: [col for col, c in listing[i] if c == box] for i in wanted}
    found = False
    for index in wanted:
        for column in columns_of[index]:
            if check == "down" and all(column in columns_of.get(i, []) for i in (index + 1, index + 2)):
                found = True
                x0, x1 = px(cell_left(column)), px(cell_left(column + 1))
                # (a renderer puts a glyph's origin on a whole pixel: the ends may move by one)
                top, bottom = px(row_top(index)) + 2, px(row_top(index + 3)) - 2
                if not any(max(pixel(x, y) for y in range(top, bottom)) < DARK for x in range(x0, x1)):
                    best = max(range(x0, x1), key=lambda x: sum(pixel(x, y) < DARK for y in range(top, bottom)))
                    light = [round(y * 72 / DPI - row_top(index), 2) for y in range(top, bottom)
                             if pixel(best, y) >= DARK]
                    problems.append(f"{box!r} at column {column} of rows {index} to {index + 2}: no line "
                                    f"of ink down through them (its best pixel column light at {light[:6]} pt)")
            if check == "across" and column + 1 in columns_of[index] and column + 2 in columns_of[index]:
                found = True
                x0, x1 = px(cell_left(column)) + 2, px(cell_left(column + 3)) - 2
                if not any(max(pixel(x, y) for x in range(x0, x1)) < DARK
                           for y in range(px(row_top(index)), px(row_top(index + 1)))):
                    problems.append(f"{box!r} at columns {column} to {column + 2} of row {index}: no line "
                                    f"of ink across the three cells")
    if not found:
        problems.append(f"{box!r}: not {check} three cells in the listing")
elif check == "marks":
    for index in wanted:
        for column, c in listing[index]:
            if len(c) < 2 or c not in texts and not any(c in t for t in texts):
                continue
            w = char_width(c[0])
            x0, x1 = px(cell_left(column)), px(cell_left(column + w))
            top = px(row_top(index))
            # Its marks: ink above its top (a small letter's, or a capital's and a digit's), or
            # below the baseline.
            base_line = row_top(index) + baseline
            tall = not c[0].islower() or c[0] in "bdfhklt"
            for mark in c[1:]:
                if unicodedata.combining(mark) == 220:
                    y0, y1 = px(base_line + 0.05 * size), px(row_top(index + 1))
                else:
                    y0, y1 = top, px(base_line - (0.76 if tall else 0.58) * size)
                if min(pixel(x, y) for x in range(x0, x1) for y in range(y0, y1)) >= DARK:
                    problems.append(f"{c!r} at row {index} column {column}: its mark {mark!r} is not "
                                    f"drawn {'below' if y0 > top else 'above'} it")
            after = [(col, ch) for col, ch in listing[index] if col == column + w]
            if after and after[0][1] == " ":
                n0, n1 = px(cell_left(column + w)), px(cell_left(column + w + 1))
                ink = [(x, y) for x in range(n0, n1) for y in range(top, px(row_top(index + 1)))
                       if pixel(x, y) < WHITE]
                if ink:
                    problems.append(f"{c!r} at row {index} column {column}: ink over the blank after it "
                                    f"({len(ink)} pixels)")
else:
    problems.append(f"no check {check}")
for problem in problems[:10]:
    print(problem)
sys.exit(1 if problems else 0)
