#!/usr/bin/env bash
# The real editor on a private X display with a window manager and its own session bus, read
# through AT-SPI as a screen reader reads it (tests/e2e/screen_reader.py drives and checks).
# Usage: screen_reader_e2e.sh EDITOR
set -euo pipefail
editor=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/accessibility_bus.sh" "$@"
start_accessibility_bus

"$editor" >"$work/editor.log" 2>&1 &
pids+=($!)
if ! /usr/bin/python3 "$here/screen_reader.py"; then
    import -window root "${E2E_FAILURE_SHOT:-/tmp/quorvix-a11y-failure.png}" 2>/dev/null || true
    tail -n 40 "$work/editor.log" >&2
    exit 1
fi
