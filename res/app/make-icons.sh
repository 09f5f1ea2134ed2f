#!/usr/bin/env bash
# Draws the bundled fallback icons (used where the desktop's icon theme has none) with
# ImageMagick. The PNGs are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")/icons"
draw() { local out=$1 size=$2; shift 2; convert -size "${size}x${size}" xc:none "$@" "$out.png"; }
S="-strokewidth 2"
draw new 32 -fill white -stroke '#555' $S -draw "polygon 7,3 19,3 25,9 25,29 7,29" \
  -fill '#ddd' -draw "polygon 19,3 19,9 25,9"
draw open 32 -fill '#e8b84a' -stroke '#8a6410' $S -draw "polygon 3,8 12,8 14,11 28,11 28,27 3,27" \
  -fill '#f6d67e' -draw "polygon 3,27 8,15 31,15 27,27"
draw save 32 -fill '#3c6eb4' -stroke '#1d3d6b' $S -draw "roundrectangle 4,4 28,28 3,3" \
  -fill white -stroke none -draw "rectangle 9,5 23,13" -fill '#ddd' -draw "rectangle 9,19 23,27"
draw execute 32 -fill '#2e9c3a' -stroke '#175d1f' $S -draw "polygon 9,5 27,16 9,27"
draw connect 32 -fill '#888' -stroke '#333' $S -draw "roundrectangle 5,4 27,12 4,4" \
  -draw "roundrectangle 5,14 27,22 4,4" -fill '#3c6eb4' -draw "circle 22,25 22,30" \
  -stroke '#3c6eb4' -draw "line 12,22 12,29"
draw cut 32 -fill none -stroke '#444' $S -draw "circle 9,24 9,28" -draw "circle 23,24 23,28" \
  -draw "line 11,21 24,4" -draw "line 21,21 8,4"
draw copy 32 -fill white -stroke '#555' $S -draw "rectangle 4,3 19,21" -draw "rectangle 12,10 27,29"
draw paste 32 -fill '#c9a063' -stroke '#6b4f22' $S -draw "roundrectangle 5,5 26,29 2,2" \
  -fill white -stroke '#555' -draw "rectangle 12,11 28,30" -fill '#888' -stroke none -draw "rectangle 11,3 20,7"
draw next_page 32 -fill '#3c6eb4' -stroke '#1d3d6b' $S -draw "polygon 6,11 17,11 17,5 28,16 17,27 17,21 6,21"
draw first_page 32 -fill '#3c6eb4' -stroke '#1d3d6b' $S -draw "polygon 26,11 15,11 15,5 6,16 15,27 15,21 26,21" \
  -draw "line 4,5 4,27"
draw about 32 -fill '#3c6eb4' -stroke '#1d3d6b' $S -draw "circle 16,16 16,2" \
  -fill white -stroke none -draw "rectangle 14,13 18,25" -draw "circle 16,8 16,10"
draw table_structure 32 -fill white -stroke '#555' $S -draw "rectangle 3,5 29,27" \
  -fill '#3c6eb4' -draw "rectangle 3,5 29,11" -stroke '#555' -draw "line 12,11 12,27" -draw "line 3,19 29,19"
S="-strokewidth 1"
draw page_tables 16 -fill white -stroke '#555' $S -draw "rectangle 1,2 14,13" \
  -fill '#3c6eb4' -draw "rectangle 1,2 14,5" -draw "line 6,5 6,13" -draw "line 1,9 14,9"
draw page_sql 16 -fill white -stroke '#555' $S -draw "polygon 3,1 10,1 13,4 13,14 3,14" \
  -stroke '#2e9c3a' -draw "line 5,6 11,6" -draw "line 5,9 11,9" -draw "line 5,12 9,12"
