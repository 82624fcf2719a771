"""glyphpak-tool diff: what changed between two definitions, two packages or a package and a
list, worked out by hand for a one-pixel change, an added code and a taller cell; the exit
statuses of diff(1); the picture of the changes; and git diff of a package through the textconv,
in a scratch repository."""

import os
import shlex
import shutil
import subprocess
import unittest

from definition_files import definition_text
from glyphpak_run import EMULATOR, PLATFORM, GlyphpakTestCase, run_glyphpak
from picture_files import read_pbm
from tool_run import TOOL, run_tool

# Height 3, codes 65 and 66, proportional, max width 4.
OLD_GLYPHS = {65: [".#.", "#.#", "###"], 66: ["##..", "#.##", "###."]}

ONE_PIXEL = {65: [".#.", "###", "###"], 66: OLD_GLYPHS[66]}
ONE_PIXEL_TEXT = """font: codes changed: 65
font: code 65 changed (width 3)
  old  new  diff
  .#.  .#.  .#.
  #.#  ###  #+#
  ###  ###  ###
"""

ADDED_CODE = {**OLD_GLYPHS, 67: ["#", ".", "#"]}
ADDED_CODE_TEXT = """font: codes 65..66 -> 65..67
font: codes added: 67
font: code 67 added (width 1)
  old  new
       #
       .
       #
"""

# One row more: empty under 65, ink under 66.
TALLER = {65: [".#.", "#.#", "###", "..."], 66: ["##..", "#.##", "###.", "#..."]}
TALLER_TEXT = """font: height 3 -> 4
font: codes changed: 66
font: code 66 changed (width 4)
  old   new   diff
  ##..  ##..  ##..
  #.##  #.##  #.##
  ###.  ###.  ###.
        #...  +...
"""

OLD_LISTING = """: height 3, codes 65..66, proportional, max width 4, 2 glyphs
code 65 (width 3)
  .#.
  #.#
  ###
code 66 (width 4)
  ##..
  #.##
  ###.
"""


def text_output(stdout):
    """Standard output with the Windows text stream's CR LF back as LF."""
    text = stdout.decode("latin-1")
    return text.replace("\r\n", "\n") if PLATFORM == "windows" else text


def font_text(glyphs, comments=()):
    height = len(next(iter(glyphs.values())))
    return definition_text(min(glyphs), max(glyphs), True, 4, height, glyphs, comments)


