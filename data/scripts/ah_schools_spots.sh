# Spot writers for the schools group's designs (sourced by ah_schools.sh).
# A button spot reads its picture and place per button state; these print
# the attributes for all four states at once.

# spot_image <tag> <image> <x> <y>: one picture in every state.
spot_image() {
  local tag=$1 image=$2 x=$3 y=$4 s attrs=""
  for s in normal active selected disabled; do
    attrs+=" ${s}_image=\"$image\" ${s}_position=\"$x; $y\""
  done
  echo "<$tag$attrs/>"
}

# spot_states <tag> <image prefix> <x> <y>: the prefix's _normal, _active,
# _selected and _disabled pictures.
spot_states() {
  local tag=$1 prefix=$2 x=$3 y=$4 s attrs=""
  for s in normal active selected disabled; do
    attrs+=" ${s}_image=\"${prefix}_$s\" ${s}_position=\"$x; $y\""
  done
  echo "<$tag$attrs/>"
}

# spot_place <tag> <x> <y> [max width]: a text spot's place (the selected
# state one pixel lower, as a pressed button).
spot_place() {
  local tag=$1 x=$2 y=$3 width=${4:-}
  local extra=""
  [ -n "$width" ] && extra=" max_width=\"$width\""
  echo "<$tag normal_position=\"$x; $y\" active_position=\"$x; $y\" selected_position=\"$x; $((y + 1))\" disabled_position=\"$x; $y\"$extra/>"
}

# spot_font <tag> <font> [colour]: a text spot's font and colours by state
# (language skin).
spot_font() {
  local tag=$1 font=$2 colour=${3:-40; 28; 16; 255}
  echo "<$tag normal_font=\"$font\" active_font=\"$font\" selected_font=\"$font\" disabled_font=\"$font\" normal_color=\"$colour\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"120; 120; 120; 255\"/>"
}

# font <tag> <font> [colour]: a plain text spot's font (language skin).
font() {
  local tag=$1 font=$2 colour=${3:-40; 28; 16; 255}
  echo "<$tag font=\"$font\" color=\"$colour\"/>"
}

# push_button <tag> <x> <y> <w> <h>: a text button on the first layer's
# button pictures, as the skin's other buttons: its caption centred on the
# picture.
push_button() {
  local tag=$1 x=$2 y=$3 w=$4 h=$5 spot
  echo "<$tag position=\"$x; $y\" dimensions=\"$w; $h\">"
  spot_states back gui/buttons/button 0 0 | sed 's/button_disabled/button_normal/'
  for spot in text title; do
    spot_place $spot $((w / 2)) $((h / 2)) | sed 's|/>$| h_align="center" v_align="center"/>|'
  done
  echo "</$tag>"
}

# push_button_font <tag>: its text's font (language skin).
push_button_font() {
  echo "<$1>$(spot_font text main_16 '250; 240; 220; 255')$(spot_font title main_16 '250; 240; 220; 255')</$1>"
}

# markup <tag> <x> <y> <max width> <font> [colour]: a text markup line (a
# tooltip's line): it reads its place, width, font and colour all from the
# language skin.
markup() {
  local tag=$1 x=$2 y=$3 width=$4 font=$5 colour=${6:-40; 28; 16; 255}
  echo "<$tag position=\"$x; $y\" dimensions=\"$width; 18\" max_width=\"$width\" font=\"$font\" color=\"$colour\"/>"
}

# school_buy_button <tag>: a school's pay-or-learn button, under the scroll's
# list where the shops have their buy buttons, on their pictures; as theirs,
# its price ends 16 pixels in from the right edge and grows to the left.
school_buy_button() {
  echo "<$1 position=\"110; 590\" dimensions=\"240; 52\">"
  spot_states back gui/interface/scroll/buy 0 0
  spot_place text 16 14
  spot_place price 224 14 | sed 's|/>$| h_align="right"/>|'
  echo "</$1>"
}

# school_buy_font <tag>: its texts' font (language skin).
school_buy_font() {
  echo "<$1>$(spot_font text main_16 '20; 40; 10; 255')$(spot_font price main_16 '20; 40; 10; 255')</$1>"
}

# The price's coin on the schools' rows: one gold piece as the HUD draws
# its coins (the first layer's gui/icons/coins_1 is its "1 coin" button, a
# box with the figure 1).
png $AH_LEVEL/gui/icons/ah_coin.png -size 24x24 xc:none -stroke '#7a5a10' -strokewidth 2 -fill '#f0c840' \
  -draw 'circle 12,12 12,2' -stroke none -fill '#7a5a10' -font "$SANS_BOLD" -pointsize 12 -gravity center \
  -annotate +0+0 '$'
