"""What the build installs and packages: `cmake --install` into a staging folder and the installed
programs run from there, the man pages as man-db reads them (on Windows, as plain text), the
decoder's sources compiled from where they are installed, and the binary packages CPack makes (a
.deb on Linux, a .zip and an installer for Windows), listed, unpacked or installed, and their
programs run."""

import gzip
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile

from glyphpak_run import PLATFORM, SOURCE_DIR, program_path, run_glyphpak
from messages import summary
from test_import import TINY_DEFINITION, TINY_GLYPHS, bdf_font

BINARY_DIR = os.environ.get("GLYPHPAK_BINARY_DIR", "")
VERSION = os.environ.get("GLYPHPAK_VERSION", "")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
CPACK = os.environ.get("CPACK_COMMAND", "cpack")
WINDOWS = PLATFORM == "windows"
EXE = ".exe" if WINDOWS else ""
# Debian keeps man pages compressed; the Windows package holds the pages as they are.
MAN_SUFFIX = "" if WINDOWS else ".gz"
# The display-side decoder, as users copy it into their firmware, and its example; installed
# name and source path.
RUNTIME_FILES = {
    "share/glyphpak/runtime/glyphpak_font.h": "runtime/glyphpak_font.h",
    "share/glyphpak/runtime/glyphpak_font.c": "runtime/glyphpak_font.c",
    "share/glyphpak/runtime/glyphpak_compact.c": "runtime/glyphpak_compact.c",
    "share/doc/glyphpak/examples/draw_text.c": "runtime/examples/draw_text.c",
}
# The firmware example, every file of it, with its toolchain file and linker script.
FIRMWARE_EXAMPLE_FILES = sorted(os.listdir(os.path.join(SOURCE_DIR, "examples", "firmware")))
RUNTIME_FILES.update({"share/doc/glyphpak/examples/firmware/" + name: "examples/firmware/" + name
                      for name in FIRMWARE_EXAMPLE_FILES})

# The README's pages and the pictures they show, where the README's links find them.
DOC_FILES = {"share/doc/glyphpak/" + folder + "/" + name: folder + "/" + name
             for folder, suffix in (("docs", ".md"), ("doc", ".png"))
             for name in os.listdir(os.path.join(SOURCE_DIR, folder)) if name.endswith(suffix)}

# Every file an install holds, relative to the prefix. A new installed file belongs here.
INSTALLED = {
    "bin/glyphpak" + EXE,
    "bin/glyphpak-tool" + EXE,
    "share/doc/glyphpak/README.md",
    "share/man/man1/glyphpak.1" + MAN_SUFFIX,
    "share/man/man1/glyphpak-tool.1" + MAN_SUFFIX,
    "lib/cmake/glyphpak/glyphpakConfig.cmake",
    "lib/cmake/glyphpak/glyphpakConfigVersion.cmake",
    "lib/cmake/glyphpak/glyphpak_functions.cmake",
} | set(RUNTIME_FILES) | set(DOC_FILES)
PROGRAMS = {"bin/glyphpak" + EXE, "bin/glyphpak-tool" + EXE}
# Windows has no man: there the pages are also plain text beside the README (where groff made them).
TEXT_PAGES = WINDOWS and os.path.exists(os.path.join(BINARY_DIR, "man", "glyphpak.1.txt"))
if TEXT_PAGES:
    INSTALLED |= {"share/doc/glyphpak/glyphpak.1.txt", "share/doc/glyphpak/glyphpak-tool.1.txt"}


def built_with_editor():
    """Whether the built glyphpak-tool runs `edit` itself (the editor is part of the program)."""
    tool = os.path.join(BINARY_DIR, "tools", "glyphpak-tool" + EXE)
    if not BINARY_DIR or not os.path.exists(tool):
        return False
    done = run_glyphpak(["edit", "--help"], os.getcwd(), program=tool)
    return done.status == 0 and b"not available in this build" not in done.stdout + done.stderr


HAS_EDITOR = built_with_editor()

TOOL_SUBCOMMANDS = ["info", "check", "show", "extract", "export-c", "lint", "render", "specimen",
                    "import", "export-bdf", "edit", "diff"]
