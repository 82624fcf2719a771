"""How the tests run a program: a run ends when the program ends, even while a process it
started still holds its output (as Wine's desktop and service processes do), and a program that
does not end is stopped with the names of what held its output. POSIX shell scripts stand in
for the programs, on both builds."""

import os
import signal
import subprocess
import time
import unittest

from edit_server import Editor
from glyphpak_run import (PIPES_AFTER_EXIT_SECONDS, PLATFORM, GlyphpakTestCase, ProgramTimeout,
                          run_glyphpak)

WINDOWS = PLATFORM == "windows"


class RunEndsWithTheProgram(GlyphpakTestCase):
    def script(self, name, text):
        path = self.write(name, "#!/bin/sh\n" + text)
        os.chmod(path, 0o755)
        return path

    def stop_helper(self):
        """Ends the process the script left behind, whose number it wrote to helper.pid."""
        try:
            with open(os.path.join(self.cwd, "helper.pid")) as f:
                os.kill(int(f.read()), signal.SIGKILL)
        except (OSError, ValueError):
            pass

    def test_the_output_and_status_are_the_programs(self):
        # script, stdout, stderr, status, at most this many seconds
        cases = [
            ("printf 'one\\ntwo' && printf 'e' >&2 && exit 3", b"one\ntwo", b"e", 3, 5),
            # The last bytes are written as the program ends: none is lost.
            ("head -c 1000000 /dev/zero; exit 0", b"\0" * 1000000, b"", 0, 10),
            # A process started from it holds both streams for 30 s: the run still ends once the
            # program has, having waited PIPES_AFTER_EXIT_SECONDS for the pipes.
            ("printf out; printf err >&2; sleep 30 & echo $! >helper.pid; exit 4", b"out", b"err",
             4, PIPES_AFTER_EXIT_SECONDS + 10),
        ]
        for text, stdout, stderr, status, seconds in cases:
            with self.subTest(text):
                self.addCleanup(self.stop_helper)
                program = self.script("program.sh", text)
                started = time.monotonic()
                run = run_glyphpak([], self.cwd, program=program, emulator=[])
                self.assertLess(time.monotonic() - started, seconds)
                self.assertEqual((run.status, run.stdout, run.stderr), (status, stdout, stderr))
                self.stop_helper()

    def test_a_program_that_does_not_end_is_stopped_and_named(self):
        program = self.script("program.sh", "printf started; exec sleep 60\n")
        started = time.monotonic()
        with self.assertRaises(ProgramTimeout) as raised:
            run_glyphpak([], self.cwd, program=program, emulator=[], timeout=1)
        self.assertLess(time.monotonic() - started, 30)
        # The program itself (now sleep) held its output; it was stopped.
        holders = raised.exception.holders
        self.assertEqual(len(holders), 1, holders)
        pid = int(holders[0].split()[0])
        self.assertIn("sleep 60", holders[0])
        self.assertFalse(os.path.exists("/proc/%d" % pid))
        self.assertIn("its output was held by: %d sleep 60" % pid, str(raised.exception))

    @unittest.skipUnless(WINDOWS, "Wine's false starts happen only in the Windows build")
    def test_an_editor_that_falls_at_the_start_is_started_once_more(self):
        # The first start ends silently with status 66, as a failed library start under Wine
        # does; the second prints the editor's first line and waits to be stopped.
        token = "0123456789abcdef" * 2
        program = self.script("editor.sh", (
            "[ -e started ] || { touch started; exit 66; }\n"
            "trap 'exit 0' INT TERM\n"
            "printf 'Editing fonts.lst at http://127.0.0.1:9/?token=%s\\r\\n'\n"
            "while :; do sleep 0.1; done\n") % token)
        editor = Editor("fonts.lst", self.cwd, program=program, emulator=[])
        self.addCleanup(editor.stop)
        self.assertEqual((editor.list_name, editor.port, editor.token), ("fonts.lst", 9, token))

    @unittest.skipUnless(WINDOWS, "Wine's false starts happen only in the Windows build")
    def test_an_editor_that_fails_twice_is_reported_with_its_status(self):
        program = self.script("editor.sh", "exit 66\n")
        with self.assertRaises(AssertionError) as raised:
            Editor("fonts.lst", self.cwd, program=program, emulator=[])
        self.assertRegex(str(raised.exception), r"^unexpected first line ''; status 66 after ")


if __name__ == "__main__":
    unittest.main()
