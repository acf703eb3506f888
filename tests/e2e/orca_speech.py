"""Drives the running editor with xdotool while Orca follows it, and checks what Orca said.

After each step it reads the new SPEECH OUTPUT lines of Orca's debug log and checks that every
expected text was said, within a few seconds, and once; the whole run never says "Checking".
Prints what was said at each step. Exits 1 with a message on the first failure.
"""
import os
import re
import subprocess
import sys
import time

import pyatspi

LOG = os.environ["ORCA_LOG"]
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)' ?(?:voice=\w+)?\{")
PROMPT = 8.0  # seconds a text may take to be said on a loaded machine
SETTLE = 0.8  # then this long for anything said twice


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def xdotool(*args):
    return subprocess.run(("xdotool",) + args, check=True, capture_output=True,
                          text=True).stdout


class Orca:
    def __init__(self):
        self.pos = 0
        self.everything = []

    def new(self):
        with open(LOG, errors="replace") as f:
            f.seek(self.pos)
            text = f.read()
            self.pos = f.tell()
        said = [m.group(1) for m in map(UTTERANCE.search, text.splitlines()) if m]
        self.everything += said
        return said

    def step(self, name, action, expect, wait=PROMPT, from_start=False):
        """Runs action(), then checks that each text of `expect` is said once (counting from
        Orca's start with `from_start`)."""
        self.new()
        said = list(self.everything) if from_start else []
        action()
        deadline = time.monotonic() + wait
        while not all(any(e in s for s in said) for e in expect):
            if time.monotonic() > deadline:
                missing = [e for e in expect if not any(e in s for s in said)]
                fail(f"{name}: Orca did not say {missing}; it said {said}")
            time.sleep(0.1)
            said += self.new()
        time.sleep(SETTLE)
        said += self.new()
        for e in expect:
            times = sum(s.count(e) for s in said)
            if times != 1:
                fail(f"{name}: Orca said {e!r} {times} times: {said}")
        print(f"{name}: " + " | ".join(said))
        return said


def window(title):
    return xdotool("search", "--sync", "--onlyvisible", "--name", f"^{title}$").split()[0]


def keys(*names):
    def run():
        for k in names:
            xdotool("key", k)
            time.sleep(0.3)
    return run


def point(wid, x, y):
    xdotool("mousemove", "--window", wid, str(x), str(y))
    time.sleep(0.3)  # Orca takes the object under the pointer at the press


def click(wid, x, y, button="1"):
    def run():
        point(wid, x, y)
        xdotool("click", button)
    return run


BAR = 0  # the editor's menu bar, above the design's inner area; measured once the window is up


def cell(column, row):  # zero-based, the centre in the window
    return 3 + 18 * column + 9, BAR + 3 + 18 * row + 9


def drag(wid, start, end):
    def run():
        point(wid, *start)
        xdotool("mousedown", "1")
        time.sleep(0.2)
        xdotool("mousemove", "--window", wid, str(end[0]), str(end[1]))
        time.sleep(0.2)
        xdotool("mouseup", "1")
    return run


def map_filled(seconds=PROMPT):
    """Waits until every editor cell's description holds its what-if words, as a screen reader
    reads them over AT-SPI."""
    def descriptions():
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        editor = next((a for a in apps if a is not None and a.name == "Quorvix Level Editor"),
                      None)
        if editor is None:
            return []
        return [c.description for c in pyatspi.utils.findAllDescendants(
            editor, lambda c: c is not None and c.getRoleName() == "table cell")]

    deadline = time.monotonic() + seconds
    while True:
        got = descriptions()
        if len(got) == 64 and all("here:" in d and "checking" not in d for d in got):
            return
        if time.monotonic() > deadline:
            fail(f"the what-if map did not fill in: {got}")
        time.sleep(0.1)


