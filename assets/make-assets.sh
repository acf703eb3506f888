#!/usr/bin/env bash
# Regenerates the tile pictures, the logo and the icons from the tile designs (needs ImageMagick).
# Each design pixel becomes a 2 x 2 square; 1 bits are black.
set -euo pipefail
cd "$(dirname "$0")"
declare -A designs=(
    [blank]="00 00 00 00 00 00 00 00"
    [wall]="FF 81 A5 81 81 A5 81 FF"
    [stone]="3C 42 81 FF FF 81 42 3C"
    [block-a]="18 24 52 A1 81 42 24 18"
    [block-b]="18 3C 6E DF FF 7E 3C 18"
    [block-c]="18 3C 66 DB DB 66 3C 18"
)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for name in "${!designs[@]}"; do
    {
        echo "P1"
        echo "16 16"
        for byte in ${designs[$name]}; do
            row=""
            for bit in 7 6 5 4 3 2 1 0; do
                v=$(((0x$byte >> bit) & 1))
                row+="$v $v "
            done
            echo "$row"
            echo "$row"
        done
    } >"$tmp/$name.pbm"
    convert "$tmp/$name.pbm" -strip -type bilevel "tiles/$name.png"
done

# Logo, 104 x 48: the six tiles in a row over the name.
convert -size 104x48 xc:white -fill none -stroke black -draw "rectangle 0,0 103,47" \
    \( tiles/wall.png tiles/stone.png tiles/block-a.png tiles/block-b.png tiles/block-c.png \
       tiles/wall.png +append \) -geometry +4+4 -composite \
    -font DejaVu-Sans-Bold -pointsize 15 -fill black -stroke none \
    -gravity south -annotate +0+4 "QUORVIX" -strip -type grayscale logo.png

for size in 64 128; do
    mkdir -p "icons/${size}x${size}"
    convert tiles/block-b.png -filter point -resize "${size}x${size}" -strip \
        "icons/${size}x${size}/org.quorvix.LevelEditor.png"
done
