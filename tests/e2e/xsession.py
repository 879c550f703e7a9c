"""A private X server, the program in it, and what a person would see and do there.

Xvfb gives the screen, xdotool the input (XTEST) and the resizes, and the small xwindow
helper the screen's pixels, the timed click bursts and the window manager's close request.
Only the standard library: the tests run on a fresh Debian with python3 alone.
"""

import contextlib
import os
import queue
import subprocess
import tempfile
import threading
import time

CAPTION = "Nebulae!"
MARGIN = 8  # pixels around the drawing area at 96 dpi


class Failure(Exception):
    """What a test found wrong, said in a person's words."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.02)


class Image:
    """Pixels read back from the screen, as (red, green, blue) tuples."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at : at + 3])

    def colours(self, left, top, width, height):
        """The set of distinct colours in a rectangle."""
        found = set()
        for y in range(top, top + height):
            row = self.rgb[3 * (y * self.width + left) : 3 * (y * self.width + left + width)]
            found.update(zip(row[0::3], row[1::3], row[2::3]))
        return found


def hexcolour(text):
    return tuple(bytes.fromhex(text.lstrip("#")))


class Xserver:
    """Xvfb on a display number it picks itself (-displayfd), at 96 dpi."""

    def __init__(self, xwindow, width, height):
        self.xwindow = xwindow
        self.width, self.height = width, height
        self.home = tempfile.TemporaryDirectory(prefix="nebulae-e2e-")
        readfd, writefd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writefd), "-screen", "0", f"{width}x{height}x24",
             "-dpi", "96", "-nolisten", "tcp", "-noreset"],
            pass_fds=(writefd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writefd)
        with os.fdopen(readfd) as announced:
            number = announced.readline().strip()
        check(number.isdigit(), "Xvfb did not start")
        self.display = f":{number}"

    def env(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "WAYLAND_"))}
        env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                   XDG_RUNTIME_DIR=self.home.name, HOME=self.home.name)
        return env

    def run(self, *command, timeout=30, binary=False):
        result = subprocess.run([str(part) for part in command], env=self.env(), capture_output=True, timeout=timeout,
                                text=not binary)
        check(result.returncode == 0, f"{' '.join(map(str, command))} failed: {result.stderr}")
        return result.stdout

    def grab(self, left, top, width, height):
        data = self.run(self.xwindow, "grab", left, top, width, height, binary=True)
        header, _, _ = data.partition(b"\n255\n")
        size = header.split()
        check(size[0] == b"P6", "the screen grab is no PPM")
        return Image(int(size[1]), int(size[2]), data[len(header) + 5 :])

    def xdotool(self, *arguments):
        return self.run("xdotool", *map(str, arguments))

    def click(self, x, y):
        self.xdotool("mousemove", x, y, "click", 1)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.home.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def underwine():
    return Program.launcher[-1:] == ["wine"]


@contextlib.contextmanager
def privatewine():
    """For programs under Wine, a Wine prefix of this test's own, so that what it sets in
    Wine's registry reaches no other test; nothing for native programs."""
    if not underwine():
        yield
        return
    outer = os.environ.get("WINEPREFIX")
    with tempfile.TemporaryDirectory(prefix="nebulae-wine-") as prefix:
        os.environ["WINEPREFIX"] = prefix
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
        try:
            # A server kept running, and Wine's own services started with no output to
            # hold: a test's pipes then close when its program ends.
            subprocess.run(["wineserver", "-p"], check=True, **quiet)
            subprocess.run([*Program.launcher, "wineboot", "--init"], timeout=300, **quiet)
            yield
        finally:
            subprocess.run(["wineserver", "-k"], **quiet)
            subprocess.run(["wineserver", "-w"], timeout=60, **quiet)
            if outer is None:
                del os.environ["WINEPREFIX"]
            else:
                os.environ["WINEPREFIX"] = outer


@contextlib.contextmanager
def scaling(x, dpi):
    """The desktop scaled to dpi as its settings would do it: Xft.dpi for X toolkits such
    as Qt, and for programs under Wine the LogPixels of Wine's registry (see privatewine)."""
    x.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
          f"Xft.dpi:\t{dpi}\n")
    if underwine():
        x.run(*Program.launcher, "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
              "LogPixels", "/t", "REG_DWORD", "/f", "/d", dpi, timeout=120)
    yield


