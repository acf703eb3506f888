#!/usr/bin/env bash
# The README's pictures are the program's own: the script that makes them runs, and its
# pictures match the ones in docs/, pixel for pixel.
# Usage: screenshots_current.sh EDITOR SOURCE_DIR
set -euo pipefail
editor=$1
src=$2
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
bash "$src/scripts/screenshots.sh" "$editor" "$shots"
stale=0
for name in screenshot authoring pack-window pack-window-2x; do
    differ=$(compare -metric AE "$shots/$name.png" "$src/docs/$name.png" null: 2>&1) || true
    if [ "$differ" != 0 ]; then
        echo "docs/$name.png is out of date ($differ pixels differ): bash scripts/screenshots.sh remakes it" >&2
        stale=1
    fi
done
exit "$stale"
