#!/usr/bin/env python3
"""The Windows setup program as a user meets it, under Wine in a prefix of its own: made by
`cpack -G NSIS`, a 64-bit program; installed silently (/S), with the program's files, a
Start-menu shortcut and an Apps & features entry, each checked itself; the installed
program through the end-to-end tests of the shipped program (e2e.py start, click, close);
then uninstalled silently by the command its entry names, leaving nothing behind.

installer.py [--cpack CPACK] --config BUILD/CPackConfig.cmake --version 1.0.0
             --probe nebulae_probe.exe --xwindow xwindow
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "e2e")
sys.path.insert(0, E2E)

from privatewine import endwine, privatewine, wine  # noqa: E402
from xsession import Failure, check  # noqa: E402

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


def makesetup(cpack, config, folder):
    """cpack -G NSIS into folder: the one setup program it made, checked to be 64-bit."""
    result = subprocess.run([cpack, "-G", "NSIS", "--config", config, "-B", folder],
                            capture_output=True, text=True, timeout=300)
    check(result.returncode == 0, f"cpack -G NSIS failed:\n{result.stdout}{result.stderr}")
    made = [name for name in os.listdir(folder) if name.endswith(".exe")]
    check(len(made) == 1, f"cpack made {made}, not one setup program")
    setup = os.path.join(folder, made[0])
    with open(setup, "rb") as file:
        image = file.read(4096)
    at = struct.unpack_from("<I", image, 0x3C)[0]  # the PE header
    machine = struct.unpack_from("<H", image, at + 4)[0]
    magic = struct.unpack_from("<H", image, at + 24)[0]
    check(image[:2] == b"MZ" and image[at : at + 4] == b"PE\0\0", f"{made[0]} is no PE file")
    check((machine, magic) == (0x8664, 0x20B),
          f"{made[0]} is not a PE32+ x86-64 program: machine {machine:#x}, magic {magic:#x}")
    return setup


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


def unixpath(windowspath):
    result = subprocess.run(["winepath", "-u", windowspath], capture_output=True, text=True,
                            timeout=60)
    check(result.returncode == 0, f"winepath -u {windowspath} failed")
    return os.path.realpath(result.stdout.strip())


def check_entry(version):
    """The Apps & features entry: its values, and where it says the program is."""
    entry = registry(UNINSTALL_KEY)
    check(entry is not None, f"no uninstall entry {UNINSTALL_KEY}")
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
    check(not wrong, f"the uninstall entry has {wrong}, not {expected}")
    check(int(values.get("EstimatedSize", "0"), 16) > 0, "the uninstall entry gives no size")
    return values, location


def check_installed(prefix, before, location):
    """The files the installation added, exactly: the program's folder under
    %LOCALAPPDATA%\\Programs and the Start-menu shortcut, which starts nebulae.exe."""
    folder = unixpath(location)
    user = folder
    for _ in FOLDER:
        user = os.path.dirname(user)
    check(os.path.join(user, *FOLDER) == folder,
          f"installed in {location}, not in %LOCALAPPDATA%\\Programs\\Nebulae")
    drive = os.path.realpath(os.path.join(prefix, "drive_c"))
    home = os.path.relpath(user, drive)
    expected = {os.path.join(home, *FOLDER[:n]) for n in range(len(PROGRAMS), len(FOLDER) + 1)}
    expected |= {os.path.join(home, *FOLDER, name) for name in FILES}
    expected.add(os.path.join(home, *SHORTCUT))
    added = tree(prefix) - before
    missing = expected - before - added
    check(not missing, f"missing after the install: {sorted(missing)}")
    check(added <= expected, f"the install added more: {sorted(added - expected)}")

    with open(os.path.join(user, *SHORTCUT), "rb") as file:
        link = file.read()
    check(link[:4] == b"\x4c\0\0\0", "the Start-menu shortcut is no shell link")
    target = location + "\\nebulae.exe"
    check(target.encode("ascii") in link or target.encode("utf-16-le") in link,
          f"the Start-menu shortcut does not start {target}")
    return folder, len(added)


def e2e(args, program):
    """The end-to-end tests of the shipped program, on the installed one."""
    said = []
    for name in ("start", "click", "close"):
        result = subprocess.run(
            [sys.executable, os.path.join(E2E, "e2e.py"), name, "--nebulae", program,
             "--probe", args.probe, "--xwindow", args.xwindow, "--launcher", "wine"],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
        check(result.returncode == 0, f"e2e.py {name} failed on the installed program:\n"
                                      f"{result.stdout}{result.stderr}")
        said.append(result.stdout.strip())
    return said


def uninstall(values):
    """Runs the entry's quiet uninstall command and waits until every Wine program of the
    prefix has ended: the uninstaller returns at once, its copy in the temporary folder
    doing the work."""
    quiet = values["QuietUninstallString"]
    program, options = quiet[1:].split('" ', 1)
    endwine()  # a server the end-to-end tests kept running would never end by itself
    done, said = wine(program, *options.split(), timeout=120)
    check(done, f"{quiet} failed: {said}")
    subprocess.run(["wineserver", "-w"], timeout=120, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("--config", required=True, help="the build's CPackConfig.cmake")
    parser.add_argument("--version", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--xwindow", required=True)
    args = parser.parse_args()
    try:
        with tempfile.TemporaryDirectory(prefix="nebulae-setup-") as scratch:
            setup = makesetup(args.cpack, args.config, scratch)
            size = os.path.getsize(setup)
            with privatewine() as prefix:
                before = tree(prefix)
                software = registry(r"HKCU\Software")
                wine(setup, "/S", timeout=120)  # what it installed tells, not its status
                values, location = check_entry(args.version)
                folder, added = check_installed(prefix, before, location)
                said = e2e(args, os.path.join(folder, "nebulae.exe"))

                uninstall(values)
                check(registry(UNINSTALL_KEY) is None, "the uninstall entry is still there")
                left = {path for path in tree(prefix) - before
                        if not UNINSTALLER_COPY.fullmatch(path)}
                check(not left, f"the uninstall left {sorted(left)}")
                gone = before - tree(prefix)
                check(not gone, f"the uninstall took away {sorted(gone)}")
                now = registry(r"HKCU\Software")
                changed = sorted(key for key in software.keys() | now.keys()
                                 if software.get(key) != now.get(key)
                                 and not key[0].startswith(WINE_OWN))
                check(not changed, f"the uninstall left the user's registry changed: {changed}")
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"installer: FAILED: {failure}", file=sys.stderr)
        return 1
    print(f"installer: passed: a {size} byte 64-bit setup program installed {added} files "
          f"and folders in {location} silently, with the Start-menu shortcut and the "
          "uninstall entry; " + "; ".join(said) + "; uninstalled silently, nothing left")
    return 0


if __name__ == "__main__":
    sys.exit(main())
