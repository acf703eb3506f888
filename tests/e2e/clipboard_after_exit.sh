#!/usr/bin/env bash
# The saved listing still pastes after the editor has ended, on private X displays with a window
# manager and, but for the last case, no clipboard manager: Save, Exit, then paste with xclip.
# Cases: the listing under every text target, then another program taking the clipboard over;
# Copy Picture's image after closing the window; the display going away; nothing of the
# editor's on the clipboard at Exit, and the keeper's refusals; a stand-in keeper that never
# says ready; a clipboard manager that takes the listing, with no keeper.
# Usage: clipboard_after_exit.sh EDITOR
set -euo pipefail
editor=$1
python=/usr/bin/python3 # with python3-xlib; a python of another prefix would lack it
. "$(dirname "$0")/display.sh"
e2e_begin

keepers() { # the keepers serving this test's display
    local pid
    for pid in $(pgrep -f '/quorvix-clipboard-keeper$' || true); do
        grep -qxzF "DISPLAY=$DISPLAY" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
    done
    return 0
}
e2e_more_cleanup() {
    if [ -n "${DISPLAY:-}" ]; then
        for p in $(keepers); do kill "$p" 2>/dev/null || true; done
    fi
}
e2e_more_failure() {
    if compgen -G "$work/sanitizer.*" >/dev/null; then cat "$work"/sanitizer.* >&2; fi
}

# A sanitizer report of the keeper, whose standard error is /dev/null, lands in a file.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$work/sanitizer"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$work/sanitizer"
check_sanitizer() {
    ! compgen -G "$work/sanitizer.*" >/dev/null || fail "a sanitizer report"
}

gone_within() { # pid seconds; a zombie that its new parent has not reaped yet counts as gone
    local _ state
    for _ in $(seq $(($2 * 20))); do
        state=$(ps -o stat= -p "$1") || return 0
        [[ $state == Z* ]] && return 0
        sleep 0.05
    done
    ps -o pid,ppid,stat,wchan,cmd -p "$1" >&2
    return 1
}

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_editor() {
    "$editor" >"$work/editor.log" 2>&1 &
    editor_pid=$!
    form1=$(window "Quorvix Level Editor")
    bar=$(menu_bar "$form1") # the inner area starts below it
    xdotool windowactivate --sync "$form1"
}
save() {
    click "$form1" 248 $((88 + bar))
    local done_box
    done_box=$(window "Done.")
    xdotool windowactivate --sync "$done_box" key Return
    sleep 0.3
}
exit_editor() { # [close]: Exit, or closing the window, ends the process promptly with status 0
    local start status=0
    start=$(date +%s%N)
    if [ "${1:-}" = close ]; then
        xdotool windowactivate --sync "$form1" key alt+F4 # openbox's Close
    else
        click "$form1" 248 $((136 + bar))
    fi
    gone_within "$editor_pid" 3 || fail "the editor still runs 3 s after ${1:-Exit}"
    wait "$editor_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the editor exited with status $status"
    echo "the editor ended $((($(date +%s%N) - start) / 1000000)) ms after ${1:-Exit}"
}
paste() { # [target]: the clipboard's content, as a program that pastes gets it
    timeout 5 xclip -o -selection clipboard ${1:+-t "$1"}
}
one_keeper() {
    local found
    found=$(keepers)
    [ "$(wc -w <<<"$found")" -eq 1 ] || fail "not one keeper but: ${found:-none}"
    echo "$found"
}

echo "== the listing after Exit"
start_display
start_editor
save
paste >"$work/before.txt" || fail "nothing on the clipboard after Save"
head -c 11 "$work/before.txt" | cmp -s - <(printf 'Level1_0:\r\n') ||
    { od -c "$work/before.txt" | head -5 >&2; fail "the clipboard does not hold the default listing"; }
exit_editor
keeper=$(one_keeper)
for target in "" UTF8_STRING STRING TEXT "text/plain;charset=utf-8" text/plain; do
    paste "$target" >"$work/after.txt" || fail "no paste for target '$target' after Exit"
    cmp "$work/before.txt" "$work/after.txt" ||
        { od -c "$work/after.txt" | head -20 >&2; fail "target '$target' differs after Exit"; }
done
echo "the listing pastes byte for byte under every text target"
paste TARGETS | LC_ALL=C sort >"$work/targets.txt"
printf '%s\n' STRING TARGETS TEXT TIMESTAMP UTF8_STRING text/plain "text/plain;charset=utf-8" |
    LC_ALL=C sort | diff -u - "$work/targets.txt" || fail "TARGETS lists other targets"
for target in MULTIPLE image/png NO_SUCH_TARGET; do
    if paste "$target" >"$work/refused.txt" 2>/dev/null || [ -s "$work/refused.txt" ]; then
        fail "target $target was not refused"
    fi
done

