"""The firmware side on a Cortex-M0, measured with Debian's arm-none-eabi-gcc at -Os with
--gc-sections and under qemu-system-arm -M microbit with -icount shift=0 (emulated time follows
the instruction count, so the figures repeat from run to run):

- SysTick ticks per character for every drawing path (the callback, rows with bit 0 leftmost, rows
  with bit 7 leftmost, pages) and every font of runtime/check cortex-m0: a rows blit at most a
  quarter of the callback path's ticks, a pages blit at most half; and each path from the fonts'
  compact blocks, at most twice the plain block's ticks;
- the flash of examples/firmware built for the Cortex-M0 against an install of the build (all of
  it built first): at most 4,000 bytes."""

import os
import re
import shutil
import subprocess

TARGET_FLASH = 4000
# The most a compact block's drawing may take of the plain block's ticks, path by path.
TARGET_COMPACT = 2.0
COMPACT = ", compact"
# The most a blit may take of the callback path's ticks, per layout.
TARGET_SHARE = {"rows, bit 0 leftmost": 0.25, "rows, bit 7 leftmost": 0.25, "pages": 0.5}
DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TICKS = re.compile(r"^ *ticks per character, (.+), (callback|rows, bit [07] leftmost|pages): "
                   r"([0-9.]+) ", re.MULTILINE)


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          **kwargs)


def ticks_per_character(root, build_dir, tmp):
    """{font: {path: ticks}} from runtime/check cortex-m0, or an error text."""
    result = run([os.path.join(root, "runtime", "check"), "cortex-m0", build_dir],
                 env=dict(os.environ, GLYPHPAK_CHECK_DIR=tmp))
    found = {}
    for font, path, ticks in TICKS.findall(result.stdout):
        found.setdefault(font, {})[path] = float(ticks)
    if result.returncode != 0 or not found:
        return None, result.stdout[-3000:]
    return found, ""


def example_flash(root, build_dir, tmp):
    """The flash bytes (text + data) of examples/firmware for the Cortex-M0, or an error text."""
    prefix = os.path.join(tmp, "stage")
    build = os.path.join(tmp, "firmware-m0")
    jobs = os.environ.get("GLYPHPAK_JOBS", str(os.cpu_count() or 2))
    steps = [
        # Everything an install holds (the benchmark builds only the programs it times).
        ["cmake", "--build", build_dir, "-j", jobs],
        ["cmake", "--install", build_dir, "--prefix", prefix],
        ["cmake", "-S", os.path.join(root, "examples", "firmware"), "-B", build,
         "-G", "Unix Makefiles",
         "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(root, "examples", "firmware", "cortex-m0.cmake"),
         "-Dglyphpak_DIR=" + os.path.join(prefix, "lib", "cmake", "glyphpak"),
         "-DFIRMWARE_TEXT_FONT=" + DEJAVU_SANS],
        ["cmake", "--build", build],
        ["arm-none-eabi-size", os.path.join(build, "firmware.elf")],
    ]
    for step in steps:
        result = run(step)
        if result.returncode != 0:
            return None, result.stdout[-3000:]
    text, data = result.stdout.splitlines()[1].split()[:2]
    return int(text) + int(data), ""


def bench_firmware(root, build_dir, tmp):
    """Prints the figures; returns the names of the targets missed."""
    print()
    print("firmware on a Cortex-M0 (arm-none-eabi-gcc -Os --gc-sections, qemu-system-arm -M "
          "microbit -icount shift=0)")
    missing = [p for p in ("arm-none-eabi-gcc", "qemu-system-arm") if not shutil.which(p)]
    if missing:
        print("  not measured: " + ", ".join(missing) + " missing")
        return ["firmware (not measured)"]
    missed = []
    work = os.path.join(tmp, "firmware")
    os.makedirs(work, exist_ok=True)
    ticks, error = ticks_per_character(root, build_dir, work)
    if ticks is None:
        print("  runtime/check cortex-m0 failed:\n" + error)
        missed.append("firmware ticks (check failed)")
    else:
        print("  SysTick ticks per character, ink set; a blit's share of the callback path's "
              "ticks against its target")
        print(f"  {'font':<22} {'callback':>9}  " +
              "  ".join(f"{path:>26}" for path in TARGET_SHARE))
        plain = {font: paths for font, paths in ticks.items() if not font.endswith(COMPACT)}
        compact = {font[: -len(COMPACT)]: paths for font, paths in ticks.items()
                   if font.endswith(COMPACT)}
        for font, paths in plain.items():
            callback = paths["callback"]
            cells = []
            for path, share in TARGET_SHARE.items():
                ok = paths[path] <= share * callback
                missed += [] if ok else [f"{font}, {path} ticks"]
                cells.append(f"{paths[path]:8.1f} {paths[path] / callback:4.0%} "
                             f"(<= {share:.0%}) {'ok' if ok else 'MISSED':>6}")
            print(f"  {font:<22} {callback:9.1f}  " + "  ".join(f"{c:>26}" for c in cells))
        if compact:
            print("  the same fonts' compact blocks: ticks per character and times the plain "
                  f"block's (target at most {TARGET_COMPACT:g})")
            print(f"  {'font':<22} " + "  ".join(f"{path:>26}" for path in ["callback"] +
                                                 list(TARGET_SHARE)))
        for font, paths in compact.items():
            cells = []
            for path in ["callback"] + list(TARGET_SHARE):
                times = paths[path] / plain[font][path]
                ok = times <= TARGET_COMPACT
                missed += [] if ok else [f"{font}, compact, {path} ticks"]
                cells.append(f"{paths[path]:8.1f} {times:4.1f}x {'ok' if ok else 'MISSED':>6}")
            print(f"  {font:<22} " + "  ".join(f"{c:>26}" for c in cells))
    flash, error = example_flash(root, build_dir, work)
    if flash is None:
        print("  examples/firmware did not build:\n" + error)
        missed.append("firmware flash (build failed)")
    else:
        ok = flash <= TARGET_FLASH
        missed += [] if ok else ["examples/firmware flash"]
        print(f"  examples/firmware for the Cortex-M0: {flash} bytes of flash   target at most "
              f"{TARGET_FLASH}: {'ok' if ok else 'MISSED'}")
    return missed
