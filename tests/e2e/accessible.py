#!/usr/bin/env python3
"""End-to-end tests of what a screen reader finds in Nebulae!'s window, and what it can do
there, asked from another process through the system's own accessibility interface:

- AT-SPI, for the Qt program: run in a D-Bus session of the test's own (dbus-run-session)
  with the system's python3, which has pyatspi. As a screen reader does, the test switches
  the accessibility bus on (org.a11y.Status IsEnabled) before the program starts.
- Microsoft Active Accessibility, for the Windows program under Wine (--launcher wine):
  the msaareader helper (--reader), a Windows program of its own, reads the drawing area
  and does its default action.

Either way: the drawing area's name, role, description and place, its place after a
resize, and its action painting a whole picture, read back from the screen.
"""

import argparse
import os
import shlex
import subprocess
import sys

from e2e import check_cloud, check_margins
from xsession import CAPTION, MARGIN, Failure, Program, Xserver, check, report, wait_until

NAME = "Cloud picture"


def mapplace(program):
    """The drawing area's place on the screen: left, top, width, height."""
    left, top, width, height = program.geometry()
    return (left + MARGIN, top + MARGIN, width - 2 * MARGIN, height - 2 * MARGIN)


class Atspi:
    """What a screen reader on Linux reads: the tree the program exports on the
    accessibility bus, through pyatspi."""

    picture = "image"
    action = "Press"  # Qt's press action, the one screen readers look for first

    def __init__(self):
        check("DBUS_SESSION_BUS_ADDRESS" in os.environ,
              "no D-Bus session: run the test under dbus-run-session")
        from gi.repository import Gio, GLib  # pyatspi's own dependency
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                      "Set", GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                                    GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 10000, None)
        import pyatspi  # connects to the accessibility bus, which is on by now
        self.pyatspi, self.context = pyatspi, GLib.MainContext.default()

    def application(self, program):
        """The program's application on the bus, once it has registered, or None."""
        while self.context.iteration(False):  # the registry's news of new applications
            pass
        desktop = self.pyatspi.Registry.getDesktop(0)
        return next((app for app in desktop
                     if app is not None and app.get_process_id() == program.process.pid), None)

    def picture_of(self, program):
        app = wait_until(lambda: self.application(program), 30,
                         "the program on the accessibility bus")
        frames = [child for child in app if child.getRoleName() == "frame"]
        check([frame.name for frame in frames] == [CAPTION],
              f"the application holds the frames {[f.name for f in frames]}, "
              f"not one named {CAPTION!r}: {[(c.getRoleName(), c.name) for c in app]}")
        children = list(frames[0])
        check(len(children) == 1, f"the frame holds {len(children)} objects, not the map alone")
        return children[0]

    def read(self, program):
        picture = self.picture_of(program)
        extents = picture.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        action = picture.queryAction()
        check(action.nActions == 1, f"the map offers {action.nActions} actions, not one")
        return {"name": picture.name, "role": picture.getRoleName(),
                "description": picture.description,
                "place": (extents.x, extents.y, extents.width, extents.height),
                "action": action.getName(0), "action description": action.getDescription(0)}

    def act(self, program):
        done = self.picture_of(program).queryAction().doAction(0)
        check(done, "the map's action was refused")


class Msaa:
    """What a screen reader on Windows reads, through the msaareader helper."""

    picture = "40"  # ROLE_SYSTEM_GRAPHIC
    action = "Paint a new picture"

    def __init__(self, reader):
        self.reader = reader

    def run(self, program, *arguments):
        result = subprocess.run([*Program.launcher, self.reader, *arguments],
                                env=program.x.clientenv(), stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=120)
        check(result.returncode == 0, f"msaareader {' '.join(arguments)} failed "
                                      f"({result.returncode}): {result.stderr.strip()}")
        return {key: value for key, _, value in
                (line.partition(" ") for line in result.stdout.splitlines())}

    def read(self, program):
        said = self.run(program)
        return {"name": said.get("name"), "role": said.get("role"),
                "description": said.get("description"),
                "place": tuple(int(v) for v in said.get("location", "").split()),
                "action": said.get("action")}

    def act(self, program):
        check("done" in self.run(program, "do"), "msaareader did not do the default action")


def test_accessible(args, reader):
    with Xserver(args.xwindow, 1024, 768) as x:
        program = Program(x, args.nebulae)
        try:
            seen = reader.read(program)
            check(seen["name"] == NAME, f"the map is named {seen['name']!r}, not {NAME!r}")
            check(seen["role"] == reader.picture,
                  f"the map's role is {seen['role']!r}, not a picture ({reader.picture})")
            check("click" in (seen["description"] or ""),
                  f"the map's description {seen['description']!r} says nothing of a click")
            check(seen["place"] == mapplace(program),
                  f"the map is said to be at {seen['place']}, it is at {mapplace(program)}")
            check(seen["action"] == reader.action,
                  f"the map's action is {seen['action']!r}, not {reader.action!r}")
            if "action description" in seen:
                check("click" in seen["action description"],
                      f"the action's description {seen['action description']!r} "
                      "says nothing of a click")

            program.resize(500, 400)
            wait_until(lambda: reader.read(program)["place"] == mapplace(program), 10,
                       f"the map's place to follow the resize to {mapplace(program)}")

            left, top, width, height = program.geometry()
            before = x.grab(left, top, width, height)
            face = before.pixel(0, 0)
            empty = before.colours(MARGIN, MARGIN, width - 2 * MARGIN, height - 2 * MARGIN)
            check(len(empty) == 1, f"the map shows {len(empty)} colours before its action")
            reader.act(program)
            image = program.settle(left, top, width, height, before=before)
            check_margins(image, face, "after the map's action")
            colours = check_cloud(image, MARGIN, MARGIN, width - 2 * MARGIN,
                                  height - 2 * MARGIN, empty.pop())
        finally:
            program.stop()
    return (f"{seen['role']} {seen['name']!r} with its description and the action "
            f"{seen['action']!r}, at the map's place before and after a resize; the action "
            f"painted a whole cloud of {colours} colours")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--nebulae", required=True)
    parser.add_argument("--xwindow", required=True)
    parser.add_argument("--launcher", default="",
                        help="what runs the programs, as for Windows ones: wine")
    parser.add_argument("--reader", help="msaareader, for the Windows program")
    args = parser.parse_args()
    Program.launcher = shlex.split(args.launcher)
    name = "e2e.wine.accessible" if Program.launcher else "e2e.accessible"
    return report(name, lambda: test_accessible(
        args, Msaa(args.reader) if Program.launcher else Atspi()))


if __name__ == "__main__":
    sys.exit(main())
