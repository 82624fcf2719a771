"""Runs the built glyphpak-tool ($GLYPHPAK_TOOL, set by CTest; behind $GLYPHPAK_EMULATOR for the
Windows build) and FreeType's own view of a font (freetype_reference.py under Debian's Python)."""

import json
import os
import subprocess
from dataclasses import dataclass

from glyphpak_run import run_glyphpak

TOOL = os.environ.get("GLYPHPAK_TOOL", "")
# Debian's python3-freetype serves Debian's own interpreter, which need not be the one running
# the tests.
FREETYPE_PYTHON = os.environ.get("GLYPHPAK_FREETYPE_PYTHON", "/usr/bin/python3")
REFERENCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "freetype_reference.py")


@dataclass
class ToolRun:
    status: int
    stdout: bytes
    stderr: bytes

    def error_lines(self):
        return self.stderr.decode("latin-1").splitlines()


def run_tool(args, cwd, timeout=120, env=None):
    assert TOOL, "GLYPHPAK_TOOL must name the built glyphpak-tool"
    run = run_glyphpak(args, cwd, timeout=timeout, program=TOOL, env=env)
    return ToolRun(run.status, run.stdout, run.stderr)


def freetype_available():
    """None when FreeType's Python binding can be used, else why not."""
    try:
        completed = subprocess.run([FREETYPE_PYTHON, "-c", "import freetype"],
                                   capture_output=True, timeout=60)
    except OSError as error:
        return "%s cannot run: %s" % (FREETYPE_PYTHON, error)
    if completed.returncode != 0:
        return "FreeType's Python binding is missing for %s (Debian: python3-freetype)" % (
            FREETYPE_PYTHON)
    return None


def freetype_reference(path, first, last, size=0, code_points=None):
    """FreeType's glyphs for first..last, or for the codes of {code: code point} in it: see
    freetype_reference.py."""
    args = [FREETYPE_PYTHON, REFERENCE, path, str(first), str(last), str(size)]
    if code_points is not None:
        args.append(",".join("%d=%d" % pair for pair in sorted(code_points.items())))
    completed = subprocess.run(args, capture_output=True, check=True, timeout=120)
    data = json.loads(completed.stdout)
    data["glyphs"] = {int(code): glyph for code, glyph in data["glyphs"].items()}
    return data
