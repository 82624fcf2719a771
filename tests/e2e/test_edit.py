"""glyphpak-tool edit: the server's start and stop, its refusals (each a status and a sentence)
and a load and save of every font of the bundled example and of the console-font corpus that
leaves each file byte for byte as it was."""

import http.client
import json
import os
import shutil
import signal
import socket
import threading
import time
import unittest
from unittest import mock

import edit_server
from edit_server import Editor, copy_examples, editor_available
from glyphpak_run import PLATFORM, GlyphpakTestCase, program_path
from tool_run import run_tool
import test_glyphpak_console_fonts

NO_TOKEN = ("The request carries no valid access token; open the address that glyphpak-tool "
            "edit printed.")
WRONG_HOST = ("This editor answers only requests to its own address, 127.0.0.1 or localhost with "
              "its port.")
NO_FONT = "The list names no font with that index."
STRACE = shutil.which("strace")
NOT_FROM_PAGE = "This editor answers API requests only from its own page."


def setUpModule():
    reason = editor_available()
    if reason:
        raise unittest.SkipTest(reason)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def last_digit_changed(token):
    return token[:-1] + ("0" if token[-1] != "0" else "1")


class EditorStartAndStop(GlyphpakTestCase):
    def test_first_line_names_the_list_port_and_a_fresh_token(self):
        copy_examples(self.cwd)
        with Editor("fonts.lst", self.cwd) as one, Editor("fonts.lst", self.cwd) as two:
            self.assertEqual(one.list_name, "fonts.lst")
            self.assertNotEqual(one.port, two.port)
            self.assertNotEqual(one.token, two.token)
            # 32 hexadecimal digits are 128 bits.
            self.assertEqual(len(one.token), 32)

    def test_port_option_is_used(self):
        copy_examples(self.cwd)
        with Editor("fonts.lst", self.cwd) as probe:
            free_port = probe.port
        with Editor("fonts.lst", self.cwd, ["--port", str(free_port)]) as editor:
            self.assertEqual(editor.port, free_port)
            self.assertEqual(editor.json("GET", "/api/list")[0], 200)

    def test_stops_cleanly_when_asked(self):
        copy_examples(self.cwd)
        if PLATFORM == "windows":
            # Ctrl-C reaches a console program as a control event (Wine sends it for SIGINT).
            cases = [("Ctrl-C", signal.SIGINT, None)]
        else:
            cases = [
                ("SIGTERM", signal.SIGTERM, None),
                ("SIGINT", signal.SIGINT, None),
                # A background job of a shell starts with SIGINT ignored.
                ("SIGINT ignored at start", signal.SIGINT,
                 lambda: signal.signal(signal.SIGINT, signal.SIG_IGN)),
            ]
        for name, sig, preexec in cases:
            with self.subTest(name):
                editor = Editor("fonts.lst", self.cwd, preexec_fn=preexec)
                self.addCleanup(editor.stop)
                self.assertEqual(editor.json("GET", "/api/list")[0], 200)
                self.assertEqual(editor.stop(sig), 0)

    def test_a_process_ended_while_saving_leaves_the_file_whole(self):
        # The process is ended (SIGKILL; under Wine as TerminateProcess would) at moments spread
        # over a save of a large font (100 glyphs of 120 x 100, about 1.2 MB): the file is
        # always either the old text or the new, never a part of one.
        rows = ["".join("#" if (x + y + code) % 3 == 0 else "." for x in range(120))
                for code in range(2) for y in range(100)]
        lines = ["; First char: 32", "; Last char: 131", "; Type: monospaced",
                 "; Max width: 120", "; Height: 100"]
        for code in range(32, 132):
            lines.append(str(code))
            lines += rows[(code % 2) * 100 : (code % 2) * 100 + 100]
        old = ("\n".join(lines) + "\n").encode()
        # Row 0 of code 32 (line 7) painted full.
        new = ("\n".join(lines[:6] + ["#" * 120] + lines[7:]) + "\n").encode()
        self.write("big.lst", "1 big.txt\n")
        big = os.path.join(self.cwd, "big.txt")
        # The kills at growing delays, then a save to its end that gives the new text.
        for delay in [0.003 * attempt for attempt in range(12)] + [None]:
            with self.subTest(delay=delay):
                with open(big, "wb") as f:
                    f.write(old)
                editor = Editor("big.lst", self.cwd)
                font = editor.font(1)
                font["glyphs"]["32"][0] = "#" * 120
                if delay is None:
                    self.assertEqual(editor.json("PUT", "/api/font/1", font)[0], 200)
                    self.assertEqual(editor.stop(), 0)
                    self.assertEqual(read(big), new)
                    continue
                saver = threading.Thread(target=self.save_ignoring_the_end, args=(editor, font))
                saver.start()
                time.sleep(delay)
                editor.process.kill()
                saver.join()
                editor.stop()
                self.assertIn(read(big), (old, new))

    @staticmethod
    def save_ignoring_the_end(editor, font):
        try:
            editor.json("PUT", "/api/font/1", font)
        except (OSError, http.client.HTTPException, ValueError):
            pass  # the connection ended with the process

    def test_open_starts_the_browser_on_the_printed_address(self):
        copy_examples(self.cwd)
        # A stand-in for the desktop's opener records the arguments it was given.
        bin_dir = os.path.join(self.cwd, "bin")
        os.makedirs(bin_dir)
        opened = os.path.join(self.cwd, "opened.txt")
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$#" "$@" > "%s"\n' % opened)
        os.chmod(opener, 0o755)
        env_path = bin_dir + os.pathsep + os.environ.get("PATH", "")
        old_path = os.environ["PATH"]
        os.environ["PATH"] = env_path
        try:
            with Editor("fonts.lst", self.cwd, ["--open"]) as editor:
                for _ in range(100):
                    if os.path.exists(opened) and read(opened).endswith(b"\n"):
                        break
                    time.sleep(0.1)
                self.assertEqual(read(opened).decode().splitlines(), ["1", editor.url])
        finally:
            os.environ["PATH"] = old_path

    def test_the_page_opens_the_lists_first_font_or_the_one_named(self):
        copy_examples(self.cwd)
        # The first entry of the list, which need not be the lowest index.
        self.write("backwards.lst", "FONTS: fonts\n3 icons.txt\n1 digits5x7.txt\n")
        cases = [("fonts.lst", [], 1), ("fonts.lst", ["--font", "4"], 4),
                 ("backwards.lst", [], 3), ("backwards.lst", ["--font", "1"], 1)]
        for list_name, args, opened in cases:
            with self.subTest(list_name=list_name, args=args):
                with Editor(list_name, self.cwd, args) as editor:
                    status, data = editor.json("GET", "/api/list")
                    self.assertEqual(status, 200)
                    self.assertEqual(data["open"], opened)
        self.write("empty.lst", "; no fonts yet\n")
        with Editor("empty.lst", self.cwd) as editor:
            self.assertEqual(editor.json("GET", "/api/list")[1]["open"], None)

    def test_a_font_the_list_does_not_name_is_a_usage_error(self):
        copy_examples(self.cwd)
        run = run_tool(["edit", "fonts.lst", "--font", "5"], self.cwd)
        self.assertEqual(run.status, 2)
        self.assertEqual(run.error_lines(),
                         ["glyphpak-tool edit: fonts.lst names no font with index 5"])
        for outside in ("0", "129"):
            with self.subTest(outside):
                run = run_tool(["edit", "fonts.lst", "--font", outside], self.cwd)
                self.assertEqual(run.status, 2)
                self.assertIn("--font", "\n".join(run.error_lines()))

    def test_missing_list_is_a_usage_error(self):
        run = run_tool(["edit", "absent.lst"], self.cwd)
        self.assertEqual(run.status, 2)
        self.assertEqual(run.error_lines(),
                         ["glyphpak-tool edit: absent.lst cannot be opened: No such file or "
                          "directory"])

    @unittest.skipIf(PLATFORM == "windows", "a POSIX shell script stands in for the tool")
    def test_a_server_that_prints_no_address_is_stopped_before_the_error(self):
        # A stand-in for the tool that writes its process id, a wrong first line and then waits.
        stand_in = os.path.join(self.cwd, "stand-in")
        with open(stand_in, "w") as f:
            f.write("#!/bin/sh\necho $$ > pid\necho listening somewhere\nexec sleep 600\n")
        os.chmod(stand_in, 0o755)
        with mock.patch.object(edit_server, "TOOL", stand_in):
            with self.assertRaises(AssertionError) as raised:
                Editor("fonts.lst", self.cwd)
        self.assertIn("unexpected first line 'listening somewhere\\n'", str(raised.exception))
        pid = int(read(os.path.join(self.cwd, "pid")))
        # Stopped and waited for: the process id is gone.
        with self.assertRaises(ProcessLookupError):
            os.kill(pid, 0)


