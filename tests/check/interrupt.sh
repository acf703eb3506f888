#!/bin/bash
# Ctrl+C during a search: the levels finished so far are printed, the running one as stopped,
# no later level is checked, and the exit status is 130.
# Usage: interrupt.sh QUORVIX_CHECK DATA_DIR
set -u
set -m # a background job of a script without job control would ignore SIGINT
check=$1 data=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$check" --jobs 1 "$data/easy.asm" "$data/hard.asm" "$data/easy.asm" >"$dir/out" 2>"$dir/err" &
pid=$!
sleep 2.5
kill -INT "$pid"
# A clean stop takes milliseconds; give it ten seconds before calling it hung.
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "still running ten seconds after Ctrl+C" >&2
    exit 1
fi
wait "$pid"
rc=$?
if [ "$rc" -ne 130 ]; then
    echo "exit status $rc, expected 130" >&2
    cat "$dir/out" "$dir/err" >&2
    exit 1
fi
expected='^Two: solvable in 2 of 5 moves: L U
Hard: not proven: no solution within [0-9]+ moves; stopped$'
if ! [[ $(cat "$dir/out") =~ $expected ]]; then
    echo "unexpected output:" >&2
    cat "$dir/out" >&2
    exit 1
fi
if [ -s "$dir/err" ]; then
    echo "unexpected standard error:" >&2
    cat "$dir/err" >&2
    exit 1
fi
