"""glyphpak-tool check and info on the largest package the format allows (the benchmark's 128
blocks of 64,164 bytes), timed against `cat` reading the same file, alternating the three; the
target is at most twice cat's median wall time. Peak resident memory must stay within the file's
size plus a constant: the run on the small bundled example's package gives the constant."""

import os
import statistics
import subprocess
import time

TARGET_RATIO = 2.0
# What the program needs beyond the file it holds: its own start (measured on a small package)
# plus this much slack for the reader's records.
TARGET_EXTRA_KB = 512
GNU_TIME = "/usr/bin/time"


def timed(cmd):
    start = time.perf_counter()
    status = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    return time.perf_counter() - start, status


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
    }
    for name, cmd in commands.items():
        _, status = timed(cmd)  # warms the page cache and the program's pages
        if status != 0:
            print(f"  {name} exited with {status}")
            return [f"reader {name} exit status"]
    samples = {name: [] for name in commands}
    names = list(commands)
    for r in range(rounds * 3):
        for name in names if r % 2 == 0 else reversed(names):
            samples[name].append(timed(commands[name])[0])
    cat_median = statistics.median(samples["cat"])
    missed = []
    print("                    wall        ratio to cat   peak RSS")
    have_time = os.access(GNU_TIME, os.X_OK)
    small_check = peak_kb([tool, "check", small_package], work) if have_time else None
    for name in names:
        median = statistics.median(samples[name])
        rss = peak_kb(commands[name], work) if have_time else None
        rss_text = f"{rss:>6} KB" if rss is not None else "     n/a"
        if name == "cat":
            print(f"  {name:<16} {median * 1e3:7.2f} ms                  {rss_text}")
            continue
        ratio = median / cat_median
        ok = ratio <= TARGET_RATIO
        missed += [] if ok else [f"reader {name} ratio"]
        print(f"  {name:<16} {median * 1e3:7.2f} ms   {ratio:5.2f}          {rss_text}   "
              f"ratio target at most {TARGET_RATIO:g}: {'met' if ok else 'MISSED'}")
        if rss is not None:
            bound = size // 1024 + small_check + TARGET_EXTRA_KB
            ok = rss <= bound
            missed += [] if ok else [f"reader {name} memory"]
            print(f"  {'':<16} memory target: file {size // 1024} KB + small-package run "
                  f"{small_check} KB + {TARGET_EXTRA_KB} KB = {bound} KB: "
                  f"{'met' if ok else 'MISSED'}")
    return missed
