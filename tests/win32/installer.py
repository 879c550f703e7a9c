#!/usr/bin/env python3
"""The Windows setup program as a user meets it, under Wine in a prefix of its own: made by
`cpack -G NSIS`, a 64-bit program; installed silently (/S), with the program's files, a
Start-menu shortcut and an Apps & features entry, each checked itself; the installed
program through the end-to-end tests of the shipped program (e2e.py start, click, close);
then uninstalled silently by the command its entry names, leaving nothing behind.

installer.py [--cpack CPACK] --config BUILD/CPackConfig.cmake --version 1.0.0
             --probe nebulae_probe.exe --xwindow xwindow
"""

import os
import re
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "e2e")
sys.path.insert(0, E2E)

import xsession  # noqa: E402
from privatewine import endwine, privatewine, wine  # noqa: E402

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Nebulae"
PROGRAMS = ("AppData", "Local", "Programs")  # %LOCALAPPDATA%\Programs, under the user's folder
FOLDER = PROGRAMS + ("Nebulae",)
SHORTCUT = ("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
            "Nebulae!.lnk")
WINE_OWN = r"HKEY_CURRENT_USER\Software\Wine"  # what Wine keeps of its sessions
FILES = ("nebulae.exe", "LICENSE.txt", "README.txt", "Uninstall.exe")
# The uninstaller runs from a copy of itself in the user's temporary folder (~nsuN.tmp),
# which it cannot remove while it runs: it is left to Windows' clean-up of that folder.
UNINSTALLER_COPY = re.compile(r"users/[^/]+/Temp/~nsu[^/]*\.tmp(/[^/]+)?")


def tree(prefix):
    """Every file and folder of the prefix's drive C, relative to it, but for the Windows
    folder, where Wine's services write caches of their own whenever they start, and which
    a program installed for one user cannot write to on Windows."""
    root = os.path.join(prefix, "drive_c")
    found = set()
    for folder, folders, files in os.walk(root):
        if folder == root:
            folders.remove("windows")
        for name in folders + files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def unixpath(windowspath):
    result = subprocess.run(["winepath", "-u", windowspath], capture_output=True, text=True,
                            timeout=60)
    if result.returncode != 0:
        raise RuntimeError(f"winepath -u {windowspath} failed")
    return os.path.realpath(result.stdout.strip())


def registry(key):
    """The values of a key and its subkeys as {(subkey, name): (type, data)}; None when
    the key does not exist."""
    done, said = wine("reg", "query", key, "/s")
    if not done:
        return None
    values, subkey = {}, None
    for line in said.splitlines():
        if line.startswith("HKEY_"):
            subkey = line.strip()
        elif line.startswith("    "):
            name, kind, *data = line.strip().split("    ", 2)
            values[(subkey, name)] = (kind, data[0] if data else "")
    return values


