#!/usr/bin/env bash
# Drives the real editor on a private X display with a window manager, as a person would:
# paints a level with mouse clicks, types the fields, saves, reads the clipboard, then
# play-tests with arrow keys and checks the test window's board pixel by pixel. Then pastes a
# listing from the clipboard, undoes and redoes, and lets the test window play the solution.
# Usage: editor_e2e.sh EDITOR ASSETS_DIR
# With E2E_SHOTS set to a folder, screenshots of the main steps are left there.
set -euo pipefail
editor=$1
assets=$2
. "$(dirname "$0")/display.sh"
e2e_begin

start_display

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!
pids+=($editor_pid)

form1=$(window "Quorvix Level Editor")

bar=$(menu_bar "$form1") # the inner area starts below it
xdotool windowactivate --sync "$form1"

# Palette option k (1..6) and cell (column, row) centres, from the window's layout.
option() { click "$form1" 168 $((bar + 8 + 23 * ($1 - 1) + 11)); }
cell() { click "$form1" $((3 + 18 * $1 + 9)) $((bar + 3 + 18 * $2 + 9)); }
field() { # x y text
    click "$form1" "$1" $(($2 + bar))
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 20 "$3"
}

option 4; cell 0 0; cell 3 0          # block A
option 2; cell 0 1                    # wall
option 5; cell 4 1; cell 7 7          # block B
option 3; cell 2 2                    # stone
option 6; cell 6 2                    # block C
option 2; cell 5 5; option 1; cell 5 5 # painted, then blanked again
field 248 25 "E2E_Level"
field 220 65 "5"
field 264 65 "BCDF"

click "$form1" 248 $((88 + bar)) # Save
done_box=$(window "Done.")
xdotool windowactivate --sync "$done_box" key Return
sleep 0.3

printf '%s\r\n' "E2E_Level:" ".db \$30,\$03,\$00,\$00" ".db \$10,\$00,\$40,\$00" \
    ".db \$00,\$20,\$00,\$50" ".db \$00,\$00,\$00,\$00" ".db \$00,\$00,\$00,\$00" \
    ".db \$00,\$00,\$00,\$00" ".db \$00,\$00,\$00,\$00" ".db \$00,\$00,\$00,\$04" \
    ".db 5" >"$work/expected.txt"
printf '%s' '.db "BCDF"' >>"$work/expected.txt"
xclip -o -selection clipboard >"$work/clipboard.txt" || fail "clipboard is empty"
cmp "$work/expected.txt" "$work/clipboard.txt" ||
    { od -c "$work/clipboard.txt" | head -20 >&2; fail "clipboard listing differs"; }
echo "clipboard listing matches byte for byte"

# The expected picture of the test window's grid for a board given as 8 rows of symbols.
tile_file() {
    case $1 in
    .) echo blank ;; '#') echo wall ;; s) echo stone ;;
    A) echo block-a ;; B) echo block-b ;; C) echo block-c ;;
    esac
}
expected_grid() { # out row0 .. row7
    local out=$1 rows=() r c line args
    shift
    for r in 0 1 2 3 4 5 6 7; do
        line=$1
        shift
        args=()
        for c in 0 1 2 3 4 5 6 7; do
            args+=("$assets/tiles/$(tile_file "${line:$c:1}").png")
        done
        convert "${args[@]}" -bordercolor black -border 1 +append "$work/row$r.png"
        rows+=("$work/row$r.png")
    done
    convert "${rows[@]}" -append -colorspace gray "$out"
}
check_grid() { # label row0 .. row7
    local label=$1
    shift
    expected_grid "$work/want.png" "$@"
    local diff attempt
    # A slow machine may still be finishing the turn: look again for a few seconds.
    for attempt in $(seq 20); do
        import -window "$form2" "$work/form2.png"
        convert "$work/form2.png" -crop 144x144+8+8 +repage -colorspace gray -threshold 50% \
            "$work/got.png"
        diff=$(compare -metric AE "$work/want.png" "$work/got.png" null: 2>&1 || true)
        [ "$diff" = 0 ] && break
        sleep 0.2
    done
    [ "$diff" = 0 ] || {
        cp "$work/form2.png" "${E2E_FAILURE_SHOT:-/tmp/quorvix-e2e-failure.png}"
        fail "$label: test window board differs in $diff pixels"
    }
    echo "$label: board matches"
}

click "$form1" 248 $((120 + bar)) # Test
form2=$(window "Test Level")
xdotool windowactivate --sync "$form2"
sleep 0.3
check_grid "after Test" \
    "A..A...." "#...B..." "..s...C." "........" "........" "........" "........" ".......B"
