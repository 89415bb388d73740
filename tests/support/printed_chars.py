"""The characters a printed listing shows for its bytes, as the PDF draws them (the
screen's glyphs): shared by the PDF checks. decode(data, utf8) keeps CR, LF and form feed
as they are; a control byte reads as the screen's glyph; a single-byte file is code page
437 (127 its house); a UTF-8 one is decoded with U+FFFD for an invalid byte."""

LOW = ("\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A"
       "\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190"
       "\u221F\u2194\u25B2\u25BC")


def decode(data, utf8):
    if utf8:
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
