"""Nothing lost under misuse: a package path that names the list, the log or a definition by
another spelling, a link or another case; the package written beside its path and renamed into
place, with no file left behind; a closed pipe on standard output, a FIFO as the log and closed
standard streams. Each test runs on both platforms unless it says why not."""

import os
import re
import resource
import signal
import stat
import subprocess
import time
import unittest

from glyphpak_run import (
    LOG_RECORD,
    PLATFORM,
    PROGRAM,
    GlyphpakTestCase,
    log_records,
    program_path,
    start_glyphpak,
)
from messages import EXIT_BANNER, invalid_line, processing, skipping, summary, system_error
from test_glyphpak_font_list import (
    EVEN,
    EVEN_BLOCK,
    ODD,
    ODD_BLOCK,
    ODD_SKIP_LINE,
    package,
    tall_font,
)

WINDOWS = PLATFORM == "windows"
POSIX_ONLY = "POSIX only"

# odd.txt at index 1 (23 bytes and a fill byte at offset 512), even.txt at index 3 (18 bytes at
# 512 + 24 = 536): a payload of 512 + 24 + 18 = 554 bytes.
TWO_FONT_LIST = "1 odd.txt\n3 even.txt\n"
TWO_FONT_PACKAGE = package({1: 512, 3: 536}, ODD_BLOCK + b"\x00" + EVEN_BLOCK)
TWO_FONT_MESSAGES = [
    processing("odd.txt", 1),
    skipping("odd.txt", ODD_SKIP_LINE, 49, 49),
    processing("even.txt", 3),
    summary(2, 554),
]
EMPTY_PACKAGE = package({}, b"")
OLD_PACKAGE = b"the previous package, kept until a new one is finished"


def refused(package_path, reason):
    return system_error(reason, "fopen", package_path)


def native(path):
    """A relative path spelled with the platform's own separator."""
    return path.replace("/", "\\") if WINDOWS else path


