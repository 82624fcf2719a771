"""glyphpak-tool info, check, show, extract and export-c on packages laid out here by hand (the
560-byte two-font package and damaged copies of it), on the bundled example, on the console-font
corpus and on a few hundred seeded generated fonts: compile, extract, compile again must give the
same bytes."""

import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

from definition_files import definition_text
from glyphpak_run import PLATFORM, SOURCE_DIR, GlyphpakTestCase, run_glyphpak
from test_glyphpak_font_list import EVEN_BLOCK, ODD_BLOCK
from tool_run import TOOL, run_tool


def package(slots, payload):
    """Header, slot table ({index: offset}) and the payload from file offset 518 on."""
    data = bytearray(b"\x1b\x45") + (512 + len(payload)).to_bytes(4, "little")
    for slot in range(128):
        data += slots.get(slot + 1, 0).to_bytes(4, "little")
    return bytes(data) + payload


TWO_FONTS = package({1: 512, 3: 536}, ODD_BLOCK + b"\x00" + EVEN_BLOCK)


def with_bytes(data, at, replacement):
    return data[:at] + replacement + data[at + len(replacement) :]


def text_of(output):
    """Standard output as text; the Windows build's text stream ends lines with \\r\\n."""
    text = output.decode("latin-1")
    return text.replace("\r\n", "\n") if PLATFORM == "windows" else text


class ToolTestCase(GlyphpakTestCase):
    def tool(self, *args, cwd=None):
        return run_tool(args, cwd or self.cwd)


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


