#!/usr/bin/env python3
"""End-to-end tests of Nebulae!: the built program in a real X server, real input, and
the screen's pixels read back. One behaviour per run: e2e.py NAME --nebulae ... (see main).

nebulae is the shipped program. nebulae_probe is the same window with a main that also
reports on stderr what pixels cannot tell: the system's colours, each click's delivery,
each run's two colours and diagonal, and the drawing area's size (see probe.cpp).

With --wayland, a test runs the program as a native Wayland client of weston, itself a
window in the private X server (see xsession.Weston); tests/e2e/CMakeLists.txt names the
tests that do.
"""

import argparse
import contextlib
import os
import shlex
import subprocess
import sys
import tempfile
import time

from privatewine import privatewine
from xsession import (CAPTION, MARGIN, Failure, Program, Weston, Xserver, check, hexcolour,
                      report, scaling, underwine)

CLIENT = (386, 367)  # the window's first client area at 96 dpi
BIG = (3840, 2160)  # a screen on which a run takes measurable time


def session(args, width, height):
    """A private X server, or a Wayland desktop (weston) in one, as the test asks."""
    if args.wayland:
        return Weston(args.xwindow, args.probe, width, height)
    return Xserver(args.xwindow, width, height)


def system_colours(x, probe):
    """The 3-D face and window background colours that this X session's scheme gives."""
    program = Program(x, probe)
    try:
        face, background = (hexcolour(c) for c in program.line("colours"))
    finally:
        program.stop()
    check(face != background, "the face and background colours are the same: nothing to tell")
    return face, background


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


def check_margins(image, face, what, margin=MARGIN):
    """Every pixel of the window outside the drawing area shows the face colour."""
    w, h = image.width, image.height
    strips = {"top": (0, 0, w, margin), "bottom": (0, h - margin, w, margin),
              "left": (0, 0, margin, h), "right": (w - margin, 0, margin, h)}
    for side, strip in strips.items():
        found = image.colours(*strip)
        check(found == {face}, f"{what}: the {side} margin shows {sorted(found)[:4]}, "
                               f"not only the face colour {face}")


def check_cloud(image, left, top, width, height, background, run=None):
    """The rectangle is one whole two-colour cloud: no background left, every pixel a mix of
    the two picked colours, and those exactly at the corners of their diagonal. run is the
    probe's (low, high, diagonal) when known; without it, the colours are those of either
    diagonal's corners, whichever explains every pixel."""
    found = image.colours(left, top, width, height)
    check(background not in found, f"background {background} is left in the picture")
    right, bottom = left + width - 1, top + height - 1
    corners = {"tl": (image.pixel(left, top), image.pixel(right, bottom)),
               "bl": (image.pixel(left, bottom), image.pixel(right, top))}
    # Below 257 pixels a corner pixel is shared with the next cell, painted later.
    if run and min(width, height) >= 257:
        low, high, diagonal = run
        check(corners[diagonal] == (low, high),
              f"corners of the {diagonal} diagonal are {corners[diagonal]}, "
              f"the run picked low {low} and high {high}")
    candidates = [run[:2]] if run else list(corners.values())
    for low, high in candidates:
        strays = [colour for colour in found if not explains(low, high, colour)]
        if not strays:
            return len(found)
    raise Failure(f"{len(strays)} of {len(found)} colours are no mix of the corners "
                  f"{candidates}, for instance {strays[:3]}")


def probe_run(program):
    low, high, diagonal = program.line("run")[1:4]
    return hexcolour(low), hexcolour(high), diagonal


def test_start(args):
    """The window as it first shows: caption, size, margins, an empty map."""
    with session(args, 1024, 768) as x:
        face, background = system_colours(x, args.probe)
        program = Program(x, args.nebulae)
        try:
            if not args.wayland:  # on Wayland, the caption is only pixels of the title bar
                name = x.xdotool("getwindowname", program.window).strip()
                check(name == CAPTION, f"caption is {name!r}")
            left, top, width, height = program.geometry()
            check((width, height) == CLIENT, f"client area is {width} x {height}")
            image = program.settle(left, top, width, height)
            check_margins(image, face, "at start")
            inside = image.colours(MARGIN, MARGIN, width - 2 * MARGIN, height - 2 * MARGIN)
            check(inside == {background}, f"the map shows {sorted(inside)[:4]} before any click")
        finally:
            program.stop()
    return f"{CAPTION} {width} x {height}, margins {face}, map {background}"