def main():
    orca = Orca()
    orca.step("the editor opens", lambda: None,
              ["Quorvix Level Editor frame", "Board panel", "Row 1, column 1: Blank"], 30, True)
    wid1 = window("Quorvix Level Editor")
    global BAR
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid1],
                              capture_output=True, text=True).stdout
    BAR = int(re.search(r"HEIGHT=(\d+)", geometry).group(1)) - 151

    # The arrows: each cell once as the marker reaches it (Orca skips a focus that is already
    # stale when it gets to it, so each key waits for the cell before), and again at an edge.
    for key, cell_name in [("Right", "Row 1, column 2: Blank"), ("Right", "Row 1, column 3: Blank"),
                           ("Down", "Row 2, column 3: Blank")]:
        said = orca.step(key, keys(key), [cell_name])
        if len(said) != 1:
            fail(f"more than the marked cell was read: {said}")
    orca.step("Up", keys("Up"), ["Row 1, column 3: Blank"])
    orca.step("Up at the top edge", keys("Up"), ["Row 1, column 3: Blank"])

    # The palette: radio buttons as any, picked with Space.
    orca.step("Shift+Tab to the palette", keys("shift+Tab"), ["BlockC", "radio button"])
    orca.step("Up", keys("Up"), ["BlockB"])
    orca.step("Up", keys("Up"), ["BlockA"])
    orca.step("Space picks BlockA", keys("space"), ["selected"])
    orca.step("Tab back to the board", keys("Tab"), ["Row 1, column 3: Blank"])

    # Paints, with the live check's answer once it settles.
    orca.step("Space paints", keys("space"), ["Row 1, column 3: BlockA", "Unsolvable in 99"])
    orca.step("Left", keys("Left"), ["Row 1, column 2: Blank"])
    orca.step("Left", keys("Left"), ["Row 1, column 1: Blank"])
    orca.step("Space", keys("space"), ["Row 1, column 1: BlockA", "Clears in 1 of 4"])
    orca.step("a click paints", click(wid1, *cell(4, 2)),
              ["Row 3, column 5: BlockA", "Clears in 2 of 4"])
    orca.step("a drag paints", drag(wid1, cell(5, 2), cell(6, 2)),
              ["Row 3, column 6: BlockA", "Row 3, column 7: BlockA", "Clears in 1 of 4"])
    orca.step("a click that changes nothing", click(wid1, *cell(6, 2)),
              ["Row 3, column 7: BlockA"])

    # The what-if map: a cell heard as the marker reaches it says what painting BlockA there
    # would do, and hidden again, only its name.
    orca.step("Ctrl+I shows the map", keys("ctrl+i"), [])
    map_filled()
    orca.step("Down on the map", keys("Down"),
              ["Row 4, column 7: Blank", "BlockA here: clears in 1; now 1"])
    orca.step("Up on the map", keys("Up"),
              ["Row 3, column 7: BlockA", "BlockA here: no change; now 1"])
    orca.step("Ctrl+I hides the map", keys("ctrl+i"), [])
    for key, cell_name in [("Down", "Row 4, column 7: Blank"), ("Up", "Row 3, column 7: BlockA")]:
        said = orca.step(f"{key} with the map hidden", keys(key), [cell_name])
        if any("here:" in s for s in said):
            fail(f"the hidden map was read: {said}")

    # Paste Level's refusal is a message box, which Orca reads as an alert.
    subprocess.run(["xclip", "-selection", "clipboard"], input="no listing here\n",
                   text=True, check=True)
    orca.step("Ctrl+V with no listing", keys("ctrl+v"),
              ["Stop!", "line 1: expected a label line"])
    orca.step("the message closes", keys("Return"),
              ["Quorvix Level Editor frame", "Row 3, column 7: BlockA"])

    # The test window: the window, the board, the moves; every tilt once it has settled.
    orca.step("Test", click(wid1, 248, BAR + 120),
              ["Test Level frame", "Board panel", "Max: 4, 5 blocks left"])
    wid2 = window("Test Level")
    orca.step("Up", keys("Up"), ["Up: 3 blocks vanished, 2 left. Max: 3."])
    orca.step("Up again", keys("Up"), ["Up again is not allowed"])
    orca.step("Left clears", keys("Left"), ["Left: 2 blocks vanished. Cleared. Max: 2."])
    orca.step("Right", keys("Right"), ["Right: no block vanished, 0 left. Max: 1."])
    orca.step("Down", keys("Down"), ["Down: no block vanished, 0 left. Max: 0."])
    orca.step("Up with no moves left", keys("Up"), ["No moves left"])
    orca.step("Where Am I on the board", keys("KP_Enter"),
              ["Board panel", "Max: 0, no blocks left"])
    orca.step("Reload Level", click(wid2, 244, 120), ["Level reloaded. Max: 4"])

    # The solution aids say their moves.
    def menu_first_item():
        click(wid2, 60, 60, "3")()
        time.sleep(0.5)
        keys("Down")()
    orca.step("the board's menu", menu_first_item, ["Play Solution"])
    orca.step("Show Hint", keys("Down", "Return"), ["Show Hint", "Hint: Left."])
    orca.step("the board's menu again", menu_first_item, ["Play Solution"])
    orca.step("Play Solution", keys("Return"),
              ["Solution: Left.", "Left: 5 blocks vanished. Cleared. Max: 3."])

    checking = [s for s in orca.everything if "Checking" in s]
    if checking:
        fail(f"Orca said {checking}")
    print("orca e2e: passed")


if __name__ == "__main__":
    main()