# Detached: its own session, standard streams on /dev/null, no descriptor but its X connection
# (the editor's own would keep a shell or a test runner waiting).
[ "$(ps -o sid= -p "$keeper" | tr -d ' ')" = "$keeper" ] || fail "the keeper has no session of its own"
for fd in /proc/"$keeper"/fd/*; do
    target=$(readlink "$fd")
    case ${fd##*/}:$target in
    [012]:/dev/null | 3:socket:*) ;;
    *) fail "the keeper holds fd ${fd##*/} -> $target" ;;
    esac
done
echo "keeper $keeper:" $(grep -E '^(VmRSS|RssAnon)' "/proc/$keeper/status")

# Requests that cannot be answered: a requestor that does not exist, no property and no target.
"$python" - <<'EOF' || fail "could not send the broken requests"
from Xlib import X, display
from Xlib.protocol import event
d = display.Display()
clipboard = d.intern_atom("CLIPBOARD")
owner = d.get_selection_owner(clipboard)
for requestor, target, prop in [(0x7ffffff0, d.intern_atom("UTF8_STRING"), d.intern_atom("P")),
                                (0x7ffffff0, d.intern_atom("TARGETS"), d.intern_atom("P")),
                                (d.screen().root.id, X.NONE, X.NONE)]:
    request = event.SelectionRequest(time=X.CurrentTime, owner=owner.id, requestor=requestor,
                                     selection=clipboard, target=target, property=prop)
    owner.send_event(request, propagate=False)
d.sync()
EOF
sleep 0.3
kill -0 "$keeper" 2>/dev/null || fail "the keeper died of a broken request"
paste | cmp -s "$work/before.txt" - || fail "the keeper serves no more after broken requests"

printf other | xclip -selection clipboard -i 2>/dev/null
gone_within "$keeper" 1 || fail "the keeper still runs a second after another program took the clipboard"
[ "$(paste)" = other ] || fail "the other program's text does not paste"
echo "the keeper ended when another program took the clipboard"
check_sanitizer
stop_display

echo "== Copy Picture's image after closing the window"
start_display
start_editor
xdotool key --clearmodifiers ctrl+shift+c
sleep 0.3
paste image/png >"$work/before.png" || fail "no picture on the clipboard after Copy Picture"
exit_editor close
keeper=$(one_keeper)
paste image/png >"$work/after.png" || fail "no picture after closing the window"
[ "$(identify -format '%m %wx%h' "$work/after.png")" = "$(identify -format '%m %wx%h' "$work/before.png")" ] ||
    fail "the picture is no PNG of the same size after closing the window"
[ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)" = 0 ] ||
    fail "the picture differs after closing the window"
paste TARGETS | LC_ALL=C sort | tr '\n' ' ' | grep -qx 'TARGETS TIMESTAMP image/png ' ||
    fail "a picture alone offers more than image/png"
echo "the picture pastes after closing the window"

echo "== the display goes away"
stop_display
gone_within "$keeper" 2 || fail "the keeper outlives its display"
echo "the keeper ended with its display"
check_sanitizer

echo "== nothing of the editor's on the clipboard at Exit"
start_display
start_editor
save
printf foreign | xclip -selection clipboard -i 2>/dev/null
sleep 0.3
exit_editor
sleep 0.3
[ -z "$(keepers)" ] || fail "a keeper started for a clipboard the editor did not own"
[ "$(paste)" = foreign ] || fail "the foreign text was taken over"
echo "no keeper, the foreign text stays"

# The keeper started by hand takes nothing but from the window it is told, and only whole content.
keeper_exe=$(dirname "$editor")/quorvix-clipboard-keeper
[ -x "$keeper_exe" ] || keeper_exe=$(dirname "$editor")/../libexec/quorvix-level-editor/quorvix-clipboard-keeper
refused() { # status input-command...
    local want=$1 status=0
    shift
    "$@" | timeout 10 "$keeper_exe" >"$work/said.txt" || status=$?
    [ "$status" -eq "$want" ] || fail "the keeper given '$*' ended with $status, not $want"
    [ ! -s "$work/said.txt" ] || fail "the keeper given '$*' said $(cat "$work/said.txt")"
    [ "$(paste)" = foreign ] || fail "the keeper given '$*' took the clipboard"
}
refused 1 printf 'owner 1\ntext/plain;charset=utf-8\n1\nx' # a window of no client
refused 2 printf 'text/plain;charset=utf-8\n1\nx'         # no owner line
refused 2 head -c $((16 * 1024 * 1024 + 1)) /dev/zero        # beyond the cap
echo "the keeper refuses another owner's clipboard and broken content"
stop_display