xdotool key Left
sleep 0.5
check_grid "after Left" \
    "........" "#B......" "sC......" "........" "........" "........" "........" "B......."
xdotool key Left # same direction again: refused
sleep 0.3

# Another application in between does not restart the test.
xmessage -name other "another application" &
other_pid=$!
pids+=($other_pid)
other=$(xdotool search --sync --onlyvisible --classname other | head -n1)
xdotool windowactivate --sync "$other"
sleep 0.3
xdotool windowactivate --sync "$form2"
sleep 0.3
kill "$other_pid"
xdotool key shift+Up
sleep 0.5
check_grid "after Up" \
    ".B......" "#C......" "s......." "B......." "........" "........" "........" "........"

# Entering from the editor restarts from the editor's level.
xdotool windowactivate --sync "$form1"
sleep 0.3
xdotool windowactivate --sync "$form2"
sleep 0.5
check_grid "back from the editor" \
    "A..A...." "#...B..." "..s...C." "........" "........" "........" "........" ".......B"

# A Reload Level clicked 30 ms after an arrow, during the turn's pause, while a button has the
# focus: it runs after the whole press, and the fresh level stays untouched at its full count.
label_band() { # out: the moves label's band, right of the line
    import -window "$form2" "$work/form2.png"
    convert "$work/form2.png" -crop 160x24+162+0 +repage -colorspace gray "$1"
}
click "$form2" 244 120 # Reload Level, which takes the focus
sleep 0.3
label_band "$work/full-count.png"
xdotool key Left
sleep 0.03
click "$form2" 244 120
sleep 0.5
check_grid "Reload Level held during Left" \
    "A..A...." "#...B..." "..s...C." "........" "........" "........" "........" ".......B"
label_band "$work/label.png"
diff=$(compare -metric AE "$work/full-count.png" "$work/label.png" null: 2>&1 || true)
[ "$diff" = 0 ] || fail "after the held Reload Level the moves label is not the full count"
echo "Reload Level held during Left: full move count"

