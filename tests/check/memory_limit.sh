#!/bin/bash
# Under an address-space limit far too small for the search, its allocations fail: the level is
# reported as not proven and the exit status is 3, not a crash.
# Usage: memory_limit.sh QUORVIX_CHECK DATA_DIR
set -u
check=$1 data=$2
out=$(
    ulimit -v 320000
    MALLOC_ARENA_MAX=2 "$check" --jobs 2 "$data/hard.asm"
)
rc=$?
if [ "$rc" -ne 3 ]; then
    echo "exit status $rc, expected 3; output: $out" >&2
    exit 1
fi
if ! [[ $out =~ ^Hard:\ not\ proven:\ no\ solution\ within\ [0-9]+\ moves\;\ gave\ up\ at\ [0-9]+[KMG]?$ ]]; then
    echo "unexpected output: $out" >&2
    exit 1
fi
