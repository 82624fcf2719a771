"""Starts the built `glyphpak-tool edit LIST` in a working directory, reads the address from its
first line and talks to its JSON API with the token, the way the page and other clients do."""

import ctypes
import http.client
import json
import os
import re
import select
import shutil
import signal
import subprocess
import time

from glyphpak_run import (PLATFORM, SOURCE_DIR, Run, is_wine_false_start, read_to_the_end,
                          run_glyphpak, start_glyphpak)
from tool_run import TOOL

# Standard output is a text stream, which ends a line in CR LF on Windows.
FIRST_LINE = re.compile(r"^Editing (.+) at http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32})%s$"
                        % ("\r\n" if PLATFORM == "windows" else "\n"))
# The signal that asks the editor to stop. Wine hands SIGINT to a console program as Ctrl-C (a
# console control event); SIGTERM ends a Windows process at once, as TerminateProcess does.
STOP = signal.SIGINT if PLATFORM == "windows" else signal.SIGTERM
EXAMPLES = os.path.join(SOURCE_DIR, "examples")


def editor_available():
    """None when the tool has the editor, else why not (a build without cpp-httplib)."""
    if not TOOL:
        return "GLYPHPAK_TOOL is not set"
    done = run_glyphpak(["edit", "--help"], os.getcwd(), timeout=60, program=TOOL)
    if b"not available in this build" in done.stdout + done.stderr:
        return "this glyphpak-tool was built without the editor"
    return None


def copy_examples(cwd):
    """The bundled example's list and fonts, copied so that saving leaves the sources alone."""
    shutil.copy(os.path.join(EXAMPLES, "fonts.lst"), cwd)
    shutil.copytree(os.path.join(EXAMPLES, "fonts"), os.path.join(cwd, "fonts"))


PR_SET_PDEATHSIG = 1
# Every editor started is written here (CTest sets it for the whole run); editors_left.py reads it
# at the end of the run and fails for any editor still running.
EDITOR_REGISTRY = os.environ.get("GLYPHPAK_EDITOR_REGISTRY", "")


def process_start_time(pid):
    """The process's start time in clock ticks since boot (Linux), which tells a process from a
    later one that got its number; None when there is no such process."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            stat = f.read()
    except OSError:
        return None
    # The command name in parentheses may hold spaces: the fields follow its last ")".
    return int(stat[stat.rindex(b")") + 2:].split()[19])


def register_editor(process, cwd):
    """Notes the started editor for the end-of-run check."""
    if not EDITOR_REGISTRY:
        return
    started = process_start_time(process.pid)
    if started is None:
        return  # already gone
    with open(EDITOR_REGISTRY, "a") as f:
        f.write("%d %d %s\n" % (process.pid, started, cwd))


def dies_with_parent(then=None):
    """A preexec_fn: the child gets SIGTERM when the test process ends, even when it is killed
    (a timeout) before its cleanups run; then runs `then`, the caller's own preexec_fn."""

    def preexec():
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
        if then is not None:
            then()

    return preexec


class Editor:
    """One running editor. Use as a context manager, or stop it in a cleanup registered right
    after it is made; it is stopped with STOP. An editor that fails to start is stopped before
    the error is raised."""

    def __init__(self, list_name, cwd, extra_args=(), preexec_fn=None, emulator=None,
                 program=None):
        self.cwd = cwd
        # Started once more only after a Wine false start, as run_glyphpak does.
        for attempt in (1, 2):
            started = time.monotonic()
            self.process = start_glyphpak(
                ["edit", list_name] + list(extra_args), cwd, program=program or TOOL,
                emulator=emulator, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                preexec_fn=dies_with_parent(preexec_fn))
            register_editor(self.process, cwd)
            try:
                self.first_line = self._read_first_line(timeout=60)
                m = FIRST_LINE.match(self.first_line)
                if m is not None:
                    break
                seconds = time.monotonic() - started
                try:
                    status = self.process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    status = None
                    self.process.kill()
                stdout, stderr = read_to_the_end(self.process, 30)
                ended = Run(self.process.returncode, self.first_line.encode() + stdout, cwd, stderr)
                if attempt == 1 and status is not None and is_wine_false_start(ended, seconds):
                    self.stop()
                    continue
                raise AssertionError("unexpected first line %r; %s after %.2f s; stderr %r"
                                     % (self.first_line, "still running" if status is None else
                                        "status %d" % status, seconds, stderr))
            except BaseException:
                self.stop()
                raise
        self.list_name, self.port, self.token = m.group(1), int(m.group(2)), m.group(3)
        self.url = "http://127.0.0.1:%d/?token=%s" % (self.port, self.token)

    def _read_first_line(self, timeout):
        # The line must arrive while the editor runs: it is flushed once the server listens.
        deadline = time.time() + timeout
        line = b""
        fd = self.process.stdout.fileno()
        while not line.endswith(b"\n") and time.time() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                chunk = os.read(fd, 1)
                if not chunk:
                    break
                line += chunk
        return line.decode("utf-8", "replace")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self, sig=STOP, timeout=30):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the editor did not stop within %d s of signal %d" % (timeout, sig))
        finally:
            self.process.stdout.close()
            self.process.stderr.close()

    def request(self, method, path, body=None, headers=None, token=True, host=None):
        """(status, headers, body bytes)."""
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        all_headers = {"Host": host or "127.0.0.1:%d" % self.port}
        if token:
            all_headers["Authorization"] = "Bearer " + self.token
        all_headers.update(headers or {})
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
            all_headers["Content-Type"] = "application/json"
        conn.request(method, path, body=body, headers=all_headers)
        res = conn.getresponse()
        data = res.read()
        conn.close()
        return res.status, dict(res.getheaders()), data

    def json(self, method, path, body=None, **kwargs):
        """(status, decoded JSON body)."""
        status, _, data = self.request(method, path, body, **kwargs)
        return status, json.loads(data)

    def font(self, index):
        status, data = self.json("GET", "/api/font/%d" % index)
        assert status == 200, (status, data)
        return data
