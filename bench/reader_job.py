"""glyphpak-tool check and info on the largest package the format allows (the benchmark's 128
blocks of 64,164 bytes), timed against `cat` reading the same file, alternating the three, with
the tool's start alone (`--version`) beside them. The target is for CPU time (user + system, from
the child's rusage), which a busy machine disturbs far less than wall time: at most 3 times cat's
median, with 2 as the goal; wall time is shown beside it and must stay within twice cat's. Peak
resident memory must stay within the file's size plus a constant: the run on the small bundled
example's package gives the constant."""

import os
import statistics
import subprocess
import time

TARGET_RATIO = 2.0  # wall time
TARGET_CPU_RATIO = 3.0
GOAL_CPU_RATIO = 2.0
# What the program needs beyond the file it holds: its own start (measured on a small package)
# plus this much slack for the reader's records.
TARGET_EXTRA_KB = 512
GNU_TIME = "/usr/bin/time"


def timed(cmd):
    """(wall seconds, CPU seconds, exit status) of one run."""
    start = time.perf_counter()
    child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    return wall, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def peak_kb(cmd, cwd, runs=3):
    report = os.path.join(cwd, "reader-rss.txt")
    peak = 0
    for _ in range(runs):
        subprocess.run([GNU_TIME, "-f", "%M", "-o", report] + cmd, cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(report) as f:
            peak = max(peak, int(f.read().split()[-1]))
    os.remove(report)
    return peak


def bench_reader(tool, package, small_package, cat, work, rounds):
    """Prints the figures; returns the names of the targets missed."""
    print()
    size = os.path.getsize(package)
    print(f"package reader: glyphpak-tool check and info on the {size}-byte corpus package")
    commands = {
        "check": [tool, "check", package],
        "info": [tool, "info", package],
        "cat": [cat, package],
        "start": [tool, "--version"],
    }
    for name, cmd in commands.items():
        _, _, status = timed(cmd)  # warms the page cache and the program's pages
        if status != 0:
            print(f"  {name} exited with {status}")
            return [f"reader {name} exit status"]
    samples = {name: [] for name in commands}
    names = list(commands)
    for r in range(rounds * 3):
        for name in names if r % 2 == 0 else reversed(names):
            samples[name].append(timed(commands[name])[:2])
    cat_wall = statistics.median(w for w, _ in samples["cat"])
    cat_cpu = statistics.median(c for _, c in samples["cat"])
    missed = []
    print("                    wall     ratio    CPU      ratio to cat   peak RSS")
    have_time = os.access(GNU_TIME, os.X_OK)
    small_check = peak_kb([tool, "check", small_package], work) if have_time else None
    for name in names:
        wall = statistics.median(w for w, _ in samples[name])
        cpu = statistics.median(c for _, c in samples[name])
        wall_ratio, cpu_ratio = wall / cat_wall, cpu / cat_cpu
        figures = (f"  {name:<16} {wall * 1e3:6.2f} ms {wall_ratio:5.2f}  {cpu * 1e3:6.2f} ms "
                   f"{cpu_ratio:5.2f}")
        if name in ("cat", "start"):
            rss = peak_kb(commands[name], work) if have_time and name == "cat" else None
            print(figures + (f"          {rss:>6} KB" if rss is not None else ""))
            continue
        rss = peak_kb(commands[name], work) if have_time else None
        rss_text = f"{rss:>6} KB" if rss is not None else "     n/a"
        ok = cpu_ratio <= TARGET_CPU_RATIO and wall_ratio <= TARGET_RATIO
        missed += [] if ok else [f"reader {name} ratio"]
        print(f"{figures}          {rss_text}   CPU ratio target at most {TARGET_CPU_RATIO:g} "
              f"(goal {GOAL_CPU_RATIO:g}), wall at most {TARGET_RATIO:g}: "
              f"{'met' if ok else 'MISSED'}{' (goal met)' if cpu_ratio <= GOAL_CPU_RATIO else ''}")
        if rss is not None:
            bound = size // 1024 + small_check + TARGET_EXTRA_KB
            ok = rss <= bound
            missed += [] if ok else [f"reader {name} memory"]
            print(f"  {'':<16} memory target: file {size // 1024} KB + small-package run "
                  f"{small_check} KB + {TARGET_EXTRA_KB} KB = {bound} KB: "
                  f"{'met' if ok else 'MISSED'}")
    return missed