class DiffTest(GlyphpakTestCase):
    def diff(self, *args):
        return run_tool(["diff", *args], self.cwd)

    def test_changes_of_two_definitions(self):
        cases = [
            ("one pixel", ONE_PIXEL, ONE_PIXEL_TEXT),
            ("an added code", ADDED_CODE, ADDED_CODE_TEXT),
            ("a taller cell", TALLER, TALLER_TEXT),
        ]
        self.write("old.txt", font_text(OLD_GLYPHS))
        for name, glyphs, expected in cases:
            with self.subTest(name):
                self.write("new.txt", font_text(glyphs))
                run = self.diff("old.txt", "new.txt")
                self.assertEqual(run.stderr, b"")
                self.assertEqual(text_output(run.stdout),
                                 "--- old.txt\n+++ new.txt\n" + expected)
                self.assertEqual(run.status, 1)

    def test_the_same_font_is_silent_whatever_the_comments(self):
        self.write("old.txt", font_text(OLD_GLYPHS))
        self.write("new.txt", "; drawn again\n" + font_text(OLD_GLYPHS))
        run = self.diff("old.txt", "new.txt")
        self.assertEqual((run.status, run.stdout, run.stderr), (0, b"", b""))

    def test_recorded_values_are_compared_between_texts(self):
        self.write("old.txt", font_text(OLD_GLYPHS, ["Ascent: 2"]))
        self.write("new.txt", font_text(OLD_GLYPHS, ["Ascent: 3"]))
        run = self.diff("old.txt", "new.txt")
        self.assertEqual(text_output(run.stdout), "--- old.txt\n+++ new.txt\nfont: ascent 2 -> 3\n")
        self.assertEqual(run.status, 1)

    def test_a_package_and_the_list_it_was_compiled_from(self):
        self.write("font.txt", font_text(OLD_GLYPHS))
        self.write("fonts.lst", "1 font.txt\n")
        self.assertEqual(run_glyphpak(["fonts.lst", "old.pak"], self.cwd).status, 0)
        self.assertEqual(self.diff("old.pak", "fonts.lst").status, 0)
        self.write("font.txt", font_text(ONE_PIXEL))
        run = self.diff("old.pak", "fonts.lst")
        self.assertEqual(text_output(run.stdout), "--- old.pak\n+++ fonts.lst\n" +
                         ONE_PIXEL_TEXT.replace("font: ", "index 1: "))
        self.assertEqual(run.status, 1)
        # The same font at another index: one font only in each.
        self.write("fonts.lst", "2 font.txt\n")
        run = self.diff("old.pak", "fonts.lst")
        self.assertEqual(text_output(run.stdout).splitlines()[2:], [
            "index 1: only in old.pak (height 3, codes 65..66, proportional, max width 4, "
            "2 glyphs)",
            "index 2: only in fonts.lst (height 3, codes 65..66, proportional, max width 4, "
            "2 glyphs)",
        ])

    def test_errors_exit_2(self):
        self.write("old.txt", font_text(OLD_GLYPHS))
        self.write("fonts.lst", "1 old.txt\n")
        self.write("broken.txt", "; First char: 65\n; Last char: 65\n")
        self.write("cut.pak", b"\x1bE\x00\x02\x00\x00")
        cases = [
            ("a missing file", ["old.txt", "missing.txt"], "glyphpak-tool diff: cannot read "
             "missing.txt: "),
            ("a definition against a list", ["old.txt", "fonts.lst"],
             "glyphpak-tool diff: a definition file is compared with another definition file, "
             "and a package or font list with a package or font list"),
            ("a definition that does not compile", ["old.txt", "broken.txt"],
             "glyphpak-tool diff: broken.txt does not compile"),
            ("a package cut off in its slot table", ["cut.pak", "cut.pak"],
             "glyphpak-tool diff: cut.pak is not a valid package; glyphpak-tool check says why"),
            ("one file only", ["old.txt"], None),
            ("no file", [], "glyphpak-tool diff: give two files to compare, or --textconv FILE"),
        ]
        for name, args, last_error in cases:
            with self.subTest(name):
                run = self.diff(*args)
                self.assertEqual(run.status, 2)
                self.assertEqual(run.stdout, b"")
                if last_error is not None:
                    self.assertTrue(run.error_lines()[-1].startswith(last_error),
                                    run.error_lines())

    def test_picture_of_the_changes(self):
        self.write("old.txt", font_text(OLD_GLYPHS))
        self.write("new.txt", font_text(ONE_PIXEL))
        run = self.diff("old.txt", "new.txt", "--pbm", "changes.pbm", "--scale", "1")
        self.assertEqual(run.status, 1)
        with open(os.path.join(self.cwd, "changes.pbm"), "rb") as picture:
            width, height, rows = read_pbm(picture.read())
        # The label "CODE 65" is 27 pixels wide, a column as wide as the title "DIFF" (15):
        # columns at 4 + 27 + 4 = 35, 54 and 73, the row at 4 + 5 + 4 = 13.
        self.assertEqual((width, height), (92, 24))
        self.assertEqual([row[73:80] for row in rows[13:20]], [
            "#######", "#.....#", "#.....#", "#..#..#", "#.....#", "#.....#", "#######"])
        self.assertEqual([row[54:61] for row in rows[15:18]], [
            "#..#..#", "#.###.#", "#.###.#"])

    def test_textconv_lists_every_glyph(self):
        self.write("font.txt", font_text(OLD_GLYPHS, ["Ascent: 2"]))
        self.write("fonts.lst", "7 font.txt\n")
        self.assertEqual(run_glyphpak(["fonts.lst", "font.pak"], self.cwd).status, 0)
        listing = OLD_LISTING.split("\n", 1)
        for path, title, records in [("font.txt", "font", "; Ascent: 2\n"),
                                     ("font.pak", "index 7", ""),
                                     ("fonts.lst", "index 7", "; Ascent: 2\n")]:
            with self.subTest(path):
                run = self.diff("--textconv", path)
                self.assertEqual((run.status, run.stderr), (0, b""))
                self.assertEqual(text_output(run.stdout),
                                 title + listing[0] + "\n" + records + listing[1])

    @unittest.skipIf(PLATFORM == "windows", "git runs the Linux build's textconv")
    @unittest.skipIf(shutil.which("git") is None, "git is not installed")
    def test_git_diff_through_the_textconv(self):
        repo = os.path.join(self.cwd, "repo")
        os.mkdir(repo)
        env = dict(os.environ, GIT_CONFIG_NOSYSTEM="1", HOME=self.cwd,
                   GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@localhost",
                   GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@localhost")

        def git(*args):
            return subprocess.run(["git", *args], cwd=repo, env=env, check=True,
                                  capture_output=True, timeout=120).stdout.decode()

        def compile_package(glyphs):
            self.write("font.txt", font_text(glyphs))
            self.write("fonts.lst", "1 font.txt\n")
            self.assertEqual(run_glyphpak(["fonts.lst", "repo/font.pak"], self.cwd).status, 0)

        git("init", "-q")
        self.write("repo/.gitattributes", "*.pak diff=glyphpak\n")
        tool = " ".join(shlex.quote(part) for part in EMULATOR + [TOOL])
        git("config", "diff.glyphpak.textconv", tool + " diff --textconv")
        compile_package(OLD_GLYPHS)
        git("add", ".")
        git("commit", "-q", "-m", "font")
        compile_package(ONE_PIXEL)
        shown = git("diff").splitlines()
        self.assertNotIn("Binary files", "\n".join(shown))
        changed = [line for line in shown if line[:1] in "+-" and line[:3] not in ("+++", "---")]
        self.assertEqual(changed, ["-  #.#", "+  ###"])


if __name__ == "__main__":
    unittest.main()
