# Sourced by the end-to-end scripts: their scratch folder, clean-up and failure report, a private
# X display with a window manager, and the xdotool steps they share. The display's processes are
# kept in x_pids.
x_pids=()

# Sets $work, a private folder removed at exit, and pids, the script's own processes, ended at exit
# with the display's. A script with more to end defines e2e_more_cleanup; one with more to show on
# a failure, e2e_more_failure; e2e_name prefixes the failure's words.
e2e_begin() {
    work=$(mktemp -d)
    pids=()
    trap e2e_cleanup EXIT
}
e2e_cleanup() {
    if declare -F e2e_more_cleanup >/dev/null; then e2e_more_cleanup; fi
    for p in "${pids[@]}" "${x_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
fail() { # message: says it with a screenshot and the editor's last words, and ends the run
    local shot=${E2E_FAILURE_SHOT:-/tmp/quorvix-e2e-failure.png}
    echo "${e2e_name:+$e2e_name: }FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null &&
        cp "$work/failure.png" "$shot"; then
        echo "screenshot: $shot" >&2
    fi
    if [ -s "$work/editor.log" ]; then tail -n 60 "$work/editor.log" >&2; fi
    if declare -F e2e_more_failure >/dev/null; then e2e_more_failure; fi
    exit 1
}

start_display() { # sets DISPLAY to a fresh Xvfb (XVFB_SCREEN, else 1024x768) with openbox on it
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    x_pids=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/display")"
    exec 3>&-
    openbox >"$work/openbox.log" 2>&1 &
    x_pids+=($!)
    sleep 0.5
}
stop_display() {
    for p in "${x_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${x_pids[@]}"; do wait "$p" 2>/dev/null || true; done
    x_pids=()
}

cavern_level() { # the level the README's pictures show: its listing, as Paste Level reads one
    local rows=('$11,$11,$11,$11' '$13,$02,$00,$41' '$10,$11,$01,$01' '$10,$05,$00,$01'
        '$14,$01,$00,$31' '$10,$10,$01,$51' '$12,$00,$00,$01' '$11,$11,$11,$11') r
    printf 'Cavern_3:\r\n'
    for r in "${rows[@]}"; do printf '.db %s\r\n' "$r"; done
    printf '.db 9\r\n.db "GKMW"'
}

window() { # title: the window id once it is mapped
    xdotool search --sync --onlyvisible --name "^$1\$" | head -n1
}
menu_bar() { # editor window: the height of its menu bar, above the design's 151-pixel inner area
    local height
    height=$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p')
    echo $((height - 151))
}
click() { # window x y, in window coordinates
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.05
}
