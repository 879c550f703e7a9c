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
resize, and its action painting a whole picture, read back from the screen; and the focus,
which the drawing area has whenever the window is active, with keys there painting nothing.

On Linux, screenreader has a real screen reader, Orca, listen: with a window manager
(openbox), speaking through speech-dispatcher's silent dummy module into ALSA's null
device, and what it said read from its debug log.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
import tty
import unittest

import xsession
from e2e import PictureTest
from xsession import CAPTION, DESCRIPTION, MARGIN, wait_until

NAME = xsession.programconstant("accessibletext.h", "mapname")
KEYS = ("Return", "space", "Left", "a")  # the keys a user might try on a focused picture


def mapplace(program):
    """The drawing area's place on the screen: left, top, width, height."""
    left, top, width, height = program.geometry()
    return (left + MARGIN, top + MARGIN, width - 2 * MARGIN, height - 2 * MARGIN)


def accessibilityon():
    """Switches the session's accessibility bus on, as a desktop does for a screen reader
    (org.a11y.Status IsEnabled): programs started after it export their accessible tree."""
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        raise RuntimeError("no D-Bus session: run the test under dbus-run-session")
    from gi.repository import Gio, GLib  # pyatspi's own dependency
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                  "Set", GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                                GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)


class Atspi:
    """What a screen reader on Linux reads: the tree the program exports on the
    accessibility bus, through pyatspi."""

    picture = "image"
    action = "Press"  # Qt's press action, the one screen readers look for first

    def __init__(self):
        accessibilityon()
        from gi.repository import GLib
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

    def focus(self, program):
        """What a screen reader that follows the focus meets as the window is activated
        (the X input focus given to it, with no window manager): the objects the focus
        events named, in order, and the last one's name, role, description and states."""
        self.picture_of(program)  # the program on the bus before it is activated
        events = []

        def moved(event):
            if event.detail1 == 1:
                events.append(event.source)

        self.pyatspi.Registry.registerEventListener(moved, "object:state-changed:focused")
        try:
            program.x.xdotool("windowfocus", "--sync", program.window)

            def heard():
                while self.context.iteration(False):
                    pass
                return events

            wait_until(heard, 10, "a focus event")
            time.sleep(0.5)
            heard()  # and whatever comes after it
        finally:
            self.pyatspi.Registry.deregisterEventListener(moved, "object:state-changed:focused")
        last = events[-1]
        return {"name": last.name, "role": last.getRoleName(), "description": last.description,
                "states": {self.pyatspi.stateToString(state)
                           for state in last.getState().getStates()},
                "events": ["map" if event.name == NAME else f"{event.getRoleName()} {event.name}"
                           for event in events]}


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

    def focus(self, program):
        """What a screen reader that follows the focus meets as the window is activated
        again, after another window (see msaareader focus); then the X input focus given to
        the window too, so that keys go there."""
        said = self.run(program, "focus")
        program.x.xdotool("windowfocus", "--sync", program.window)
        return {"name": said.get("name"), "role": said.get("role"),
                "description": said.get("description"),
                "states": set(said.get("state", "").split()),
                "events": said.get("focus", "").split()}


# Another program's window for the user to switch to: a GTK one, which Orca reads too.
OTHER = """
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
window = Gtk.Window(title="Another window")
window.add(Gtk.Button(label="Nothing"))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
"""


def windownamed(x, name):
    """The X window with this name, if one shows yet."""
    try:
        return x.xdotool("search", "--onlyvisible", "--name", f"^{name}$").split()[0]
    except (RuntimeError, IndexError):
        return None