echo "== a keeper that never says ready"
# A copy of the editor beside a stand-in keeper that records what it was given and then hangs.
mkdir "$work/bin" "$work/fake"
cp "$editor" "$work/bin/quorvix-editor"
cat >"$work/bin/quorvix-clipboard-keeper" <<'KEEPER'
#!/bin/sh
out=$FAKE_KEEPER_OUT
echo $$ >"$out/pid"
echo "$#" >"$out/args"
find /proc/$$/fd -mindepth 1 -fprintf "$out/fds" '%f %l\n'
cat >"$out/content"
exec sleep 60
KEEPER
chmod +x "$work/bin/quorvix-clipboard-keeper"
export FAKE_KEEPER_OUT="$work/fake"
real_editor=$editor
editor=$work/bin/quorvix-editor
start_display
start_editor
save
paste >"$work/before.txt" || fail "nothing on the clipboard after Save"
exit_editor
editor=$real_editor
for _ in $(seq 40); do [ -s "$work/fake/pid" ] && break; sleep 0.05; done
pids+=("$(cat "$work/fake/pid")")
[ "$(cat "$work/fake/args")" = 0 ] || fail "the keeper was given arguments"
# Standard input and output are the two pipes, standard error /dev/null; nothing else but the
# stand-in's own script.
while read -r fd target; do
    case $fd:$target in
    [01]:pipe:* | 2:/dev/null | *:"$work/bin/quorvix-clipboard-keeper") ;;
    *) fail "the keeper was given fd $fd -> $target" ;;
    esac
done <"$work/fake/fds"
[ "$(grep -cE '^(0 pipe:|1 pipe:|2 /dev/null$)' "$work/fake/fds")" -eq 3 ] ||
    fail "the keeper's standard streams are not the two pipes and /dev/null: $(cat "$work/fake/fds")"
head -n1 "$work/fake/content" | grep -Eqx 'owner [1-9][0-9]*' || fail "no owner line in the content"
{
    printf 'text/plain;charset=utf-8\n%s\n' "$(wc -c <"$work/before.txt")"
    cat "$work/before.txt"
} | cmp - <(tail -n +2 "$work/fake/content") || fail "the content on the pipe is not the listing"
echo "the editor ended although the keeper never said ready; the listing went over the pipe"
stop_display

echo "== a clipboard manager takes the listing"
start_display
"$python" - >"$work/manager.log" 2>&1 <<'EOF' &
# Owns CLIPBOARD_MANAGER; on SAVE_TARGETS it copies the clipboard's UTF-8 text and serves it.
import sys
from Xlib import X, Xatom, display
from Xlib.protocol import event
d = display.Display()
atom = {n: d.intern_atom(n) for n in
        ["CLIPBOARD_MANAGER", "CLIPBOARD", "SAVE_TARGETS", "TARGETS", "UTF8_STRING", "SAVED"]}
w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
w.set_selection_owner(atom["CLIPBOARD_MANAGER"], X.CurrentTime)
d.sync()
print("manager", flush=True)
saved = None
def reply(e, prop):
    e.requestor.send_event(event.SelectionNotify(time=e.time, requestor=e.requestor.id,
                           selection=e.selection, target=e.target, property=prop))
    d.flush()
while True:
    e = d.next_event()
    if e.type != X.SelectionRequest:
        continue
    if e.selection == atom["CLIPBOARD_MANAGER"] and e.target == atom["SAVE_TARGETS"]:
        w.convert_selection(atom["CLIPBOARD"], atom["UTF8_STRING"], atom["SAVED"], e.time)
        d.flush()
        while True:
            n = d.next_event()
            if n.type == X.SelectionNotify and n.requestor.id == w.id:
                break
        if n.property != X.NONE:
            saved = w.get_full_property(atom["SAVED"], X.AnyPropertyType).value
            w.set_selection_owner(atom["CLIPBOARD"], e.time)
            print("saved", len(saved), flush=True)
        reply(e, e.property if saved is not None else X.NONE)
    elif e.selection == atom["CLIPBOARD"] and saved is not None and e.target in (atom["TARGETS"], atom["UTF8_STRING"]):
        if e.target == atom["TARGETS"]:
            e.requestor.change_property(e.property, Xatom.ATOM, 32, [atom["TARGETS"], atom["UTF8_STRING"]])
        else:
            e.requestor.change_property(e.property, atom["UTF8_STRING"], 8, saved)
        reply(e, e.property)
    else:
        reply(e, X.NONE)
EOF
pids+=($!)
for _ in $(seq 100); do grep -q manager "$work/manager.log" && break; sleep 0.05; done
grep -q manager "$work/manager.log" || { cat "$work/manager.log" >&2; fail "the fake manager did not start"; }
start_editor
save
paste >"$work/before.txt" || fail "nothing on the clipboard after Save"
exit_editor
[ -z "$(keepers)" ] || fail "a keeper started although a clipboard manager runs"
grep -q '^saved' "$work/manager.log" || { cat "$work/manager.log" >&2; fail "the manager was not asked to save"; }
paste | cmp "$work/before.txt" - || fail "the manager's copy differs from the listing"
echo "the manager has the listing byte for byte; no keeper"
check_sanitizer
echo "clipboard after exit: all cases passed"
