"""The driver: the argument check, opening the list and the package, the empty package, a real
fault of the operating system, and the log file's records."""

import os
import unittest

from glyphpak_run import (
    PLATFORM,
    SOURCE_DIR,
    GlyphpakTestCase,
    program_path,
)
from messages import EXIT_BANNER, USAGE, summary, system_error

# 1B 45, payload length 512, and 128 empty slots.
EMPTY_PACKAGE = bytes([0x1B, 0x45, 0x00, 0x02, 0x00, 0x00]) + bytes(512)
EMPTY_SUMMARY = summary(0, 512)
DRIVER_SOURCE = b"glyphpak/glyphpak.cpp"


def missing(path):
    return system_error("No such file or directory", "fopen", path)


def source_lines(relative_path):
    """How many lines the source file has."""
    with open(os.path.join(SOURCE_DIR, relative_path.decode()), "rb") as f:
        return len(f.read().splitlines())


class ArgumentCheck(GlyphpakTestCase):
    def test_wrong_arguments_give_the_usage_and_status_4(self):
        self.write("list.txt", b"")
        for args in [
            (),
            ("list.txt",),
            ("list.txt", "pack.mvf", "extra"),
            ("list.txt", ""),
            ("", "pack.mvf"),
        ]:
            with self.subTest(args=args):
                run = self.run_program(*args)
                self.assertEqual(run.status, 4)
                self.assertMessages(run, USAGE)
                # Nothing opened but the log: no package file.
                self.assertEqual(sorted(os.listdir(self.cwd)), ["glyphpak.LOG", "list.txt"])


class OpeningFiles(GlyphpakTestCase):
    def test_missing_list_leaves_an_existing_package_untouched(self):
        old = b"an older package, not to be touched"
        self.write("pack.mvf", old)
        run = self.run_program("missing.txt", "pack.mvf")
        self.assertEqual(run.status, 8)
        self.assertMessages(run, [missing("missing.txt")])
        self.assertEqual(run.read("pack.mvf"), old)

    def test_package_in_a_missing_directory(self):
        self.write("list.txt", b"")
        run = self.run_program("list.txt", "nodir/pack.mvf")
        self.assertEqual(run.status, 8)
        self.assertMessages(run, [missing("nodir/pack.mvf")])
        self.assertFalse(run.exists("nodir"))

    def test_empty_list_gives_the_empty_package(self):
        self.write("list.txt", b"")
        # An existing package is truncated and rewritten.
        self.write("pack.mvf", b"x" * 2000)
        run = self.run_program("list.txt", "pack.mvf")
        self.assertEqual(run.status, 0)
        self.assertMessages(run, [EMPTY_SUMMARY])
        self.assertEqual(run.read("pack.mvf"), EMPTY_PACKAGE)

    def test_absolute_paths(self):
        list_path = self.write("in/list.txt", b"")
        package_path = os.path.join(self.cwd, "in", "pack.mvf")
        run = self.run_program(program_path(list_path), program_path(package_path))
        self.assertEqual(run.status, 0)
        self.assertMessages(run, [EMPTY_SUMMARY])
        self.assertEqual(run.read("in/pack.mvf"), EMPTY_PACKAGE)

    @unittest.skipIf(
        PLATFORM == "windows" or not os.path.exists("/dev/full"), "needs Linux's /dev/full"
    )
    def test_full_device_reports_the_system_text(self):
        # /dev/full accepts the open and every seek, and fails every write with ENOSPC. The
        # package stream is buffered (st_blksize of /dev/full is 4096), so the 518 placeholder
        # bytes of begin_package stay in the buffer and every fwrite succeeds; the flush that
        # makes sure they are in the file before they are counted fails, and is reported as the
        # failed write it is.
        self.write("list.txt", b"")
        run = self.run_program("list.txt", "/dev/full")
        self.assertEqual(run.status, 8)
        self.assertMessages(
            run, [system_error("No space left on device", "fwrite", "/dev/full")]
        )
        # Reported where it was detected, by the package writer.
        self.assertEqual(run.log_records()[1]["file"], b"glyphpak/package/package_writer.cpp")

    def test_paths_longer_than_255_characters(self):
        folder = "/".join(c * 100 for c in "defg")
        list_name = folder + "/list.txt"
        package_name = folder + "/" + "p" * 60 + ".mvf"
        self.assertGreater(len(list_name), 400)
        self.assertGreater(len(package_name), 400)
        self.write(list_name, b"")
        run = self.run_program(list_name, package_name)
        self.assertEqual(run.status, 0)
        self.assertMessages(run, [EMPTY_SUMMARY])
        self.assertEqual(run.read(package_name), EMPTY_PACKAGE)

        # A long path is quoted whole in a message.
        missing_list = folder + "/" + "m" * 200 + ".txt"
        run = self.run_program(missing_list, package_name)
        self.assertEqual(run.status, 8)
        self.assertMessages(run, [missing(missing_list)])


