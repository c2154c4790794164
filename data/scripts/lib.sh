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