class Program:
    """nebulae (or nebulae_probe) on an X server; its stderr lines are kept as they come.

    launcher is what runs the programs, empty for a native one, ["wine"] for a Windows
    one; such a program keeps a clock of its own (see hosttime)."""

    started = []  # every program of this test, to show what they said when it fails
    launcher = []

    def __init__(self, xserver, binary):
        Program.started.append(self)
        self.x = xserver
        self.process = subprocess.Popen([*Program.launcher, binary], env=xserver.env(),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.seen = []
        self.lead = None  # how far the host's clock is ahead of the program's, at most
        threading.Thread(target=self._read, daemon=True).start()
        try:
            self.window = wait_until(self._findwindow, 30, f'a window captioned "{CAPTION}"')
        except Failure:
            self.stop()
            raise

    def _read(self):
        for line in self.process.stderr:
            arrived = int(time.monotonic() * 1e6)
            words = line.split()
            if words and words[0] in ("begin", "run", "end") and words[-1].isdigit():
                lead = arrived - int(words[-1])
                self.lead = lead if self.lead is None else min(self.lead, lead)
            self.lines.put(line.rstrip("\n"))

    def hosttime(self, stamp):
        """A time the program reported, on the host's monotonic clock (microseconds). A
        native program reads that clock itself; one under a launcher reads its own, which
        is set off from the host's by the least delay its lines took to arrive."""
        return stamp + self.lead if Program.launcher else stamp

    def _findwindow(self):
        check(self.process.poll() is None, f"the program ended with {self.process.returncode}")
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                str(self.process.pid), "--name", f"^{CAPTION}$"],
                               env=self.x.env(), capture_output=True, text=True)
        ids = found.stdout.split()
        return ids[0] if ids else None

    def alive(self):
        return self.process.poll() is None

    def geometry(self):
        return tuple(int(v) for v in self.x.run(self.x.xwindow, "geometry", self.window).split())

    def resize(self, width, height):
        """Resizes the window as a window manager would, and waits until the X server has it."""
        self.x.xdotool("windowsize", self.window, width, height)
        wait_until(lambda: self.geometry()[2:] == (width, height), 10,
                   f"the window to become {width} x {height}")

    def move(self, left, top):
        """Moves the window as a window manager would, and waits until the X server has it."""
        self.x.xdotool("windowmove", self.window, left, top)
        wait_until(lambda: self.geometry()[:2] == (left, top), 10,
                   f"the window to move to {left}, {top}")

    def next(self, timeout=30):
        """The next stderr line that reports a click or a run, split into words."""
        while True:
            words = self.line(None, timeout)
            if words[0] in ("begin", "run", "end"):
                return words

    def drain(self, quiet=0.5):
        """Keeps in seen whatever the program says until it has been quiet for a while."""
        try:
            while True:
                self.seen.append(self.lines.get(timeout=quiet))
        except queue.Empty:
            pass

    def said(self, last=40):
        """The program's last stderr lines, for a failure report."""
        self.drain(quiet=0.2)
        return self.seen[-last:]

    def line(self, prefix, timeout=30):
        """The words after prefix of the next stderr line starting with it (the whole line
        for prefix None); the lines passed over are kept in seen, as is the one found."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(deadline - time.monotonic(), 0.01))
            except queue.Empty:
                check(self.alive(), f"the program ended with {self.process.returncode}")
                raise Failure(f"timed out waiting for a '{prefix}' line")
            self.seen.append(line)
            if prefix is None:
                return line.split()
            if line.split(" ", 1)[0] == prefix:
                return line.split()[1:]

    def settle(self, left, top, width, height, before=None, timeout=20):
        """The picture in a rectangle once it stops changing (and differs from before)."""
        last = None
        deadline = time.monotonic() + timeout
        while True:
            check(self.alive(), f"the program ended with {self.process.returncode}")
            now = self.x.grab(left, top, width, height)
            if last is not None and now.rgb == last.rgb and (before is None or
                                                             now.rgb != before.rgb):
                return now
            if time.monotonic() > deadline:
                unchanged = before is not None and now.rgb == before.rgb
                raise Failure("the screen still shows what it showed before" if unchanged
                              else "the picture on the screen never settled")
            last = now
            time.sleep(0.15)

    def stop(self):
        if self.alive():
            self.process.kill()
        self.process.wait(timeout=10)
