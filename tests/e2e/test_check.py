"""glyphpak-tool check on the two-font package laid out here by hand and damaged copies of it:
every violation at its offset; and inputs that never end or change while they are read."""

import os
import subprocess
import threading
import unittest

from glyphpak_run import PLATFORM
from test_glyphpak_font_list import EVEN_BLOCK, ODD_BLOCK
from tool_packages import TWO_FONTS, ToolTestCase, package, text_of, with_bytes
from tool_run import TOOL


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


if __name__ == "__main__":
    unittest.main()
