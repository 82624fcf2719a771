"""glyphpak-tool(1) against the program's own option table: in each subcommand's part of
doc/glyphpak-tool.1.in, the options given as items (`.TP` and the option line) are exactly those
that `glyphpak-tool SUBCOMMAND --help` lists, each with an argument where the option takes a value,
and an option whose values are bounded says its bounds in its item."""

import os
import re
import unittest

from glyphpak_run import SOURCE_DIR
from tool_run import run_tool

PAGE = os.path.join(SOURCE_DIR, "doc", "glyphpak-tool.1.in")


def help_options(text):
    """{option: (takes a value, (low, high) or None)} of a --help text, -h and --help left out."""
    options = {}
    block = ("\n" + text.replace("\r\n", "\n")).split("\nOptions:\n", 1)[1]
    for line in block.splitlines():
        # The value's type (TEXT, UINT:INT, ...) follows the names; "Excludes:" and the like
        # are notes on the option, not a value.
        match = re.match(r"^  ((?:-[a-zA-Z],)?--[a-z0-9-]+|-[a-zA-Z])( (?![A-Z][a-z]+:)[A-Z][^ ]*)?(.*)$",
                         line)
        if not match:
            continue
        bounds = re.search(r"\[(-?\d+) - (-?\d+)\]", match.group(3))
        value = (match.group(2) is not None, (bounds.group(1), bounds.group(2)) if bounds else None)
        for name in match.group(1).split(","):
            if name not in ("-h", "--help"):
                options[name] = value
    return options


def subsections(source):
    """{subcommand: its roff source}, from each `.SS name` heading to the next heading."""
    parts = re.split(r"^\.S[SH] ", source, flags=re.M)
    return {part.split(None, 1)[0].replace("\\-", "-"): part for part in parts[1:]}


def page_items(section):
    """{option: (has an argument, the item's text)} of the `.TP` items of a subsection whose tag
    line names options; a tag line given without its `.TP` is no item."""
    items = {}
    lines = section.split("\n")
    for number, line in enumerate(lines[:-1]):
        if line != ".TP":
            continue
        tag = lines[number + 1]
        names = re.findall(r"(?<![\w-])((?:\\-){1,2}[a-zA-Z0-9][a-z0-9\\-]*)", tag)
        if not tag.startswith(".B") or not names:
            continue
        # The item's text runs to the next item or paragraph.
        body = []
        for text in lines[number + 2:]:
            if text in (".TP", ".PP") or text.startswith(".SS"):
                break
            body.append(text)
        argument = tag.startswith(".BI")
        for name in names:
            items[name.replace("\\-", "-")] = (argument, "\n".join(body).replace("\\-", "-"))
    return items


class ToolPageMatchesTheOptionTable(unittest.TestCase):
    def test_each_subcommand_part_lists_its_options_as_the_program_does(self):
        with open(PAGE, encoding="utf-8") as f:
            parts = subsections(f.read())
        listed = run_tool(["--help"], ".")
        self.assertEqual(listed.status, 0, listed.stderr)
        subcommands = re.findall(r"^  ([a-z][a-z-]*) ",
                                 listed.stdout.decode().split("Subcommands:", 1)[1], re.M)
        self.assertGreaterEqual(len(subcommands), 11)
        for subcommand in subcommands:
            with self.subTest(subcommand=subcommand):
                usage = run_tool([subcommand, "--help"], ".")
                self.assertEqual(usage.status, 0, usage.stderr)
                options = help_options(usage.stdout.decode())
                items = page_items(parts[subcommand])
                self.assertEqual(sorted(items), sorted(options))
                for name, (value, bounds) in options.items():
                    argument, text = items[name]
                    self.assertEqual(argument, value, name)
                    if bounds:
                        self.assertIn("%s to %s" % bounds, re.sub(r"\s+", " ", text), name)

    def test_an_option_line_without_its_tp_is_no_item(self):
        # A tag line that lost its .TP runs into the item before it, as man shows it.
        section = (".TP\n.BI \\-\\-encoding \" name\"\nThe code page.\n"
                   ".BI \\-\\-size \" px\"\nThe pixel size, 1 to 1000.\n")
        self.assertEqual(sorted(page_items(section)), ["--encoding"])
        self.assertEqual(help_options("Options:\n  -h,--help  Print\n"
                                      "  --size UINT:INT in [1 - 1000]\n  --json   JSON\n"
                                      "  -C TEXT    Folder\n"),
                         {"--size": (True, ("1", "1000")), "--json": (False, None),
                          "-C": (True, None)})


if __name__ == "__main__":
    unittest.main()
