#!/usr/bin/env python3
"""The page build/web/nebulae.html in a real browser, opened from disk as a user opens it:
headless Chromium through WebDriver (chromedriver), with --browser webkit WebKitGTK's
MiniBrowser (Safari's engine) through WebKitWebDriver, in an Xvfb of its own, or with
--browser firefox headless Firefox ESR through WebDriver BiDi (puppeteer-core, in the node
process firefox.js: Debian packages no geckodriver). The same cases run in each. The browser's
own input reaches the page (WebDriver's pointer actions), screenshots show what the browser
composed, and a script injected into the page watches what it does: each present (the canvas
puts of one animation frame, a band each), each change of the map's busy state and canvas
size, and each click it was given.

    browser.py --page build/web/nebulae.html [--browser chromium|webkit|firefox] [Case.test_name ...]

Firefox's needs node and puppeteer-core where NODE_PATH points (scripts/web installs it in
build/web/npm/node_modules from tests/web/package-lock.json).
"""

import argparse
import base64
import contextlib
import hashlib
import io
import json
import os
import pathlib
import signal
import subprocess
import tempfile
import sys
import time
import unittest

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

# The margin and the map's description, as the program has them: one place for the drivers.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))
from xsession import DESCRIPTION, MARGIN  # noqa: E402

PAGE = None
BROWSER = "chromium"

# The client area the tests start with: as wide as WebKitGTK's MiniBrowser lets its window be.
CLIENT = (500, 367)
# The cells inside one quarter, a cell clear of the lines that bound it: where cells are
# under two device pixels wide, a line's cells touch the centres of their neighbours.
CELLS = 125 * 125
QUARTERS = ("upper left", "lower left", "upper right", "lower right")
# What each engine's light and dark schemes give the CSS system colours the page uses.
SCHEMES = {
    "chromium": ({"ButtonFace": (239, 239, 239), "Canvas": (255, 255, 255)},
                 {"ButtonFace": (107, 107, 107), "Canvas": (18, 18, 18)}),
    # WebKitGTK keeps one ButtonFace for both.
    "webkit": ({"ButtonFace": (192, 192, 192), "Canvas": (255, 255, 255)},
               {"ButtonFace": (192, 192, 192), "Canvas": (30, 30, 30)}),
    "firefox": ({"ButtonFace": (233, 233, 237), "Canvas": (255, 255, 255)},
                {"ButtonFace": (43, 42, 51), "Canvas": (28, 27, 34)}),
}
LIGHT, DARK = SCHEMES["chromium"]

# Records what the page does, with the page's clock: Chromium runs it before the page's
# own script, WebKitGTK once the page has loaded.
WATCH = """
if (!window.watched) {
window.watched = { puts: [], changes: [], clicks: [] };
let frame = 0;  // animation frames so far
const tick = () => { ++frame; requestAnimationFrame(tick); };
requestAnimationFrame(tick);
// What reaches the map: an ImageData's pixels, or a canvas's drawn one for one.
const context = CanvasRenderingContext2D.prototype;
const put = context.putImageData, draw = context.drawImage;
context.putImageData = function (image, x, y, ...dirty) {
  const [dx, dy, dw, dh] = dirty.length === 4 ? dirty : [0, 0, image.width, image.height];
  if (this.canvas.id === "map") watched.puts.push([performance.now(), x + dx, y + dy, dw, dh, frame]);
  return put.apply(this, arguments);
};
context.drawImage = function (image, ...place) {
  const [x, y, width, height] = place.length === 8 ? place.slice(4) : [place[0], place[1], image.width, image.height];
  if (this.canvas.id === "map") watched.puts.push([performance.now(), x, y, width, height, frame]);
  return draw.apply(this, arguments);
};
const set = Element.prototype.setAttribute;
Element.prototype.setAttribute = function (name, value) {
  if (name === "aria-busy") watched.changes.push([performance.now(), name, String(value)]);
  return set.apply(this, arguments);
};
for (const name of ["width", "height"]) {
  const size = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, name);
  Object.defineProperty(HTMLCanvasElement.prototype, name, { get: size.get,
    set(value) { watched.changes.push([performance.now(), name, String(value)]); size.set.call(this, value); } });
}
addEventListener("click", () => watched.clicks.push(performance.now()), true);

// The cells painted inside each quarter of the picture on the canvas: a cell is painted
// where its centre is not the background.
window.quarters = background => {
  const map = document.getElementById("map");
  const { width, height } = map;
  const data = map.getContext("2d").getImageData(0, 0, width, height).data;
  const counts = [0, 0, 0, 0];
  const ranges = [[3, 127], [131, 255]];
  ranges.forEach(([x0, x1], column) => ranges.forEach(([y0, y1], row) => {
    for (let x = x0; x <= x1; ++x) {
      const px = Math.floor((x - 0.5) * width / 257);
      for (let y = y0; y <= y1; ++y) {
        const i = 4 * (Math.floor((y - 0.5) * height / 257) * width + px);
        if (data[i] !== background[0] || data[i + 1] !== background[1] ||
            data[i + 2] !== background[2]) ++counts[2 * column + row];
      }
    }
  }));
  return [performance.now(), counts];
};
}
"""


