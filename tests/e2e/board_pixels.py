"""Decodes a board from a window's picture, cell by cell, pixel by pixel.

Usage: board_pixels.py PICTURE LEFT TOP ZOOM TILES_DIR [EXPECTED]
LEFT, TOP: the outer corner of cell 0's frame in the picture. Every cell must be a frame of ZOOM
black pixels round a 16 x ZOOM square that is one of the tile pictures, each of its pixels a
ZOOM x ZOOM block, the cells edge to edge. Prints the 64 digits read (0 blank .. 5 block C);
with EXPECTED, answers 1 unless they are those.
"""
import subprocess
import sys


def gray(path):
    """(width, height, bytes) of a picture as 8-bit gray, thresholded to 0 and 1."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    raw = subprocess.run(["convert", path, "-colorspace", "gray", "-depth", "8", "gray:-"],
                         check=True, capture_output=True).stdout
    return int(size[0]), int(size[1]), bytes(1 if v >= 128 else 0 for v in raw)


def main():
    picture, left, top, zoom, tiles = sys.argv[1], *map(int, sys.argv[2:5]), sys.argv[5]
    expected = sys.argv[6] if len(sys.argv) > 6 else None
    width, _, pixels = gray(picture)
    designs = []
    for name in ["blank", "wall", "stone", "block-a", "block-b", "block-c"]:
        w, _, p = gray(f"{tiles}/{name}.png")
        designs.append([[p[y * w + x] for x in range(16)] for y in range(16)])
    cell = 18 * zoom
    digits = ""
    for index in range(64):
        x0, y0 = left + cell * (index % 8), top + cell * (index // 8)
        at = lambda x, y: pixels[(y0 + y) * width + x0 + x]
        for i in range(cell):
            for j in range(zoom):
                for x, y in ((i, j), (i, cell - 1 - j), (j, i), (cell - 1 - j, i)):
                    if at(x, y) != 0:
                        sys.exit(f"cell {index}: frame pixel {x},{y} is not black")
        seen = [[at(zoom + x, zoom + y) for x in range(16 * zoom)] for y in range(16 * zoom)]
        found = None
        for digit, design in enumerate(designs):
            if all(seen[y][x] == design[y // zoom][x // zoom]
                   for y in range(16 * zoom) for x in range(16 * zoom)):
                found = digit
                break
        if found is None:
            sys.exit(f"cell {index}: no tile picture at {zoom} x {zoom} pixels a pixel")
        digits += str(found)
    print(digits)
    if expected is not None and digits != expected:
        sys.exit(f"read {digits}, want {expected}")


main()
