"""Where the compiler's time goes on the large corpus: a second build of glyphpak configured with
GLYPHPAK_PHASE_TIMES=ON charges the time between fixed points of the run to its phases (read,
split, pack, write, sync, rename, and the rest) and prints the totals at exit. The build is
otherwise the benchmark's own; its package must be the expected one too.

The instrumented program is run a few times after one warm-up run; the run whose total is the
median is printed, whole, so that its phases add up to its total."""

import os
import statistics
import subprocess

RUNS = 5
# The phases in the order the program prints them, with what each one covers.
PHASES = [
    ("read", "definition text read into the line reader's buffer"),
    ("split", "one pass per block: line feeds, pattern characters, ink"),
    ("pack", "glyph sections: lines taken and rows packed from those bits"),
    ("write", "package bytes handed to the file"),
    ("sync", "the new package made durable before its rename"),
    ("rename", "the new package renamed over the old one"),
    ("other", "start, list, header lines, opening files, end"),
]


def build_instrumented(root, build_dir):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "--preset", "bench", "-B", build_dir,
                        "-DGLYPHPAK_PHASE_TIMES=ON"], cwd=root, check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "glyphpak", "-j",
                    str(os.cpu_count() or 2)], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "glyphpak", "glyphpak")


def run_instrumented(program, cmd_args, cwd):
    """One run; returns {phase: (ms, times entered)} and the total in ms."""
    result = subprocess.run([program] + cmd_args, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{program} exited with {result.returncode}:\n{result.stderr}")
    phases = {}
    total = None
    for line in result.stderr.splitlines():
        words = line.split()
        if len(words) >= 3 and words[0] == "phase":
            if words[1] == "total":
                total = float(words[2])
            else:
                phases[words[1]] = (float(words[2]), int(words[4]))
    if total is None or any(name not in phases for name, _ in PHASES):
        raise RuntimeError(f"{program} printed no phase times; is it built with "
                           f"GLYPHPAK_PHASE_TIMES=ON?\n{result.stderr}")
    return phases, total


def measure_phases(program, list_path, package, cwd, check):
    """Returns the phases and total of the median run. `check` is called once the instrumented
    build's package is written."""
    args = [list_path, package]
    run_instrumented(program, args, cwd)
    check()
    runs = [run_instrumented(program, args, cwd) for _ in range(RUNS)]
    median_total = statistics.median_low(total for _, total in runs)
    return next(run for run in runs if run[1] == median_total)


def print_phases(phases, total):
    print()
    print(f"where the time goes: one instrumented run (GLYPHPAK_PHASE_TIMES=ON), the median of "
          f"{RUNS} by total")
    print(f"  {'phase':8} {'ms':>8} {'share':>6} {'entered':>8}")
    for name, meaning in PHASES:
        ms, entered = phases[name]
        print(f"  {name:8} {ms:8.2f} {ms / total:6.1%} {entered:8}   {meaning}")
    print(f"  {'total':8} {total:8.2f}   (process start and exit are outside it)")
