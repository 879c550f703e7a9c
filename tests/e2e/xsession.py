"""A private X server, the program in it, and what a person would see and do there.

Xvfb gives the screen, xdotool the input (XTEST) and the resizes, and the small xwindow
helper the screen's pixels, the timed click bursts and the window manager's close request.
Weston, run as a window of that X server, gives a Wayland desktop in it: the program is
then a native Wayland client, and the same XTEST input and screen grabs reach it through
weston's window. Only the standard library: the tests run on a fresh Debian with python3.

The tests are unittest test cases (ProgramTest): what they find wrong fails as an
AssertionError, and a failure also shows what each program the test started said.
"""

import argparse
import contextlib
import os
import pathlib
import pwd
import queue
import re
import shlex
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]


def programconstant(header, name):
    """A constant as the program's own header shell/core/HEADER writes it: the text of a
    u"..." string, or a number."""
    text = (SOURCE / "shell" / "core" / header).read_text()
    found = re.search(rf'\b{name}(?:\[\])?\s*=\s*(?:u"([^"]*)"|([0-9.]+))', text)
    return found.group(1) if found.group(1) is not None else float(found.group(2))


CAPTION = "Nebulae!"
# Pixels around the drawing area at 96 dpi, 15 twips to the pixel.
MARGIN = round(programconstant("layout.h", "mapmargin") / 15)
# What the drawing area's accessible description says.
DESCRIPTION = programconstant("accessibletext.h", "mapdescription")


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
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


def endprocess(process):
    """Ends a process that may still run: asked first, killed if it has not ended within ten
    seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=10)


def hexcolour(text):
    return tuple(bytes.fromhex(text.lstrip("#")))


class Xserver:
    """Xvfb on a display number it picks itself (-displayfd), at 96 dpi and depth bits a
    pixel. launcher is what runs the programs on it: empty for native ones, ["wine"] for
    Windows ones; wrapper what runs the server itself (["unshare", "--ipc"], say)."""

    def __init__(self, xwindow, width, height, launcher=(), options=(), depth=24, wrapper=()):
        self.xwindow = xwindow
        self.launcher = list(launcher)
        self.width, self.height = width, height
        self.home = tempfile.TemporaryDirectory(prefix="nebulae-e2e-")
        readfd, writefd = os.pipe()
        self.process = subprocess.Popen(
            [*wrapper, "Xvfb", "-displayfd", str(writefd), "-screen", "0",
             f"{width}x{height}x{depth}", "-dpi", "96", "-nolisten", "tcp", "-noreset",
             *options],
            pass_fds=(writefd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writefd)
        with os.fdopen(readfd) as announced:
            number = announced.readline().strip()
        if not number.isdigit():
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        freshwine(self.launcher, self.env())

    def env(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "WAYLAND_"))}
        env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                   XDG_RUNTIME_DIR=self.home.name, HOME=self.home.name)
        return env

    def clientenv(self):
        """The environment of the program under test: this X server."""
        return self.env()

    def findwindow(self, program):
        """The program's window once it shows, or None."""
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                str(program.process.pid), "--name", f"^{CAPTION}$"],
                               env=self.env(), capture_output=True, text=True)
        ids = found.stdout.split()
        return ids[0] if ids else None

    def gone(self, program):
        """Waits until the program's window has left the screen: X takes it away at once."""

    def geometry(self, window):
        """x, y, width and height of a window's client area on the screen."""
        return tuple(int(v) for v in self.run(self.xwindow, "geometry", window).split())

    def run(self, *command, timeout=30, binary=False):
        result = subprocess.run([str(part) for part in command], env=self.env(),
                                capture_output=True, timeout=timeout, text=not binary)
        if result.returncode != 0:
            raise RuntimeError(f"{' '.join(map(str, command))} failed: {result.stderr}")
        return result.stdout

    def grab(self, left, top, width, height):
        data = self.run(self.xwindow, "grab", left, top, width, height, binary=True)
        header, _, _ = data.partition(b"\n255\n")
        size = header.split()
        if size[0] != b"P6":
            raise RuntimeError("the screen grab is no PPM")
        return Image(int(size[1]), int(size[2]), data[len(header) + 5 :])

    def xdotool(self, *arguments):
        return self.run("xdotool", *map(str, arguments))

    def timedclicks(self, x, y, count, gap):
        """count left clicks through XTEST, gap milliseconds apart, and when the server took
        each (monotonic microseconds)."""
        out = self.run(self.xwindow, "clicks", x, y, count, gap)
        return [int(line.split()[1]) for line in out.splitlines()]

    def timedclick(self, x, y):
        return self.timedclicks(x, y, 1, 0)[0]

    def click(self, x, y):
        self.xdotool("mousemove", x, y, "click", 1)

    def close(self):
        # Wine's programs of this display end before it does; what comes next finds Wine
        # as it was before, with no display.
        freshwine(self.launcher,
                  {key: value for key, value in os.environ.items() if key != "DISPLAY"})
        endprocess(self.process)
        self.home.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def underwine(launcher):
    return list(launcher[-1:]) == ["wine"]


