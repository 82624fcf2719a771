"""The bundled example (examples/) exactly as docs/writing-fonts.md shows it: every message with
its line number, the 1,854-byte package with its four blocks where the sizes put them, and every glyph
decoded back to the rows drawn in the definition files."""

import os
import shutil
import unittest

from glyphpak_run import SOURCE_DIR, GlyphpakTestCase, program_path
from messages import processing, skipping, summary
from test_glyphpak_generated_fonts import decode_block, decode_package

EXAMPLES = os.path.join(SOURCE_DIR, "examples")

# The run of docs/writing-fonts.md: each font's processing message, then its skip warnings, each naming the line
# of the first code drawn after the gap.
MESSAGES = [
    processing("fonts\\digits5x7.txt", 1),
    skipping("fonts\\digits5x7.txt", 98, 58, 64),
    processing("fonts\\lower.txt", 2),
    skipping("fonts\\lower.txt", 30, 34, 43),
    skipping("fonts\\lower.txt", 41, 45, 45),
    skipping("fonts\\lower.txt", 52, 47, 62),
    skipping("fonts\\lower.txt", 63, 64, 96),
    processing("fonts\\icons.txt", 3),
    skipping("fonts\\icons.txt", 28, 3, 3),
    skipping("fonts\\icons.txt", 38, 5, 6),
    processing("fonts\\bigdigits.txt", 4),
    summary(4, 1848),
]

# index: (file, block header (height, first, last, max width, proportional), glyphs, block size,
# offset). A block is 4 + 2 x (codes in the range) + the glyph records (2 + height x bytes per
# row each) bytes: 4 + 86 + 36 x 9 = 414; 4 + 182 + 31 x 11 = 527, odd, so one fill byte follows;
# 4 + 16 + 5 x 10 = 70; 4 + 20 + 10 x 30 = 324. The offsets add up from 512, after the slots.
FONTS = {
    1: ("digits5x7.txt", (7, 48, 90, 5, 0), 36, 414, 512),
    2: ("lower.txt", (9, 32, 122, 7, 1), 31, 527, 926),
    3: ("icons.txt", (8, 1, 8, 8, 0), 5, 70, 1454),
    4: ("bigdigits.txt", (14, 48, 57, 10, 0), 10, 324, 1524),
}
PACKAGE_SIZE = 1854
HEADER = bytes.fromhex("1B 45 38 07 00 00")  # payload length 1,848 = 0x738


def drawn_glyphs(path):
    """The rows a definition file draws, read here by the format's rules: {code: rows of 0/1}.
    (The example's files have no empty lines inside a glyph and no text after a code.)"""
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").replace("\r\n", "\n").split("\n")
    header = [line for line in lines if line.startswith(";")]
    height = int(header[-1].rsplit(":", 1)[1])
    body = lines[len(header):]
    glyphs = {}
    i = 0
    while i < len(body):
        if not body[i].strip():
            i += 1
            continue
        code = int(body[i])
        rows = body[i + 1 : i + 1 + height]
        assert all(set(row) <= {".", "#"} for row in rows), rows
        glyphs[code] = [[1 if c == "#" else 0 for c in row] for row in rows]
        i += 1 + height
    return glyphs


class BundledExample(GlyphpakTestCase):
    def copy_example(self, folder):
        shutil.copytree(EXAMPLES, os.path.join(self.cwd, folder), dirs_exist_ok=True,
                        ignore=shutil.ignore_patterns("*.pak", "glyphpak.LOG"))

    def check_package(self, data):
        self.assertEqual(len(data), PACKAGE_SIZE)
        self.assertEqual(data[:6], HEADER)
        slots = decode_package(self, data)
        self.assertEqual({i + 1: o for i, o in enumerate(slots) if o},
                         {index: font[4] for index, font in FONTS.items()})
        for index, (name, header, glyph_count, size, offset) in FONTS.items():
            with self.subTest(font=name):
                start = 6 + offset
                decoded_header, glyphs, decoded_size = decode_block(self, data, start)
                self.assertEqual(decoded_header, header)
                self.assertEqual(decoded_size, size)
                self.assertEqual(len(glyphs), glyph_count)
                # Codes left out keep 0 in the offset table; the others hold the drawn rows.
                self.assertEqual(glyphs, drawn_glyphs(os.path.join(EXAMPLES, "fonts", name)))
        self.assertEqual(data[6 + 926 + 527], 0)  # the fill byte after the odd block

    def test_from_the_examples_folder(self):
        self.copy_example(".")
        run = self.run_program("fonts.lst", "example.pak")
        self.assertEqual(run.status, 0)
        self.assertMessages(run, MESSAGES)
        self.check_package(run.read("example.pak"))
        # The log holds the same messages, the banners included.
        self.assertEqual([r["message"] for r in run.log_records()], run.messages())

    def test_from_an_absolute_list_path(self):
        # "FONTS: fonts" is relative to the working directory, not to the list: the list alone
        # lies in another folder, the fonts beside the working directory, and the messages are
        # the same.
        os.mkdir(os.path.join(self.cwd, "elsewhere"))
        shutil.copy(os.path.join(EXAMPLES, "fonts.lst"), os.path.join(self.cwd, "elsewhere"))
        shutil.copytree(os.path.join(EXAMPLES, "fonts"), os.path.join(self.cwd, "fonts"))
        list_path = os.path.join(self.cwd, "elsewhere", "fonts.lst")
        package_path = os.path.join(self.cwd, "elsewhere", "example.pak")
        run = self.run_program(program_path(list_path), program_path(package_path))
        self.assertEqual(run.status, 0)
        self.assertMessages(run, MESSAGES)
        self.check_package(run.read("elsewhere/example.pak"))


if __name__ == "__main__":
    unittest.main()
