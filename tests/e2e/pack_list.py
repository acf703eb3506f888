"""Reads the Level Pack window over AT-SPI as a screen reader does and reorders its levels with
the keyboard and with a drag, saving after each; the saved file's labels are checked each time.
Usage: pack_list.py PACKFILE. Exits 1 with a message on the first failure.
"""
import re
import subprocess
import sys
import time

import pyatspi

TITLE = "Level Pack \u2014 pack.asm"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def until(what, probe, seconds=10.0):
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            fail(what)
        time.sleep(0.05)


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "Quorvix Level Editor":
            return a
    return None


def pack_window():
    a = app()
    if a is None:
        return None
    for i in range(a.childCount):
        w = a.getChildAtIndex(i)
        if w is not None and w.name.startswith(TITLE):
            return w
    return None


def find(root, test):
    found = []

    def walk(node):
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None:
                continue
            if test(child):
                found.append(child)
            walk(child)

    walk(root)
    return found


def rows(window):
    # The table's first cell of each row reads the whole row: "N of M: caption" and the results.
    return [c for c in find(window, lambda c: c.getRoleName() == "table cell"
                            and re.match(r"^\d+ of \d+: ", c.name or ""))]


def labels(path):
    with open(path, encoding="latin-1") as f:
        return [line.rstrip("\r\n")[:-1] for line in f if re.match(r"^[^;.\s][^\r\n]*:\r?$", line)]


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)
    time.sleep(0.1)


def centre(item):
    box = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2, box


def saved(path, want, what):
    until(f"{what}: the file holds {labels(path)}, not {want}", lambda: labels(path) == want)
    print(f"{what}: saved as {want}")


def main():
    path = sys.argv[1]
    window = until("no Level Pack window", pack_window)
    want = [
        "1 of 4: Level1_0, Clears in 3 of 4",
        "2 of 4: Level1_1, Unsolvable in 6",
        "3 of 4: Level1_2, Clears in 1 of 3; password \"GKOW\" would be refused by Save: "
        "character 3 is not one of BCDFGHJKLMNPQRSTVWXZ1234567",
        "4 of 4: Level1_0, Unsolvable in 2; caption also used by level 1",
    ]
    until(f"the rows read {[r.name for r in rows(window)]}, not {want}",
          lambda: [r.name for r in rows(window)] == want, 30)
    print("the pack list reads each row's number, caption and results")

    # The keyboard: choose the first row, Ctrl+Down moves it below the second, Ctrl+S saves.
    x, y, _ = centre(rows(window)[0])
    xdo("mousemove", str(x), str(y), "click", "1")
    xdo("key", "Down", "Up", "ctrl+Down")
    xdo("key", "ctrl+s")
    saved(path, ["Level1_1", "Level1_0", "Level1_2", "Level1_0"], "Ctrl+Down")

    # A drag of the third row onto the top of the first.
    x3, y3, _ = centre(rows(window)[2])
    x1, _, box1 = centre(rows(window)[0])
    xdo("mousemove", str(x3), str(y3), "mousedown", "1")
    for step in range(1, 11):
        xdo("mousemove", str(x3), str(y3 + (box1.y + 4 - y3) * step // 10))
    xdo("mouseup", "1")
    until("the drag moved nothing",
          lambda: rows(window)[0].name.startswith("1 of 4: Level1_2"))
    xdo("key", "ctrl+s")
    saved(path, ["Level1_2", "Level1_1", "Level1_0", "Level1_0"], "drag")


main()
