"""glyphpak-tool extract: the bundled example, the console-font corpus and a few hundred seeded
generated fonts written back as definition files and a list: compile, extract, compile again must
give the same bytes."""

import json
import os
import random
import shutil
import unittest

from definition_files import definition_text
from glyphpak_run import SOURCE_DIR, run_glyphpak
from test_glyphpak_font_list import EVEN_BLOCK, ODD_BLOCK
from tool_packages import TWO_FONTS, ToolTestCase, package, with_bytes
from tool_run import run_tool


def bytes_per_row(width):
    return (width + 7) // 8


def definition(first, last, proportional, max_width, glyphs):
    """Definition text; glyphs maps code -> rows of '.' and '#'."""
    height = len(next(iter(glyphs.values())))
    return definition_text(first, last, proportional, max_width, height, glyphs, ["generated"])


def random_rows(rng, width, height):
    return [format(rng.getrandbits(width), "0%db" % width).replace("0", ".").replace("1", "#")
            for _ in range(height)]


def block_size(first, last, height, widths):
    return 4 + 2 * (last - first + 1) + sum(2 + height * bytes_per_row(w) for w in widths)


def random_font(rng):
    """A font of any kind: random range, skips, widths, height; its block fits 65,536 bytes."""
    height = rng.choice([1, 2, rng.randint(1, 100), rng.randint(1, 20), 100])
    max_width = rng.choice([1, 8, 9, 127, rng.randint(1, 127), rng.randint(1, 24)])
    proportional = rng.random() < 0.5
    first = rng.randint(0, 255)
    last = rng.choice([first, min(255, first + rng.randint(0, 40)), rng.randint(first, 255)])
    density = rng.choice([1.0, 0.5, 0.1])
    codes = [c for c in range(first, last) if rng.random() < density] + [last]
    widths = {}
    for code in codes:
        if proportional or rng.random() < 0.2:
            widths[code] = rng.randint(1, max_width)
        else:
            widths[code] = max_width
    while block_size(first, last, height, widths.values()) > 65536:
        del widths[rng.choice([c for c in widths if c != last])]
    glyphs = {code: random_rows(rng, w, height) for code, w in widths.items()}
    return definition(first, last, proportional, max_width, glyphs)


def exact_size_font(rng, size):
    """A font over codes 0..255 whose block is exactly `size` bytes (up to 65,536): n records of
    2 + height x b bytes fill size - 516 bytes, b from 1 to 16 spread over them."""
    target = size - 516
    for height in range(100, 0, -1):
        for n in range(1, 257):
            rest = target - 2 * n
            if rest > 0 and rest % height == 0 and n <= rest // height <= 16 * n:
                total_b = rest // height
                per_row = [1] * n
                extra = total_b - n
                for i in range(n):
                    step = min(15, extra)
                    per_row[i] += step
                    extra -= step
                codes = sorted(rng.sample(range(255), n - 1)) + [255]
                glyphs = {}
                for code, b in zip(codes, per_row):
                    width = rng.randint(8 * (b - 1) + 1, min(8 * b, 127))
                    glyphs[code] = random_rows(rng, width, height)
                return definition(0, 255, True, 127, glyphs)
    raise AssertionError("no layout for %d bytes" % size)


