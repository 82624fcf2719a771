"""glyphpak-tool edit in a real browser: Debian's chromium driven through chromium-driver and
python3-selenium. The page is opened with its token, pixels are painted and erased by clicking
the editor, the font is saved, and the file on disk (only the drawn glyph's lines differ) and the
package compiled from it are checked; the same on the CR LF file; a change made on disk meanwhile
is refused and the page says so; and the screenshot in docs/editor.md is what the page shows now.

Selenium is Debian's, for /usr/bin/python3; when the tests run under another interpreter they
run themselves again under that one."""

import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

DEBIAN_PYTHON = "/usr/bin/python3"
HERE = os.path.dirname(os.path.abspath(__file__))

try:
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
    HAVE_SELENIUM = True
except ImportError:
    HAVE_SELENIUM = False

from edit_server import Editor, copy_examples, editor_available
from glyphpak_run import SOURCE_DIR, GlyphpakTestCase

SCREENSHOT = os.path.join(SOURCE_DIR, "doc", "edit-page.png")
WINDOW = (1280, 800)
SAMPLE = "a quick brown fox jumps over the lazy dog?"


def browser_missing():
    """None when chromium and its driver are on PATH, else what is missing."""
    missing = [name for name in ("chromium", "chromedriver") if shutil.which(name) is None]
    if missing:
        return "%s not on PATH (Debian: chromium, chromium-driver)" % " and ".join(missing)
    return None


def rerun_under_debian_python():
    """The tests' outcome under Debian's interpreter: (status, output)."""
    done = subprocess.run([DEBIAN_PYTHON, "-m", "unittest", "-v", "test_edit_browser"], cwd=HERE,
                          capture_output=True, timeout=1200)
    return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")


if not HAVE_SELENIUM:

    class BrowserUnderDebianPython(unittest.TestCase):
        def test_browser_tests_pass_under_debians_python(self):
            if not os.path.exists(DEBIAN_PYTHON) or os.path.realpath(sys.executable) == \
                    os.path.realpath(DEBIAN_PYTHON):
                self.skipTest("python3-selenium is missing (Debian: python3-selenium for %s)" %
                              DEBIAN_PYTHON)
            probe = subprocess.run([DEBIAN_PYTHON, "-c", "import selenium"], capture_output=True)
            if probe.returncode != 0:
                self.skipTest("python3-selenium is missing for %s" % DEBIAN_PYTHON)
            status, output = rerun_under_debian_python()
            sys.stderr.write(output)
            self.assertEqual(status, 0, output[-3000:])
            if "skipped" in output.splitlines()[-1]:
                self.skipTest("skipped under %s: see its output above" % DEBIAN_PYTHON)


def read(path):
    with open(path, "rb") as f:
        return f.read()


# A page of another origin that tries the editor's API with the browser's cookie: a read, a
# check (a POST of text/plain, which needs no preflight) and a save.
ATTACK_PAGE = """<!DOCTYPE html><title>other</title><script>
const api = "%(api)s", body = %(body)s;
const tries = [
  fetch(api + "list", {credentials: "include", mode: "no-cors"}),
  fetch(api + "check/1", {method: "POST", credentials: "include", mode: "no-cors",
                          headers: {"Content-Type": "text/plain"}, body: body}),
  fetch(api + "font/1", {method: "PUT", credentials: "include",
                         headers: {"Content-Type": "application/json"}, body: body}),
  fetch(api + "check/1", {method: "POST", credentials: "include",
                          headers: {"X-Glyphpak-Edit": "1"}, body: body}),
];
Promise.allSettled(tries).then(() => { window.attackDone = true; });
</script>"""


def page_handler(page):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            data = page.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def log_message(self, *args):
            pass

    return Handler


def editor_answers(log, api):
    """{(method, url): [status, ...]} of the answers to requests under `api`, from the browser's
    network log (preflights included)."""
    methods = {}
    answers = {}
    for entry in log:
        message = json.loads(entry["message"])["message"]
        params = message.get("params", {})
        if message.get("method") == "Network.requestWillBeSent":
            methods[params["requestId"]] = params["request"]["method"]
        elif message.get("method") == "Network.responseReceived":
            url = params["response"]["url"]
            if url.startswith(api):
                method = "OPTIONS" if params.get("type") == "Preflight" else \
                    methods.get(params["requestId"], "?")
                answers.setdefault((method, url), []).append(params["response"]["status"])
    return answers


