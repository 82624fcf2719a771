"""Runs the built glyphpak in a fresh temporary working directory and reads what it left.

The program comes from $GLYPHPAK (set by CTest), optionally behind $GLYPHPAK_EMULATOR (the Windows
build runs under Wine). $GLYPHPAK_PLATFORM is "posix" or "windows": standard output differs there
(a text stream turns each line feed into carriage return, line feed)."""

import os
import re
import selectors
import shlex
import subprocess
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass

from messages import ENTRY_BANNER, EXIT_BANNER  # noqa: F401 (also offered from here)

PROGRAM = os.environ.get("GLYPHPAK", "")
EMULATOR = shlex.split(os.environ.get("GLYPHPAK_EMULATOR", ""))
PLATFORM = os.environ.get("GLYPHPAK_PLATFORM", "posix")
SOURCE_DIR = os.environ.get("GLYPHPAK_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", ".."))

# One log record. The message is matched lazily: it ends at the first place-of-call ending, so
# that one match never runs over into the next record.
LOG_RECORD = re.compile(
    rb"\(PID (?P<pid>\d+) TID (?P<tid>\d+)\) (?P<weekday>Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
    rb"(?P<day>[ 123]\d) (?P<month>Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    rb"(?P<year>\d{4}) (?P<hour>\d\d):(?P<minute>\d\d):(?P<second>\d\d)\.(?P<millisecond>\d{3}) "
    rb"glyphpak (?P<message>.*?) at line (?P<line>\d+) in file (?P<file>[^\r\n]+)\.\r\n",
    re.DOTALL,
)


def log_records(data):
    """A log file's bytes split into records; every byte must belong to one LOG_RECORD match."""
    records = []
    pos = 0
    while pos < len(data):
        m = LOG_RECORD.match(data, pos)
        assert m is not None, data[pos : pos + 200]
        records.append(m)
        pos = m.end()
    return records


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
    stderr: bytes = b""
    pid: int = 0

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
        """The records of the log file in the working directory."""
        return log_records(self.read("glyphpak.LOG"))


def program_path(path):
    """A path as the program under test spells it (Wine maps Z: to /)."""
    if PLATFORM == "windows" and os.path.isabs(path):
        return "Z:" + path.replace("/", "\\")
    return path


def program_env(extra=None):
    """The environment of a run: this one, Wine kept quiet, and `extra` on top."""
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    env.update(extra or {})
    return env


def start_glyphpak(args, cwd, program=None, emulator=None, env=None, **popen_args):
    """Starts a built program (the one under test unless `program` names another, such as an
    installed copy or glyphpak-tool) behind the emulator (`emulator` overrides it: [] for a
    Linux program beside the Windows build) in `cwd`. Every test starts programs here."""
    program = program or PROGRAM
    assert program, "GLYPHPAK must name the built program"
    command = list(EMULATOR if emulator is None else emulator) + [program] + list(args)
    return subprocess.Popen(command, cwd=cwd, env=program_env(env), **popen_args)


# Now and then Wine ends a process with status 1 before the program's first instruction: nothing
# written, within about 10 ms (seen about once in 4,000 starts, at any load), while the quickest run
# of our programs under Wine takes over 100 ms. Only a run with exactly that signature is started
# once more; a fault of ours gives output, takes longer, or repeats.
WINE_FALSE_START_SECONDS = 0.05
# Status 66, silent, is the low byte of 0xC0000142 (STATUS_DLL_INIT_FAILED): a library the program
# imports failed to start before the program's first instruction. glyphpak and glyphpak-tool never
# end with 66 themselves (their statuses are 0, 1, 2, 4 and 8; a crash gives the low byte of its
# exception code, which is not 0x42), so the signature is the status and the silence, at any speed.
# Seen once, in glyphpak-tool, which then imported shell32 and with it user32, the library whose
# start under Wine depends most on other processes; it now loads shell32 only to open a browser
# (test_windows.py holds both programs to their imports).
WINE_DLL_INIT_FAILED = 0xC0000142 & 0xFF


def is_wine_false_start(run, seconds):
    if PLATFORM != "windows" or not EMULATOR or run.stdout or run.stderr:
        return False
    return ((run.status == 1 and seconds < WINE_FALSE_START_SECONDS)
            or run.status == WINE_DLL_INIT_FAILED)


