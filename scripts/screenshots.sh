#!/usr/bin/env bash
# Makes the README's pictures from the real editor on a private X display with a window
# manager: docs/screenshot.png (the editor with a level and its live check, the test window
# after a tilt), docs/authoring.png (the editor's menu), and docs/pack-window.png and
# docs/pack-window-2x.png (the Level Pack window of docs/design-pack.asm, its table and curve, at
# zoom 1 and 2).
# Usage: screenshots.sh [EDITOR [OUT_DIR]]  (default build/bin/quorvix-editor and docs)
# The test command runs it into a scratch folder and says when docs/ is out of date.
set -euo pipefail
cd "$(dirname "$0")/.."
editor=${1:-build/bin/quorvix-editor}
out=${2:-docs}
[ -x "$editor" ] || { echo "screenshots: no $editor; run bash scripts/run.sh first" >&2; exit 1; }
. scripts/deps.sh
quorvix_install_packages xvfb openbox xdotool xclip imagemagick x11-utils
. tests/e2e/display.sh
e2e_begin
e2e_name=screenshots

# Room for the pack window at zoom 2.
XVFB_SCREEN=2048x1536
start_display
# A backdrop no window has, so that a picture can be cut to the windows on it.
backdrop='#ff00ff'
convert -size "$XVFB_SCREEN" "xc:$backdrop" "$work/backdrop.png"
display -window root "$work/backdrop.png" || true # it answers 1 even when it has painted
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Settings and recovery files of the script's own: nothing the author's runs left shows.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$editor" >"$work/editor.log" 2>&1 &
pids+=($!)
form1=$(window "Quorvix Level Editor")
bar=$(menu_bar "$form1") # the inner area starts below it
xdotool windowactivate --sync "$form1"

# Waits until the screen has looked the same for a second (a turn's pauses, the live check's
# answer), at most fifteen seconds.
settle() {
    local same=0
    import -window root "$work/before.png"
    for _ in $(seq 30); do
        sleep 0.5
        import -window root "$work/after.png"
        if [ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)" = 0 ]; then
            same=$((same + 1))
            [ "$same" -ge 2 ] && return 0
        else
            same=0
        fi
        mv "$work/after.png" "$work/before.png"
    done
    fail "the screen kept changing"
}
# The screen cut to the windows on it, the backdrop between them black.
shoot() { # file
    import -window root "$work/screen.png"
    convert "$work/screen.png" -trim +repage -fill black -opaque "$backdrop" "$1"
    echo "$1: $(identify -format '%wx%h' "$1")"
}

# A level with walls around, pasted in as a listing.
cavern_level >"$work/level.asm"
xclip -selection clipboard -i "$work/level.asm" >/dev/null 2>&1 # it stays to serve the paste
xdotool key ctrl+v
settle

click "$form1" 248 $((120 + bar)) # Test
form2=$(window "Test Level")
xdotool windowactivate --sync "$form2"
xdotool key Left
settle
mkdir -p "$out"
shoot "$out/screenshot.png"

click "$form2" 244 136 # Close
xdotool windowactivate --sync "$form1"
xdotool mousemove --window "$form1" 140 $((140 + bar)) click 3
sleep 0.3
xdotool key Down Down Down Down # to Set Max to Shortest
settle
shoot "$out/authoring.png"

# The pack window, at zoom 1 and 2 (the setting a run keeps), once every row has its answers.
xdotool key Escape
kill "${pids[@]}" 2>/dev/null || true
wait "${pids[@]}" 2>/dev/null || true
pids=()
for zoom in 1 2; do
    mkdir -p "$XDG_CONFIG_HOME/quorvix"
    printf '[view]\nzoom=%s\n' "$zoom" >"$XDG_CONFIG_HOME/quorvix/level-editor.conf"
    "$editor" docs/design-pack.asm >"$work/editor.log" 2>&1 &
    pids+=($!)
    pack=$(window "Level Pack.*")
    settle
    name=pack-window$([ "$zoom" = 1 ] || echo "-${zoom}x").png
    import -window "$pack" "$out/$name"
    echo "$out/$name: $(identify -format '%wx%h' "$out/$name")"
    kill "${pids[@]}" 2>/dev/null || true
    wait "${pids[@]}" 2>/dev/null || true
    pids=()
done

# Both windows in the first, the menu below the editor in the second.
[ "$(identify -format '%h' "$out/screenshot.png")" -gt 300 ] || fail "the test window is missing"
[ "$(identify -format "%h" "$out/authoring.png")" -gt 220 ] || fail "the menu is missing"
