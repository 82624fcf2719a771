"""glyphpak-tool lint: every entry of a font list compiled by the compiler itself, each fault as
"path:line: error: <message>" (warnings alike), then "N fonts, M failed", and the exit status.
The lines below are worked out from the list and the fonts: where each fault is found and the
exact message glyphpak prints for it."""

import os

from definition_files import HAND_DRAWN_SKIP, HAND_DRAWN_WITH_GAP, IMPORTED_WITH_GAP
from glyphpak_run import PLATFORM, GlyphpakTestCase, program_path
from tool_run import run_tool

SEP = "\\" if PLATFORM == "windows" else "/"

HEADER = "; First char: %d\n; Last char: %d\n; Type: monospaced\n; Max width: %d\n; Height: %d\n"

FONTS = {
    # 66 is not drawn: the skip warning names the index line of 67, line 9.
    "good.txt": HEADER % (65, 67, 3, 2) + "65\n#.#\n.#.\n67\n###\n#.#\n",
    # (7c) on the maximum-width line, line 4.
    "width.txt": HEADER % (65, 65, 128, 2) + "65\n#\n#\n",
    # A ninth ";" line: (1) on line 9.
    "nine.txt": ";\n;\n;\n" + HEADER % (65, 65, 1, 1) + "; one more\n65\n#\n",
    # Last below first: (9) on the last-character line, line 2.
    "order.txt": HEADER % (66, 65, 1, 1) + "66\n#\n",
    # A row of 2 after a row of 3: (11e) on line 8.
    "glyph.txt": HEADER % (65, 65, 3, 2) + "65\n###\n##\n",
    # 66 never drawn: (13) at the file's last line, 8.
    "trunc.txt": HEADER % (65, 66, 1, 2) + "65\n#\n#\n",
    # Only header lines, the last one ending with a line end: (2) at the last line, 5.
    "header.txt": HEADER % (65, 65, 1, 1),
}

FAULTY_LIST = (
    "; faulty fonts\n"  # 1
    "FONTS: fonts\n"  # 2
    "1 good.txt\n"  # 3
    "2 width.txt\n"  # 4
    "3 nine.txt\n"  # 5
    "4 order.txt\n"  # 6
    "5 glyph.txt\n"  # 7
    "6 missing.txt\n"  # 8
    "bogus line\n"  # 9
    "7 trunc.txt\n"  # 10
    "8 header.txt\n"  # 11
    "1 good.txt\n"  # 12: index 1 again, after it compiled
)


def native(name):
    return "fonts" + SEP + name


def listed(name):
    return "fonts\\" + name


def skip_line(name, line, first, last):
    return '%s:%d: warning: Skipping font characters - File: "%s", line %d, char index %d through %d' % (
        native(name), line, listed(name), line, first, last)


def fault(name, line, text):
    return '%s:%d: error: Invalid font file format %s' % (
        native(name), line, text.replace("PATH", '"%s"' % listed(name)))


def note(name, line, text):
    return "%s:%d: note: %s" % (native(name), line, text)


def warning(name, line, text):
    return "%s:%d: warning: %s" % (native(name), line, text)


def not_found(list_name, line, name, folder, folder_given=False):
    """A definition that cannot be opened: glyphpak's message and the note, at the list's line,
    naming the folder the name was taken from (as the program spells it)."""
    where = ("the folder -C gave" if folder_given else
             "the working directory (-C DIR takes a list's names from DIR)")
    return [
        '%s:%d: error: Error "No such file or directory" occurred executing fopen for %s'
        % (list_name, line, name),
        "%s:%d: note: the font list names %s here (its FONTS: folder, then the entry's name), "
        "looked for in %s, %s; it could not be opened" % (list_name, line, name,
                                                         program_path(folder), where),
    ]


VALUE_NAMES = "First char, Last char, Type, Max width, Height"
# The block limit cases: codes 0 to 125 127 pixels wide (2 + 32 * 16 = 514 bytes each) and 126
# 120 wide (2 + 32 * 15 = 482), 32 rows, in a range of 0 to `last`: after code 126 the block holds
# 4 + 2 * (last + 1) + 126 * 514 + 482 = 2 * last + 65252 bytes, and code 127's index line is
# 6 + 33 * 127 = 4197.
def filled_to_code_126(last):
    text = "; First char: 0\n; Last char: %d\n; Type: monospaced\n; Max width: 127\n; Height: 32\n" % (
        last)
    for code in range(127):
        text += "%d\n" % code + ("#" * (127 if code < 126 else 120) + "\n") * 32
    return text