shot() { # name: a screenshot of the whole screen, when asked for
    [ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/$1.png"
    return 0
}
save_listing() { # out: Save, confirm the message, read the clipboard
    xdotool windowactivate --sync "$form1"
    click "$form1" 248 $((88 + bar))
    local box
    box=$(window "Done.")
    xdotool windowactivate --sync "$box" key Return
    sleep 0.3
    xclip -o -selection clipboard >"$1" || fail "clipboard is empty"
}
same() { # label want got
    cmp "$2" "$3" || { od -c "$3" | head -20 >&2; fail "$1: clipboard listing differs"; }
    echo "$1: listing matches byte for byte"
}
listing() { # out caption limit password row0 .. row7, rows as four hex items
    local out=$1 caption=$2 limit=$3 password=$4 r
    shift 4
    printf '%s\r\n' "$caption:" >"$out"
    for r in "$@"; do printf '%s\r\n' ".db $r" >>"$out"; done
    printf '%s\r\n' ".db $limit" >>"$out"
    printf '%s' ".db \"$password\"" >>"$out"
}
empty='$00,$00,$00,$00'

# Paste Level: Ctrl+V while a radio button has the focus takes the listing in; Save gives it
# back unchanged.
listing "$work/pasted.txt" Pasted_2 12 GKMW '$30,$00,$00,$00' "$empty" "$empty" "$empty" \
    "$empty" "$empty" "$empty" '$00,$00,$00,$03'
xclip -selection clipboard -i "$work/pasted.txt"
xdotool windowactivate --sync "$form1"
option 1
xdotool key ctrl+v
sleep 0.5
shot pasted
save_listing "$work/got.txt"
same "after Paste Level" "$work/pasted.txt" "$work/got.txt"

# Undo and redo a paint, then undo the paste too: the level typed and painted before returns.
listing "$work/walled.txt" Pasted_2 12 GKMW '$30,$00,$00,$00' "$empty" "$empty" "$empty" \
    '$00,$00,$10,$00' "$empty" "$empty" '$00,$00,$00,$03'
option 2
cell 4 4
xdotool key ctrl+z
sleep 0.2
save_listing "$work/got.txt"
same "paint undone" "$work/pasted.txt" "$work/got.txt"
xdotool key ctrl+y
sleep 0.2
save_listing "$work/got.txt"
same "paint redone" "$work/walled.txt" "$work/got.txt"
xdotool key ctrl+z ctrl+z
sleep 0.2
save_listing "$work/got.txt"
same "paste undone" "$work/expected.txt" "$work/got.txt"
xdotool key ctrl+shift+z ctrl+shift+z
sleep 0.5
shot redone
save_listing "$work/got.txt"
same "paste and paint redone" "$work/walled.txt" "$work/got.txt"

# Play Solution from the test window's right-click menu: left, then up, and the board is clear.
click "$form1" 248 $((120 + bar)) # Test
xdotool windowactivate --sync "$form2"
sleep 0.3
check_grid "the pasted level" \
    "A......." "........" "........" "........" "....#..." "........" "........" ".......A"
xdotool mousemove --window "$form2" 60 60 click 3
sleep 0.5
shot solution-menu
xdotool key Down Return
# Two tilts half a second apart; then "Cleared in 2" covers the board's middle, and Backspace
# takes the second tilt back.
sleep 3
shot played
xdotool key BackSpace
check_grid "after Play Solution and a step back" \
    "A......." "........" "........" "........" "....#..." "........" "........" "A......."

# Drag painting is one step; the keyboard reaches the board from Caption with Shift+Tab twice,
# through the palette's selected tile.
xdotool windowactivate --sync "$form1"
click "$form1" 248 $((104 + bar)) # Clear
option 2
xdotool mousemove --window "$form1" 12 $((12 + bar)) mousedown 1
for x in 30 48 66; do
    sleep 0.05
    xdotool mousemove --window "$form1" "$x" $((12 + bar))
done
xdotool mouseup 1
sleep 0.1
click "$form1" 248 $((25 + bar)) # into Caption
xdotool key shift+Tab shift+Tab Down space
sleep 0.3
shot keyboard
listing "$work/painted.txt" Pasted_2 12 GKMW '$11,$11,$00,$00' '$10,$00,$00,$00' "$empty" \
    "$empty" "$empty" "$empty" "$empty" "$empty"
save_listing "$work/got.txt"
same "drag and keyboard painting" "$work/painted.txt" "$work/got.txt"
xdotool key ctrl+z ctrl+z
sleep 0.2
listing "$work/cleared.txt" Pasted_2 12 GKMW "$empty" "$empty" "$empty" "$empty" "$empty" \
    "$empty" "$empty" "$empty"
save_listing "$work/got.txt"
same "both undone" "$work/cleared.txt" "$work/got.txt"

# Suggest Level (Ctrl+G): the walls and stones stay, the blocks of each kind are placed anew,
# and one Ctrl+Z brings the pasted board back.
listing "$work/layout.txt" Suggest 6 GKMW '$10,$00,$00,$01' '$02,$00,$10,$00' '$00,$01,$00,$02' \
    '$10,$30,$00,$00' '$00,$20,$03,$10' '$00,$00,$10,$04' '$01,$00,$00,$20' '$00,$01,$14,$00'
xclip -selection clipboard -i "$work/layout.txt"
xdotool windowactivate --sync "$form1"
option 1
xdotool key ctrl+v
sleep 0.3
xdotool key ctrl+g
sleep 2
shot suggested
save_listing "$work/got.txt"
cells() { sed -n '2,9p' "$1" | tr -d '\r$,' | sed 's/^.db //' | tr -d '\n'; }
was=$(cells "$work/layout.txt") now=$(cells "$work/got.txt")
[ "$was" != "$now" ] || fail "Suggest Level left the board as it was"
for ((i = 0; i < 64; i++)); do
    a=${was:i:1} b=${now:i:1}
    if [ "$a" = 1 ] || [ "$a" = 2 ] || [ "$b" = 1 ] || [ "$b" = 2 ]; then
        [ "$a" = "$b" ] || fail "Suggest Level moved the wall or stone at cell $i"
    fi
done
for kind in 3 4 5; do
    [ "$(tr -cd "$kind" <<<"$was" | wc -c)" = "$(tr -cd "$kind" <<<"$now" | wc -c)" ] ||
        fail "Suggest Level changed the number of tiles $kind"
done
echo "Suggest Level placed the blocks anew"
xdotool key ctrl+z
sleep 0.3
save_listing "$work/got.txt"
same "suggestion undone" "$work/layout.txt" "$work/got.txt"

# Exit closes both windows and ends the process.
xdotool windowactivate --sync "$form1"
click "$form1" 248 $((136 + bar))
for _ in $(seq 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "Exit did not end the program"
wait "$editor_pid" || fail "the editor exited with status $?"
echo "Exit ended the program"
echo "e2e: 1 passed, 0 failed"
