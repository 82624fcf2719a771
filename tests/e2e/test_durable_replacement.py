"""Every file that replaces another reaches the disk before it takes the old one's name: under
strace, each of the four writers (the package, the tool's -o output, extract's files and the
editor's save) writes the new file, syncs it, renames it over the old one and then syncs the
folder, in that order. A power cut at any point then leaves the old file or the whole new one."""

import os
import re
import shutil
import signal
import unittest

from edit_server import Editor, copy_examples, editor_available
from glyphpak_run import PLATFORM, GlyphpakTestCase, run_glyphpak
from tool_run import TOOL

STRACE = shutil.which("strace")
TRACED = "openat,write,pwrite64,fsync,fdatasync,linkat,rename,renameat,renameat2"
CALL = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


def strace_command(trace_path):
    # -f: the tool runs the editor's program, and the editor saves on a server thread. The leak
    # checker of a sanitizer build cannot run under a tracer; the other checks still do.
    options = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    return [STRACE, "-f", "-qq", "-s", "256", "-e", "trace=" + TRACED, "-o", trace_path,
            "-E", "ASAN_OPTIONS=" + options]


def calls(trace_path):
    """(name, arguments text, result) of each traced call, an interrupted call joined with its
    resumption."""
    pending = {}
    found = []
    with open(trace_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            unfinished = re.match(r"^(\d+)\s+(.*) <unfinished \.\.\.>$", line)
            if unfinished:
                pending[unfinished.group(1)] = unfinished.group(2)
                continue
            resumed = re.match(r"^(\d+)\s+<\.\.\. \w+ resumed>(.*)$", line)
            if resumed:
                line = resumed.group(1) + " " + pending.pop(resumed.group(1), "") + resumed.group(2)
            m = CALL.match(line)
            if m:
                found.append((m.group(2), m.group(3), int(m.group(4))))
    return found


def first_argument_descriptor(arguments):
    return int(arguments.split(",", 1)[0])


def steps_of_replacement(trace, target):
    """The steps that put a new file at `target`, as (step, index in the trace), from the rename
    that names `target` back to the new file's writes and on to the folder's sync."""
    target = os.path.realpath(target)
    folder = os.path.dirname(target)
    renames = [
        i for i, (name, args, result) in enumerate(trace)
        if name.startswith("rename") and result == 0
        and os.path.realpath(STRING.findall(args)[-1]) == target
    ]
    assert len(renames) == 1, "expected one rename onto %s, found %d" % (target, len(renames))
    rename = renames[0]
    temporary = STRING.findall(trace[rename][1])[0]
    # The descriptor of the new file: opened on the temporary name, or opened unnamed in the
    # folder (O_TMPFILE) and given the temporary name through its /proc entry.
    descriptor = None
    for name, args, result in reversed(trace[:rename]):
        strings = STRING.findall(args)
        if name == "linkat" and strings and strings[-1] == temporary:
            descriptor = int(strings[0].rsplit("/", 1)[1])
            break
        if name == "openat" and strings and strings[0] == temporary:
            descriptor = result
            break
    assert descriptor is not None, "the new file of %s was not found" % target
    opened = max(
        i for i, (name, args, result) in enumerate(trace[:rename])
        if name == "openat" and result == descriptor
    )
    on_new_file = lambda names: [
        i for i, (name, args, _) in enumerate(trace[opened:rename], opened)
        if name in names and first_argument_descriptor(args) == descriptor
    ]
    writes = on_new_file({"write", "pwrite64"})
    syncs = on_new_file({"fsync", "fdatasync"})
    folder_syncs = []
    for i in range(rename + 1, len(trace)):
        name, args, result = trace[i]
        strings = STRING.findall(args)
        if name == "openat" and strings and "O_DIRECTORY" in args and \
                os.path.realpath(os.path.join(os.getcwd(), strings[0])) == folder:
            opened_folder = result
            folder_syncs = [
                j for j in range(i + 1, len(trace))
                if trace[j][0] == "fsync" and first_argument_descriptor(trace[j][1]) == opened_folder
            ]
            break
    return writes, syncs, rename, folder_syncs


@unittest.skipIf(PLATFORM == "windows", "strace traces Linux programs")
@unittest.skipIf(STRACE is None, "strace is not installed")
class DurableReplacement(GlyphpakTestCase):
    def traced(self, program, args, name="trace"):
        trace_path = os.path.join(self.cwd, name + ".strace")
        run = run_glyphpak(args, self.cwd, program=program, emulator=strace_command(trace_path))
        self.assertEqual(run.status, 0, run.stdout + run.stderr)
        return calls(trace_path)

    def assertDurablyReplaced(self, trace, target):
        # os.getcwd() matters for relative folder names: they are resolved against the test's
        # folder, where every program here runs.
        cwd = os.getcwd()
        os.chdir(self.cwd)
        try:
            writes, syncs, rename, folder_syncs = steps_of_replacement(trace, target)
        finally:
            os.chdir(cwd)
        self.assertTrue(writes, "no write to the new file of %s" % target)
        self.assertTrue(syncs, "the new file of %s is never synced" % target)
        self.assertLess(max(writes), min(syncs), "%s is written after its sync" % target)
        self.assertLess(max(syncs), rename)
        self.assertTrue(folder_syncs, "the folder of %s is not synced after the rename" % target)

    def compile_example(self):
        copy_examples(self.cwd)
        run = run_glyphpak(["fonts.lst", "example.pak"], self.cwd)
        self.assertEqual(run.status, 0)

    def test_the_package(self):
        self.compile_example()
        trace = self.traced(None, ["fonts.lst", "example.pak"])
        self.assertDurablyReplaced(trace, os.path.join(self.cwd, "example.pak"))

    def test_an_output_of_the_tool(self):
        self.compile_example()
        self.write("out/example.h", "the previous header\n")
        trace = self.traced(TOOL, ["export-c", "example.pak", "--name", "x", "-o", "out/example.h"])
        self.assertDurablyReplaced(trace, os.path.join(self.cwd, "out/example.h"))

    def test_every_file_of_extract(self):
        self.compile_example()
        trace = self.traced(TOOL, ["extract", "example.pak", "out"])
        for name in ["font_1.txt", "font_2.txt", "font_3.txt", "font_4.txt", "fonts.lst"]:
            with self.subTest(name=name):
                self.assertDurablyReplaced(trace, os.path.join(self.cwd, "out", name))

    def test_a_save_of_the_editor(self):
        reason = editor_available()
        if reason:
            self.skipTest(reason)
        copy_examples(self.cwd)
        trace_path = os.path.join(self.cwd, "edit.strace")
        with Editor("fonts.lst", self.cwd, emulator=strace_command(trace_path)) as editor:
            font = editor.font(3)
            font["glyphs"]["1"][0] = "########"
            status, answer = editor.json("PUT", "/api/font/3", font)
            self.assertEqual(status, 200, answer)
            # strace passes no stop request on: the editor under it is stopped itself.
            tracer = editor.process.pid
            with open("/proc/%d/task/%d/children" % (tracer, tracer)) as f:
                for child in f.read().split():
                    os.kill(int(child), signal.SIGTERM)
            self.assertEqual(editor.process.wait(timeout=30), 0)
        self.assertDurablyReplaced(calls(trace_path), os.path.join(self.cwd, "fonts/icons.txt"))


if __name__ == "__main__":
    unittest.main()
