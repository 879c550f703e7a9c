"""A Wine prefix of a test's own, for what must not touch the prefix other tests share:
registry settings such as the display's DPI, or a program installed and uninstalled.

Wine keeps one server per prefix, so a private prefix also has a server of its own; it is
started with no output to hold open (ctest waits on the output of whatever a test starts).
"""

import contextlib
import os
import shutil
import subprocess
import tempfile

QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wine(*command, timeout=60):
    """Runs a Windows command under Wine in the current prefix; its output, and whether it
    succeeded."""
    result = subprocess.run(["wine", *map(str, command)], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, errors="replace", timeout=timeout)
    return result.returncode == 0, result.stdout


def endwine(timeout=60):
    """Ends every program of the current prefix and its server, and waits until it has."""
    subprocess.run(["wineserver", "-k"], timeout=timeout, **QUIET)
    subprocess.run(["wineserver", "-w"], timeout=timeout, **QUIET)


@contextlib.contextmanager
def privatewine(registry=()):
    """A fresh prefix, named by WINEPREFIX in this process's environment, and so for every
    program it starts, while the block runs; registry holds (key, name, type, data) values
    to set in it first. Afterwards its programs and server are ended, the prefix removed
    and WINEPREFIX set back."""
    before = os.environ.get("WINEPREFIX")
    folder = tempfile.mkdtemp(prefix="nebulae-wine-")
    os.environ["WINEPREFIX"] = folder
    try:
        subprocess.run(["wineboot", "--init"], timeout=300, check=True, **QUIET)
        for key, name, kind, data in registry:
            done, said = wine("reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f")
            if not done:
                raise RuntimeError(f"reg add {key} /v {name} failed: {said}")
        yield folder
    finally:
        try:
            endwine()
        finally:
            shutil.rmtree(folder, ignore_errors=True)
            if before is None:
                del os.environ["WINEPREFIX"]
            else:
                os.environ["WINEPREFIX"] = before
