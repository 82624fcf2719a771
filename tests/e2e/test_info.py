"""glyphpak-tool info on packages laid out here by hand (the 560-byte two-font package and damaged
copies of it): the table, the JSON object and the exit status."""

import json
import os
import unittest

from glyphpak_run import PLATFORM
from test_glyphpak_font_list import EVEN_BLOCK
from tool_packages import TWO_FONTS, ToolTestCase, package, text_of, with_bytes


class Info(ToolTestCase):
    def test_table_of_the_two_font_package(self):
        self.write("two.pak", TWO_FONTS)
        run = self.tool("info", "two.pak")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(
            text_of(run.stdout),
            "two.pak: 560 bytes, payload length 554, 2 fonts\n"
            "index  offset   size  codes     kind          max width  height  glyphs  skipped\n"
            "    1     512     23  48..50    proportional          9       3       2        1\n"
            "    3     536     18  65..66    monospaced            5       3       2        0\n"
            "total             41                                                  4        1\n",
        )

    def test_paths_that_start_with_a_separator_are_paths(self):
        # "/" and "\\" are the root of the current drive on Windows, where a command-line
        # parser might take "/name" for an option; options are only -x and --name.
        self.write("two.pak", TWO_FONTS)
        absolute = os.path.join(self.cwd, "two.pak")
        self.assertTrue(absolute.startswith("/"))
        names = [absolute]
        if PLATFORM == "windows":
            names.append(absolute.replace("/", "\\"))
        for name in names:
            with self.subTest(name=name):
                run = self.tool("info", name)
                self.assertEqual(run.status, 0, run.stderr)
                self.assertEqual(text_of(run.stdout).splitlines()[0],
                                 "%s: 560 bytes, payload length 554, 2 fonts" % name)
        # "/help" would be a request for help to a parser of Windows-style options.
        for name in ["/absent.pak", "/help"] + (["\\absent.pak"] if PLATFORM == "windows" else []):
            with self.subTest(name=name):
                run = self.tool("check", name)
                self.assertEqual(run.status, 2, run.stdout)
                self.assertEqual(run.error_lines(), [
                    "glyphpak-tool check: cannot read %s: fopen: No such file or directory" % name])

    def test_json_parses_back_to_the_same_figures(self):
        self.write("two.pak", TWO_FONTS)
        run = self.tool("info", "--json", "two.pak")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(
            json.loads(run.stdout),
            {
                "package": "two.pak",
                "file_size": 560,
                "payload_length": 554,
                "errors": 0,
                "warnings": 0,
                "fonts": [
                    {"index": 1, "offset": 512, "valid": True, "size": 23, "first": 48,
                     "last": 50, "kind": "proportional", "max_width": 9, "height": 3,
                     "glyphs": 2, "skipped": 1},
                    {"index": 3, "offset": 536, "valid": True, "size": 18, "first": 65,
                     "last": 66, "kind": "monospaced", "max_width": 5, "height": 3,
                     "glyphs": 2, "skipped": 0},
                ],
                "totals": {"fonts": 2, "size": 41, "glyphs": 4, "skipped": 1},
            },
        )

    def test_json_counts_warnings_apart_from_errors(self):
        # A reused index leaves 18 bytes no slot reaches: one warning, no error, exit 0.
        self.write("reused.pak", package({1: 530}, EVEN_BLOCK + EVEN_BLOCK))
        run = self.tool("info", "--json", "reused.pak")
        self.assertEqual(run.status, 0, run.stderr)
        info = json.loads(run.stdout)
        self.assertEqual((info["errors"], info["warnings"]), (0, 1))

    def test_a_broken_font_is_listed_as_not_valid_and_exit_1(self):
        # Ink beyond the width in the first glyph of index 3 (its row byte at 552).
        self.write("bad.pak", with_bytes(TWO_FONTS, 552, b"\x0a"))
        run = self.tool("info", "--json", "bad.pak")
        self.assertEqual(run.status, 1)
        info = json.loads(run.stdout)
        self.assertEqual(info["errors"], 1)
        self.assertEqual(info["fonts"][1], {"index": 3, "offset": 536, "valid": False})
        self.assertEqual(info["totals"]["fonts"], 1)
        self.assertEqual(run.error_lines(),
                         ["bad.pak: offset 552: index 3: code 65: row 0 has ink beyond the width 3"])


if __name__ == "__main__":
    unittest.main()
