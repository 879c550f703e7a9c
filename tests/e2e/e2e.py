#!/usr/bin/env python3
"""End-to-end tests of Nebulae!: the built program in a real X server, real input, and
the screen's pixels read back. One behaviour per run: e2e.py NAME --nebulae ... (see main).

nebulae is the shipped program. nebulae_probe is the same window with a main that also
reports on stderr what pixels cannot tell: the system's colours, each click's delivery,
each run's two colours and diagonal, and the drawing area's size (see probe.cpp).

With --wayland, a test runs the program as a native Wayland client of weston, itself a
window in the private X server (see xsession.Weston); with --wayland sway, of sway, a
compositor on wlroots (xsession.Sway). There the compositor's protocol log counts the
frames a run sent it. tests/e2e/CMakeLists.txt names the tests that do.
"""

import contextlib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

import xsession
from privatewine import privatewine
from xsession import MARGIN, CAPTION, ProgramTest, Sway, Weston, hexcolour, scaling, wait_until

CLIENT = (386, 367)  # the window's first client area at 96 dpi
FOREIGN = (255, 0, 255)  # what another program's shared memory holds, in foreign()
BIG = (3840, 2160)  # a screen on which a run takes measurable time
QUARTERS = ("upper left", "lower left", "upper right", "lower right")


def explains(low, high, colour):
    """Whether colour is within one unit per channel of low and high mixed for some value
    from 0 to 255: round(high * v / 255 + low * (1 - v / 255)), with t = v / 255 in [0, 1]."""
    first, last = 0.0, 1.0
    for lowpart, highpart, seen in zip(low, high, colour):
        if lowpart == highpart:
            if abs(seen - lowpart) > 1:
                return False
            continue
        # round(mixed) within 1 of seen means mixed within 1.5 of it.
        ends = ((seen - 1.5 - lowpart) / (highpart - lowpart),
                (seen + 1.5 - lowpart) / (highpart - lowpart))
        first, last = max(first, min(ends)), min(last, max(ends))
    return first <= last


def probe_run(program):
    low, high, diagonal = program.line("run")[1:4]
    return hexcolour(low), hexcolour(high), diagonal


class PictureTest(ProgramTest):
    """What every test checks on the screen: the window's margins and the cloud in it."""

    def assertMargins(self, image, face, what, margin=MARGIN):
        """Every pixel of the window outside the drawing area shows the face colour."""
        w, h = image.width, image.height
        strips = {"top": (0, 0, w, margin), "bottom": (0, h - margin, w, margin),
                  "left": (0, 0, margin, h), "right": (w - margin, 0, margin, h)}
        for side, strip in strips.items():
            found = image.colours(*strip)
            self.assertEqual(found, {face}, f"{what}: the {side} margin shows "
                                            f"{sorted(found)[:4]}, not only the face colour")

    def assertCloud(self, image, left, top, width, height, background, run=None):
        """The rectangle is one whole two-colour cloud: no background left, every pixel a mix
        of the two picked colours, and those exactly at the corners of their diagonal. run is
        the probe's (low, high, diagonal) when known; without it, the colours are those of
        either diagonal's corners, whichever explains every pixel. The number of colours."""
        found = image.colours(left, top, width, height)
        self.assertFalse(background in found, f"background {background} is left in the picture")
        right, bottom = left + width - 1, top + height - 1
        corners = {"tl": (image.pixel(left, top), image.pixel(right, bottom)),
                   "bl": (image.pixel(left, bottom), image.pixel(right, top))}
        # Below 257 pixels a corner pixel is shared with the next cell, painted later.
        if run and min(width, height) >= 257:
            low, high, diagonal = run
            self.assertEqual(corners[diagonal], (low, high),
                             f"corners of the {diagonal} diagonal, where the run picked low "
                             f"{low} and high {high}")
        candidates = [run[:2]] if run else list(corners.values())
        for low, high in candidates:
            strays = [colour for colour in found if not explains(low, high, colour)]
            if not strays:
                return len(found)
        self.fail(f"{len(strays)} of {len(found)} colours are no mix of the corners "
                  f"{candidates}, for instance {strays[:3]}")