class Orca:
    """Orca on an X server with a window manager, in the test's D-Bus session. It speaks
    through speech-dispatcher, which it starts itself, with the dummy output module and
    ALSA's null device (the private HOME's .asoundrc): no sound card needed. What it said
    is in its debug log, one "SPEECH OUTPUT" line an utterance. Orca writes that log in
    blocks unless it is a terminal, so it goes to a pseudo-terminal that the test reads as
    the lines come, and keeps in a file."""

    def __init__(self, x):
        for command in ("orca", "openbox"):
            if shutil.which(command) is None:
                raise unittest.SkipTest(f"no {command} here (scripts/setup installs it)")
        gtk = subprocess.run([sys.executable, "-c", "import gi; gi.require_version('Gtk', "
                              "'3.0'); from gi.repository import Gtk"], capture_output=True)
        if gtk.returncode != 0:
            raise unittest.SkipTest("no GTK 3 for Python here, for the other window")
        # Orca runs once for a user: another test's, or the user's own, must end first.
        try:
            wait_until(lambda: subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                              capture_output=True).returncode != 0,
                       120, "another Orca of this user to end")
        except AssertionError:
            raise unittest.SkipTest("another Orca runs for this user") from None
        self.x, self.home = x, x.home.name
        self.log = os.path.join(self.home, "orca.log")
        config = os.path.join(self.home, "config")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as file:
            file.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n'
                       f'AudioOutputMethod "alsa"\nLogDir "{self.home}"\n')
        with open(os.path.join(self.home, ".asoundrc"), "w") as file:
            file.write("pcm.!default { type null }\n")
        self.env = {**x.env(), "XDG_CONFIG_HOME": config}
        self.processes = []
        try:
            self.spawn(["openbox"])
            wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in
                       x.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 30,
                       "the window manager")
            self.terminal, debugfile = os.openpty()
            tty.setraw(debugfile)  # the lines as written, no \r added
            self.closing = [debugfile, self.terminal]
            threading.Thread(target=self.keep, daemon=True).start()
            self.spawn(["orca", "--user-prefs", os.path.join(self.home, "orca"),
                        f"--debug-file={os.ttyname(debugfile)}"])
            # What it says next starts here; its first start on a machine can be slow.
            self.ready = self.wait(0, "Screen reader on.", timeout=60)
        except BaseException:
            self.close()
            raise

    def spawn(self, command):
        with open(os.path.join(self.home, "output.log"), "a") as output:
            self.processes.append(subprocess.Popen(
                command, env=self.env, stdin=subprocess.DEVNULL, stdout=output, stderr=output,
                start_new_session=True))
        return self.processes[-1]

    def keep(self):
        """Copies Orca's debug log from the terminal to the log file as it comes."""
        with open(self.log, "ab", buffering=0) as log:
            while True:
                try:
                    chunk = os.read(self.terminal, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                log.write(chunk)

    def logged(self, pattern):
        """What the pattern's group caught in each line of Orca's log so far that has it."""
        if not os.path.exists(self.log):
            return []
        with open(self.log, errors="replace") as log:
            return [found.group(1) for found in map(re.compile(pattern).search, log) if found]

    def said(self):
        """Everything Orca has said so far, an utterance an item."""
        return self.logged(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?\{.*\}$")

    def lastchange(self, window):
        """What Orca was last told of this window (its role and name as the log writes them:
        "frame | Nebulae!"): "activate", "deactivate", or None."""
        changes = self.logged(r"EVENT MANAGER: window:(activate|deactivate) for "
                              rf"\[{re.escape(window)}\] ")
        return changes[-1] if changes else None

    def wait(self, start, *utterances, timeout=30):
        """Waits until Orca has said these utterances one after another, after the first
        start ones; the index past them."""
        count = len(utterances)

        def heard():
            said = self.said()
            return next(([at + count] for at in range(start, len(said) - count + 1)
                         if tuple(said[at:at + count]) == utterances), None)

        try:
            return wait_until(heard, timeout, f"Orca to say {utterances}")[0]
        except AssertionError as failure:
            raise AssertionError(f"{failure}; it said {self.said()[start:]}") from None

    def close(self):
        for process in reversed(self.processes):
            xsession.endprocess(process)
        for fd in getattr(self, "closing", []):
            os.close(fd)
        # speech-dispatcher, which Orca started, says where it is.
        pidfile = os.path.join(self.home, "speech-dispatcher", "pid", "speech-dispatcher.pid")
        try:
            with open(pidfile) as file:
                os.kill(int(file.read().strip()), signal.SIGTERM)
        except (OSError, ValueError):
            pass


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

    def test_focus(self):
        """The map, the window's one focus stop, has the focus once the window is active:
        a screen reader that follows the focus meets the picture. Keys sent there paint
        nothing (the probe reports no run and the screen stays as it was); a click after
        them still paints."""
        reader = Msaa(self.args.reader) if self.underwine() else Atspi()
        with self.xserver(1024, 768) as x, self.start(x, self.args.probe) as program:
            seen = reader.focus(program)
            self.assertEqual(seen["events"][-1:], ["map"], "where the focus went last")
            self.assertEqual(seen["name"], NAME, "the name of what has the focus")
            self.assertEqual(seen["role"], reader.picture, "the role of what has the focus")
            self.assertEqual(seen["description"], DESCRIPTION, "its description")
            self.assertLessEqual({"focusable", "focused"}, seen["states"], "its states")

            left, top, width, height = program.geometry()
            before = x.grab(left, top, width, height)
            x.xdotool("key", "--delay", 100, *KEYS)
            time.sleep(1.5)  # a run would have begun at once, and painted within a second
            program.drain()
            begun = [line for line in program.seen if line.split()[0] in ("begin", "run")]
            self.assertEqual(begun, [], f"keys {KEYS} started a run")
            after = x.grab(left, top, width, height)
            self.assertTrue(after.rgb == before.rgb, f"keys {KEYS} changed the window")

            x.click(left + width // 2, top + height // 2)  # the probe does report runs
            program.line("run")
        self.say(f"focus events on {' then '.join(seen['events'])}: {seen['role']} "
                 f"{seen['name']!r}, {' and '.join(sorted(seen['states']))}, with its "
                 f"description; {' '.join(KEYS)} painted nothing, a click then did")

    def test_screenreader(self):
        """Orca announces the picture, its name and its description, as the window opens
        and each time the user comes back to it, and "where am I" names it too."""
        if self.underwine():
            raise unittest.SkipTest("Orca reads Linux programs only")
        # Not pyatspi here: Orca would ask this process, which serves no calls, about itself.
        accessibilityon()
        # Orca itself now and then misses an application that has just started, on a busy
        # machine: the whole session, Orca and X server anew, is tried again, three times
        # at most. A picture that takes no focus fails every time.
        for attempt in (1, 2, 3):
            try:
                said, steps = self.listentoorca()
                break
            except AssertionError as failure:
                if attempt == 3:
                    raise
                print(f"session {attempt}: {failure}; once more", file=sys.stderr)
        self.say("Orca said " + "; ".join(f"{step}: {' '.join(repr(u) for u in said[a:b])}"
                                          for step, a, b in steps))

    def listentoorca(self):
        """One session: Nebulae! starts, another window takes the focus and gives it back,
        and "where am I"; what Orca said, and where each step's speech lies in it."""
        announced = ("Nebulae! frame.", f"{NAME} image.", DESCRIPTION)
        with self.xserver(1024, 768) as x:
            orca = Orca(x)
            try:
                heard = orca.ready
                time.sleep(1)  # Orca says it is on a moment before it listens to everything
                with self.start(x, self.args.nebulae) as program:
                    opened = orca.wait(heard, *announced, timeout=15)
                    # The other window is activated by name once it shows: a window manager
                    # need not give a new window the focus. Orca names the window or its
                    # frame as the focus moves; the button, which has the focus, it names
                    # either way. Orca can miss a new application's first focus while it
                    # takes the application in: the focus then goes back and forth again.
                    orca.spawn([sys.executable, "-c", OTHER])
                    other = wait_until(lambda: windownamed(x, "Another window"), 30,
                                       "the other window")
                    frame = f"frame | {CAPTION}"
                    for attempt in range(3):
                        x.xdotool("windowactivate", "--sync", other)
                        try:
                            away = orca.wait(opened, "Nothing push button.", timeout=10)
                            break
                        except AssertionError:
                            if attempt == 2:
                                raise
                            x.xdotool("windowactivate", "--sync", program.window)
                    # Qt takes a window's loss of the focus as final only after a moment
                    # (100 ms): a window given the focus back before then was, for Qt, never
                    # left, and nothing is said. A user comes back later than the test would.
                    wait_until(lambda: orca.lastchange(frame) == "deactivate", 10,
                               "Nebulae! to report that it was left")
                    x.xdotool("windowactivate", "--sync", program.window)
                    back = orca.wait(away, *announced)
                    x.xdotool("key", "KP_Enter")  # where am I
                    whereami = orca.wait(back, f"{NAME} image {DESCRIPTION}")
                    said = orca.said()
            finally:
                orca.close()
        return said, (("opened", heard, opened), ("another window", opened, away),
                      ("back", away, back), ("where am I", back, whereami))

if __name__ == "__main__":
    sys.exit(xsession.main(Accessible, __doc__, nebulae=dict(required=True),
                           probe=dict(help="nebulae_probe, for the keys sent to the map"),
                           reader=dict(help="msaareader, for the Windows program")))