class EditorSpecialFiles(GlyphpakTestCase):
    """A FIFO or a device in the list is shown as not editable and never opened for reading, so
    it holds up neither its own request nor any other; and a stop is never held up."""

    def test_a_fifo_and_a_device_are_not_editable_and_hold_up_nothing(self):
        copy_examples(self.cwd)
        reason = "%s cannot be edited here: it is not a regular file (a FIFO or a device)."
        if PLATFORM == "windows":
            # Windows's own device name; a POSIX FIFO is no Windows file.
            self.write("special.lst", "1 fonts/digits5x7.txt\n3 NUL\n")
            reasons = {3: reason % "NUL"}
        else:
            os.mkfifo(os.path.join(self.cwd, "pipe.txt"))
            self.write("special.lst", "1 fonts/digits5x7.txt\n2 pipe.txt\n3 /dev/zero\n")
            reasons = {2: reason % "pipe.txt", 3: reason % "/dev/zero"}
        with Editor("special.lst", self.cwd) as editor:
            status, listed = editor.json("GET", "/api/list")
            self.assertEqual(status, 200)
            fonts = {f["index"]: f for f in listed["fonts"]}
            self.assertTrue(fonts[1]["ok"])
            for index, reason in reasons.items():
                with self.subTest(index=index):
                    self.assertFalse(fonts[index]["ok"])
                    self.assertEqual(fonts[index]["messages"], [reason])
                    for method, path in [("GET", "/api/font/%d" % index),
                                         ("GET", "/api/version/%d" % index)]:
                        self.assertEqual(editor.json(method, path), (422, {"error": reason}))
            # The regular font is still served and saved after all of that.
            font = editor.font(1)
            status, saved = editor.json("PUT", "/api/font/1", font)
            self.assertEqual(status, 200, saved)
            self.assertEqual(editor.stop(), 0)

    def test_a_missing_font_is_shown_at_the_list_line_with_its_folder(self):
        # fw/fw.lst names fonts\\digits5x7.txt, which is in fw/ but not in the working directory.
        os.makedirs(os.path.join(self.cwd, "fw"))
        copy_examples(os.path.join(self.cwd, "fw"))
        self.write("fw/fw.lst", "; the fonts of fw\nFONTS: fonts\n1 digits5x7.txt\n")
        looked_for = ("the working directory (-C DIR takes a list's names from DIR)",
                      "the folder -C gave")
        cases = ((os.path.join("fw", "fw.lst"), [], self.cwd, looked_for[0]),
                 ("fw.lst", ["-C", "fw"], None, None))
        for list_name, extra, folder, where in cases:
            with self.subTest(extra=extra), Editor(list_name, self.cwd, extra) as editor:
                status, listed = editor.json("GET", "/api/list")
                self.assertEqual(status, 200)
                font = listed["fonts"][0]
                if folder is None:
                    self.assertTrue(font["ok"], font)
                else:
                    place = "%s:3: " % list_name
                    self.assertFalse(font["ok"])
                    self.assertEqual(font["messages"], [
                        place + 'Error "No such file or directory" occurred executing fopen for '
                                'fonts\\digits5x7.txt',
                        place + "the font list names fonts\\digits5x7.txt here (its FONTS: "
                                "folder, then the entry's name), looked for in %s, %s; it could "
                                "not be read" % (program_path(folder), where)])
                self.assertEqual(editor.stop(), 0)

    def test_a_stop_is_not_held_up_by_a_request_that_never_ends(self):
        copy_examples(self.cwd)
        with Editor("fonts.lst", self.cwd) as editor:
            self.assertEqual(editor.json("GET", "/api/list")[0], 200)
            # A client that sends its request head one byte a second and never finishes it.
            trickle = socket.create_connection(("127.0.0.1", editor.port))
            stop = threading.Event()

            def send_slowly():
                trickle.sendall(b"GET /api/list HTTP/1.1\r\nHost: 127.0.0.1\r\n")
                while not stop.wait(1):
                    try:
                        trickle.sendall(b"X")
                    except OSError:
                        return

            sender = threading.Thread(target=send_slowly)
            sender.start()
            try:
                time.sleep(1)
                started = time.monotonic()
                self.assertEqual(editor.stop(timeout=15), 0)
                self.assertLess(time.monotonic() - started, 15)
            finally:
                stop.set()
                sender.join()
                trickle.close()


