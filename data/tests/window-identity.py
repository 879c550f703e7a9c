#!/usr/bin/env python3
"""Starts the program in a private X server and checks that its window carries the icon
(48 and 256 pixels, embedded in the executable) and the window class that the desktop
entry's StartupWMClass names, so a task bar shows the menu's icon and groups the window
under the menu's entry.

window-identity.py --nebulae PROGRAM --desktop DESKTOP_FILE --xwindow XWINDOW
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))

import xsession  # noqa: E402


def iconsizes(said):
    """The width and height of each image in xprop's _NET_WM_ICON: a list of images, each
    its width, its height and then its pixels."""
    numbers = [int(n) for n in said.partition("=")[2].replace(",", " ").split()]
    sizes = []
    while len(numbers) >= 2:
        width, height = numbers[:2]
        sizes.append((width, height))
        numbers = numbers[2 + width * height :]
    return sizes


class WindowIdentity(xsession.ProgramTest):
    def test_window_identity(self):
        with self.xserver(640, 480) as x, self.start(x, self.args.nebulae) as program:
            icons = iconsizes(x.run("xprop", "-len", "10000000", "-id", program.window,
                                    "-notype", "-format", "_NET_WM_ICON", "32c",
                                    "_NET_WM_ICON"))
            wmclass = x.run("xprop", "-id", program.window, "WM_CLASS").strip()
        for size in (48, 256):
            self.assertIn((size, size), icons, f"no {size} px window icon")
        with open(self.args.desktop) as entry:
            named = [line.strip().partition("=")[2] for line in entry
                     if line.startswith("StartupWMClass=")]
        self.assertEqual(len(named), 1, "the desktop entry's StartupWMClass")
        self.assertTrue(wmclass.endswith(f', "{named[0]}"'),
                        f"{wmclass} does not match StartupWMClass={named[0]}")
        self.say(f"icons {icons}, {wmclass}")


if __name__ == "__main__":
    sys.exit(xsession.main(WindowIdentity, __doc__, nebulae=dict(required=True),
                           desktop=dict(required=True)))
