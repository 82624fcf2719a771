"""Nothing a subcommand writes takes the place of what it reads or of what is already there:
extract keeps the files in DIR unless --force, never follows a symbolic link there and never
writes over the package; -o of export-c, export-bdf and import refuses its own input under any
name; an output that replaces a file keeps the file's permission bits. Where an output cannot be
replaced by a rename (its folder takes no new file, it is a mount point) it is written in place,
as the package is; a symbolic link to it stays, however long the path it leads to."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

from edit_server import Editor, copy_examples, editor_available
from glyphpak_run import PLATFORM, GlyphpakTestCase, program_path, run_glyphpak
from test_glyphpak_package_safety import can_unshare_mounts, deep_folder
from test_import import TINY_GLYPHS, bdf_font, import_built
from tool_packages import TWO_FONTS
from tool_run import TOOL, run_tool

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
        # With --force the link itself is replaced; the file it named is not touched. The new file
        # has the bits of a newly created file, not the link's own 0777.
        run = run_glyphpak(["extract", "two.pak", "e", "--force"], self.cwd, program=TOOL,
                           preexec_fn=lambda: os.umask(0o022))
        self.assertEqual(run.status, 0, run.stderr)
        self.assertFalse(os.path.islink(self.path("e/font_1.txt")))
        self.assertEqual(stat.S_IMODE(os.lstat(self.path("e/font_1.txt")).st_mode), 0o644)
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


NOBODY = 65534


def as_nobody():
    """A preexec_fn: the child runs as the unprivileged user, for whom permissions hold."""
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


@unittest.skipIf(WINDOWS or os.geteuid() != 0, "Linux, as root: runs as another user")
class FolderTakesNoNewFile(OutputCase):
    """A writable output in a folder of mode 555, written by a user who may not add files there:
    each output is written in place, as the package is, and stays the same file."""

    def setUp(self):
        super().setUp()
        os.chmod(self.cwd, 0o755)
        # The tool is run from a copy that nobody may reach: the build tree may lie in a folder
        # that only root enters, as a clone in /root does.
        folder = tempfile.mkdtemp(prefix="glyphpak-nobody-")
        self.addCleanup(shutil.rmtree, folder)
        os.chmod(folder, 0o755)
        self.program = shutil.copy2(TOOL, os.path.join(folder, os.path.basename(TOOL)))
        self.write("two.pak", TWO_FONTS)
        self.write("two.lst", "1 font_1.txt\n")
        self.write("font_1.txt", "; First char: 65\n; Last char: 65\n; Type: monospaced\n"
                   "; Max width: 3\n; Height: 2\n65\n#.#\n.#.\n")
        os.mkdir(self.path("ro"))
        os.mkdir(self.path("rw"))

    def written_in_place(self, args, name):
        """Runs the command as nobody onto ro/NAME (a writable file there) and, for what it
        should hold, onto rw/NAME in a folder that takes new files; returns the run."""
        reference = self.tool(*args, "-o", "rw/" + name)
        self.assertEqual(reference.status, 0, reference.stderr)
        self.write("ro/" + name, "the previous output\n")
        os.chmod(self.path("ro/" + name), 0o666)
        os.chmod(self.path("ro"), 0o555)
        inode = os.stat(self.path("ro/" + name)).st_ino
        try:
            run = run_glyphpak(list(args) + ["-o", "ro/" + name], self.cwd, program=self.program,
                               preexec_fn=as_nobody)
        finally:
            os.chmod(self.path("ro"), 0o755)
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(read(self.path("ro/" + name)), read(self.path("rw/" + name)))
        self.assertEqual(os.stat(self.path("ro/" + name)).st_ino, inode)
        return run

    def test_export_c_export_bdf_and_import_write_in_place(self):
        cases = [
            (["export-c", "two.pak", "--name", "two"], "two.h"),
            (["export-c", "--list", "two.lst", "--name", "two"], "list.h"),
            (["export-bdf", "two.pak", "--font", "1"], "two.bdf"),
        ]
        if import_built(self.cwd):
            self.write("tiny.bdf", bdf_font(TINY_GLYPHS, 3, 1))
            cases.append((["import", "tiny.bdf", "--first", 64, "--last", 67], "tiny.txt"))
        written = []
        for args, name in cases:
            with self.subTest(command=args[0], output=name):
                self.written_in_place([str(a) for a in args], name)
                written.append(name)
                # No new file was left beside it.
                self.assertEqual(sorted(os.listdir(self.path("ro"))), sorted(written))
        # A new file there still cannot be made.
        os.chmod(self.path("ro"), 0o555)
        try:
            run = run_glyphpak(["export-c", "two.pak", "--name", "two", "-o", "ro/new.h"],
                               self.cwd, program=self.program, preexec_fn=as_nobody)
        finally:
            os.chmod(self.path("ro"), 0o755)
        self.assertEqual(run.status, 2)
        self.assertEqual(run.stderr, b"glyphpak-tool export-c: cannot create ro/new.h: "
                                     b"Permission denied\n")
        self.assertEqual(sorted(os.listdir(self.path("ro"))), sorted(written))

    def test_an_editor_save_is_written_in_place(self):
        reason = editor_available()
        if reason:
            self.skipTest(reason)
        copy_examples(self.cwd)
        icons = self.path("fonts/icons.txt")
        before = read(icons)
        listing = sorted(os.listdir(self.path("fonts")))
        os.chmod(icons, 0o666)
        os.chmod(self.path("fonts"), 0o555)
        inode = os.stat(icons).st_ino
        try:
            with Editor("fonts.lst", self.cwd, preexec_fn=as_nobody,
                        program=self.program) as editor:
                font = editor.font(3)
                font["glyphs"]["1"][0] = "#.#.#.#."
                status, answer = editor.json("PUT", "/api/font/3", font)
                self.assertEqual(status, 200, answer)
                self.assertEqual(editor.font(3)["glyphs"]["1"][0], "#.#.#.#.")
        finally:
            os.chmod(self.path("fonts"), 0o755)
        after = read(icons)
        self.assertEqual(os.stat(icons).st_ino, inode)
        self.assertIn(b"\n#.#.#.#.\n", after)
        self.assertNotIn(b"\n#.#.#.#.\n", before)
        self.assertEqual(sorted(os.listdir(self.path("fonts"))), listing)


class OutputAtAMountPoint(OutputCase):
    def test_the_mounted_file_receives_the_header(self):
        reason = can_unshare_mounts()
        if reason:
            self.skipTest(reason)
        self.write("two.pak", TWO_FONTS)
        self.write("src.h", "the previous header\n")
        self.write("mnt.h", "under the mount\n")
        run = self.tool("export-c", "two.pak", "--name", "two", "-o", "ref.h")
        self.assertEqual(run.status, 0, run.stderr)
        script = 'mount --bind src.h mnt.h && exec "$0" export-c two.pak --name two -o mnt.h'
        done = subprocess.run(["unshare", "-m", "sh", "-c", script,
                               program_path(os.path.abspath(TOOL))], cwd=self.cwd,
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(read(self.path("src.h")), read(self.path("ref.h")))
        self.assertEqual(read(self.path("mnt.h")), b"under the mount\n")
        self.assertEqual(sorted(os.listdir(self.path("."))),
                         ["mnt.h", "ref.h", "src.h", "two.pak"])


@unittest.skipIf(WINDOWS, "symbolic links made on the Linux side")
class OutputThroughALongLinkChain(OutputCase):
    def test_the_file_at_the_end_is_replaced_and_the_link_stays(self):
        self.write("two.pak", TWO_FONTS)
        names = deep_folder(self.cwd, 45, 100)
        os.symlink("/".join(names[:30]), self.path("mid"))
        text = "mid/" + "/".join(names[30:]) + "/two.h"
        os.symlink(text, self.path("long.h"))
        with open(self.path(text), "wb") as f:
            f.write(b"the previous header\n")
        run = self.tool("export-c", "two.pak", "--name", "two", "-o", "long.h")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(os.readlink(self.path("long.h")), text)
        self.assertTrue(read(self.path(text)).startswith(b"/* two.pak (560 bytes)"))
        self.assertEqual(os.listdir(os.path.dirname(self.path(text))), ["two.h"])


if __name__ == "__main__":
    unittest.main()
