"""Nothing a subcommand writes takes the place of what it reads or of what is already there:
extract keeps the files in DIR unless --force, never follows a symbolic link there and never
writes over the package; -o of export-c, export-bdf and import refuses its own input under any
name; an output that replaces a file keeps the file's permission bits."""

import os
import stat
import unittest

from glyphpak_run import PLATFORM, GlyphpakTestCase
from test_import import TINY_GLYPHS, bdf_font, import_built
from test_info import TWO_FONTS
from tool_run import run_tool

WINDOWS = PLATFORM == "windows"
# The names extract gives the two-font package's files, in the order it writes them.
EXTRACTED = ["font_1.txt", "font_3.txt", "fonts.lst"]
HAND_WRITTEN = b"; my own list, written by hand\n1 mine.txt\n"


def native(path):
    """A path as the tool joins DIR and a name: with the platform's own separator."""
    return path.replace("/", "\\") if WINDOWS else path


def read(path):
    with open(path, "rb") as f:
        return f.read()


class OutputCase(GlyphpakTestCase):
    def tool(self, *args):
        return run_tool([str(a) for a in args], self.cwd)

    def path(self, name):
        return os.path.join(self.cwd, name)

    def assertRefused(self, run, message):
        self.assertEqual(run.status, 2, run.stderr)
        self.assertEqual(run.error_lines(), [message])


class Extract(OutputCase):
    def setUp(self):
        super().setUp()
        self.write("two.pak", TWO_FONTS)

    def test_files_in_dir_are_kept_unless_force(self):
        for name in EXTRACTED:
            with self.subTest(name=name):
                self.write("e/" + name, HAND_WRITTEN)
                run = self.tool("extract", "two.pak", "e")
                target = os.path.join("e", name)
                self.assertRefused(
                    run, "glyphpak-tool extract: %s exists; --force replaces it" % native(target))
                # Checked before the first file is written: DIR is as it was.
                self.assertEqual(os.listdir(self.path("e")), [name])
                self.assertEqual(read(self.path(target)), HAND_WRITTEN)
                os.remove(self.path(target))
        run = self.tool("extract", "two.pak", "e")
        self.assertEqual(run.status, 0, run.stderr)
        self.write("e/fonts.lst", HAND_WRITTEN)
        run = self.tool("extract", "two.pak", "e", "--force")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertTrue(read(self.path("e/fonts.lst")).startswith(b"; Extracted by glyphpak-tool"))

    def test_the_package_in_dir_is_never_written_over(self):
        # The package under a name extract would write, with and without --force.
        for name in EXTRACTED:
            for force in [[], ["--force"]]:
                with self.subTest(name=name, force=force):
                    self.write("x/" + name, TWO_FONTS)
                    package = os.path.join("x", name)
                    run = self.tool("extract", package, "x", *force)
                    self.assertRefused(run, "glyphpak-tool extract: %s is the input %s itself; "
                                       "it would be overwritten" % (native(package), package))
                    self.assertEqual(read(self.path(package)), TWO_FONTS)
                    self.assertEqual(os.listdir(self.path("x")), [name])
                    os.remove(self.path(package))

    @unittest.skipIf(WINDOWS, "symbolic links made on the Linux side")
    def test_a_symbolic_link_in_dir_is_not_followed(self):
        self.write("victim.txt", HAND_WRITTEN)
        os.mkdir(self.path("e"))
        os.symlink("../victim.txt", self.path("e/font_1.txt"))
        run = self.tool("extract", "two.pak", "e")
        self.assertRefused(run, "glyphpak-tool extract: e/font_1.txt exists; --force replaces it")
        self.assertTrue(os.path.islink(self.path("e/font_1.txt")))
        # With --force the link itself is replaced; the file it named is not touched.
        run = self.tool("extract", "two.pak", "e", "--force")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertFalse(os.path.islink(self.path("e/font_1.txt")))
        self.assertTrue(read(self.path("e/font_1.txt")).startswith(b"; font index 1"))
        self.assertEqual(read(self.path("victim.txt")), HAND_WRITTEN)
        # A dangling link is something there too.
        os.remove(self.path("e/fonts.lst"))
        os.symlink("../planted.lst", self.path("e/fonts.lst"))
        os.remove(self.path("e/font_1.txt"))
        os.remove(self.path("e/font_3.txt"))
        run = self.tool("extract", "two.pak", "e")
        self.assertRefused(run, "glyphpak-tool extract: e/fonts.lst exists; --force replaces it")
        self.assertFalse(os.path.exists(self.path("planted.lst")))


class OutputOntoInput(OutputCase):
    def test_export_c_and_export_bdf_refuse_their_package(self):
        self.write("two.pak", TWO_FONTS)
        if not WINDOWS:
            os.symlink("two.pak", self.path("soft.pak"))
        os.link(self.path("two.pak"), self.path("hard.pak"))
        spellings = ["two.pak", "./two.pak", "hard.pak"] + ([] if WINDOWS else ["soft.pak"])
        commands = [("export-c", ["--name", "x"]), ("export-bdf", ["--font", "1"])]
        for command, options in commands:
            for output in spellings:
                with self.subTest(command=command, output=output):
                    run = self.tool(command, "two.pak", *options, "-o", output)
                    self.assertRefused(run, "glyphpak-tool %s: %s is the input two.pak itself; "
                                       "it would be overwritten" % (command, output))
                    self.assertEqual(read(self.path("two.pak")), TWO_FONTS)

    def test_import_refuses_its_font_file(self):
        if WINDOWS or not import_built(self.cwd):
            self.skipTest("this glyphpak-tool has no import")
        font = bdf_font(TINY_GLYPHS, 3, 1)
        self.write("tiny.bdf", font)
        run = self.tool("import", "tiny.bdf", "--first", 64, "--last", 67, "-o", "./tiny.bdf")
        self.assertRefused(run, "glyphpak-tool import: ./tiny.bdf is the input tiny.bdf itself; "
                           "it would be overwritten")
        self.assertEqual(read(self.path("tiny.bdf")), font.encode())


@unittest.skipIf(WINDOWS, "POSIX permission bits")
class PermissionsKept(OutputCase):
    def test_a_replaced_output_keeps_bits_the_umask_would_change(self):
        # 0664 under umask 022: a file created anew would get 0644.
        self.write("two.pak", TWO_FONTS)
        self.write("two.h", "the previous header\n")
        os.chmod(self.path("two.h"), 0o664)
        previous = os.umask(0o022)
        try:
            run = self.tool("export-c", "two.pak", "--name", "two", "-o", "two.h")
        finally:
            os.umask(previous)
        self.assertEqual(run.status, 0, run.stderr)
        self.assertTrue(read(self.path("two.h")).startswith(b"/* two.pak (560 bytes)"))
        self.assertEqual(stat.S_IMODE(os.stat(self.path("two.h")).st_mode), 0o664)


if __name__ == "__main__":
    unittest.main()
