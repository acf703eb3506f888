#!/usr/bin/env bash
# Runs a test program where Qt's accessibility is live, as under a screen reader: a private X
# display with a window manager, its own session bus and accessibility bus, and the X platform.
# Usage: with_accessibility_bus.sh PROGRAM [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/accessibility_bus.sh" "$@"
start_accessibility_bus 0.3
export QT_QPA_PLATFORM=xcb
"$@"
