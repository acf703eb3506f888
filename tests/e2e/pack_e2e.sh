#!/usr/bin/env bash
# The real editor with a pack on a private X display, window manager and session bus: the pack
# list read over AT-SPI and reordered by keyboard and by drag (tests/e2e/pack_list.py), then a
# kill -9 after an unsaved paint, and the next start offering the recovered pack back.
# Usage: pack_e2e.sh EDITOR EXAMPLE-PACK
set -euo pipefail
[ -n "${QUORVIX_E2E_TRACE:-}" ] && set -x
editor=$1
example=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/accessibility_bus.sh" "$@"
fail() {
    echo "FAIL: $*" >&2
    import -window root "${E2E_FAILURE_SHOT:-/tmp/quorvix-pack-failure.png}" 2>/dev/null || true
    tail -n 20 "$work/editor.log" >&2 || true
    exit 1
}

start_accessibility_bus
export XDG_DATA_HOME="$work/data"

# The example pack (CR LF) and, after a comment, a fourth level under the first one's caption.
pack=$work/pack.asm
{
    cat "$example"
    printf '\r\n; a copy, with a short limit\r\n'
    sed -n '2,10p' "$example"
    printf '.db 2\r\n.db "GKMW"\r\n'
} >"$pack"

"$editor" "$pack" >"$work/editor.log" 2>&1 &
editor_pid=$!
pids+=($editor_pid)
/usr/bin/python3 "$here/pack_list.py" "$pack" || fail "the pack list"

# An unsaved paint (a wall in the top-left cell of the current level), then a kill after the recovery file is written.
win=$(window "pack.asm — Quorvix Level Editor")
xdotool windowactivate --sync "$win"
bar=$(menu_bar "$win") # the inner area starts below it
click "$win" 168 $((42 + bar)) # the Wall option
click "$win" 12 $((12 + bar)) # cell 0
xdotool search --sync --onlyvisible --name '^pack.asm\* — Quorvix Level Editor$' >/dev/null
for _ in $(seq 100); do
    recovery=$(find "$XDG_DATA_HOME" -name '*.asm' 2>/dev/null | head -n1 || true)
    [ -n "$recovery" ] && break
    sleep 0.1
done
[ -n "$recovery" ] || fail "no recovery file within 10 s of the paint"
kill -9 "$editor_pid"
wait "$editor_pid" 2>/dev/null || true
before=$(cat "$pack")
echo "killed with an unsaved paint; $(basename "$recovery") kept it"

"$editor" >"$work/editor.log" 2>&1 &
pids+=($!)
# The question comes first; Enter takes its default, Open.
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Quorvix Level Editor$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1
xdotool key Return
win=$(xdotool search --sync --onlyvisible --name '^pack.asm\* — Quorvix Level Editor$' | head -n1)
[ "$(cat "$pack")" = "$before" ] || fail "recovery wrote to the pack before a save"
xdotool windowactivate --sync "$win"
xdotool key ctrl+s
# The dragged level, first now and current, had $30,$00,$00,$03 on its first board line.
for _ in $(seq 50); do [ "$(cat "$pack")" != "$before" ] && break; sleep 0.1; done
changed=$(diff <(echo "$before") "$pack" | grep -c '^[<>]' || true)
[ "$changed" = 2 ] &&
    grep -q $'^.db \$10,\$00,\$00,\$03\r$' "$pack" || fail "the saved pack differs otherwise: $(diff <(echo "$before") "$pack")"
xdotool search --sync --onlyvisible --name '^pack.asm — Quorvix Level Editor$' >/dev/null
for _ in $(seq 50); do [ -z "$(find "$XDG_DATA_HOME" -name '*.asm')" ] && break; sleep 0.1; done
[ -z "$(find "$XDG_DATA_HOME" -name '*.asm')" ] || fail "the recovery file outlived the save"
echo "the next start offered the unsaved paint back; saved, the recovery file is gone"
