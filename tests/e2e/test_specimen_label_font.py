"""The specimen sheet's label font is carried by glyphpak-tool as block bytes
(glyphpak/render/label_font_block.h); glyphpak must compile the definition file it came from,
glyphpak/render/label_font.txt, to exactly those bytes."""

import os
import re
import shutil
import unittest

from glyphpak_run import SOURCE_DIR, GlyphpakTestCase

RENDER_DIR = os.path.join(SOURCE_DIR, "glyphpak", "render")


def embedded_block():
    with open(os.path.join(RENDER_DIR, "label_font_block.h")) as header:
        text = header.read()
    size, body = re.search(r"label_font_block\[(\d+)\] = \{(.*?)\};", text, re.DOTALL).groups()
    data = bytes(int(value, 16) for value in re.findall(r"0x([0-9A-F]{2})", body))
    assert len(data) == int(size)
    return data


class LabelFontTest(GlyphpakTestCase):
    def test_the_embedded_block_is_what_glyphpak_compiles(self):
        shutil.copy(os.path.join(RENDER_DIR, "label_font.txt"), self.cwd)
        self.write("label.lst", "1 label_font.txt\n")
        run = self.run_program("label.lst", "label.pak")
        self.assertEqual(run.status, 0, run.stdout)
        package = run.read("label.pak")
        block = embedded_block()
        self.assertEqual(int.from_bytes(package[6:10], "little"), 512)
        # One block after the slot table, followed by the fill byte when its size is odd.
        self.assertEqual(package[518:518 + len(block)], block)
        self.assertEqual(len(package), 518 + len(block) + len(block) % 2)


if __name__ == "__main__":
    unittest.main()