def freshwine(launcher, env):
    """Under Wine, ends every Wine program of the prefix and starts Wine anew in env: its
    server kept running, and its services and desktop started with no output to hold (a
    program that started them would have its output held open for as long as the server
    runs). The desktop takes env's display, and every window of the prefix is shown through
    the desktop's display: one left from a display that has gone, or from none, shows none.
    Nothing for native programs."""
    if not underwine(launcher):
        return
    quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-k"], **quiet)
    subprocess.run(["wineserver", "-w"], timeout=60, **quiet)
    subprocess.run(["wineserver", "-p"], timeout=60, env=env, **quiet)
    subprocess.run([*launcher, "wineboot"], timeout=300, env=env, **quiet)


@contextlib.contextmanager
def scaling(x, dpi):
    """The desktop scaled to dpi as its settings would do it for X toolkits such as Qt:
    Xft.dpi. (Wine takes its DPI from its registry instead, which every program of the
    prefix shares: e2e.scaledwine gives each DPI a prefix of its own.)"""
    x.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
          f"Xft.dpi:\t{dpi}\n")
    yield
class Weston(Xserver):
    """weston with its X11 backend, as the one window of a private Xvfb, showing weston's
    desktop shell on a black background with no panel. Programs started on it are native
    Wayland clients (QT_QPA_PLATFORM=wayland) that draw their own title bar (Qt's
    decoration), at a place of the shell's choosing. Their window is found by the map's
    empty background, which the probe tells at the start."""

    SOCKET = "nebulae-wayland"
    CONFIG = """[core]
shell=desktop-shell.so
idle-time=0
require-input=false

[shell]
background-color=0xff000000
panel-position=none
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none
"""

    def __init__(self, xwindow, probe, width, height):
        # A strip right of weston's window, so the pointer can leave it and come back in.
        super().__init__(xwindow, width + 64, height)  # no Wine on Wayland
        self.output = (width, height)
        try:
            # The pointer off weston's window: it would enter it where it stands when the
            # window maps, and weston would draw the pointer there, over a program's window.
            self.xdotool("mousemove", width + 32, 1)
            # What the compositor reads from its clients, each line stamped (see frames).
            self.protocol = os.path.join(self.home.name, "protocol.log")
            self.weston = self._compositor(width, height)
            wait_until(lambda: os.path.exists(self.socket) or self.weston.poll() is not None,
                       30, "the compositor's Wayland socket")
            if self.weston.poll() is not None:
                raise RuntimeError(f"the compositor ended: {self.said()}")
            self.face, self.background = self._colours(probe)
            # weston may show the probe's last frame for a moment after it ends, at a place
            # of its own choosing: a program's window is looked for only once it is gone.
            self.gone(None)
        except BaseException:
            self.close()
            raise

    def _compositor(self, width, height):
        """weston, started; the socket it makes is self.socket."""
        config = os.path.join(self.home.name, "weston.ini")
        with open(config, "w") as file:
            file.write(self.CONFIG)
        self.log = os.path.join(self.home.name, "weston.log")
        self.socket = os.path.join(self.home.name, self.SOCKET)
        with open(self.protocol, "w") as protocol:
            return subprocess.Popen(
                ["weston", "--backend=x11-backend.so", "--use-pixman", f"--config={config}",
                 f"--socket={self.SOCKET}", f"--width={width}", f"--height={height}",
                 f"--log={self.log}"],
                env=dict(self.env(), WAYLAND_DEBUG="server"), stdin=subprocess.DEVNULL,
                stdout=protocol, stderr=protocol,
                start_new_session=True)  # whatever weston signals, it is not this test

    def said(self):
        with open(self.log, errors="replace") as log:
            return log.read()[-2000:]

    def frames(self, begin, end):
        """The frames weston received from its clients between two times on the host's
        monotonic clock (microseconds): the surface commits in its protocol log, those that
        came in a burst, less than 4 ms apart, counting once, as weston shows only the last
        of them. libwayland stamps a line with the wall clock in milliseconds, counted in
        microseconds that wrap at 2^32."""
        wrap = 1 << 32
        towall = round((time.time() - time.monotonic()) * 1e6)
        first, last = ((stamp + towall) % wrap for stamp in (begin, end))
        frames, previous = 0, None
        commit = re.compile(r"\[\s*(\d+\.\d+)\]\s+wl_surface@\d+\.commit\(\)")
        with open(self.protocol, errors="replace") as log:
            for line in log:
                found = commit.match(line)
                if not found:
                    continue
                stamp = round(float(found.group(1)) * 1000)
                if (stamp - first) % wrap > (last - first) % wrap:
                    continue  # outside the run
                if previous is None or (stamp - previous) % wrap >= 4000:
                    frames += 1
                previous = stamp
        return frames

    def _colours(self, probe):
        """The 3-D face and window background colours, as the probe reports them."""
        process = subprocess.Popen([probe], env=self.clientenv(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        timer = threading.Timer(30, process.kill)  # a probe that hangs says nothing
        timer.start()
        try:
            for line in process.stderr:
                if line.startswith("colours "):
                    return tuple(hexcolour(c) for c in line.split()[1:3])
            raise AssertionError("the probe told no colours on Wayland")
        finally:
            timer.cancel()
            process.kill()
            process.wait(timeout=10)

    def clientenv(self):
        env = {key: value for key, value in self.env().items() if key != "DISPLAY"}
        env.update(WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM="wayland")
        return env

    def findwindow(self, program):
        """The client area (x, y, width, height): the margin around the rows in which the
        empty map's background runs for at least 100 pixels."""
        width, height = self.output
        image = self.grab(0, 0, width, height)
        pattern = bytes(self.background)
        rows = [y for y in range(height)
                if image.rgb[3 * y * width : 3 * (y + 1) * width].count(pattern) >= 100]
        if not rows:
            return None
        middle = rows[len(rows) // 2]
        across = [x for x in range(width) if image.pixel(x, middle) == self.background]
        left, right = across[0], across[-1]
        return (left - MARGIN, rows[0] - MARGIN, right - left + 1 + 2 * MARGIN,
                rows[-1] - rows[0] + 1 + 2 * MARGIN)

    def geometry(self, window):
        return window

    def gone(self, program):
        """Waits until the program's window has left the screen, so the next program's is
        not mistaken for it."""
        wait_until(lambda: self.findwindow(program) is None, 10, "weston to take the window away")

    def click(self, x, y):
        # weston's X11 backend takes the pointer's position when it enters its window and
        # follows it by relative motion from there: so leave and enter again first. After
        # the click, the pointer (weston draws it into the picture) goes to the corner of
        # weston's screen farthest from the click, which no window of the program reaches.
        width, height = self.output
        corner = (width - 1 if x < width // 2 else 0, height - 1 if y < height // 2 else 0)
        self.xdotool("mousemove", width + 32, 1, "sleep", 0.1, "mousemove", x, y, "sleep", 0.1,
                     "click", 1, "sleep", 0.1, "mousemove", *corner)

    def timedclicks(self, x, y, count, gap):
        width, height = self.output
        corner = (width - 1 if x < width // 2 else 0, height - 1 if y < height // 2 else 0)
        self.xdotool("mousemove", width + 32, 1, "sleep", 0.1, "mousemove", x, y, "sleep", 0.1)
        clicked = super().timedclicks(x, y, count, gap)
        self.xdotool("mousemove", *corner)
        return clicked

    def maximise(self, program):
        """Maximises the program's window with the button left of the close button in its
        title bar; the client area then fills weston's screen less the title bar (33
        pixels) and a frame of 3 pixels left and right. Finds the window again."""
        def button():  # the empty window found afresh, in case it was still settling
            window = self.findwindow(program)
            close = window and self._cross(window)
            if close:
                program.window = window
            return close

        self.clickmaximise(wait_until(button, 10, "the close button in the window's title bar"))
        small = program.window

        def maximised():
            found = self.findwindow(program)
            return found if found and found[2] > small[2] else None

        program.window = wait_until(maximised, 10, "the window maximised")

    def restore(self, program, window):
        """Gives a maximised window its size before with the same button, as the client area
        window (x, y, width, height), which weston puts back where it was."""
        self.clickmaximise(self.closebutton(program.window))
        program.window = window

    def clickmaximise(self, close):
        """Clicks the maximise button, left of the close button at close (x, y)."""
        self.click(close[0] - 23, close[1])

    def clicksthenclick(self, at, count, then):
        """count clicks at one point and one at another, in one go, as weston's pointer
        follows (see click)."""
        width, height = self.output
        corner = (width - 1, height - 1)
        self.xdotool("mousemove", width + 32, 1, "sleep", 0.1, "mousemove", *at, "sleep", 0.1,
                     "click", "--repeat", count, "--delay", 30, 1, "mousemove", *then,
                     "sleep", 0.05, "click", 1, "sleep", 0.1, "mousemove", *corner)

    def closebutton(self, window):
        """The middle of the close button in the title bar Qt draws above a client area,
        once Qt has drawn it."""
        return wait_until(lambda: self._cross(window), 10,
                          "the close button in the window's title bar")

    def _cross(self, window):
        """The middle of the dark cross in the last 28 pixels of the title bar above a
        client area, or None."""
        left, top, width, _ = window
        if top < 30:
            raise AssertionError("the window's title bar is off the screen")
        image = self.grab(left + width - 28, top - 30, 28, 28)
        dark = [(x, y) for y in range(28) for x in range(28) if max(image.pixel(x, y)) < 100]
        if not dark:
            return None
        xs, ys = [x for x, _ in dark], [y for _, y in dark]
        return (left + width - 28 + (min(xs) + max(xs)) // 2, top - 30 + (min(ys) + max(ys)) // 2)

    def close(self):
        weston = getattr(self, "weston", None)
        try:
            if weston is not None:
                endprocess(weston)
        finally:
            super().close()  # the X server goes whatever weston did
            if getattr(self, "swayhome", None):
                shutil.rmtree(self.swayhome, ignore_errors=True)


class Sway(Weston):
    """sway, a compositor on wlroots, with its X11 backend and pixman renderer, as the one
    window of a private Xvfb, as Weston is: windows float at the size they ask for, under
    a title bar sway draws. sway refuses to run as root: as root, it runs as nobody, in a
    home of its own that the tests (root) still reach."""

    CONFIG = """for_window [app_id=".*"] floating enable
output * mode --custom {width}x{height}@60Hz
output * background #000000 solid_color
"""

    def _compositor(self, width, height):
        user = []
        self.swayhome = tempfile.mkdtemp(prefix="nebulae-sway-")
        runtime = os.path.join(self.swayhome, "runtime")
        os.mkdir(runtime, 0o700)
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody").pw_uid
            for path in (self.swayhome, runtime):
                os.chown(path, nobody, -1)
            os.chmod(self.swayhome, 0o755)
            user = ["runuser", "-u", "nobody", "--"]
        config = os.path.join(self.swayhome, "config")
        with open(config, "w") as file:
            file.write(self.CONFIG.format(width=width, height=height))
        self.log = self.protocol  # sway says what it has to say among the protocol
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.swayhome,
               "XDG_RUNTIME_DIR": runtime, "DISPLAY": self.display, "WLR_BACKENDS": "x11",
               "WLR_RENDERER": "pixman", "WAYLAND_DEBUG": "server"}
        self.runtime = runtime
        with open(self.protocol, "w") as protocol:
            return subprocess.Popen(
                [*user, "env", "-i", *(f"{key}={value}" for key, value in env.items()),
                 "sway", "--config", config],
                stdin=subprocess.DEVNULL, stdout=protocol, stderr=protocol,
                start_new_session=True)

    @property
    def socket(self):
        """The socket sway names itself, in its runtime directory."""
        names = sorted(name for name in os.listdir(self.runtime)
                       if name.startswith("wayland-") and not name.endswith(".lock"))
        return os.path.join(self.runtime, names[0] if names else "none")


class Program:
    """nebulae (or nebulae_probe) on an X server, run by the server's launcher; its stderr
    lines are kept as they come. A context manager: entered once its window shows, and
    ended on leaving. A program under a launcher (Wine) keeps a clock of its own (see
    hosttime)."""

    def __init__(self, xserver, binary, env=None, wrapper=()):
        self.x = xserver
        self.process = subprocess.Popen([*wrapper, *xserver.launcher, binary],
                                        env={**xserver.clientenv(), **(env or {})},
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.seen = []
        self.lead = None  # how far the host's clock is ahead of the program's, at most
        self.window = None
        threading.Thread(target=self._read, daemon=True).start()

    def __enter__(self):
        try:
            self.window = wait_until(self._findwindow, 30, f'a window captioned "{CAPTION}"')
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *_):
        self.stop()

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
        return stamp + self.lead if self.x.launcher else stamp

    def _findwindow(self):
        self.assertalive()
        return self.x.findwindow(self)

    def alive(self):
        return self.process.poll() is None

    def assertalive(self):
        if not self.alive():
            raise AssertionError(f"the program ended with {self.process.returncode}")

    def geometry(self):
        return self.x.geometry(self.window)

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
                self.assertalive()
                raise AssertionError(f"timed out waiting for a '{prefix}' line")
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
            self.assertalive()
            now = self.x.grab(left, top, width, height)
            if last is not None and now.rgb == last.rgb and (before is None or
                                                             now.rgb != before.rgb):
                return now
            if time.monotonic() > deadline:
                unchanged = before is not None and now.rgb == before.rgb
                raise AssertionError("the screen still shows what it showed before" if unchanged
                              else "the picture on the screen never settled")
            last = now
            time.sleep(0.15)

    def stop(self):
        if self.alive():
            self.process.kill()
        self.process.wait(timeout=10)
        self.x.gone(self)

    def runs(self):
        """The run lines the program has said so far (see drain)."""
        return [line for line in self.seen if line.startswith("run ")]


class ProgramTest(unittest.TestCase):
    """A test case of programs in private X servers, given the driver's command line
    (args). A failure also shows what every program the test started said."""

    def __init__(self, method, args):
        super().__init__(method)
        self.args = args
        self.programs = []

    def xserver(self, width, height, options=(), depth=24, wrapper=()):
        """A private X server; options go to Xvfb, wrapper runs it (see Xserver)."""
        return Xserver(self.args.xwindow, width, height, self.args.launcher, options, depth,
                       wrapper)

    def start(self, x, binary, env=None, wrapper=()):
        """binary on x, to be entered (with) for as long as it should run; wrapper runs it
        (["unshare", "--ipc"], say), execing it in the same process."""
        program = Program(x, binary, env, wrapper)
        self.programs.append(program)
        return program

    def underwine(self):
        return underwine(self.args.launcher)

    def say(self, summary):
        """What the test saw, printed when it passes."""
        print(f"{self.id().rsplit('.', 1)[-1][len('test_'):]}: {summary}", flush=True)

    def tell(self, stream):
        for program in self.programs:
            said = "\n  ".join(program.said())
            stream.write(f"{program.process.args[-1]} said:\n  {said}\n")


class _Result(unittest.TextTestResult):
    def addError(self, test, err):
        super().addError(test, err)
        test.tell(self.stream)

    def addFailure(self, test, err):
        super().addFailure(test, err)
        test.tell(self.stream)


def options(description, tests, **extra):
    """The driver's command line: the test to run, of the names in tests, and the programs
    it needs; extra names further options, as argparse's add_argument keywords."""
    parser = argparse.ArgumentParser(description=description)
    # A driver of one test needs no name for it.
    one = dict(nargs="?", default=tests[0]) if len(tests) == 1 else {}
    parser.add_argument("test", choices=sorted(tests), **one)
    parser.add_argument("--xwindow", required=True)
    parser.add_argument("--launcher", default="", type=shlex.split,
                        help="what runs the programs, as for Windows ones: wine")
    for name, keywords in extra.items():
        parser.add_argument(f"--{name}", **keywords)
    return parser.parse_args()


def main(case, description, **extra):
    """Runs the one test of case (a ProgramTest) that the command line names; the exit
    status."""
    tests = [name[len("test_"):] for name in unittest.TestLoader().getTestCaseNames(case)]
    chosen = options(description, tests, **extra)
    suite = unittest.TestSuite([case(f"test_{chosen.test}", chosen)])
    result = unittest.TextTestRunner(resultclass=_Result, verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    return SKIPPED if result.skipped else 0


SKIPPED = 77  # the status of a test that could not run here (ctest's SKIP_RETURN_CODE)