def run_glyphpak(args, cwd, timeout=120, **start_args):
    """Runs a program to its end (start_glyphpak gives the choices); standard output and error
    are captured unless `stdout` or `stderr` say otherwise."""
    start_args.setdefault("stdout", subprocess.PIPE)
    start_args.setdefault("stderr", subprocess.PIPE)
    started = time.monotonic()
    run = run_once(args, cwd, timeout, start_args)
    if is_wine_false_start(run, time.monotonic() - started):
        run = run_once(args, cwd, timeout, start_args)
    return run


def run_once(args, cwd, timeout, start_args):
    with start_glyphpak(args, cwd, **start_args) as child:
        stdout, stderr = read_to_the_end(child, timeout)
    return Run(child.returncode, stdout, cwd, stderr, child.pid)


# A run ends when the program ends, not when its pipes close. A process that Wine starts from
# inside the program inherits its standard streams and holds them for as long as it lives: the
# desktop's explorer.exe when the program is the first to use the window system since the desktop
# last closed (the installer and reg.exe do), which may live on long after, or the service
# processes when the program started the server. So the pipes are read only for a moment after
# the program has ended; what the program wrote is in them by then.
PIPES_AFTER_EXIT_SECONDS = 5


class ProgramTimeout(subprocess.TimeoutExpired):
    """The program itself still ran after the timeout; names the processes that held its output."""

    def __init__(self, command, timeout, holders):
        super().__init__(command, timeout)
        self.holders = holders

    def __str__(self):
        held = "; ".join(self.holders) or "none"
        return "%s; its output was held by: %s" % (super().__str__(), held)


def read_to_the_end(child, timeout):
    """The bytes of a started program's standard output and error (empty when not piped), read
    until it has ended and the pipes are closed or PIPES_AFTER_EXIT_SECONDS after its end. A
    program still running after `timeout` seconds is killed and ProgramTimeout raised."""
    output = {pipe: bytearray() for pipe in (child.stdout, child.stderr) if pipe is not None}
    deadline = time.monotonic() + timeout
    ended = None
    with selectors.DefaultSelector() as selector:
        for pipe in output:
            selector.register(pipe, selectors.EVENT_READ)
        while True:
            if ended is None and not selector.get_map():
                try:
                    child.wait(timeout=max(0.0, deadline - time.monotonic()))
                except subprocess.TimeoutExpired:
                    stop_after_timeout(child, output, timeout)
            if ended is None and child.poll() is not None:
                ended = time.monotonic()
            if ended is not None and (not selector.get_map()
                                      or time.monotonic() > ended + PIPES_AFTER_EXIT_SECONDS):
                break
            if ended is None and time.monotonic() > deadline:
                stop_after_timeout(child, output, timeout)
            for key, _ in selector.select(timeout=0.05):
                data = os.read(key.fd, 1 << 16)
                if data:
                    output[key.fileobj] += data
                else:
                    selector.unregister(key.fileobj)
        if selector.get_map():
            print("note: %s ended, but its output was still held %d s later by: %s"
                  % (" ".join(map(str, child.args)), PIPES_AFTER_EXIT_SECONDS,
                     "; ".join(pipe_holders(output))), file=sys.stderr)
    return bytes(output.get(child.stdout, b"")), bytes(output.get(child.stderr, b""))


def stop_after_timeout(child, output, timeout):
    holders = pipe_holders(output)
    child.kill()
    child.wait()
    raise ProgramTimeout(child.args, timeout, holders)


def pipe_holders(pipes):
    """"PID command" of each process but this one that holds one of the pipes (from /proc)."""
    wanted = {"pipe:[%d]" % os.fstat(pipe.fileno()).st_ino for pipe in pipes}
    holders = []
    for entry in sorted(os.listdir("/proc")):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        if not wanted & open_files(entry):
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                command = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
        except OSError:
            continue  # gone meanwhile
        holders.append("%s %s" % (entry, command))
    return holders


def open_files(pid):
    """What the process's descriptors lead to ("pipe:[N]" for a pipe); empty when it is gone."""
    folder = "/proc/%s/fd" % pid
    links = set()
    try:
        descriptors = os.listdir(folder)
    except OSError:
        return links
    for descriptor in descriptors:
        try:
            links.add(os.readlink(os.path.join(folder, descriptor)))
        except OSError:
            pass  # closed meanwhile
    return links


class GlyphpakTestCase(unittest.TestCase):
    """Gives every test its own empty working directory, removed even when setUp fails."""

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-e2e-")
        self.addCleanup(self._tmp.cleanup)
        self.cwd = self._tmp.name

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
