"""Font definition files for the end-to-end tests, written the one way the tests need them."""


def definition_text(first, last, proportional, max_width, height, glyphs, comments=()):
    """The text of a definition file: the comment lines (each after "; "), the five value lines
    in the usual wording, then every code of `glyphs` (code -> rows of "." and "#") in ascending
    order, each line ended by a line feed."""
    lines = ["; " + comment for comment in comments]
    lines += [
        "; First char: %d" % first,
        "; Last char: %d" % last,
        "; Type: %s" % ("proportional" if proportional else "monospaced"),
        "; Max width: %d" % max_width,
        "; Height: %d" % height,
    ]
    for code in sorted(glyphs):
        lines.append(str(code))
        lines += glyphs[code]
    return "\n".join(lines) + "\n"
