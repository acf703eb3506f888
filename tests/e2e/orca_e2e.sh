#!/usr/bin/env bash
# The real editor followed by the real screen reader: Orca on a private X display with a window
# manager and its own session bus, its speech going nowhere but its debug log, which
# tests/e2e/orca_speech.py reads back after every step it drives.
# Usage: orca_e2e.sh EDITOR PACK   (exits 77, a skip, when Orca cannot start here)
set -euo pipefail
editor=$1
pack=$2
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v orca >/dev/null; then
    echo "SKIP: orca is not installed (Debian package orca)"
    exit 77
fi
. "$here/accessibility_bus.sh" "$@"
start_accessibility_bus

# Its own settings folder: a first start with no settings, as a new user has it. Speech
# Dispatcher's start is refused at once (a spawned one would hold Orca's start until it ends),
# so nothing is spoken aloud; the log still has every utterance.
export SPEECHD_CMD=/bin/false
mkdir "$work/prefs"
# Orca itself, with its debug log written a line at a time so that each utterance can be read
# as soon as it is said.
cat >"$work/run_orca.py" <<'PY'
import builtins, runpy, sys
log = sys.argv[1]
plain_open = builtins.open
def line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if file == log and "w" in mode:
        buffering = 1
    return plain_open(file, mode, buffering, *args, **kwargs)
builtins.open = line_buffered
sys.argv = ["orca", "-u", sys.argv[2], "--debug-file", log]
# Orca refuses to start beside any other Orca of the same user; the others on this machine
# (other test runs) have displays and buses of their own, so this one does not ask.
orca = runpy.run_path("/usr/bin/orca", run_name="orca_main")
orca["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(orca["main"]())
PY
/usr/bin/python3 "$work/run_orca.py" "$work/orca.log" "$work/prefs" >"$work/orca.out" 2>&1 &
orca_pid=$!
pids+=($orca_pid)
for _ in $(seq 100); do
    grep -q "SPEECH OUTPUT: 'Screen reader on" "$work/orca.log" 2>/dev/null && break
    if ! kill -0 "$orca_pid" 2>/dev/null; then
        echo "SKIP: orca could not start here:"
        tail -n 20 "$work/orca.out"
        exit 77
    fi
    sleep 0.1
done
if ! grep -q "SPEECH OUTPUT: 'Screen reader on" "$work/orca.log" 2>/dev/null; then
    echo "SKIP: orca did not come up within 10 seconds:"
    tail -n 20 "$work/orca.out"
    exit 77
fi

cp "$pack" "$work/pack.asm"
"$editor" >"$work/editor.log" 2>&1 &
pids+=($!)
if ! PACK="$work/pack.asm" ORCA_LOG="$work/orca.log" /usr/bin/python3 "$here/orca_speech.py"; then
    import -window root "${E2E_FAILURE_SHOT:-/tmp/quorvix-orca-failure.png}" 2>/dev/null || true
    cp "$work/orca.log" "${E2E_ORCA_LOG:-/tmp/quorvix-orca-failure.log}" 2>/dev/null || true
    echo "Orca's log: ${E2E_ORCA_LOG:-/tmp/quorvix-orca-failure.log}" >&2
    tail -n 40 "$work/editor.log" >&2
    exit 1
fi
# E2E_ORCA_KEEP=FILE keeps Orca's whole log of a passing run too.
[ -z "${E2E_ORCA_KEEP:-}" ] || cp "$work/orca.log" "$E2E_ORCA_KEEP"
