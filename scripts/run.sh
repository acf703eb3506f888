#!/usr/bin/env bash
# Installs what is missing, builds every program (build/bin: the editor, quorvix-check and the
# rest) and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvix_install_packages "${QUORVIX_BUILD_PACKAGES[@]}"
# Only a new build folder is set up here, without the tests (their packages come with
# scripts/test.sh); one the test command set up keeps its tests.
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIX_TESTS=OFF \
        -DQUORVIX_BENCH=OFF
fi
cmake --build build -j "$(nproc)" --target programs
# Without a session's runtime folder (su, ssh, a container) Qt warns at every start and then
# uses this one; making it first keeps the warning away.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/runtime-$(id -un)"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
exec build/bin/quorvix-editor "$@"