# The editor's own limits on a connection: each request head within this time, and so many
# connections at once that have not shown the token.
HEAD_DEADLINE = 5
UNTRUSTED_CONNECTIONS = 16


def threads_and_sockets(pid):
    """The threads of a Linux process and the sockets it holds."""
    sockets = 0
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            sockets += os.readlink("/proc/%d/fd/%s" % (pid, fd)).startswith("socket:")
        except OSError:
            pass  # closed meanwhile
    return len(os.listdir("/proc/%d/task" % pid)), sockets


def closed_by_peer(sock):
    """True once the other end has closed the connection (nothing to read but its end)."""
    sock.setblocking(False)
    try:
        return sock.recv(4096) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True  # reset


class EditorHoldsItsGround(GlyphpakTestCase):
    def test_a_port_held_by_another_editor_is_refused(self):
        copy_examples(self.cwd)
        with Editor("fonts.lst", self.cwd) as first:
            second = run_tool(["edit", "fonts.lst", "--port", str(first.port)], self.cwd,
                              timeout=30)
            self.assertEqual(second.status, 2)
            self.assertEqual(second.stdout, b"")
            self.assertEqual(second.stderr.replace(b"\r", b"").decode(),
                             "glyphpak-tool edit: cannot listen on 127.0.0.1 port %d\n" % first.port)
            # Every connection still reaches the first editor, whose token it takes.
            for _ in range(20):
                self.assertEqual(first.json("GET", "/api/list")[0], 200)

    def test_slow_clients_neither_hold_up_the_page_nor_stay(self):
        copy_examples(self.cwd)
        with Editor("fonts.lst", self.cwd) as editor:
            self.assertEqual(editor.json("GET", "/api/list")[0], 200)
            linux = PLATFORM != "windows"
            if linux:
                time.sleep(1.5)  # the first request's connection ends (one idle second)
                before = threads_and_sockets(editor.process.pid)
            head = b"GET /api/list HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % editor.port
            # Half of them send half a head and stop; the others add a header line every second.
            slow = []
            for number in range(64):
                client = socket.create_connection(("127.0.0.1", editor.port))
                client.sendall(head)
                slow.append((client, number % 2 == 1))
            started = time.monotonic()
            answers = []
            closed_at = {}
            line = 0
            next_line = started + 1
            while time.monotonic() < started + 20:
                asked = time.monotonic()
                status, _ = editor.json("GET", "/api/list")
                answers.append((status, time.monotonic() - asked))
                now = time.monotonic()
                if now >= next_line:
                    line += 1
                    next_line += 1
                    for client, trickles in slow:
                        if trickles and client not in closed_at:
                            try:
                                client.sendall(b"X-Line-%d: 1\r\n" % line)
                            except OSError:
                                closed_at[client] = now
                for client, _ in slow:
                    if client not in closed_at and closed_by_peer(client):
                        closed_at[client] = time.monotonic()
                time.sleep(max(0.0, asked + 0.5 - time.monotonic()))
            self.assertGreaterEqual(len(answers), 30)
            self.assertEqual([status for status, _ in answers], [200] * len(answers))
            self.assertLess(max(took for _, took in answers), 1.0, answers)
            # The editor closed every slow connection: the whole head has a deadline, however
            # often its lines come.
            for client, trickles in slow:
                self.assertIn(client, closed_at, "a %s client was never closed"
                              % ("trickling" if trickles else "silent"))
                self.assertLess(closed_at[client] - started, HEAD_DEADLINE + 2)
            for client, _ in slow:
                client.close()
            if linux:
                # Nothing of theirs is left: the threads and sockets are those from before.
                deadline = time.monotonic() + 10
                while (threads_and_sockets(editor.process.pid) != before
                       and time.monotonic() < deadline):
                    time.sleep(0.2)
                self.assertEqual(threads_and_sockets(editor.process.pid), before)

    def test_connections_without_the_token_are_capped_oldest_first(self):
        copy_examples(self.cwd)
        with Editor("fonts.lst", self.cwd) as editor:
            head = b"GET /api/list HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % editor.port
            waiting = []
            for _ in range(UNTRUSTED_CONNECTIONS + 4):
                client = socket.create_connection(("127.0.0.1", editor.port))
                client.sendall(head)
                waiting.append(client)
                time.sleep(0.05)  # admitted in this order
            time.sleep(0.5)
            closed = [closed_by_peer(client) for client in waiting]
            for client in waiting:
                client.close()
            # The four oldest made room for the newest; the cap's worth are still held.
            self.assertEqual(closed, [True] * 4 + [False] * UNTRUSTED_CONNECTIONS)


