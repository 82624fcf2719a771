"""Runs the built glyphpak in a fresh temporary working directory and reads what it left.

The program comes from $GLYPHPAK (set by CTest), optionally behind $GLYPHPAK_EMULATOR (the Windows
build runs under Wine). $GLYPHPAK_PLATFORM is "posix" or "windows": standard output differs there
(a text stream turns each line feed into carriage return, line feed)."""

import os
import re
import shlex
import subprocess
import tempfile
import unittest
from dataclasses import dataclass

PROGRAM = os.environ.get("GLYPHPAK", "")
EMULATOR = shlex.split(os.environ.get("GLYPHPAK_EMULATOR", ""))
PLATFORM = os.environ.get("GLYPHPAK_PLATFORM", "posix")
SOURCE_DIR = os.environ.get("GLYPHPAK_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))

ENTRY_BANNER = re.compile(
    rb"\*\*\*\*\* ENTRY glyphpak \(last modified on "
    rb"(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\d "
    rb"\d\d:\d\d:\d\d \d{4} and compiled on "
    rb"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\d \d{4} \d\d:\d\d:\d\d\)$"
)
EXIT_BANNER = b"***** EXIT glyphpak"

# One log record. The message is matched lazily: it ends at the first place-of-call ending, so
# that one match never runs over into the next record.
LOG_RECORD = re.compile(
    rb"\(PID (\d+) TID (\d+)\) (Sun|Mon|Tue|Wed|Thu|Fri|Sat) ([ 123]\d) "
    rb"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) (\d{4}) (\d\d):(\d\d):(\d\d)\.(\d{3}) "
    rb"glyphpak (.*?) at line (\d+) in file ([^\r\n]+)\.\r\n",
    re.DOTALL,
)


def message_end():
    """The bytes that follow each message on standard output."""
    return b"\r\r\n" if PLATFORM == "windows" else b"\r\n"


def stdout_bytes(message):
    """A message as it appears on standard output, its own line feeds included."""
    if PLATFORM == "windows":
        message = message.replace(b"\n", b"\r\n")
    return message + message_end()


@dataclass
class Run:
    status: int
    stdout: bytes
    cwd: str

    def messages(self):
        """Standard output split back into messages (the platform's line ends removed)."""
        end = message_end()
        assert self.stdout.endswith(end), self.stdout[-40:]
        parts = self.stdout[: -len(end)].split(end)
        if PLATFORM == "windows":
            parts = [p.replace(b"\r\n", b"\n") for p in parts]
        return parts

    def path(self, name):
        return os.path.join(self.cwd, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(self.path(name))

    def log_records(self):
        """The log file split into records; every byte must belong to one LOG_RECORD match."""
        data = self.read("glyphpak.LOG")
        records = []
        pos = 0
        while pos < len(data):
            m = LOG_RECORD.match(data, pos)
            assert m is not None, data[pos : pos + 200]
            records.append(m)
            pos = m.end()
        return records


def program_path(path):
    """A path as the program under test spells it (Wine maps Z: to /)."""
    if PLATFORM == "windows" and os.path.isabs(path):
        return "Z:" + path.replace("/", "\\")
    return path


def run_command(program, args, cwd, timeout=120, **popen_args):
    """Runs a built program of this project (behind the emulator when there is one) in `cwd`;
    returns its exit status and standard output."""
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    completed = subprocess.run(
        EMULATOR + [program] + list(args),
        cwd=cwd,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        timeout=timeout,
        env=env,
        **popen_args,
    )
    return completed.returncode, completed.stdout


def run_glyphpak(args, cwd, timeout=120, program=None, **popen_args):
    """Runs the program under test (or another build of it, `program`) with `args` in `cwd`."""
    program = program or PROGRAM
    assert program, "GLYPHPAK must name the built program"
    status, stdout = run_command(program, args, cwd, timeout, **popen_args)
    return Run(status, stdout, cwd)


class GlyphpakTestCase(unittest.TestCase):
    """Gives every test its own empty working directory."""

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-e2e-")
        self.cwd = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def write(self, name, data):
        path = os.path.join(self.cwd, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(data, str):
            data = data.encode("latin-1")
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_program(self, *args, **kwargs):
        return run_glyphpak(args, self.cwd, **kwargs)

    def assertMessages(self, run, expected):
        """Checks the messages between the entry and exit banners, exactly."""
        messages = run.messages()
        self.assertRegex(messages[0], ENTRY_BANNER)
        self.assertEqual(messages[-1], EXIT_BANNER)
        self.assertEqual(messages[1:-1], list(expected))
