"""glyphpak-tool lint: every entry of a font list compiled by the compiler itself, each fault as
"path:line: error: <message>" (warnings alike), then "N fonts, M failed", and the exit status.
The lines below are worked out from the list and the fonts: where each fault is found and the
exact message glyphpak prints for it."""

import os

from glyphpak_run import PLATFORM, GlyphpakTestCase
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
                fault("nine.txt", 9, "(1) - File: PATH, too many header lines"),
                fault("order.txt", 2, "(9) - File: PATH, last char (65) < first char(66)"),
                fault("glyph.txt", 8, "(11e) - File: PATH, line 8, font pattern width inconsistent"),
                '%s:1: error: Error "No such file or directory" occurred executing fopen for %s'
                % (native("missing.txt"), listed("missing.txt")),
                # The message quotes the list line with its line end.
                'faulty.lst:9: warning: Invalid line (9): "bogus line',
                '"',
                fault("trunc.txt", 8, "(13) - File: PATH, not all font chars supplied"),
                fault("header.txt", 5, "(2) - File: PATH"),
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

    def test_the_bundled_example_is_clean(self):
        import shutil
        from glyphpak_run import SOURCE_DIR

        shutil.copytree(os.path.join(SOURCE_DIR, "examples", "fonts"),
                        os.path.join(self.cwd, "fonts"))
        shutil.copy(os.path.join(SOURCE_DIR, "examples", "fonts.lst"), self.cwd)
        run, text = self.lint("fonts.lst")
        lines = text.splitlines()
        # The seven skip warnings of the README's demo run, then the summary.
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
