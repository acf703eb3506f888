#!/bin/bash
# The progress line: on a terminal (a pseudo-terminal made by script) it appears once the search
# has run a second and is erased before the result; in a pipe, or with --quiet, none of it.
# Usage: progress.sh QUORVIX_CHECK DATA_DIR
set -u
check=$1 data=$2
log=$(mktemp) long=$(mktemp)
trap 'rm -f "$log" "$long"' EXIT
fail() {
    echo "$1" >&2
    cat -v "$log" >&2
    exit 1
}
# Each run is cut short with Ctrl+C: only the first seconds of the search matter here.
run="timeout -s INT 4 '$check' --jobs 1 --max-memory 2G"

script -qec "$run '$data/hard.asm'" /dev/null >"$log" </dev/null
grep -aq $'\rHard: depth [0-9]*, [0-9,]* states, [0-9,]* states/s, [0-9]* MB\e\\[K' "$log" ||
    fail "no progress line on a terminal"
grep -aq $'\r\e\\[KHard: not proven' "$log" || grep -aq $'\r\e\\[KHard: not solvable' "$log" ||
    fail "the progress line is not erased before the result"

bash -c "$run '$data/hard.asm' 2>&1 | cat" >"$log" </dev/null
grep -aq $'\r' "$log" && fail "a carriage return in a pipe"
grep -aq 'depth' "$log" && fail "progress text in a pipe"

script -qec "$run --quiet '$data/hard.asm'" /dev/null >"$log" </dev/null
grep -aq 'depth' "$log" && fail "progress text with --quiet"

# A 30,000-character caption (about as long as the editor's field holds; a longer one is a problem
# and is not searched) is cut to the terminal's width (80 columns when it does not say): the
# result line carries it whole, once; the progress lines do not (a line counted in bytes: the
# carriage return, 79 characters, the ellipsis taking three).
awk '/^Hard:/ { for (s = "x"; length(s) < 30000; s = s s) {}
                 printf "%s:\r\n", substr(s, 1, 30000)
                 next }
     { print }' "$data/hard.asm" >"$long"
script -qec "$run '$long'" /dev/null >"$log" </dev/null
grep -aq $'\rx*\xe2\x80\xa6: depth [0-9]*, [0-9,]* states' "$log" || fail "no cut progress line"
[ "$(grep -ao $'\rx*\xe2\x80\xa6: depth[^\e]*' "$log" | awk 'length > 82' | wc -l)" -eq 0 ] ||
    fail "a progress line wider than the terminal"
size=$(stat -c %s "$log")
[ "$size" -lt 100000 ] || { echo "the progress lines wrote $size bytes" >&2; exit 1; }
exit 0
