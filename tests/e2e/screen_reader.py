"""Reads the running editor as a screen reader does, over AT-SPI, while driving it with xdotool.

Checks the cells' names in both windows and that a paint renames its cell; that each window
opens with the board focused; that the test window's moves label sits where the centring rule
puts it with the real window frame, from the first activation on; and that the window system's
close of the test window unloads it, so that the next Test opens it at its first place.
Exits 1 with a message on the first failure.
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

CELL = re.compile(r"^Row ([1-8]), column ([1-8]): (Blank|Wall|Stone|BlockA|BlockB|BlockC)$")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def until(what, probe, seconds=5.0):
    """Polls probe() until it gives something true; fails with `what` after `seconds`."""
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


def frame(title):
    a = app()
    if a is None:
        return None
    for i in range(a.childCount):
        w = a.getChildAtIndex(i)
        if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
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


def cells(window):
    # The editor's cells are table cells that take the focus, the test window's pictures.
    named = [c for c in find(window, lambda c: c.getRoleName() in ("table cell", "image"))
             if CELL.match(c.name)]
    return {(int(m.group(1)), int(m.group(2))): c for c in named for m in [CELL.match(c.name)]}


def check_cells(window, label, painted):
    got = cells(window)
    if len(got) != 64:
        fail(f"{label}: {len(got)} named cells, not 64")
    for (row, column), cell in got.items():
        want = f"Row {row}, column {column}: {painted.get((row, column), 'Blank')}"
        if cell.name != want:
            fail(f"{label}: cell named {cell.name!r}, expected {want!r}")
    print(f"{label}: 64 cells named by place and tile")


def names_announced(action, want, seconds=5.0):
    """Runs action() while listening as a screen reader does; true once a name-change event
    announces the name `want`."""
    heard = []

    def on_event(event):
        heard.append(event.source.name if event.source else None)
        if want in heard:
            pyatspi.Registry.stop()

    def start():
        action()
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name")
    GLib.idle_add(start)
    GLib.timeout_add(int(seconds * 1000), give_up)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, "object:property-change:accessible-name")
    return want in heard


def focused(window):
    hits = find(window, lambda c: c.getState().contains(pyatspi.STATE_FOCUSED))
    return hits[0] if hits else None


def xwindow(title):
    out = run("xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{title}$")
    return out.split()[0]


def inner_origin(wid):
    info = run("xwininfo", "-id", wid)
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    w = int(re.search(r"Width:\s+(\d+)", info).group(1))
    return x, y, w


def frame_extents(wid):
    out = run("xprop", "-id", wid, "_NET_FRAME_EXTENTS")
    numbers = [int(n) for n in re.findall(r"\d+", out.split("=", 1)[-1])]
    return numbers if len(numbers) == 4 else None


def menu_bar(wid):
    """The height of the editor's menu bar, above the design's 151-pixel inner area."""
    out = run("xdotool", "getwindowgeometry", "--shell", wid)
    return int(re.search(r"HEIGHT=(\d+)", out).group(1)) - 151


def click(wid, x, y):
    run("xdotool", "mousemove", "--window", wid, str(x), str(y), "click", "1")
    time.sleep(0.1)


def label_check(form2, wid, text):
    """The moves label shows `text` and sits where the rule puts it with the real frame."""
    label = until(f"no label {text!r} in the test window",
                  lambda: next(iter(find(form2, lambda c: c.getRoleName() == "label"
                                         and c.name == text)), None))
    extents = until("the window manager gave the test window no frame extents",
                    lambda: frame_extents(wid))
    x, _, width = inner_origin(wid)
    outer = width + extents[0] + extents[1]
    box = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    line = 160  # the vertical line, 2400 twips
    want = (outer - box.width - line) // 2 + line
    if box.x - x != want:
        fail(f"label {text!r} at {box.x - x}, the rule with outer width {outer} gives {want}")
    print(f"label {text!r} at x = {want} of the inner area, outer width {outer}")
    return want


def main():
    editor = until("the editor window is not in the accessibility tree",
                   lambda: frame("Quorvix Level Editor"), 20)
    wid1 = xwindow("Quorvix Level Editor")
    bar = menu_bar(wid1)  # the inner area starts below it
    run("xdotool", "windowactivate", "--sync", wid1)
    check_cells(editor, "editor at start", {})
    board = until("nothing focused in the editor", lambda: focused(editor))
    if board.name != "Board, 8 by 8":
        fail(f"the editor opens with {board.getRoleName()} {board.name!r} focused, not the board")
    print("editor opens with the board focused")
    table = board.queryTable()
    at = table.getAccessibleAt(1, 2)
    if (table.nRows, table.nColumns) != (8, 8) or at is None or \
            at.name != "Row 2, column 3: Blank":
        fail(f"the board reads as {table.nRows} x {table.nColumns} cells, row 2 column 3 as "
             f"{at.name if at else None!r}")
    print("the board reads as a table of 8 x 8 cells")
    names = {c.name for c in find(editor, lambda c: c.getRoleName() == "radio button")}
    if names != {f"{tile}, {k} of 6" for k, tile in
                 enumerate(["Blank", "Wall", "Stone", "Block A", "Block B", "Block C"], 1)}:
        fail(f"radio buttons named {sorted(names)}")
    fields = [c.name for c in find(editor, lambda c: c.getRoleName() == "text")]
    if fields != ["Caption", "Max", "Pass"]:
        fail(f"text fields named {fields}")

    # Paint a wall at row 2, column 3 and a stone at row 1, column 5: the names follow, and a
    # listening screen reader hears the new one.
    click(wid1, 168, 8 + 23 + 11 + bar)
    if not names_announced(lambda: click(wid1, 3 + 18 * 2 + 9, 3 + 18 * 1 + 9 + bar),
                           "Row 2, column 3: Wall"):
        fail("no name change announced for the painted cell")
    until("the painted cell kept its name",
          lambda: cells(editor)[(2, 3)].name == "Row 2, column 3: Wall")
    print("a paint renames its cell and announces it: Row 2, column 3: Wall")
    click(wid1, 168, 8 + 23 * 2 + 11 + bar)
    click(wid1, 3 + 18 * 4 + 9, 3 + 9 + bar)
    painted = {(2, 3): "Wall", (1, 5): "Stone"}
    until("the stone's cell kept its name", lambda: cells(editor)[(1, 5)].name.endswith("Stone"))

    # Test: the board is copied, focused, and the label is centred with the frame at once.
    click(wid1, 248, 120 + bar)
    form2 = until("no test window in the accessibility tree", lambda: frame("Test Level"))
    wid2 = xwindow("Test Level")
    until("the test window cells did not follow the editor",
          lambda: cells(form2)[(2, 3)].name == "Row 2, column 3: Wall")
    check_cells(form2, "test window", painted)
    run("xdotool", "windowactivate", "--sync", wid2)
    board = until("nothing focused in the test window", lambda: focused(form2))
    if board.name != "Board":
        fail(f"the test window opens with {board.name!r} focused, not the board")
    print("test window opens with the board focused")
    first = label_check(form2, wid2, "Max: 4")
    run("xdotool", "key", "Down")
    until("the tilt did not rename the stone's cells",
          lambda: cells(form2)[(8, 5)].name == "Row 8, column 5: Stone"
          and cells(form2)[(1, 5)].name == "Row 1, column 5: Blank")
    print("a tilt renames the cells it changes")
    if label_check(form2, wid2, "Max: 3") != first:
        fail("the label moved at the first tilt")

    # Dragged away, then closed from the title bar: the next Test loads it at the first place.
    start = inner_origin(wid2)[:2]
    run("xdotool", "windowmove", wid2, "420", "430")
    until("the test window did not move", lambda: inner_origin(wid2)[:2] != start)
    run("xdotool", "windowactivate", "--sync", wid2)
    run("xdotool", "key", "alt+F4")
    until("the title-bar close left the test window shown", lambda: frame("Test Level") is None)
    run("xdotool", "windowactivate", "--sync", wid1)
    click(wid1, 248, 120 + bar)
    form2 = until("no test window after Test", lambda: frame("Test Level"))
    wid2 = xwindow("Test Level")
    until(f"the reloaded test window is not at {start}",
          lambda: inner_origin(wid2)[:2] == start)
    label_check(form2, wid2, "Max: 4")
    print(f"title-bar close, then Test: the window opens again at {start}")
    print("screen reader e2e: passed")


if __name__ == "__main__":
    main()
