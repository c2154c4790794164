# Shared by the content generators (sourced, not run). Every file a generator
# writes goes through `record`, which notes it in the list the top-level
# script turns into files.txt, so the tree below data/ can be checked
# against what the scripts make.
set -euo pipefail

DATA=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SCRIPT_NAME=$(basename "$0")
# The packaged ImageMagick, never a shim earlier on the PATH.
CONVERT=/usr/bin/convert
FONT_DIR=/usr/share/fonts/truetype/dejavu
SANS=$FONT_DIR/DejaVuSans.ttf
SANS_BOLD=$FONT_DIR/DejaVuSans-Bold.ttf
SERIF_BOLD=$FONT_DIR/DejaVuSerif-Bold.ttf
: "${CONTENT_LIST:?run data/scripts/make_all, which sets CONTENT_LIST}"

# record <path below data/>
record() {
  echo "$1 $SCRIPT_NAME" >>"$CONTENT_LIST"
}

# out <path below data/>: makes the folder, records the file, prints its
# absolute path.
out() {
  mkdir -p "$(dirname "$DATA/$1")"
  record "$1"
  echo "$DATA/$1"
}

# png <path below data/> <convert arguments...>: a picture without time
# stamps or other varying chunks, so reruns give the same bytes.
png() {
  local path=$1
  shift
  local file
  file=$(out "$path")
  "$CONVERT" "$@" -strip -define png:exclude-chunks=date,time,tEXt,zTXt "PNG32:$file"
}

# flat_png <path below data/> <convert arguments...>: as png, for a
# full-screen picture of smooth rows (a gradient with a few shapes) that a
# start decodes: its rows are written unfiltered, which decodes about three
# times faster than the filters ImageMagick picks (undoing "Paeth" costs more
# than the inflating) and is smaller for such pictures. ImageMagick 6 writes
# every row unfiltered for this setting.
flat_png() {
  local path=$1
  shift
  local file
  file=$(out "$path")
  "$CONVERT" "$@" -strip -define png:exclude-chunks=date,time,tEXt,zTXt \
    -define png:compression-filter=1 "PNG32:$file"
}

# overdraw <path below data/> <convert arguments...>: draws over a picture
# made before (already recorded), in the same stable form.
overdraw() {
  local file=$DATA/$1
  shift
  "$CONVERT" "$file" "$@" -strip -define png:exclude-chunks=date,time,tEXt,zTXt "PNG32:$file"
}

# text <path below data/>: stdin into the file.
text() {
  local file
  file=$(out "$1")
  cat >"$file"
}

# label_box <path> <w> <h> <colour> <label> [gradient end colour]: a
# rounded, outlined box with a centred label, the form of every stand-in
# picture of a building, icon or panel.
label_box() {
  local path=$1 w=$2 h=$3 colour=$4 label=$5 end=${6:-}
  local fill="xc:$colour"
  [ -n "$end" ] && fill="gradient:$colour-$end"
  local point=$(( h / 6 < 10 ? 10 : h / 6 ))
  png "$path" -size "${w}x${h}" "$fill" \
    \( -size "${w}x${h}" xc:none -fill white -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) 8,8" \) \
    -alpha off -compose CopyOpacity -composite -compose Over \
    -fill none -stroke '#202020' -strokewidth 2 -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) 8,8" \
    -stroke none -fill '#101010' -font "$SANS_BOLD" -pointsize "$point" -gravity center -annotate +0+0 "$label"
}

# word_box <path> <w> <h> <colour> <words>: the label_box form around words
# wrapped to the box, for icons whose name is longer than one short word.
word_box() {
  local path=$1 w=$2 h=$3 colour=$4 words=$5
  png "$path" -size "${w}x${h}" "xc:$colour" \
    \( -size "${w}x${h}" xc:none -fill white -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) 8,8" \) \
    -alpha off -compose CopyOpacity -composite -compose Over \
    -fill none -stroke '#202020' -strokewidth 2 -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) 8,8" \
    \( -background none -stroke none -fill '#101010' -font "$SANS_BOLD" -size "$((w - 8))x$((h - 8))" -gravity center \
    caption:"$words" \) -gravity center -composite
}

# effect_frame <path> <kind> <frame index> <colour>: one of the four frames
# of the small effect over a building (both layers' towns): a waving flag
# in the colour, rising smoke, windows lit in turn or a swelling star.
EFFECT=36
effect_frame() {
  local path=$1 kind=$2 i=$3 colour=$4
  case $kind in
  flag)
    # The pole, and a wave running along the flag to its tail.
    local middle=(0 2 0 -2) tail=(2 0 -2 0)
    local m=${middle[$i]} t=${tail[$i]}
    png "$path" -size ${EFFECT}x${EFFECT} xc:none -stroke '#402810' -strokewidth 2 -draw 'line 5,2 5,34' \
      -stroke '#202020' -strokewidth 1 -fill "$colour" \
      -draw "polygon 6,4 19,$((4 + m)) 33,$((5 + t)) 33,$((17 + t)) 19,$((16 + m)) 6,16"
    ;;
  smoke)
    # Three puffs rising from a chimney and fading as they go.
    local draws=() k y r
    for k in 0 1 2; do
      y=$((30 - ((k * 4 + i) % 12) * 5 / 2))
      r=$((3 + ((k * 4 + i) % 12) / 3))
      draws+=(-fill "rgba(220,220,220,0.$((9 - (k * 4 + i) % 12 / 2)))" -draw "circle $((12 + k * 4)),$y $((12 + k * 4 + r)),$y")
    done
    png "$path" -size ${EFFECT}x${EFFECT} xc:none -fill '#603020' -draw 'rectangle 6,26 16,35' "${draws[@]}"
    ;;
  windows)
    # Four windows, a different two lit in each frame.
    local lit=("1 0 0 1" "1 1 0 0" "0 1 1 0" "0 0 1 1") draws=() w=0 on
    for on in ${lit[$i]}; do
      local shade='#304060'
      [ "$on" = 1 ] && shade='#ffe070'
      draws+=(-fill "$shade" -draw "rectangle $((4 + (w % 2) * 16)),$((4 + (w / 2) * 16)) $((15 + (w % 2) * 16)),$((15 + (w / 2) * 16))")
      w=$((w + 1))
    done
    png "$path" -size ${EFFECT}x${EFFECT} xc:none -stroke '#202020' -strokewidth 1 "${draws[@]}"
    ;;
  star)
    # A star that swells and shrinks.
    local sizes=(8 12 16 12)
    local r=${sizes[$i]} q
    q=$((r / 3))
    png "$path" -size ${EFFECT}x${EFFECT} xc:none -fill "$colour" -stroke '#fff8c0' -strokewidth 1 \
      -draw "polygon 18,$((18 - r)) $((18 + q)),$((18 - q)) $((18 + r)),18 $((18 + q)),$((18 + q)) 18,$((18 + r)) $((18 - q)),$((18 + q)) $((18 - r)),18 $((18 - q)),$((18 - q))"
    ;;
  esac
}
