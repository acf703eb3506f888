#!/bin/bash
# quorvix-generate's exit status as the shell sees it: levels found, bad options, the time limit
# and Ctrl+C, each with what it writes.
# Usage: exit_codes.sh QUORVIX_GENERATE QUORVIX_CHECK
set -u
set -m # a background job of a script without job control would ignore SIGINT
generate=$1 check=$2
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
fail() {
    echo "$1" >&2
    cat -v "$out" "$err" >&2
    exit 1
}
# Sixty moves on a board this crowded are not found within the few seconds a run here gets.
hard=(--moves 60 --stones 20 --walls 20 --blocks 2,2,2 --seed 1 --jobs 2 --max-memory 64M)

"$generate" --moves 5 --count 3 --seed 8 >"$out" 2>"$err" || fail "a plain run exited $?"
[ "$("$check" "$out" | grep -c ': solvable in 5 of 5 moves: ')" -eq 3 ] ||
    fail "quorvix-check does not prove three 5-move levels"

status=0
"$generate" --moves 5 --blocks 1,2,2 >"$out" 2>"$err" || status=$?
[ "$status" -eq 2 ] || fail "a single block exited $status, not 2"
[ ! -s "$out" ] || fail "output for constraints that can never be met"

status=0
"$generate" "${hard[@]}" --time-limit 0.5 >"$out" 2>"$err" || status=$?
[ "$status" -eq 3 ] || fail "the time limit exited $status, not 3"
grep -q '^; quorvix-generate --seed 1' "$out" || fail "no seed line after the time limit"

status=0
"$generate" "${hard[@]}" >"$out" 2>"$err" &
pid=$!
sleep 1
kill -INT "$pid"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "still running ten seconds after Ctrl+C"; }
wait "$pid" || status=$?
[ "$status" -eq 130 ] || fail "Ctrl+C exited $status, not 130"
grep -q '^; quorvix-generate --seed 1' "$out" || fail "no seed line after Ctrl+C"
grep -q 'stopped after 0 of 1 levels' "$err" || fail "Ctrl+C is not reported"
exit 0
