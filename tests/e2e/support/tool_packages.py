"""What the tests of the package subcommands (info, check, show, extract, export-c) share: the
560-byte two-font package laid out by hand, byte patches of it, and a test case that runs the
tool."""

from glyphpak_run import PLATFORM, GlyphpakTestCase
from test_glyphpak_font_list import EVEN_BLOCK, ODD_BLOCK
from tool_run import run_tool


def package(slots, payload):
    """Header, slot table ({index: offset}) and the payload from file offset 518 on."""
    data = bytearray(b"\x1b\x45") + (512 + len(payload)).to_bytes(4, "little")
    for slot in range(128):
        data += slots.get(slot + 1, 0).to_bytes(4, "little")
    return bytes(data) + payload


TWO_FONTS = package({1: 512, 3: 536}, ODD_BLOCK + b"\x00" + EVEN_BLOCK)


def with_bytes(data, at, replacement):
    return data[:at] + replacement + data[at + len(replacement) :]


def text_of(output):
    """Standard output as text; the Windows build's text stream ends lines with \\r\\n."""
    text = output.decode("latin-1")
    return text.replace("\r\n", "\n") if PLATFORM == "windows" else text


class ToolTestCase(GlyphpakTestCase):
    def tool(self, *args, cwd=None):
        return run_tool(args, cwd or self.cwd)
