#!/bin/bash
# Ctrl+C during a search: the levels finished so far are printed, the running one as stopped,
# no later level is checked, and the exit status is 130; two signals at once count as one.
# While standard input is still open, a second Ctrl+C half a second later ends the process.
# Usage: interrupt.sh QUORVIX_CHECK DATA_DIR
set -u
set -m # a background job of a script without job control would ignore SIGINT
check=$1 data=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Waits up to ten seconds for process $1 to end; a clean stop takes milliseconds.
ends() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$1"
    return 1
}

for signals in 1 2; do
    "$check" --jobs 1 "$data/easy.asm" "$data/hard.asm" "$data/easy.asm" >"$dir/out" 2>"$dir/err" &
    pid=$!
    sleep 2.5
    for _ in $(seq "$signals"); do
        kill -INT "$pid"
    done
    ends "$pid" || { echo "still running ten seconds after Ctrl+C" >&2; exit 1; }
    wait "$pid"
    rc=$?
    if [ "$rc" -ne 130 ]; then
        echo "$signals signals: exit status $rc, expected 130" >&2
        cat "$dir/out" "$dir/err" >&2
        exit 1
    fi
    expected='^Two: solvable in 2 of 5 moves: L U
Hard: not proven: no solution within [0-9]+ moves; stopped$'
    if ! [[ $(cat "$dir/out") =~ $expected ]]; then
        echo "$signals signals: unexpected output:" >&2
        cat "$dir/out" >&2
        exit 1
    fi
    if [ -s "$dir/err" ]; then
        echo "$signals signals: unexpected standard error:" >&2
        cat "$dir/err" >&2
        exit 1
    fi
done

mkfifo "$dir/in"
"$check" <"$dir/in" >"$dir/out" 2>&1 &
pid=$!
exec 3>"$dir/in" # held open: the checker is still reading
sleep 1
kill -INT "$pid"
sleep 0.8
kill -0 "$pid" 2>/dev/null || { echo "the first Ctrl+C ended the process" >&2; exit 1; }
kill -INT "$pid"
ends "$pid" || { echo "a second Ctrl+C did not end the process" >&2; exit 1; }
exec 3>&-
wait "$pid"
[ -s "$dir/out" ] && { echo "unexpected output:" >&2; cat "$dir/out" >&2; exit 1; }
exit 0
