"""A small reader of the PDFs the program draws: every glyph of every page with its font,
its origin on the baseline, its size and advance and the character its font maps it to;
the marked text spans (their ActualText); and the rectangles filled or stroked.

    python3 pdf_glyphs.py FILE.pdf   # prints one line per glyph, span and rectangle

As a module: read(path) -> [Page]. Coordinates are points from the sheet's top left corner
(y downwards). It reads what cairo writes (a cross-reference table, Flate streams, simple
TrueType and Type 1 fonts and CID fonts with ToUnicode maps) and nothing more.
"""
import math
import re
import sys
import zlib
from dataclasses import dataclass, field

WHITE = b" \t\r\n\f\0"
DELIMITERS = b"()<>[]{}/%"


class Name(str):
    pass


class Operator(str):
    pass


@dataclass
class Ref:
    number: int


@dataclass
class Glyph:
    x: float  # the origin, on the baseline
    y: float
    size_x: float  # the em's width and height on the sheet
    size_y: float
    advance: float  # the glyph's advance on the sheet
    font: str  # the font's name, without its subset tag
    text: str  # the character its font maps it to
    code: int
    span: int  # the index of the marked span it is drawn in, or -1
    color: tuple = (0,)  # its fill colour: gray (1 number), RGB (3) or CMYK (4)


@dataclass
class Span:
    text: str  # its ActualText ("" for none)
    glyphs: list = field(default_factory=list)  # indexes into the page's glyphs


@dataclass
class Box:
    kind: str  # "fill" or "stroke"
    x0: float
    y0: float
    x1: float
    y1: float
    color: tuple = (0,)  # its fill or stroke colour


@dataclass
class Page:
    width: float
    height: float
    glyphs: list = field(default_factory=list)
    spans: list = field(default_factory=list)
    boxes: list = field(default_factory=list)