class RoundTrip(ToolTestCase):
    def round_trip(self, pak_path, work):
        """Extracts `pak_path` into work/out, compiles it there and compares the bytes."""
        out = os.path.join(work, "out")
        # Relative paths: the Windows build takes a leading "/" for an option.
        run = run_tool(["extract", os.path.relpath(pak_path, work), "out"], work)
        self.assertEqual(run.status, 0, run.stderr)
        rebuilt = run_glyphpak(["fonts.lst", "again.pak"], out)
        self.assertEqual(rebuilt.status, 0, rebuilt.stdout[-400:])
        with open(pak_path, "rb") as a, open(os.path.join(out, "again.pak"), "rb") as b:
            self.assertTrue(a.read() == b.read(), "%s does not round trip" % pak_path)
        return out

    def compile_list(self, lst, pak):
        run = self.run_program(lst, pak)
        self.assertEqual(run.status, 0, run.stdout[-400:])
        return os.path.join(self.cwd, pak)

    def test_two_font_package_gives_its_definition_files(self):
        self.write("two.pak", TWO_FONTS)
        out = self.round_trip(os.path.join(self.cwd, "two.pak"), self.cwd)
        with open(os.path.join(out, "font_1.txt")) as f:
            self.assertEqual(
                f.read(),
                "; font index 1, extracted by glyphpak-tool\n; First char: 48\n; Last char: 50\n"
                "; Type: proportional\n; Max width: 9\n; Height: 3\n"
                "48\n.#.\n#.#\n.#.\n50\n########.\n#.......#\n.########\n",
            )
        with open(os.path.join(out, "fonts.lst")) as f:
            self.assertEqual(f.read().splitlines()[1:], ["1 font_1.txt", "3 font_3.txt"])

    def test_glyphpak_bundled_example(self):
        shutil.copytree(os.path.join(SOURCE_DIR, "examples", "fonts"),
                        os.path.join(self.cwd, "fonts"))
        shutil.copy(os.path.join(SOURCE_DIR, "examples", "fonts.lst"), self.cwd)
        self.round_trip(self.compile_list("fonts.lst", "example.pak"), self.cwd)

    def test_fonts_listed_out_of_index_order_keep_their_block_order(self):
        self.write("order.pak", package({9: 512, 5: 530}, EVEN_BLOCK + ODD_BLOCK + b"\x00"))
        out = self.round_trip(os.path.join(self.cwd, "order.pak"), self.cwd)
        with open(os.path.join(out, "fonts.lst")) as f:
            self.assertEqual(f.read().splitlines()[1:], ["9 font_9.txt", "5 font_5.txt"])

    def test_seeded_generated_fonts(self):
        rng = random.Random(20261222)
        fonts = [random_font(rng) for _ in range(300)]
        exact = [exact_size_font(rng, size) for size in (65536, 65534, 65533, 65000)]
        fonts += exact
        for start in range(0, len(fonts), 128):
            batch = fonts[start : start + 128]
            with self.subTest(batch=start // 128):
                lines = []
                for index, text in enumerate(batch, start=1):
                    self.write("gen/f%d.txt" % index, text)
                    lines.append("%d f%d.txt" % (index, index))
                self.write("gen/gen.lst", "\n".join(lines) + "\n")
                work = os.path.join(self.cwd, "gen")
                run = run_glyphpak(["gen.lst", "gen.pak"], work)
                self.assertEqual(run.status, 0, run.stdout[-400:])
                self.round_trip(os.path.join(work, "gen.pak"), work)
                shutil.rmtree(work)
        # The exact-size fonts went into the last batch, as its last entries.
        self.write("exact/exact.lst", "".join("%d e%d.txt\n" % (i, i) for i in (1, 2, 3, 4)))
        for i, text in enumerate(exact, start=1):
            self.write("exact/e%d.txt" % i, text)
        work = os.path.join(self.cwd, "exact")
        self.assertEqual(run_glyphpak(["exact.lst", "exact.pak"], work).status, 0)
        info = json.loads(run_tool(["info", "--json", "exact.pak"], work).stdout)
        self.assertEqual([f["size"] for f in info["fonts"]], [65536, 65534, 65533, 65000])
        self.round_trip(os.path.join(work, "exact.pak"), work)

    def test_glyphpak_console_fonts(self):
        from test_glyphpak_console_fonts import BATCH, definition_name, definition_text, load_corpus

        names, fonts, _ = load_corpus()
        if not fonts:
            self.skipTest("no console fonts in /usr/share/consolefonts (console-setup-linux)")
        for number in range(0, len(fonts), BATCH):
            with self.subTest(batch=number // BATCH):
                work = os.path.join(self.cwd, "batch%d" % number)
                lines = []
                for index, font in enumerate(fonts[number : number + BATCH], start=1):
                    name = definition_name(number + index, font.name)
                    self.write("batch%d/%s" % (number, name), definition_text(font))
                    lines.append("%d %s" % (index, name))
                self.write("batch%d/c.lst" % number, "\n".join(lines) + "\n")
                self.assertEqual(run_glyphpak(["c.lst", "c.pak"], work).status, 0)
                self.round_trip(os.path.join(work, "c.pak"), work)

    def test_reused_index_extracts_what_the_slots_reach(self):
        self.write("reused.pak", package({1: 530}, EVEN_BLOCK + EVEN_BLOCK))
        run = self.tool("extract", "reused.pak", "out")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(
            run.error_lines(),
            ["glyphpak-tool extract: reused.pak: offset 518: warning: bytes 518 to 535 (18 bytes) "
             "are reached by no slot; the extracted fonts will not rebuild the package byte for "
             "byte"])
        with open(os.path.join(self.cwd, "out", "fonts.lst")) as f:
            self.assertEqual(f.read().splitlines()[1:], ["1 font_1.txt"])
        rebuilt = run_glyphpak(["fonts.lst", "again.pak"], os.path.join(self.cwd, "out"))
        self.assertEqual(rebuilt.status, 0)
        with open(os.path.join(self.cwd, "out", "again.pak"), "rb") as f:
            self.assertEqual(f.read(), package({1: 512}, EVEN_BLOCK))

    def test_last_code_not_drawn_cannot_be_written(self):
        # Codes 65..66, only 65 drawn: a valid block that no definition file compiles to.
        block = bytes.fromhex("03 41 42 05 08 00 00 00 03 01 02 05 07")
        self.write("nolast.pak", package({2: 512, 4: 526}, block + b"\x00" + EVEN_BLOCK))
        run = self.tool("extract", "nolast.pak", "out")
        self.assertEqual(run.status, 1)
        self.assertEqual(
            run.error_lines(),
            ["glyphpak-tool extract: index 2: the last code 66 is not drawn, which a definition "
             "file cannot express; the font is left out"])
        with open(os.path.join(self.cwd, "out", "fonts.lst")) as f:
            self.assertEqual(f.read().splitlines()[1:], ["4 font_4.txt"])
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "out", "font_2.txt")))

    def test_package_with_errors_is_not_extracted(self):
        self.write("bad.pak", with_bytes(TWO_FONTS, 541, b"\x01"))
        run = self.tool("extract", "bad.pak", "out")
        self.assertEqual(run.status, 1)
        self.assertEqual(
            run.error_lines(),
            ["bad.pak: offset 541: index 1: the fill byte after the odd block is 01, not 00",
             "glyphpak-tool extract: bad.pak has errors; nothing was extracted"])
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "out")))


if __name__ == "__main__":
    unittest.main()