class Installer(xsession.ProgramTest):
    def makesetup(self, cpack, config, folder):
        """cpack -G NSIS into folder: the one setup program it made, checked to be 64-bit."""
        result = subprocess.run([cpack, "-G", "NSIS", "--config", config, "-B", folder],
                                capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 0,
                         f"cpack -G NSIS failed:\n{result.stdout}{result.stderr}")
        made = [name for name in os.listdir(folder) if name.endswith(".exe")]
        self.assertEqual(len(made), 1, f"cpack made {made}, not one setup program")
        setup = os.path.join(folder, made[0])
        with open(setup, "rb") as file:
            image = file.read(4096)
        at = struct.unpack_from("<I", image, 0x3C)[0]  # the PE header
        machine = struct.unpack_from("<H", image, at + 4)[0]
        magic = struct.unpack_from("<H", image, at + 24)[0]
        self.assertTrue(image[:2] == b"MZ" and image[at : at + 4] == b"PE\0\0",
                        f"{made[0]} is no PE file")
        self.assertEqual((machine, magic), (0x8664, 0x20B),
                         f"{made[0]} is not a PE32+ x86-64 program: machine {machine:#x}, "
                         f"magic {magic:#x}")
        return setup

    def check_entry(self, version):
        """The Apps & features entry: its values, and where it says the program is."""
        entry = registry(UNINSTALL_KEY)
        self.assertIsNotNone(entry, f"no uninstall entry {UNINSTALL_KEY}")
        values = {name: data for (_, name), (_, data) in entry.items()}
        location = values.get("InstallLocation", "")
        uninstaller = location + "\\Uninstall.exe"
        expected = {"DisplayName": "Nebulae!", "DisplayVersion": version,
                    "Publisher": "The Nebulae! developers",
                    "DisplayIcon": location + "\\nebulae.exe,0",
                    "UninstallString": f'"{uninstaller}"',
                    "QuietUninstallString": f'"{uninstaller}" /S',
                    "NoModify": "0x1", "NoRepair": "0x1"}
        wrong = {name: values.get(name) for name, value in expected.items()
                 if values.get(name) != value}
        self.assertEqual(wrong, {}, f"the uninstall entry's values, not {expected}")
        self.assertGreater(int(values.get("EstimatedSize", "0"), 16), 0,
                           "the uninstall entry gives no size")
        return values, location

    def check_installed(self, prefix, before, location):
        """The files the installation added, exactly: the program's folder under
        %LOCALAPPDATA%\\Programs and the Start-menu shortcut, which starts nebulae.exe."""
        folder = unixpath(location)
        user = folder
        for _ in FOLDER:
            user = os.path.dirname(user)
        self.assertEqual(os.path.join(user, *FOLDER), folder,
                         f"installed in {location}, not in %LOCALAPPDATA%\\Programs\\Nebulae")
        drive = os.path.realpath(os.path.join(prefix, "drive_c"))
        home = os.path.relpath(user, drive)
        expected = {os.path.join(home, *FOLDER[:n]) for n in range(len(PROGRAMS), len(FOLDER) + 1)}
        expected |= {os.path.join(home, *FOLDER, name) for name in FILES}
        expected.add(os.path.join(home, *SHORTCUT))
        added = tree(prefix) - before
        missing = expected - before - added
        self.assertEqual(sorted(missing), [], "missing after the install")
        self.assertEqual(sorted(added - expected), [], "what the install added more")

        with open(os.path.join(user, *SHORTCUT), "rb") as file:
            link = file.read()
        self.assertEqual(link[:4], b"\x4c\0\0\0", "the Start-menu shortcut is no shell link")
        target = location + "\\nebulae.exe"
        self.assertTrue(target.encode("ascii") in link or target.encode("utf-16-le") in link,
                        f"the Start-menu shortcut does not start {target}")
        return folder, len(added)

    def e2e(self, program):
        """The end-to-end tests of the shipped program, on the installed one."""
        said = []
        for name in ("start", "click", "close"):
            result = subprocess.run(
                [sys.executable, os.path.join(E2E, "e2e.py"), name, "--nebulae", program,
                 "--probe", self.args.probe, "--xwindow", self.args.xwindow,
                 "--launcher", "wine"],
                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
            self.assertEqual(result.returncode, 0, f"e2e.py {name} failed on the installed "
                                                   f"program:\n{result.stdout}{result.stderr}")
            said.append(result.stdout.strip())
        return said

    def uninstall(self, values):
        """Runs the entry's quiet uninstall command and waits until every Wine program of the
        prefix has ended: the uninstaller returns at once, its copy in the temporary folder
        doing the work."""
        quiet = values["QuietUninstallString"]
        program, options = quiet[1:].split('" ', 1)
        endwine()  # a server the end-to-end tests kept running would never end by itself
        done, said = wine(program, *options.split(), timeout=120)
        self.assertTrue(done, f"{quiet} failed: {said}")
        subprocess.run(["wineserver", "-w"], timeout=120, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def test_installer(self):
        args = self.args
        with tempfile.TemporaryDirectory(prefix="nebulae-setup-") as scratch:
            setup = self.makesetup(args.cpack, args.config, scratch)
            size = os.path.getsize(setup)
            with privatewine() as prefix:
                before = tree(prefix)
                software = registry(r"HKCU\Software")
                wine(setup, "/S", timeout=120)  # what it installed tells, not its status
                values, location = self.check_entry(args.version)
                folder, added = self.check_installed(prefix, before, location)
                said = self.e2e(os.path.join(folder, "nebulae.exe"))

                self.uninstall(values)
                self.assertIsNone(registry(UNINSTALL_KEY), "the uninstall entry is still there")
                left = {path for path in tree(prefix) - before
                        if not UNINSTALLER_COPY.fullmatch(path)}
                self.assertEqual(left, set(), "what the uninstall left")
                gone = before - tree(prefix)
                self.assertEqual(gone, set(), "what the uninstall took away")
                now = registry(r"HKCU\Software")
                changed = sorted(key for key in software.keys() | now.keys()
                                 if software.get(key) != now.get(key)
                                 and not key[0].startswith(WINE_OWN))
                self.assertEqual(changed, [], "what the uninstall left changed in the user's "
                                              "registry")
        self.say(f"a {size} byte 64-bit setup program installed {added} files and folders in "
                 f"{location} silently, with the Start-menu shortcut and the uninstall entry; "
                 + "; ".join(said) + "; uninstalled silently, nothing left")


if __name__ == "__main__":
    sys.exit(xsession.main(
        Installer, __doc__, cpack=dict(default="cpack"),
        config=dict(required=True, help="the build's CPackConfig.cmake"),
        version=dict(required=True), probe=dict(required=True)))