def replaced_lines(text, replacements, end=b"\n"):
    """`text` with the 1-based lines of `replacements` given new contents."""
    lines = text.split(end)
    for number, content in replacements.items():
        lines[number - 1] = content
    return end.join(lines)


def glyph_rows(package, index, code):
    """(width, rows as bytes) of one glyph, read from the package by the format's own rules."""
    slot = int.from_bytes(package[6 + 4 * (index - 1) : 10 + 4 * (index - 1)], "little")
    block = package[6 + slot :]
    height, first = block[0], block[1]
    offset = int.from_bytes(block[4 + 2 * (code - first) : 6 + 2 * (code - first)], "little")
    width, per_row = block[offset], block[offset + 1]
    rows = block[offset + 2 : offset + 2 + height * per_row]
    return width, [rows[r * per_row : (r + 1) * per_row] for r in range(height)]


@unittest.skipUnless(HAVE_SELENIUM, "selenium runs under Debian's interpreter")
class EditorInTheBrowser(GlyphpakTestCase):
    @classmethod
    def setUpClass(cls):
        reason = editor_available() or browser_missing()
        if reason:
            raise unittest.SkipTest(reason)

    def setUp(self):
        super().setUp()
        copy_examples(self.cwd)
        # Each cleanup is registered right after its start, so that a browser that cannot start
        # leaves no editor running; they run in the reverse order: browser, profile, editor.
        self.editor = Editor("fonts.lst", self.cwd)
        self.addCleanup(self.editor.stop)
        self.profile = tempfile.TemporaryDirectory(prefix="glyphpak-chromium-")
        self.addCleanup(self.profile.cleanup)
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + self.profile.name,
                     "--window-size=%d,%d" % WINDOW, "--hide-scrollbars",
                     "--force-device-scale-factor=1"):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # chromium refuses to run as root with it
        # The network log shows the status of answers a page itself may not read.
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        self.browser = webdriver.Chrome(service=Service(shutil.which("chromedriver")),
                                        options=options)
        self.addCleanup(self.browser.quit)

    # ---- Page helpers ----------------------------------------------------------------------

    def wait_for(self, condition, what, timeout=60):
        try:
            return WebDriverWait(self.browser, timeout).until(lambda _: condition())
        except TimeoutException:
            self.fail("timed out waiting for " + what)

    def text_of(self, element_id):
        return self.browser.find_element(By.ID, element_id).text

    def open_font(self, index, code):
        self.browser.get(self.editor.url)
        # The list's first font opens by itself; the list is drawn again once it has.
        opened = self.wait_for(lambda: self.browser.find_elements(
            By.CSS_SELECTOR, "#font-list li.selected"), "the first font")
        if opened[0].get_attribute("data-index") != str(index):
            self.browser.find_element(By.CSS_SELECTOR,
                                      '#font-list li[data-index="%d"]' % index).click()
        self.wait_for(lambda: self.browser.find_elements(
            By.CSS_SELECTOR, '#font-list li.selected[data-index="%d"]' % index), "the font")
        self.browser.find_element(By.CSS_SELECTOR, '.tile[data-code="%d"]' % code).click()
        self.wait_for(lambda: self.text_of("code-label").startswith("Code %d" % code), "the code")

    def pixel(self, x, y):
        return self.browser.find_element(By.CSS_SELECTOR,
                                          '#pixels .px[data-x="%d"][data-y="%d"]' % (x, y))

    def is_ink(self, x, y):
        return "ink" in self.pixel(x, y).get_attribute("class").split()

    def save(self):
        self.browser.find_element(By.ID, "save").click()

    def saved(self):
        return self.text_of("status").startswith("Saved")

    # ---- Tests -----------------------------------------------------------------------------

    def test_paint_erase_undo_and_save_change_only_that_glyph(self):
        lower = os.path.join(self.cwd, "fonts", "lower.txt")
        original = read(lower)
        self.open_font(2, 97)  # "a": rows 1 to 9 on lines 64 to 72
        self.pixel(0, 0).click()  # paint
        self.assertTrue(self.is_ink(0, 0))
        ActionChains(self.browser).context_click(self.pixel(1, 2)).perform()  # erase
        self.assertFalse(self.is_ink(1, 2))
        self.browser.find_element(By.CSS_SELECTOR, 'input[name="mode"][value="erase"]').click()
        self.pixel(4, 3).click()
        self.browser.find_element(By.CSS_SELECTOR, 'input[name="mode"][value="paint"]').click()
        # A drag paints every cell it passes.
        drag = ActionChains(self.browser).click_and_hold(self.pixel(0, 8))
        for x in range(1, 5):
            drag.move_to_element(self.pixel(x, 8))
        drag.release().perform()
        # Undo and redo a stroke.
        self.pixel(2, 0).click()
        body = self.browser.find_element(By.TAG_NAME, "body")
        body.send_keys(Keys.CONTROL, "z")
        self.assertFalse(self.is_ink(2, 0))
        body.send_keys(Keys.CONTROL, "y")
        self.assertTrue(self.is_ink(2, 0))
        body.send_keys(Keys.CONTROL, "z")
        self.assertFalse(self.is_ink(2, 0))
        # Page Down and Page Up move between codes.
        body.send_keys(Keys.PAGE_DOWN)
        self.wait_for(lambda: self.text_of("code-label") == "Code 98 'b'", "code 98")
        body.send_keys(Keys.PAGE_UP)
        self.wait_for(lambda: self.text_of("code-label") == "Code 97 'a'", "code 97")
        self.save()
        self.wait_for(self.saved, "the save")

        expected = replaced_lines(original, {64: b"#....", 66: b"..##.", 67: b".....",
                                             72: b"#####"})
        self.assertEqual(read(lower), expected)
        # The package built from the saved list holds the new rows: pixel k is bit k.
        run = self.run_program("fonts.lst", "fonts.pak")
        self.assertEqual(run.status, 0, run.stdout)
        width, rows = glyph_rows(run.read("fonts.pak"), 2, 97)
        self.assertEqual(width, 5)
        self.assertEqual(b"".join(rows), bytes([0x01, 0x00, 0x0C, 0x00, 0x1E, 0x11, 0x1E, 0x00,
                                                0x1F]))

    def test_draw_a_skipped_code_widen_it_and_leave_one_out(self):
        lower = os.path.join(self.cwd, "fonts", "lower.txt")
        original = read(lower).split(b"\n")
        self.open_font(2, 34)  # not drawn: the range skips 34 to 43
        self.assertTrue(self.browser.find_element(By.ID, "skipped-note").is_displayed())
        self.browser.find_element(By.ID, "add-glyph").click()
        self.assertEqual(self.text_of("width-label"), "width 7")  # the font's maximum width
        self.pixel(0, 0).click()
        self.browser.find_element(By.ID, "wider").click()
        self.assertEqual(self.text_of("width-label"), "width 8")
        # Eight pixels pass the maximum of 7: the compiler's own message for the unsaved text,
        # whose first row of 34 is line 31 (header 1-6, empty 7, code 32 on 8-17, empty 18,
        # code 33 on 19-28, the file's one empty line between characters 29, "34" 30).
        too_wide = ('Invalid font file format (11d) - File: "fonts\\lower.txt", line 31, font '
                    'pattern width greater than header max width')
        self.wait_for(lambda: self.text_of("messages") == too_wide, "the compiler's message")
        # A maximum width of 8 takes it: the header value changes, and the message goes.
        width_field = self.browser.find_element(By.ID, "max-width")
        width_field.send_keys(Keys.CONTROL, "a")
        width_field.send_keys("8", Keys.TAB)
        self.wait_for(lambda: "(11d)" not in self.text_of("messages") and
                      self.text_of("messages").startswith("Skipping font characters"),
                      "the message gone")
        self.browser.find_element(By.CSS_SELECTOR, '.tile[data-code="44"]').click()
        self.browser.find_element(By.ID, "remove-glyph").click()
        self.browser.find_element(By.CSS_SELECTOR, '.tile[data-code="122"]').click()
        self.assertFalse(self.browser.find_element(By.ID, "remove-glyph").is_enabled())
        self.save()
        self.wait_for(self.saved, "the save")
        # 34 after 33 with the file's spacing, 44 gone with the empty line before it (lines 29 to
        # 39), the new width after the last ":" of line 5, everything else as it was.
        self.assertEqual(original[4], b"; Max width (1:127): 7")
        expected = (original[:4] + [b"; Max width (1:127): 8"] + original[5:28] +
                    [b"", b"34", b"#......."] + [b"........"] * 8 + original[39:])
        self.assertEqual(read(lower), b"\n".join(expected))
        # Work that does not compile is saved too: one column more than the maximum again.
        self.browser.find_element(By.CSS_SELECTOR, '.tile[data-code="34"]').click()
        self.browser.find_element(By.ID, "wider").click()
        self.save()
        self.wait_for(lambda: self.text_of("status") == "Saved fonts\\lower.txt" and
                      read(lower) != b"\n".join(expected), "the second save")
        self.assertEqual(read(lower).split(b"\n")[30], b"#........")
        mark = self.browser.find_element(By.CSS_SELECTOR,
                                         '#font-list li[data-index="2"] .font-status')
        self.wait_for(lambda: "bad" in mark.get_attribute("class"), "the font marked failing")

    def test_crlf_file_keeps_its_line_ends(self):
        big = os.path.join(self.cwd, "fonts", "bigdigits.txt")
        original = read(big)
        self.open_font(4, 48)  # "0": its first row "..######.." is line 10
        self.pixel(0, 0).click()
        ActionChains(self.browser).context_click(self.pixel(2, 0)).perform()
        self.save()
        self.wait_for(self.saved, "the save")
        self.assertEqual(read(big), replaced_lines(original, {10: b"#..#####.."}, b"\r\n"))
        run = self.run_program("fonts.lst", "fonts.pak")
        self.assertEqual(run.status, 0, run.stdout)
        width, rows = glyph_rows(run.read("fonts.pak"), 4, 48)
        self.assertEqual(width, 10)
        # Pixels 0 and 3 to 7 are bits 0, 3..7 of the first byte; the second row is unchanged.
        self.assertEqual(rows[0], b"\xf9\x00")
        self.assertEqual(rows[1], b"\xfc\x00")

    def test_change_on_disk_is_refused_and_offered_for_reload(self):
        digits = os.path.join(self.cwd, "fonts", "digits5x7.txt")
        self.open_font(1, 48)
        self.pixel(0, 0).click()
        # Another program changes the file: row 1 of "0" (line 9) becomes "#####".
        changed = replaced_lines(read(digits), {9: b"#####"})
        with open(digits, "wb") as f:
            f.write(changed)
        self.save()
        self.wait_for(lambda: self.text_of("status") == "Not saved", "the refused save")
        banner = self.browser.find_element(By.ID, "changed-banner")
        self.assertTrue(banner.is_displayed())
        time.sleep(0.5)  # a check of the drawing that answers later keeps the refusal's words
        self.assertEqual(self.text_of("changed-text"),
                         "fonts\\digits5x7.txt changed on disk since it was loaded; reload it.")
        self.assertEqual(read(digits), changed)
        self.browser.find_element(By.ID, "reload").click()
        self.wait_for(lambda: not banner.is_displayed(), "the reload")
        self.wait_for(lambda: all(self.is_ink(x, 0) for x in range(5)), "the reloaded glyph")

    def test_change_on_disk_is_noticed_without_a_save(self):
        icons = os.path.join(self.cwd, "fonts", "icons.txt")
        self.open_font(3, 1)
        with open(icons, "ab") as f:
            f.write(b"\n")  # an empty line more at the end: another version of the file
        banner = self.browser.find_element(By.ID, "changed-banner")
        self.wait_for(banner.is_displayed, "the page noticing the change")
        self.assertEqual(self.text_of("changed-text"),
                         "fonts\\icons.txt changed on disk since it was loaded.")

    def test_a_page_on_another_local_port_gets_403_for_every_request(self):
        # The page is opened first, so the browser holds the editor's cookie, which it also
        # sends for a page of another port of 127.0.0.1 (the same site).
        self.open_font(1, 48)
        digits = os.path.join(self.cwd, "fonts", "digits5x7.txt")
        original = read(digits)
        api = "http://127.0.0.1:%d/api/" % self.editor.port
        font_body = json.dumps(self.editor.font(1))
        attack = ATTACK_PAGE % {"api": api, "body": json.dumps(font_body)}
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), page_handler(attack))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        self.browser.get_log("performance")  # only what the attack causes is looked at
        self.browser.get("http://127.0.0.1:%d/" % server.server_address[1])
        self.wait_for(lambda: self.browser.execute_script("return window.attackDone === true"),
                      "the other page's requests")
        answers = editor_answers(self.browser.get_log("performance"), api)
        # GET and POST are sent as they are (no preflight), carrying the cookie; PUT and a POST
        # with the page's own header first ask with OPTIONS. Every one is refused.
        for method, path in [("GET", "list"), ("POST", "check/1"), ("OPTIONS", "font/1"),
                             ("OPTIONS", "check/1")]:
            with self.subTest(method=method, path=path):
                self.assertEqual(answers.get((method, api + path)), [403], answers)
        self.assertNotIn(("PUT", api + "font/1"), answers)
        self.assertEqual(read(digits), original)

    def test_opens_the_first_font_ready_to_draw(self):
        self.browser.get(self.editor.url)
        # No click: the list's first font is open, its first drawn code selected, the cursor on
        # its top left pixel.
        self.wait_for(lambda: self.text_of("font-summary") == "fonts\\digits5x7.txt: codes 48 to 90",
                      "the first font")
        self.assertEqual(self.text_of("code-label"), "Code 48 '0'")
        self.assertTrue(self.browser.find_element(By.ID, "pixels").is_displayed())
        self.assertIn("cursor", self.pixel(0, 0).get_attribute("class").split())
        self.assertFalse(self.browser.find_element(By.ID, "no-font").is_displayed())
        self.assertEqual(len(self.browser.find_elements(
            By.CSS_SELECTOR, '#font-list li.selected[data-index="1"]')), 1)

    def test_font_option_names_the_font_opened_at_start(self):
        with Editor("fonts.lst", self.cwd, ["--font", "3"]) as other:
            self.browser.get(other.url)
            self.wait_for(lambda: self.text_of("font-summary") == "fonts\\icons.txt: codes 1 to 8",
                          "font 3")
            self.assertEqual(self.text_of("code-label"), "Code 1")

    def test_a_list_without_fonts_says_so_in_the_main_pane(self):
        self.write("empty.lst", "; nothing yet\nFONTS: fonts\n")
        with Editor("empty.lst", self.cwd) as other:
            self.browser.get(other.url)
            self.wait_for(lambda: self.text_of("no-font-text").startswith("The list names"),
                          "the words of the empty pane")
            self.assertEqual(self.text_of("no-font-text"),
                             'The list names no font. Add an entry such as "1 myfont.txt" to '
                             "empty.lst and start the editor again.")
            self.assertFalse(self.browser.find_element(By.ID, "workspace").is_displayed())

    def test_a_first_font_that_cannot_be_read_says_so_and_another_can_be_picked(self):
        self.write("gap.lst", "FONTS: fonts\n1 absent.txt\n2 lower.txt\n")
        with Editor("gap.lst", self.cwd) as other:
            self.browser.get(other.url)
            self.wait_for(lambda: self.text_of("no-font-text").startswith("fonts\\absent.txt"),
                          "the words of the pane")
            self.assertEqual(self.text_of("no-font-text"),
                             "fonts\\absent.txt cannot be read: No such file or directory. Pick "
                             "another font from the list at the left.")
            self.browser.find_element(By.CSS_SELECTOR, '#font-list li[data-index="2"]').click()
            self.wait_for(lambda: self.text_of("font-summary") ==
                          "fonts\\lower.txt: codes 32 to 122", "font 2")
            self.assertFalse(self.browser.find_element(By.ID, "no-font").is_displayed())

    def test_the_keyboard_moves_paints_undoes_and_saves(self):
        digits = os.path.join(self.cwd, "fonts", "digits5x7.txt")
        original = read(digits)
        self.browser.get(self.editor.url)
        self.wait_for(lambda: self.text_of("code-label") == "Code 48 '0'", "the first font")
        # "- column" makes "0" 4 wide and keeps the focus; Space then paints, it does not
        # press the button again.
        self.browser.find_element(By.ID, "narrower").click()
        self.assertEqual(self.text_of("width-label"), "width 4")
        keys = ActionChains(self.browser)

        def press(*sequence):
            for key in sequence:
                keys.send_keys(key)
            keys.perform()
            keys.reset_actions()

        def with_control(key):
            keys.key_down(Keys.CONTROL).send_keys(key).key_up(Keys.CONTROL).perform()
            keys.reset_actions()

        press(Keys.SPACE)  # (0, 0): ".###" -> "####"
        self.assertEqual(self.text_of("width-label"), "width 4")
        self.assertTrue(self.is_ink(0, 0))
        # The cursor stops at the glyph's edges: five steps right end on x 3, seven down on y 6.
        press(*[Keys.ARROW_RIGHT] * 5 + [Keys.ARROW_DOWN] * 7)
        self.assertIn("cursor", self.pixel(3, 6).get_attribute("class").split())
        press(Keys.ARROW_LEFT, Keys.ARROW_LEFT, Keys.ARROW_LEFT, Keys.SPACE)  # (0, 6): ".###"
        self.assertTrue(self.is_ink(0, 6))
        self.browser.find_element(By.CSS_SELECTOR, 'input[name="mode"][value="erase"]').click()
        press(Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_UP, Keys.SPACE)  # (0, 3) of "#.#." erased
        self.assertFalse(self.is_ink(0, 3))
        press("u")  # the erase undone
        self.assertTrue(self.is_ink(0, 3))
        with_control("z")  # the paint of (0, 6) undone
        self.assertFalse(self.is_ink(0, 6))
        with_control("y")  # and done again
        self.assertTrue(self.is_ink(0, 6))
        # Page Down goes to "1", whose cursor stays at (0, 3); two right, erase "..#.." there.
        press(Keys.PAGE_DOWN)
        self.wait_for(lambda: self.text_of("code-label") == "Code 49 '1'", "code 49")
        press(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.SPACE)
        self.assertFalse(self.is_ink(2, 3))
        press(Keys.PAGE_UP)
        self.wait_for(lambda: self.text_of("code-label") == "Code 48 '0'", "code 48")
        with_control("s")
        self.wait_for(self.saved, "the save")

        # "0" on lines 9 to 15 one column narrower, its first and last rows full; row 4 of "1"
        # (line 21) empty.
        expected = replaced_lines(original, {9: b"####", 10: b"#...", 11: b"#..#", 12: b"#.#.",
                                             13: b"##..", 14: b"#...", 15: b"####", 21: b"....."})
        self.assertEqual(read(digits), expected)
        run = self.run_program("fonts.lst", "fonts.pak")
        self.assertEqual(run.status, 0, run.stdout)
        width, rows = glyph_rows(run.read("fonts.pak"), 1, 48)
        self.assertEqual(width, 4)
        self.assertEqual(b"".join(rows), bytes([0x0F, 0x01, 0x09, 0x05, 0x03, 0x01, 0x0F]))

    def canvas_size(self, css):
        canvas = self.browser.find_element(By.CSS_SELECTOR, css)
        return int(canvas.get_attribute("width")), int(canvas.get_attribute("height"))

    def choose(self, select_id, value):
        self.browser.find_element(By.CSS_SELECTOR, '#%s option[value="%s"]' % (select_id, value)).click()

    def test_zoom_of_the_codes_and_of_the_preview(self):
        self.browser.get(self.editor.url)
        self.wait_for(lambda: self.text_of("code-label") == "Code 48 '0'", "the first font")
        body = self.browser.find_element(By.TAG_NAME, "body")
        self.wait_for(lambda: body.get_attribute("data-checked-sample"), "the preview")
        tile = '.tile[data-code="48"] canvas'
        # 7 rows: two screen pixels a font pixel by default, in the codes as in the menu.
        self.assertEqual(self.browser.find_element(By.ID, "grid-zoom").get_attribute("value"), "2")
        self.assertEqual(self.canvas_size(tile), (10, 14))
        self.choose("grid-zoom", "4")
        self.assertEqual(self.canvas_size(tile), (20, 28))
        # The preview: three by default at this height, then one and six.
        self.assertEqual(self.browser.find_element(By.ID, "preview-zoom").get_attribute("value"), "3")
        width, height = self.canvas_size("#preview")
        self.assertEqual((width % 3, height % 3), (0, 0))
        self.choose("preview-zoom", "1")
        self.assertEqual(self.canvas_size("#preview"), (width // 3, height // 3))
        self.choose("preview-zoom", "6")
        self.assertEqual(self.canvas_size("#preview"), (width * 2, height * 2))
        # The choice holds for the next font: "0" of font 4 is 10 x 14.
        self.browser.find_element(By.CSS_SELECTOR, '#font-list li[data-index="4"]').click()
        self.wait_for(lambda: self.text_of("font-summary").startswith("fonts\\bigdigits.txt"),
                      "font 4")
        self.assertEqual(self.canvas_size(tile), (40, 56))

    def test_documented_screenshot_is_what_the_page_shows(self):
        self.open_font(2, 97)
        sample = self.browser.find_element(By.ID, "sample")
        sample.clear()
        sample.send_keys(SAMPLE)
        body = self.browser.find_element(By.TAG_NAME, "body")
        self.wait_for(lambda: body.get_attribute("data-checked-sample") == SAMPLE, "the preview")
        shot = self.browser.get_screenshot_as_png()
        if os.environ.get("GLYPHPAK_UPDATE_SCREENSHOT"):
            os.makedirs(os.path.dirname(SCREENSHOT), exist_ok=True)
            with open(SCREENSHOT, "wb") as f:
                f.write(shot)
        self.assertScreenshotMatches(shot, read(SCREENSHOT))

    def assertScreenshotMatches(self, got, expected):
        """Same size, and at most 1 pixel in 200 off by more than 48 in a colour channel.

        Text is antialiased, so a different FreeType or hinting may move edge pixels a little;
        those stay far below the limit. A changed layout, colour, label or glyph moves whole
        areas (one 18-pixel cell of the editor alone is 324 pixels, a line of messages thousands)
        and fails."""
        import png  # Debian's python3-png, beside python3-selenium

        def pixels(data):
            width, height, rows, info = png.Reader(bytes=data).asRGBA8()
            return width, height, [bytes(row) for row in rows]

        gw, gh, grows = pixels(got)
        ew, eh, erows = pixels(expected)
        self.assertEqual((gw, gh), (ew, eh), "screenshot size")
        off = 0
        for grow, erow in zip(grows, erows):
            if grow == erow:
                continue
            for x in range(0, len(grow), 4):
                if max(abs(grow[x + c] - erow[x + c]) for c in range(3)) > 48:
                    off += 1
        self.assertLessEqual(off, gw * gh // 200, "%d pixels differ from %s" % (off, SCREENSHOT))


if __name__ == "__main__":
    unittest.main()


@unittest.skipUnless(HAVE_SELENIUM, "selenium runs under Debian's interpreter")
class BrowserThatCannotStart(GlyphpakTestCase):
    """A browser that does not start fails the test in its setUp and leaves nothing running:
    the editor started before it is stopped and the working directory removed."""

    @classmethod
    def setUpClass(cls):
        reason = editor_available() or browser_missing()
        if reason:
            raise unittest.SkipTest(reason)

    def test_setup_failure_stops_the_editor(self):
        # A chromium that exits at once comes first on PATH, so the driver cannot start it.
        bin_dir = os.path.join(self.cwd, "bin")
        os.makedirs(bin_dir)
        stand_in = os.path.join(bin_dir, "chromium")
        with open(stand_in, "w") as f:
            f.write("#!/bin/sh\nexit 1\n")
        os.chmod(stand_in, 0o755)
        old_path = os.environ["PATH"]
        os.environ["PATH"] = bin_dir + os.pathsep + old_path
        try:
            case = EditorInTheBrowser("test_paint_erase_undo_and_save_change_only_that_glyph")
            result = unittest.TestResult()
            case.run(result)
        finally:
            os.environ["PATH"] = old_path
        self.assertEqual((len(result.errors), len(result.failures), result.testsRun), (1, 0, 1))
        self.assertIn("setUp", result.errors[0][1])
        self.assertIsNotNone(case.editor.process.poll(), "the editor still runs")
        self.assertFalse(os.path.exists(case.cwd), "the working directory is left")
        self.assertFalse(os.path.exists(case.profile.name), "the browser profile is left")