def test_click(args):
    """One click paints one whole cloud over the map, and nothing outside it. The shipped
    program shows the picture's shape; the probe also tells which two colours it picked."""
    with session(args, 1024, 768) as x:
        face, background = system_colours(x, args.probe)
        for binary in (args.nebulae, args.probe):
            program = Program(x, binary)
            try:
                left, top, width, height = program.geometry()
                before = x.grab(left, top, width, height)
                x.click(left + width // 2, top + height // 2)
                run = probe_run(program) if binary == args.probe else None
                image = program.settle(left, top, width, height, before=before)
                check_margins(image, face, "after a click")
                colours = check_cloud(image, MARGIN, MARGIN, width - 2 * MARGIN,
                                      height - 2 * MARGIN, background, run)
            finally:
                program.stop()
    return f"{width - 2 * MARGIN} x {height - 2 * MARGIN} map painted in {colours} colours"


def test_resize(args):
    """Margins follow every resize; tiny, empty and screen-sized maps survive clicks."""
    sizes = [(200, 134), (1, 1), (17, 17), (16, 16), BIG, (2, BIG[1]), (BIG[0], 2), CLIENT]
    with Xserver(args.xwindow, *BIG) as x:
        program = Program(x, args.probe)
        try:
            face, background = (hexcolour(c) for c in program.line("colours"))
            first = tuple(int(v) for v in program.line("map"))
            check(first == (CLIENT[0] - 2 * MARGIN, CLIENT[1] - 2 * MARGIN), f"map {first}")
            runs = 0
            for width, height in sizes:  # each changes the map's size, so each reports it
                program.resize(width, height)
                mapsize = (max(width - 2 * MARGIN, 0), max(height - 2 * MARGIN, 0))
                reported = tuple(int(v) for v in program.line("map"))
                check(reported == mapsize,
                      f"window {width} x {height} gave the map {reported}, not {mapsize}")
                left, top = program.geometry()[:2]
                x.click(left + width // 2, top + height // 2)
                if 0 in mapsize:
                    time.sleep(0.3)  # the click lands on the window's margin: nothing to do
                    continue
                runs += 1
                run = probe_run(program)
                if mapsize == (1, 1):
                    image = program.settle(left + MARGIN, top + MARGIN, 1, 1)
                    check(image.pixel(0, 0) != background, "a 1 x 1 map stays empty")
                elif max(mapsize) <= 400:
                    image = program.settle(left, top, width, height)
                    check_margins(image, face, f"at {width} x {height}")
                    check_cloud(image, MARGIN, MARGIN, *mapsize, background, run)
            program.drain()
            check(program.alive(), "the program ended")
            begun = [line for line in program.seen if line.startswith("begin")]
            check(len(begun) == runs, f"{len(begun)} runs for {runs} clicks on a map")
        finally:
            program.stop()
    return f"{len(sizes)} sizes from 1 x 1 to {BIG[0]} x {BIG[1]}, {runs} runs, all whole"


def test_scaled(args):
    """On screens that scale by 125, 150 and 200 %, the window keeps its size in inches
    (5790 x 5505 twips, margins of 120) and paints its picture in the screen's own pixels,
    whole and sharp: the drawing area's image is as large as its place on the screen.
    Under Wine each DPI is set in the registry of a prefix of its own (see scaledwine)."""
    seen = [scaled(args, dpi) for dpi in (120, 144, 192)]
    return "whole pictures in " + ", ".join(seen)


def scaled(args, dpi):
    def pixels(twips):
        return int(twips * dpi / 1440 + 0.5)

    with scaledwine(dpi), Xserver(args.xwindow, 1280, 1024) as x, scaling(x, dpi):
        program = Program(x, args.probe)
        try:
            face, background = (hexcolour(c) for c in program.line("colours"))
            reported = tuple(int(v) for v in program.line("map"))
            left, top, width, height = program.geometry()
            client, margin = (pixels(5790), pixels(5505)), pixels(120)
            check((width, height) == client,
                  f"at {dpi} dpi the client area is {width} x {height}, not {client}")
            mapsize = (width - 2 * margin, height - 2 * margin)
            check(reported == mapsize, f"at {dpi} dpi the map paints an image of {reported}, "
                                       f"not the {mapsize} pixels it covers")
            x.click(left + width // 2, top + height // 2)
            run = probe_run(program)
            image = program.settle(left, top, width, height)
            strip = (image.colours(0, 0, width, margin) | image.colours(0, 0, margin, height) |
                     image.colours(width - margin, 0, margin, height) |
                     image.colours(0, height - margin, width, margin))
            check(strip == {face}, f"at {dpi} dpi the margins show {sorted(strip)[:4]}")
            check_cloud(image, margin, margin, *mapsize, background, run)
        finally:
            program.stop()
    return f"{width} x {height} at {dpi} dpi"


def scaledwine(dpi):
    """Under Wine, a prefix of its own whose registry sets the display's DPI, which every
    program of a prefix shares (LogPixels); nothing for a native program."""
    if not underwine():
        return contextlib.nullcontext()
    return privatewine([(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", dpi)])


def test_burst(args):
    """Clicks that come during runs: one run per click, in turn, none dropped or nested."""
    clicks = 12
    # A screen big enough that a run lasts several clicks' spacing even unpaced; on Wayland,
    # where weston places the window, its first size.
    screen = (1024, 768) if args.wayland else (2 * BIG[0], 2 * BIG[1])
    with session(args, *screen) as x:
        program = Program(x, args.probe)
        try:
            background = hexcolour(program.line("colours")[1])
            program.line("map")  # the first fit, before any resize
            if not args.wayland:
                program.resize(*screen)
                program.move(0, 0)  # the whole window on the screen
                mapsize = (screen[0] - 2 * MARGIN, screen[1] - 2 * MARGIN)
                check(tuple(int(v) for v in program.line("map")) == mapsize, "map did not fit")
            left, top, width, height = program.geometry()
            mapsize = (width - 2 * MARGIN, height - 2 * MARGIN)
            centre = (left + width // 2, top + height // 2)
            # A first run, so the burst finds the window idle and its buffers made.
            x.click(*centre)
            check([program.next()[0] for _ in range(3)] == ["begin", "run", "end"], "no run")
            sent = x.timedclicks(*centre, clicks, 8)

            runs = []  # (begin, end) times of each run
            for number in range(2, clicks + 2):
                begin, run, end = (program.next(timeout=60) for _ in range(3))
                check([begin[0], run[0], end[0], run[1]] == ["begin", "run", "end", str(number)],
                      f"a click gave {begin}, {run}, {end}, not begin, run {number}, end")
                low, high, diagonal = run[2:5]
                runs.append((program.hosttime(int(begin[1])), program.hosttime(int(end[1]))))
            program.drain(quiet=1)
            extra = program.seen[program.seen.index(" ".join(end)) + 1 :]
            check(not extra, f"more after {clicks} clicks: {extra}")
            check(len(runs) == clicks, f"{len(runs)} runs for {clicks} clicks")

            # Click i went out after click i - 1 was taken and before click i was.
            during = sum(1 for i in range(1, clicks) for begin, end in runs
                         if begin <= sent[i - 1] and sent[i] <= end)
            check(during >= 3, f"only {during} clicks came during a run: the test shows nothing")

            image = program.settle(left + MARGIN, top + MARGIN, *mapsize)
            check_cloud(image, 0, 0, *mapsize, background,
                        (hexcolour(low), hexcolour(high), diagonal))
        finally:
            program.stop()
    lengths = [(end - begin) / 1000 for begin, end in runs]
    return (f"{clicks} clicks, {len(runs)} runs, {during} clicks sent during a run, runs "
            f"{min(lengths):.0f} to {max(lengths):.0f} ms on a {mapsize[0]} x {mapsize[1]} map")


def test_painting(args):
    """The picture grows on the screen while a run paints, not only once it has ended."""
    screen = (2 * BIG[0], 2 * BIG[1])  # a long run, so that it presents many times
    with Xserver(args.xwindow, *screen) as x:
        program = Program(x, args.probe)
        try:
            program.line("map")  # the first fit, before any resize
            program.resize(*screen)
            program.move(0, 0)  # the whole window on the screen
            program.line("map")
            centre = (screen[0] // 2, screen[1] // 2)
            x.click(*centre)  # a first picture, so the screen shows one before the run
            check([program.next()[0] for _ in range(3)] == ["begin", "run", "end"], "no run")

            # The map's middle row gets cells all through a run, from its first present on.
            left, top = program.geometry()[:2]
            row = (left + MARGIN, top + screen[1] // 2, screen[0] - 2 * MARGIN, 1)
            program.settle(*row)  # the first picture is all on the screen
            watcher = subprocess.Popen([x.xwindow, "watch", *map(str, row), "4000"],
                                       env=x.env(), stdout=subprocess.PIPE, text=True)
            time.sleep(0.3)
            x.run(x.xwindow, "clicks", *centre, 1, 0)
            begin, painted, end = (program.next(timeout=60) for _ in range(3))
            check([begin[0], painted[0], end[0]] == ["begin", "run", "end"], "no run")
            # From the click reaching the map to the run line, just after the last present.
            begin, end = program.hosttime(int(begin[1])), program.hosttime(int(painted[-1]))
            out, _ = watcher.communicate(timeout=60)
            check(watcher.returncode == 0, "watching the screen failed")
            frames = [(int(start), int(done), digest) for _, start, done, digest in
                      (line.split() for line in out.splitlines())]
        finally:
            program.stop()
    check(frames[0][1] < begin and frames[-1][0] > end, "the watch missed the run")
    old, new = {frames[0][2]}, {frames[-1][2]}  # long before the click, long after the run
    check(old != new, "the run changed nothing on the screen")
    during = [digest for start, done, digest in frames if start > begin and done < end]
    growing = [digest for digest in during if digest not in old | new]
    check(growing, f"all {len(during)} grabs during the {(end - begin) / 1000:.0f} ms run "
                   "showed the old or the finished picture, none one growing")
    return (f"{len(growing)} of {len(during)} grabs during a {(end - begin) / 1000:.0f} ms run "
            f"showed the picture half painted")


def watch_growth(args, x, program, mapsize, background, watching=2.5):
    """Clicks the map while screen grabs watch its quarters; the probe's begin, run and end
    lines, the frames (start, done, [painted cells of each quarter]) and the cells inside each
    quarter."""
    left, top = program.geometry()[:2]
    region = (left + MARGIN, top + MARGIN, *mapsize)
    watcher = subprocess.Popen([x.xwindow, "quarters", *map(str, region), str(int(watching * 1000)),
                                "%02x%02x%02x" % background],
                               env=x.env(), stdout=subprocess.PIPE, text=True)
    time.sleep(0.3)  # the old picture, long enough before the click
    clicked = x.timedclick(left + MARGIN + mapsize[0] // 2, top + MARGIN + mapsize[1] // 2)
    # Weston draws the pointer into the picture: only grabs made once its next frame has
    # shown the pointer gone count.
    away = int(time.monotonic() * 1e6) + (100000 if args.wayland else 0)
    lines = [program.next(timeout=60) for _ in range(3)]
    check([words[0] for words in lines] == ["begin", "run", "end"], f"no run: {lines}")
    out, _ = watcher.communicate(timeout=60)
    check(watcher.returncode == 0, "watching the screen failed")
    rows = [line.split() for line in out.splitlines()]
    cells = int(rows[0][1])
    frames = [(int(start), int(done), [int(n) for n in painted])
              for _, start, done, *painted in rows[1:] if int(start) > away]
    return clicked, lines, frames, cells


QUARTERS = ("upper left", "lower left", "upper right", "lower right")


def growing(frames, cells):
    """The quarter in progress in each grab that shows the picture half painted, checking
    that the quarters before it are whole and those after it untouched."""
    seen = []
    for start, done, painted in frames:
        if sum(painted) in (0, 4 * cells):
            continue  # no picture yet, or a whole one
        current = next(i for i, n in enumerate(painted) if n < cells)
        check(all(n == 0 for n in painted[current + 1 :]),
              f"a grab shows the {QUARTERS[current]} quarter unfinished and a later one begun: "
              f"{painted} of {cells} cells each")
        seen.append(current)
    return seen


def test_growth(args):
    """The picture grows on the screen over about half a second, one quarter after another
    in the order of the subdivision, at the default size and at 1920 x 1080."""
    said = [growth(args, None), growth(args, (1920, 1080))]
    return "; ".join(said)


def growth(args, mapsize):
    screen = (1024, 768)
    if mapsize and args.wayland:  # the window maximised, as weston lets a user size it
        screen = (mapsize[0] + 2 * MARGIN + 6, mapsize[1] + 2 * MARGIN + 33)
    elif mapsize:
        screen = (mapsize[0] + 2 * MARGIN + 64, mapsize[1] + 2 * MARGIN + 64)
    with session(args, *screen) as x:
        program = Program(x, args.probe)
        try:
            background = hexcolour(program.line("colours")[1])
            program.line("map")
            if mapsize and args.wayland:
                x.maximise(program)
                program.line("map")
            elif mapsize:
                program.resize(mapsize[0] + 2 * MARGIN, mapsize[1] + 2 * MARGIN)
                program.move(0, 0)
                program.line("map")
            left, top, width, height = program.geometry()
            mapsize = (width - 2 * MARGIN, height - 2 * MARGIN)
            clicked, lines, frames, cells = watch_growth(args, x, program, mapsize, background)
            begin = program.hosttime(int(lines[0][1]))
            end = program.hosttime(int(lines[2][1]))
            image = program.settle(left, top, width, height)
            low, high, diagonal = lines[1][2:5]
            check_cloud(image, MARGIN, MARGIN, *mapsize, background,
                        (hexcolour(low), hexcolour(high), diagonal))
        finally:
            program.stop()
    check(frames, "no grab after the click")
    order = growing(frames, cells)
    check(len(order) >= 3, f"only {len(order)} grabs showed the picture half painted")
    check(order == sorted(order), f"the quarters grew in the order {order}")
    check(len(set(order)) >= 3, f"grabs saw only the quarters {sorted(set(order))} in progress")
    landed = next((start for start, done, painted in frames
                   if start > clicked and sum(painted) == 4 * cells), None)
    check(landed is not None, "no grab showed the whole picture")
    after = (landed - clicked) / 1e6
    check(0.2 <= after <= 2, f"the whole picture was on the screen {after:.2f} s after the click")
    return (f"{mapsize[0]} x {mapsize[1]}: {len(order)} grabs half painted, quarters "
            f"{' then '.join(QUARTERS[q] for q in sorted(set(order)))}; whole {after:.2f} s "
            f"after the click, run {(end - begin) / 1e6:.2f} s")


def test_reduced(args):
    """With the desktop's animations off (GNOME's enable-animations false), a click's
    picture lands at once; turned back on, the next click grows again."""
    with session(args, 1024, 768) as x:
        config = os.path.join(x.home.name, "config")
        keyfile = os.path.join(config, "glib-2.0", "settings", "keyfile")
        os.makedirs(os.path.dirname(keyfile))

        def animations(on):
            with open(keyfile + ".new", "w") as f:
                f.write(f"[org/gnome/desktop/interface]\nenable-animations={str(on).lower()}\n")
            os.replace(keyfile + ".new", keyfile)

        animations(False)
        program = Program(x, args.probe, env={"GSETTINGS_BACKEND": "keyfile",
                                             "XDG_CONFIG_HOME": config})
        try:
            background = hexcolour(program.line("colours")[1])
            program.line("map")
            left, top, width, height = program.geometry()
            mapsize = (width - 2 * MARGIN, height - 2 * MARGIN)
            runs = []
            for on in (False, True):
                animations(on)
                time.sleep(0.5)  # the program hears of the file's change between clicks
                clicked, lines, frames, cells = watch_growth(args, x, program, mapsize, background)
                took = (int(lines[2][1]) - int(lines[0][1])) / 1e6
                runs.append((took, len(growing(frames, cells))))
        finally:
            program.stop()
    (offtook, offhalf), (ontook, onhalf) = runs
    # At full speed a run may still outlast a frame or two (a slow machine, a sanitizer's
    # build) and show itself as it goes; what it must not do is keep to the schedule.
    check(offtook < 0.25, f"with animations off a run took {offtook:.3f} s, "
                          f"{offhalf} grabs half painted")
    check(ontook >= 0.4 and onhalf >= 3,
          f"with animations back on a run took {ontook:.3f} s, {onhalf} grabs half painted")
    return (f"animations off: a run of {offtook * 1000:.0f} ms, {offhalf} grabs half painted; "
            f"back on: {ontook:.2f} s, {onhalf} grabs half painted")


def ends(program, asked, what, seen=lambda: ""):
    """The seconds from asked until the program ended with status 0, within a minute of
    what asked it to; seen tells more when it did not."""
    try:
        status = program.process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program was still running 60 s after {what}{seen()}")
    check(status == 0, f"the program ended with status {status}")
    return time.monotonic() - asked


def test_close(args):
    """A window manager's close request behind queued clicks ends the program, status 0.
    On Wayland: a click on the close button of the title bar, after a picture."""
    if args.wayland:
        return close_wayland(args)
    with Xserver(args.xwindow, *BIG) as x:
        program = Program(x, args.probe)
        try:
            program.resize(*BIG)
            x.run(x.xwindow, "clicks", BIG[0] // 2, BIG[1] // 2, 5, 1)
            x.run(x.xwindow, "close", program.window)
            took = ends(program, time.monotonic(), "the close request")
            program.drain(quiet=0.2)
            runs = [line for line in program.seen if line.startswith("run ")]
            check(len(runs) == 5, f"{len(runs)} runs before the program ended, for 5 clicks "
                                  "queued before the close request")
        finally:
            program.stop()
    return (f"ended with status 0, {took:.2f} s after the close request behind 5 clicks, "
            f"each painted first")


def test_order(args):
    """Resizes and a click while a run paints are handled in the order they came: the click
    counts where the map was when it came, and its run paints one whole cloud at the size
    the window is left with, not a corner of a bigger one. The first two sequences are a
    window manager's resizes around a click; in the third, the click is on the map only at
    the size between the two resizes. Windows hands a window its resizes before the input
    that waits, so the Win32 window judges a click at the size it is left with, and the
    third does not apply there."""
    sequences = {"grow then trim": (CLIENT, (2000, 2000), (1000, 1000), (2000, 1990)),
                 "shrink then trim": ((2000, 2000), (300, 300), (150, 150), (300, 290))}
    if not underwine():
        sequences["grow then back"] = (CLIENT, (1200, 1000), (1000, 900), CLIENT)
    seen = []
    with Xserver(args.xwindow, 2048, 2048) as x:
        for name, (start, between, at, final) in sequences.items():
            program = Program(x, args.probe)
            try:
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
                check(sizes[-1] == mapsize, f"{name}: the run painted a map of {sizes[-1]}, "
                                            f"not the final {mapsize}")
                image = program.settle(left + MARGIN, top + MARGIN, *mapsize)
                check_cloud(image, 0, 0, *mapsize, background, second)
                program.drain(quiet=0.5)
                runs = [line for line in program.seen if line.startswith("run ")]
                check(len(runs) == 2, f"{name}: {len(runs)} runs for two clicks")
                seen.append(f"{name}: whole at {mapsize[0]} x {mapsize[1]}")
            finally:
                program.stop()
    return "; ".join(seen)


def test_closeclick(args):
    """Clicks that come after a close request are not run: the program ends with status 0
    after the run under way."""
    with Xserver(args.xwindow, *BIG) as x:
        program = Program(x, args.probe)
        try:
            program.resize(*BIG)
            x.click(BIG[0] // 2, BIG[1] // 2)
            program.line("begin")
            x.run(x.xwindow, "close", program.window)
            x.run(x.xwindow, "clicks", BIG[0] // 2, BIG[1] // 2, 5, 1)
            took = ends(program, time.monotonic(), "the close request")
            program.drain(quiet=0.2)
            runs = [line for line in program.seen if line.startswith("run ")]
            check(len(runs) == 1, f"{len(runs)} runs for one click before the close request "
                                  "and five after it")
        finally:
            program.stop()
    return f"ended with status 0, {took:.2f} s after the close request, five later clicks unrun"


def test_destroyed(args):
    """A window destroyed by another program (xdotool windowclose), idle or while a run
    paints, ends the program with status 0."""
    seen = []
    with Xserver(args.xwindow, 1024, 768) as x:
        for during in (False, True):
            program = Program(x, args.nebulae)
            try:
                if during:
                    left, top, width, height = program.geometry()
                    x.click(left + width // 2, top + height // 2)
                x.xdotool("windowclose", program.window)
                took = ends(program, time.monotonic(), "its window was destroyed")
                seen.append(f"{'during a run' if during else 'idle'}: {took:.2f} s")
            finally:
                program.stop()
    return "ended with status 0 " + ", ".join(seen)


def test_scalefactor(args):
    """A scale the window cannot be drawn at is refused in one line with status 1, like no
    display: zero, below zero, not a number, so large the window outgrows any display, and
    below 1, where Qt 6.4 draws the map off its place. A scale of 1.5 paints whole margins."""
    seen = []
    with Xserver(args.xwindow, 1024, 768) as x:
        for factor in ("0", "-1", "nan", "100", "0.5"):
            env = {**x.clientenv(), "QT_SCALE_FACTOR": factor}
            try:
                result = subprocess.run([args.nebulae], env=env, stdin=subprocess.DEVNULL,
                                        capture_output=True, text=True, timeout=60)
            except subprocess.TimeoutExpired:
                raise Failure(f"QT_SCALE_FACTOR={factor}: still running after 60 s")
            said = [line for line in result.stderr.splitlines()
                    if not line.startswith("QStandardPaths")]
            check(result.returncode == 1,
                  f"QT_SCALE_FACTOR={factor}: status {result.returncode}, saying {said}")
            check(len(said) == 1 and said[0].startswith("nebulae: "),
                  f"QT_SCALE_FACTOR={factor}: said {said}, not one line of its own")
            seen.append(factor)
        face, background = system_colours(x, args.probe)
        program = Program(x, args.nebulae, env={"QT_SCALE_FACTOR": "1.5"})
        try:
            left, top, width, height = program.geometry()
            margin = MARGIN * 3 // 2
            image = program.settle(left, top, width, height)
            mapped = image.colours(margin, margin, width - 2 * margin, height - 2 * margin)
            check(mapped == {background}, f"at 1.5 the map shows {sorted(mapped)[:4]}")
            check_margins(image, face, "at 1.5", margin)
        finally:
            program.stop()
    return f"refused {', '.join(seen)} in one line each; at 1.5, margins of {margin} pixels whole"


def test_nodisplay(args):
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
            try:
                result = subprocess.run([args.nebulae], env={**base, **env}, cwd=home,
                                        stdin=subprocess.DEVNULL, capture_output=True,
                                        text=True, timeout=30)
            except subprocess.TimeoutExpired:
                raise Failure(f"{case}: the program was still running after 30 s")
            said = result.stderr.splitlines()
            check(result.returncode == 1,
                  f"{case}: the program ended with status {result.returncode}, saying {said}")
            check(len(said) == 1 and said[0].startswith("nebulae: "),
                  f"{case}: the program said {said}, not one line of its own")
            check(not os.listdir(home), f"{case}: the program left {os.listdir(home)}")
    return f"{len(cases)} ways to have no display, each one line and status 1: {said[0]}"


def close_wayland(args):
    with session(args, 1024, 768) as x:
        program = Program(x, args.probe)
        try:
            left, top, width, height = program.geometry()
            before = x.grab(left, top, width, height)
            x.click(left + width // 2, top + height // 2)
            program.settle(left, top, width, height, before=before)
            button = x.closebutton(program.window)
            # Three clicks on the map, then one on the close button while the first run
            # paints: the close waits for all three runs.
            x.clicksthenclick((left + width // 2, top + height // 2), 3, button)
            asked = time.monotonic()
            took = ends(program, asked, "its close button", lambda: (
                ", its window still on the screen" if x.findwindow(program) is not None
                else ", its window gone"))
            program.drain(quiet=0.2)
            runs = [line for line in program.seen if line.startswith("run ")]
            check(len(runs) == 4, f"{len(runs) - 1} runs before the program ended, for 3 "
                                  "clicks queued before its close button's")
        finally:
            program.stop()
    return (f"ended with status 0, {took:.2f} s after a click on its close button behind 3 "
            f"queued clicks, each painted first")


def test_widgets(args):
    """The Windows program's widget tests (--widgets), which need a display under Wine."""
    with Xserver(args.xwindow, 1024, 768) as x:
        result = subprocess.run([*Program.launcher, args.widgets], env=x.env(),
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=240)
    summary = [line for line in result.stdout.splitlines() if line.startswith("[  ")]
    check(result.returncode == 0, "the widget tests failed:\n" + result.stdout[-4000:])
    return summary[-1] if summary else "no summary"


TESTS = {name[len("test_"):]: test for name, test in globals().items()
         if name.startswith("test_")}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("test", choices=sorted(TESTS))
    parser.add_argument("--nebulae", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--xwindow", required=True)
    parser.add_argument("--widgets", help="the widget tests to run in the X server")
    parser.add_argument("--launcher", default="",
                        help="what runs the programs, as for Windows ones: wine")
    parser.add_argument("--wayland", action="store_true",
                        help="run the program as a Wayland client of weston")
    args = parser.parse_args()
    Program.launcher = shlex.split(args.launcher)
    return report(f"e2e.{args.test}", lambda: TESTS[args.test](args))


if __name__ == "__main__":
    sys.exit(main())