def chunked_request(editor, method, path, body, chunk=65536):
    """Sends `body` with Transfer-Encoding: chunked, as long as the editor reads it; returns the
    status and the decoded JSON body of the answer."""
    conn = http.client.HTTPConnection("127.0.0.1", editor.port, timeout=60)
    conn.putrequest(method, path, skip_host=True)
    conn.putheader("Host", "127.0.0.1:%d" % editor.port)
    conn.putheader("Authorization", "Bearer " + editor.token)
    conn.putheader("Transfer-Encoding", "chunked")
    conn.endheaders()
    try:
        for at in range(0, len(body), chunk):
            part = body[at:at + chunk]
            conn.send(b"%x\r\n%s\r\n" % (len(part), part))
        conn.send(b"0\r\n\r\n")
    except OSError:
        pass  # the editor answered and closed before the whole body was sent
    res = conn.getresponse()
    data = res.read()
    conn.close()
    return res.status, json.loads(data)


class EditorLimits(GlyphpakTestCase):
    def test_a_chunked_body_over_4_mb_gets_413_and_a_smaller_one_is_read(self):
        copy_examples(self.cwd)
        with Editor("fonts.lst", self.cwd) as editor:
            for method, path in [("PUT", "/api/font/1"), ("POST", "/api/check/1")]:
                with self.subTest(method=method):
                    status, answer = chunked_request(editor, method, path,
                                                     b"#" * (4 * 1024 * 1024 + 1))
                    self.assertEqual((status, answer),
                                     (413, {"error": "The request body is larger than 4 MB."}))
                    # A small chunked body arrives whole: here, JSON that is cut short.
                    status, answer = chunked_request(editor, method, path, b'{"first": 48,', 4)
                    self.assertEqual((status, answer), (400, {"error": "The body is not valid JSON."}))
            self.assertEqual(editor.json("GET", "/api/list")[0], 200)


    def test_a_file_larger_than_any_definition_is_not_edited(self):
        # The largest definition: 8 header lines and 256 codes of a code line and 100 rows, each
        # line 500 characters and CR LF: (8 + 256 x 101) x 502 = 12,983,728 bytes. One byte more
        # is refused as too large; a file of exactly that size is read (and refused as what it
        # holds: no header).
        largest = (8 + 256 * 101) * 502
        self.assertEqual(largest, 12983728)
        self.write("sizes.lst", "1 over.txt\n2 largest.txt\n")
        self.write("over.txt", b"#" * (largest + 1))
        self.write("largest.txt", b"#" * largest)
        with Editor("sizes.lst", self.cwd) as editor:
            self.assertEqual(editor.json("GET", "/api/font/1"), (422, {"error": (
                "over.txt cannot be edited here: it is larger than 12983728 bytes, more than any "
                "font definition needs.")}))
            status, answer = editor.json("GET", "/api/font/2")
            self.assertEqual(status, 422)
            self.assertTrue(answer["error"].startswith("largest.txt cannot be edited here: the "
                                                       "file starts with 0 lines"), answer)

    @unittest.skipIf(PLATFORM == "windows", "strace delays a Linux program's calls")
    @unittest.skipIf(STRACE is None, "strace is not installed")
    def test_a_save_while_another_is_syncing_gets_409(self):
        # Every fsync of the editor waits 1.5 s (strace injects the delay), so the first save is
        # still in its sync when the second arrives.
        copy_examples(self.cwd)
        delay = [STRACE, "-f", "-qq", "-o", os.devnull, "-e", "trace=fsync",
                 "-e", "inject=fsync:delay_enter=1500000", "-E", "ASAN_OPTIONS=" + ":".join(
                     filter(None, [os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))]
        with Editor("fonts.lst", self.cwd, emulator=delay) as editor:
            font = editor.font(1)
            font["glyphs"]["48"][0] = "#####"
            first = []
            saver = threading.Thread(target=lambda: first.append(
                editor.json("PUT", "/api/font/1", font)))
            saver.start()
            time.sleep(0.5)
            second = editor.json("PUT", "/api/font/1", font)
            saver.join()
            self.assertEqual(second, (409, {"error": "fonts\\digits5x7.txt is being saved by "
                                                     "another request; reload it."}))
            self.assertEqual(first[0][0], 200, first)
            self.assertEqual(first[0][1]["saved"], True)
            # strace passes no stop request on: the editor under it is stopped itself.
            tracer = editor.process.pid
            with open("/proc/%d/task/%d/children" % (tracer, tracer)) as f:
                for child in f.read().split():
                    os.kill(int(child), signal.SIGTERM)
            self.assertEqual(editor.process.wait(timeout=30), 0)

    def test_an_unchanged_save_leaves_the_file_alone(self):
        # Nothing to write: the file keeps its inode and its time stamp (no new file replaces it).
        copy_examples(self.cwd)
        digits = os.path.join(self.cwd, "fonts", "digits5x7.txt")
        os.utime(digits, ns=(1_000_000_000, 1_000_000_000))
        before = os.stat(digits)
        with Editor("fonts.lst", self.cwd) as editor:
            status, answer = editor.json("PUT", "/api/font/1", editor.font(1))
        self.assertEqual(status, 200, answer)
        after = os.stat(digits)
        self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, 1_000_000_000))

    def test_a_preview_larger_than_4_m_characters_is_refused_before_it_is_drawn(self):
        copy_examples(self.cwd)
        with Editor("fonts.lst", self.cwd) as editor:
            font = editor.font(1)  # digits5x7.txt: 7 rows, 1 row between lines
            # A million line feeds: 1,000,001 empty lines of 7 rows and the 1,000,000 gaps.
            font["sample"] = "\n" * 1000000
            status, answer = editor.json("POST", "/api/check/1", font)
            self.assertEqual((status, answer), (422, {"error": (
                "The sample would make a preview of 0 x 8000007 pixels, more than the 4194304 "
                "characters a preview may hold.")}))
            font["sample"] = "0" * 600000
            status, answer = editor.json("POST", "/api/check/1", font)
            self.assertEqual(status, 422)
            self.assertTrue(answer["error"].startswith("The sample would make a preview of "))
            font["sample"] = "0123"
            status, answer = editor.json("POST", "/api/check/1", font)
            self.assertEqual(status, 200, answer)
            self.assertEqual(answer["preview"]["height"], 7)


