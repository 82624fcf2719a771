"""The Windows build beside the Linux one: the same packages byte for byte from the same inputs, a
list's directory spelled as on Windows (relative ".\\fonts" and absolute drive paths), standard
output's line ends, the binary log file, the local time and ids in its records, and the places
where the operating system itself answers differently (a directory where a file is expected, file
names that ignore case). Each test runs on both platforms unless it says why not."""

import datetime
import os
import random
import shutil
import subprocess
import tempfile
import unittest

from glyphpak_run import (
    PLATFORM,
    SOURCE_DIR,
    GlyphpakTestCase,
    log_records,
    program_path,
    run_glyphpak,
)
from messages import EXIT_BANNER, invalid_line, processing, skipping, summary, system_error
from test_glyphpak_font_list import (
    EVEN,
    EVEN_BLOCK,
    ODD,
    ODD_BLOCK,
    ODD_SKIP_LINE,
    package,
)
from test_glyphpak_generated_fonts import Font

LINUX_PROGRAM = os.environ.get("GLYPHPAK_LINUX", "")
WINDOWS = PLATFORM == "windows"

# The 560-byte package of the two-font list: odd.txt at index 1, even.txt at index 3.
TWO_FONT_PACKAGE = package({1: 512, 3: 536}, ODD_BLOCK + b"\x00" + EVEN_BLOCK)
EMPTY_PACKAGE = package({}, b"")
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
DAYS = "Mon Tue Wed Thu Fri Sat Sun".split()  # datetime.weekday() order


def write_files(directory, files):
    for name, data in files.items():
        path = os.path.join(directory, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data.encode("latin-1") if isinstance(data, str) else data)


def after_first_message(stdout, end):
    """Standard output without the entry banner, whose build stamps differ between builds."""
    cut = stdout.index(end)
    return stdout[cut + len(end) :]


def record_tails(log):
    """(message, source line, source file) of every log record but the entry banner."""
    return [(r["message"], r["line"], r["file"]) for r in log_records(log)][1:]


# Inputs compiled by both builds. Each case gives its files, the program's two arguments and the
# exit status.
def bundled_example():
    examples = os.path.join(SOURCE_DIR, "examples")
    files = {}
    for folder, _, names in os.walk(examples):
        for name in names:
            if name.endswith(".pak") or name == "glyphpak.LOG":
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, examples)] = f.read()
    return files, ("fonts.lst", "example.pak"), 0


def two_fonts():
    files = {
        "fonts/odd.txt": ODD,
        "fonts/even.txt": EVEN,
        "demo.lst": "; demo package\nFONTS: .\\fonts\n1 odd.txt\n3 even.txt\n",
    }
    return files, ("demo.lst", "demo.pak"), 0


def generated_fonts():
    rng = random.Random(1999)
    files = {}
    lines = ["FONTS: gen"]
    for number, index in enumerate(rng.sample(range(1, 129), 60)):
        name = "f%02d.txt" % number
        files["gen/" + name] = Font(rng, "gen\\" + name).text
        lines.append("%d %s" % (index, name))
    files["gen.lst"] = "\r\n".join(lines) + "\r\n"
    return files, ("gen.lst", "gen.pak"), 0


def list_faults():
    # CR LF lines, an empty line, a line ending in CR CR LF, a reused index, a definition whose
    # Ctrl-Z hides the rest of the file, then a definition whose last character is never drawn:
    # the list stops there with the fonts placed before.
    files = {
        "f/odd.txt": ODD,
        "f/even.txt": EVEN.replace("\n", "\r\n") + "\x1a48\nnot read\n",
        "f/bad.txt": "; First char: 65\n; Last char: 67\n; Type: monospaced\n; Width: 3\n"
        "; Height: 1\n65\n###\n",
        "faults.lst": "FONTS: f\r\n1 odd.txt\r\n\r\n  \r\r\n2 even.txt\r\n1 even.txt\r\n"
        "4 bad.txt\r\n5 odd.txt\r\n",
    }
    return files, ("faults.lst", "faults.pak"), 8