# A glyph section, so that a header's faults are not the end of the file.
GLYPH = "65\n#\n#\n"

# One row per fault: the definition file, the line, glyphpak's exact message (PATH for the quoted
# path) and lint's note after it. Lines 1 to 5 are the header unless the row says otherwise.
NOTE_CASES = [
    ("too-many-header-lines", ";\n;\n;\n" + HEADER % (65, 65, 1, 1) + "; one more\n65\n#\n", 9,
     "(1) - File: PATH, too many header lines",
     'lines 1 to 9 all start with ";", but a header has at most 8: up to 3 comments, then the 5 '
     'values; the glyph section starts at the first line without ";"'),
    ("header-alone", HEADER % (65, 66, 3, 2), 5, "(2) - File: PATH",
     'the file ends after 5 lines that start with ";": no glyph section follows the header'),
    ("empty", "", 1, "(2) - File: PATH",
     "the file is empty: a font needs its header lines (%s) and a glyph section" % VALUE_NAMES),
    ("two-header-lines", "; First char: 65\n; Last char: 66\n65\n", 3,
     "(3) - File: PATH, insufficient header lines",
     'only 2 lines start with ";" before line 3, "65"; the header needs 5 value lines: %s, each '
     'starting with ";"' % VALUE_NAMES),
    ("no-header", "65\n#\n", 1, "(3) - File: PATH, insufficient header lines",
     'line 1, "65", does not start with ";"; the header needs 5 value lines: %s, each starting '
     'with ";"' % VALUE_NAMES),
    ("first-without-colon", "; First char 65\n" + HEADER.split("\n", 1)[1] % (66, 3, 2) + GLYPH, 1,
     "(4a) - File: PATH",
     'line 1, "; First char 65", is read for the first character code but has no ":"; a value '
     'is read after its line\'s last ":"'),
    ("first-not-a-number", HEADER.replace("%d", "A", 1) % (66, 3, 2) + GLYPH, 1,
     "(4b) - File: PATH, first char value invalid: 0",
     'line 1 gives the first character code: "A" after the last ":" is not a number; the first '
     "character code is 0 to 255"),
    ("first-negative", HEADER.replace("%d", "-1", 1) % (66, 3, 2) + GLYPH, 1,
     "(4b) - File: PATH, first char value invalid: 4294967295",
     'line 1 gives the first character code: "-1" reads as 4294967295, above 255, the largest '
     "character code"),
    ("last-above-255", HEADER % (65, 300, 3, 2) + GLYPH, 2,
     "(5b) - File: PATH, last char value invalid: 300",
     "line 2 gives the last character code: 300 is above 255, the largest character code"),
    ("kind-capital", HEADER.replace("monospaced", "Proportional") % (65, 66, 3, 2) + GLYPH, 3,
     "(6b) - File: PATH, font type invalid: Proportional",
     'line 3 gives the font type: "Proportional" is not a type: the type is "monospaced" or '
     '"proportional", in lower case'),
    ("kind-missing", HEADER.replace(" monospaced", "") % (65, 66, 3, 2) + GLYPH, 3,
     "(6b) - File: PATH, font type invalid: ",
     'line 3 gives the font type: nothing follows the last ":"; the type is "monospaced" or '
     '"proportional"'),
    ("width-0", HEADER % (65, 66, 0, 2) + GLYPH, 4, "(7b) - File: PATH, width value invalid: 0",
     "line 4 gives the maximum width: it is 0, but the maximum width is 1 to 127"),
    ("width-128", HEADER % (65, 66, 128, 2) + GLYPH, 4, "(7c) - File: PATH, width value > 127: 128",
     "the maximum width is 128, above 127, the widest glyph a font block holds"),
    ("height-without-colon", HEADER.replace("Height:", "Height") % (65, 66, 3, 2) + GLYPH, 5,
     "(8a) - File: PATH",
     'line 5, "; Height 2", is read for the height but has no ":"; a value is read after its '
     'line\'s last ":"'),
    ("height-negative", HEADER % (65, 66, 3, -2) + GLYPH, 5,
     "(8b) - File: PATH, height value invalid: 4294967294",
     'line 5 gives the height: "-2" reads as 4294967294, above 255; the height is 1 to 100'),
    ("height-101", HEADER % (65, 66, 3, 101) + GLYPH, 5, "(8c) - File: PATH, height value > 100: 101",
     "the height is 101, above 100, the most rows a font block holds"),
    ("last-below-first", HEADER % (66, 65, 3, 2) + GLYPH, 2,
     "(9) - File: PATH, last char (65) < first char(66)",
     "the last character code, 65 (line 2), is below the first, 66 (line 1)"),
    ("row-too-many", HEADER % (65, 66, 3, 2) + "65\n#.#\n.#.\n###\n66\n#\n#\n", 9,
     "(11a) - File: PATH, line 9",
     "this line is a row, but code 65 'A' (line 6) already has its 2 rows: it has more rows "
     "than the height, 2; a character code was due here"),
    ("code-above-last", HEADER % (65, 66, 3, 2) + "67\n", 6, "(11a) - File: PATH, line 6",
     "67 is above the last code, 66 (line 2)"),
    ("codes-going-down", HEADER % (65, 67, 3, 2) + "66\n#.#\n#.#\n65\n", 9,
     "(11a) - File: PATH, line 9",
     "65 is not above the previous code, 66 'B' (line 6); codes go up, each drawn once"),
    ("code-repeated", HEADER % (65, 66, 3, 2) + "65\n#\n#\n65\n", 9,
     "(11a) - File: PATH, line 9",
     "65 repeats the previous code, 65 'A' (line 6); codes go up, each drawn once"),
    # The space is named by its number alone: quoted, it would not show.
    ("space-repeated", HEADER % (32, 33, 3, 2) + "32\n#\n#\n32\n", 9,
     "(11a) - File: PATH, line 9",
     "32 repeats the previous code, 32 (line 6); codes go up, each drawn once"),
    ("code-below-first", HEADER % (65, 66, 3, 2) + "64\n", 6, "(11a) - File: PATH, line 6",
     "64 is below the first code, 65 (line 1)"),
    ("not-a-number", HEADER % (65, 66, 3, 2) + "x65\n", 6, "(11a) - File: PATH, line 6",
     '"x65" is not a number; a character code from 65 to 66 was due here'),
    # A quote shows at most 40 characters: a line of 40 whole, one of 41 cut with "...".
    ("quote-of-40", HEADER % (65, 66, 3, 2) + "y" * 40 + "\n", 6, "(11a) - File: PATH, line 6",
     '"%s" is not a number; a character code from 65 to 66 was due here' % ("y" * 40)),
    ("quote-of-41", HEADER % (65, 66, 3, 2) + "z" * 41 + "\n", 6, "(11a) - File: PATH, line 6",
     '"%s..." is not a number; a character code from 65 to 66 was due here' % ("z" * 40)),
    # Control characters and DEL show as "?".
    ("quote-of-control-bytes", HEADER % (65, 66, 3, 2) + "\x01x\x7f\n", 6,
     "(11a) - File: PATH, line 6",
     '"?x?" is not a number; a character code from 65 to 66 was due here'),
    # A row after an empty line is no extra row of the character before: a code was due.
    ("row-after-an-empty-line", HEADER % (65, 66, 1, 1) + "65\n#\n\n#\n", 9,
     "(11a) - File: PATH, line 9",
     '"#" is not a number; a character code from 66 to 66 was due here'),
    ("after-the-last", HEADER % (65, 66, 3, 2) + "65\n#\n#\n66\n#\n#\nend\n", 12,
     "(11a) - File: PATH, line 12",
     '"end" follows the last code, 66, which is drawn; only empty lines may follow it'),
    ("empty-row", HEADER % (65, 66, 3, 2) + "65\n#.#\n\n", 8,
     '(11b) - File: PATH, line 8, invalid font pattern: "\n"',
     "the line is empty, but code 65 'A' (line 6) has 1 of its 2 rows; empty lines may stand only "
     "between characters"),
    ("no-room-for-a-glyph", filled_to_code_126(142) + "127\n#\n", 4198,
     "(11c) - File: PATH, line 4198, font too large",
     "the font block has reached 65536 of its 65536 bytes: code 127 (line 4197) has no room for "
     "its glyph"),
    ("row-too-wide", HEADER % (65, 66, 3, 2) + "65\n####\n", 7,
     "(11d) - File: PATH, line 7, font pattern width greater than header max width",
     "the first row of code 65 'A' (line 6) is 4 pixels wide, more than the maximum width, 3 "
     "(line 4)"),
    ("no-rows-then-too-wide", HEADER % (65, 66, 1, 2) + "65\n66\n", 7,
     "(11d) - File: PATH, line 7, font pattern width greater than header max width",
     "the first row of code 65 'A' (line 6) is 2 pixels wide, more than the maximum width, 1 "
     "(line 4); code 65 'A' has no rows, so \"66\" is read as its first row"),
    ("row-narrower", HEADER % (65, 66, 3, 2) + "65\n###\n##\n", 8,
     "(11e) - File: PATH, line 8, font pattern width inconsistent",
     "this row is 2 pixels wide, but the first row of code 65 'A', line 7, is 3"),
    ("row-too-few", HEADER % (65, 66, 3, 2) + "65\n#.#\n66\n#\n#\n", 8,
     "(11e) - File: PATH, line 8, font pattern width inconsistent",
     "this row is 2 pixels wide, but the first row of code 65 'A', line 7, is 3; code 65 'A' has "
     '1 of its 2 rows, so "66" is read as row 2'),
    ("bad-pixel", HEADER % (65, 66, 3, 2) + "65\n#.x\n", 7,
     '(11f) - File: PATH, line 7, invalid font pattern chars: "#.x\n"',
     '"x" at column 3 is not "." or "#"'),
    ("no-rows-then-a-code", HEADER % (65, 66, 3, 2) + "65\n66\n#\n", 7,
     '(11f) - File: PATH, line 7, invalid font pattern chars: "66\n"',
     '"6" at column 1 is not "." or "#"; code 65 \'A\' has no rows, so "66" is read as its first '
     "row"),
    ("full-byte-past-the-end", filled_to_code_126(141) + "127\n#.......#\n", 4198,
     "(11g) - File: PATH, line 4198, font too large",
     "row 1 of code 127 (line 4197) would pass the font block's 65536 bytes"),
    ("last-byte-past-the-end", filled_to_code_126(141) + "127\n########\n", 4198,
     "(11h) - File: PATH, line 4198, font too large",
     "row 1 of code 127 (line 4197) would pass the font block's 65536 bytes"),
    ("only-empty-lines", HEADER % (65, 66, 3, 2) + "\n\n", 7,
     "(12) - File: PATH, no font chars supplied",
     "the glyph section, lines 6 to 7, holds only empty lines"),
    ("index-line-alone", HEADER % (65, 66, 3, 2) + "65\n", 6,
     "(12) - File: PATH, no font chars supplied",
     "the file ends after the index line of code 65 'A' (line 6), before its first row"),
    ("header-without-line-end", (HEADER % (65, 66, 3, 2))[:-1], 5,
     "(12) - File: PATH, no font chars supplied",
     "the file ends with its header: line 5 has no line end and no glyph section follows"),
    ("one-line-without-line-end", HEADER % (65, 66, 3, 2) + "65", 6,
     "(12) - File: PATH, no font chars supplied",
     'the glyph section\'s only line, line 6 "65", has no line end and is not read'),
    ("rows-run-out", HEADER % (65, 66, 3, 2) + "65\n#\n#\n66\n#.#\n", 10,
     "(13) - File: PATH, not all font chars supplied",
     "the file ends in code 66 'B' (line 9), after 1 of its 2 rows"),
    ("last-row-without-line-end", HEADER % (65, 66, 3, 2) + "65\n#\n#\n66\n#.#\n#.#", 11,
     "(13) - File: PATH, not all font chars supplied",
     "the file ends in code 66 'B' (line 9), after 1 of its 2 rows; line 11 \"#.#\", the file's "
     "last line, has no line end and is not read"),
    ("last-code-not-drawn", HEADER % (65, 66, 3, 2) + "65\n#\n#\n", 8,
     "(13) - File: PATH, not all font chars supplied",
     "the file ends after code 65 'A' (line 6), but the last code, 66 (line 2), must be drawn"),
]