class EditorRefusals(GlyphpakTestCase):
    def setUp(self):
        super().setUp()
        copy_examples(self.cwd)
        self.editor = Editor("fonts.lst", self.cwd)
        self.addCleanup(self.editor.stop)
        self.digits = os.path.join(self.cwd, "fonts", "digits5x7.txt")
        self.original = read(self.digits)

    def loaded(self, edit):
        font = self.editor.font(1)
        edit(font)
        return font

    def test_refusals_have_a_status_and_a_sentence(self):
        e = self.editor
        own = "127.0.0.1:%d" % e.port
        wrong = "0" * 32 if e.token != "0" * 32 else "1" * 32
        cookie = "glyphpak_edit_%d=%s" % (e.port, e.token)
        page_header = "X-Glyphpak-Edit"
        big = b'{"glyphs": "' + b"#" * (4 * 1024 * 1024) + b'"}'
        cases = [
            ("no token", "GET", "/api/list", None, {}, False, own, 403, NO_TOKEN),
            ("wrong token", "GET", "/api/list", None, {"Authorization": "Bearer " + wrong},
             False, own, 403, NO_TOKEN),
            ("wrong cookie", "GET", "/api/font/1", None,
             {"Cookie": "glyphpak_edit_%d=%s" % (e.port, wrong)}, False, own, 403, NO_TOKEN),
            ("token of the query on the API", "GET", "/api/list?token=" + e.token, None, {},
             False, own, 403, NO_TOKEN),
            ("another site's name", "GET", "/api/list", None, {}, True,
             "attacker.example:%d" % e.port, 403, WRONG_HOST),
            ("another port", "GET", "/api/list", None, {}, True, "127.0.0.1:%d" % (e.port + 1),
             403, WRONG_HOST),
            ("no port", "GET", "/api/list", None, {}, True, "localhost", 403, WRONG_HOST),
            # Names that only begin with an allowed one.
            ("a name after localhost", "GET", "/api/list", None, {}, True,
             "localhost.attacker.example:%d" % e.port, 403, WRONG_HOST),
            ("a name after the address", "GET", "/api/list", None, {}, True,
             "127.0.0.1.attacker.example:%d" % e.port, 403, WRONG_HOST),
            ("a longer port", "GET", "/api/list", None, {}, True, "127.0.0.1:%d0" % e.port, 403,
             WRONG_HOST),
            # Tokens that differ from the right one in their last digit only.
            ("token off in its last digit", "GET", "/api/list", None,
             {"Authorization": "Bearer " + last_digit_changed(e.token)}, False, own, 403,
             NO_TOKEN),
            ("cookie off in its last digit", "GET", "/api/list", None,
             {"Cookie": "glyphpak_edit_%d=%s" % (e.port, last_digit_changed(e.token))}, False,
             own, 403, NO_TOKEN),
            ("token one digit short", "GET", "/api/list", None,
             {"Authorization": "Bearer " + e.token[:-1]}, False, own, 403, NO_TOKEN),
            # What a page of another origin sends with the browser's cookie.
            ("the cookie without the page's header", "POST", "/api/check/1", b"{}",
             {"Cookie": cookie, "Content-Type": "text/plain"}, False, own, 403, NOT_FROM_PAGE),
            ("another port's origin", "POST", "/api/check/1", b"{}",
             {"Cookie": cookie, page_header: "1", "Origin": "http://127.0.0.1:%d" % (e.port + 1)},
             False, own, 403, NOT_FROM_PAGE),
            ("an origin that begins with the editor's", "GET", "/api/list", None,
             {"Origin": "http://127.0.0.1:%d.attacker.example" % e.port}, True, own, 403,
             NOT_FROM_PAGE),
            ("an opaque origin", "GET", "/api/list", None, {"Origin": "null"}, True, own, 403,
             NOT_FROM_PAGE),
            # The editor's host and port under another scheme is another origin.
            ("an origin of another scheme", "POST", "/api/check/1", b"{}",
             {"Cookie": cookie, page_header: "1", "Origin": "https://127.0.0.1:%d" % e.port},
             False, own, 403, NOT_FROM_PAGE),
            # The page sends its header as "1"; any other value is not the page.
            ("the page's header with another value", "POST", "/api/check/1", b"{}",
             {"Cookie": cookie, page_header: "2"}, False, own, 403, NOT_FROM_PAGE),
            ("the page's header empty", "POST", "/api/check/1", b"{}",
             {"Cookie": cookie, page_header: ""}, False, own, 403, NOT_FROM_PAGE),
            ("another site's fetch", "GET", "/api/list", None,
             {"Cookie": cookie, page_header: "1", "Sec-Fetch-Site": "same-site"}, False, own, 403,
             NOT_FROM_PAGE),
            ("a preflight", "OPTIONS", "/api/font/1", None,
             {"Origin": "http://127.0.0.1:%d" % (e.port + 1),
              "Access-Control-Request-Method": "PUT"}, False, own, 403, NO_TOKEN),
            ("index not in the list", "GET", "/api/font/5", None, {}, True, own, 404, NO_FONT),
            ("index beyond 32 bits", "GET", "/api/font/99999999999", None, {}, True, own, 404,
             NO_FONT),
            ("save to an index not in the list", "PUT", "/api/font/0", b"{}", {}, True, own, 404,
             NO_FONT),
            ("body over 4 MB", "PUT", "/api/font/1", big, {}, True, own, 413,
             "The request body is larger than 4 MB."),
            ("malformed JSON", "PUT", "/api/font/1", b'{"first": 48,', {}, True, own, 400,
             "The body is not valid JSON."),
            ("not an object", "PUT", "/api/font/1", b"[1, 2]", {}, True, own, 400,
             "The body must be a JSON object describing the font."),
            ("no version", "PUT", "/api/font/1", self.loaded(lambda f: f.pop("version")), {},
             True, own, 400, 'The field "version" must be the version the font was loaded at.'),
            ("rows of unequal length", "PUT", "/api/font/1",
             self.loaded(lambda f: f["glyphs"]["48"].__setitem__(0, ".###")), {}, True, own,
             422, "Code 48 has rows of unequal length."),
            ("a row too few", "PUT", "/api/font/1",
             self.loaded(lambda f: f["glyphs"]["48"].pop()), {}, True, own, 422,
             "Code 48 has 6 rows; the height is 7."),
            ("other characters", "PUT", "/api/font/1",
             self.loaded(lambda f: f["glyphs"]["48"].__setitem__(0, ".#x#.")), {}, True, own,
             422, 'Code 48 has a row that is empty or holds characters other than "." and "#".'),
            ("code above 255", "PUT", "/api/font/1",
             self.loaded(lambda f: f["glyphs"].__setitem__("256", ["#"] * 7)), {}, True, own,
             422, "Code 256 lies outside 0 to 255."),
            ("code that is no number", "PUT", "/api/font/1",
             self.loaded(lambda f: f["glyphs"].__setitem__("A", ["#"] * 7)), {}, True, own,
             422, 'The code "A" is not a character code from 0 to 255.'),
            ("negative first code", "PUT", "/api/font/1",
             self.loaded(lambda f: f.__setitem__("first", -1)), {}, True, own, 422,
             "The first and last code must lie from 0 to 255."),
            ("a first code that is no number", "PUT", "/api/font/1",
             self.loaded(lambda f: f.__setitem__("first", "48")), {}, True, own, 400,
             'The field "first" must be a whole number.'),
            ("no kind", "PUT", "/api/font/1", self.loaded(lambda f: f.pop("kind")), {}, True,
             own, 400, 'The field "kind" must be "monospaced" or "proportional".'),
            ("glyphs that are no object", "PUT", "/api/font/1",
             self.loaded(lambda f: f.__setitem__("glyphs", [])), {}, True, own, 400,
             'The field "glyphs" must be an object of codes and their rows.'),
            ("a kind of no such word", "PUT", "/api/font/1",
             self.loaded(lambda f: f.__setitem__("kind", "bold")), {}, True, own, 422,
             'The kind must be "monospaced" or "proportional".'),
            ("rows that are no list", "PUT", "/api/font/1",
             self.loaded(lambda f: f["glyphs"].__setitem__("48", "#####")), {}, True, own, 422,
             "The rows of code 48 must be a list of strings."),
            ("a row that is no string", "PUT", "/api/font/1",
             self.loaded(lambda f: f["glyphs"]["48"].__setitem__(3, 5)), {}, True, own, 422,
             "The rows of code 48 must be a list of strings."),
            ("an address with nothing", "GET", "/api/nothing", None, {}, True, own, 404,
             "There is nothing at this address."),
            ("stale version", "PUT", "/api/font/1",
             self.loaded(lambda f: f.__setitem__("version", "0-0")), {}, True, own, 409,
             "fonts\\digits5x7.txt changed on disk since it was loaded; reload it."),
        ]
        for name, method, path, body, headers, token, host, status, sentence in cases:
            with self.subTest(name):
                got, _, data = e.request(method, path, body, headers, token=token, host=host)
                self.assertEqual(got, status, data[:300])
                self.assertEqual(json.loads(data), {"error": sentence})
                # No refusal touches the file.
                self.assertEqual(read(self.digits), self.original)

    def test_localhost_and_the_cookie_are_accepted(self):
        e = self.editor
        status, _ = e.json("GET", "/api/list", host="localhost:%d" % e.port)
        self.assertEqual(status, 200)
        # The editor's own page: its cookie, its header, its origin and a same-origin fetch.
        for origin in ["http://127.0.0.1:%d" % e.port, "http://LocalHost:%d" % e.port, None]:
            with self.subTest(origin=origin):
                headers = {"Cookie": "other=1; glyphpak_edit_%d=%s" % (e.port, e.token),
                           "X-Glyphpak-Edit": "1", "Sec-Fetch-Site": "same-origin"}
                if origin:
                    headers["Origin"] = origin
                status, _ = e.json("GET", "/api/list", token=False, headers=headers)
                self.assertEqual(status, 200)

    def test_page_without_token_says_to_open_the_printed_address(self):
        for target in ("/", "/?token=" + "f" * 32):
            with self.subTest(target):
                status, _, data = self.editor.request("GET", target, token=False)
                self.assertEqual(status, 403)
                self.assertIn(b"Open the address that\n<code>glyphpak-tool edit</code> printed",
                              data)

    def test_page_opened_with_the_token_sets_a_strict_cookie_and_drops_the_token(self):
        e = self.editor
        status, headers, _ = e.request("GET", "/?token=" + e.token, token=False)
        self.assertEqual(status, 303)
        self.assertEqual(headers["Location"], "/")
        self.assertEqual(headers["Set-Cookie"],
                         "glyphpak_edit_%d=%s; Path=/; HttpOnly; SameSite=Strict" % (e.port, e.token))
        status, headers, page = e.request("GET", "/", token=False,
                                          headers={"Cookie": "glyphpak_edit_%d=%s" % (e.port, e.token)})
        self.assertEqual(status, 200)
        self.assertIn(b'<script src="/editor.js"', page)
        self.assertIn("script-src 'self'", headers["Content-Security-Policy"])

    def test_icon_is_served(self):
        status, headers, data = self.editor.request("GET", "/favicon.ico", token=False)
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Type"], "image/x-icon")
        # Icon directory (0, type 1, one image), then a 16 x 16 entry of 32 bits per pixel whose
        # image is 40 + 16 * 16 * 4 + 16 * 4 = 1128 bytes at offset 22.
        self.assertEqual(data[:6], b"\x00\x00\x01\x00\x01\x00")
        self.assertEqual(data[6:8], b"\x10\x10")
        self.assertEqual(int.from_bytes(data[14:18], "little"), 1128)
        self.assertEqual(len(data), 22 + 1128)


