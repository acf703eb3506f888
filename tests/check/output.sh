#!/bin/bash
# What the tools leave on standard output when a run is ended or the output cannot take it all:
# SIGTERM (what timeout(1) sends) ends a run as Ctrl+C does, with every result done so far
# written whole; a full device or a file that reaches its size limit is an error (exit 2, a
# message), and the file keeps whole levels only. File names that are not UTF-8 open, shown
# escaped.
# Usage: output.sh QUORVIX_CHECK QUORVIX_GENERATE DATA_DIR
set -u
check=$1 generate=$2 data=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
# Runs the rest of the line, noting its exit status in $rc.
run() {
    rc=0
    "$@" || rc=$?
}
# The file ends after a whole level: its password line and the line break.
ends_whole() {
    [ -s "$1" ] && [ "$(tail -c 12 "$1" | od -An -c | tr -d ' ')" = '.db"GKMW"\r\n' ]
}

# SIGTERM during the second level's search: the first level's result and the second's "stopped"
# are in the file.
run timeout --preserve-status -s TERM 2 "$check" --jobs 1 "$data/easy.asm" "$data/hard.asm" \
    "$data/easy.asm" >"$dir/out" 2>"$dir/err"
[ "$rc" -eq 130 ] || fail "quorvix-check after SIGTERM: exit $rc, not 130"
expected='^Two: solvable in 2 of 5 moves: L U
Hard: not proven: no solution within [0-9]+ moves; stopped$'
[[ $(cat "$dir/out") =~ $expected ]] || fail "quorvix-check after SIGTERM wrote: $(cat -v "$dir/out")"

run timeout --preserve-status -s TERM 1.5 "$generate" --moves 5 --count 100000 --seed 3 --jobs 2 \
    --quiet >"$dir/out" 2>"$dir/err"
[ "$rc" -eq 130 ] || fail "quorvix-generate after SIGTERM: exit $rc, not 130"
ends_whole "$dir/out" || fail "quorvix-generate after SIGTERM ends mid-level: $(tail -c 40 "$dir/out" | cat -v)"
grep -q 'stopped after' "$dir/err" || fail "quorvix-generate does not report SIGTERM"

# A device that takes nothing.
for command in "$generate --moves 3 --count 2 --seed 1" "$check --play LU $data/easy.asm" \
    "$check $data/easy.asm" "$check --json $data/easy.asm" "$check --version"; do
    run $command >/dev/full 2>"$dir/err"
    [ "$rc" -eq 2 ] || fail "$command >/dev/full: exit $rc, not 2"
    grep -q 'cannot write standard output: No space left on device' "$dir/err" ||
        fail "$command >/dev/full: no message: $(cat "$dir/err")"
done

# A file that fills after some levels (a size limit stands for a nearly full disk): the levels
# that fit, each whole, and exit 2.
run bash -c "trap '' XFSZ; ulimit -f 4; exec \"\$0\" --moves 3 --count 200 --seed 1 --jobs 2" \
    "$generate" >"$dir/out" 2>"$dir/err"
[ "$rc" -eq 2 ] || fail "quorvix-generate on a full file: exit $rc, not 2"
grep -q 'cannot write standard output' "$dir/err" || fail "a full file is not reported"
ends_whole "$dir/out" || fail "a full file ends mid-level: $(tail -c 40 "$dir/out" | cat -v)"
run "$check" --jobs 1 "$dir/out" >"$dir/check" 2>&1
[ "$rc" -eq 0 ] && [ "$(grep -c 'solvable in 3 of 3' "$dir/check")" -ge 5 ] ||
    fail "the levels of a full file do not check: exit $rc: $(head -c 300 "$dir/check")"

# A Latin-1 file name: opened by its bytes, shown with the byte escaped.
latin=$dir/caf$'\xe9'
cp "$data/easy.asm" "$latin.asm"
run "$check" "$latin.asm" >"$dir/out" 2>"$dir/err"
[ "$rc" -eq 0 ] && grep -q '^Two: solvable' "$dir/out" ||
    fail "a Latin-1 file name: exit $rc: $(cat -v "$dir/err")"
run "$check" --json "$latin.asm" >"$dir/out" 2>"$dir/err"
grep -qF '"file":"'"$dir"'/caf\\xe9.asm"' "$dir/out" || fail "JSON names the file $(cat -v "$dir/out")"
run "$check" "$latin-missing.asm" >"$dir/out" 2>"$dir/err"
grep -qF "$dir/caf\\xe9-missing.asm: No such file or directory" "$dir/err" ||
    fail "a missing Latin-1 file is shown as $(cat -v "$dir/err")"
"$generate" --moves 3 --seed 1 >"$latin-template.asm" 2>/dev/null
run "$generate" --moves 3 --seed 2 --template "$latin-template.asm" >"$dir/out" 2>"$dir/err"
[ "$rc" -eq 0 ] || fail "a Latin-1 template: exit $rc: $(cat -v "$dir/err")"
run "$generate" --moves 3 --seed 1 --template "$latin-missing.asm" >"$dir/out" 2>"$dir/err"
grep -qF 'caf\xe9-missing.asm' "$dir/err" || fail "a missing Latin-1 template is shown as $(cat -v "$dir/err")"
exit "$failed"