class SamePackagesAsLinux(unittest.TestCase):
    @unittest.skipUnless(WINDOWS, "compares the Windows build with a Linux one")
    @unittest.skipUnless(LINUX_PROGRAM, "GLYPHPAK_LINUX names no Linux build to compare with")
    def test_both_builds_give_the_same_bytes(self):
        self.assertTrue(os.access(LINUX_PROGRAM, os.X_OK), LINUX_PROGRAM)
        for case in (bundled_example, two_fonts, generated_fonts, list_faults):
            with self.subTest(case=case.__name__), tempfile.TemporaryDirectory(
                prefix="glyphpak-e2e-"
            ) as tmp:
                files, args, status = case()
                results = {}
                # The Linux build runs as it is, the Windows one behind the emulator.
                for name, program, emulator, end in (
                    ("linux", LINUX_PROGRAM, [], b"\r\n"),
                    ("windows", None, None, b"\r\r\n"),
                ):
                    cwd = os.path.join(tmp, name)
                    os.mkdir(cwd)
                    write_files(cwd, files)
                    run = run_glyphpak(args, cwd, program=program, emulator=emulator)
                    exit_status, stdout = run.status, run.stdout
                    with open(os.path.join(cwd, args[1]), "rb") as f:
                        pak = f.read()
                    with open(os.path.join(cwd, "glyphpak.LOG"), "rb") as f:
                        log = f.read()
                    results[name] = (exit_status, pak, after_first_message(stdout, end), log)
                linux, windows = results["linux"], results["windows"]
                self.assertEqual(linux[0], status, linux[2])
                self.assertEqual(windows[0], status, windows[2])
                self.assertGreaterEqual(len(linux[1]), 518)
                self.assertEqual(windows[1], linux[1])
                # Windows's text stream turns every line feed into carriage return, line feed.
                self.assertEqual(windows[2], linux[2].replace(b"\n", b"\r\n"))
                # The log is binary on both: the same records, issued from the same source lines.
                self.assertEqual(record_tails(windows[3]), record_tails(linux[3]))
                if case is two_fonts:
                    self.assertEqual(windows[1], TWO_FONT_PACKAGE)


class ListDirectories(GlyphpakTestCase):
    def test_relative_and_absolute_font_directories(self):
        elsewhere = tempfile.TemporaryDirectory(prefix="glyphpak-fonts-")
        self.addCleanup(elsewhere.cleanup)
        fonts = os.path.join(elsewhere.name, "my fonts")
        write_files(fonts, {"odd.txt": ODD, "even.txt": EVEN})
        write_files(self.cwd, {"fonts/odd.txt": ODD, "fonts/even.txt": EVEN})
        # On Windows an absolute directory is a drive path (Wine maps Z: to /); elsewhere the
        # list still separates directories with "\".
        absolute = program_path(fonts) if WINDOWS else fonts.replace("/", "\\")
        for directory in (".\\fonts", "fonts", absolute, absolute + "\\"):
            with self.subTest(directory=directory):
                self.write("dirs.lst", "FONTS: %s\n1 odd.txt\n3 even.txt\n" % directory)
                run = self.run_program("dirs.lst", "dirs.pak")
                self.assertMessages(
                    run,
                    [
                        processing(directory + "\\odd.txt", 1),
                        skipping(directory + "\\odd.txt", ODD_SKIP_LINE, 49, 49),
                        processing(directory + "\\even.txt", 3),
                        summary(2, 554),
                    ],
                )
                self.assertEqual(run.status, 0)
                self.assertEqual(run.read("dirs.pak"), TWO_FONT_PACKAGE)


