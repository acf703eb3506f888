#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvix_install_packages "${QUORVIX_BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIX_TESTS=OFF -DQUORVIX_BENCH=OFF
cmake --build build -j "$(nproc)" --target quorvix-editor
exec build/bin/quorvix-editor "$@"