class EditorRoundTrip(GlyphpakTestCase):
    def round_trip_every_font(self, list_name, paths):
        """Each font loaded and saved unchanged: every file keeps its bytes."""
        before = {index: read(os.path.join(self.cwd, p)) for index, p in paths.items()}
        with Editor(list_name, self.cwd) as editor:
            status, listed = editor.json("GET", "/api/list")
            self.assertEqual(status, 200)
            self.assertEqual(sorted(f["index"] for f in listed["fonts"]), sorted(paths))
            for index in paths:
                font = editor.font(index)
                status, saved = editor.json("PUT", "/api/font/%d" % index, font)
                self.assertEqual(status, 200, saved)
                self.assertTrue(saved["saved"])
                self.assertEqual(saved["version"], font["version"])
        for index, p in paths.items():
            self.assertEqual(read(os.path.join(self.cwd, p)), before[index], p)

    def test_changed_header_values_go_into_their_own_lines(self):
        copy_examples(self.cwd)
        lower = os.path.join(self.cwd, "fonts", "lower.txt")
        original = read(lower).split(b"\n")
        with Editor("fonts.lst", self.cwd) as editor:
            font = editor.font(2)
            font["kind"] = "monospaced"
            font["max_width"] = 8
            status, saved = editor.json("PUT", "/api/font/2", font)
            self.assertEqual(status, 200, saved)
        # Only the text after each line's last ":" is the value; the words before it stay.
        self.assertEqual(original[3:5], [b"; Type: proportional", b"; Max width (1:127): 7"])
        expected = original[:3] + [b"; Type: monospaced", b"; Max width (1:127): 8"] + original[5:]
        self.assertEqual(read(lower), b"\n".join(expected))

    def test_header_lines_in_their_own_spelling_stay_byte_for_byte(self):
        copy_examples(self.cwd)
        digits = os.path.join(self.cwd, "fonts", "digits5x7.txt")
        text = read(digits).replace(b"; First char: 48\n", b"; First char:48\n")
        text = text.replace(b"; Height: 7\n", b";Height :  7 \n")
        with open(digits, "wb") as f:
            f.write(text)
        with Editor("fonts.lst", self.cwd) as editor:
            font = editor.font(1)
            status, saved = editor.json("PUT", "/api/font/1", font)
            self.assertEqual(status, 200, saved)
            self.assertEqual(read(digits), text)
            # A change of a glyph leaves the header lines as they are too.
            font = editor.font(1)
            font["glyphs"]["48"][0] = "#####"
            status, saved = editor.json("PUT", "/api/font/1", font)
            self.assertEqual(status, 200, saved)
        lines = read(digits).split(b"\n")
        self.assertEqual(lines[:6], text.split(b"\n")[:6])
        self.assertEqual(lines[7:9], [b"48", b"#####"])

    @unittest.skipIf(PLATFORM == "windows", "POSIX permission bits")
    def test_a_save_keeps_bits_the_umask_would_change(self):
        copy_examples(self.cwd)
        digits = os.path.join(self.cwd, "fonts", "digits5x7.txt")
        os.chmod(digits, 0o664)
        with Editor("fonts.lst", self.cwd, preexec_fn=lambda: os.umask(0o022)) as editor:
            font = editor.font(1)
            font["glyphs"]["48"][0] = "#####"
            status, saved = editor.json("PUT", "/api/font/1", font)
            self.assertEqual(status, 200, saved)
        self.assertEqual(read(digits).split(b"\n")[8], b"#####")
        self.assertEqual(os.stat(digits).st_mode & 0o7777, 0o664)

    def test_save_through_a_link_replaces_the_file_it_points_to(self):
        if PLATFORM == "windows":
            self.skipTest("a symbolic link and permission bits of the POSIX file system")
        copy_examples(self.cwd)
        original = read(os.path.join(self.cwd, "fonts", "icons.txt")).split(b"\n")
        os.symlink("icons.txt", os.path.join(self.cwd, "fonts", "linked.txt"))
        os.chmod(os.path.join(self.cwd, "fonts", "icons.txt"), 0o640)
        self.write("linked.lst", "FONTS: fonts\n3 linked.txt\n")
        with Editor("linked.lst", self.cwd) as editor:
            font = editor.font(3)
            font["glyphs"]["1"][0] = "#......."  # row 1 of code 1: line 9 of icons.txt
            status, saved = editor.json("PUT", "/api/font/3", font)
            self.assertEqual(status, 200, saved)
        link = os.path.join(self.cwd, "fonts", "linked.txt")
        self.assertTrue(os.path.islink(link))
        target = os.path.join(self.cwd, "fonts", "icons.txt")
        self.assertEqual(read(target), b"\n".join(original[:8] + [b"#......."] + original[9:]))
        self.assertEqual(os.stat(target).st_mode & 0o777, 0o640)
        self.assertEqual(sorted(os.listdir(os.path.join(self.cwd, "fonts"))),
                         ["bigdigits.txt", "digits5x7.txt", "icons.txt", "linked.txt", "lower.txt"])

    def test_windows_paths_to_the_list_and_its_fonts(self):
        if PLATFORM != "windows":
            self.skipTest("drive letters and \\ as the separator are Windows's")
        copy_examples(self.cwd)
        fonts = program_path(os.path.join(self.cwd, "fonts"))
        self.write("drive.lst", "FONTS: %s\n1 digits5x7.txt\n" % fonts)
        digits = os.path.join(self.cwd, "fonts", "digits5x7.txt")
        cases = (
            (".\\fonts.lst", "fonts\\digits5x7.txt"),
            (program_path(os.path.join(self.cwd, "fonts.lst")), "fonts\\digits5x7.txt"),
            ("drive.lst", fonts + "\\digits5x7.txt"),
        )
        for row, (list_name, font_path) in enumerate(cases):
            with self.subTest(list_name):
                before = read(digits).split(b"\n")
                with Editor(list_name, self.cwd) as editor:
                    self.assertEqual(editor.list_name, list_name)
                    status, listed = editor.json("GET", "/api/list")
                    self.assertEqual(status, 200)
                    self.assertEqual([f["path"] for f in listed["fonts"] if f["index"] == 1],
                                     [font_path])
                    font = editor.font(1)
                    font["glyphs"]["48"][row] = "#####"  # line 9 + row of the file
                    status, saved = editor.json("PUT", "/api/font/1", font)
                    self.assertEqual(status, 200, saved)
                self.assertEqual(read(digits), b"\n".join(
                    before[: 8 + row] + [b"#####"] + before[9 + row :]))

    def test_glyphpak_bundled_example(self):
        copy_examples(self.cwd)
        self.round_trip_every_font("fonts.lst", {1: "fonts/digits5x7.txt", 2: "fonts/lower.txt",
                                                 3: "fonts/icons.txt", 4: "fonts/bigdigits.txt"})

    def test_bundled_example_is_shown_as_written(self):
        copy_examples(self.cwd)
        with Editor("fonts.lst", self.cwd) as editor:
            status, listed = editor.json("GET", "/api/list")
            lower = [f for f in listed["fonts"] if f["index"] == 2][0]
            self.assertEqual(lower["path"], "fonts\\lower.txt")
            self.assertTrue(lower["ok"])
            self.assertEqual(lower["messages"][0], 'Skipping font characters - File: '
                             '"fonts\\lower.txt", line 30, char index 34 through 43')
            icons = editor.font(3)
            # The icons file: codes 1 to 8, 3, 5 and 6 left out, 8 x 8, monospaced.
            self.assertEqual((icons["first"], icons["last"], icons["kind"], icons["max_width"],
                              icons["height"]), (1, 8, "monospaced", 8, 8))
            self.assertEqual(sorted(icons["glyphs"], key=int), ["1", "2", "4", "7", "8"])

    def test_console_font_corpus_in_three_styles(self):
        _, fonts, _ = test_glyphpak_console_fonts.load_corpus()
        if not fonts:
            self.skipTest("no console fonts in %s (install console-setup-linux)" %
                          test_glyphpak_console_fonts.CONSOLE_FONTS)

        def spaced(font):
            # An empty line before every character, and a Ctrl-Z with text after it that the
            # compiler never reads.
            header = test_glyphpak_console_fonts.definition_text(font).split("\n")[:5]
            glyphs = "".join("\n%d\n%s\n" % (code, "\n".join(font.glyphs[code]))
                             for code in range(test_glyphpak_console_fonts.CODES))
            return "\n".join(header) + "\n" + glyphs + "\n\x1a; not read\n"

        styles = {
            "lf": test_glyphpak_console_fonts.definition_text,
            "crlf": lambda font: test_glyphpak_console_fonts.definition_text(font).replace("\n", "\r\n"),
            "spaced": spaced,
        }
        # Every font of the corpus as the corpus test writes it, and a part of it in the two
        # other styles; lists of at most 128 entries, one editor each.
        jobs = [("lf", number, font) for number, font in enumerate(fonts)]
        for style in ("crlf", "spaced"):
            jobs += [(style, number, font) for number, font in enumerate(fonts[:40])]
        for batch_start in range(0, len(jobs), 128):
            batch = jobs[batch_start : batch_start + 128]
            with self.subTest(batch=batch_start // 128):
                lines = ["FONTS: fonts"]
                paths = {}
                for index, (style, number, font) in enumerate(batch, start=1):
                    name = "%s-%s" % (style, test_glyphpak_console_fonts.definition_name(number, font.name))
                    self.write("fonts/" + name, styles[style](font))
                    lines.append("%d %s" % (index, name))
                    paths[index] = "fonts/" + name
                list_name = "corpus%d.lst" % (batch_start // 128)
                self.write(list_name, "\n".join(lines) + "\n")
                self.round_trip_every_font(list_name, paths)


if __name__ == "__main__":
    unittest.main()