class Check(ToolTestCase):
    CASES = (
        # name, bytes, exit status, lines
        ("good", TWO_FONTS, 0, []),
        ("magic", with_bytes(TWO_FONTS, 1, b"\x46"), 1,
         ["p.pak: offset 1: the file starts with 1B 46, not with 1B 45"]),
        ("payload length", with_bytes(TWO_FONTS, 2, b"\x2b"), 1,
         ["p.pak: offset 2: the payload length is 555, but the file holds 554 bytes after its "
          "header"]),
        ("payload length too small", with_bytes(TWO_FONTS, 2, b"\x29"), 1,
         ["p.pak: offset 2: the payload length is 553, but the file holds 554 bytes after its "
          "header"]),
        # One byte after the last block, counted in the payload length: the byte is reached by
        # no slot, a warning.
        ("one trailing byte", with_bytes(TWO_FONTS, 2, b"\x2b") + b"\x00", 0,
         ["p.pak: offset 560: warning: bytes 560 to 560 (1 bytes) are reached by no slot"]),
        ("odd slot", with_bytes(TWO_FONTS, 14, b"\x19"), 1,
         ["p.pak: offset 14: the slot of index 3 holds 537, an odd offset"]),
        ("slot in the table", with_bytes(TWO_FONTS, 14, b"\xfe\x01"), 1,
         ["p.pak: offset 14: the slot of index 3 holds 510, which points into the slot table "
          "(blocks start at 512)"]),
        ("slot past the payload", with_bytes(TWO_FONTS, 14, b"\x2a"), 1,
         ["p.pak: offset 14: the slot of index 3 holds 554, at or past the end of the payload "
          "(554 bytes)"]),
        ("height", with_bytes(TWO_FONTS, 518, b"\x65"), 1,
         ["p.pak: offset 518: index 1: the height 101 is not 1 to 100"]),
        ("range", with_bytes(TWO_FONTS, 519, b"\x33"), 1,
         ["p.pak: offset 519: index 1: the first code 51 is above the last code 50"]),
        ("maximum width", with_bytes(TWO_FONTS, 521, b"\x80"), 1,
         ["p.pak: offset 521: index 1: the maximum width 0 is not 1 to 127"]),
        ("glyph too wide", with_bytes(TWO_FONTS, 521, b"\x88"), 1,
         ["p.pak: offset 533: index 1: code 50: the width 9 is not 1 to the maximum width 8"]),
        ("offset into the table", with_bytes(TWO_FONTS, 522, b"\x04"), 1,
         ["p.pak: offset 522: index 1: code 48: the glyph offset 4 points into the font header "
          "or the offset table (records start at 10)"]),
        ("not ascending", with_bytes(TWO_FONTS, 526, b"\x0a"), 1,
         ["p.pak: offset 526: index 1: code 50: the glyph offset 10 is not above the previous "
          "code's offset 10"]),
        ("gap", package({1: 512}, bytes.fromhex("01 41 41 01 07 00 00 01 01 01")), 1,
         ["p.pak: offset 522: index 1: code 65: the glyph record at block offset 7 leaves a gap "
          "after the previous one, which ends at 6"]),
        ("overlap", package({1: 512}, bytes.fromhex("01 41 42 01 08 00 0A 00 01 01 01 01 01 00")),
         1, ["p.pak: offset 524: index 1: code 66: the glyph record at block offset 10 overlaps "
             "the previous one, which ends at 11"]),
        ("bytes per row", with_bytes(TWO_FONTS, 534, b"\x01"), 1,
         ["p.pak: offset 534: index 1: code 50: 1 bytes per row, but the width 9 needs 2"]),
        ("ink beyond the width", with_bytes(TWO_FONTS, 538, b"\x03"), 1,
         ["p.pak: offset 538: index 1: code 50: row 1 has ink beyond the width 9"]),
        ("fill byte", with_bytes(TWO_FONTS, 541, b"\x01"), 1,
         ["p.pak: offset 541: index 1: the fill byte after the odd block is 01, not 00"]),
        ("fill byte missing", package({1: 512}, ODD_BLOCK), 1,
         ["p.pak: offset 541: index 1: the file ends after the odd block of 23 bytes, without "
          "its fill byte"]),
        ("empty", b"", 1, ["p.pak: offset 0: the file is 0 bytes long, shorter than its 6-byte "
                           "header"]),
        ("cut in the slot table", TWO_FONTS[:300], 1,
         ["p.pak: offset 2: the payload length is 554, but the file holds 294 bytes after its "
          "header",
          "p.pak: offset 6: the file ends after 300 bytes, inside the slot table (which ends at "
          "518)"]),
        ("cut in a glyph", TWO_FONTS[:537], 1,
         ["p.pak: offset 2: the payload length is 554, but the file holds 531 bytes after its "
          "header",
          "p.pak: offset 14: the slot of index 3 holds 536, at or past the end of the payload "
          "(531 bytes)",
          "p.pak: offset 533: index 1: code 50: the glyph record at block offset 15 runs past "
          "the end of the file"]),
        # A reused index leaves the first block behind: a warning, exit 0.
        ("reused index", package({1: 530}, EVEN_BLOCK + EVEN_BLOCK), 0,
         ["p.pak: offset 518: warning: bytes 518 to 535 (18 bytes) are reached by no slot"]),
        ("shared block", package({1: 512, 2: 512}, EVEN_BLOCK), 0,
         ["p.pak: offset 518: warning: the block of index 2 (offsets 518 to 535) overlaps the "
          "block of index 1"]),
    )

    def test_each_damage_gives_its_line_and_status(self):
        for name, data, status, lines in self.CASES:
            with self.subTest(name):
                self.write("p.pak", data)
                run = self.tool("check", "p.pak")
                self.assertEqual(text_of(run.stdout).splitlines(), lines)
                self.assertEqual(run.status, status)

    def test_every_truncation_is_a_finding_never_a_crash(self):
        # Under Wine each run costs a process start, so that build checks every seventh length.
        step = 7 if PLATFORM == "windows" else 1
        for length in range(0, len(TWO_FONTS), step):
            with self.subTest(length=length):
                self.write("cut.pak", TWO_FONTS[:length])
                run = self.tool("check", "cut.pak")
                # The whole run in each message: a rare failure here is then read, not guessed.
                self.assertEqual(run.status, 1, run)
                lines = text_of(run.stdout).splitlines()
                self.assertTrue(lines, run)
                for line in lines:
                    self.assertRegex(line, r"^cut\.pak: offset \d+: \S")
                self.assertEqual(run.stderr, b"")

    def test_unreadable_file_and_usage_errors_give_2(self):
        run = self.tool("check", "missing.pak")
        self.assertEqual(run.status, 2)
        self.assertEqual(run.error_lines(),
                         ["glyphpak-tool check: cannot read missing.pak: fopen: No such file or "
                          "directory"])
        self.assertEqual(run.stdout, b"")
        self.assertEqual(self.tool("check").status, 2)
        self.assertEqual(self.tool("check", "a.pak", "b.pak").status, 2)


