"""Checks the type faces of a PDF the program drew, read from the PDF itself (pdf_glyphs.py):
  python3 pdf_faces.py SHEETS.pdf COLUMNS EXPECTED
(COLUMNS: the line width, on sheets of one page each)
EXPECTED holds pairs of lines: a row's text (the end of a row of the listing, as its text
layer holds it; the first row so ending is taken, each pair after the last one's row), then
under each of its characters the class it is drawn in, as the lexer's tests write them:
. plain (the regular face), K keyword (Bold), C comment (Oblique), S string (Bold
Oblique), N line number (the regular face, underlined); what stands under a blank is
not looked at. An EXPECTED of "-" instead: every glyph in the regular face and nothing
underlined.
Every glyph and every line is pure black, and every face of the regular one's family.
Prints what differs; exit 1 then.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdf_glyphs  # noqa: E402

FACES = {"-BoldOblique": "S", "-Bold": "K", "-Oblique": "C"}
BLACK = ((0,), (0, 0, 0), (0, 0, 0, 1))

pdf, columns, expected = sys.argv[1], int(sys.argv[2]), sys.argv[3]
pages = pdf_glyphs.read(pdf)
problems = []


def face(name, family):
    for suffix, letter in FACES.items():
        if name == family + suffix:
            return letter
    return "." if name == family else "?"


# Every row of every page: its text, and the class letter of each of its columns.
rows = []
family = None
for number, page in enumerate(pages, 1):
    for g in page.glyphs:
        if g.color not in BLACK:
            problems.append(f"sheet {number}: {g.text!r} at {g.x:.1f},{g.y:.1f} in colour {g.color}")
    for b in page.boxes:
        if b.color not in BLACK:
            problems.append(f"sheet {number}: a line at {b.x0:.1f},{b.y0:.1f} in colour {b.color}")
    for span in page.spans:
        if not span.text:
            continue
        first = next(page.glyphs[i] for i in span.glyphs if page.glyphs[i].text == " ")
        family = family or first.font
        width = len(span.text)
        cell = min(7.2, (page.width - 36) / columns)
        letters = [" "] * width
        for g in page.glyphs:
            if abs(g.y - first.y) > 0.01 or (g.span >= 0 and g.text == " "):
                continue
            column = int((g.x + g.advance / 2 - first.x) // cell)
            if 0 <= column < width:
                letters[column] = face(g.font, family)
        for b in page.boxes:
            if b.kind == "fill" and first.y < b.y0 < first.y + first.size_x * 0.3:
                for column in range(width):
                    middle = first.x + (column + 0.5) * cell
                    if b.x0 < middle < b.x1:
                        letters[column] = "N" if letters[column] == "." else "n"
        rows.append((number, span.text, "".join(letters)))

if expected == "-":
    for number, text, letters in rows:
        if letters.replace(".", "").strip():
            problems.append(f"sheet {number} row {text!r}: classes {letters!r}, expected the regular face")
else:
    lines = open(expected, encoding="utf-8").read().split("\n")
    at = 0
    for k in range(0, len(lines) - 1, 2):
        text, want = lines[k], lines[k + 1]
        if not text:
            continue
        found = next((i for i in range(at, len(rows)) if rows[i][1].endswith(text)), None)
        if found is None:
            problems.append(f"no row ends with {text!r}")
            continue
        at = found + 1
        number, row, letters = rows[found]
        got = letters[len(row) - len(text):]
        shown = "".join(g if c != " " else " " for g, c in zip(got, text))
        meant = "".join(w if c != " " else " " for w, c in zip(want.ljust(len(text)), text))
        if shown != meant:
            problems.append(f"sheet {number} row {text!r}:\n  drawn    {shown}\n  expected {meant}")
for problem in problems[:10]:
    print(problem)
sys.exit(1 if problems else 0)