def tokens(data, at=0):
    """Yields (token, position after it) from `at`."""
    n = len(data)
    while at < n:
        c = data[at]
        if c in WHITE:
            at += 1
        elif c == ord("%"):
            while at < n and data[at] not in b"\r\n":
                at += 1
        elif c == ord("/"):
            end = at + 1
            while end < n and data[end] not in WHITE and data[end] not in DELIMITERS:
                end += 1
            raw = data[at + 1:end]
            name = re.sub(rb"#([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]), raw)
            yield Name(name.decode("latin-1")), end
            at = end
        elif c == ord("(") :
            depth, end, out = 1, at + 1, bytearray()
            while depth:
                ch = data[end]
                if ch == ord("\\"):
                    nxt = data[end + 1]
                    escapes = {ord("n"): 10, ord("r"): 13, ord("t"): 9, ord("b"): 8, ord("f"): 12}
                    if nxt in escapes:
                        out.append(escapes[nxt])
                        end += 2
                    elif ord("0") <= nxt <= ord("7"):
                        digits = re.match(rb"[0-7]{1,3}", data[end + 1:end + 4]).group(0)
                        out.append(int(digits, 8) & 255)
                        end += 1 + len(digits)
                    elif nxt in b"\r\n":
                        end += 2 if data[end + 1:end + 3] == b"\r\n" else 1
                        end += 1 if nxt == ord("\n") else 0
                    else:
                        out.append(nxt)
                        end += 2
                    continue
                if ch == ord("("):
                    depth += 1
                elif ch == ord(")"):
                    depth -= 1
                    if depth == 0:
                        end += 1
                        break
                out.append(ch)
                end += 1
            yield bytes(out), end
            at = end
        elif data[at:at + 2] in (b"<<", b">>"):
            yield Operator(data[at:at + 2].decode()), at + 2
            at += 2
        elif c == ord("<"):
            end = data.index(b">", at)
            digits = re.sub(rb"\s", b"", data[at + 1:end])
            if len(digits) % 2:
                digits += b"0"
            yield bytes.fromhex(digits.decode()), end + 1
            at = end + 1
        elif c in b"[]{}":
            yield Operator(chr(c)), at + 1
            at += 1
        else:
            end = at
            while end < n and data[end] not in WHITE and data[end] not in DELIMITERS:
                end += 1
            word = data[at:end].decode("latin-1")
            if re.fullmatch(r"[+-]?(\d+\.?\d*|\.\d+)", word):
                yield (float(word) if "." in word else int(word)), end
            else:
                yield Operator(word), end
            at = end


def parse(stream):
    """Reads one object from an iterator of tokens (refs `n g R` included)."""
    token, end = next(stream)
    return build(token, stream), end


def build(token, stream):
    if token == "<<":
        items = []
        for t, _ in stream:
            if t == ">>":
                break
            items.append(build(t, stream))
        items = fold_refs(items)
        return {items[i]: items[i + 1] for i in range(0, len(items) - 1, 2)}
    if token == "[":
        items = []
        for t, _ in stream:
            if t == "]":
                break
            items.append(build(t, stream))
        return fold_refs(items)
    return token


def fold_refs(items):
    out = []
    for item in items:
        if isinstance(item, Operator) and item == "R" and len(out) >= 2:
            out.pop()
            out[-1] = Ref(out[-1])
        else:
            out.append(item)
    return out


class Document:
    def __init__(self, path):
        self.data = open(path, "rb").read()
        self.offsets = {}
        for m in re.finditer(rb"(?:^|[\r\n])(\d+) 0 obj\b", self.data):
            self.offsets[int(m.group(1))] = m.end()
        self.cache = {}
        trailer = self.data.rfind(b"trailer")
        self.trailer, _ = parse(tokens(self.data, trailer + len("trailer")))

    def get(self, value):
        while isinstance(value, Ref):
            value = self.object(value.number)
        return value

    def object(self, number):
        if number not in self.cache:
            stream = tokens(self.data, self.offsets[number])
            value, end = parse(stream)
            if isinstance(value, dict):
                token, after = next(stream)
                if token == "stream":
                    start = after
                    if self.data[start:start + 2] == b"\r\n":
                        start += 2
                    elif self.data[start:start + 1] in (b"\n", b"\r"):
                        start += 1
                    length = self.get(value["Length"])
                    raw = self.data[start:start + length]
                    if value.get("Filter") in ("FlateDecode", ["FlateDecode"]):
                        raw = zlib.decompress(raw)
                    value = dict(value)
                    value["_stream"] = raw
            self.cache[number] = value
        return self.cache[number]

    def pages(self):
        out = []

        def walk(node, inherited):
            node = self.get(node)
            resources = node.get("Resources", inherited.get("Resources"))
            box = node.get("MediaBox", inherited.get("MediaBox"))
            if node.get("Type") == "Pages":
                for kid in node["Kids"]:
                    walk(kid, {"Resources": resources, "MediaBox": box})
            else:
                out.append((node, self.get(resources), [float(self.get(v)) for v in self.get(box)]))

        walk(self.get(self.trailer["Root"])["Pages"], {})
        return out


class Font:
    def __init__(self, doc, font):
        font = doc.get(font)
        self.name = str(font.get("BaseFont", "")).split("+")[-1]
        self.two_bytes = font.get("Subtype") == "Type0"
        self.widths = {}
        self.default_width = 0
        self.scale = 1 / 1000
        if self.two_bytes:
            descendant = doc.get(doc.get(font["DescendantFonts"])[0])
            self.default_width = doc.get(descendant.get("DW", 1000))
            w = doc.get(descendant.get("W", []))
            i = 0
            while i < len(w):
                first, second = doc.get(w[i]), doc.get(w[i + 1])
                if isinstance(second, list):
                    for k, width in enumerate(second):
                        self.widths[first + k] = doc.get(width)
                    i += 2
                else:
                    for code in range(first, second + 1):
                        self.widths[code] = doc.get(w[i + 2])
                    i += 3
        else:
            first = doc.get(font.get("FirstChar", 0))
            for k, width in enumerate(doc.get(font.get("Widths", []))):
                self.widths[first + k] = doc.get(width)
            if font.get("Subtype") == "Type3":
                self.scale = doc.get(font["FontMatrix"])[0]
        self.unicode = {}
        if "ToUnicode" in font:
            self.read_cmap(doc.get(font["ToUnicode"])["_stream"])

    def read_cmap(self, data):
        def text(raw):
            return raw.decode("utf-16-be", errors="replace")

        stream = list(t for t, _ in tokens(data))
        i = 0
        while i < len(stream):
            if stream[i] == "beginbfchar":
                i += 1
                while stream[i] != "endbfchar":
                    self.unicode[int.from_bytes(stream[i], "big")] = text(stream[i + 1])
                    i += 2
            elif stream[i] == "beginbfrange":
                i += 1
                while stream[i] != "endbfrange":
                    lo, hi = int.from_bytes(stream[i], "big"), int.from_bytes(stream[i + 1], "big")
                    if stream[i + 2] == "[":
                        j = i + 3
                        for code in range(lo, hi + 1):
                            self.unicode[code] = text(stream[j])
                            j += 1
                        i = j + 1
                    else:
                        base = stream[i + 2]
                        for code in range(lo, hi + 1):
                            value = int.from_bytes(base, "big") + code - lo
                            self.unicode[code] = text(value.to_bytes(len(base), "big"))
                        i += 3
            else:
                i += 1

    def codes(self, raw):
        if self.two_bytes:
            return [int.from_bytes(raw[i:i + 2], "big") for i in range(0, len(raw) - 1, 2)]
        return list(raw)


def multiply(m, n):
    a, b, c, d, e, f = m
    A, B, C, D, E, F = n
    return (a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D, e * A + f * C + E,
            e * B + f * D + F)


def apply(m, x, y):
    return m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]


