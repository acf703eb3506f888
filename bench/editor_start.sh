#!/usr/bin/env bash
# The editor's start as an author sees it: from the command to its window on the screen, on a
# private X display with a window manager. Two builds side by side in one run, alternating, so
# that the machine's load falls on both alike; prints each one's median and their ratio.
# Usage: editor_start.sh EDITOR_A EDITOR_B [ROUNDS]   (ROUNDS defaults to 15)
set -euo pipefail
a=$1 b=$2 rounds=${3:-15}
. "$(dirname "$0")/../tests/e2e/display.sh"
e2e_begin
start_display
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Milliseconds from the start of EDITOR until its window is mapped; then it is ended.
once() {
    local home
    home=$(mktemp -d -p "$work")
    local begin end pid
    begin=$(date +%s%N)
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$1" >/dev/null 2>&1 &
    pid=$!
    # Asked every 10 ms (xdotool's own --sync waits half a second between looks).
    until xdotool search --onlyvisible --name '^Quorvix Level Editor$' >/dev/null 2>&1; do
        sleep 0.01
    done
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $(((end - begin) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

once "$a" >/dev/null # the first start fills the file caches for both
once "$b" >/dev/null
: >"$work/a" && : >"$work/b"
for _ in $(seq "$rounds"); do
    once "$a" >>"$work/a"
    once "$b" >>"$work/b"
done
ma=$(median <"$work/a") mb=$(median <"$work/b")
echo "A $a: median $ma ms over $rounds starts ($(sort -n "$work/a" | tr '\n' ' '))"
echo "B $b: median $mb ms over $rounds starts ($(sort -n "$work/b" | tr '\n' ' '))"
awk -v a="$ma" -v b="$mb" 'BEGIN { printf "B / A: %.3f\n", b / a }'