class SafetyTestCase(GlyphpakTestCase):
    def listing(self):
        """Every file and folder under the working directory, as sorted relative paths."""
        found = []
        for folder, folders, files in os.walk(self.cwd):
            for name in folders + files:
                found.append(os.path.relpath(os.path.join(folder, name), self.cwd))
        return sorted(found)

    def write_two_fonts(self):
        self.write("odd.txt", ODD)
        self.write("even.txt", EVEN)
        self.write("two.lst", TWO_FONT_LIST)

    def assertFilesExactly(self, expected):
        """The working directory holds these files and no others (no temporary file)."""
        self.assertEqual(self.listing(), sorted(expected))

    def path(self, name):
        return os.path.join(self.cwd, name)

    def read_file(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def open_fifo_for_writing(self, path, child):
        """Opens the FIFO once the child has opened it for reading (before that, a writer that
        does not wait is refused with ENXIO)."""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            self.assertIsNone(child.poll(), "the run ended before it opened the FIFO")
            try:
                return os.open(path, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                time.sleep(0.01)
        self.fail("the run never opened the FIFO")

    def log_messages_of_file(self):
        """The messages of the log file's records; every byte must belong to one record."""
        return [r["message"] for r in log_records(self.read_file("glyphpak.LOG"))]


class Aliasing(SafetyTestCase):
    def alias(self, original, how, name):
        """Makes `name` another path of `original`; returns the path to pass to the program."""
        if how == "link":
            os.link(self.path(original), self.path(name))
        elif how == "symlink":
            os.symlink(original, self.path(name))
        return name

    # (how, name): the same spelling, a "." folder, another case (Windows only: POSIX names with
    # other case are other files), a hard link and a symbolic link (on Windows under Wine, both
    # made on the Linux side and followed by it).
    def spellings(self, name):
        cases = [("same", name), ("dot", native("./" + name)), ("link", "hard-" + name)]
        if WINDOWS:
            cases.append(("case", name.upper()))
            cases.append(("absolute", program_path(os.path.join(self.cwd, name))))
        else:
            cases.append(("symlink", "soft-" + name))
        return cases

    def test_a_package_that_is_the_list_is_refused_before_anything_is_written(self):
        self.write_two_fonts()
        for how, name in self.spellings("two.lst"):
            with self.subTest(how=how):
                path = self.alias("two.lst", how, name)
                before = self.listing()
                run = self.run_program("two.lst", path)
                self.assertEqual(run.status, 8)
                self.assertMessages(run, [refused(path, b"same file as the font list")])
                self.assertEqual(run.read("two.lst"), TWO_FONT_LIST.encode())
                self.assertFilesExactly(set(before) | {"glyphpak.LOG"})

    def test_a_package_that_is_the_log_is_refused_and_the_log_only_grows(self):
        self.write("empty.lst", b"")
        self.assertEqual(self.run_program("empty.lst", "first.pak").status, 0)
        for how, name in self.spellings("glyphpak.LOG"):
            with self.subTest(how=how):
                path = self.alias("glyphpak.LOG", how, name)
                old_log = self.read_file("glyphpak.LOG")
                before = self.listing()
                run = self.run_program("empty.lst", path)
                self.assertEqual(run.status, 8)
                self.assertMessages(run, [refused(path, b"same file as the log")])
                log = self.read_file("glyphpak.LOG")
                self.assertTrue(log.startswith(old_log))
                new_records = LOG_RECORD.findall(log[len(old_log) :])
                self.assertEqual([r[10] for r in new_records], run.messages())
                self.assertFilesExactly(before)

    def test_a_definition_that_is_the_package_is_refused_and_kept(self):
        # Finishing the package would put it in the definition's place, so the run ends without
        # finishing it, as when placing a font fails: no summary, and nothing replaced.
        self.write_two_fonts()
        for how, name in self.spellings("even.txt"):
            with self.subTest(how=how):
                path = self.alias("even.txt", how, name)
                before = self.listing()
                run = self.run_program("two.lst", path)
                self.assertEqual(run.status, 8)
                self.assertMessages(
                    run,
                    [
                        processing("odd.txt", 1),
                        skipping("odd.txt", ODD_SKIP_LINE, 49, 49),
                        processing("even.txt", 3),
                        system_error("same file as the package", "fopen", "even.txt"),
                    ],
                )
                self.assertEqual(self.read_file("even.txt"), EVEN.encode())
                self.assertFilesExactly(set(before) | {"glyphpak.LOG"})

    def test_a_definition_in_a_font_folder_that_is_the_package(self):
        self.write("fonts/odd.txt", ODD)
        self.write("dir.lst", "FONTS: fonts\n7 odd.txt\n")
        run = self.run_program("dir.lst", native("fonts/odd.txt"))
        self.assertEqual(run.status, 8)
        self.assertMessages(
            run,
            [
                processing("fonts\\odd.txt", 7),
                system_error("same file as the package", "fopen", "fonts\\odd.txt"),
            ],
        )
        self.assertEqual(self.read_file("fonts/odd.txt"), ODD.encode())
        self.assertFilesExactly(["dir.lst", "fonts", "fonts/odd.txt", "glyphpak.LOG"])

    def test_other_packages_beside_the_inputs_are_written(self):
        # Only the same file is refused: a name that merely resembles the list's is written.
        self.write_two_fonts()
        for name in ["two.lst.pak", "two"]:
            with self.subTest(name=name):
                run = self.run_program("two.lst", name)
                self.assertEqual(run.status, 0)
                self.assertMessages(run, TWO_FONT_MESSAGES)
                self.assertEqual(self.read_file(name), TWO_FONT_PACKAGE)


class Replacement(SafetyTestCase):
    def test_an_existing_package_is_replaced_whole(self):
        self.write_two_fonts()
        self.write("two.pak", OLD_PACKAGE * 100)
        run = self.run_program("two.lst", "two.pak")
        self.assertEqual(run.status, 0)
        self.assertMessages(run, TWO_FONT_MESSAGES)
        self.assertEqual(self.read_file("two.pak"), TWO_FONT_PACKAGE)
        self.assertFilesExactly(["even.txt", "glyphpak.LOG", "odd.txt", "two.lst", "two.pak"])

    def test_another_case_replaces_the_existing_file(self):
        # Windows: "TWO.PAK" is the existing "two.pak"; it is replaced, not joined by a second
        # file. POSIX: it is another file, created beside it.
        self.write_two_fonts()
        self.write("two.pak", OLD_PACKAGE)
        run = self.run_program("two.lst", "TWO.PAK")
        self.assertEqual(run.status, 0)
        self.assertMessages(run, TWO_FONT_MESSAGES)
        names = [n for n in os.listdir(self.cwd) if n.lower() == "two.pak"]
        if WINDOWS:
            self.assertEqual(len(names), 1, names)
            self.assertEqual(self.read_file(names[0]), TWO_FONT_PACKAGE)
        else:
            self.assertEqual(sorted(names), ["TWO.PAK", "two.pak"])
            self.assertEqual(self.read_file("TWO.PAK"), TWO_FONT_PACKAGE)
            self.assertEqual(self.read_file("two.pak"), OLD_PACKAGE)

    def test_a_package_in_another_folder(self):
        self.write_two_fonts()
        os.mkdir(os.path.join(self.cwd, "out"))
        self.write("out/two.pak", OLD_PACKAGE)
        run = self.run_program("two.lst", native("out/two.pak"))
        self.assertEqual(run.status, 0)
        self.assertEqual(self.read_file("out/two.pak"), TWO_FONT_PACKAGE)
        self.assertEqual(os.listdir(os.path.join(self.cwd, "out")), ["two.pak"])

    @unittest.skipIf(WINDOWS, POSIX_ONLY)
    def test_permission_bits_of_an_existing_package_are_kept(self):
        self.write_two_fonts()
        for mode in [0o600, 0o640, 0o604, 0o755]:
            with self.subTest(mode=oct(mode)):
                self.write("two.pak", OLD_PACKAGE)
                os.chmod(os.path.join(self.cwd, "two.pak"), mode)
                run = self.run_program("two.lst", "two.pak")
                self.assertEqual(run.status, 0)
                self.assertEqual(self.read_file("two.pak"), TWO_FONT_PACKAGE)
                facts = os.stat(os.path.join(self.cwd, "two.pak"))
                self.assertEqual(stat.S_IMODE(facts.st_mode), mode)

    @unittest.skipIf(WINDOWS or os.geteuid() != 0, "POSIX, as root: a file of another owner")
    def test_the_owner_of_an_existing_package_is_kept(self):
        self.write_two_fonts()
        self.write("two.pak", OLD_PACKAGE)
        os.chown(self.path("two.pak"), 1234, 5678)
        os.chmod(self.path("two.pak"), 0o4750)
        run = self.run_program("two.lst", "two.pak")
        self.assertEqual(run.status, 0)
        self.assertEqual(self.read_file("two.pak"), TWO_FONT_PACKAGE)
        facts = os.stat(self.path("two.pak"))
        self.assertEqual((facts.st_uid, facts.st_gid), (1234, 5678))
        self.assertEqual(stat.S_IMODE(facts.st_mode), 0o4750)

    @unittest.skipIf(WINDOWS, POSIX_ONLY)
    def test_a_new_package_gets_the_bits_of_a_newly_created_file(self):
        # 0666 less the umask, as any file the program creates.
        self.write_two_fonts()
        for umask, mode in [(0o022, 0o644), (0o077, 0o600), (0o002, 0o664)]:
            with self.subTest(umask=oct(umask)):
                name = "new-%o.pak" % umask
                run = self.run_program("two.lst", name, preexec_fn=lambda: os.umask(umask))
                self.assertEqual(run.status, 0)
                self.assertEqual(self.read_file(name), TWO_FONT_PACKAGE)
                facts = os.stat(os.path.join(self.cwd, name))
                self.assertEqual(stat.S_IMODE(facts.st_mode), mode)

    @unittest.skipIf(WINDOWS, POSIX_ONLY)
    def test_a_symbolic_link_keeps_naming_the_package(self):
        # The file the link names is replaced; the link stays.
        self.write_two_fonts()
        self.write("real/target.pak", OLD_PACKAGE)
        os.symlink("real/target.pak", os.path.join(self.cwd, "link.pak"))
        run = self.run_program("two.lst", "link.pak")
        self.assertEqual(run.status, 0)
        self.assertMessages(run, TWO_FONT_MESSAGES)
        self.assertEqual(os.readlink(os.path.join(self.cwd, "link.pak")), "real/target.pak")
        self.assertEqual(self.read_file("real/target.pak"), TWO_FONT_PACKAGE)
        self.assertEqual(os.listdir(os.path.join(self.cwd, "real")), ["target.pak"])

    @unittest.skipIf(WINDOWS or not os.path.exists("/dev/full"), "needs Linux's /dev/full")
    def test_a_device_or_a_fifo_is_written_in_place(self):
        # Neither can be renamed over: the package is opened on the path itself, which gives the
        # same failures as before: /dev/full fails the first flush (of the placeholders, which
        # are in the file before they are counted), a FIFO the first position.
        self.write("empty.lst", b"")
        os.mkfifo(os.path.join(self.cwd, "pipe.pak"))
        cases = [
            ("/dev/full", system_error("No space left on device", "fwrite", "/dev/full")),
            ("pipe.pak", system_error("Illegal seek", "fgetpos (1)", "pipe.pak")),
        ]
        for path, message in cases:
            with self.subTest(path=path):
                run = self.run_program("empty.lst", path)
                self.assertEqual(run.status, 8)
                self.assertMessages(run, [message])
                self.assertFilesExactly(["empty.lst", "glyphpak.LOG", "pipe.pak"])
        self.assertTrue(stat.S_ISFIFO(os.stat(os.path.join(self.cwd, "pipe.pak")).st_mode))


def limit_file_size(limit):
    # SIGXFSZ as a shell leaves it: a write past the limit would end the process, unless the
    # program ignores the signal itself and reports the failed write.
    def limit_in_child():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    return limit_in_child


def solid_block(first, last, width, height):
    """The block of tall_font(first, last, width, height), worked out from the block layout: the
    font header (height, first, last, the maximum width without the proportional bit), one
    16-bit offset per code, then each glyph's width, its bytes per row and its rows, every
    pixel set (the first pixel in the lowest bit)."""
    count = last - first + 1
    per_row = (width + 7) // 8
    row = b"\xff" * (width // 8) + (bytes([(1 << (width % 8)) - 1]) if width % 8 else b"")
    record = bytes([width, per_row]) + row * height
    table_end = 4 + 2 * count
    offsets = b"".join((table_end + i * len(record)).to_bytes(2, "little") for i in range(count))
    return bytes([height, first, last, width]) + offsets + record * count


# 127 x 100, codes 32 to 71: 4 + 80 + 40 x (2 + 100 x 16) = 64,164 bytes, so that a package of
# the first font alone is 518 + 64,164 = 64,682 bytes, payload 64,676.
BIG_FONT = tall_font(32, 71, 127, 100)
BIG_BLOCK = solid_block(32, 71, 127, 100)
BIG_ALONE = package({1: 512}, BIG_BLOCK)


class NoFileLeftBehind(SafetyTestCase):
    def test_after_success_a_failed_font_and_a_refused_alias(self):
        self.write_two_fonts()
        self.write("missing.lst", "1 odd.txt\n2 missing.txt\n3 even.txt\n")
        inputs = ["even.txt", "glyphpak.LOG", "missing.lst", "odd.txt", "two.lst"]
        # (list, package, status, the package's bytes afterwards)
        cases = [
            ("two.lst", "ok.pak", 0, TWO_FONT_PACKAGE),
            # A failed font: the package is still finished with the font placed before it.
            ("missing.lst", "failed.pak", 8, package({1: 512}, ODD_BLOCK + b"\x00")),
            ("two.lst", "two.lst", 8, TWO_FONT_LIST.encode()),
        ]
        made = []
        for list_name, package_name, status, expected in cases:
            with self.subTest(package=package_name):
                run = self.run_program(list_name, package_name)
                self.assertEqual(run.status, status)
                self.assertEqual(self.read_file(package_name), expected)
                made.append(package_name)
                self.assertFilesExactly(set(inputs) | set(made))

    @unittest.skipIf(WINDOWS, "no file-size resource limit on Windows")
    def test_after_a_failed_write(self):
        # A failed block write is a failed font: the package is still finished and put in
        # place. A failure while the package cannot be finished (the limit below the 518 bytes
        # of placeholders fails their flush) leaves the previous package as it was. Either way
        # no other file remains.
        self.write("even.txt", EVEN)
        self.write("big.txt", tall_font(65, 68, 127, 100))
        self.write("limit.lst", "2 even.txt\n1 big.txt\n")
        self.write("empty.lst", b"")
        for list_name, limit, finished in [("limit.lst", 1024, True), ("empty.lst", 100, False)]:
            with self.subTest(limit=limit):
                self.write("limit.pak", OLD_PACKAGE)
                run = self.run_program(list_name, "limit.pak", preexec_fn=limit_file_size(limit))
                self.assertEqual(run.status, 8)
                errors = [m for m in run.messages() if m.startswith(b"Error")]
                self.assertTrue(errors, run.stdout)
                self.assertTrue(
                    all(e.startswith(b'Error "File too large" occurred executing ') for e in errors),
                    errors,
                )
                data = self.read_file("limit.pak")
                if finished:
                    self.assertIn(summary(1, 530), run.messages())
                    # Exactly the placed font: what big.txt got out before the limit is cut off.
                    self.assertEqual(data, package({2: 512}, EVEN_BLOCK))
                else:
                    self.assertNotIn(b"Fonts processed", run.stdout)
                    self.assertEqual(data, OLD_PACKAGE)
                self.assertFilesExactly(
                    ["big.txt", "empty.lst", "even.txt", "glyphpak.LOG", "limit.lst", "limit.pak"]
                )

    @unittest.skipIf(WINDOWS, "a FIFO as a definition")
    def test_a_failed_rename_is_reported_and_leaves_no_file(self):
        # The package path becomes a folder that is not empty while the run waits for its FIFO
        # definition: the finished package cannot take its place.
        self.write("odd.txt", ODD)
        os.mkfifo(os.path.join(self.cwd, "wait.txt"))
        self.write("rename.lst", "1 odd.txt\n2 wait.txt\n")
        child = start_glyphpak(["rename.lst", "rename.pak"], self.cwd, stdout=subprocess.PIPE)
        try:
            writer = self.open_fifo_for_writing(os.path.join(self.cwd, "wait.txt"), child)
            os.mkdir(self.path("rename.pak"))
            self.write("rename.pak/kept.txt", "a file of the folder")
            with os.fdopen(writer, "wb") as f:
                f.write(EVEN.encode())
            stdout, _ = child.communicate(timeout=60)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
        self.assertEqual(child.returncode, 8)
        messages = [m for m in stdout.split(b"\r\n") if m]
        self.assertEqual(messages[-2:], [system_error("Is a directory", "rename", "rename.pak"),
                                         EXIT_BANNER])
        self.assertFilesExactly(["glyphpak.LOG", "odd.txt", "rename.lst", "rename.pak",
                                 "rename.pak/kept.txt", "wait.txt"])

    @unittest.skipIf(WINDOWS, "Linux: the new file has no name until it is finished")
    def test_a_killed_run_leaves_the_previous_package_and_nothing_else(self):
        # The definition is a FIFO: the run waits in its open, with the package file already
        # created, until the test opens the other end; then it is killed.
        self.write("odd.txt", ODD)
        os.mkfifo(os.path.join(self.cwd, "wait.txt"))
        self.write("kill.lst", "1 odd.txt\n2 wait.txt\n")
        self.write("kill.pak", OLD_PACKAGE)
        child = start_glyphpak(["kill.lst", "kill.pak"], self.cwd, stdout=subprocess.DEVNULL)
        try:
            writer = self.open_fifo_for_writing(os.path.join(self.cwd, "wait.txt"), child)
            child.kill()
            child.wait(timeout=60)
            os.close(writer)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
        self.assertEqual(child.returncode, -signal.SIGKILL)
        self.assertEqual(self.read_file("kill.pak"), OLD_PACKAGE)
        self.assertFilesExactly(["glyphpak.LOG", "kill.lst", "kill.pak", "odd.txt", "wait.txt"])


@unittest.skipIf(WINDOWS, "no file-size resource limit on Windows")
class FileSizeLimit(SafetyTestCase):
    def test_the_package_is_cut_to_its_payload_and_the_run_says_why(self):
        # Two fonts of 64,164 bytes: the first fits under each limit, the second does not. The
        # run is not killed by the limit; it reports the write and finishes the package with
        # the first font, exactly 6 + payload length bytes, which the reader accepts.
        self.write("big.txt", BIG_FONT)
        self.write("two.lst", "1 big.txt\n2 big.txt\n")
        self.assertEqual(len(BIG_BLOCK), 64164)
        for limit in [64682, 70000, 100000, 128000]:
            with self.subTest(limit=limit):
                self.write("p.pak", OLD_PACKAGE)
                run = self.run_program("two.lst", "p.pak", preexec_fn=limit_file_size(limit))
                self.assertEqual(run.status, 8)
                self.assertMessages(run, [
                    processing("big.txt", 1),
                    processing("big.txt", 2),
                    system_error("File too large", "fwrite", "p.pak"),
                    summary(1, 64676),
                ])
                data = self.read_file("p.pak")
                self.assertEqual(len(data), 6 + int.from_bytes(data[2:6], "little"))
                self.assertEqual(data, BIG_ALONE)
                self.assertFilesExactly(["big.txt", "glyphpak.LOG", "p.pak", "two.lst"])


class FullFileSystem(SafetyTestCase):
    """A real ENOSPC on both platforms: an 8 KB tmpfs mounted for the test (root only)."""

    def setUp(self):
        super().setUp()
        self.small = os.path.join(self.cwd, "small")
        os.mkdir(self.small)
        mounted = os.geteuid() == 0 and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=8k", "tmpfs", self.small],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        ).returncode == 0
        if not mounted:
            self.skipTest("cannot mount a small tmpfs (needs root and mount rights)")
        self.mounted = True
        self.inner_mounts = []

    def mount_small(self, size):
        """Mounts a tmpfs of `size` at small/SIZE and returns its path."""
        folder = os.path.join(self.small, size)
        os.mkdir(folder)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", folder])
        self.assertEqual(mounted.returncode, 0)
        self.inner_mounts.append(folder)
        return folder

    def test_the_package_is_cut_to_its_payload_whatever_the_size(self):
        # The previous package in the folder, as a user replaces one; the second big font
        # fills the file system part way. The finished package is exactly the first font.
        self.write("big.txt", BIG_FONT)
        self.write("two.lst", "1 big.txt\n2 big.txt\n")
        for size in ["72k", "100k", "116k", "124k"]:
            with self.subTest(size=size):
                folder = self.mount_small(size)
                package_path = program_path(os.path.join(folder, "out.pak"))
                with open(os.path.join(folder, "out.pak"), "wb") as f:
                    f.write(OLD_PACKAGE)
                run = self.run_program("two.lst", package_path)
                self.assertEqual(run.status, 8)
                messages = run.messages()
                self.assertEqual(messages[1:3], [processing("big.txt", 1), processing("big.txt", 2)])
                # Wine's C runtime says "Invalid argument" for a full disk.
                reason = "Invalid argument" if WINDOWS else "No space left on device"
                self.assertEqual(messages[3:-1], [system_error(reason, "fwrite", package_path),
                                                  summary(1, 64676)])
                self.assertEqual(os.listdir(folder), ["out.pak"])
                with open(os.path.join(folder, "out.pak"), "rb") as f:
                    data = f.read()
                self.assertEqual(len(data), 6 + int.from_bytes(data[2:6], "little"))
                self.assertEqual(data, BIG_ALONE)

    def tearDown(self):
        for folder in reversed(getattr(self, "inner_mounts", [])):
            subprocess.run(["umount", folder], check=False)
        if getattr(self, "mounted", False):
            subprocess.run(["umount", self.small], check=False)
        super().tearDown()

    def test_a_failed_write_leaves_no_temporary_file(self):
        # even.txt (18 bytes) fits after the 518 bytes of the header and slots; the 4 + 12 +
        # 6 * 1,602 = 9,628-byte block of big.txt does not fit in 8 KB. Which write or flush meets
        # the full file system depends on the stream buffer, and whether the package is finished
        # after it is the package writer's business; here the folder holds at most the package,
        # whose header claims no more bytes than it has.
        self.write("even.txt", EVEN)
        self.write("big.txt", tall_font(65, 70, 127, 100))
        self.write("full.lst", "2 even.txt\n1 big.txt\n")
        package_path = program_path(os.path.join(self.small, "full.pak"))
        run = self.run_program("full.lst", package_path)
        self.assertEqual(run.status, 8)
        messages = run.messages()
        self.assertEqual(messages[1:3], [processing("even.txt", 2), processing("big.txt", 1)])
        self.assertRegex(
            messages[3], rb'^Error "[^"]+" occurred executing [a-z0-9 ()]+ for ' + re.escape(package_path.encode())
        )
        self.assertEqual(messages[-1], EXIT_BANNER)
        # The package is finished with even.txt alone and cut to exactly that.
        self.assertEqual(os.listdir(self.small), ["full.pak"])
        data = self.read_file("small/full.pak")
        self.assertEqual(len(data), 6 + int.from_bytes(data[2:6], "little"))
        self.assertEqual(data, package({2: 512}, EVEN_BLOCK))


# Runs the program with its /proc descriptor entries hidden (the shell's, which the program keeps
# through exec), where the new package file is named from the start.
HIDDEN_PROC = ["unshare", "-m", "sh", "-c", 'mount -t tmpfs tmpfs /proc/$$/fd && exec "$0" "$@"']


@unittest.skipIf(WINDOWS, "Linux: the named new file where /proc does not lead to it")
class NamedNewFile(SafetyTestCase):
    def setUp(self):
        super().setUp()
        probe = subprocess.run(
            HIDDEN_PROC + ["test", "!", "-e", "/proc/self/fd/0"], stderr=subprocess.DEVNULL
        )
        if os.geteuid() != 0 or probe.returncode != 0:
            self.skipTest("cannot hide /proc/self/fd (needs root and unshare)")

    def test_the_named_new_file_never_stays(self):
        self.write_two_fonts()
        self.write("missing.lst", "1 odd.txt\n2 missing.txt\n")
        self.write("two.pak", OLD_PACKAGE)
        os.chmod(self.path("two.pak"), 0o640)
        inputs = ["even.txt", "glyphpak.LOG", "missing.lst", "odd.txt", "two.lst", "two.pak"]
        # (list, package, status, the package's bytes afterwards)
        cases = [
            ("two.lst", "two.pak", 0, TWO_FONT_PACKAGE),
            ("missing.lst", "failed.pak", 8, package({1: 512}, ODD_BLOCK + b"\x00")),
            ("two.lst", "two.lst", 8, TWO_FONT_LIST.encode()),
            ("two.lst", "even.txt", 8, EVEN.encode()),
        ]
        made = []
        for list_name, package_name, status, expected in cases:
            with self.subTest(package=package_name):
                run = self.run_program(list_name, package_name, emulator=HIDDEN_PROC)
                self.assertEqual(run.status, status, run.stdout)
                self.assertEqual(self.read_file(package_name), expected)
                made.append(package_name)
                self.assertFilesExactly(set(inputs) | set(made))
        self.assertEqual(stat.S_IMODE(os.stat(self.path("two.pak")).st_mode), 0o640)


class PackageNotPutInPlace(SafetyTestCase):
    @unittest.skipIf(WINDOWS or os.geteuid() != 0, "Linux, as root: an immutable folder")
    def test_a_folder_that_takes_no_new_file_gets_the_package_in_place(self):
        # The existing package can be written, its folder takes no new file: the package is
        # rewritten in place, as before, and a new package there fails at the open.
        self.write_two_fonts()
        self.write("out/two.pak", OLD_PACKAGE * 40)
        if subprocess.run(["chattr", "+i", self.path("out")], stderr=subprocess.DEVNULL).returncode:
            self.skipTest("the file system has no immutable attribute")
        try:
            run = self.run_program("two.lst", "out/two.pak")
            new = self.run_program("two.lst", "out/new.pak")
        finally:
            subprocess.run(["chattr", "-i", self.path("out")], check=True)
        self.assertEqual(run.status, 0)
        self.assertMessages(run, TWO_FONT_MESSAGES)
        self.assertEqual(self.read_file("out/two.pak"), TWO_FONT_PACKAGE)
        self.assertEqual(new.status, 8)
        self.assertMessages(
            new, [b'Error "Operation not permitted" occurred executing fopen for out/new.pak']
        )
        self.assertEqual(os.listdir(self.path("out")), ["two.pak"])

    @unittest.skipIf(WINDOWS or os.geteuid() != 0, "Linux, as root: an immutable folder")
    def test_the_previous_package_stays_when_the_new_one_cannot_be_named(self):
        # The run waits in the open of a FIFO definition, its new package file already made;
        # the package's folder is then made immutable, so the finished package cannot be given
        # a name there. The second font arrives through the FIFO and the run finishes.
        self.write("odd.txt", ODD)
        os.mkfifo(self.path("wait.txt"))
        self.write("wait.lst", "1 odd.txt\n3 wait.txt\n")
        self.write("out/p.pak", OLD_PACKAGE)
        child = start_glyphpak(["wait.lst", "out/p.pak"], self.cwd, stdout=subprocess.PIPE)
        immutable = False
        try:
            writer = self.open_fifo_for_writing(self.path("wait.txt"), child)
            immutable = subprocess.run(
                ["chattr", "+i", self.path("out")], stderr=subprocess.DEVNULL
            ).returncode == 0
            os.write(writer, EVEN.encode())
            os.close(writer)
            stdout, _ = child.communicate(timeout=60)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
            if immutable:
                subprocess.run(["chattr", "-i", self.path("out")], check=True)
        if not immutable:
            self.skipTest("the file system has no immutable attribute")
        self.assertEqual(child.returncode, 8)
        self.assertEqual(
            stdout.split(b"\r\n")[1:],
            [
                processing("odd.txt", 1),
                skipping("odd.txt", ODD_SKIP_LINE, 49, 49),
                processing("wait.txt", 3),
                b'Error "Operation not permitted" occurred executing rename for out/p.pak',
                EXIT_BANNER,
                b"",
            ],
        )
        self.assertEqual(self.read_file("out/p.pak"), OLD_PACKAGE)
        self.assertEqual(os.listdir(self.path("out")), ["p.pak"])


def can_unshare_mounts():
    """None when this process may make a mount namespace of its own, else why not."""
    if WINDOWS or os.geteuid() != 0:
        return "Linux, as root: a mount namespace"
    probe = subprocess.run(["unshare", "-m", "true"], stderr=subprocess.DEVNULL)
    return None if probe.returncode == 0 else "unshare -m is not allowed here"


class PackageAtAMountPoint(SafetyTestCase):
    """A file bind-mounted over the package path, as containers mount single files: nothing can be
    renamed over a mount point, so the new package is written into the mounted file."""

    def test_the_mounted_file_receives_the_package(self):
        reason = can_unshare_mounts()
        if reason:
            self.skipTest(reason)
        self.write_two_fonts()
        self.write("src.pak", OLD_PACKAGE)
        self.write("mnt.pak", b"under the mount")
        inode = os.stat(self.path("src.pak")).st_ino
        program = program_path(os.path.abspath(PROGRAM))
        script = 'mount --bind src.pak mnt.pak && exec "$0" two.lst mnt.pak'
        run = subprocess.run(["unshare", "-m", "sh", "-c", script, program], cwd=self.cwd,
                             capture_output=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        messages = run.stdout.split(b"\r\n")[1:-2]
        self.assertEqual(messages, TWO_FONT_MESSAGES)
        self.assertEqual(self.read_file("src.pak"), TWO_FONT_PACKAGE)
        self.assertEqual(os.stat(self.path("src.pak")).st_ino, inode)
        self.assertEqual(self.read_file("mnt.pak"), b"under the mount")
        self.assertFilesExactly(["even.txt", "glyphpak.LOG", "mnt.pak", "odd.txt", "src.pak",
                                 "two.lst"])


def deep_folder(root, depth, width):
    """`depth` nested folders of `width`-character names under `root`, made one at a time (the
    whole path is longer than the system's path limit); their names, outermost first."""
    names = [("%02d" % level).ljust(width, "x") for level in range(depth)]
    handle = os.open(root, os.O_RDONLY)
    try:
        for name in names:
            os.mkdir(name, dir_fd=handle)
            inner = os.open(name, os.O_RDONLY, dir_fd=handle)
            os.close(handle)
            handle = inner
    finally:
        os.close(handle)
    return names


class PackageThroughALongLinkChain(SafetyTestCase):
    @unittest.skipIf(WINDOWS, POSIX_ONLY)
    def test_the_file_at_the_end_is_replaced_and_the_link_stays(self):
        # 45 folders of 100 characters: the file's whole path is over 4,500 characters, longer
        # than realpath() can give, while each link's text is not.
        self.write_two_fonts()
        names = deep_folder(self.cwd, 45, 100)
        os.symlink("/".join(names[:30]), self.path("mid"))
        text = "mid/" + "/".join(names[30:]) + "/target.pak"
        os.symlink(text, self.path("longlink.pak"))
        with open(self.path(text), "wb") as f:
            f.write(OLD_PACKAGE)
        run = self.run_program("two.lst", "longlink.pak")
        self.assertEqual(run.status, 0)
        self.assertMessages(run, TWO_FONT_MESSAGES)
        self.assertEqual(os.readlink(self.path("longlink.pak")), text)
        self.assertEqual(self.read_file(text), TWO_FONT_PACKAGE)
        self.assertEqual(os.listdir(os.path.dirname(self.path(text))), ["target.pak"])

    @unittest.skipIf(WINDOWS, POSIX_ONLY)
    def test_a_link_that_cannot_be_followed_is_refused_and_stays(self):
        # 41 links in a row, one more than the system follows in one path.
        self.write_two_fonts()
        for hop in range(41):
            os.symlink("hop%d.pak" % (hop + 1), self.path("hop%d.pak" % hop))
        with open(self.path("hop41.pak"), "wb") as f:
            f.write(OLD_PACKAGE)
        run = self.run_program("two.lst", "hop0.pak")
        self.assertEqual(run.status, 8)
        self.assertMessages(run, [refused("hop0.pak", "Too many levels of symbolic links")])
        self.assertEqual(os.readlink(self.path("hop0.pak")), "hop1.pak")
        self.assertEqual(self.read_file("hop41.pak"), OLD_PACKAGE)


@unittest.skipIf(WINDOWS, POSIX_ONLY)
class StandardStreamsAndLog(SafetyTestCase):
    # The two fonts after 300 invalid lines: more than 4 KB of messages, so that standard
    # output is written during the run, not only at its end.
    def write_long_list(self):
        self.write("odd.txt", ODD)
        self.write("even.txt", EVEN)
        self.write("long.lst", "bad\n" * 300 + TWO_FONT_LIST)
        return [invalid_line(n, b"bad\n") for n in range(1, 301)] + TWO_FONT_MESSAGES

    def test_a_closed_pipe_on_standard_output(self):
        # The reading end is closed before the program starts: every write to standard output
        # fails (and would end the process with SIGPIPE). The run goes on to its end.
        expected = self.write_long_list()
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            run = self.run_program("long.lst", "long.pak", stdout=write_end)
        finally:
            os.close(write_end)
        self.assertEqual(run.status, 0)
        self.assertEqual(self.read_file("long.pak"), TWO_FONT_PACKAGE)
        messages = self.log_messages_of_file()
        self.assertEqual(messages[1:], expected + [EXIT_BANNER])

    def test_a_fifo_as_the_log_is_not_used(self):
        # 1,000 records of about 130 bytes pass a pipe's 64 KB buffer; with no reader, writing
        # them would wait for ever.
        self.write("many.lst", "x\n" * 1000)
        os.mkfifo(os.path.join(self.cwd, "glyphpak.LOG"))
        run = self.run_program("many.lst", "many.pak", timeout=60)
        self.assertEqual(run.status, 0)
        self.assertMessages(
            run, [invalid_line(n, b"x\n") for n in range(1, 1001)] + [summary(0, 512)]
        )
        self.assertEqual(self.read_file("many.pak"), EMPTY_PACKAGE)
        self.assertTrue(stat.S_ISFIFO(os.lstat(os.path.join(self.cwd, "glyphpak.LOG")).st_mode))

    def test_only_a_regular_file_is_the_log(self):
        # The log follows a symbolic link to a regular file. A FIFO is left alone even when a
        # reader holds it open and would take the records.
        self.write("empty.lst", b"")
        self.write("real.log", b"")
        os.symlink("real.log", self.path("glyphpak.LOG"))
        run = self.run_program("empty.lst", "empty.pak")
        self.assertEqual(run.status, 0)
        self.assertEqual(len(LOG_RECORD.findall(self.read_file("real.log"))), 3)

        os.remove(self.path("glyphpak.LOG"))
        os.mkfifo(self.path("glyphpak.LOG"))
        reader = os.open(self.path("glyphpak.LOG"), os.O_RDONLY | os.O_NONBLOCK)
        try:
            run = self.run_program("empty.lst", "empty.pak")
            try:
                taken = os.read(reader, 65536)
            except BlockingIOError:
                taken = b""
        finally:
            os.close(reader)
        self.assertEqual(run.status, 0)
        self.assertMessages(run, [summary(0, 512)])
        self.assertEqual(taken, b"")

    def test_closed_standard_streams_never_receive_the_package(self):
        # With descriptors 0 and 1 closed the package would be opened on 1, and the messages,
        # more than standard output buffers, written into it. The log, a folder in the first
        # case, cannot be opened.
        expected = self.write_long_list()
        for closed, log_usable in [((0, 1), False), ((0, 1, 2), True), ((1,), True)]:
            with self.subTest(closed=closed):
                log = self.path("glyphpak.LOG")
                if os.path.isdir(log):
                    os.rmdir(log)
                elif os.path.exists(log):
                    os.remove(log)
                if not log_usable:
                    os.mkdir(log)

                def close_streams():
                    for handle in closed:
                        os.close(handle)

                run = self.run_program(
                    "long.lst",
                    "long.pak",
                    stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL,
                    preexec_fn=close_streams,
                )
                self.assertEqual(run.status, 0)
                self.assertEqual(self.read_file("long.pak"), TWO_FONT_PACKAGE)
                if log_usable:
                    self.assertEqual(self.log_messages_of_file()[1:], expected + [EXIT_BANNER])

if __name__ == "__main__":
    unittest.main()