# Header lines that compile but are not what they look like: the definition file, then lint's
# warnings (line, text) before the compiler's own messages.
MISREADING_CASES = [
    ("hex-first", "; First char: 0x41\n; Last char: 65\n; Type: monospaced\n; Max width: 1\n"
     "; Height: 1\n65\n#\n",
     [(1, '"0x41" gives the first character code 0: the number ends before "x41", which is '
          "ignored")]),
    ("height-in-pixels", HEADER.replace("%d\n", "%dpx\n") % (65, 65, 1, 1) + "65\n#\n",
     [(1, '"65px" gives the first character code 65: the number ends before "px", which is '
          "ignored"),
      (2, '"65px" gives the last character code 65: the number ends before "px", which is '
          "ignored"),
      (4, '"1px" gives the maximum width 1: the number ends before "px", which is ignored'),
      (5, '"1px" gives the height 1: the number ends before "px", which is ignored')]),
    ("width-in-exponent", HEADER.replace("Max width: %d", "Max width: 1e3") % (65, 65, 1) +
     "65\n#\n",
     [(4, '"1e3" gives the maximum width 1: the number ends before "e3", which is ignored')]),
    ("width-and-height-swapped",
     "; First char: 65\n; Last char: 65\n; Type: monospaced\n; Height: 3\n; Max width: 1\n"
     "65\n###\n",
     [(4, 'the line is named "Height", as the height, but gives the maximum width, 3: the values '
          "are the last 5 header lines, in the order %s" % VALUE_NAMES),
      (5, 'the line is named "Max width", as the maximum width, but gives the height, 1: the '
          "values are the last 5 header lines, in the order %s" % VALUE_NAMES)]),
    ("a-comment-with-a-colon",
     "; Small font: drawn by hand\n" + HEADER % (65, 65, 3, 1) + "65\n###\n",
     []),
    ("monospaced-of-two-widths", HEADER % (65, 67, 3, 2) + "65\n###\n###\n66\n#\n#\n67\n###\n###\n",
     [(3, "the font is monospaced, but its glyphs have 2 widths: 1 pixel (code 66 'B'), 3 pixels "
          "(code 65 'A' and 1 more)")]),
    ("proportional-of-two-widths",
     HEADER.replace("monospaced", "proportional") % (65, 66, 3, 2) + "65\n###\n###\n66\n#\n#\n",
     []),
    # The words before the last colon are free; a value's own name, however worded, is quiet.
    ("worded-freely",
     "; first character: 65\n; LAST: 65\n; kind of font: monospaced\n"
     "; Width (pixels, 1:127): 1\n; Height in rows: 1\n65\n#\n",
     []),
    # A name that holds its own word is its own, whatever other value it mentions.
    ("naming-another-value-too",
     "; First char: 65\n; Last char (first is 65): 65\n; Type: monospaced\n; Max width: 1\n"
     "; Height: 1\n65\n#\n",
     []),
]