class RunLogFile(GlyphpakTestCase):
    def test_records_have_the_format_and_name_the_source(self):
        self.write("list.txt", b"")
        run = self.run_program("list.txt", "pack.mvf")
        self.assertEqual(run.status, 0)
        records = run.log_records()
        # One record per message, in the same order, each naming the same process and thread.
        self.assertEqual([r["message"] for r in records], run.messages())
        self.assertEqual(len({(r["pid"], r["tid"]) for r in records}), 1)
        self.assertEqual(records[-1]["message"], EXIT_BANNER)
        for r in records:
            self.assertEqual(r["file"], DRIVER_SOURCE)
            self.assertLessEqual(int(r["day"]), 31)
            self.assertLessEqual(int(r["hour"]), 23)
            self.assertLessEqual(int(r["minute"]), 59)
            self.assertLessEqual(int(r["second"]), 60)
        # The banners and the summary are three calls of the driver: three of its lines.
        lines = [int(r["line"]) for r in records]
        self.assertEqual(len(set(lines)), 3, lines)
        for line in lines:
            self.assertTrue(1 <= line <= source_lines(DRIVER_SOURCE), line)

    def test_a_failure_is_recorded_where_it_was_detected(self):
        self.write("list.txt", b"")
        run = self.run_program("missing.txt", "pack.mvf")
        self.assertEqual(run.status, 8)
        records = run.log_records()
        self.assertEqual([r["message"] for r in records], run.messages())
        for r in records:
            path = r["file"].decode()
            self.assertFalse(os.path.isabs(path), path)
            self.assertNotIn(os.path.abspath(SOURCE_DIR), path)
            self.assertTrue(path.startswith("glyphpak/"), path)

    def test_each_open_failure_names_its_own_call(self):
        # The list and the package fail through one helper; each record still names the line
        # of the open that failed: the same line for the same open, whatever the path, and
        # another line for the other open.
        self.write("list.txt", b"")
        cases = [
            ("list", ("missing.txt", "pack.mvf")),
            ("list", ("other.txt", "pack.mvf")),
            ("package", ("list.txt", "nodir/pack.mvf")),
            ("package", ("list.txt", "other/pack.mvf")),
        ]
        lines = {}
        for which, args in cases:
            with self.subTest(args=args):
                log = os.path.join(self.cwd, "glyphpak.LOG")
                if os.path.exists(log):
                    os.remove(log)
                run = self.run_program(*args)
                self.assertEqual(run.status, 8)
                failure = run.log_records()[1]
                self.assertEqual(failure["message"], missing(args[0 if which == "list" else 1]))
                self.assertEqual(failure["file"], DRIVER_SOURCE)
                line = int(failure["line"])
                self.assertTrue(1 <= line <= source_lines(DRIVER_SOURCE), line)
                self.assertEqual(lines.setdefault(which, line), line)
        self.assertNotEqual(lines["list"], lines["package"])

    def test_runs_append_to_the_log(self):
        self.write("list.txt", b"")
        first = self.run_program("list.txt", "pack.mvf")
        first_log = first.read("glyphpak.LOG")
        self.assertEqual(len(first.log_records()), 3)
        second = self.run_program("list.txt")
        self.assertEqual(second.status, 4)
        second_log = second.read("glyphpak.LOG")
        self.assertTrue(second_log.startswith(first_log))
        records = second.log_records()
        self.assertEqual(len(records), 3 + 5)
        self.assertEqual([r["message"] for r in records[3:]], second.messages())

    def test_unopenable_log_changes_nothing_else(self):
        os.mkdir(os.path.join(self.cwd, "glyphpak.LOG"))
        self.write("list.txt", b"")
        run = self.run_program("list.txt", "pack.mvf")
        self.assertEqual(run.status, 0)
        self.assertMessages(run, [EMPTY_SUMMARY])
        self.assertEqual(run.read("pack.mvf"), EMPTY_PACKAGE)
        self.assertEqual(os.listdir(os.path.join(self.cwd, "glyphpak.LOG")), [])

        run = self.run_program("missing.txt", "pack.mvf")
        self.assertEqual(run.status, 8)
        self.assertMessages(run, [missing("missing.txt")])

        run = self.run_program()
        self.assertEqual(run.status, 4)
        self.assertMessages(run, USAGE)


if __name__ == "__main__":
    unittest.main()
