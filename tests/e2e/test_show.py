"""glyphpak-tool show: a font's glyphs, or the codes given, drawn back as rows of "." and "#"."""

import unittest

from tool_packages import TWO_FONTS, ToolTestCase, text_of


class Show(ToolTestCase):
    def setUp(self):
        super().setUp()
        self.write("two.pak", TWO_FONTS)

    def test_draws_every_glyph_of_a_font(self):
        run = self.tool("show", "two.pak", "1")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(
            text_of(run.stdout),
            "index 1: height 3, codes 48..50, proportional, max width 9, 2 glyphs\n"
            "code 48 (width 3)\n  .#.\n  #.#\n  .#.\n"
            "code 50 (width 9)\n  ########.\n  #.......#\n  .########\n",
        )

    def test_draws_the_codes_asked_for(self):
        run = self.tool("show", "two.pak", "3", "66")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(
            text_of(run.stdout),
            "index 3: height 3, codes 65..66, monospaced, max width 5, 2 glyphs\n"
            "code 66 (width 4)\n  ##..\n  #.##\n  ###.\n",
        )

    def test_missing_glyphs_fonts_and_indexes(self):
        run = self.tool("show", "two.pak", "1", "49", "48")
        self.assertEqual(run.status, 1)
        self.assertEqual(run.error_lines(), ["glyphpak-tool show: index 1 has no glyph for code 49"])
        self.assertIn("code 48 (width 3)\n", text_of(run.stdout))
        run = self.tool("show", "two.pak", "2")
        self.assertEqual(run.status, 1)
        self.assertEqual(run.error_lines(), ["glyphpak-tool show: two.pak has no font at index 2"])
        self.assertEqual(self.tool("show", "two.pak", "129").status, 2)
        self.assertEqual(self.tool("show", "two.pak").status, 2)


if __name__ == "__main__":
    unittest.main()
