"""The end of a test run: no editor that a test started is still running. Every editor is noted
in $GLYPHPAK_EDITOR_REGISTRY when it starts (edit_server.py); one whose process still runs (the
same number and start time) was left by a test, which is a fault of that test. It is named,
stopped, and the run fails. `--reset` empties the registry at the start of the run."""

import os
import signal
import sys
import time

from edit_server import EDITOR_REGISTRY, process_start_time


def left_editors(lines):
    """(pid, folder) of every noted editor that still runs."""
    left = []
    for line in lines:
        pid, started, folder = line.rstrip("\n").split(" ", 2)
        if process_start_time(int(pid)) == int(started):
            left.append((int(pid), folder))
    return left


def main():
    if not EDITOR_REGISTRY:
        print("GLYPHPAK_EDITOR_REGISTRY is not set")
        return 2
    if sys.argv[1:] == ["--reset"]:
        open(EDITOR_REGISTRY, "w").close()
        return 0
    try:
        with open(EDITOR_REGISTRY) as f:
            lines = f.readlines()
    except FileNotFoundError:
        lines = []
    # An editor being stopped at the end of the last test may need a moment to go.
    deadline = time.monotonic() + 10
    left = left_editors(lines)
    while left and time.monotonic() < deadline:
        time.sleep(0.2)
        left = left_editors(lines)
    for pid, folder in left:
        print("editor %d, started in %s, is still running; stopped now" % (pid, folder))
        os.kill(pid, signal.SIGKILL)
    print("%d editors started, %d left running" % (len(lines), len(left)))
    return 1 if left else 0


if __name__ == "__main__":
    sys.exit(main())
