# Sourced by the end-to-end scripts: a private X display with a window manager, and the xdotool
# steps they share. Needs $work, a scratch folder; the display's processes are kept in x_pids.
x_pids=()

start_display() { # sets DISPLAY to a fresh Xvfb with openbox running on it
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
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

window() { # title: the window id once it is mapped
    xdotool search --sync --onlyvisible --name "^$1\$" | head -n1
}
click() { # window x y, in window coordinates
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.05
}
