#!/usr/bin/env bash
# The real editor on a private X display with a window manager and its own session bus, read
# through AT-SPI as a screen reader reads it (tests/e2e/screen_reader.py drives and checks).
# Usage: screen_reader_e2e.sh EDITOR
set -euo pipefail
editor=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${QUORVIX_E2E_BUS:-}" ]; then
    # A private session bus, so that the accessibility bus is this test's alone.
    QUORVIX_E2E_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
work=$(mktemp -d)
pids=()
. "$here/display.sh"
cleanup() {
    for p in "${pids[@]}" "${x_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_display
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
sleep 0.5

export XDG_RUNTIME_DIR="$work/runtime" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$editor" >"$work/editor.log" 2>&1 &
pids+=($!)
if ! /usr/bin/python3 "$here/screen_reader.py"; then
    import -window root "${E2E_FAILURE_SHOT:-/tmp/quorvix-a11y-failure.png}" 2>/dev/null || true
    tail -n 40 "$work/editor.log" >&2
    exit 1
fi
