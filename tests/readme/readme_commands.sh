#!/usr/bin/env bash
# The README's set-up as a newcomer meets it: exactly the two commands, the CI running the test
# command alone, and the run command in a fresh copy of the tree building every program the
# README shows, starting the editor without noise, keeping a test set-up and building nothing
# on its second run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
cd "$src"
fail() {
    echo "readme_commands: FAIL: $*" >&2
    exit 1
}

setup=$(awk '/^## Set up/ { on = 1 } on && /^```sh/ { block = 1; next } block && /^```/ { exit }
    block' README.md | sed 's/ *#.*//')
[ "$setup" = $'bash scripts/run.sh\nbash scripts/test.sh' ] ||
    fail "the set-up commands are not the run and the test command: $setup"
[ "$(grep -v '^#' .ci/run | grep .)" = "exec bash scripts/test.sh" ] ||
    fail ".ci/run does more than the test command"
programs=$(grep -oE 'build/bin/[a-z-]+' README.md | sort -u | sed 's|build/bin/||')
grep -qx quorvix-check <<<"$programs" || fail "the README shows no build/bin/quorvix-check"

tree=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tree"' EXIT
# The files a clone would have, with the changes not yet committed.
git ls-files -z -co --exclude-standard | tar -cf - --null -T - | tar -xf - -C "$tree"
cd "$tree"

# Runs the run command until the editor it starts is up, then ends it; the output in $1.
start_editor() {
    env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen bash scripts/run.sh >"$1" 2>&1 &
    pid=$!
    local editor="$tree/build/bin/quorvix-editor"
    for _ in $(seq 3000); do
        # run.sh becomes the editor: it replaces itself with it.
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$editor" ] && break
        kill -0 "$pid" 2>/dev/null || { cat "$1"; fail "the run command ended"; }
        sleep 0.1
    done
    [ "$(readlink "/proc/$pid/exe")" = "$editor" ] || fail "no editor after five minutes"
    sleep 1 # its start-up messages
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    if grep -nE 'XDG_RUNTIME_DIR|Could NOT find|[Ww]arning|[Ee]rror' "$1"; then
        fail "the run command's output has the noise above"
    fi
}

echo "== first run"
start_editor "$tree/first.log"
for program in $programs; do
    [ -x "build/bin/$program" ] || fail "the run command did not build build/bin/$program"
done
status=0
build/bin/quorvix-check docs/example-pack.asm >example.out 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "quorvix-check on the example pack exited $status, not 1"
diff -u "$src/tests/package/example-pack.out" example.out || fail "quorvix-check's output differs"

echo "== the test command's set-up, then a second run"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIX_TESTS=ON \
    -DQUORVIX_BENCH=ON >/dev/null
start_editor "$tree/second.log"
grep -q 'no work to do' "$tree/second.log" || { cat "$tree/second.log"; fail "the second run built"; }
grep -qx 'QUORVIX_TESTS:BOOL=ON' build/CMakeCache.txt || fail "the run command turned the tests off"
echo "readme_commands: OK (${programs//$'\n'/, })"
