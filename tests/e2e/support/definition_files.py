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


# Two fonts that leave code 66 out: one drawn by hand, one as import writes it (its first line
# records the font it came from). The skip warning names line 8, the "67" line, and line 9 in the
# imported font, whose header is a line longer.
GAPPED_GLYPHS = {65: ["#"], 67: ["#"]}
HAND_DRAWN_WITH_GAP = definition_text(65, 67, False, 1, 1, GAPPED_GLYPHS)
IMPORTED_WITH_GAP = definition_text(65, 67, False, 1, 1, GAPPED_GLYPHS,
                                    comments=["Source: DejaVu Sans Book, 12 px"])
HAND_DRAWN_SKIP = 'hand.txt:8: warning: Skipping font characters - File: "hand.txt", line 8, ' \
                  "char index 66 through 66"
