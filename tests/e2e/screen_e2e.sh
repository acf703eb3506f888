#!/usr/bin/env bash
# Windows on the screen: with QT_SCALE_FACTOR=2 on a 1600 x 1200 screen (800 x 600 to the
# program), every window (editor, test window, pack window, file dialog) lies wholly inside it,
# at a zoom asked for that does not fit too; the pack window opens where it was left.
# Usage: screen_e2e.sh EDITOR PACK
set -euo pipefail
editor=$1
example=$2
here=$(cd "$(dirname "$0")" && pwd)
pid=
. "$here/display.sh"
e2e_begin
e2e_name="screen e2e"
e2e_more_cleanup() { if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; }

XVFB_SCREEN=1600x1200 start_display
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export QT_SCALE_FACTOR=2
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/quorvix"
printf '[view]\nzoom=2\n' >"$XDG_CONFIG_HOME/quorvix/level-editor.conf" # too large here
cp "$example" "$work/pack.asm"

frame() { # window: left top right bottom of its frame on the screen
    local X Y WIDTH HEIGHT extents
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9][0-9, ]*$' | tr -d ' ')
    IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
    echo "$((X - l)) $((Y - t)) $((X + WIDTH + r)) $((Y + HEIGHT + b))"
}
on_screen() { # name window
    local box
    sleep 0.5 # the window manager's framing
    box=$(frame "$2")
    read -r left top right bottom <<<"$box"
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1600 ] && [ "$bottom" -le 1200 ] ||
        fail "$1 lies at $box, not wholly on the 1600 x 1200 screen"
    echo "$1: frame $box, on the screen"
}

"$editor" "$work/pack.asm" >"$work/editor.log" 2>&1 &
pid=$!
form1=$(window "pack.asm — Quorvix Level Editor")
on_screen "editor" "$form1"
# Zoom 2 would make it 1644 pixels wide here: it opens at the largest zoom that fits, 1.
width=$(xdotool getwindowgeometry --shell "$form1" | sed -n 's/^WIDTH=//p')
[ "$width" = 822 ] || fail "the editor is $width pixels wide, not 411 x 2"
pack=$(window "Level Pack — pack.asm")
on_screen "pack window" "$pack"
xdotool windowactivate --sync "$form1"
height=$(xdotool getwindowgeometry --shell "$form1" | sed -n 's/^HEIGHT=//p')
bar=$((height - 302)) # the inner area at zoom 1 and scale 2
click "$form1" $((248 * 2)) $((bar + 120 * 2)) # Test
form2=$(window "Test Level")
on_screen "test window" "$form2"
xdotool windowactivate --sync "$form1"
xdotool key ctrl+o
dialog=$(window "Open Pack")
on_screen "file dialog" "$dialog"
xdotool windowactivate --sync "$dialog" key Escape
sleep 0.3

# At a scale of 1, where there is room to move it: moved, then the program ends and starts
# again, and the pack window is where it was left.
xdotool windowactivate --sync "$form1" key ctrl+q
wait "$pid" || true
unset QT_SCALE_FACTOR
sed -i 's/^zoom=.*/zoom=1/' "$XDG_CONFIG_HOME/quorvix/level-editor.conf"
"$editor" "$work/pack.asm" >"$work/editor.log" 2>&1 &
pid=$!
form1=$(window "pack.asm — Quorvix Level Editor")
pack=$(window "Level Pack — pack.asm")
on_screen "pack window at scale 1" "$pack"
xdotool windowmove "$pack" 300 200
sleep 0.5
read -r moved_left moved_top _ <<<"$(frame "$pack")"
xdotool windowactivate --sync "$form1" key ctrl+q
wait "$pid" || true
pid=
"$editor" "$work/pack.asm" >"$work/editor.log" 2>&1 &
pid=$!
pack=$(window "Level Pack — pack.asm")
on_screen "pack window again" "$pack"
read -r left top _ <<<"$(frame "$pack")"
[ "$left" -le $((moved_left + 4)) ] && [ "$left" -ge $((moved_left - 4)) ] &&
    [ "$top" -le $((moved_top + 4)) ] && [ "$top" -ge $((moved_top - 4)) ] ||
    fail "the pack window came back at $left,$top, not $moved_left,$moved_top"
echo "the pack window comes back where it was left ($left,$top)"
