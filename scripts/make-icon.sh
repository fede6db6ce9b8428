#!/usr/bin/env bash
# Draws the game's icon (packaging/icons/vantrel-*.png) with ImageMagick: a small board of
# tiles seen at an angle on the water, the target tile lit, the walker on the start tile and
# the boat moored beyond. Run it again after changing the drawing; the PNGs are committed so
# that neither the build nor the package needs ImageMagick.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/packaging/icons"
mkdir -p "$out"
S=512
# A tile at board cell (i, j): a diamond top and two darker sides, as the game's camera sees it.
tile() {
  local i=$1 j=$2 top=$3 side=$4
  local cx=$((256 + (i - j) * 58)) cy=$((214 + (i + j) * 33))
  local l=$((cx - 58)) r=$((cx + 58)) t=$((cy - 33)) b=$((cy + 33)) d=22
  echo "fill $side polygon $l,$cy $cx,$b $cx,$((b + d)) $l,$((cy + d))"
  echo "fill $(darker "$side") polygon $cx,$b $r,$cy $r,$((cy + d)) $cx,$((b + d))"
  echo "fill $top polygon $cx,$t $r,$cy $cx,$b $l,$cy"
}
darker() { case "$1" in '#b98a56') echo '#8f6438';; '#c2573a') echo '#93402a';; *) echo '#6d4c2c';; esac; }
draw=()
while read -r line; do draw+=(-draw "$line"); done < <(
  for j in 0 1 2; do for i in 0 1 2; do
    if [ "$i$j" = "22" ]; then tile $i $j '#f2a33a' '#c2573a'
    elif [ "$i$j" = "11" ]; then :   # the pond in the middle
    else tile $i $j '#e9d7a8' '#b98a56'; fi
  done; done)
convert -size ${S}x${S} xc:none \
  -fill '#2c86c7' -draw "roundrectangle 16,16 496,496 96,96" \
  -fill '#3a9bdc' -draw "ellipse 256,300 230,150 0,360" \
  "${draw[@]}" \
  -fill '#1f2a44' -draw "ellipse 256,196 17,10 0,360" \
  -fill '#e84a5f' -draw "roundrectangle 243,150 269,196 10,10" \
  -fill '#ffd9b3' -draw "circle 256,138 256,124" \
  -fill '#7a4a2a' -draw "polygon 322,410 430,410 412,436 340,436" \
  -fill '#f5f1e6' -draw "polygon 372,404 372,340 414,402" \
  -fill '#5a3a22' -draw "rectangle 368,336 372,410" \
  "$out/vantrel-512.png"
for size in 256 192 128 64 48; do
  convert "$out/vantrel-512.png" -resize ${size}x${size} "$out/vantrel-$size.png"
done
echo "icons in $out"
