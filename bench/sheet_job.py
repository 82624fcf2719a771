"""The specimen sheet of the largest package the format allows: the benchmark's 128 fonts of
127 x 100 pixels (40 glyphs each) on one sheet, written by `glyphpak-tool specimen` as PNG and as
PBM, each within a second. The sheet's size is checked against the geometry of the sheet
(margin 4; per font a 5-row title, 3 rows of gap and 3 rows of 16 cells of 131 x 110; 8 rows
between fonts) before anything is timed."""

import os
import statistics
import struct
import subprocess
import time

TARGET_SECONDS = 1.0
CELL_WIDTH = 127 + 4           # the glyph area (wider than a label) and the padding
CELL_HEIGHT = 2 + 5 + 1 + 100 + 2
GRID_ROWS = 3                  # 40 codes in rows of 16


def expected_size(fonts):
    width = 4 + 16 * CELL_WIDTH + 4
    panel = 5 + 3 + GRID_ROWS * CELL_HEIGHT
    return width, 4 + fonts * panel + (fonts - 1) * 8 + 4


def sheet_size(path):
    with open(path, "rb") as f:
        head = f.read(64)
    if head.startswith(b"\x89PNG"):
        return struct.unpack(">II", head[16:24])
    width, height = head.split(b"\n")[1].split(b" ")
    return int(width), int(height)


def timed(cmd, cwd):
    start = time.perf_counter()
    status = subprocess.run(cmd, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode
    return time.perf_counter() - start, status


def bench_specimen(tool, program, list_path, fonts, work, rounds):
    """Compiles the corpus list into its own package, prints the medians of writing its sheet and
    returns the names of the targets missed."""
    print()
    print(f"specimen of the largest package ({fonts} fonts, {rounds} rounds)")
    if not os.access(tool, os.X_OK):
        print(f"  left out: no glyphpak-tool at {tool}")
        return []
    package = os.path.join(work, "specimen.pak")
    if timed([program, list_path, package], work)[1] != 0:
        print("  left out: glyphpak could not compile the corpus")
        return ["specimen package"]
    missed = []
    for form in ("png", "pbm"):
        out = os.path.join(work, "sheet." + form)
        cmd = [tool, "specimen", package, "--" + form, out]
        wall, status = timed(cmd, work)
        if status != 0:
            print(f"  {form}: glyphpak-tool exited with {status}; left out")
            missed.append(f"specimen {form}")
            continue
        size = sheet_size(out)
        if tuple(size) != expected_size(fonts):
            print(f"  {form}: the sheet is {size[0]} x {size[1]}, expected "
                  f"{expected_size(fonts)[0]} x {expected_size(fonts)[1]}")
            missed.append(f"specimen {form} size")
            continue
        walls = [timed(cmd, work)[0] for _ in range(rounds)]
        median = statistics.median(walls)
        ok = median <= TARGET_SECONDS
        missed += [] if ok else [f"specimen {form}"]
        print(f"  {form}: {size[0]} x {size[1]} pixels, {os.path.getsize(out)} bytes, "
              f"{median * 1e3:.0f} ms (fastest {min(walls) * 1e3:.0f} ms)   target at most "
              f"{TARGET_SECONDS:g} s: {'ok' if ok else 'MISSED'}")
        os.remove(out)
    return missed