# 6 + 512 + 128 x (65,536 + 1): no package is larger.
LARGEST_PACKAGE = 8389254


class EndlessAndChangingInputs(ToolTestCase):
    def test_a_file_past_the_largest_package_is_too_large(self):
        self.write("huge.pak", TWO_FONTS + bytes(LARGEST_PACKAGE + 1 - len(TWO_FONTS)))
        self.write("largest.pak", TWO_FONTS + bytes(LARGEST_PACKAGE - len(TWO_FONTS)))
        for command in ["check", "info"]:
            with self.subTest(command=command):
                run = self.tool(command, "huge.pak")
                self.assertEqual(run.status, 2)
                self.assertEqual(run.error_lines(), [
                    "glyphpak-tool %s: cannot read huge.pak: the file is larger than 8389254 "
                    "bytes, the largest it can be" % command])
                # One byte less is read, and judged by the reader.
                run = self.tool(command, "largest.pak")
                self.assertEqual(run.status, 1, run.stderr)

    @unittest.skipIf(PLATFORM == "windows", "POSIX devices and pipes")
    def test_endless_inputs_stop_at_the_largest_package(self):
        too_large = ("cannot read %s: the file is larger than 8389254 bytes, the largest it can "
                     "be")
        run = self.tool("check", "/dev/zero")
        self.assertEqual(run.status, 2)
        self.assertEqual(run.error_lines(),
                         ["glyphpak-tool check: " + too_large % "/dev/zero"])
        # An endless pipe on standard input.
        yes = subprocess.Popen(["yes"], stdout=subprocess.PIPE)
        try:
            info = subprocess.run([TOOL, "info", "/dev/stdin"], stdin=yes.stdout,
                                  capture_output=True, timeout=120)
        finally:
            yes.kill()
            yes.wait()
        self.assertEqual(info.returncode, 2)
        self.assertEqual(info.stderr.decode().splitlines(),
                         ["glyphpak-tool info: " + too_large % "/dev/stdin"])

    @unittest.skipIf(PLATFORM == "windows", "a file rewritten in place while another reads it")
    def test_a_package_rewritten_in_place_while_it_is_checked(self):
        # A package of about 1 MB rewritten in place (cut to nothing, then written again) as
        # fast as possible while check reads it: each run sees some state of the file and says
        # what it found; none is killed.
        block = ODD_BLOCK + b"\x00"
        big = package({1: 512}, block * 40000)
        self.write("busy.pak", big)
        path = os.path.join(self.cwd, "busy.pak")
        stop = threading.Event()

        def rewrite():
            while not stop.is_set():
                with open(path, "r+b") as f:
                    f.truncate(0)
                    f.write(big)

        writer = threading.Thread(target=rewrite)
        writer.start()
        try:
            statuses = [self.tool("check", "busy.pak").status for _ in range(150)]
        finally:
            stop.set()
            writer.join()
        self.assertTrue(set(statuses) <= {0, 1, 2}, sorted(set(statuses)))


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


# ---- Round trips ------------------------------------------------------------------------------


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


