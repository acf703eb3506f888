# Sourced, with the script's own arguments, by the end-to-end scripts that read the editor over
# AT-SPI. Runs the script again under a private session bus, so that its accessibility bus (and
# any screen reader on it) is this test's alone; then gives it $work, a scratch folder, pids, the
# processes to end on exit, and start_accessibility_bus.
if [ -z "${QUORVIX_E2E_BUS:-}" ]; then
    QUORVIX_E2E_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
work=$(mktemp -d)
pids=()
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
cleanup() {
    for p in "${pids[@]}" "${x_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_accessibility_bus() { # [pause]: the private display, then the accessibility bus on it
    start_display
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
    pids+=($!)
    sleep "${1:-0.5}"
    # Qt looks for the bus only with accessibility asked for, and keeps its files in our folder.
    export XDG_RUNTIME_DIR="$work/runtime" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}
