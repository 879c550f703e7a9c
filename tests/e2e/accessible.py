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

import os
import subprocess
import sys

import xsession
from e2e import PictureTest
from xsession import CAPTION, MARGIN, wait_until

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
        if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            raise RuntimeError("no D-Bus session: run the test under dbus-run-session")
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
        if [frame.name for frame in frames] != [CAPTION]:
            raise AssertionError(f"the application holds the frames {[f.name for f in frames]}, "
                                 f"not one named {CAPTION!r}: "
                                 f"{[(c.getRoleName(), c.name) for c in app]}")
        children = list(frames[0])
        if len(children) != 1:
            raise AssertionError(f"the frame holds {len(children)} objects, not the map alone")
        return children[0]

    def read(self, program):
        picture = self.picture_of(program)
        extents = picture.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        action = picture.queryAction()
        return {"name": picture.name, "role": picture.getRoleName(),
                "description": picture.description,
                "place": (extents.x, extents.y, extents.width, extents.height),
                "actions": action.nActions,
                "action": action.getName(0), "action description": action.getDescription(0)}

    def act(self, program):
        """Whether the map did its action."""
        return self.picture_of(program).queryAction().doAction(0)


class Msaa:
    """What a screen reader on Windows reads, through the msaareader helper."""

    picture = "40"  # ROLE_SYSTEM_GRAPHIC
    action = "Paint a new picture"

    def __init__(self, reader):
        self.reader = reader

    def run(self, program, *arguments):
        result = subprocess.run([*program.x.launcher, self.reader, *arguments],
                                env=program.x.clientenv(), stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise AssertionError(f"msaareader {' '.join(arguments)} failed "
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
        """Whether the map did its default action."""
        return "done" in self.run(program, "do")


class Accessible(PictureTest):
    def test_accessible(self):
        reader = Msaa(self.args.reader) if self.underwine() else Atspi()
        with self.xserver(1024, 768) as x, self.start(x, self.args.nebulae) as program:
            seen = reader.read(program)
            self.assertEqual(seen["name"], NAME, "the map's name")
            self.assertEqual(seen["role"], reader.picture, "the map's role: a picture")
            self.assertIn("click", seen["description"] or "",
                          "the map's description says nothing of a click")
            self.assertEqual(seen["place"], mapplace(program), "where the map is said to be")
            if "actions" in seen:  # AT-SPI lists them; MSAA has one default action
                self.assertEqual(seen["actions"], 1, "the actions the map offers")
            self.assertEqual(seen["action"], reader.action, "the map's action")
            if "action description" in seen:
                self.assertIn("click", seen["action description"],
                              "the action's description says nothing of a click")

            program.resize(500, 400)
            wait_until(lambda: reader.read(program)["place"] == mapplace(program), 10,
                       f"the map's place to follow the resize to {mapplace(program)}")

            left, top, width, height = program.geometry()
            before = x.grab(left, top, width, height)
            face = before.pixel(0, 0)
            empty = before.colours(MARGIN, MARGIN, width - 2 * MARGIN, height - 2 * MARGIN)
            self.assertEqual(len(empty), 1, "the colours the map shows before its action")
            self.assertTrue(reader.act(program), "the map's action was refused")
            image = program.settle(left, top, width, height, before=before)
            self.assertMargins(image, face, "after the map's action")
            colours = self.assertCloud(image, MARGIN, MARGIN, width - 2 * MARGIN,
                                       height - 2 * MARGIN, empty.pop())
        self.say(f"{seen['role']} {seen['name']!r} with its description and the action "
                 f"{seen['action']!r}, at the map's place before and after a resize; the "
                 f"action painted a whole cloud of {colours} colours")


if __name__ == "__main__":
    sys.exit(xsession.main(Accessible, __doc__, nebulae=dict(required=True),
                           reader=dict(help="msaareader, for the Windows program")))