def run(doc, content, resources, page, ctm, fonts):
    fonts_here = doc.get(resources.get("Font", {})) if resources else {}
    xobjects = doc.get(resources.get("XObject", {})) if resources else {}
    stack = []
    operands = []
    fill, stroke = (0,), (0,)
    tm = tlm = (1, 0, 0, 1, 0, 0)
    font, size, leading, char_space, word_space, scale, rise = None, 1, 0, 0, 0, 1, 0
    path = []
    spans = []  # the open marked spans: index into page.spans or -1
    stream = tokens(content)
    for token, _ in stream:
        if not isinstance(token, Operator) or token in ("<<", "["):
            operands.append(build(token, stream))
            continue
        op = token
        if op == "q":
            stack.append((ctm, fill, stroke))
        elif op == "Q":
            ctm, fill, stroke = stack.pop()
        elif op in ("g", "rg", "k", "sc", "scn"):
            fill = tuple(o for o in operands if not isinstance(o, Name))
        elif op in ("G", "RG", "K", "SC", "SCN"):
            stroke = tuple(o for o in operands if not isinstance(o, Name))
        elif op == "cm":
            ctm = multiply(tuple(operands), ctm)
        elif op == "BT":
            tm = tlm = (1, 0, 0, 1, 0, 0)
        elif op == "Tf":
            key = operands[0]
            if key not in fonts:
                fonts[key] = Font(doc, fonts_here[key])
            font, size = fonts[key], operands[1]
        elif op == "Tm":
            tm = tlm = tuple(operands)
        elif op in ("Td", "TD"):
            if op == "TD":
                leading = -operands[1]
            tm = tlm = multiply((1, 0, 0, 1, operands[0], operands[1]), tlm)
        elif op == "T*":
            tm = tlm = multiply((1, 0, 0, 1, 0, -leading), tlm)
        elif op == "TL":
            leading = operands[0]
        elif op == "Tc":
            char_space = operands[0]
        elif op == "Tw":
            word_space = operands[0]
        elif op == "Tz":
            scale = operands[0] / 100
        elif op == "Ts":
            rise = operands[0]
        elif op in ("Tj", "TJ", "'", '"'):
            if op in ("'", '"'):
                tm = tlm = multiply((1, 0, 0, 1, 0, -leading), tlm)
            items = operands[0] if op == "TJ" else [operands[-1]]
            for item in items:
                if not isinstance(item, bytes):
                    tm = multiply((1, 0, 0, 1, -item / 1000 * size * scale, 0), tm)
                    continue
                for code in font.codes(item):
                    trm = multiply(multiply((size * scale, 0, 0, size, 0, rise), tm), ctm)
                    x, y = trm[4], trm[5]
                    width = font.widths.get(code, font.default_width) * font.scale
                    space = word_space if (code == 32 and not font.two_bytes) else 0
                    sx, sy = math.hypot(trm[0], trm[1]), math.hypot(trm[2], trm[3])
                    span = next((s for s in reversed(spans) if s >= 0), -1)
                    page.glyphs.append(Glyph(x, page.height - y, sx, sy, width * sx, font.name,
                                             font.unicode.get(code, ""), code, span, fill))
                    if span >= 0:
                        page.spans[span].glyphs.append(len(page.glyphs) - 1)
                    tx = (width * size + char_space + space) * scale
                    tm = multiply((1, 0, 0, 1, tx, 0), tm)
        elif op == "BDC":
            props = operands[1] if len(operands) > 1 else {}
            if isinstance(props, Name):
                props = doc.get(doc.get(resources.get("Properties", {})).get(props, {}))
            if operands[0] == "Span" and isinstance(props, dict) and "ActualText" in props:
                raw = doc.get(props["ActualText"])
                text = raw[2:].decode("utf-16-be") if raw[:2] == b"\xfe\xff" else raw.decode("latin-1")
                page.spans.append(Span(text))
                spans.append(len(page.spans) - 1)
            else:
                spans.append(-1)
        elif op == "BMC":
            spans.append(-1)
        elif op == "EMC":
            if spans:
                spans.pop()
        elif op == "re":
            x, y, w, h = operands
            path.append([apply(ctm, x, y), apply(ctm, x + w, y), apply(ctm, x + w, y + h),
                         apply(ctm, x, y + h)])
        elif op == "m":
            path.append([apply(ctm, *operands)])
        elif op in ("l", "c", "v", "y"):
            if path:
                path[-1].append(apply(ctm, *operands[-2:]))
        elif op in ("f", "f*", "F", "B", "B*", "b", "b*", "S", "s"):
            for points in path:
                xs, ys = [p[0] for p in points], [page.height - p[1] for p in points]
                kind = "stroke" if op in ("S", "s") else "fill"
                page.boxes.append(Box(kind, min(xs), min(ys), max(xs), max(ys),
                                      stroke if kind == "stroke" else fill))
            path = []
        elif op == "n":
            path = []
        elif op == "Do":
            xobject = doc.get(xobjects[operands[0]])
            if xobject.get("Subtype") == "Form":
                matrix = tuple(xobject.get("Matrix", (1, 0, 0, 1, 0, 0)))
                run(doc, xobject["_stream"], doc.get(xobject.get("Resources", resources)), page,
                    multiply(matrix, ctm), {})
        operands = []


def read(path):
    doc = Document(path)
    pages = []
    for node, resources, box in doc.pages():
        page = Page(box[2] - box[0], box[3] - box[1])
        contents = doc.get(node["Contents"])
        parts = contents if isinstance(contents, list) else [node["Contents"]]
        data = b"\n".join(doc.get(part)["_stream"] for part in parts)
        run(doc, data, resources, page, (1, 0, 0, 1, 0, 0), {})
        pages.append(page)
    return pages


if __name__ == "__main__":
    for number, page in enumerate(read(sys.argv[1]), 1):
        print(f"page {number} {page.width:.3f} x {page.height:.3f}")
        for g in page.glyphs:
            print(f"  glyph {g.x:.3f},{g.y:.3f} size {g.size_x:.3f}x{g.size_y:.3f} "
                  f"advance {g.advance:.3f} {g.font} {g.text!r} span {g.span}")
        for s in page.spans:
            print(f"  span {s.text!r} ({len(s.glyphs)} glyphs)")
        for b in page.boxes:
            print(f"  {b.kind} {b.x0:.3f},{b.y0:.3f}-{b.x1:.3f},{b.y1:.3f}")
