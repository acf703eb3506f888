#!/bin/bash
# The progress line: on a terminal (a pseudo-terminal made by script) it appears once the run has
# taken a second and is erased before the run ends; in a pipe, or with --quiet, none of it.
# Usage: progress.sh QUORVIX_GENERATE
set -u
generate=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() {
    echo "$1" >&2
    cat -v "$log" >&2
    exit 1
}
# Not found within the time limit: the line has time to show.
run="'$generate' --moves 60 --stones 20 --walls 20 --blocks 2,2,2 --seed 1 --jobs 2 --max-memory 64M --time-limit 2"

script -qec "$run" /dev/null >"$log" </dev/null
grep -aq $'\r0 of 1 levels, [0-9]* boards proved, 1 s\e\\[K' "$log" ||
    fail "no progress line on a terminal"
grep -aq $'\r\e\\[Kquorvix-generate: the time limit came after 0 of 1 levels' "$log" ||
    fail "the progress line is not erased before the end"

# Standard output's lines end in CR LF; only standard error goes to the log.
bash -c "$run 2>&1 >/dev/null | cat" >"$log" </dev/null
grep -aq $'\r' "$log" && fail "a carriage return in a pipe"
grep -aq 'boards proved' "$log" && fail "progress text in a pipe"

script -qec "$run --quiet" /dev/null >"$log" </dev/null
grep -aq 'boards proved' "$log" && fail "progress text with --quiet"
exit 0
