"""What the build installs and packages: `cmake --install` into a staging folder and the installed
programs run from there, the man page as man-db reads it, and the binary package CPack makes (a
.deb on Linux, a .zip for Windows), listed, unpacked and its program run."""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

from glyphpak_run import PLATFORM, SOURCE_DIR, run_glyphpak
from messages import summary

BINARY_DIR = os.environ.get("GLYPHPAK_BINARY_DIR", "")
VERSION = os.environ.get("GLYPHPAK_VERSION", "")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
CPACK = os.environ.get("CPACK_COMMAND", "cpack")
WINDOWS = PLATFORM == "windows"
EXE = ".exe" if WINDOWS else ""
# Debian keeps man pages compressed; the Windows package holds the page as it is.
MAN_PAGE = "share/man/man1/glyphpak.1" + ("" if WINDOWS else ".gz")

# Every file an install holds, relative to the prefix. A new installed file belongs here.
INSTALLED = {
    "bin/glyphpak" + EXE,
    "bin/glyphpak-tool" + EXE,
    "share/doc/glyphpak/README.md",
    MAN_PAGE,
}
PROGRAMS = {"bin/glyphpak" + EXE, "bin/glyphpak-tool" + EXE}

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

    def test_installs_the_programs_the_readme_and_the_man_page(self):
        self.assertEqual(files_under(self.prefix), INSTALLED)
        for program in PROGRAMS:
            self.assertTrue(os.access(os.path.join(self.prefix, program), os.X_OK), program)
        with open(os.path.join(SOURCE_DIR, "README.md"), "rb") as f:
            readme = f.read()
        with open(os.path.join(self.prefix, "share/doc/glyphpak/README.md"), "rb") as f:
            self.assertEqual(f.read(), readme)

    def test_the_installed_programs_run(self):
        self.assertRunsTheExample(os.path.join(self.prefix, "bin", "glyphpak" + EXE))
        run = run_glyphpak(["--version"], self.tmp,
                           program=os.path.join(self.prefix, "bin", "glyphpak-tool" + EXE))
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stdout.replace(b"\r", b""), b"glyphpak-tool %s\n" % VERSION.encode())

    @unittest.skipIf(WINDOWS, "man-db reads the Debian page")
    @unittest.skipUnless(shutil.which("man") and shutil.which("lexgrog"), "man-db is not installed")
    def test_the_man_page_reads_without_warnings(self):
        compressed = os.path.join(self.prefix, MAN_PAGE)
        page = os.path.join(self.tmp, "glyphpak.1")
        with gzip.open(compressed, "rb") as f, open(page, "wb") as out:
            out.write(f.read())
        env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
        rendered = checked(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                           env=env)
        self.assertEqual(rendered.stderr, b"")
        text = checked(["man", "-l", page], env=env).stdout.decode()
        headings = re.findall(r"^([A-Z][A-Z ]+)$", text, re.MULTILINE)
        self.assertEqual(headings[0], "NAME")
        for heading in ["SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "FILES"]:
            self.assertIn(heading, headings)
        # The three exit statuses, each an item of their section.
        statuses = text.split("EXIT STATUS", 1)[1].split("\nFILES", 1)[0]
        self.assertEqual(re.findall(r"^ {7}(\d+) ", statuses, re.MULTILINE), ["0", "4", "8"])
        self.assertIn("glyphpak " + VERSION, text.splitlines()[-1])
        # whatis and apropos read the NAME line.
        whatis = checked(["lexgrog", compressed]).stdout.decode()
        self.assertRegex(whatis, r': "glyphpak - \S.*"$')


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


if __name__ == "__main__":
    unittest.main()