# Per page: the sections it must have (NAME first) and its exit statuses, in order.
MAN_PAGES = [
    ("glyphpak", ["SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "FILES", "SEE ALSO"], ["0", "4", "8"]),
    ("glyphpak-tool", ["SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "SEE ALSO"],
     ["0", "1", "2"]),
]

# "10" in font 1 of the bundled example (5 x 7, monospaced) one pixel apart, as its definition
# file draws the two digits.
DIGIT_ONE = ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."]
DIGIT_ZERO = [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."]

USAGE_FIRST_LINE = b'Usage: glyphpak "font list file" "Mevo font file"'
# The bundled example: four fonts, 1,848 bytes of payload after the 6-byte header.
EXAMPLE_SUMMARY = summary(4, 1848)
EXAMPLE_SIZE = 1854


def files_under(folder):
    found = set()
    for directory, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(directory, name), folder).replace(os.sep, "/"))
    return found


def copy_example(destination):
    shutil.copytree(os.path.join(SOURCE_DIR, "examples"), destination,
                    ignore=shutil.ignore_patterns("*.pak", "glyphpak.LOG"))


def pbm_of(rows):
    """A binary PBM (P4) of rows of "." and "#": each row packed into bytes, leftmost pixel in
    the most significant bit, 1 for ink."""
    width = len(rows[0])
    data = b"P4\n%d %d\n" % (width, len(rows))
    for row in rows:
        bits = row.replace(".", "0").replace("#", "1").ljust((width + 7) // 8 * 8, "0")
        data += bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    return data


def man_sections(text):
    """The rendered page's section headings, in order."""
    return re.findall(r"^([A-Z][A-Z ]+)$", text, re.MULTILINE)


def roff_subsection(source, title):
    """The source lines of the subsection whose heading starts with `title`, up to the next
    heading, with roff's \\- read as the hyphen it prints."""
    match = re.search(r"^\.SS %s .*?(?=^\.S[SH] )" % re.escape(title),
                      source.replace("\\-", "-"), re.MULTILINE | re.DOTALL)
    return match.group(0) if match else ""


def checked(command, **kwargs):
    completed = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               timeout=300, **kwargs)
    if completed.returncode != 0:
        raise AssertionError("%s exited with %d:\n%s%s" % (
            command, completed.returncode, completed.stdout.decode(errors="replace"),
            completed.stderr.decode(errors="replace")))
    return completed


@unittest.skipUnless(BINARY_DIR and VERSION, "CTest sets GLYPHPAK_BINARY_DIR and GLYPHPAK_VERSION")
class InstallTestCase(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-install-")
        self.tmp = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def assertRunsTheExample(self, program):
        """The program compiles the bundled example exactly as the built one does."""
        installed_dir = os.path.join(self.tmp, "example-installed")
        built_dir = os.path.join(self.tmp, "example-built")
        copy_example(installed_dir)
        copy_example(built_dir)
        run = run_glyphpak(["fonts.lst", "example.pak"], installed_dir, program=program)
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(run.messages()[-2], EXAMPLE_SUMMARY)
        self.assertEqual(len(run.read("example.pak")), EXAMPLE_SIZE)
        built = run_glyphpak(["fonts.lst", "example.pak"], built_dir)
        self.assertEqual(run.read("example.pak"), built.read("example.pak"))


class StagingInstall(InstallTestCase):
    def setUp(self):
        super().setUp()
        self.prefix = os.path.join(self.tmp, "stage")
        checked([CMAKE, "--install", BINARY_DIR, "--prefix", self.prefix])

    def test_installs_the_programs_the_readme_the_man_pages_and_the_decoder(self):
        self.assertEqual(files_under(self.prefix), INSTALLED)
        for program in PROGRAMS:
            self.assertTrue(os.access(os.path.join(self.prefix, program), os.X_OK), program)
        copies = dict(RUNTIME_FILES, **DOC_FILES, **{"share/doc/glyphpak/README.md": "README.md"})
        for installed, source in copies.items():
            with open(os.path.join(SOURCE_DIR, source), "rb") as f:
                original = f.read()
            with open(os.path.join(self.prefix, installed), "rb") as f:
                self.assertEqual(f.read(), original, installed)

    @unittest.skipIf(WINDOWS, "the installed sources are compiled with the host's C compiler")
    @unittest.skipUnless(shutil.which("cc"), "no C compiler")
    def test_the_installed_example_builds_against_the_installed_decoder(self):
        runtime = os.path.join(self.prefix, "share/glyphpak/runtime")
        program = os.path.join(self.tmp, "draw_text")
        checked(["cc", "-std=c99", "-Wall", "-Werror", "-I", runtime, "-o", program,
                 os.path.join(self.prefix, "share/doc/glyphpak/examples/draw_text.c"),
                 os.path.join(runtime, "glyphpak_font.c")])
        example = os.path.join(self.tmp, "example")
        copy_example(example)
        run = run_glyphpak(["fonts.lst", "example.pak"], example)
        self.assertEqual(run.status, 0, run.stdout)
        picture = os.path.join(self.tmp, "ten.pbm")
        checked([program, os.path.join(example, "example.pak"), "1", "10", picture])
        with open(picture, "rb") as f:
            self.assertEqual(f.read(), pbm_of([one + "." + zero
                                               for one, zero in zip(DIGIT_ONE, DIGIT_ZERO)]))

    def test_the_installed_programs_run(self):
        self.assertRunsTheExample(os.path.join(self.prefix, "bin", "glyphpak" + EXE))
        run = run_glyphpak(["--version"], self.tmp,
                           program=os.path.join(self.prefix, "bin", "glyphpak-tool" + EXE))
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stdout.replace(b"\r", b""), b"glyphpak-tool %s\n" % VERSION.encode())

    @unittest.skipUnless(HAS_EDITOR, "this build has no editor")
    def test_the_installed_tool_alone_holds_the_editor(self):
        # One program: a copy of the installed tool in a folder of its own still edits.
        alone = os.path.join(self.tmp, "alone")
        os.mkdir(alone)
        shutil.copy(os.path.join(self.prefix, "bin", "glyphpak-tool" + EXE), alone)
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, "bin"))),
                         sorted(os.path.basename(p) for p in PROGRAMS))
        run = run_glyphpak(["edit", "--help"], self.tmp,
                           program=os.path.join(alone, "glyphpak-tool" + EXE))
        self.assertEqual(run.status, 0, run.stderr)
        self.assertIn(b"Usage: glyphpak-tool edit", run.stdout)
        self.assertIn(b"--port", run.stdout)

    @unittest.skipIf(WINDOWS, "man-db reads the Debian pages")
    @unittest.skipUnless(shutil.which("man") and shutil.which("lexgrog"), "man-db is not installed")
    def test_the_man_pages_read_without_warnings(self):
        env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
        for name, sections, statuses in MAN_PAGES:
            with self.subTest(page=name):
                compressed = os.path.join(self.prefix, "share/man/man1", name + ".1.gz")
                page = os.path.join(self.tmp, name + ".1")
                with gzip.open(compressed, "rb") as f, open(page, "wb") as out:
                    out.write(f.read())
                rendered = checked(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z",
                                    page], env=env)
                self.assertEqual(rendered.stderr, b"")
                text = checked(["man", "-l", page], env=env).stdout.decode()
                headings = man_sections(text)
                self.assertEqual(headings[0], "NAME")
                for heading in sections:
                    self.assertIn(heading, headings)
                # The exit statuses, each an item of their section.
                following = headings[headings.index("EXIT STATUS") + 1]
                status_items = text.split("\nEXIT STATUS\n", 1)[1].split("\n" + following, 1)[0]
                self.assertEqual(re.findall(r"^ {7}(\d+) ", status_items, re.MULTILINE), statuses)
                self.assertIn("glyphpak " + VERSION, text.splitlines()[-1])
                # whatis and apropos read the NAME line.
                whatis = checked(["lexgrog", compressed]).stdout.decode()
                self.assertRegex(whatis, r': "%s - \S.*"$' % re.escape(name))

    @unittest.skipUnless(TEXT_PAGES, "the pages as text are made for Windows where groff is")
    def test_the_text_pages_read_as_the_man_pages(self):
        for name, sections, statuses in MAN_PAGES:
            with self.subTest(page=name):
                with open(os.path.join(self.prefix, "share/doc/glyphpak", name + ".1.txt"),
                          "rb") as f:
                    text = f.read().decode("ascii")
                # Plain text: no overstriking, no escape sequences, no roff request left.
                self.assertNotIn("\b", text)
                self.assertNotIn("\x1b", text)
                self.assertEqual(re.findall(r"^\.[A-Za-z]{1,2}\b", text, re.MULTILINE), [])
                headings = man_sections(text)
                self.assertEqual(headings[0], "NAME")
                self.assertRegex(text, r"\nNAME\n {7}%s - \S" % re.escape(name))
                for heading in sections:
                    self.assertIn(heading, headings)
                following = headings[headings.index("EXIT STATUS") + 1]
                status_items = text.split("\nEXIT STATUS\n", 1)[1].split("\n" + following, 1)[0]
                self.assertEqual(re.findall(r"^ {7}(\d+) ", status_items, re.MULTILINE), statuses)
                self.assertIn("glyphpak " + VERSION, text.rstrip("\n").splitlines()[-1])

    def test_the_tool_page_has_every_subcommand_with_every_option(self):
        if WINDOWS:
            with open(os.path.join(self.prefix, "share/man/man1/glyphpak-tool.1"), "rb") as f:
                source = f.read().decode()
        else:
            with gzip.open(os.path.join(self.prefix, "share/man/man1/glyphpak-tool.1.gz")) as f:
                source = f.read().decode()
        tool = os.path.join(self.prefix, "bin", "glyphpak-tool" + EXE)

        def help_of(*subcommand):
            # The installed tool itself (through the emulator for the Windows build).
            run = run_glyphpak(list(subcommand) + ["--help"], self.tmp, program=tool)
            self.assertEqual(run.status, 0, run.stderr)
            return run.stdout.decode().replace("\r\n", "\n")

        listed = help_of()
        listed = re.findall(r"^  ([a-z][a-z-]*) ", listed.split("Subcommands:", 1)[1],
                            re.MULTILINE)
        self.assertEqual(sorted(listed), sorted(TOOL_SUBCOMMANDS))
        for subcommand in TOOL_SUBCOMMANDS:
            with self.subTest(subcommand=subcommand):
                section = roff_subsection(source, subcommand)
                self.assertNotEqual(section, "", "no subsection for " + subcommand)
                usage = help_of(subcommand)
                options = set(re.findall(r"(?<![\w-])(--[a-z][a-z0-9-]*)", usage))
                options |= set(re.findall(r"^  (-[a-z]),--", usage, re.MULTILINE))
                missing = [option for option in sorted(options - {"-h", "--help"})
                           if not re.search(r"(?<![\w-])%s(?![\w-])" % option, section)]
                self.assertEqual(missing, [])


