"""The program's messages as the tests expect them: each format written once, here, and filled by
a builder. Paths and quoted lines may be given as text or bytes."""

import re

ENTRY_BANNER = re.compile(
    rb"\*\*\*\*\* ENTRY glyphpak \(last modified on "
    rb"(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\d "
    rb"\d\d:\d\d:\d\d \d{4} and compiled on "
    rb"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\d \d{4} \d\d:\d\d:\d\d\)$"
)
EXIT_BANNER = b"***** EXIT glyphpak"
USAGE = [
    b'Usage: glyphpak "font list file" "Mevo font file"',
    b"       The quotes are required around the filenames if",
    b"       you are using long filenames",
]


def _bytes(text):
    return text if isinstance(text, bytes) else text.encode("latin-1")


def processing(path, index):
    return b'Processing font file: "%s"  index: %d' % (_bytes(path), index)


def skipping(path, line, first, last):
    return b'Skipping font characters - File: "%s", line %d, char index %d through %d' % (
        _bytes(path),
        line,
        first,
        last,
    )


def summary(fonts, total):
    return b"Fonts processed: %d, bytes written: %d" % (fonts, total)


def invalid_line(number, line):
    """A list line that is no entry, quoted as read (its line end included)."""
    return b'Invalid line (%d): "%s"' % (number, _bytes(line))


def index_reused(index):
    return b"Warning: font index %d has been reused - original font will be overwritten" % index


def system_error(reason, call, path):
    """A failed call of the C library: the system's error text, the call ("fopen", "fgets",
    "fwrite", "fsetpos (1)"...) and the path."""
    return b'Error "%s" occurred executing %s for %s' % (_bytes(reason), _bytes(call), _bytes(path))


def invalid_font(code, path, detail=None, line=None):
    """A definition fault: its code ("3", "11e"...), the file, the line in the glyph section
    where the fault names one, and the words after it."""
    text = b'Invalid font file format (%s) - File: "%s"' % (_bytes(code), _bytes(path))
    if line is not None:
        text += b", line %d" % line
    if detail is not None:
        text += b", " + _bytes(detail)
    return text