class StandardOutputAndLog(GlyphpakTestCase):
    def read(self, name):
        with open(os.path.join(self.cwd, name), "rb") as f:
            return f.read()

    def test_line_ends_of_messages(self):
        # The list's one line comes back quoted in an invalid-line message, line end included.
        # The text is printed with "\r\n" after it; on Windows the text stream then turns every
        # line feed into carriage return, line feed. The log file is binary everywhere.
        cases = [
            # list bytes, message as read, stdout on POSIX, stdout on Windows
            (b"\n", invalid_line(1, b"\n"), b'"\n"\r\n', b'"\r\n"\r\r\n'),
            (b"\r\n", invalid_line(1, b"\n"), b'"\n"\r\n', b'"\r\n"\r\r\n'),
            (b"x\r\r\n", invalid_line(1, b"x\r\n"), b'"x\r\n"\r\n', b'"x\r\r\n"\r\r\n'),
            (b"x", invalid_line(1, b"x"), b'"x"\r\n', b'"x"\r\r\n'),
        ]
        for list_bytes, message, posix_stdout, windows_stdout in cases:
            with self.subTest(list=list_bytes):
                self.write("one.lst", list_bytes)
                if os.path.exists(os.path.join(self.cwd, "glyphpak.LOG")):
                    os.remove(os.path.join(self.cwd, "glyphpak.LOG"))
                run = self.run_program("one.lst", "one.pak")
                self.assertEqual(run.status, 0)
                end = b"\r\r\n" if WINDOWS else b"\r\n"
                quoted = windows_stdout if WINDOWS else posix_stdout
                self.assertEqual(
                    after_first_message(run.stdout, end),
                    b"Invalid line (1): " + quoted + summary(0, 512) + end + EXIT_BANNER + end,
                )
                log = run.read("glyphpak.LOG")
                self.assertIn(b" glyphpak " + message + b" at line ", log)
                self.assertEqual(
                    [tail[0] for tail in record_tails(log)],
                    [message, summary(0, 512), EXIT_BANNER],
                )
                self.assertEqual(run.read("one.pak"), EMPTY_PACKAGE)

    def test_log_keeps_what_it_held_byte_for_byte(self):
        # Earlier bytes stay as they were, a bare line feed and a trailing Ctrl-Z included (a
        # text-mode open for appending would drop the Ctrl-Z, and text-mode writes would end
        # each record in "\r\r\n").
        old = b"earlier run\nno carriage return\x1a"
        self.write("glyphpak.LOG", old)
        self.write("empty.lst", b"")
        run = self.run_program("empty.lst", "empty.pak")
        self.assertEqual(run.status, 0)
        log = run.read("glyphpak.LOG")
        self.assertTrue(log.startswith(old), log[:60])
        appended = log[len(old) :]
        self.assertEqual(appended.count(b"\r\n"), 3)
        self.assertNotIn(b"\r\r\n", appended)
        self.assertTrue(appended.endswith(b" in file glyphpak/glyphpak.cpp.\r\n"), appended[-60:])

    @unittest.skipUnless(
        os.path.exists("/usr/share/zoneinfo/Asia/Kolkata"), "needs the Asia/Kolkata time zone"
    )
    def test_records_carry_local_time_to_the_millisecond_and_the_ids(self):
        # A zone half an hour off whole hours from UTC: the records must show local time.
        from zoneinfo import ZoneInfo

        zone = ZoneInfo("Asia/Kolkata")
        self.write("empty.lst", b"")
        before = datetime.datetime.now(zone)
        run = self.run_program("empty.lst", "empty.pak", env={"TZ": "Asia/Kolkata"})
        after = datetime.datetime.now(zone)
        self.assertEqual(run.status, 0)

        records = log_records(self.read("glyphpak.LOG"))
        self.assertEqual(len(records), 3)
        stamps = []
        for r in records:
            stamp = datetime.datetime(
                int(r["year"]),
                MONTHS.index(r["month"].decode()) + 1,
                int(r["day"]),
                int(r["hour"]),
                int(r["minute"]),
                int(r["second"]),
                int(r["millisecond"]) * 1000,
                tzinfo=zone,
            )
            self.assertEqual(r["weekday"].decode(), DAYS[stamp.weekday()])
            # The clock is read with milliseconds, so a stamp lies within the run, give or take
            # the clock's own tick.
            self.assertGreaterEqual(stamp, before - datetime.timedelta(milliseconds=20))
            self.assertLessEqual(stamp, after)
            stamps.append(stamp)
        self.assertEqual(stamps, sorted(stamps))

        ids = {(int(r["pid"]), int(r["tid"])) for r in records}
        self.assertEqual(len(ids), 1)
        pid, tid = ids.pop()
        if WINDOWS:
            # Windows numbers processes and threads from one pool: the main thread's id is not
            # the process's.
            self.assertNotEqual(pid, tid)
            self.assertGreater(pid, 0)
            self.assertGreater(tid, 0)
        else:
            self.assertEqual(pid, run.pid)
            self.assertEqual(tid, run.pid)


