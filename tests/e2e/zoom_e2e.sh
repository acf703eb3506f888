#!/usr/bin/env bash
# Zoom on the real program: at 2x and 3x the editor's and the test window's boards read back
# from their pictures, every cell a frame round 16 x zoom pixels, each of the tile's own pixels
# a zoom x zoom block; at a screen scale of 1.5 every cell of a row is as wide as the others.
# Usage: zoom_e2e.sh EDITOR ASSETS
set -euo pipefail
editor=$1
assets=$2
here=$(cd "$(dirname "$0")" && pwd)
pid=
. "$here/display.sh"
e2e_begin
e2e_name="zoom e2e"
e2e_more_cleanup() { if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; }

XVFB_SCREEN=1600x1200 start_display
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/quorvix"

cavern_level >"$work/level.asm"
want=1111111113020041101101011005000114010031101001511200000111111111

start_editor() { # zoom [environment...] [-]: the editor at that zoom, the level pasted unless -
    printf '[view]\nzoom=%s\n' "$1" >"$XDG_CONFIG_HOME/quorvix/level-editor.conf"
    shift
    local settings=()
    for a in "$@"; do [ "$a" != - ] && settings+=("$a"); done
    env "${settings[@]}" "$editor" >"$work/editor.log" 2>&1 &
    pid=$!
    form1=$(window "Quorvix Level Editor")
    xdotool windowactivate --sync "$form1"
    [ "${!#}" = - ] && return # no level
    xclip -selection clipboard -i "$work/level.asm" >/dev/null 2>&1
    xdotool key ctrl+v
    sleep 1
}
stop_editor() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

for zoom in 2 3; do
    start_editor "$zoom"
    height=$(xdotool getwindowgeometry --shell "$form1" | sed -n 's/^HEIGHT=//p')
    bar=$((height - 151 * zoom))
    import -window "$form1" "$work/form1.png"
    /usr/bin/python3 "$here/board_pixels.py" "$work/form1.png" $((3 * zoom)) \
        $((bar + 3 * zoom)) "$zoom" "$assets/tiles" "$want" || fail "${zoom}x: the editor's board"
    echo "${zoom}x: the editor's board reads back, every cell $((16 * zoom)) pixels in its frame"
    click "$form1" $((248 * zoom)) $((bar + 120 * zoom)) # Test
    form2=$(window "Test Level")
    sleep 0.5
    import -window "$form2" "$work/form2.png"
    [ "$(identify -format '%wx%h' "$work/form2.png")" = "$((326 * zoom))x$((161 * zoom))" ] ||
        fail "${zoom}x: the test window is $(identify -format '%wx%h' "$work/form2.png")"
    /usr/bin/python3 "$here/board_pixels.py" "$work/form2.png" $((8 * zoom)) $((8 * zoom)) \
        "$zoom" "$assets/tiles" "$want" || fail "${zoom}x: the test window's board"
    echo "${zoom}x: the test window's board reads back the same"
    stop_editor
done

# A fresh board (all blank, white pictures) at a screen scale of 1.5: along the middle of its first
# row, each cell is its frame, its picture and its frame again, all eight alike.
start_editor 1 QT_SCALE_FACTOR=1.5 -
import -window "$form1" "$work/scaled.png"
height=$(identify -format '%h' "$work/scaled.png")
bar=$((height - 227)) # the inner area: 151 pixels at 1.5
convert "$work/scaled.png" -crop "240x1+0+$((bar + 18))" +repage -colorspace gray -depth 8 \
    "gray:$work/line.raw"
/usr/bin/python3 - "$work/line.raw" <<'PY' || fail "1.5: the cells of a row differ"
import re, sys
runs = ""
for v in open(sys.argv[1], "rb").read():
    runs += "#" if v < 128 else "."
cells = re.findall(r"(#+)(\.+)(#+)", runs)[:8]
print("1.5: first row:", " ".join(f"{len(a)}+{len(b)}+{len(c)}" for a, b, c in cells))
shapes = {(len(a), len(b), len(c)) for a, b, c in cells}
sys.exit(0 if len(cells) == 8 and len(shapes) == 1 and cells[0][0] == cells[0][2] and
         len(cells[0][1]) == 24 else 1)
PY
echo "1.5: every cell of the row is as wide as the others, its frame as wide on both sides"
stop_editor
