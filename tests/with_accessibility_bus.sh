#!/usr/bin/env bash
# Runs a test program where Qt's accessibility is live, as under a screen reader: a private X
# display with a window manager, its own session bus and accessibility bus, and the X platform.
# Usage: with_accessibility_bus.sh PROGRAM [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${QUORVIX_E2E_BUS:-}" ]; then
    QUORVIX_E2E_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
work=$(mktemp -d)
pids=()
. "$here/e2e/display.sh"
cleanup() {
    for p in "${pids[@]}" "${x_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_display
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
sleep 0.3
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$@"