class SystemDifferences(GlyphpakTestCase):
    def test_a_directory_where_a_file_is_expected(self):
        # POSIX opens a directory for reading and fails the first read, and refuses to create it
        # as a file; Windows refuses every open of a directory as a file.
        os.mkdir(os.path.join(self.cwd, "adir"))
        self.write("empty.lst", b"")
        cases = [
            (
                ("adir", "list.pak"),
                [system_error("Permission denied", "fopen", "adir")],
                None,
                [system_error("Is a directory", "fgets", "adir"), summary(0, 512)],
                EMPTY_PACKAGE,
            ),
            (
                ("empty.lst", "adir"),
                [system_error("Permission denied", "fopen", "adir")],
                None,
                [system_error("Is a directory", "fopen", "adir")],
                None,
            ),
        ]
        for args, windows_messages, windows_pak, posix_messages, posix_pak in cases:
            with self.subTest(args=args):
                if os.path.exists(os.path.join(self.cwd, "list.pak")):
                    os.remove(os.path.join(self.cwd, "list.pak"))
                run = self.run_program(*args)
                self.assertEqual(run.status, 8)
                self.assertMessages(run, windows_messages if WINDOWS else posix_messages)
                expected_pak = windows_pak if WINDOWS else posix_pak
                if expected_pak is None:
                    self.assertFalse(run.exists("list.pak"))
                else:
                    self.assertEqual(run.read("list.pak"), expected_pak)
                self.assertEqual(os.listdir(os.path.join(self.cwd, "adir")), [])

    def test_file_names_and_case(self):
        # Windows finds files whatever the case of their names; POSIX does not.
        self.write("fonts/odd.txt", ODD)
        self.write("GLYPHPAK.log", b"")
        self.write("case.lst", "FONTS: FONTS\n1 ODD.TXT\n")
        run = self.run_program("CASE.LST", "case.pak")
        if WINDOWS:
            self.assertMessages(
                run,
                [
                    processing("FONTS\\ODD.TXT", 1),
                    skipping("FONTS\\ODD.TXT", ODD_SKIP_LINE, 49, 49),
                    summary(1, 536),
                ],
            )
            self.assertEqual(run.status, 0)
            self.assertEqual(run.read("case.pak"), package({1: 512}, ODD_BLOCK + b"\x00"))
            # The log went into the file that was there, under its own spelling.
            self.assertEqual(
                sorted(os.listdir(self.cwd)), ["GLYPHPAK.log", "case.lst", "case.pak", "fonts"]
            )
            self.assertEqual(len(record_tails(run.read("GLYPHPAK.log"))), 4)
        else:
            self.assertMessages(
                run, [system_error("No such file or directory", "fopen", "CASE.LST")]
            )
            self.assertEqual(run.status, 8)
            self.assertEqual(run.read("GLYPHPAK.log"), b"")
            self.assertEqual(len(record_tails(run.read("glyphpak.LOG"))), 2)
            run = self.run_program("case.lst", "case.pak")
            self.assertMessages(
                run,
                [
                    processing("FONTS\\ODD.TXT", 1),
                    system_error("No such file or directory", "fopen", "FONTS\\ODD.TXT"),
                    summary(0, 512),
                ],
            )
            self.assertEqual(run.status, 8)
            self.assertEqual(run.read("case.pak"), EMPTY_PACKAGE)


class NamesBeyondTheCodePage(GlyphpakTestCase):
    """Names in UTF-8, in the ANSI code page and longer than 260 characters open the same on both
    platforms: on Windows the arguments are taken as UTF-16 and files opened by the wide calls."""

    def test_utf8_names_in_the_arguments_and_the_list(self):
        # A definition in a folder, named in UTF-8; a package named in Cyrillic.
        self.write("u/\u00e9.txt", ODD)
        self.write("names.lst", "1 u\\\u00e9.txt\n".encode("utf-8"))
        shown = "u\\\u00e9.txt".encode("utf-8")
        run = self.run_program("names.lst", "\u043f\u0430\u043a\u0435\u0442.pak")
        self.assertMessages(run, [processing(shown, 1), skipping(shown, ODD_SKIP_LINE, 49, 49),
                                  summary(1, 536)])
        self.assertEqual(run.status, 0)
        with open(os.path.join(self.cwd, "\u043f\u0430\u043a\u0435\u0442.pak"), "rb") as f:
            data = f.read()
        self.assertEqual(data, package({1: 512}, ODD_BLOCK + b"\x00"))
        # The tool reads a package in a folder named in Cyrillic.
        folder = os.path.join(self.cwd, "\u0448\u0440\u0438\u0444\u0442\u044b")
        os.mkdir(folder)
        with open(os.path.join(folder, "a.pak"), "wb") as f:
            f.write(data)
        name = "\u0448\u0440\u0438\u0444\u0442\u044b" + ("\\" if WINDOWS else "/") + "a.pak"
        info = run_glyphpak(["info", name], self.cwd, program=os.environ["GLYPHPAK_TOOL"])
        self.assertEqual(info.status, 0, info.stderr)
        self.assertIn(b"542 bytes, payload length 536, 1 fonts", info.stdout)
        # extract makes a folder so named and writes into it, and names what it wrote in UTF-8.
        out = "\u0432\u044b\u0445\u043e\u0434"
        extracted = run_glyphpak(["extract", name, out], self.cwd,
                                 program=os.environ["GLYPHPAK_TOOL"])
        self.assertEqual(extracted.status, 0, extracted.stderr)
        self.assertEqual(sorted(os.listdir(os.path.join(self.cwd, out))),
                         ["font_1.txt", "fonts.lst"])
        self.assertIn((out + ("\\" if WINDOWS else "/") + "font_1.txt").encode("utf-8"),
                      extracted.stdout)

    def test_a_list_saved_in_the_ansi_code_page_keeps_working(self):
        # The list names the definition with the byte E9 (cp1252's e acute), not UTF-8. Windows
        # reads it in the ANSI code page (cp1252 here) and opens the file named with that
        # character; POSIX opens the name of that one byte.
        name = "\u00e9.txt" if WINDOWS else os.fsdecode(b"\xe9.txt")
        with open(os.path.join(self.cwd, name), "wb") as f:
            f.write(ODD.encode("latin-1"))
        self.write("ansi.lst", b"1 \xe9.txt\n")
        run = self.run_program("ansi.lst", "ansi.pak")
        self.assertMessages(run, [processing(b"\xe9.txt", 1),
                                  skipping(b"\xe9.txt", ODD_SKIP_LINE, 49, 49), summary(1, 536)])
        self.assertEqual(run.read("ansi.pak"), package({1: 512}, ODD_BLOCK + b"\x00"))

    def test_a_definition_path_past_260_characters(self):
        # Five folders of 60 characters, four on the directory line and one in the entry (a
        # list's line holds at most 259): the definition's path is 310 characters from here.
        folders = ["%s%s" % (letter, "x" * 59) for letter in "abcde"]
        self.write("/".join(folders) + "/odd.txt", ODD)
        listed = "\\".join(folders) + "\\odd.txt"
        self.assertGreater(len(listed), 300)
        self.write("long.lst", "FONTS: %s\n1 %s\\odd.txt\n" % ("\\".join(folders[:4]), folders[4]))
        run = self.run_program("long.lst", "long.pak")
        self.assertMessages(run, [processing(listed, 1), skipping(listed, ODD_SKIP_LINE, 49, 49),
                                  summary(1, 536)])
        self.assertEqual(run.status, 0)
        self.assertEqual(run.read("long.pak"), package({1: 512}, ODD_BLOCK + b"\x00"))


