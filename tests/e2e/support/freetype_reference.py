"""What FreeType itself renders for a range of codes, for the import tests to compare with.

Runs under Debian's /usr/bin/python3 (python3-freetype), whichever interpreter runs the tests, and
reads the font only through FreeType's Python binding, never through glyphpak's code:

    freetype_reference.py FONTFILE FIRST LAST SIZE [CODE=CODEPOINT,...]

SIZE 0 takes a bitmap font's only strike. With the last argument, each listed CODE of FIRST..LAST
is looked up as that code point instead of as itself (a code page's character), and codes not
listed are left out. Prints JSON: the family and style names, the size's
ascent and descent in pixels, and for every code of FIRST..LAST whose glyph index is not 0 its
advance, the bitmap's offset from the pen position and the baseline, and its rows of 0 and 1.
Exit status 3 when the binding is missing."""

import json
import sys

try:
    import freetype
except ImportError:
    sys.exit(3)


def ceil_pixels(value):
    return -((-value) // 64)


def choose_size(face, size):
    if face.is_scalable:
        face.set_pixel_sizes(0, size)
        return size
    strikes = [(s.y_ppem + 32) // 64 for s in face.available_sizes]
    index = 0 if size == 0 else strikes.index(size)
    face.select_size(index)
    return strikes[index]


def choose_charmap(face):
    try:
        face.select_charmap(freetype.FT_ENCODING_UNICODE)
    except freetype.FT_Exception:
        face.set_charmap(face.charmaps[0])


def bitmap_rows(bitmap):
    assert bitmap.pixel_mode == freetype.FT_PIXEL_MODE_MONO, bitmap.pixel_mode
    data = bitmap.buffer
    rows = []
    for y in range(bitmap.rows):
        start = y * bitmap.pitch
        rows.append([(data[start + x // 8] >> (7 - x % 8)) & 1 for x in range(bitmap.width)])
    return rows


def main(path, first, last, size, code_points=None):
    face = freetype.Face(path)
    pixel_size = choose_size(face, size)
    choose_charmap(face)
    glyphs = {}
    for code in range(first, last + 1):
        if code_points is not None and code not in code_points:
            continue
        index = face.get_char_index(code if code_points is None else code_points[code])
        if index == 0:
            continue
        face.load_glyph(index, freetype.FT_LOAD_TARGET_MONO)
        slot = face.glyph
        if slot.format != freetype.FT_GLYPH_FORMAT_BITMAP:
            slot.render(freetype.FT_RENDER_MODE_MONO)
        glyphs[code] = {
            "advance": (slot.advance.x + 32) // 64,
            "left": slot.bitmap_left,
            "top": slot.bitmap_top,
            "rows": bitmap_rows(slot.bitmap),
        }
    name = lambda raw: raw.decode("latin-1") if raw else None
    json.dump({
        "family": name(face.family_name),
        "style": name(face.style_name),
        "pixel_size": pixel_size,
        "ascent": ceil_pixels(face.size.ascender),
        "descent": ceil_pixels(-face.size.descender),
        "glyphs": glyphs,
    }, sys.stdout)


if __name__ == "__main__":
    pairs = None
    if len(sys.argv) > 5:
        pairs = dict(tuple(int(v, 0) for v in pair.split("=")) for pair in sys.argv[5].split(","))
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), pairs)
