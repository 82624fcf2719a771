"""Reads the picture files glyphpak-tool writes, independently of its code: binary PBM (P4) and
non-interlaced PNG of bit depth 1 (grey or palette), which is all it writes. Each comes back as
rows of "#" (ink) and "." (background) given the ink colour, with the PNG's colour details."""

import struct
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_pbm(data):
    """(width, height, rows of "#" and ".") of a P4 file with single-space separators."""
    assert data.startswith(b"P4\n"), data[:10]
    header_end = data.index(b"\n", 3)
    width, height = (int(v) for v in data[3:header_end].split(b" "))
    stride = (width + 7) // 8
    body = data[header_end + 1:]
    assert len(body) == stride * height, (len(body), stride, height)
    rows = []
    for y in range(height):
        line = body[y * stride:(y + 1) * stride]
        rows.append("".join("#" if line[x // 8] >> (7 - x % 8) & 1 else "." for x in range(width)))
    return width, height, rows


def _chunks(data):
    assert data.startswith(PNG_SIGNATURE)
    at = len(PNG_SIGNATURE)
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert zlib.crc32(kind + body) == crc, kind
        yield kind, body
        at += 12 + length


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def _unfilter(raw, stride, height):
    rows, previous, at = [], bytes(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - 1] if i else 0
            up = previous[i]
            corner = previous[i - 1] if i else 0
            line[i] = (line[i] + (0, left, up, (left + up) // 2, _paeth(left, up, corner))[kind]) & 255
        rows.append(bytes(line))
        previous = line
    return rows


class Png:
    """A decoded PNG: width, height, bit_depth, colour_type, palette and pixel colours."""

    def __init__(self, data):
        chunks = list(_chunks(data))
        assert chunks[0][0] == b"IHDR" and chunks[-1][0] == b"IEND"
        (self.width, self.height, self.bit_depth, self.colour_type, _, _,
         interlace) = struct.unpack(">IIBBBBB", chunks[0][1])
        assert self.bit_depth == 1 and interlace == 0, (self.bit_depth, interlace)
        self.palette = None
        for kind, body in chunks:
            if kind == b"PLTE":
                self.palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
        stride = (self.width + 7) // 8
        self._rows = _unfilter(raw, stride, self.height)

    def colour(self, x, y):
        value = self._rows[y][x // 8] >> (7 - x % 8) & 1
        if self.colour_type == 0:
            return (255, 255, 255) if value else (0, 0, 0)
        assert self.colour_type == 3
        return self.palette[value]

    def rows(self, ink):
        """Rows of "#" where the pixel is `ink` and "." where it is anything else."""
        return ["".join("#" if self.colour(x, y) == ink else "." for x in range(self.width))
                for y in range(self.height)]

    def colours(self):
        return {self.colour(x, y) for y in range(self.height) for x in range(self.width)}
