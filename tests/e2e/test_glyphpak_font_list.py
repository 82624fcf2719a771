"""The complete tool: a font list compiled into a package, the list's faults and the real faults
around it."""

import os
import resource
import signal
import unittest

from definition_files import definition_text
from glyphpak_run import PLATFORM, GlyphpakTestCase
from messages import (  # noqa: F401 (the builders are also offered from here)
    index_reused,
    invalid_font,
    invalid_line,
    processing,
    skipping,
    summary,
    system_error,
)

# 3 rows high, codes 48 to 50, 49 left out: a 23-byte block.
ODD = (
    "; First char: 48\n"
    "; Last char: 50\n"
    "; Type: proportional\n"
    "; Width (pixels, 1:127): 9\n"
    "; Height: 3\n"
    "48\n"
    ".#.\n"
    "#.#\n"
    ".#.\n"
    "50\n"
    "########.\n"
    "#.......#\n"
    ".########\n"
)
ODD_BLOCK = bytes.fromhex(
    "03 30 32 89"  # height 3, codes 48..50, proportional, width 9
    "0A 00 00 00 0F 00"  # 48 at 10, 49 skipped, 50 at 15
    "03 01 02 05 02"  # 48: width 3, one byte per row
    "09 02 FF 00 01 01 FE 01"  # 50: width 9, two bytes per row
)

# Codes 65 and 66, monospaced, width up to 5, 3 rows, an empty line before the first character:
# an 18-byte block.
EVEN = (
    "; Two capitals, drawn by hand\n"
    "; First char: 65\n"
    "; Last char: 66\n"
    "; Type: monospaced\n"
    "; Max width: 5\n"
    "; Height: 3\n"
    "\n"
    "65\n"
    ".#.\n"
    "#.#\n"
    "###\n"
    "66\n"
    "##..\n"
    "#.##\n"
    "###.\n"
)
EVEN_BLOCK = bytes.fromhex("03 41 42 05 08 00 0D 00" "03 01 02 05 07" "04 01 03 0D 07")

ODD_SKIP_LINE = 10  # the index line "50" of ODD, after the 5 header lines


def package(slots, blocks):
    """A finished package: slots maps index to offset; blocks are the payload bytes after the
    slot table, fill bytes included."""
    table = bytearray(512)
    for index, offset in slots.items():
        table[(index - 1) * 4 : index * 4] = offset.to_bytes(4, "little")
    payload = bytes(table) + blocks
    return b"\x1b\x45" + len(payload).to_bytes(4, "little") + payload


def tall_font(first, last, width, height):
    """A monospaced font whose every character is a solid block of width x height."""
    glyphs = {code: ["#" * width] * height for code in range(first, last + 1)}
    return definition_text(first, last, False, width, height, glyphs)


class CompleteRun(GlyphpakTestCase):
    def test_two_fonts_give_the_560_byte_package(self):
        # A relative directory spelled with "\" works on every platform; the messages show the
        # path as built.
        for directory in ("fonts", ".\\fonts"):
            with self.subTest(directory=directory):
                self.write("fonts/odd.txt", ODD)
                self.write("fonts/even.txt", EVEN)
                self.write(
                    "demo.lst",
                    "; demo package\nFONTS: %s\n1 odd.txt\n3 even.txt\n" % directory,
                )
                run = self.run_program("demo.lst", "demo.pak")
                odd = directory + "\\odd.txt"
                even = directory + "\\even.txt"
                self.assertMessages(
                    run,
                    [
                        processing(odd, 1),
                        skipping(odd, ODD_SKIP_LINE, 49, 49),
                        processing(even, 3),
                        summary(2, 554),
                    ],
                )
                self.assertEqual(run.status, 0)
                expected = (
                    bytes.fromhex("1B 45 2A 02 00 00")
                    + bytes.fromhex("00 02 00 00")  # index 1: 512
                    + bytes(4)  # index 2: empty
                    + bytes.fromhex("18 02 00 00")  # index 3: 536
                    + bytes(125 * 4)
                    + ODD_BLOCK
                    + b"\x00"
                    + EVEN_BLOCK
                )
                self.assertEqual(len(expected), 560)
                self.assertEqual(run.read("demo.pak"), expected)

    def test_entries_in_any_index_order(self):
        # Index 5 after index 9 goes into slot 4 at the higher offset.
        self.write("f/odd.txt", ODD)
        self.write("f/even.txt", EVEN)
        self.write("order.lst", "FONTS: f\n9 even.txt\n5 odd.txt\n")
        run = self.run_program("order.lst", "order.pak")
        self.assertEqual(run.status, 0)
        self.assertEqual(
            run.read("order.pak"),
            package({9: 512, 5: 530}, EVEN_BLOCK + ODD_BLOCK + b"\x00"),
        )

    def test_names_before_the_first_directory_line_open_as_they_stand(self):
        self.write("even.txt", EVEN)
        self.write("plain.lst", "1 even.txt\n")
        run = self.run_program("plain.lst", "plain.pak")
        self.assertMessages(run, [processing("even.txt", 1), summary(1, 530)])
        self.assertEqual(run.status, 0)
        self.assertEqual(run.read("plain.pak"), package({1: 512}, EVEN_BLOCK))

    def test_crlf_list_with_ctrl_z(self):
        self.write("fonts/even.txt", EVEN)
        self.write(
            "crlf.lst",
            b"; comment\r\nFONTS: fonts\r\n2 even.txt\r\n0 bad.txt\r\n\x1a4 never.txt\r\n",
        )
        run = self.run_program("crlf.lst", "crlf.pak")
        self.assertMessages(
            run,
            [
                processing("fonts\\even.txt", 2),
                invalid_line(4, b"0 bad.txt\n"),
                summary(1, 530),
            ],
        )
        self.assertEqual(run.status, 0)