class BinaryPackage(InstallTestCase):
    def make_package(self, generator, pattern):
        out = os.path.join(self.tmp, "packages")
        checked([CPACK, "-G", generator, "-B", out,
                 "--config", os.path.join(BINARY_DIR, "CPackConfig.cmake")])
        made = [name for name in os.listdir(out) if re.fullmatch(pattern, name)]
        self.assertEqual(len(made), 1, os.listdir(out))
        return os.path.join(out, made[0])

    @unittest.skipIf(WINDOWS, "the Windows build makes a .zip")
    @unittest.skipUnless(shutil.which("dpkg-deb"), "dpkg-deb is not installed")
    def test_the_deb_holds_the_installed_files_under_usr(self):
        deb = self.make_package("DEB", r"glyphpak_%s_[a-z0-9]+\.deb" % re.escape(VERSION))
        listing = checked(["dpkg-deb", "--contents", deb]).stdout.decode().splitlines()
        files = {}
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            if not path.endswith("/"):
                files[path] = (mode, owner)
        self.assertEqual(set(files), {"./usr/" + name for name in INSTALLED})
        for name in INSTALLED:
            mode, owner = files["./usr/" + name]
            self.assertEqual(owner, "root/root")
            self.assertEqual(mode, "-rwxr-xr-x" if name in PROGRAMS else "-rw-r--r--", name)
        fields = checked(["dpkg-deb", "--field", deb, "Package", "Version"]).stdout.decode()
        self.assertEqual(fields.splitlines(), ["Package: glyphpak", "Version: " + VERSION])
        depends = checked(["dpkg-deb", "--field", deb, "Depends"]).stdout.decode()
        self.assertIn("libc6", depends)

        unpacked = os.path.join(self.tmp, "unpacked")
        checked(["dpkg-deb", "-x", deb, unpacked])
        self.assertRunsTheExample(os.path.join(unpacked, "usr", "bin", "glyphpak"))

    @unittest.skipUnless(WINDOWS, "the Linux build makes a .deb")
    def test_the_zip_holds_the_installed_files_in_one_folder(self):
        archive = self.make_package("ZIP", r"glyphpak-%s-windows-x86_64\.zip" % re.escape(VERSION))
        top = os.path.basename(archive)[: -len(".zip")]
        with zipfile.ZipFile(archive) as z:
            names = {n for n in z.namelist() if not n.endswith("/")}
            self.assertEqual(names, {top + "/" + name for name in INSTALLED})
            unpacked = os.path.join(self.tmp, "unpacked")
            z.extractall(unpacked)
        self.assertRunsTheExample(os.path.join(unpacked, top, "bin", "glyphpak.exe"))


    @unittest.skipUnless(WINDOWS, "the installer is a Windows program")
    @unittest.skipUnless(shutil.which("makensis"), "makensis is not installed (Debian: nsis)")
    def test_the_installer_installs_a_working_toolkit_and_uninstalls_it(self):
        installer = self.make_package("NSIS", r"glyphpak-%s-win64\.exe" % re.escape(VERSION))
        # A PE32+ program (machine x86-64): 64-bit Windows without its 32-bit layer starts it.
        with open(installer, "rb") as f:
            head = f.read(4096)
        pe = int.from_bytes(head[0x3C:0x40], "little")
        self.assertEqual(head[pe : pe + 4], b"PE\x00\x00")
        self.assertEqual(int.from_bytes(head[pe + 4 : pe + 6], "little"), 0x8664)

        # Silently (/S) into a folder of this test's (/D=, which must come last and unquoted,
        # so a path without spaces).
        folder = os.path.join(self.tmp, "installed")
        run = run_glyphpak(["/S", "/D=" + program_path(folder)], self.tmp, program=installer)
        self.assertEqual(run.status, 0, run.stdout + run.stderr)
        self.assertEqual(files_under(folder), INSTALLED | {"Uninstall.exe"})
        key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\glyphpak"
        registered = run_glyphpak(["query", key, "/v", "UninstallString"], self.tmp,
                                  program="reg.exe")
        self.assertEqual(registered.status, 0, registered.stderr)
        self.assertIn(program_path(os.path.join(folder, "Uninstall.exe")).encode(),
                      registered.stdout)

        # The installed programs: the bundled example's exact package, and the tool's import,
        # PNG output and JSON.
        bin_dir = os.path.join(folder, "bin")
        self.assertRunsTheExample(os.path.join(bin_dir, "glyphpak.exe"))
        tool = os.path.join(bin_dir, "glyphpak-tool.exe")
        work = os.path.join(self.tmp, "work")
        copy_example(work)
        self.assertEqual(run_glyphpak(["fonts.lst", "example.pak"], work).status, 0)
        with open(os.path.join(work, "tiny.bdf"), "w") as f:
            f.write(bdf_font(TINY_GLYPHS, 3, 1))
        run = run_glyphpak(["import", "tiny.bdf", "--first", "64", "--last", "67", "-o",
                            "tiny.txt"], work, program=tool)
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(work, "tiny.txt"), "rb") as f:
            self.assertEqual(f.read().decode("latin-1"), TINY_DEFINITION)
        args = ["render", "example.pak", "--font", "1", "--text", "10", "--png"]
        run = run_glyphpak(args + ["installed.png"], work, program=tool)
        self.assertEqual(run.status, 0, run.stderr)
        built = run_glyphpak(args + ["built.png"], work,
                             program=os.path.join(BINARY_DIR, "tools", "glyphpak-tool.exe"))
        self.assertEqual(built.status, 0, built.stderr)
        with open(os.path.join(work, "installed.png"), "rb") as a, \
                open(os.path.join(work, "built.png"), "rb") as b:
            picture = a.read()
            self.assertEqual(picture[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(picture, b.read())
        run = run_glyphpak(["info", "--json", "example.pak"], work, program=tool)
        self.assertEqual(run.status, 0, run.stderr)
        info = json.loads(run.stdout)
        self.assertEqual(info["package"], "example.pak")
        self.assertEqual(len(info["fonts"]), 4)

        # The uninstaller copies itself elsewhere and goes on from there after it returns; it
        # removes every file and the folder, and its entry in the list of programs.
        run = run_glyphpak(["/S"], self.tmp, program=os.path.join(folder, "Uninstall.exe"))
        self.assertEqual(run.status, 0, run.stdout + run.stderr)
        for _ in range(600):
            if not os.path.exists(folder):
                break
            time.sleep(0.1)
        self.assertFalse(os.path.exists(folder), sorted(files_under(folder)))
        gone = run_glyphpak(["query", key], self.tmp, program="reg.exe")
        self.assertNotEqual(gone.status, 0, gone.stdout)


if __name__ == "__main__":
    unittest.main()