class Lint(GlyphpakTestCase):
    def lint(self, *args):
        run = run_tool(("lint",) + args, self.cwd)
        text = run.stdout.decode("latin-1")
        if PLATFORM == "windows":
            text = text.replace("\r\n", "\n")
        return run, text

    def write_fonts(self):
        for name, text in FONTS.items():
            self.write("fonts/" + name, text)

    def test_faulty_fonts_each_line_exactly(self):
        self.write_fonts()
        self.write("faulty.lst", FAULTY_LIST)
        run, text = self.lint("faulty.lst")
        self.assertEqual(
            text.split("\n"),
            [
                skip_line("good.txt", 9, 66, 66),
                fault("width.txt", 4, "(7c) - File: PATH, width value > 127: 128"),
                note("width.txt", 4,
                     "the maximum width is 128, above 127, the widest glyph a font block holds"),
                fault("nine.txt", 9, "(1) - File: PATH, too many header lines"),
                note("nine.txt", 9,
                     'lines 1 to 9 all start with ";", but a header has at most 8: up to 3 '
                     "comments, then the 5 values; the glyph section starts at the first line "
                     'without ";"'),
                fault("order.txt", 2, "(9) - File: PATH, last char (65) < first char(66)"),
                note("order.txt", 2,
                     "the last character code, 65 (line 2), is below the first, 66 (line 1)"),
                fault("glyph.txt", 8, "(11e) - File: PATH, line 8, font pattern width inconsistent"),
                note("glyph.txt", 8,
                     "this row is 2 pixels wide, but the first row of code 65 'A', line 7, is 3"),
                *not_found("faulty.lst", 8, listed("missing.txt"), self.cwd),
                # The message quotes the list line with its line end.
                'faulty.lst:9: warning: Invalid line (9): "bogus line',
                '"',
                fault("trunc.txt", 8, "(13) - File: PATH, not all font chars supplied"),
                note("trunc.txt", 8,
                     "the file ends after code 65 'A' (line 6), but the last code, 66 (line 2), "
                     "must be drawn"),
                fault("header.txt", 5, "(2) - File: PATH"),
                note("header.txt", 5,
                     'the file ends after 5 lines that start with ";": no glyph section follows '
                     "the header"),
                skip_line("good.txt", 9, 66, 66),
                "faulty.lst:12: warning: Warning: font index 1 has been reused - original font "
                "will be overwritten",
                "9 fonts, 7 failed",
                "",
            ],
        )
        self.assertEqual(run.status, 1)
        self.assertEqual(run.stderr, b"")
        # Nothing but the definition files and the list: no package, no log.
        self.assertEqual(sorted(os.listdir(self.cwd)), ["faulty.lst", "fonts"])

    def lint_one(self, name, definition):
        self.write("fonts/" + name, definition)
        self.write("one.lst", "FONTS: fonts\n1 %s\n" % name)
        return self.lint("one.lst")

    def test_each_fault_has_its_note(self):
        for name, definition, line, message, expected_note in NOTE_CASES:
            with self.subTest(name):
                run, text = self.lint_one(name + ".txt", definition)
                lines = text.split("\n")
                # The message of (11b) and (11f) quotes the line with its line end.
                error = fault(name + ".txt", line, message).split("\n")
                self.assertEqual(lines[-(len(error) + 3):],
                                 error + [note(name + ".txt", line, expected_note),
                                          "1 fonts, 1 failed", ""])
                self.assertEqual(run.status, 1)

    def test_a_missing_definition_is_reported_at_the_list_line_with_its_folder(self):
        # The list in a folder of its own: its names are taken from the working directory, where
        # the font is not, unless -C names the list's folder, where it is.
        self.write("fw/one.lst", "; one font\nFONTS: fonts\n1 good.txt\n")
        self.write("fw/fonts/good.txt", FONTS["good.txt"])
        run, text = self.lint(os.path.join("fw", "one.lst"))
        self.assertEqual(run.status, 1)
        self.assertEqual(text.split("\n"),
                         not_found(os.path.join("fw", "one.lst"), 3, listed("good.txt"), self.cwd)
                         + ["1 fonts, 1 failed", ""])
        run, text = self.lint("-C", "fw", "one.lst")
        self.assertEqual(run.status, 0, text)
        self.assertEqual(text.split("\n"), [skip_line("good.txt", 9, 66, 66), "1 fonts, 0 failed", ""])
        os.remove(os.path.join(self.cwd, "fw", "fonts", "good.txt"))
        run, text = self.lint("-C", "fw", "one.lst")
        self.assertEqual(text.split("\n"),
                         not_found("one.lst", 3, listed("good.txt"),
                                   os.path.join(self.cwd, "fw"), folder_given=True)
                         + ["1 fonts, 1 failed", ""])
        run, _ = self.lint("-C", "nowhere", "one.lst")
        self.assertEqual(run.status, 2)
        self.assertTrue(run.error_lines()[0].startswith("glyphpak-tool lint: -C nowhere: "),
                        run.stderr)

    def test_header_misreadings_are_warnings(self):
        for name, definition, expected in MISREADING_CASES:
            with self.subTest(name):
                run, text = self.lint_one(name + ".txt", definition)
                own = [line for line in text.split("\n")
                       if ": warning: " in line and "Skipping font characters" not in line]
                self.assertEqual(own, [warning(name + ".txt", line, words)
                                       for line, words in expected])
                self.assertEqual(run.status, 0, text)

    def test_misreadings_come_before_the_compilers_messages_and_stay_beside_a_fault(self):
        # The first code reads as 0, so glyphpak warns that 0 to 64 are skipped; the row after
        # is too wide for the maximum width of 1 (read from "1e3").
        self.lint_one("both.txt", "; First char: 0x41\n; Last char: 65\n; Type: monospaced\n"
                      "; Max width: 1e3\n; Height: 1\n65\n##\n")
        run, text = self.lint("one.lst")
        self.assertEqual(text.split("\n"), [
            warning("both.txt", 1, '"0x41" gives the first character code 0: the number ends '
                                   'before "x41", which is ignored'),
            warning("both.txt", 4, '"1e3" gives the maximum width 1: the number ends before '
                                   '"e3", which is ignored'),
            skip_line("both.txt", 6, 0, 64),
            fault("both.txt", 7, "(11d) - File: PATH, line 7, font pattern width greater than "
                                 "header max width"),
            note("both.txt", 7, "the first row of code 65 'A' (line 6) is 2 pixels wide, more "
                                "than the maximum width, 1 (line 4)"),
            "1 fonts, 1 failed", ""])
        self.assertEqual(run.status, 1)

    def test_a_value_line_that_fails_has_its_note_and_no_warning(self):
        # "128px" reads as 128, which (7c) reports; that the "px" is ignored is not news then.
        self.lint_one("wide.txt", HEADER.replace("Max width: %d", "Max width: 128px") % (65, 65, 1)
                      + "65\n#\n")
        run, text = self.lint("one.lst")
        self.assertEqual(text.split("\n"), [
            fault("wide.txt", 4, "(7c) - File: PATH, width value > 127: 128"),
            note("wide.txt", 4,
                 "the maximum width is 128, above 127, the widest glyph a font block holds"),
            "1 fonts, 1 failed", ""])
        self.assertEqual(run.status, 1)

    def test_warnings_alone_leave_status_0(self):
        self.write_fonts()
        self.write("skips.lst", "FONTS: fonts\n1 good.txt\n")
        run, text = self.lint("skips.lst")
        self.assertEqual(text, skip_line("good.txt", 9, 66, 66) + "\n1 fonts, 0 failed\n")
        self.assertEqual(run.status, 0)

    def test_an_invalid_list_line_alone_fails(self):
        self.write("bad.lst", "; nothing but\n0 zero.txt\n")
        run, text = self.lint("bad.lst")
        self.assertEqual(text, 'bad.lst:2: warning: Invalid line (2): "0 zero.txt\n"\n'
                               "0 fonts, 0 failed\n")
        self.assertEqual(run.status, 1)

    def test_an_imported_font_says_nothing_of_the_codes_it_leaves_out(self):
        self.write("hand.txt", HAND_DRAWN_WITH_GAP)
        self.write("imported.txt", IMPORTED_WITH_GAP)
        self.write("fonts.lst", "1 hand.txt\n2 imported.txt\n")
        run, text = self.lint("fonts.lst")
        self.assertEqual(run.status, 0)
        self.assertEqual(text.split("\n"), [HAND_DRAWN_SKIP, "2 fonts, 0 failed", ""])

    def test_the_bundled_example_is_clean(self):
        import shutil
        from glyphpak_run import SOURCE_DIR

        shutil.copytree(os.path.join(SOURCE_DIR, "examples", "fonts"),
                        os.path.join(self.cwd, "fonts"))
        shutil.copy(os.path.join(SOURCE_DIR, "examples", "fonts.lst"), self.cwd)
        run, text = self.lint("fonts.lst")
        lines = text.splitlines()
        # The seven skip warnings of the documented demo run, then the summary.
        self.assertEqual(len(lines), 8, text)
        self.assertEqual(
            lines[0],
            '%s:98: warning: Skipping font characters - File: "fonts\\digits5x7.txt", line 98, '
            "char index 58 through 64" % native("digits5x7.txt"))
        self.assertEqual(lines[-1], "4 fonts, 0 failed")
        self.assertEqual(run.status, 0)

    def test_a_list_that_cannot_be_opened_gives_2(self):
        run, _ = self.lint("none.lst")
        self.assertEqual(run.status, 2)
        self.assertEqual(run.error_lines(),
                         ["glyphpak-tool lint: cannot read none.lst: fopen: No such file or "
                          "directory"])
        self.assertEqual(run_tool(["lint"], self.cwd).status, 2)