class ListFaults(GlyphpakTestCase):
    def test_invalid_lines_are_warnings(self):
        self.write("fonts/even.txt", EVEN)
        lines = [
            b"0 a.txt\n",
            b"129 a.txt\n",
            b"-1 a.txt\n",
            b"7\n",
            b"fonts: x\n",
            b"FONTS:x\n",
            b"\n",
        ]
        self.write("bad.lst", b"".join(lines) + b"FONTS: fonts\n4 even.txt\n")
        run = self.run_program("bad.lst", "bad.pak")
        expected = [invalid_line(n, line) for n, line in enumerate(lines, 1)]
        self.assertMessages(run, expected + [processing("fonts\\even.txt", 4), summary(1, 530)])
        self.assertEqual(run.status, 0)
        self.assertEqual(run.read("bad.pak"), package({4: 512}, EVEN_BLOCK))

    def test_third_entry_fails_and_the_rest_is_not_read(self):
        self.write("fonts/even.txt", EVEN)
        self.write("fonts/odd.txt", ODD)
        # Four header lines only.
        self.write("fonts/bad.txt", "; First char: 65\n; Last char: 65\n; Type: monospaced\n; Max width: 1\n65\n#\n")
        self.write(
            "stop.lst",
            "FONTS: fonts\n1 even.txt\n2 odd.txt\n3 bad.txt\nnot an entry\n4 even.txt\n",
        )
        run = self.run_program("stop.lst", "stop.pak")
        self.assertMessages(
            run,
            [
                processing("fonts\\even.txt", 1),
                processing("fonts\\odd.txt", 2),
                skipping("fonts\\odd.txt", ODD_SKIP_LINE, 49, 49),
                processing("fonts\\bad.txt", 3),
                invalid_font("3", "fonts\\bad.txt", "insufficient header lines"),
                summary(2, 554),
            ],
        )
        self.assertEqual(run.status, 8)
        self.assertEqual(
            run.read("stop.pak"), package({1: 512, 2: 530}, EVEN_BLOCK + ODD_BLOCK + b"\x00")
        )

    def test_missing_definition_file(self):
        self.write("missing.lst", "FONTS: fonts\n1 nothere.txt\n2 nothere.txt\n")
        os.mkdir(os.path.join(self.cwd, "fonts"))
        run = self.run_program("missing.lst", "missing.pak")
        self.assertMessages(
            run,
            [
                processing("fonts\\nothere.txt", 1),
                system_error("No such file or directory", "fopen", "fonts\\nothere.txt"),
                summary(0, 512),
            ],
        )
        self.assertEqual(run.status, 8)
        self.assertEqual(run.read("missing.pak"), package({}, b""))

    def test_definition_file_that_is_a_directory(self):
        # The open succeeds on POSIX and the first read fails; Windows refuses the open itself.
        os.makedirs(os.path.join(self.cwd, "fonts", "dir.txt"))
        self.write("dir.lst", "FONTS: fonts\n1 dir.txt\n")
        run = self.run_program("dir.lst", "dir.pak")
        if PLATFORM == "windows":
            failure = system_error("Permission denied", "fopen", "fonts\\dir.txt")
        else:
            failure = system_error("Is a directory", "fgets", "fonts\\dir.txt")
        self.assertMessages(run, [processing("fonts\\dir.txt", 1), failure, summary(0, 512)])
        self.assertEqual(run.status, 8)
        self.assertEqual(run.read("dir.pak"), package({}, b""))

    @unittest.skipIf(PLATFORM == "windows", "no file-size resource limit on Windows")
    def test_block_write_over_the_file_size_limit(self):
        # 518 bytes of placeholders and the 18-byte block fit under the 1,024-byte limit; the
        # 4 + 8 + 4 * (2 + 100 * 16) = 6,420-byte block is larger than the stream buffer, so its
        # own write reaches the limit part-way. The failure is reported once and the package is
        # still finished with the font placed before; the bytes that did reach the file are not
        # counted, and cut off. SIGXFSZ is left as a shell leaves it: the program ignores it.
        self.write("even.txt", EVEN)
        self.write("big.txt", tall_font(65, 68, 127, 100))
        self.write("limit.lst", "2 even.txt\n1 big.txt\n")

        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))

        run = self.run_program("limit.lst", "limit.pak", preexec_fn=limit_file_size)
        self.assertMessages(
            run,
            [
                processing("even.txt", 2),
                processing("big.txt", 1),
                system_error("File too large", "fwrite", "limit.pak"),
                summary(1, 530),
            ],
        )
        self.assertEqual(run.status, 8)
        self.assertEqual(run.read("limit.pak"), package({2: 512}, EVEN_BLOCK))

    @unittest.skipIf(PLATFORM == "windows", "no file-size resource limit on Windows")
    def test_header_never_claims_bytes_the_file_lacks(self):
        # Each block is in the file before it is counted. A block that does not arrive whole is
        # charged to its font: the package is finished with the fonts before it, whose bytes are
        # all in the file, and ends where the header says: what the failed block got out is cut.
        big = tall_font(33, 72, 127, 100)  # 4 + 80 + 40 * (2 + 100 * 16) = 64,164 bytes
        mid = tall_font(32, 126, 9, 12)  # 4 + 190 + 95 * (2 + 12 * 2) = 2,664 bytes
        small = tall_font(65, 90, 8, 20)  # 4 + 52 + 26 * (2 + 20) = 628 bytes, buffered whole
        cases = [
            # The large block's own write reaches the limit (60 KiB) part-way.
            ("large block", 61440, "1 big.txt\n2 mid.txt\n", ["big.txt"], {}, b""),
            # The placeholders fill the file exactly; the first block's flush fails.
            ("first flush", 518, "1 even.txt\n", ["even.txt"], {}, b""),
            # A block held in the stream's buffer fails at its flush, after a font that arrived.
            (
                "held block",
                1024,
                "1 even.txt\n2 small.txt\n3 mid.txt\n",
                ["even.txt", "small.txt"],
                {1: 512},
                EVEN_BLOCK,
            ),
        ]
        for name, limit, listing, processed, slots, blocks in cases:
            with self.subTest(name):
                self.write("big.txt", big)
                self.write("mid.txt", mid)
                self.write("small.txt", small)
                self.write("even.txt", EVEN)
                self.write("limit.lst", listing)

                def limit_file_size(limit=limit):
                    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
                    resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

                run = self.run_program("limit.lst", "limit.pak", preexec_fn=limit_file_size)
                self.assertMessages(
                    run,
                    [processing(path, n) for n, path in enumerate(processed, start=1)]
                    + [
                        system_error("File too large", "fwrite", "limit.pak"),
                        summary(len(slots), 512 + len(blocks)),
                    ],
                )
                self.assertEqual(run.status, 8)
                data = run.read("limit.pak")
                self.assertEqual(len(data), 6 + int.from_bytes(data[2:6], "little"))
                self.assertEqual(data, package(slots, blocks))

    def test_reused_index(self):
        self.write("fonts/even.txt", EVEN)
        self.write("fonts/odd.txt", ODD)
        self.write("reuse.lst", "FONTS: fonts\n5 even.txt\n5 odd.txt\n")
        run = self.run_program("reuse.lst", "reuse.pak")
        # The warning follows the second compile, whose own warning comes first.
        self.assertMessages(
            run,
            [
                processing("fonts\\even.txt", 5),
                processing("fonts\\odd.txt", 5),
                skipping("fonts\\odd.txt", ODD_SKIP_LINE, 49, 49),
                index_reused(5),
                summary(2, 554),
            ],
        )
        self.assertEqual(run.status, 0)
        # The first block stays in the file, unreferenced, and counts in the total.
        self.assertEqual(
            run.read("reuse.pak"), package({5: 530}, EVEN_BLOCK + ODD_BLOCK + b"\x00")
        )


if __name__ == "__main__":
    unittest.main()