# ---- export-c ----------------------------------------------------------------------------------

C_PROGRAM = """#include <stdio.h>
#include "font.h"
int main(void) {
    if (sizeof NAME != NAME_LENGTH) {
        return 3;
    }
    return fwrite(NAME, 1, sizeof NAME, stdout) == sizeof NAME ? 0 : 4;
}
"""


class ExportC(ToolTestCase):
    @classmethod
    def setUpClass(cls):
        cls.cc = shutil.which("cc") or shutil.which("gcc")
        if cls.cc is None:
            raise unittest.SkipTest("no C compiler (cc) to compile the exported header")

    def compiled_array(self, name):
        """Compiles a program that includes font.h and writes NAME; returns what it wrote."""
        self.write("main.c", C_PROGRAM.replace("NAME", name))
        exe = os.path.join(self.cwd, "dump")
        subprocess.run([self.cc, "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                        "-o", exe, "main.c"], cwd=self.cwd, check=True, timeout=120)
        return subprocess.run([exe], capture_output=True, check=True, timeout=60).stdout

    def test_package_array_equals_the_package(self):
        self.write("two.pak", TWO_FONTS)
        run = self.tool("export-c", "two.pak", "--name", "two_fonts", "-o", "font.h")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(self.compiled_array("two_fonts"), TWO_FONTS)
        with open(os.path.join(self.cwd, "font.h")) as f:
            comments = [line.strip() for line in f if line.strip().startswith("/*")]
        self.assertEqual(
            comments,
            ["/* two.pak (560 bytes) as a C array, written by glyphpak-tool export-c. */",
             "/* header: 1B 45, payload length 554 */",
             "/* slot of index 1: offset 512 */",
             "/* slot of index 2: empty */",
             "/* slot of index 3: offset 536 */",
             "/* slots of index 4 to 128: empty */",
             "/* index 1, font header: height 3, codes 48..50, proportional, maximum width 9 */",
             "/* index 1, offset table: codes 48..50 */",
             "/* code 48, width 3 */",
             "/* code 50, width 9 */",
             "/* fill byte */",
             "/* index 3, font header: height 3, codes 65..66, monospaced, maximum width 5 */",
             "/* index 3, offset table: codes 65..66 */",
             "/* code 65, width 3 */",
             "/* code 66, width 4 */"],
        )

    def test_one_font_block(self):
        self.write("two.pak", TWO_FONTS)
        run = self.tool("export-c", "two.pak", "--font", "1", "--name", "odd", "-o", "font.h")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(self.compiled_array("odd"), ODD_BLOCK)

    def test_glyphpak_bundled_example(self):
        shutil.copytree(os.path.join(SOURCE_DIR, "examples", "fonts"),
                        os.path.join(self.cwd, "fonts"))
        shutil.copy(os.path.join(SOURCE_DIR, "examples", "fonts.lst"), self.cwd)
        self.assertEqual(self.run_program("fonts.lst", "example.pak").status, 0)
        run = self.tool("export-c", "example.pak", "--name", "example_fonts", "-o", "font.h")
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(self.cwd, "example.pak"), "rb") as f:
            self.assertEqual(self.compiled_array("example_fonts"), f.read())

    def test_refusals(self):
        self.write("two.pak", TWO_FONTS)
        for name in ("2fonts", "a-b", "x;y", ""):
            with self.subTest(name=name):
                self.assertEqual(self.tool("export-c", "two.pak", "--name", name).status, 2)
        run = self.tool("export-c", "two.pak", "--font", "2", "--name", "f")
        self.assertEqual(run.status, 1)
        self.assertEqual(run.error_lines(), ["glyphpak-tool export-c: two.pak has no font at index 2"])
        self.write("bad.pak", TWO_FONTS[:540])
        self.assertEqual(self.tool("export-c", "bad.pak", "--name", "f").status, 1)


if __name__ == "__main__":
    unittest.main()