class EndToEnd(PictureTest):
    def session(self, width, height, options=()):
        """A private X server (options go to Xvfb), or a Wayland desktop (weston) in one, as
        the test asks."""
        if self.args.wayland == "sway":
            if shutil.which("sway") is None:
                self.skipTest("no sway here (Debian's package sway)")
            return Sway(self.args.xwindow, self.args.probe, width, height)
        if self.args.wayland:
            return Weston(self.args.xwindow, self.args.probe, width, height)
        return self.xserver(width, height, options)

    def system_colours(self, x):
        """The 3-D face and window background colours that this X session's scheme gives."""
        with self.start(x, self.args.probe) as program:
            face, background = (hexcolour(c) for c in program.line("colours"))
        self.assertNotEqual(face, background, "the face and background colours are the same: "
                                              "nothing to tell")
        return face, background

    def ended(self, program, what, seen=lambda: ""):
        """The seconds from now until the program ended with status 0, within a minute of
        what asked it to, and the runs it painted; seen tells more when it did not end."""
        asked = time.monotonic()
        try:
            status = program.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.fail(f"the program was still running 60 s after {what}{seen()}")
        took = time.monotonic() - asked
        self.assertEqual(status, 0, "the program's exit status")
        program.drain(quiet=0.2)
        return took, len(program.runs())

    def test_start(self):
        """The window as it first shows: caption, size, margins, an empty map."""
        with self.session(1024, 768) as x:
            face, background = self.system_colours(x)
            with self.start(x, self.args.nebulae) as program:
                if not self.args.wayland:  # on Wayland, the caption is only pixels of its title bar
                    name = x.xdotool("getwindowname", program.window).strip()
                    self.assertEqual(name, CAPTION, "the caption")
                left, top, width, height = program.geometry()
                self.assertEqual((width, height), CLIENT, "the client area")
                image = program.settle(left, top, width, height)
                self.assertMargins(image, face, "at start")
                inside = image.colours(MARGIN, MARGIN, width - 2 * MARGIN, height - 2 * MARGIN)
                self.assertEqual(inside, {background}, "the map before any click")
        self.say(f"{CAPTION} {width} x {height}, margins {face}, map {background}")

    def test_click(self):
        """One click paints one whole cloud over the map, and nothing outside it. The shipped
        program shows the picture's shape; the probe also tells which two colours it picked."""
        with self.session(1024, 768) as x:
            face, background = self.system_colours(x)
            for binary in (self.args.nebulae, self.args.probe):
                with self.start(x, binary) as program:
                    left, top, width, height = program.geometry()
                    before = x.grab(left, top, width, height)
                    x.click(left + width // 2, top + height // 2)
                    run = probe_run(program) if binary == self.args.probe else None
                    image = program.settle(left, top, width, height, before=before)
                    self.assertMargins(image, face, "after a click")
                    colours = self.assertCloud(image, MARGIN, MARGIN, width - 2 * MARGIN,
                                               height - 2 * MARGIN, background, run)
        self.say(f"{width - 2 * MARGIN} x {height - 2 * MARGIN} map painted in {colours} colours")

    def test_resize(self):
        """Margins follow every resize; tiny, empty and screen-sized maps survive clicks."""
        sizes = [(200, 134), (1, 1), (17, 17), (16, 16), BIG, (2, BIG[1]), (BIG[0], 2), CLIENT]
        with self.xserver(*BIG) as x, self.start(x, self.args.probe) as program:
            face, background = (hexcolour(c) for c in program.line("colours"))
            first = tuple(int(v) for v in program.line("map"))
            self.assertEqual(first, (CLIENT[0] - 2 * MARGIN, CLIENT[1] - 2 * MARGIN), "map")
            runs = 0
            for width, height in sizes:  # each changes the map's size, so each reports it
                program.resize(width, height)
                mapsize = (max(width - 2 * MARGIN, 0), max(height - 2 * MARGIN, 0))
                reported = tuple(int(v) for v in program.line("map"))
                self.assertEqual(reported, mapsize, f"the map of a window {width} x {height}")
                left, top = program.geometry()[:2]
                x.click(left + width // 2, top + height // 2)
                if 0 in mapsize:
                    time.sleep(0.3)  # the click lands on the window's margin: nothing to do
                    continue
                runs += 1
                run = probe_run(program)
                if mapsize == (1, 1):
                    image = program.settle(left + MARGIN, top + MARGIN, 1, 1)
                    self.assertNotEqual(image.pixel(0, 0), background, "a 1 x 1 map stays empty")
                elif max(mapsize) <= 400:
                    image = program.settle(left, top, width, height)
                    self.assertMargins(image, face, f"at {width} x {height}")
                    self.assertCloud(image, MARGIN, MARGIN, *mapsize, background, run)
            program.drain()
            self.assertTrue(program.alive(), "the program ended")
            begun = [line for line in program.seen if line.startswith("begin")]
            self.assertEqual(len(begun), runs, f"runs for {runs} clicks on a map")
        self.say(f"{len(sizes)} sizes from 1 x 1 to {BIG[0]} x {BIG[1]}, {runs} runs, all whole")

    def test_shrink(self):
        """A window made smaller shows at once, with no click, what the smaller map keeps of
        its picture, and nothing of it beyond: margins of the face colour, and the screen
        right of and below the window as it was before the window grew. On Wayland the
        window is maximised and restored with its title bar's button."""
        with self.session(1024, 768) as x, self.start(x, self.args.probe) as program:
            face, background = (hexcolour(c) for c in program.line("colours"))
            program.line("map")
            left, top, width, height = program.geometry()
            beyond = {"right": (left + width, top, 120, height + 80),
                      "below": (left, top + height, width, 80)}
            before = {side: x.grab(*rect) for side, rect in beyond.items()}
            if self.args.wayland:
                x.maximise(program)
            else:
                program.resize(900, 700)
            program.line("map")
            grown = program.geometry()
            x.click(grown[0] + grown[2] // 2, grown[1] + grown[3] // 2)
            probe_run(program)
            program.line("end")
            program.settle(*grown)
            if self.args.wayland:
                x.restore(program, (left, top, width, height))
            else:
                program.resize(width, height)
            mapsize = tuple(int(v) for v in program.line("map"))
            self.assertEqual(mapsize, (width - 2 * MARGIN, height - 2 * MARGIN), "map")
            self.assertEqual(program.geometry(), (left, top, width, height), "the window back")
            image = program.settle(left, top, width, height)
            self.assertMargins(image, face, "once the window is smaller")
            kept = image.colours(MARGIN, MARGIN, *mapsize)
            self.assertNotIn(background, kept, "the map lost its picture as it shrank")
            for side, rect in beyond.items():
                self.assertEqual(x.grab(*rect).rgb, before[side].rgb,
                                 f"the screen {side} the window shows something new")
            program.drain()
            self.assertEqual(len(program.runs()), 1, "runs for one click")
        self.say(f"{grown[2]} x {grown[3]} to {width} x {height}, {len(kept)} colours kept")

    def test_scaled(self):
        """On screens that scale by 125, 150 and 200 %, the window keeps its size in inches
        (5790 x 5505 twips, margins of 120) and paints its picture in the screen's own pixels,
        whole and sharp: the drawing area's image is as large as its place on the screen.
        Under Wine each DPI is set in the registry of a prefix of its own (see scaledwine)."""
        seen = [self.scaled(dpi) for dpi in (120, 144, 192)]
        self.say("whole pictures in " + ", ".join(seen))

    def scaled(self, dpi):
        def pixels(twips):
            return int(twips * dpi / 1440 + 0.5)

        with self.scaledwine(dpi), self.xserver(1280, 1024) as x, scaling(x, dpi):
            with self.start(x, self.args.probe) as program:
                face, background = (hexcolour(c) for c in program.line("colours"))
                reported = tuple(int(v) for v in program.line("map"))
                left, top, width, height = program.geometry()
                client, margin = (pixels(5790), pixels(5505)), pixels(120)
                self.assertEqual((width, height), client, f"the client area at {dpi} dpi")
                mapsize = (width - 2 * margin, height - 2 * margin)
                self.assertEqual(reported, mapsize, f"at {dpi} dpi the map's image, and the "
                                                    "pixels it covers")
                x.click(left + width // 2, top + height // 2)
                run = probe_run(program)
                image = program.settle(left, top, width, height)
                strip = (image.colours(0, 0, width, margin) |
                         image.colours(0, 0, margin, height) |
                         image.colours(width - margin, 0, margin, height) |
                         image.colours(0, height - margin, width, margin))
                self.assertEqual(strip, {face}, f"the margins at {dpi} dpi")
                self.assertCloud(image, margin, margin, *mapsize, background, run)
        return f"{width} x {height} at {dpi} dpi"

    def scaledwine(self, dpi):
        """Under Wine, a prefix of its own whose registry sets the display's DPI, which every
        program of a prefix shares (LogPixels); nothing for a native program."""
        if not self.underwine():
            return contextlib.nullcontext()
        return privatewine([(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", dpi)])

    def test_burst(self):
        """Clicks that come during runs: one run per click, in turn, none dropped or nested."""
        clicks = 12
        # A screen big enough that a run lasts several clicks' spacing even unpaced; on Wayland,
        # where weston places the window, its first size.
        screen = (1024, 768) if self.args.wayland else (2 * BIG[0], 2 * BIG[1])
        with self.session(*screen) as x, self.start(x, self.args.probe) as program:
            background = hexcolour(program.line("colours")[1])
            program.line("map")  # the first fit, before any resize
            if not self.args.wayland:
                program.resize(*screen)
                program.move(0, 0)  # the whole window on the screen
                mapsize = (screen[0] - 2 * MARGIN, screen[1] - 2 * MARGIN)
                self.assertEqual(tuple(int(v) for v in program.line("map")), mapsize,
                                 "map did not fit")
            left, top, width, height = program.geometry()
            mapsize = (width - 2 * MARGIN, height - 2 * MARGIN)
            centre = (left + width // 2, top + height // 2)
            # A first run, so the burst finds the window idle and its buffers made.
            x.click(*centre)
            self.assertEqual([program.next()[0] for _ in range(3)], ["begin", "run", "end"],
                             "no run")
            sent = x.timedclicks(*centre, clicks, 8)

            runs = []  # (begin, end) times of each run
            for number in range(2, clicks + 2):
                begin, run, end = (program.next(timeout=60) for _ in range(3))
                self.assertEqual([begin[0], run[0], end[0], run[1]],
                                 ["begin", "run", "end", str(number)],
                                 f"a click gave {begin}, {run}, {end}")
                low, high, diagonal = run[2:5]
                runs.append((program.hosttime(int(begin[1])), program.hosttime(int(end[1]))))
            program.drain(quiet=1)
            extra = program.seen[program.seen.index(" ".join(end)) + 1 :]
            self.assertEqual(extra, [], f"more after {clicks} clicks")
            self.assertEqual(len(runs), clicks, f"runs for {clicks} clicks")

            # Click i went out after click i - 1 was taken and before click i was.
            during = sum(1 for i in range(1, clicks) for begin, end in runs
                         if begin <= sent[i - 1] and sent[i] <= end)
            self.assertGreaterEqual(during, 3, "clicks that came during a run: fewer, and the "
                                               "test shows nothing")

            image = program.settle(left + MARGIN, top + MARGIN, *mapsize)
            self.assertCloud(image, 0, 0, *mapsize, background,
                             (hexcolour(low), hexcolour(high), diagonal))
        lengths = [(end - begin) / 1000 for begin, end in runs]
        self.say(f"{clicks} clicks, {len(runs)} runs, {during} clicks sent during a run, runs "
                 f"{min(lengths):.0f} to {max(lengths):.0f} ms on a {mapsize[0]} x {mapsize[1]} "
                 "map")

    def test_painting(self):
        """The picture grows on the screen while a run paints, not only once it has ended."""
        screen = (2 * BIG[0], 2 * BIG[1])  # a long run, so that it presents many times
        with self.xserver(*screen) as x, self.start(x, self.args.probe) as program:
            program.line("map")  # the first fit, before any resize
            program.resize(*screen)
            program.move(0, 0)  # the whole window on the screen
            program.line("map")
            centre = (screen[0] // 2, screen[1] // 2)
            x.click(*centre)  # a first picture, so the screen shows one before the run
            self.assertEqual([program.next()[0] for _ in range(3)], ["begin", "run", "end"],
                             "no run")

            # The map's middle row gets cells all through a run, from its first present on.
            left, top = program.geometry()[:2]
            row = (left + MARGIN, top + screen[1] // 2, screen[0] - 2 * MARGIN, 1)
            program.settle(*row)  # the first picture is all on the screen
            with subprocess.Popen([x.xwindow, "watch", *map(str, row), "4000"], env=x.env(),
                                  stdout=subprocess.PIPE, text=True) as watcher:
                time.sleep(0.3)
                x.run(x.xwindow, "clicks", *centre, 1, 0)
                begin, painted, end = (program.next(timeout=60) for _ in range(3))
                self.assertEqual([begin[0], painted[0], end[0]], ["begin", "run", "end"], "no run")
                # From the click reaching the map to the run line, just after the last present.
                begin, end = program.hosttime(int(begin[1])), program.hosttime(int(painted[-1]))
                out, _ = watcher.communicate(timeout=60)
            self.assertEqual(watcher.returncode, 0, "watching the screen failed")
            frames = [(int(start), int(done), digest) for _, start, done, digest in
                      (line.split() for line in out.splitlines())]
        self.assertTrue(frames[0][1] < begin and frames[-1][0] > end, "the watch missed the run")
        old, new = {frames[0][2]}, {frames[-1][2]}  # long before the click, long after the run
        self.assertNotEqual(old, new, "the run changed nothing on the screen")
        during = [digest for start, done, digest in frames if start > begin and done < end]
        growing = [digest for digest in during if digest not in old | new]
        self.assertTrue(growing, f"all {len(during)} grabs during the {(end - begin) / 1000:.0f} "
                                 "ms run showed the old or the finished picture, none one growing")
        self.say(f"{len(growing)} of {len(during)} grabs during a {(end - begin) / 1000:.0f} ms "
                 "run showed the picture half painted")

    def watch_growth(self, x, program, mapsize, background, watching=2.5):
        """Clicks the map while screen grabs watch its quarters; the probe's begin, run and end
        lines, the frames (start, done, [painted cells of each quarter]) and the cells inside
        each quarter."""
        left, top = program.geometry()[:2]
        region = (left + MARGIN, top + MARGIN, *mapsize)
        with subprocess.Popen([x.xwindow, "quarters", *map(str, region),
                               str(int(watching * 1000)), "%02x%02x%02x" % background],
                              env=x.env(), stdout=subprocess.PIPE, text=True) as watcher:
            time.sleep(0.3)  # the old picture, long enough before the click
            clicked = x.timedclick(left + MARGIN + mapsize[0] // 2,
                                   top + MARGIN + mapsize[1] // 2)
            # Weston draws the pointer into the picture: only grabs made once its next frame
            # has shown the pointer gone count.
            away = int(time.monotonic() * 1e6) + (100000 if self.args.wayland else 0)
            lines = [program.next(timeout=60) for _ in range(3)]
            self.assertEqual([words[0] for words in lines], ["begin", "run", "end"],
                             f"no run: {lines}")
            out, _ = watcher.communicate(timeout=60)
        self.assertEqual(watcher.returncode, 0, "watching the screen failed")
        rows = [line.split() for line in out.splitlines()]
        cells = int(rows[0][1])
        frames = [(int(start), int(done), [int(n) for n in painted])
                  for _, start, done, *painted in rows[1:] if int(start) > away]
        return clicked, lines, frames, cells

    def frames(self, x, program, mapsize):
        """The frames of a click's run that reached the Wayland compositor."""
        left, top = program.geometry()[:2]
        x.click(left + MARGIN + mapsize[0] // 2, top + MARGIN + mapsize[1] // 2)
        begin, _, end = (program.next(timeout=60) for _ in range(3))
        time.sleep(0.2)  # the compositor has logged the last of them
        return x.frames(program.hosttime(int(begin[1])), program.hosttime(int(end[1])))

    def growing(self, frames, cells):
        """The quarter in progress in each grab that shows the picture half painted, checking
        that the quarters before it are whole and those after it untouched."""
        seen = []
        for start, done, painted in frames:
            if sum(painted) in (0, 4 * cells):
                continue  # no picture yet, or a whole one
            current = next(i for i, n in enumerate(painted) if n < cells)
            self.assertTrue(all(n == 0 for n in painted[current + 1 :]),
                            f"a grab shows the {QUARTERS[current]} quarter unfinished and a "
                            f"later one begun: {painted} of {cells} cells each")
            seen.append(current)
        return seen

    def test_growth(self):
        """The picture grows on the screen over about half a second, one quarter after another
        in the order of the subdivision, at the default size and at 1920 x 1080."""
        said = [self.growth(None)]
        if self.args.wayland != "sway":  # sway's title bar has no button to maximise
            said.append(self.growth((1920, 1080)))
        self.say("; ".join(said))

    def growth(self, mapsize, options=()):
        default = mapsize is None
        screen = (1024, 768)
        if mapsize and self.args.wayland:  # the window maximised, as weston lets a user size it
            screen = (mapsize[0] + 2 * MARGIN + 6, mapsize[1] + 2 * MARGIN + 33)
        elif mapsize:
            screen = (mapsize[0] + 2 * MARGIN + 64, mapsize[1] + 2 * MARGIN + 64)
        with self.session(*screen, options) as x, self.start(x, self.args.probe) as program:
            background = hexcolour(program.line("colours")[1])
            program.line("map")
            if mapsize and self.args.wayland:
                x.maximise(program)
                program.line("map")
            elif mapsize:
                program.resize(mapsize[0] + 2 * MARGIN, mapsize[1] + 2 * MARGIN)
                program.move(0, 0)
                program.line("map")
            left, top, width, height = program.geometry()
            mapsize = (width - 2 * MARGIN, height - 2 * MARGIN)
            clicked, lines, frames, cells = self.watch_growth(x, program, mapsize, background)
            begin = program.hosttime(int(lines[0][1]))
            end = program.hosttime(int(lines[2][1]))
            image = program.settle(left, top, width, height)
            low, high, diagonal = lines[1][2:5]
            self.assertCloud(image, MARGIN, MARGIN, *mapsize, background,
                             (hexcolour(low), hexcolour(high), diagonal))
            # On Wayland, the compositor's own count of the frames it received, of a run
            # that nothing grabs the screen of meanwhile.
            received = self.frames(x, program, mapsize) if self.args.wayland else None
        self.assertTrue(frames, "no grab after the click")
        order = self.growing(frames, cells)
        self.assertGreaterEqual(len(order), 3, "grabs that showed the picture half painted")
        self.assertEqual(order, sorted(order), "the order the quarters grew in")
        self.assertGreaterEqual(len(set(order)), 3, f"grabs saw only the quarters "
                                                    f"{sorted(set(order))} in progress")
        landed = next((start for start, done, painted in frames
                       if start > clicked and sum(painted) == 4 * cells), None)
        self.assertIsNotNone(landed, "no grab showed the whole picture")
        after = (landed - clicked) / 1e6
        self.assertTrue(0.2 <= after <= 2,
                        f"the whole picture was on the screen {after:.2f} s after the click")
        if received is not None and default:
            # A run presents once a display frame, some 30 times in its half second.
            self.assertGreaterEqual(received, 25, "frames of a run that reached the compositor")
        shown = "" if received is None else f"{received} frames reached the compositor, "
        return (f"{mapsize[0]} x {mapsize[1]}: {shown}{len(order)} grabs half painted, quarters "
                f"{' then '.join(QUARTERS[q] for q in sorted(set(order)))}; whole {after:.2f} s "
                f"after the click, run {(end - begin) / 1e6:.2f} s")

    def test_hidden(self):
        """A picture survives its window being hidden and shown again, pixel for pixel. On X
        the map is an X window of its own, which the program paints itself."""
        with self.session(1024, 768) as x, self.start(x, self.args.probe) as program:
            left, top, width, height = program.geometry()
            children = x.run("xwininfo", "-children", "-id", program.window)
            place = f"{width - 2 * MARGIN}x{height - 2 * MARGIN}+{MARGIN}+{MARGIN}"
            self.assertIn(place, children, "the map as an X window of its own")
            before = x.grab(left, top, width, height)
            x.click(left + width // 2, top + height // 2)
            probe_run(program)
            painted = program.settle(left, top, width, height, before=before)
            x.xdotool("windowunmap", "--sync", program.window)
            hidden = x.grab(left, top, width, height)
            self.assertNotEqual(hidden.rgb, painted.rgb, "the window still showed when hidden")
            x.xdotool("windowmap", "--sync", program.window)
            shown = program.settle(left, top, width, height, before=hidden)
            self.assertTrue(shown.rgb == painted.rgb, "the picture differs after the window "
                                                      "was hidden and shown again")
        self.say(f"the {width - 2 * MARGIN} x {height - 2 * MARGIN} picture whole again after "
                 "its window was hidden and shown")

    def test_noshm(self):
        """On an X server that cannot share memory with the program (a display over the
        network), the picture still grows on the screen and lands whole."""
        options = ["-extension", "MIT-SHM"]
        with self.xserver(1024, 768, options) as x:
            self.assertNotIn("MIT-SHM", x.run("xdpyinfo", "-queryExtensions"),
                             "the server still shares memory")
        self.say(f"without shared memory, {self.growth(None, options)}")

    def test_reduced(self):
        """With the desktop's animations off (GNOME's enable-animations false), a click's
        picture lands at once; turned back on, the next click grows again."""
        with self.session(1024, 768) as x:
            config = os.path.join(x.home.name, "config")
            keyfile = os.path.join(config, "glib-2.0", "settings", "keyfile")
            os.makedirs(os.path.dirname(keyfile))

            def animations(on):
                with open(keyfile + ".new", "w") as f:
                    f.write(f"[org/gnome/desktop/interface]\nenable-animations={str(on).lower()}\n")
                os.replace(keyfile + ".new", keyfile)

            animations(False)
            env = {"GSETTINGS_BACKEND": "keyfile", "XDG_CONFIG_HOME": config}
            with self.start(x, self.args.probe, env) as program:
                background = hexcolour(program.line("colours")[1])
                program.line("map")
                left, top, width, height = program.geometry()
                mapsize = (width - 2 * MARGIN, height - 2 * MARGIN)
                runs = []
                for on in (False, True):
                    animations(on)
                    time.sleep(0.5)  # the program hears of the file's change between clicks
                    clicked, lines, frames, cells = self.watch_growth(x, program, mapsize,
                                                                      background)
                    took = (int(lines[2][1]) - int(lines[0][1])) / 1e6
                    runs.append((took, len(self.growing(frames, cells))))
        (offtook, offhalf), (ontook, onhalf) = runs
        # At full speed a run may still outlast a frame or two (a slow machine, a sanitizer's
        # build) and show itself as it goes; what it must not do is keep to the schedule.
        self.assertLess(offtook, 0.25, f"with animations off a run took {offtook:.3f} s, "
                                       f"{offhalf} grabs half painted")
        self.assertTrue(ontook >= 0.4 and onhalf >= 3,
                        f"with animations back on a run took {ontook:.3f} s, {onhalf} grabs "
                        "half painted")
        self.say(f"animations off: a run of {offtook * 1000:.0f} ms, {offhalf} grabs half "
                 f"painted; back on: {ontook:.2f} s, {onhalf} grabs half painted")

    def test_close(self):
        """A window manager's close request behind queued clicks ends the program, status 0.
        On Wayland: a click on the close button of the title bar, after a picture."""
        if self.args.wayland:
            self.close_wayland()
            return

        def clicksthenclose(x, program):
            x.run(x.xwindow, "clicks", BIG[0] // 2, BIG[1] // 2, 5, 1)
            x.run(x.xwindow, "close", program.window)

        took, runs = self.closeamidclicks(clicksthenclose)
        self.assertEqual(runs, 5, "runs before the program ended, for 5 clicks queued before "
                                  "the close request")
        self.say(f"ended with status 0, {took:.2f} s after the close request behind 5 clicks, "
                 "each painted first")

    def closeamidclicks(self, send):
        """The probe in a screen-sized window, sent a close request and clicks by send(x,
        program): the seconds from then until it ended with status 0, and its runs."""
        with self.xserver(*BIG) as x, self.start(x, self.args.probe) as program:
            program.resize(*BIG)
            send(x, program)
            return self.ended(program, "the close request")

    def close_wayland(self):
        with self.session(1024, 768) as x, self.start(x, self.args.probe) as program:
            left, top, width, height = program.geometry()
            before = x.grab(left, top, width, height)
            x.click(left + width // 2, top + height // 2)
            program.settle(left, top, width, height, before=before)
            button = x.closebutton(program.window)
            # Three clicks on the map, then one on the close button while the first run
            # paints: the close waits for all three runs.
            x.clicksthenclick((left + width // 2, top + height // 2), 3, button)
            took, runs = self.ended(program, "its close button", lambda: (
                ", its window still on the screen" if x.findwindow(program) is not None
                else ", its window gone"))
            self.assertEqual(runs, 4, "runs before the program ended: the first click's and 3 "
                                      "queued before its close button's")
        self.say(f"ended with status 0, {took:.2f} s after a click on its close button behind "
                 "3 queued clicks, each painted first")

    def test_order(self):
        """Resizes and a click while a run paints are handled in the order they came: the click
        counts where the map was when it came, and its run paints one whole cloud at the size
        the window is left with, not a corner of a bigger one. The first two sequences are a
        window manager's resizes around a click; in the third, the click is on the map only at
        the size between the two resizes. Windows sends a window its resizes ahead of queued
        input and picks the window a click goes to only when it is taken, so the Win32 window
        judges a click at the size it is left with, and the third does not apply there."""
        sequences = {"grow then trim": (CLIENT, (2000, 2000), (1000, 1000), (2000, 1990)),
                     "shrink then trim": ((2000, 2000), (300, 300), (150, 150), (300, 290))}
        if not self.underwine():
            sequences["grow then back"] = (CLIENT, (1200, 1000), (1000, 900), CLIENT)
        seen = []
        with self.xserver(2048, 2048) as x:
            for name, (start, between, at, final) in sequences.items():
                with self.start(x, self.args.probe) as program:
                    _, background = (hexcolour(c) for c in program.line("colours"))
                    program.resize(*start)
                    left, top = program.geometry()[:2]
                    x.click(left + start[0] // 2, top + start[1] // 2)
                    program.line("begin")
                    # While the first run paints: resize, click, resize, as fast as they go.
                    x.xdotool("windowsize", program.window, *between)
                    x.click(left + at[0], top + at[1])
                    x.xdotool("windowsize", program.window, *final)
                    program.line("run")
                    second = probe_run(program)
                    mapsize = (final[0] - 2 * MARGIN, final[1] - 2 * MARGIN)
                    sizes = [tuple(int(v) for v in line.split()[1:]) for line in program.seen
                             if line.startswith("map ")]
                    self.assertEqual(sizes[-1], mapsize, f"{name}: the map the run painted, "
                                                         "and the final one")
                    image = program.settle(left + MARGIN, top + MARGIN, *mapsize)
                    self.assertCloud(image, 0, 0, *mapsize, background, second)
                    program.drain(quiet=0.5)
                    self.assertEqual(len(program.runs()), 2, f"{name}: runs for two clicks")
                    seen.append(f"{name}: whole at {mapsize[0]} x {mapsize[1]}")
        self.say("; ".join(seen))

    def test_closeclick(self):
        """Clicks that come after a close request are not run: the program ends with status 0
        after the run under way."""

        def clickclosethenclicks(x, program):
            x.click(BIG[0] // 2, BIG[1] // 2)
            program.line("begin")
            x.run(x.xwindow, "close", program.window)
            x.run(x.xwindow, "clicks", BIG[0] // 2, BIG[1] // 2, 5, 1)

        took, runs = self.closeamidclicks(clickclosethenclicks)
        self.assertEqual(runs, 1, "runs for one click before the close request and five after "
                                  "it")
        self.say(f"ended with status 0, {took:.2f} s after the close request, five later "
                 "clicks unrun")

    def test_destroyed(self):
        """A window destroyed by another program (xdotool windowclose), idle or while a run
        paints, ends the program with status 0."""
        seen = []
        with self.xserver(1024, 768) as x:
            for during in (False, True):
                with self.start(x, self.args.nebulae) as program:
                    if during:
                        left, top, width, height = program.geometry()
                        x.click(left + width // 2, top + height // 2)
                    x.xdotool("windowclose", program.window)
                    took, _ = self.ended(program, "its window was destroyed")
                    seen.append(f"{'during a run' if during else 'idle'}: {took:.2f} s")
        self.say("ended with status 0 " + ", ".join(seen))

    def refused(self, case, env, cwd=None, timeout=60, ignore=()):
        """What the program said, in one line of its own with status 1, started with env and
        no display to open; case says which in a failure. ignore: lines it may add."""
        try:
            result = subprocess.run([self.args.nebulae], env=env, cwd=cwd,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                    timeout=timeout)
        except subprocess.TimeoutExpired:
            self.fail(f"{case}: the program was still running after {timeout} s")
        said = [line for line in result.stderr.splitlines() if not line.startswith(ignore)]
        self.assertEqual(result.returncode, 1, f"{case}: the exit status, saying {said}")
        self.assertTrue(len(said) == 1 and said[0].startswith("nebulae: "),
                        f"{case}: the program said {said}, not one line of its own")
        return said[0]

    def test_scalefactor(self):
        """A scale the window cannot be drawn at is refused in one line with status 1, like no
        display: zero, below zero, not a number, so large the window outgrows any display, and
        below 1, where Qt 6.4 draws the map off its place. A scale of 1.5 paints whole margins."""
        seen = []
        with self.xserver(1024, 768) as x:
            for factor in ("0", "-1", "nan", "100", "0.5"):
                env = {**x.clientenv(), "QT_SCALE_FACTOR": factor}
                self.refused(f"QT_SCALE_FACTOR={factor}", env, ignore=("QStandardPaths",))
                seen.append(factor)
            face, background = self.system_colours(x)
            with self.start(x, self.args.nebulae, {"QT_SCALE_FACTOR": "1.5"}) as program:
                left, top, width, height = program.geometry()
                margin = MARGIN * 3 // 2
                image = program.settle(left, top, width, height)
                mapped = image.colours(margin, margin, width - 2 * margin, height - 2 * margin)
                self.assertEqual(mapped, {background}, "the map at 1.5")
                self.assertMargins(image, face, "at 1.5", margin)
        self.say(f"refused {', '.join(seen)} in one line each; at 1.5, margins of {margin} "
                 "pixels whole")

    def test_nodisplay(self):
        """With no display to open, the program says so in one line and ends with status 1, not
        with Qt's abort: no display named, a display with no server, Wayland with no compositor."""
        free = next(n for n in range(500, 1000) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                    and not os.path.exists(f"/tmp/.X{n}-lock"))
        cases = {"nothing named": {},
                 f"no X server at :{free}": {"DISPLAY": f":{free}"},
                 "no Wayland compositor": {"QT_QPA_PLATFORM": "wayland",
                                           "WAYLAND_DISPLAY": "nebulae-none"}}
        with tempfile.TemporaryDirectory(prefix="nebulae-nodisplay-") as home:
            base = {key: value for key, value in os.environ.items()
                    if not key.startswith(("QT_", "WAYLAND_")) and key != "DISPLAY"}
            base.update(HOME=home, XDG_RUNTIME_DIR=home)
            for case, env in cases.items():
                said = self.refused(case, {**base, **env}, cwd=home, timeout=30)
                self.assertEqual(os.listdir(home), [], f"{case}: what the program left")
        self.say(f"{len(cases)} ways to have no display, each one line and status 1: {said}")

    def foreign(self, x, count, size):
        """In the X server's IPC namespace, count System V segments of size bytes that another
        program made, each all FOREIGN: the numbers a program in a fresh namespace of its own
        gets for its first segments."""
        script = ("import ctypes, sys\n"
                  "libc = ctypes.CDLL(None)\n"
                  "libc.shmat.restype = ctypes.c_void_p\n"
                  "libc.shmat.argtypes = (ctypes.c_int, ctypes.c_void_p, ctypes.c_int)\n"
                  "count, size = int(sys.argv[1]), int(sys.argv[2])\n"
                  "for _ in range(count):\n"
                  "    number = libc.shmget(0, size, 0o1600)\n"
                  "    ctypes.memmove(libc.shmat(number, None, 0), b'\\xff\\x00\\xff\\xff' * (size // 4), size)\n"
                  "    print(number)\n")
        made = x.run("nsenter", f"--ipc=/proc/{x.process.pid}/ns/ipc", sys.executable, "-c",
                     script, count, size)
        self.assertEqual([int(n) for n in made.split()], list(range(count)),
                         "the numbers of the foreign segments")

    def test_foreignipc(self):
        """The program in an IPC namespace of its own (a container that shares the host's X
        socket), its X server in another whose System V segments 0 to 7 are another program's
        memory, all magenta: the map shows the program's own picture, a whole cloud with the
        run's colours at its corners, however it shares its pixels. By descriptor (memfd);
        as with a server that takes no descriptors (NEBULAE_XSHM_NOFD=1), where a segment must
        first prove the server sees it; over TCP, which carries no descriptors. And in the
        server's own namespace, where the segment proves itself and is used."""
        seen = []
        with self.xserver(1024, 768, ["-listen", "tcp"], wrapper=["unshare", "--ipc"]) as x:
            self.foreign(x, 8, 4 << 20)
            server = ["nsenter", f"--ipc=/proc/{x.process.pid}/ns/ipc"]
            own = ["unshare", "--ipc"]
            tcp = {"DISPLAY": "127.0.0.1" + x.display}
            nofd = {"NEBULAE_XSHM_NOFD": "1"}
            cases = {"by descriptor": (own, {}, "/memfd:nebulae-map"),
                     "no descriptors": (own, nofd, None),
                     "over TCP": (own, tcp, None),
                     "no descriptors, the server's namespace": (server, nofd, "/SYSV")}
            for case, (wrapper, env, shared) in cases.items():
                with self.start(x, self.args.probe, env, wrapper) as program:
                    _, background = (hexcolour(c) for c in program.line("colours"))
                    left, top, width, height = program.geometry()
                    before = x.grab(left, top, width, height)
                    x.click(left + width // 2, top + height // 2)
                    run = probe_run(program)
                    image = program.settle(left, top, width, height, before=before)
                    self.assertNotIn(FOREIGN, image.colours(0, 0, width, height),
                                     f"{case}: the foreign memory on the screen")
                    colours = self.assertCloud(image, MARGIN, MARGIN, width - 2 * MARGIN,
                                               height - 2 * MARGIN, background, run)
                    with open(f"/proc/{program.process.pid}/maps") as maps:
                        mapped = maps.read()
                    for kind in ("/memfd:nebulae-map", "/SYSV"):
                        self.assertEqual(kind in mapped, kind == shared,
                                         f"{case}: the program maps {kind}")
                    seen.append(f"{case} ({shared or 'pixels in requests'}): {colours} colours")
        self.say("a whole cloud " + "; ".join(seen))

    def test_killed(self):
        """Killed (SIGKILL: nothing of its own is done) at random points of 20 lives, each
        resized to a size of its own (new memory shared) and clicked, the program leaves no
        memory behind: no System V segment in the IPC namespace it shares with its X server,
        and no process there, the server included, maps any of its images. Every other one
        shares by System V segments (NEBULAE_XSHM_NOFD=1), the rest by descriptor."""
        seed = random.randrange(1 << 30)
        chance = random.Random(seed)
        with self.xserver(1024, 768, wrapper=["unshare", "--ipc"]) as x:
            namespace = f"--ipc=/proc/{x.process.pid}/ns/ipc"
            ours = os.readlink(f"/proc/{x.process.pid}/ns/ipc")

            def left():
                segments = [line for line in x.run("nsenter", namespace, "ipcs", "-m").splitlines()
                            if re.match(r"0x[0-9a-f]+ ", line)]
                mapping = []
                for pid in filter(str.isdigit, os.listdir("/proc")):
                    with contextlib.suppress(OSError):
                        if os.readlink(f"/proc/{pid}/ns/ipc") != ours:
                            continue
                        with open(f"/proc/{pid}/maps") as maps:
                            mapping += [f"{pid}: {line.split()[-2]}" for line in maps
                                        if "nebulae-map" in line or "/SYSV" in line]
                return segments + mapping

            kills = []
            for life in range(20):
                env = {"NEBULAE_XSHM_NOFD": "1"} if life % 2 else {}
                with self.start(x, self.args.nebulae, env, ["nsenter", namespace]) as program:
                    size = (chance.randrange(200, 1000), chance.randrange(150, 760))
                    x.xdotool("windowsize", program.window, *size)
                    x.click(size[0] // 2, size[1] // 2)
                    delay = chance.uniform(0, 0.8)
                    time.sleep(delay)
                    program.process.kill()
                    program.process.wait(timeout=10)
                kills.append(f"{delay:.2f}")
                try:
                    wait_until(lambda: not left(), 10, "the server to let go of the memory")
                except AssertionError:
                    self.fail(f"life {life + 1} (seed {seed}), killed {delay:.2f} s after its "
                              f"click, left {left()}")
        self.say(f"20 programs killed, nothing left (seed {seed}; seconds after the click: "
                 f"{', '.join(kills)})")

    def test_fractional(self):
        """At fractional scales, set by QT_SCALE_FACTOR or by the desktop's Xft.dpi, the map's
        X window is the image's size in device pixels, at the device pixel nearest the map's
        corner; after a run every pixel of it shows the picture, and every pixel of the client
        area around it the face colour: no row or column of the picture cut, no line of
        another colour in the margin."""
        cases = {  # the map's window: x, y, width, height
            "QT_SCALE_FACTOR=1.1": (9, 9, 407, 387), "QT_SCALE_FACTOR=1.15": (9, 9, 426, 404),
            "QT_SCALE_FACTOR=1.2": (10, 10, 444, 422), "QT_SCALE_FACTOR=1.3": (10, 10, 481, 457),
            "QT_SCALE_FACTOR=1.33": (11, 11, 493, 467), "QT_SCALE_FACTOR=1.4": (11, 11, 518, 492),
            "QT_SCALE_FACTOR=1.75": (14, 14, 648, 615), "QT_SCALE_FACTOR=2.2": (18, 18, 814, 773),
            "Xft.dpi 110": (9, 9, 424, 403), "Xft.dpi 115": (10, 10, 444, 421),
            "Xft.dpi 125": (10, 10, 482, 458), "Xft.dpi 134": (11, 11, 517, 490),
            "Xft.dpi 168": (14, 14, 648, 615)}
        with self.xserver(1280, 1024) as x:
            for case, expected in cases.items():
                name, value = re.split("[= ]", case)
                env = {name: value} if name.startswith("QT_") else {}
                with scaling(x, value if name == "Xft.dpi" else 96):
                    with self.start(x, self.args.probe, env) as program:
                        face, background = (hexcolour(c) for c in program.line("colours"))
                        reported = tuple(int(v) for v in program.line("map"))
                        self.assertEqual(reported, expected[2:], f"{case}: the map's image")
                        children = x.run("xwininfo", "-children", "-id", program.window)
                        found = re.findall(r"\)\s+(\d+)x(\d+)\+(\d+)\+(\d+)", children)
                        self.assertEqual(len(found), 1, f"{case}: the windows in the program's")
                        w, h, mx, my = (int(v) for v in found[0])
                        self.assertEqual((mx, my, w, h), expected, f"{case}: the map's window")
                        left, top, width, height = program.geometry()
                        x.click(left + width // 2, top + height // 2)
                        run = probe_run(program)
                        image = program.settle(left, top, width, height)
                        self.assertCloud(image, mx, my, w, h, background, run)
                        around = {"above": (0, 0, width, my), "left": (0, my, mx, h),
                                  "right": (mx + w, my, width - mx - w, h),
                                  "below": (0, my + h, width, height - my - h)}
                        for side, strip in around.items():
                            self.assertEqual(image.colours(*strip), {face},
                                             f"{case}: the margin {side} the map")
        self.say(f"{len(cases)} scales, each map's window its image's size, whole, in whole "
                 "margins")

    def test_depths(self):
        """On screens of 16, 24 and 30 bits a pixel the window shows whole margins and the
        picture, in the colours the screen can show; an 8-bit screen of a colour map, which
        Qt cannot paint, is refused in one line with status 1, never shown black."""
        seen = []
        for depth, within in ((8, None), (16, 8), (24, 0), (30, 1)):
            with self.xserver(1024, 768, depth=depth) as x:
                if within is None:
                    said = self.refused(f"{depth} bits", x.clientenv(),
                                        ignore=("QStandardPaths",))
                    seen.append(f"{depth} bits refused ({said})")
                    continue
                with self.start(x, self.args.probe) as program:
                    face, background = (hexcolour(c) for c in program.line("colours"))
                    left, top, width, height = program.geometry()
                    x.click(left + width // 2, top + height // 2)
                    low, high, diagonal = probe_run(program)
                    image = program.settle(left, top, width, height)

                def near(colour, expected):
                    return all(abs(a - b) <= within for a, b in zip(colour, expected))

                w, h = width - 2 * MARGIN, height - 2 * MARGIN
                around = image.colours(0, 0, width, MARGIN) | image.colours(0, 0, MARGIN, height) \
                    | image.colours(width - MARGIN, 0, MARGIN, height) \
                    | image.colours(0, height - MARGIN, width, MARGIN)
                self.assertTrue(all(near(c, face) for c in around),
                                f"{depth} bits: the margin shows {sorted(around)[:4]}, face {face}")
                first = (MARGIN, MARGIN) if diagonal == "tl" else (MARGIN, MARGIN + h - 1)
                last = (MARGIN + w - 1, MARGIN + h - 1) if diagonal == "tl" else (MARGIN + w - 1,
                                                                                  MARGIN)
                corners = (image.pixel(*first), image.pixel(*last))
                self.assertTrue(near(corners[0], low) and near(corners[1], high),
                                f"{depth} bits: the corners show {corners}, the run picked "
                                f"{low} and {high}")
                colours = len(image.colours(MARGIN, MARGIN, w, h))
                seen.append(f"{depth} bits: {colours} colours")
        self.say("; ".join(seen))

    @contextlib.contextmanager
    def sessionbus(self, x):
        """A D-Bus session bus of the test's own, its address, and a way to end it."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               env=x.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
        try:
            yield bus.stdout.readline().strip(), bus
        finally:
            if bus.poll() is None:
                bus.kill()
            bus.wait(timeout=10)

    def onbus(self, x, address, pid):
        """Whether a process has a connection to the bus at address."""
        def ask(*call):
            return x.run("dbus-send", f"--bus={address}", "--print-reply=literal",
                         "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                         f"org.freedesktop.DBus.{call[0]}", *call[1:])
        names = [n for n in ask("ListNames").split() if n.startswith(":")]
        return any(ask("GetConnectionUnixProcessID", f"string:{n}").split()[-1] == str(pid)
                   for n in names)

    def test_sessionbus(self):
        """The session bus going away while a run paints (the desktop session ends, or the bus
        started for the display dies) leaves the program running: the run ends, a later click
        paints, and a close request ends it with status 0. The program reads GNOME's
        animation setting through dconf, on that bus."""
        with self.xserver(1024, 768) as x, self.sessionbus(x) as (address, bus):
            env = {"DBUS_SESSION_BUS_ADDRESS": address, "GSETTINGS_BACKEND": "dconf"}
            with self.start(x, self.args.probe, env) as program:
                left, top, width, height = program.geometry()
                centre = (left + width // 2, top + height // 2)
                x.click(*centre)
                probe_run(program)  # the setting is read as a run starts
                self.assertTrue(self.onbus(x, address, program.process.pid),
                                "the program is not on the session bus: the test shows nothing")
                x.click(*centre)
                program.line("begin")
                bus.kill()
                probe_run(program)
                program.line("end")
                before = program.settle(left, top, width, height)
                x.click(*centre)
                probe_run(program)
                program.settle(left, top, width, height, before=before)
                x.run(x.xwindow, "close", program.window)
                took, runs = self.ended(program, "the close request")
        self.assertEqual(runs, 3, "runs for three clicks")
        self.say(f"the bus gone during a run: the run ended, the next click painted, status 0 "
                 f"{took:.2f} s after the close request")

    def test_serverdied(self):
        """The X server dying, with the program idle or during a run, and the session bus with
        it, ends the program with one line of its own and status 1."""
        seen = []
        for during in (False, True):
            with self.xserver(1024, 768) as x, self.sessionbus(x) as (address, bus):
                env = {"DBUS_SESSION_BUS_ADDRESS": address, "GSETTINGS_BACKEND": "dconf"}
                with self.start(x, self.args.nebulae, env) as program:
                    if during:
                        left, top, width, height = program.geometry()
                        x.click(left + width // 2, top + height // 2)
                        time.sleep(0.2)
                    x.process.kill()
                    bus.kill()
                    try:
                        status = program.process.wait(timeout=30)
                    except subprocess.TimeoutExpired:
                        self.fail("the program was still running 30 s after its X server died")
                    said = program.said()
                    case = "during a run" if during else "idle"
                    self.assertEqual(status, 1, f"{case}: the exit status, saying {said}")
                    self.assertTrue(len(said) == 1 and said[0].startswith("nebulae: "),
                                    f"{case}: the program said {said}, not one line of its own")
                    seen.append(f"{case}: {said[0]}")
        self.say("; ".join(seen))

    def test_widgets(self):
        """The Windows program's widget tests (--widgets), which need a display under Wine."""
        with self.xserver(1024, 768) as x:
            result = subprocess.run([*self.args.launcher, self.args.widgets], env=x.env(),
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                    timeout=240)
        summary = [line for line in result.stdout.splitlines() if line.startswith("[  ")]
        self.assertEqual(result.returncode, 0,
                         "the widget tests failed:\n" + result.stdout[-4000:])
        self.say(summary[-1] if summary else "no summary")


if __name__ == "__main__":
    sys.exit(xsession.main(
        EndToEnd, __doc__,
        nebulae=dict(required=True), probe=dict(required=True),
        widgets=dict(help="the widget tests to run in the X server"),
        wayland=dict(nargs="?", const="weston", choices=("weston", "sway"),
                     help="run the program as a Wayland client of weston, or of sway")))
