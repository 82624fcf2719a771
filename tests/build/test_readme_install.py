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
LEFT_OUT = shutil.ignore_patterns("*.pak", "glyphpak.LOG", "__pycache__")


def not_copied(folder, names):
    """What the copy leaves out: the build trees and the repository at the top, and what runs of
    the example and the tests leave anywhere."""
    left_out = set(LEFT_OUT(folder, names))
    if os.path.samefile(folder, SOURCE_DIR):
        left_out |= {"build", ".git"} & set(names)
    return left_out


def doc_blocks(page, title=None):
    """The shell code blocks of a page (relative to the top of the tree), or of its section
    `## title`, as lists of command lines with their comments and the prompt left out."""
    with open(os.path.join(SOURCE_DIR, page), encoding="utf-8") as f:
        text = f.read() + "\n## "
    if title is not None:
        text = re.search(r"^## %s\n(.*?)(?=^## )" % re.escape(title), text, re.M | re.S).group(1)
    blocks = re.findall(r"^```sh\n(.*?)^```", text, re.M | re.S)
    return [[line.split("  #")[0].strip() for line in block.splitlines() if line.strip()]
            for block in blocks]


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

        status, output = run(install[0].replace("/usr/local", self.stage), self.source, self.env)
        self.assertEqual(status, 0, output[-3000:])
        self.assertEqual(files_under(self.stage), INSTALLED)

        if shutil.which("dpkg-shlibdeps") is None:
            self.skipTest("dpkg-dev is missing, which CPack's .deb needs")
        status, output = run(install[1], self.source, self.env)
        self.assertEqual(status, 0, output[-3000:])
        packages = glob.glob(os.path.join(self.source, "build", "release",
                                          "glyphpak_%s_*.deb" % VERSION))
        self.assertEqual(len(packages), 1, output[-3000:])


if __name__ == "__main__":
    unittest.main()
