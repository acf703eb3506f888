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
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:voice=\w+)?\{", re.S)
PROMPT = 8.0  # seconds a text may take to be said on a loaded machine
SETTLE = 0.8  # then this long for anything said twice


# ORCA_RECORD=1: a step that misses its words is printed and the run goes on, to record what
# a build says.
RECORD = os.environ.get("ORCA_RECORD") == "1"


def fail(message, record=False):
    if record and RECORD:
        print("MISSED: " + message)
        return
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
        with open(LOG, "rb") as f:
            f.seek(self.pos)
            data = f.read()
        # Whole lines only; an utterance may run over several, and one not yet ended waits.
        data = data[:data.rfind(b"\n") + 1]
        entries = re.split(rb"\n(?=\d\d:\d\d:\d\d\.\d+ - )", data)
        if b"SPEECH OUTPUT: '" in entries[-1] and \
                not UTTERANCE.search(entries[-1].decode(errors="replace")):
            data = data[:len(data) - len(entries.pop())]
        self.pos += len(data)
        said = [m.group(1) for m in
                (UTTERANCE.search(e.decode(errors="replace")) for e in entries) if m]
        self.everything += said
        return said

    def step(self, name, action, expect, wait=PROMPT, from_start=False, never=()):
        """Runs action(), then checks that each text of `expect` is said once (counting from
        Orca's start with `from_start`) and no text of `never` at all."""
        self.new()
        said = list(self.everything) if from_start else []
        action()
        deadline = time.monotonic() + wait
        while not all(any(e in s for s in said) for e in expect):
            if time.monotonic() > deadline:
                missing = [e for e in expect if not any(e in s for s in said)]
                fail(f"{name}: Orca did not say {missing}; it said {said}", True)
                break
            time.sleep(0.1)
            said += self.new()
        time.sleep(SETTLE)
        said += self.new()
        for e in expect:
            times = sum(s.count(e) for s in said)
            if times > 1:
                fail(f"{name}: Orca said {e!r} {times} times: {said}", True)
        for n in never:
            if any(n in s for s in said):
                fail(f"{name}: Orca said {n!r}: {said}", True)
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


def activate(wid):
    def run():
        xdotool("windowactivate", "--sync", wid)
    return run


def pack_rows(title):
    """How many rows the pack window's table has, as a screen reader finds them."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is None or a.name != "Quorvix Level Editor":
            continue
        for j in range(a.childCount):
            w = a.getChildAtIndex(j)
            if w is not None and w.name.startswith(title):
                tables = pyatspi.utils.findAllDescendants(
                    w, lambda c: c is not None and c.getRoleName() == "table")
                return tables[0].queryTable().nRows if tables else -1
    return -1


def editor_and_pack(orca, wid1):
    """The board's keys, Suggest Level, the what-if map's end, the palette and the fields, then
    a pack: its list, a deleted level, Save and a cancelled file chooser."""
    orca.step("back to the editor", activate(wid1), ["Quorvix Level Editor frame", "Test"])
    orca.step("a click on the board", click(wid1, *cell(6, 2)), ["Row 3, column 7: BlockA"])
    orca.step("Home", keys("Home"), ["Row 3, column 1: Blank"])
    orca.step("End", keys("End"), ["Row 3, column 8: Blank"])
    orca.step("Right at the edge", keys("Right"), [], never=["notification", "Row"])
    orca.step("Ctrl+Home", keys("ctrl+Home"), ["Row 1, column 1: BlockA"])
    orca.step("Ctrl+End", keys("ctrl+End"), ["Row 8, column 8: Blank"])

    # Suggest Level: its start once, and its end: five As in exactly 4 moves are not found in
    # time, and a box offers the nearest; a pasted pair for 1 move is found.
    orca.step("Ctrl+G suggests", keys("ctrl+g"),
              ["Suggesting a level of 4 moves", "No level of exactly 4 moves was found"], wait=20)
    orca.step("Escape closes the offer", keys("Escape"), ["Row 8, column 8: Blank"])
    subprocess.run(["xclip", "-selection", "clipboard"], text=True, check=True,
                   input="Twin:\r\n.db $30,$00,$00,$03\r\n" + ".db $00,$00,$00,$00\r\n" * 7 +
                   ".db 1\r\n.db \"GKMW\"\r\n")
    orca.step("Ctrl+V pastes a level", keys("ctrl+v"), ["Pasted Twin, Max 1", "Clears in 1 of 1"])
    orca.step("Ctrl+G suggests again", keys("ctrl+g"),
              ["Suggesting a level of 1 move", "Suggested: clears in 1 of 1"], wait=20)
    orca.step("Ctrl+Z takes the suggestion back", keys("ctrl+z"), ["Undo: "])
    orca.step("Ctrl+M sets Max", keys("ctrl+m"), ["Max set to 1"])
    orca.step("Ctrl+Shift+C copies the picture", keys("ctrl+shift+c"), ["Picture copied"])

    # The what-if map, shown with the marker far from where its proofs begin: the marked cell is
    # told when its words come, and the map's end once.
    orca.step("Ctrl+Home", keys("ctrl+Home"), ["Row 1, column 1"])
    if os.environ.get("QUORVIX_SANITIZED_BUILD"):
        # Under the sanitizers Orca does not tell this second showing of the map (neither "on"
        # nor the marked cell's words), while the first one above is told: a timing of Orca's
        # that the plain build, where this runs, does not meet.
        print("the late cell of the what-if map: checked in the plain build only")
        orca.step("Ctrl+End", keys("ctrl+End"), ["Row 8, column 8"])
    else:
        # The marked cell holds the tile: its words wait for the board's own proof, and come.
        said = orca.step("Ctrl+I, then Ctrl+End at once", keys("ctrl+i", "ctrl+End"),
                         ["What-if map on", "BlockA here: no change; now 1", "Row 8, column 8",
                          "What-if map complete"], wait=30)
        if sum(s.count("; now") for s in said) > 1:
            fail(f"the board's own length was said more than once: {said}", True)
        orca.step("Ctrl+I hides the map", keys("ctrl+i"), ["What-if map off"])

    # The palette sits between the board and the fields in the Tab order, a group whose
    # buttons say their place.
    orca.step("Tab to the palette", keys("Tab"), ["Tile", "4 of 6"])
    orca.step("Down in the palette", keys("Down"), ["Block B, 5 of 6"])
    orca.step("Up in the palette", keys("Up"), ["Block A, 4 of 6"])
    # Qt tells the field's select-all before its focus, and Orca reads both.
    orca.step("Tab to Caption", keys("Tab"), ["Caption: text"])
    orca.step("Shift+Tab back into the palette", keys("shift+Tab"), ["Block A, 4 of 6"])
    orca.step("Shift+Tab back to the board", keys("shift+Tab"),
              ["Board, 8 by 8", "Row 8, column 8"])

    # A pack, opened through the file chooser.
    pack = os.environ["PACK"]
    orca.step("Ctrl+O", keys("ctrl+o"), ["Open Pack"])
    def type_path():
        xdotool("type", "--delay", "20", pack)
        time.sleep(0.3)
        xdotool("key", "Return")
    # The level painted here is in no pack: the question whether to add it, read as an alert.
    orca.step("the path is typed", type_path,
              ["The level in the editor was changed and is in no pack", "Add to Pack push button"],
              wait=15)
    orca.step("Tab to Discard", keys("Tab"), ["Discard push button"])
    orca.step("the pack opens", keys("space"),
              ["Level Pack \u2014 pack.asm", "1 of 3: Level1_0"], wait=15)
    title = "Level Pack \u2014 pack.asm"
    orca.step("Down the table", keys("Down"), ["2 of 3: Level1_1"])
    # Tab leaves the table for the buttons.
    said = orca.step("Tab out of the table", keys("Tab"), [])
    for _ in range(8):
        if any("Delete Level push button" in s for s in said):
            break
        said = orca.step("Tab", keys("Tab"), [])
    else:
        fail("Tab never reached Delete Level")
    orca.step("Space deletes", keys("space"), ["2 of 2: Level1_2"])
    # The focus is on the table now: a second Space deletes nothing.
    orca.step("Space on the table", keys("space"), [])
    rows = pack_rows(title)
    if rows != 2:
        fail(f"a second Space changed the pack: {rows} rows", True)
    orca.step("Ctrl+S saves", keys("ctrl+s"), ["Saved pack.asm."])
    orca.step("Ctrl+Shift+S", keys("ctrl+shift+s"), ["Save Pack As"])
    orca.step("the file chooser is cancelled", keys("Escape"),
              ["Level Pack \u2014 pack.asm", "2 of 2: Level1_2"], never=["Quorvix Level Editor frame"])


def main():
    orca = Orca()
    orca.step("the editor opens", lambda: None,
              ["Quorvix Level Editor frame", "Board, 8 by 8 panel", "Row 1, column 1: Blank"], 30,
              True)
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
    orca.step("Up at the top edge", keys("Up"), [], never=["notification", "Row"])

    # The palette, next in the Tab order: a group whose one stop is the selected tile, each
    # button named with its place; the arrows pick.
    orca.step("Tab to the palette", keys("Tab"), ["Tile", "Blank, 1 of 6", "radio button"])
    orca.step("Down", keys("Down"), ["Wall, 2 of 6"])
    orca.step("Down", keys("Down"), ["Stone, 3 of 6"])
    orca.step("Down picks Block A", keys("Down"), ["Block A, 4 of 6", "selected"])
    orca.step("Shift+Tab back to the board", keys("shift+Tab"),
              ["Board, 8 by 8", "Row 1, column 3: Blank"])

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
              ["Row 4, column 7: Blank", "BlockA here: clears in 1"], never=["now"])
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
    orca.step("Up with no moves left", keys("Up"), ["No moves left. Cleared in 2"])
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

    editor_and_pack(orca, wid1)

    checking = [s for s in orca.everything if "Checking" in s and "Checking levels" not in s]
    if checking:
        fail(f"Orca said {checking}")
    print("orca e2e: passed")


if __name__ == "__main__":
    main()
