"""The import job users compare font converters on: a TrueType font (DejaVu Sans, Debian's
fonts-dejavu-core) at 16 px, codes 32 to 126, to a compiled package. glyphpak's way is two
runs, `glyphpak-tool import` and then `glyphpak`; it is timed side by side with lv_font_conv from
npm doing the same job to its own binary format at 1 bit per pixel (--bpp 1 --format bin).

lv_font_conv is installed into build/bench-lv_font_conv by `npm ci` from the lockfile beside this
script, which pins its version and the checksum npm verifies; install scripts are not run. When
npm, the network or the font is missing, the comparison says so and is left out."""

import json
import os
import shutil
import statistics
import subprocess
import time

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SIZE, FIRST, LAST = 16, 32, 126
GOAL_RATIO = 10.0
BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
LOCK_DIR = os.path.join(BENCH_DIR, "lv_font_conv")
LOCK_FILES = ("package.json", "package-lock.json")


def run_quiet(cmd, cwd):
    """Runs cmd; returns (wall seconds, exit status)."""
    start = time.perf_counter()
    child = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, _ = os.wait4(child.pid, 0)
    return time.perf_counter() - start, os.waitstatus_to_exitcode(status)


def run_job(cmds, cwd):
    """Runs the commands one after the other; returns their total wall time, or None on failure."""
    total = 0.0
    for cmd in cmds:
        wall, status = run_quiet(cmd, cwd)
        if status != 0:
            return None
        total += wall
    return total


def install_lv_font_conv(root):
    """Returns (path of lv_font_conv, None) or (None, why it is not there)."""
    npm = shutil.which("npm")
    if npm is None or shutil.which("node") is None:
        return None, "npm or node is not installed"
    folder = os.path.join(root, "build", "bench-lv_font_conv")
    program = os.path.join(folder, "node_modules", ".bin", "lv_font_conv")
    os.makedirs(folder, exist_ok=True)
    fresh = os.path.exists(program)
    for name in LOCK_FILES:
        source, copy = os.path.join(LOCK_DIR, name), os.path.join(folder, name)
        with open(source, "rb") as f:
            wanted = f.read()
        have = None
        if os.path.exists(copy):
            with open(copy, "rb") as f:
                have = f.read()
        if have != wanted:
            fresh = False
            with open(copy, "wb") as f:
                f.write(wanted)
    if not fresh:
        result = subprocess.run([npm, "ci", "--ignore-scripts", "--no-audit", "--no-fund"],
                                cwd=folder, capture_output=True, text=True, timeout=600)
        if result.returncode != 0 or not os.path.exists(program):
            last = (result.stderr.strip().splitlines() or ["no output"])[-1]
            return None, f"npm ci failed: {last}"
    return program, None


def lv_font_conv_version():
    with open(os.path.join(LOCK_DIR, "package.json")) as f:
        return json.load(f)["dependencies"]["lv_font_conv"]


def check_package(path):
    """The package must hold one font of codes 32 to 126 in slot 1."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\x1b\x45" or int.from_bytes(data[2:6], "little") != len(data) - 6:
        return "not a package"
    block = 6 + int.from_bytes(data[6:10], "little")
    if tuple(data[block + 1 : block + 3]) != (FIRST, LAST):
        return f"font 1 has codes {data[block + 1]}..{data[block + 2]}"
    return None


def bench_import(root, program, tool, tmp, rounds):
    """Prints the comparison; returns the names of missed goals."""
    print()
    print(f"import job: DejaVu Sans at {SIZE} px, codes {FIRST}..{LAST}, to a compiled package "
          f"({rounds} rounds)")
    if not os.path.exists(FONT):
        print(f"  skipped: {FONT} is missing (Debian package fonts-dejavu-core)")
        return []
    work = os.path.join(tmp, "import")
    os.makedirs(work)
    with open(os.path.join(work, "dejavu.lst"), "w") as f:
        f.write("1 dejavu.txt\n")
    ours = [[tool, "import", FONT, "--first", str(FIRST), "--last", str(LAST), "--size",
             str(SIZE), "-o", "dejavu.txt"], [program, "dejavu.lst", "dejavu.pak"]]
    if run_job(ours, work) is None:
        print("  skipped: glyphpak-tool import failed (built without FreeType?)")
        return []
    problem = check_package(os.path.join(work, "dejavu.pak"))
    if problem:
        print(f"  glyphpak's package is wrong: {problem}")
        return ["import job package"]

    lv_program, why = install_lv_font_conv(root)
    theirs = None
    if lv_program:
        theirs = [[lv_program, "--font", FONT, "-r", f"{FIRST}-{LAST}", "--size", str(SIZE),
                   "--bpp", "1", "--format", "bin", "-o", "lv.bin"]]
        if run_job(theirs, work) is None or not os.path.getsize(os.path.join(work, "lv.bin")):
            why, theirs = "lv_font_conv failed on the job", None

    jobs = [ours] + ([theirs] if theirs else [])
    samples = [[] for _ in jobs]
    for r in range(rounds + 1):  # round 0 warms up and is not counted
        order = list(range(len(jobs)))
        if r % 2:
            order.reverse()
        for i in order:
            wall = run_job(jobs[i], work)
            if wall is None:
                print("  a run failed during timing")
                return ["import job"]
            if r:
                samples[i].append(wall)
    our_wall = statistics.median(samples[0])
    print(f"  glyphpak-tool import + glyphpak        {our_wall * 1e3:8.2f} ms")
    if not theirs:
        print(f"  lv_font_conv: comparison skipped ({why})")
        return []
    their_wall = statistics.median(samples[1])
    ratio = their_wall / our_wall
    ok = ratio >= GOAL_RATIO
    label = f"lv_font_conv {lv_font_conv_version()} --bpp 1 --format bin"
    print(f"  {label:<38} {their_wall * 1e3:8.2f} ms")
    print(f"  ratio lv_font_conv/glyphpak {ratio:.1f}   goal at least {GOAL_RATIO:g}: "
          f"{'ok' if ok else 'MISSED'}")
    return [] if ok else ["import job ratio"]
