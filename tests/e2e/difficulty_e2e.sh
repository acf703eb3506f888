#!/usr/bin/env bash
# The real editor on a private X display: the test window says over its board how the play
# ended, Backspace takes tilts back, and Ctrl+I shows and hides the editor's what-if map. Each check compares the test window's board with the
# tile pictures pixel by pixel.
# Usage: difficulty_e2e.sh EDITOR ASSETS_DIR
# With E2E_SHOTS set to a folder, screenshots of the main steps are left there.
set -euo pipefail
editor=$1
assets=$2
. "$(dirname "$0")/display.sh"
e2e_begin
shot() { # name
    [ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/$1.png"
    return 0
}

start_display
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$editor" >"$work/editor.log" 2>&1 &
pids+=($!)
form1=$(window "Quorvix Level Editor")
bar=$(menu_bar "$form1") # the inner area starts below it
xdotool windowactivate --sync "$form1"

option() { click "$form1" 168 $((bar + 8 + 23 * ($1 - 1) + 11)); }
cell() { click "$form1" $((3 + 18 * $1 + 9)) $((bar + 3 + 18 * $2 + 9)); }
option 4; cell 0 0; cell 2 0 # two As a tilt left apart
click "$form1" 220 $((65 + bar))
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 20 "1"

tile_file() {
    case $1 in
    .) echo blank ;; A) echo block-a ;;
    esac
}
# The board as 8 rows of symbols, drawn from the tile pictures.
expected_grid() { # out row0 .. row7
    local out=$1 rows=() r c line args
    shift
    for r in 0 1 2 3 4 5 6 7; do
        line=$1
        shift
        args=()
        for c in 0 1 2 3 4 5 6 7; do args+=("$assets/tiles/$(tile_file "${line:$c:1}").png"); done
        convert "${args[@]}" -bordercolor black -border 1 +append "$work/row$r.png"
        rows+=("$work/row$r.png")
    done
    convert "${rows[@]}" -append -colorspace gray "$out"
}
# Pixels of the test window's board that differ from the rows given.
board_diff() { # row0 .. row7
    expected_grid "$work/want.png" "$@"
    import -window "$form2" "$work/form2.png"
    convert "$work/form2.png" -crop 144x144+8+8 +repage -colorspace gray -threshold 50% \
        "$work/got.png"
    compare -metric AE "$work/want.png" "$work/got.png" null: 2>&1 || true
}
start=("A.A....." "........" "........" "........" "........" "........" "........" "........")
empty=("........" "........" "........" "........" "........" "........" "........" "........")
dropped=("........" "........" "........" "........" "........" "........" "........" "A.A.....")
expect_board() { # label rows...: the board exactly, nothing over it
    local label=$1 diff
    shift
    for _ in $(seq 20); do
        diff=$(board_diff "$@")
        [ "$diff" = 0 ] && break
        sleep 0.2
    done
    [ "$diff" = 0 ] || fail "$label: board differs in $diff pixels"
    echo "$label: board matches, nothing over it"
}
expect_text_over() { # label rows...: the board with a text box over its middle
    local label=$1 diff
    shift
    for _ in $(seq 20); do
        diff=$(board_diff "$@")
        [ "$diff" != 0 ] && break
        sleep 0.2
    done
    [ "$diff" -gt 100 ] || fail "$label: no text over the board ($diff pixels differ)"
    # Only the middle is covered: the corner cells show as they are.
    local at
    for at in +0+0 +126+0 +0+126 +126+126; do
        convert "$work/want.png" -crop "18x18$at" +repage "$work/want-corner.png"
        convert "$work/got.png" -crop "18x18$at" +repage "$work/got-corner.png"
        [ "$(compare -metric AE "$work/want-corner.png" "$work/got-corner.png" null: 2>&1 ||
            true)" = 0 ] ||
            fail "$label: the corner cell at $at is covered"
    done
    echo "$label: a text over the middle of the board ($diff pixels)"
}

click "$form1" 248 $((120 + bar)) # Test
form2=$(window "Test Level")
xdotool windowactivate --sync "$form2"
sleep 0.3
expect_board "after Test" "${start[@]}"
xdotool key Down
sleep 0.4
expect_text_over "No moves left" "${dropped[@]}"
shot no-moves-left
xdotool key BackSpace
sleep 0.2
expect_board "Backspace" "${start[@]}"
xdotool key Left
sleep 0.4
expect_text_over "Cleared in 1" "${empty[@]}"
shot cleared
xdotool key ctrl+z
sleep 0.2
expect_board "Ctrl+Z" "${start[@]}"
xdotool key Left
sleep 0.4
expect_text_over "Cleared again" "${empty[@]}"
click "$form2" 245 120 # Reload Level
sleep 0.3
expect_board "Reload Level" "${start[@]}"

# The what-if map over the editor's board: Ctrl+I shows it, again hides it.
editor_diff() { # row0 .. row7: pixels of the editor's board that differ from them
    expected_grid "$work/want.png" "$@"
    import -window "$form1" "$work/form1.png"
    convert "$work/form1.png" -crop "144x144+3+$((3 + bar))" +repage -colorspace gray -threshold 50% \
        "$work/got.png"
    compare -metric AE "$work/want.png" "$work/got.png" null: 2>&1 || true
}
xdotool windowactivate --sync "$form1"
option 2 # wall
[ "$(editor_diff "${start[@]}")" = 0 ] || fail "the editor's board differs before the map"
xdotool key ctrl+i
for _ in $(seq 25); do
    sleep 0.2
    marked=$(editor_diff "${start[@]}")
    [ "$marked" -gt 500 ] && break
done
[ "$marked" -gt 500 ] || fail "Ctrl+I: no numbers on the editor's board ($marked pixels)"
echo "Ctrl+I: the what-if map marks the board ($marked pixels)"
xdotool mousemove --window "$form1" $((3 + 18 * 1 + 9)) $((bar + 3 + 9))
sleep 1.5
shot what-if
xdotool mousemove --window "$form1" 300 $((200 + bar))
xdotool key ctrl+i
sleep 0.3
[ "$(editor_diff "${start[@]}")" = 0 ] || fail "Ctrl+I again: marks left on the board"
echo "Ctrl+I again: the board is as it was"
echo "all checks passed"
