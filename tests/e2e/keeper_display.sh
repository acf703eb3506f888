#!/usr/bin/env bash
# The clipboard keeper serves the display the editor used, not $DISPLAY: the editor runs with
# -display naming one private X display while $DISPLAY names another, whose clipboard holds
# another program's text. After Save and Exit the listing pastes on the editor's display, and
# the other display's clipboard is untouched. A SelectionClear that a client sends with
# SendEvent leaves the keeper serving; only a real take-over ends it.
# Usage: keeper_display.sh EDITOR
set -euo pipefail
editor=$1
python=/usr/bin/python3 # with python3-xlib
other_pid=
. "$(dirname "$0")/display.sh"
e2e_begin

keepers() { # the keepers whose DISPLAY is $1
    local pid
    for pid in $(pgrep -f '/quorvix-clipboard-keeper$' || true); do
        grep -qxzF "DISPLAY=$1" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
    done
    return 0
}
e2e_more_cleanup() {
    for d in "${DISPLAY:-}" "${other:-}"; do
        [ -n "$d" ] && for p in $(keepers "$d"); do kill "$p" 2>/dev/null || true; done
    done
    if [ -n "$other_pid" ]; then kill "$other_pid" 2>/dev/null || true; fi
}
gone_within() { # pid seconds
    local _ state
    for _ in $(seq $(($2 * 20))); do
        state=$(ps -o stat= -p "$1") || return 0
        [[ $state == Z* ]] && return 0
        sleep 0.05
    done
    return 1
}
alive() { # pid: runs and is no zombie
    local state
    state=$(ps -o stat= -p "$1") && [[ $state != Z* ]]
}
paste_on() { # display
    DISPLAY=$1 timeout 5 xclip -o -selection clipboard
}

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_display # the editor's display, with a window manager: $DISPLAY from here on
exec 4>"$work/other"
Xvfb -displayfd 4 -screen 0 640x480x24 -nolisten tcp >"$work/xvfb-other.log" 2>&1 &
other_pid=$!
for _ in $(seq 100); do [ -s "$work/other" ] && break; sleep 0.05; done
exec 4>&-
other=":$(head -n1 "$work/other")"
printf foreign | DISPLAY=$other xclip -selection clipboard -i 2>/dev/null
[ "$(paste_on "$other")" = foreign ] || fail "the other display's clipboard does not hold its text"

echo "== Save and Exit with -display $DISPLAY while \$DISPLAY is $other"
DISPLAY=$other "$editor" -display "$DISPLAY" >"$work/editor.log" 2>&1 &
editor_pid=$!
form1=$(window "Quorvix Level Editor")
bar=$(menu_bar "$form1") # the inner area starts below it
xdotool windowactivate --sync "$form1"
click "$form1" 248 $((88 + bar)) # Save
xdotool windowactivate --sync "$(window "Done.")" key Return
sleep 0.3
paste_on "$DISPLAY" >"$work/before.txt" || fail "nothing on the clipboard after Save"
click "$form1" 248 $((136 + bar)) # Exit
gone_within "$editor_pid" 3 || fail "the editor still runs 3 s after Exit"
wait "$editor_pid" || fail "the editor exited with status $?"
for _ in $(seq 20); do [ -n "$(keepers "$DISPLAY")" ] && break; sleep 0.05; done
keeper=$(keepers "$DISPLAY")
[ "$(wc -w <<<"$keeper")" -eq 1 ] || fail "not one keeper on the editor's display: ${keeper:-none}"
[ -z "$(keepers "$other")" ] || fail "a keeper for the other display"
paste_on "$DISPLAY" | cmp -s "$work/before.txt" - || fail "the listing does not paste after Exit"
[ "$(paste_on "$other")" = foreign ] || fail "the other display's clipboard was taken"
echo "the listing pastes on the editor's display; the other display keeps its text"

echo "== a SelectionClear sent by a client"
"$python" - <<'EOF' || fail "could not send the SelectionClear"
from Xlib import X, display
from Xlib.protocol import event
d = display.Display()
clipboard = d.intern_atom("CLIPBOARD")
owner = d.get_selection_owner(clipboard)
owner.send_event(event.SelectionClear(time=X.CurrentTime, window=owner.id, atom=clipboard),
                 propagate=False)
d.sync()
EOF
sleep 0.3
alive "$keeper" || fail "the keeper ended on a sent SelectionClear"
paste_on "$DISPLAY" | cmp -s "$work/before.txt" - ||
    fail "the listing does not paste after a sent SelectionClear"
printf other | xclip -selection clipboard -i 2>/dev/null
gone_within "$keeper" 1 || fail "the keeper still runs a second after another program took the clipboard"
echo "the keeper ignored the sent SelectionClear and ended on the real one"
echo "keeper display: all cases passed"