if __name__ == "__main__":
    unittest.main()


@unittest.skipUnless(WINDOWS, "the Windows programs' imports")
class ProgramImports(unittest.TestCase):
    """Neither program loads the window system when it starts: under Wine, user32's start-up
    fails now and then (status 66), so shell32, which brings it, is loaded only to open a
    browser."""

    def test_no_window_system_library_is_imported(self):
        objdump = shutil.which("x86_64-w64-mingw32-objdump")
        if objdump is None:
            self.skipTest("x86_64-w64-mingw32-objdump is not installed (binutils-mingw-w64)")
        for program in (os.environ["GLYPHPAK"], os.environ["GLYPHPAK_TOOL"]):
            with self.subTest(os.path.basename(program)):
                dump = subprocess.run([objdump, "-p", program], capture_output=True, check=True,
                                      timeout=60).stdout.decode("latin-1")
                names = {line.split()[-1].lower() for line in dump.splitlines()
                         if "DLL Name:" in line}
                self.assertIn("kernel32.dll", names)
                self.assertEqual(names & {"user32.dll", "shell32.dll", "gdi32.dll"}, set())


@unittest.skipUnless(WINDOWS, "Wine's false starts happen only in the Windows build")
class WineFalseStart(unittest.TestCase):
    """Only a silent status 1 quicker than any real run is taken for Wine failing to start."""

    CASES = [
        # status, stdout, stderr, seconds, started again
        (1, b"", b"", 0.008, True),
        (1, b"", b"", 0.2, False),  # as slow as a real run: our own silent failure would show
        (1, b"x", b"", 0.008, False),
        (1, b"", b"e", 0.008, False),
        (0, b"", b"", 0.008, False),
        (2, b"", b"", 0.008, False),
        # A library's failed start (0xC0000142), silent, at any speed; not when it said anything.
        (66, b"", b"", 0.008, True),
        (66, b"", b"", 0.3, True),
        (66, b"x", b"", 0.3, False),
        (66, b"", b"e", 0.008, False),
        (0xC0000005 & 0xFF, b"", b"", 0.008, False),  # an access violation is ours
    ]

    def test_signature(self):
        from glyphpak_run import Run, is_wine_false_start

        for status, stdout, stderr, seconds, again in self.CASES:
            with self.subTest(status=status, stdout=stdout, stderr=stderr, seconds=seconds):
                run = Run(status, stdout, "", stderr)
                self.assertEqual(is_wine_false_start(run, seconds), again)