class Browser:
    """One browser with the page open; the subclasses say how each is driven, sized and
    scaled."""

    def media(self, **features):
        raise unittest.SkipTest(f"{BROWSER}'s driver cannot set {', '.join(features)}")

    def accessibilitytree(self):
        raise unittest.SkipTest(f"{BROWSER}'s driver shows no accessibility tree")

    def place(self):
        """The map's place and size in CSS pixels, and its canvas's size in device pixels."""
        return self.js("const m = document.getElementById('map'), r = m.getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height, m.width, m.height];")

    def watched(self):
        return self.js("return watched;")

    def presents(self, since):
        """The presents from `since` on: each animation frame's puts, as [time of its first,
        [[left, top, width, height] of each put]]."""
        presents = {}
        for t, x, y, width, height, frame in self.watched()["puts"]:
            if t >= since:
                presents.setdefault(frame, [t, []])[1].append([x, y, width, height])
        return list(presents.values())

    def runs(self):
        """Each run the page made, as [start, end] from the map's busy state."""
        busy = [(t, value) for t, name, value in self.watched()["changes"] if name == "aria-busy"]
        values = [value for _, value in busy]
        assert values[: len(values) // 2 * 2] == ["true", "false"] * (len(values) // 2) \
            and values[len(values) // 2 * 2:] in ([], ["true"]), f"runs nested: {values}"
        return [[busy[i][0], busy[i + 1][0]] for i in range(0, len(values) // 2 * 2, 2)]

    def busy(self):
        return self.js("return document.getElementById('map').getAttribute('aria-busy')") == "true"

    def waitruns(self, count, limit=20):
        """Waits until `count` runs have ended and their last present has reached the
        canvas, on the animation frame after the run."""
        until = time.monotonic() + limit
        while len(self.runs()) < count or self.busy():
            assert time.monotonic() < until, f"{len(self.runs())} runs of {count} after {limit} s"
            time.sleep(0.05)
        self.nextframe()

    def nextframe(self):
        """Waits for the frame after the next animation frame: what was due has been shown."""
        self.js("return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)));")

    def canvas(self):
        """The canvas's own pixels, as the page last presented them."""
        url = self.js("return document.getElementById('map').toDataURL('image/png');")
        return Image.open(io.BytesIO(base64.b64decode(url.split(",", 1)[1]))).convert("RGB")


class Selenium(Browser):
    """A browser through WebDriver (Selenium)."""

    def __init__(self, driver):
        self.driver = driver

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def title(self):
        return self.driver.title

    def map(self):
        return self.driver.find_element("id", "map")

    def click(self, count=1):
        """`count` clicks of the primary button on the map's centre, at once."""
        actions = ActionChains(self.driver).move_to_element(self.map())
        for _ in range(count):
            actions.click()
        actions.perform()

    def keys(self, *keys):
        """Presses and releases these keys (as KeyboardEvent.key names them), in order, on
        what has the focus."""
        named = {"Enter": Keys.ENTER, " ": Keys.SPACE, "ArrowLeft": Keys.ARROW_LEFT}
        ActionChains(self.driver).send_keys(*(named.get(key, key) for key in keys)).perform()

    def roleandname(self):
        """The map's accessible role and name as the browser computes them."""
        return self.map().aria_role, self.map().accessible_name

    def screenshot(self):
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")

    def quit(self):
        self.driver.quit()


class Chromium(Selenium):
    """Headless Chromium: its DevTools Protocol sizes the page, sets its device pixel ratio
    and its media features, and shows its accessibility tree."""

    @staticmethod
    def start(ratio, flags=()):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        # No network: the machine's is closed, and the page needs none.
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-quic", *flags):
            options.add_argument(flag)
        return Chromium(webdriver.Chrome(service=Service("/usr/bin/chromedriver"),
                                         options=options))

    def open(self, url, before=""):
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=before + WATCH)
        self.driver.get(url)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def size(self, width, height, ratio=1):
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=ratio, mobile=False)

    def media(self, **features):
        self.cdp("Emulation.setEmulatedMedia",
                 features=[{"name": name.replace("_", "-"), "value": value}
                           for name, value in features.items()])

    def accessibilitytree(self):
        return self.cdp("Accessibility.getFullAXTree")["nodes"]


class WebKit(Selenium):
    """WebKitGTK's MiniBrowser in an Xvfb of its own: the window is sized until its page has
    the size asked for; the device pixel ratio is GTK's scale, set when it starts; the
    desktop's settings, which it takes its media features from, are an XSETTINGS manager's
    (xsettingsd), changed while it runs as a desktop changes them."""

    ratio = 1
    settings = None  # the xsettingsd of this process's Xvfb: its file, its process
    SETTINGS = {("prefers_reduced_motion", "reduce"): ("Gtk/EnableAnimations", "0"),
                ("prefers_reduced_motion", "no-preference"): ("Gtk/EnableAnimations", "1"),
                ("prefers_color_scheme", "dark"): ("Net/ThemeName", '"Adwaita-dark"'),
                ("prefers_color_scheme", "light"): ("Net/ThemeName", '"Adwaita"')}

    @staticmethod
    def start(ratio):
        if ratio != int(ratio):
            raise unittest.SkipTest("GTK scales by whole numbers only")
        os.environ["GDK_SCALE"] = str(int(ratio))
        WebKit.ratio = ratio
        options = webdriver.WebKitGTKOptions()
        options.binary_location = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
        options.add_argument("--automation")
        return WebKit(webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver",
                                          options=options))

    def open(self, url, before=""):
        if before:
            raise unittest.SkipTest("WebKitGTK's WebDriver runs no script before the page's")
        self.driver.get(url)
        self.js(WATCH)

    def media(self, **features):
        path, server, values = WebKit.settings
        for feature, value in features.items():
            name, setting = WebKit.SETTINGS[(feature, value)]
            values[name] = setting
        path.write_text("".join(f"{name} {value}\n" for name, value in values.items()))
        server.send_signal(signal.SIGHUP)
        query = " && ".join(f"matchMedia('({f.replace('_', '-')}: {v})').matches"
                            for f, v in features.items())
        until = time.monotonic() + 10
        while not self.js(f"return {query};"):
            assert time.monotonic() < until, f"WebKitGTK never took {features}"
            time.sleep(0.05)

    def size(self, width, height, ratio=1):
        if ratio != self.ratio:
            raise unittest.SkipTest("WebKitGTK takes its scale only when it starts")
        # The window is mapped and sized in its own time: the size counts once it has held
        # for a few looks, the page has fitted its map to it, and nothing waits.
        held = 0
        until = time.monotonic() + 20
        while held < 3:
            assert time.monotonic() < until, f"WebKitGTK's page is {inner}, not {[width, height]}"
            time.sleep(0.1)
            inner = self.js("return [innerWidth, innerHeight, document.getElementById('map')"
                            ".getBoundingClientRect().width];")
            if inner == [width, height, width - 2 * MARGIN] and not self.busy():
                held += 1
                continue
            held = 0
            if inner[:2] != [width, height]:
                rect = self.driver.get_window_rect()
                self.driver.set_window_rect(width=rect["width"] + width - inner[0],
                                            height=rect["height"] + height - inner[1])


class Firefox(Browser):
    """Headless Firefox ESR through WebDriver BiDi: puppeteer-core in a node process of its
    own (firefox.js), one JSON request and answer a line. BiDi sizes the page and sets its
    device pixel ratio; the media features it cannot set are skipped."""

    def __init__(self, bridge):
        self.bridge = bridge

    @staticmethod
    def start(ratio):
        bridge = subprocess.Popen(["node", str(pathlib.Path(__file__).with_name("firefox.js"))],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        browser = Firefox(bridge)
        try:
            browser.ask("start", executable="/usr/bin/firefox-esr")
        except BaseException:
            browser.quit()
            raise
        return browser

    def ask(self, command, **request):
        self.bridge.stdin.write(json.dumps({"command": command, **request}) + "\n")
        self.bridge.stdin.flush()
        line = self.bridge.stdout.readline()
        assert line, f"firefox.js ended at {command}"
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(f"Firefox, {command}: {answer['error']}")
        return answer["value"]

    def open(self, url, before=""):
        self.ask("preload", source=before + WATCH)
        self.ask("open", url=url)

    def size(self, width, height, ratio=1):
        self.ask("size", width=width, height=height, ratio=ratio)

    def js(self, script, *args):
        return self.ask("js", script=script, args=list(args))

    def title(self):
        return self.ask("title")

    def click(self, count=1):
        self.ask("click", count=count)

    def keys(self, *keys):
        self.ask("keys", keys=list(keys))

    def roleandname(self):
        raise unittest.SkipTest("WebDriver BiDi computes no accessible role or name")

    def media(self, **features):
        try:
            self.ask("media", features={f.replace("_", "-"): v for f, v in features.items()})
        except RuntimeError as error:
            raise unittest.SkipTest(str(error))

    def screenshot(self):
        png = base64.b64decode(self.ask("screenshot"))
        return Image.open(io.BytesIO(png)).convert("RGB")

    def quit(self):
        with contextlib.suppress(BrokenPipeError, AssertionError, RuntimeError):
            self.ask("quit")
        self.bridge.stdin.close()
        self.bridge.wait()
        self.bridge.stdout.close()


@contextlib.contextmanager
def page(width=CLIENT[0], height=CLIENT[1], ratio=1, before="", **media):
    """The page open in a browser of its own, at this size and device pixel ratio, with
    these media features, and `before` run before the page's own script."""
    browser = {"chromium": Chromium, "webkit": WebKit, "firefox": Firefox}[BROWSER].start(ratio)
    try:
        if BROWSER != "webkit":
            browser.size(width, height, ratio)
            if media:
                browser.media(**media)
        browser.open(PAGE.as_uri(), before)
        until = time.monotonic() + 20
        while not browser.js("return document.getElementById('map').width > 0"):
            assert time.monotonic() < until, "the page never fitted its map"
            time.sleep(0.05)
        if BROWSER == "webkit":
            browser.size(width, height, ratio)
            if media:
                browser.media(**media)
        browser.nextframe()  # the empty map shown
        yield browser
    finally:
        browser.quit()


def uncovered(rects, width, height):
    """How many pixels of a width x height map none of these rectangles [left, top, width,
    height] covers."""
    covered = [bytearray(width) for _ in range(height)]
    for x, y, w, h in rects:
        for row in covered[max(y, 0):y + h]:
            row[max(x, 0):x + w] = b"\1" * len(row[max(x, 0):x + w])
    return sum(row.count(0) for row in covered)


def colours(image, box):
    """The colours in a box (left, top, right, bottom) of an image."""
    return set(image.crop(box).getdata())


class OneFile(unittest.TestCase):
    def test_one_file_from_disk(self):
        """One file of at most 250 KB, its script and WebAssembly inside it."""
        size = PAGE.stat().st_size
        self.assertLessEqual(size, 250_000)
        text = PAGE.read_text()
        self.assertNotIn("<script src", text)
        self.assertIn("data:application/octet-stream;base64,", text)
        print(f"{PAGE.name}: {size} bytes")


class Window(unittest.TestCase):
    def test_title_margin_and_canvas(self):
        """The title; the map 120 twips in on every side; a canvas in device pixels."""
        for ratio in (1, 2):
            with self.subTest(ratio=ratio), page(ratio=ratio) as browser:
                self.assertEqual(browser.title(), "Nebulae!")
                self.assertEqual(browser.place(), [8, 8, 484, 351, 484 * ratio, 351 * ratio])
                shot = browser.screenshot()
                self.assertEqual(shot.size, (500 * ratio, 367 * ratio))
                m = MARGIN * ratio
                w, h = shot.size
                for box in ((0, 0, w, m), (0, h - m, w, h), (0, 0, m, h), (w - m, 0, w, h)):
                    self.assertEqual(colours(shot, box), {LIGHT["ButtonFace"]}, box)
                self.assertEqual(colours(shot, (m, m, w - m, h - m)), {LIGHT["Canvas"]})

    def test_crisp_picture(self):
        """The picture on the screen is the canvas's pixels one for one, no gap at its edges."""
        for ratio, size in ((1, (484, 351)), (1.25, (605, 439)), (2, (968, 702))):
            with self.subTest(ratio=ratio), page(ratio=ratio) as browser:
                browser.click()
                browser.waitruns(1)
                shot, canvas = browser.screenshot(), browser.canvas()
                m = MARGIN * ratio
                self.assertEqual(canvas.size, size)
                onscreen = shot.crop((m, m, m + canvas.size[0], m + canvas.size[1]))
                self.assertEqual(list(onscreen.getdata()), list(canvas.getdata()))
                self.assertNotIn(LIGHT["Canvas"], set(canvas.getdata()), "a gap in the picture")


class Runs(unittest.TestCase):
    def test_growth(self):
        """A click's picture grows over about half a second, quarter after quarter in the
        subdivision's order, presented on animation frames, only what changed."""
        with page() as browser:
            browser.click()
            grabs = []
            until = time.monotonic() + 2.5
            while time.monotonic() < until:
                grabs.append(browser.js("return quarters(arguments[0]);", LIGHT["Canvas"]))
                if grabs[-1][1] == [CELLS] * 4:
                    break
            clicked = browser.watched()["clicks"][0]
            order = []
            for _, painted in grabs:
                if sum(painted) in (0, 4 * CELLS):
                    continue
                current = next(i for i, n in enumerate(painted) if n < CELLS)
                self.assertTrue(all(n == 0 for n in painted[current + 1:]),
                                f"the {QUARTERS[current]} quarter unfinished and a later one "
                                f"begun: {painted}")
                order.append(current)
            self.assertGreaterEqual(len(order), 3, f"{len(order)} grabs half painted")
            self.assertEqual(order, sorted(order))
            self.assertGreaterEqual(len(set(order)), 3, f"quarters in progress: {set(order)}")
            landed = next(t for t, painted in grabs if painted == [CELLS] * 4)
            self.assertTrue(200 <= landed - clicked <= 2000, f"whole {landed - clicked:.0f} ms after")
            browser.waitruns(1)
            # Frames are counted in a second run that nothing reads meanwhile: the grabs
            # above cost the browser frames of its own.
            browser.click()
            browser.waitruns(2)
            run = browser.runs()[1]
            during = browser.presents(run[0])
            self.assertGreaterEqual(len(during), 15)
            # Only what changed is put: each pixel about once in a run, the cells' edges
            # twice, not the box around each present's bands.
            put = sum(w * h for _, bands in during for _, _, w, h in bands) / (484 * 351)
            self.assertLessEqual(put, 1.5, f"a run put {put:.2f} pictures")
            print(f"{len(order)} grabs half painted, quarters "
                  f"{' then '.join(QUARTERS[q] for q in sorted(set(order)))}; whole "
                  f"{landed - clicked:.0f} ms after the click; {len(during)} presents, "
                  f"{put:.2f} pictures put")

    def test_burst_of_clicks(self):
        """Clicks during a run wait for it and each is a run of its own, none nested."""
        with page() as browser:
            browser.click(5)
            browser.waitruns(5)
            runs = browser.runs()
            clicks = browser.watched()["clicks"]
            self.assertEqual(len(clicks), 5)
            self.assertEqual(len(runs), 5)
            self.assertLess(clicks[-1], runs[0][1], "the clicks came after the first run")
            for run in runs:
                self.assertGreaterEqual(run[1] - run[0], 400, "a run shorter than its growth")

    def test_resize_waits_for_the_run(self):
        """A click and a resize during a run are handled after it, and the click's run
        waits for the resize that came with it: the next picture fills the new size."""
        with page() as browser:
            browser.click()
            while not browser.busy():
                time.sleep(0.01)
            browser.click()
            browser.size(600, 400)
            browser.waitruns(2)
            self.assertLess(browser.watched()["clicks"][1], browser.runs()[0][1],
                            "the second click came after the first run")
            clicked = browser.watched()["clicks"][0]
            events = [(name, value) for t, name, value in browser.watched()["changes"]
                      if name != "height" and t >= clicked]
            self.assertEqual(events, [("aria-busy", "true"), ("aria-busy", "false"),
                                      ("width", "584"), ("aria-busy", "true"),
                                      ("aria-busy", "false")])
            self.assertEqual(browser.place(), [8, 8, 584, 384, 584, 384])

    def test_reduced_motion(self):
        """prefers-reduced-motion paints the whole picture at once; without it, it grows."""
        with page(prefers_reduced_motion="reduce") as browser:
            browser.click()
            browser.waitruns(1)
            run = browser.runs()[0]
            presents = browser.presents(run[0])
            self.assertEqual(len(presents), 1, "a run with animations off showed more than once")
            self.assertEqual(uncovered(presents[0][1], 484, 351), 0, "a part of the map not put")
            print(f"a run at full speed: {run[1] - run[0]:.0f} ms")
            self.assertEqual(browser.js("return quarters(arguments[0]);", LIGHT["Canvas"])[1],
                             [CELLS] * 4)
            browser.media(prefers_reduced_motion="no-preference")
            browser.click()
            browser.waitruns(2)
            run = browser.runs()[1]
            self.assertGreaterEqual(len(browser.presents(run[0])), 15)


class Scheme(unittest.TestCase):
    def test_dark_scheme_live(self):
        """The margin and the empty map follow the scheme as it changes; a picture stays."""
        with page() as browser:
            browser.media(prefers_color_scheme="dark")
            time.sleep(0.3)
            shot = browser.screenshot()
            self.assertEqual(colours(shot, (0, 0, 500, 8)), {DARK["ButtonFace"]})
            self.assertEqual(colours(shot, (8, 8, 492, 359)), {DARK["Canvas"]})
            browser.click()
            browser.waitruns(1)
            painted = browser.canvas()
            browser.media(prefers_color_scheme="light")
            time.sleep(0.3)
            shot = browser.screenshot()
            self.assertEqual(colours(shot, (0, 0, 500, 8)), {LIGHT["ButtonFace"]})
            self.assertEqual(list(browser.canvas().getdata()), list(painted.getdata()))


class Picture(unittest.TestCase):
    # The wall clock stopped, so the program draws from one seed; the page's probe of the
    # window colour given a colour no scheme has, whose channels all differ. The pictures'
    # digests are the desktop's: the Qt window on X at 500 x 367 and at scale 2, its wall
    # clock stopped at the same instant (libfaketime, FAKETIME="2027-01-15 08:00:00", UTC).
    BEFORE = """
Date.now = () => 1800000000000;
const computed = window.getComputedStyle;
window.getComputedStyle = (element, ...rest) => element.style.color === "canvas"
    ? { color: "rgb(10, 100, 200)" } : computed(element, ...rest);
"""

    def test_colours_as_painted(self):
        """The canvas holds the map's pixels as the program paints them: the empty map in
        the window colour, and the very picture the desktop paints from the same seed."""
        for ratio, size, picture in ((1, (484, 351), "877bc3ae274791ee"),
                                     (2, (968, 702), "b433675fce3bb7eb")):
            with self.subTest(ratio=ratio), page(ratio=ratio, before=self.BEFORE) as browser:
                canvas = browser.canvas()
                self.assertEqual(canvas.size, size)
                self.assertEqual(set(canvas.getdata()), {(10, 100, 200)})
                browser.click()
                browser.waitruns(1)
                self.assertEqual(hashlib.sha256(browser.canvas().tobytes()).hexdigest()[:16],
                                 picture)


class Resize(unittest.TestCase):
    def test_resizes_refit_the_map(self):
        """Every resize puts the map 120 twips in on every side, in device pixels."""
        with page() as browser:
            for width, height, ratio, expected in (
                    (600, 400, 1, [8, 8, 584, 384, 584, 384]),
                    (1000, 700, 2, [8, 8, 984, 684, 1968, 1368]),
                    (460, 120, 1, [8, 8, 444, 104, 444, 104]),
                    (500, 367, 1, [8, 8, 484, 351, 484, 351])):
                with self.subTest(size=(width, height, ratio)):
                    browser.size(width, height, ratio)
                    time.sleep(0.3)
                    self.assertEqual(browser.place(), expected)
            browser.click()
            browser.waitruns(1)
            browser.size(600, 400)
            time.sleep(0.3)
            shot = browser.screenshot()
            self.assertEqual(colours(shot, (592, 0, 600, 400)), {LIGHT["ButtonFace"]})
            # The picture kept where the new map overlaps the old; the rest empty.
            self.assertNotIn(LIGHT["Canvas"], colours(shot, (8, 8, 492, 359)))
            self.assertEqual(colours(shot, (493, 8, 592, 392)), {LIGHT["Canvas"]})


class Unable(unittest.TestCase):
    def test_says_what_it_needs(self):
        """With JavaScript or WebAssembly turned off the page shows one line that says so,
        and no map (Chromium: its switches turn each off; a V8 without its compiler has no WebAssembly)."""
        if BROWSER != "chromium":
            raise unittest.SkipTest("Chromium's switches turn JavaScript and WebAssembly off")
        for flag, line in (
                ("--blink-settings=scriptEnabled=false",
                 "Nebulae! needs JavaScript, which is turned off."),
                ("--js-flags=--jitless",
                 "Nebulae! needs WebAssembly, which this browser lacks.")):
            with self.subTest(flag=flag):
                browser = Chromium.start(1, [flag])
                try:
                    browser.size(*CLIENT)
                    browser.driver.get(PAGE.as_uri())
                    time.sleep(0.5)  # the page's script, where it runs, has started
                    body = browser.driver.find_element("tag name", "body")
                    self.assertEqual(body.text, line)
                    self.assertFalse(browser.map().is_displayed())
                    # The line is on the screen: the margin's colour and the text's.
                    shot = browser.screenshot()
                    self.assertEqual(colours(shot, (0, 32, 500, 367)), {LIGHT["ButtonFace"]})
                    self.assertGreater(len(colours(shot, (8, 8, 492, 32))), 2)
                finally:
                    browser.quit()


class Accessible(unittest.TestCase):
    def test_named_image_whose_action_paints(self):
        """The map is an image "Cloud picture" with the desktop's description, and has the
        focus once the page has loaded, so a screen reader meets it first; keys there paint
        nothing; the click an assistive technology's action sends (no pointer) paints a
        picture."""
        with page() as browser:
            # WebDriver's computed role and label, in every browser.
            with contextlib.suppress(unittest.SkipTest):
                role, name = browser.roleandname()
                self.assertIn(role, ("img", "image"))
                self.assertEqual(name, "Cloud picture")
            self.assertEqual(browser.js("return document.activeElement.id;"), "map",
                             "what has the focus after load")
            if BROWSER == "chromium":
                nodes = browser.accessibilitytree()
                images = [n for n in nodes if n.get("role", {}).get("value") == "image"]
                self.assertEqual(len(images), 1)
                self.assertEqual(images[0]["name"]["value"], "Cloud picture")
                self.assertEqual(images[0]["description"]["value"], DESCRIPTION)
                properties = {p["name"]: p["value"]["value"]
                              for p in images[0].get("properties", [])}
                self.assertEqual((properties.get("focusable"), properties.get("focused")),
                                 (True, True), f"the image's properties: {properties}")
            else:
                self.assertEqual(browser.js(
                    "const m = document.getElementById('map');"
                    "return document.getElementById(m.getAttribute('aria-describedby')).textContent;"),
                    DESCRIPTION)
            # The browser's own key events, to the element with the focus.
            browser.keys("Enter", " ", "ArrowLeft", "a")
            time.sleep(1)  # a run would have begun at once and painted within a second
            self.assertEqual(browser.runs(), [], "keys on the map made a run")
            self.assertEqual(browser.js("return quarters(arguments[0]);", LIGHT["Canvas"])[1],
                             [0] * 4, "keys on the map painted")
            self.assertEqual(browser.js("return document.activeElement.id;"), "map",
                             "what has the focus after the keys")
            browser.js("document.getElementById('map').click();")
            browser.waitruns(1)
            self.assertEqual(browser.js("return quarters(arguments[0]);", LIGHT["Canvas"])[1],
                             [CELLS] * 4)


def main():
    global PAGE, BROWSER, LIGHT, DARK
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--browser", default="chromium", choices=("chromium", "webkit", "firefox"))
    args, rest = parser.parse_known_args()
    PAGE, BROWSER = args.page.resolve(), args.browser
    LIGHT, DARK = SCHEMES[BROWSER]
    with xvfb() if BROWSER == "webkit" else contextlib.nullcontext(), \
            xsettings() if BROWSER == "webkit" else contextlib.nullcontext():
        result = unittest.main(argv=[sys.argv[0], *rest], verbosity=2, exit=False).result
    # Status 77 (ctest's skip) when every case asked for was skipped whole.
    whole = [test for test, _ in result.skipped if isinstance(test, unittest.TestCase)
             and "(" not in test.id()]
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(77 if result.testsRun > 0 and len(whole) == result.testsRun else 0)


@contextlib.contextmanager
def xsettings():
    """The desktop's settings on this process's X server, with animations and a light theme."""
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder, "xsettingsd.conf")
        values = {"Gtk/EnableAnimations": "1", "Net/ThemeName": '"Adwaita"'}
        path.write_text("".join(f"{name} {value}\n" for name, value in values.items()))
        server = subprocess.Popen(["xsettingsd", "-c", str(path)], stderr=subprocess.DEVNULL)
        WebKit.settings = (path, server, values)
        try:
            time.sleep(0.3)  # the manager owns the settings before a browser starts
            yield
        finally:
            server.terminate()
            server.wait()


@contextlib.contextmanager
def xvfb():
    """An X server of this process's own, on a display number it picks itself."""
    ready, told = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(told,), stderr=subprocess.DEVNULL)
    os.close(told)
    number = b""
    while not number.endswith(b"\n"):  # written in parts; a closed pipe would end it
        part = os.read(ready, 16)
        assert part, "Xvfb did not start"
        number += part
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    try:
        yield
    finally:
        server.terminate()
        server.wait()
        os.close(ready)


if __name__ == "__main__":
    main()
