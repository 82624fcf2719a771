"""The documented commands in the order they are given: the README's set-up `./scripts/demo` on a
fresh copy of the sources, then docs/installing.md's `cmake --install build/release` and
`(cd build/release && cpack)`, exactly as written there but for the prefix, which is a staging
folder here. The demo's build must hold everything that the install takes."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from glyphpak_run import PLATFORM, SOURCE_DIR
from test_install import INSTALLED, files_under

VERSION = os.environ.get("GLYPHPAK_VERSION", "")
TOOL = os.environ.get("GLYPHPAK_TOOL", "")
# The TrueType font of the README's quick starts (Debian's fonts-dejavu-core).
QUICK_START_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LEFT_OUT = shutil.ignore_patterns("*.pak", "glyphpak.LOG", "__pycache__")


def not_copied(folder, names):
    """What the copy leaves out: the build trees and the repository at the top, and what runs of
    the example and the tests leave anywhere."""
    left_out = set(LEFT_OUT(folder, names))
    if os.path.samefile(folder, SOURCE_DIR):
        left_out |= {"build", ".git"} & set(names)
    return left_out


def doc_section(page, title=None):
    """A page's text (relative to the top of the tree), or that of its section `## title`."""
    with open(os.path.join(SOURCE_DIR, page), encoding="utf-8") as f:
        text = f.read() + "\n## "
    if title is None:
        return text
    return re.search(r"^## %s\n(.*?)(?=^## )" % re.escape(title), text, re.M | re.S).group(1)


def fenced(page, title, language):
    """The fenced blocks of one language in a page or one of its sections, as they stand."""
    return re.findall(r"^```%s\n(.*?)^```" % language, doc_section(page, title), re.M | re.S)


def doc_blocks(page, title=None):
    """The shell code blocks of a page or of one of its sections, as lists of command lines with
    their comments and the prompt left out."""
    return [[line.split("  #")[0].strip() for line in block.splitlines() if line.strip()]
            for block in fenced(page, title, "sh")]


def script(block):
    """One shell block as a script that stops at its first failing command."""
    return "set -e\n" + "\n".join(block)


def help_text(tool):
    done = subprocess.run([tool, "--help"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=60)
    return done.returncode, done.stdout.decode(errors="replace")


def run(command, cwd, env):
    done = subprocess.run(command, cwd=cwd, shell=True, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=1500)
    return done.returncode, done.stdout.decode(errors="replace")


@unittest.skipIf(PLATFORM == "windows", "the demo and the install run on the build machine")
@unittest.skipIf(os.environ.get("GLYPHPAK_SANITIZE") == "ON", "the normal build checks this")
@unittest.skipUnless(VERSION, "CTest sets GLYPHPAK_VERSION")
class ReadmeCommandsInTheirOrder(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-readme-")
        self.addCleanup(self._tmp.cleanup)
        self.source = os.path.join(self._tmp.name, "glyphpak")
        shutil.copytree(SOURCE_DIR, self.source, ignore=not_copied)
        self.stage = os.path.join(self._tmp.name, "stage")
        self.env = dict(os.environ)
        # The other tests run meanwhile: the demo's build takes a few of the CPUs, unless the
        # caller chose the number of jobs.
        self.env.setdefault("GLYPHPAK_JOBS", "4")

    def test_install_and_package_right_after_the_demo(self):
        quick_start = doc_blocks("README.md", "Set up")[0]
        self.assertEqual(quick_start[0], "./scripts/demo")
        install = doc_blocks("docs/installing.md")[0]
        self.assertTrue(install[0].startswith("cmake --install build/release --prefix /usr/local"),
                        install[0])
        self.assertEqual(install[1], "(cd build/release && cpack)")

        status, output = run(quick_start[0], self.source, self.env)
        self.assertEqual(status, 0, output[-3000:])
        self.assertIn("exit status: 0; examples/example.pak is 1854 bytes", output)
        # The demo's glyphpak-tool has every subcommand that the tool under test has, built from
        # the same libraries of this machine.
        demo_tool = os.path.join(self.source, "build", "release", "tools", "glyphpak-tool")
        self.assertEqual(help_text(demo_tool), help_text(TOOL))
        if os.path.exists(QUICK_START_FONT):
            self.host_quick_start()
            self.firmware_quick_start()

        status, output = run(install[0].replace("/usr/local", self.stage), self.source, self.env)
        self.assertEqual(status, 0, output[-3000:])
        self.assertEqual(files_under(self.stage), INSTALLED)
        # ... and the install is that program.
        with open(demo_tool, "rb") as built, open(os.path.join(self.stage, "bin", "glyphpak-tool"),
                                                  "rb") as installed:
            self.assertTrue(built.read() == installed.read(),
                            "the installed glyphpak-tool differs from the one the demo built")

        if shutil.which("dpkg-shlibdeps") is None:
            self.skipTest("dpkg-dev is missing, which CPack's .deb needs")
        status, output = run(install[1], self.source, self.env)
        self.assertEqual(status, 0, output[-3000:])
        packages = glob.glob(os.path.join(self.source, "build", "release",
                                          "glyphpak_%s_*.deb" % VERSION))
        self.assertEqual(len(packages), 1, output[-3000:])

    def host_quick_start(self):
        status, output = run(script(doc_blocks("README.md", "Host quick start")[0]), self.source,
                             self.env)
        self.assertEqual(status, 0, output[-3000:])
        self.assertIn("Fonts processed: 1,", output)
        # The render's rows are the last lines: as many as the font is high, all of one length.
        rows = ink_rows(output)
        self.assertGreaterEqual(len(rows), 12, output)
        self.assertEqual(len({len(row) for row in rows}), 1, output)
        self.assertIn("#", "".join(rows))

    def firmware_quick_start(self):
        project = os.path.join(self.source, "hello-firmware")
        os.mkdir(project)
        with open(os.path.join(project, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(fenced("README.md", "Firmware quick start", "cmake")[0])
        with open(os.path.join(project, "main.c"), "w", encoding="utf-8") as f:
            f.write(fenced("README.md", "Firmware quick start", "c")[0])
        status, output = run(script(doc_blocks("README.md", "Firmware quick start")[0]),
                             self.source, self.env)
        self.assertEqual(status, 0, output[-3000:])
        screen = ink_rows(output)
        # The same text, drawn by the tool from the font the firmware build imported.
        build = os.path.join(self.source, "build", "hello-firmware")
        with open(os.path.join(build, "one.lst"), "w", encoding="utf-8") as f:
            f.write("1 sans12.txt\n")
        tools = os.path.join(self.source, "build", "release")
        status, output = run("%s/glyphpak/glyphpak one.lst one.pak && %s/tools/glyphpak-tool render "
                             "one.pak --font 1 --text 'Hello, world'" % (tools, tools), build,
                             self.env)
        self.assertEqual(status, 0, output[-3000:])
        rendered = ink_rows(output)
        self.assertEqual(len(screen), len(rendered), output)
        width = len(rendered[0])
        self.assertLess(width, 128)
        self.assertEqual([row[:width] for row in screen], rendered)
        self.assertEqual({row[width:] for row in screen}, {"." * (128 - width)})


def ink_rows(output):
    """The last lines of an output that are all '.' and '#'."""
    rows = []
    for line in reversed(output.splitlines()):
        if not line or set(line) - set(".#"):
            break
        rows.insert(0, line)
    return rows


if __name__ == "__main__":
    unittest.main()
