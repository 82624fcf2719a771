"""Flash of the font data a Cortex-M0 firmware links for three sets of glyphs: every array that
`export-c --list ... --font 1` writes for the font (its block and its code map), compiled by
Debian's arm-none-eabi-gcc at -Os and linked with --gc-sections, measured as the image's .rodata
(the arrays and the padding that aligns them). Printed for each form side by side: the plain
block, the cell cropped to the ink (import --crop), cropped with dense codes (import --codes
dense), and the compact block (export-c --compact) of the cropped, dense definition. A form that
this build's tool does not have is shown as n/a. The targets are the smaller of what u8g2's
bdfconv and lv_font_conv's binary output take for the same glyphs on a Cortex-M0."""

import os
import re
import shutil
import subprocess

DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TERMINUS = "/usr/share/consolefonts/Lat15-Terminus12x6.psf.gz"
ASCII_AND_ACCENTS = "".join(chr(c) for c in range(32, 127)) + "°äöüÄÖÜß"
# (name, font file, import options, glyphs, target bytes)
SETS = [
    ("DejaVu Sans 24 px, 0123456789:", DEJAVU_SANS, ["--size", "24", "--symbols", "0123456789:"],
     11, 297),
    ("Terminus 12x6, ASCII and 8 accented", TERMINUS, ["--symbols", ASCII_AND_ACCENTS], 103,
     1098),
    ("DejaVu Sans 12 px, the same 103", DEJAVU_SANS, ["--size", "12", "--symbols",
                                                      ASCII_AND_ACCENTS], 103, 1284),
]
FLAGS = ["-mcpu=cortex-m0", "-mthumb", "-Os", "-ffreestanding", "-ffunction-sections",
         "-fdata-sections"]


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)


def has_option(tool, subcommand, option):
    return option in run([tool, subcommand, "--help"], os.getcwd()).stdout


def rodata_bytes(source, runtime, work):
    """The .rodata of an image that keeps every array the source defines, or None."""
    obj = os.path.join(work, "fonts.o")
    if run(["arm-none-eabi-gcc"] + FLAGS + ["-I", runtime, "-I", work, "-c", source, "-o", obj],
           work).returncode != 0:
        return None
    symbols = [line.split()[-1] for line in run(["arm-none-eabi-nm", "--defined-only", obj],
                                                work).stdout.splitlines()
               if re.match(r"^[0-9a-f]+ [rRdD] ", line)]
    image = os.path.join(work, "fonts.elf")
    keep = ["-Wl,--undefined=" + name for name in symbols]
    if not symbols or run(["arm-none-eabi-gcc"] + FLAGS + ["-nostdlib", "-Wl,-e,0",
                                                           "-Wl,--gc-sections"] + keep +
                          [obj, "-o", image], work).returncode != 0:
        return None
    total = 0
    for line in run(["arm-none-eabi-size", "-A", image], work).stdout.splitlines():
        fields = line.split()
        if fields and fields[0] in (".rodata", ".data"):
            total += int(fields[1])
    return total


def form_bytes(tool, font_file, options, import_extra, export_extra, runtime, work):
    """The flash of one form of one set, or None when it cannot be made."""
    os.makedirs(work, exist_ok=True)
    definition = os.path.join(work, "font.txt")
    if run([tool, "import", font_file] + options + import_extra + ["-o", definition],
           work).returncode != 0:
        return None
    with open(os.path.join(work, "fonts.lst"), "w") as f:
        f.write("1 font.txt\n")
    if run([tool, "export-c", "--list", "fonts.lst", "--font", "1", "--name", "font",
            "--source", "font.c", "-o", "font.h"] + export_extra, work).returncode != 0:
        return None
    return rodata_bytes(os.path.join(work, "font.c"), runtime, work)


def bench_font_flash(root, tool, tmp):
    """Prints the figures; returns the names of the targets missed."""
    print()
    print("font data on a Cortex-M0 (arm-none-eabi-gcc -Os, --gc-sections): bytes of .rodata for "
          "font 1's block and code map")
    if not shutil.which("arm-none-eabi-gcc"):
        print("  not measured: arm-none-eabi-gcc missing")
        return ["font flash (not measured)"]
    runtime = os.path.join(root, "runtime")
    crop = ["--crop"] if has_option(tool, "import", "--crop") else None
    dense = ["--codes", "dense"] if has_option(tool, "import", "--codes") else None
    compact = ["--compact"] if has_option(tool, "export-c", "--compact") else None
    forms = [("plain", [], []),
             ("cropped", crop, []),
             ("cropped, dense", None if crop is None or dense is None else crop + dense, []),
             ("compact", (crop or []) + (dense or []), compact)]
    missed = []
    print(f"  {'set':<38} {'glyphs':>6} " + " ".join(f"{name:>15}" for name, _, _ in forms) +
          f" {'target':>7}")
    for number, (name, font_file, options, glyphs, target) in enumerate(SETS):
        if not os.path.exists(font_file):
            print(f"  {name:<38} not measured: {font_file} missing")
            missed.append(f"font flash {name} (not measured)")
            continue
        cells = []
        for k, (form, import_extra, export_extra) in enumerate(forms):
            size = None
            if import_extra is not None and export_extra is not None:
                size = form_bytes(tool, font_file, options, import_extra, export_extra, runtime,
                                  os.path.join(tmp, "font-flash", f"{number}-{k}"))
            cells.append(size)
        best = cells[-1]
        ok = best is not None and best <= target
        missed += [] if ok else [f"font flash {name}"]
        print(f"  {name:<38} {glyphs:>6} " +
              " ".join(f"{'n/a' if c is None else c:>15}" for c in cells) +
              f" {target:>7}  compact {'ok' if ok else 'MISSED'}"
              f"{' (goal met)' if ok and best <= 0.9 * target else ''}")
    return missed
