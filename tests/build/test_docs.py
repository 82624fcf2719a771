"""Every link of the README and the docs/ pages reaches a file of the tree (and, with a `#`, a
heading of that page), and every file they name by its path, or by the name of a source file,
is in the tree. The quick starts' commands run in test_readme_install.py."""

import glob
import os
import re
import subprocess
import unittest

from glyphpak_run import SOURCE_DIR

# Named in the docs but made by the reader, not kept in the tree: what makes each.
MADE_BY_THE_READER = {
    "examples/example.pak": "./scripts/demo",
    "main.c": "the README's firmware quick start",
}
SOURCE_NAME = re.compile(r"[\w.-]+\.(py|cpp|h|c|cmake|ld|in|sh)")


def pages():
    return ["README.md"] + sorted(os.path.relpath(path, SOURCE_DIR)
                                  for path in glob.glob(os.path.join(SOURCE_DIR, "docs", "*.md")))


def read(page):
    with open(os.path.join(SOURCE_DIR, page), encoding="utf-8") as f:
        return f.read()


def prose(text):
    """The text outside fenced blocks, where links and headings are."""
    return re.sub(r"^```.*?^```", "", text, flags=re.M | re.S)


def anchor(heading):
    """A heading's anchor as the usual Markdown renderers make it: lower case, punctuation
    dropped, spaces as '-'."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def anchors(text):
    return {anchor(heading) for heading in re.findall(r"^#+ (.*)$", prose(text), re.M)}


def links(text):
    """The targets of the links and pictures in a page's prose."""
    return re.findall(r"\]\(([^)\s]+)\)", prose(text))


def tree_files():
    listed = subprocess.run(["git", "ls-files"], cwd=SOURCE_DIR, capture_output=True, text=True)
    if listed.returncode != 0:
        return None
    return set(listed.stdout.split())


def named_files(text, top_level):
    """The backticked names that are paths under a top-level entry of the tree, or names of
    source files; placeholders (FILE.c, <name>.cpp) and globs are left out."""
    for name in re.findall(r"`([^`\s]+)`", text):
        if "<" in name or "*" in name or name.split("/")[-1].split(".")[0].isupper():
            continue
        if "/" in name and name.split("/")[0] in top_level:
            yield name.rstrip("/"), True
        elif "/" not in name and SOURCE_NAME.fullmatch(name):
            yield name, False


class DocsResolve(unittest.TestCase):
    def test_every_link_reaches_a_file_and_its_heading(self):
        for page in pages():
            folder = os.path.dirname(os.path.join(SOURCE_DIR, page))
            for target in links(read(page)):
                if re.match(r"[a-z]+:", target):
                    continue
                with self.subTest(page=page, link=target):
                    path, _, heading = target.partition("#")
                    where = os.path.normpath(os.path.join(folder, path)) if path else \
                        os.path.join(SOURCE_DIR, page)
                    self.assertTrue(os.path.exists(where), where)
                    if heading:
                        self.assertIn(heading, anchors(read(where)))

    def test_every_file_named_is_in_the_tree(self):
        files = tree_files()
        if files is None:
            self.skipTest("the sources are not a git checkout")
        folders = {os.path.dirname(path) for path in files}
        folders |= {os.path.dirname(folder) for folder in folders}
        top_level = {path.split("/")[0] for path in files}
        names = {os.path.basename(path) for path in files}
        for page in pages():
            for name, is_path in named_files(read(page), top_level):
                if name in MADE_BY_THE_READER:
                    continue
                with self.subTest(page=page, name=name):
                    if is_path:
                        self.assertTrue(name in files or name in folders, name)
                    else:
                        self.assertIn(name, names)

    def test_the_checks_see_a_broken_link_and_a_missing_file(self):
        # The two rules on a page made to break them, so that a pattern that matches nothing
        # cannot pass the checks above.
        text = ("See [the tool](tool.md#no-such-heading) and `tools/commands/no_such.cpp`.\n"
                "```sh\n[not](a-link.md)\n```\n")
        self.assertEqual(links(text), ["tool.md#no-such-heading"])
        self.assertNotIn("no-such-heading", anchors(read("docs/tool.md")))
        self.assertEqual(list(named_files(text, {"tools"})), [("tools/commands/no_such.cpp", True)])
        self.assertEqual(anchor("Host quick start"), "host-quick-start")
        self.assertEqual(anchor("The tool: glyphpak-tool"), "the-tool-glyphpak-tool")


if __name__ == "__main__":
    unittest.main()
