#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once plain, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvix_install_packages "${QUORVIX_BUILD_PACKAGES[@]}" "${QUORVIX_TEST_PACKAGES[@]}"

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIX_TESTS=ON -DQUORVIX_BENCH=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The Debian package, built in build-pkg and checked unpacked.
bash tests/package/check_package.sh

# The README's two commands: the run command in a fresh copy of the tree.
bash tests/readme/readme_commands.sh

# The logic libraries on their own, without Qt, with clang; then a short libFuzzer run of the
# listing and Paste Level readers (ASan, UBSan) from the kept corpus.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVIX_FUZZ=ON -DQUORVIX_GUI=OFF -DQUORVIX_BENCH=OFF -DQUORVIX_TESTS=ON
cmake --build build-fuzz -j "$jobs" --target quorvix_level quorvix_play quorvix_solve \
    quorvix_fuzz_listing quorvix_fuzz_pack
fuzz_work=$(mktemp -d)
build-fuzz/bin/quorvix_fuzz_listing -max_total_time="${QUORVIX_FUZZ_SECONDS:-30}" \
    -dict=tests/fuzz/listing.dict -print_final_stats=1 "$fuzz_work" tests/fuzz/corpus 2>&1 |
    tail -n 20
rm -rf "$fuzz_work"
# Packs opened, edited, saved and opened again.
fuzz_work=$(mktemp -d)
build-fuzz/bin/quorvix_fuzz_pack -max_total_time="${QUORVIX_FUZZ_SECONDS:-30}" \
    -dict=tests/fuzz/listing.dict -print_final_stats=1 "$fuzz_work" tests/fuzz/corpus \
    tests/fuzz/pack_corpus 2>&1 | tail -n 20
rm -rf "$fuzz_work"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVIX_SANITIZE=ON \
    -DQUORVIX_TESTS=ON -DQUORVIX_BENCH=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs")
