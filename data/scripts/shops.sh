#!/usr/bin/env bash
# The pictures shops_xml.sh names: the building panels' item icons by state
# (the tavern, goods shop and magic tower included), the home's buttons and
# windows, the stable's card, the wonder shop's boxes, the salon's mirror,
# the atelier's cells, the newspaper page and the colour customizer's
# pieces. Level pictures lie below the level folder (the scene's
# resources), the colour customizer's below data/gui (the game's).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/item_pictures.sh"

LEVEL=data/game/levels/main
WIN=$LEVEL/gui/windows
ICONS=$LEVEL/gui/icons

# states <stem below data/> <w> <h> <colour> <label> [suffix of normal]:
# the normal, active, selected and disabled pictures of an icon or button
# (the normal one's suffix may be empty, as the pet shop names it).
states() {
  local stem=$1 w=$2 h=$3 colour=$4 label=$5 normal=${6-_normal}
  label_box "$stem$normal.png" "$w" "$h" "$colour" "$label" '#ffffff'
  label_box "${stem}_active.png" "$w" "$h" '#fff0c8' "$label" "$colour"
  label_box "${stem}_selected.png" "$w" "$h" "$colour" "$label" '#806848'
  [ -n "$normal" ] && label_box "${stem}_disabled.png" "$w" "$h" '#c8c8c8' "$label" '#909090'
  return 0
}

# picture_icons <folder below the icons> <colour> <items...>: 64 x 64 state
# icons of catalogue items, each item drawn (item_pictures.sh) rather than
# named.
picture_icons() {
  local folder=$1 colour=$2 item
  shift 2
  for item in "$@"; do
    picture_states "$ICONS/$folder/$item" 64 64 "$colour" "${item##*/}"
  done
}

picture_icons food/taverna '#d89860' bread soup pie
picture_icons goods/lavka '#e0c870' rug vase clock
picture_icons spells/global '#b090d8' vezun pir fanatizm obrazec
picture_icons spells/duel '#b090d8' stone spark
picture_icons skill_courses/colledge '#90b8e0' letters law fencing
picture_icons performance/teatr '#d87890' comedy drama concert
picture_icons vehicles '#b08858' pony cart
# The furniture shop's groups and pieces, drawn (symbol_pictures.sh): the
# pieces' names are the home picture's part and design (the lantern by the
# door, the lamp post at the corner).
picture_icons furnitures '#c8a888' bed table lamp cauldron still bed1 table1 lamp1 lamp2
picture_icons home_upgrade/level_1 '#d8b070' roof porch
picture_icons home_upgrade/level_2 '#d8b070' tower garden
# The home's repairable parts, the walls ("stena") and the windows
# ("okno"), with their three designs each.
picture_states "$ICONS/home_repair/stena" 64 64 '#d8b070' walls
picture_states "$ICONS/home_repair/okno" 64 64 '#d8b070' windows
# The atelier's groups and clothes, drawn (their names are the hero
# picture's parts and designs): each shirt in the cloth the hero gets.
for entry in groups/hat:hat groups/shirt:shirt groups/pantaloons:pantaloons groups/skirt:skirt \
             boy_set/shirt_1:shirt_1 boy_set/shirt_2:shirt_2 boy_set/hat_1:hat_1 girl_set/shirt_1:shirt_1 \
             girl_set/shirt_2:shirt_2 girl_set/hat_1:hat_1; do
  picture_states "$ICONS/clothings/${entry%%:*}" 64 64 '#80c0c0' "${entry#*:}"
done
# Each design drawn as the home picture shows it (below), not numbered.
for part in stena okno; do
  for n in 1 2 3; do picture_states "$ICONS/home_repair/${part}_$n" 56 56 '#d8b070' "${part}_$n"; done
done
# The home's picture (the home screen draws it under the building screens'
# frame): the house seen from the street, left of the frame's panel, where
# the frame is clear and the repair window leaves it in view, so that a
# design chosen there shows at once. Its walls and windows are the repair
# window's parts, three designs each: the first the storm-worn one the
# game starts with.
HOME_PICTURE=$LEVEL/character/home
# layer_positions <subject> <layout>: a layered picture's "layer_positions.xml"
# from its layout lines ("<part> <part><number> <element .../>"), parts and
# designs in the order first met.
layer_positions() {
  local subject=$1 layout=$2 part element
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<root>'
  echo "    <$subject>"
  for part in $(awk '{print $1}' "$layout" | awk '!seen[$0]++'); do
    echo "        <$part>"
    for element in $(awk -v p=$part '$1 == p {print $2}' "$layout" | awk '!seen[$0]++'); do
      echo "            <$element>"
      awk -v e=$element '$2 == e {$1 = $2 = ""; sub(/^ +/, ""); print "                " $0}' "$layout"
      echo "            </$element>"
    done
    echo "        </$part>"
  done
  echo "    </$subject>"
  echo '</root>'
}
HOME_X=4
HOME_Y=436
home_piece() {
  local part=$1 number=$2 name=$3 x=$4 y=$5 deep=$6
  shift 6
  png "$HOME_PICTURE/home/$part/$part$number/$name.png" "$@"
  echo "$part $part$number <$name position=\"$((HOME_X + x)); $((HOME_Y + y))\" deep_level=\"$deep\"/>" >>"$HOME_LAYOUT"
}
HOME_LAYOUT=$(mktemp)
# The sky and the garden behind the house.
home_piece back 1 street 0 0 1 -size 132x240 xc:none -fill '#a8d0f0' -stroke '#604020' -strokewidth 2 \
  -draw 'roundrectangle 1,1 130,238 10,10' -stroke none -fill '#78a850' -draw 'rectangle 3,196 128,236'
# The walls: storm-worn plaster, fresh ochre, blue boards.
walls=("#b8a890" "#e0b860" "#7090c0")
for n in 1 2 3; do
  extra=()
  case $n in
  1) extra=(-stroke '#5a4a38' -strokewidth 1 -draw 'line 20,12 34,30' -draw 'line 34,30 28,46' -draw 'line 80,70 96,84'
       -fill '#9a8a70' -stroke none -draw 'ellipse 86,24 10,6 0,360') ;;
  3) extra=(-stroke '#4a6090' -strokewidth 1 -draw 'line 0,30 103,30' -draw 'line 0,60 103,60' -draw 'line 0,90 103,90') ;;
  esac
  home_piece stena $n wall 14 92 2 -size 104x120 xc:none -fill "${walls[$((n - 1))]}" -stroke '#604020' -strokewidth 2 \
    -draw 'rectangle 1,1 102,118' "${extra[@]}"
done
# The windows: cracked grey glass, a white cross frame, an arched one with
# green shutters.
home_piece okno 1 glass 20 110 3 -size 40x34 xc:none -fill '#9098a0' -stroke '#503820' -strokewidth 3 \
  -draw 'rectangle 2,2 37,31' -stroke '#303030' -strokewidth 1 -draw 'line 8,6 20,18' -draw 'line 20,18 14,28' \
  -draw 'line 20,18 33,12'
home_piece okno 2 glass 20 110 3 -size 40x34 xc:none -fill '#a0d8ff' -stroke white -strokewidth 3 \
  -draw 'rectangle 2,2 37,31' -draw 'line 20,2 20,31' -draw 'line 2,16 37,16'
home_piece okno 3 glass 14 106 3 -size 52x40 xc:none -fill '#40884a' -stroke '#204020' -strokewidth 1 \
  -draw 'rectangle 0,6 9,39' -draw 'rectangle 42,6 51,39' -fill '#fff0a0' -stroke '#604020' -strokewidth 3 \
  -draw 'roundrectangle 12,4 39,37 12,12'
# The furniture shop's pieces, each a design of its part standing before
# the house: a daybed under the window, a garden table, and the lamps (a
# lantern by the door or a lamp post at the corner; one at a time). Each
# has a recolourable piece (a "fill_white" picture, drawn light so that the
# chosen colour tints it, over its part): the bed's cover, the table's
# cloth, the lamps' glass; the shop's colour panel offers their colours
# (the default ones in xml/levels/subjects.xml, characters.sh).
home_piece bed 1 frame 16 158 5 -size 50x26 xc:none -fill '#8a5a30' -stroke '#402010' -strokewidth 2 \
  -draw 'rectangle 1,8 48,22' -draw 'rectangle 1,1 8,24'
home_piece bed 1 fill_white_cover 25 162 6 -size 38x9 xc:white -fill none -stroke '#b0b0b0' -strokewidth 1 \
  -draw 'rectangle 0,0 37,8' -draw 'line 8,1 8,7'
home_piece table 1 top 20 186 5 -size 36x26 xc:none -fill '#a07040' -stroke '#402010' -strokewidth 2 \
  -draw 'rectangle 1,1 34,7' -draw 'line 6,7 6,24' -draw 'line 29,7 29,24'
home_piece table 1 fill_white_cloth 20 184 6 -size 36x9 xc:none -fill white -stroke '#b0b0b0' -strokewidth 1 \
  -draw 'polygon 0,0 35,0 35,8 30,5 24,8 18,5 12,8 6,5 0,8'
home_piece lamp 1 lantern 104 138 5 -size 14x30 xc:none -stroke '#303030' -strokewidth 2 -draw 'line 7,0 7,6' \
  -fill '#303030' -draw 'rectangle 1,22 12,26' -fill none -draw 'rectangle 2,6 11,22'
home_piece lamp 1 fill_white_glass 107 145 6 -size 8x15 xc:white
home_piece lamp 2 post 118 104 5 -size 14x130 xc:none -stroke '#303030' -strokewidth 3 -draw 'line 7,20 7,128' \
  -fill none -strokewidth 2 -draw 'rectangle 1,2 12,20'
home_piece lamp 2 fill_white_glass 121 107 6 -size 8x15 xc:white
# Before the walls: the roof, the door and the garden's fence.
fence=()
for k in $(seq 0 8); do
  fence+=(-draw "polygon $((4 + k * 15)),208 $((8 + k * 15)),202 $((12 + k * 15)),208 $((12 + k * 15)),234 $((4 + k * 15)),234")
done
home_piece landscape 1 front 0 0 4 -size 132x240 xc:none -fill '#b04830' -stroke '#604020' -strokewidth 2 \
  -draw 'polygon 6,94 66,40 126,94' -fill '#805030' -draw 'rectangle 78,160 102,212' \
  -fill '#f8f8f0' -strokewidth 1 -draw 'rectangle 0,212 131,216' -draw 'rectangle 0,224 131,228' "${fence[@]}"
# The pets the pet shop sells, each a design of its part (the pet's sub-group)
# about the house: the cat sits on the garden path before the fence, the owl
# on the roof's ridge.
home_piece small 1 cat 34 204 7 -size 96x96 xc:none -draw "$(item_art cat)" -resize 30x30
home_piece bird 1 owl 54 14 5 -size 96x96 xc:none -draw "$(item_art owl)" -resize 28x28
layer_positions home "$HOME_LAYOUT" | text $HOME_PICTURE/layer_positions.xml
rm -f "$HOME_LAYOUT"
for item in small bird; do picture_states "$ICONS/pets/sub_groups/$item" 64 64 '#98c878' "$item" ''; done
picture_states "$ICONS/pets/pets/small/small1" 64 64 '#98c878' cat ''
picture_states "$ICONS/pets/pets/bird/bird1" 64 64 '#98c878' owl ''
# The pet shop's own picture of its pets, whose parts the zoom shows one at
# a time (each cropped to its piece): the cat (the part "small", design 1)
# and the owl ("bird", design 1), drawn large. Its layout lies in the
# picture's folder, its pieces below the pictures of its kind ("pets").
ZOO_PICTURE=$LEVEL/character/zooshop
ZOO_LAYOUT=$(mktemp)
zoo_piece() {
  local part=$1 number=$2 name=$3 art=$4
  png "$LEVEL/character/pets/zooshop/$part/$part$number/$name.png" -size 96x96 xc:none -draw "$(item_art "$art")" \
    -resize 192x192
  echo "$part $part$number <$name position=\"0; 0\" deep_level=\"1\"/>" >>"$ZOO_LAYOUT"
}
zoo_piece small 1 cat cat
zoo_piece bird 1 owl owl
layer_positions zooshop "$ZOO_LAYOUT" | text $ZOO_PICTURE/layer_positions.xml
rm -f "$ZOO_LAYOUT"
# The wonder shop's potions and the kitchen's cards of them.
for item in green_potion red_potion; do
  picture_box "$ICONS/super_market/alchim/$item.png" 64 64 '#c0d060' "$item"
  picture_states "$WIN/kitchen/$item" 120 120 '#c0d060' "$item"
done

# Small icons of the labelled buttons (home, salon, newspaper).
# Each a sign of what its button does, not a piece of its name.
# Each a small drawing (symbol_pictures.sh) of what its button does.
for entry in sleep:moon relax:armchair upgrade:house_up kitchen:pot_on_fire repair:hammer trophy:trophy; do
  picture_states "$ICONS/home/${entry%%:*}" 36 32 '#d8b070' "${entry#*:}"
done
for entry in skin:face hair:scissors eye:eye cancel:cross pay:coins; do
  picture_states "$ICONS/char_mod/${entry%%:*}" 36 32 '#e8a0c8' "${entry#*:}"
done
for entry in read:open_paper subscribe:letter_ticked; do
  picture_states "$ICONS/news/${entry%%:*}" 36 32 '#c8c8c8' "${entry#*:}"
done

for count in 1 7; do states "$ICONS/coins_$count" 32 32 '#f0d060' "$count"; done
# The building window's title icons of these buildings, which the tasks
# window shows too (the salon is the building "morf", the magic tower's
# spell shop "ministerstvo"): a picture of each one's trade.
for entry in colledge:letters zoopark:paw mebel:chair konushnya:horseshoe teatr:comedy morf:scissors \
  atelie:shirt alchim:red_potion gazeta:newspaper ministerstvo:scroll; do
  task_icon_states $ICONS/job/${entry%%:*} '#c8b8e0' "${entry#*:}"
done

for side in left right; do
  arrow='polygon 26,6 8,16 26,26'
  [ $side = right ] && arrow='polygon 6,6 24,16 6,26'
  for state in normal active selected; do
    png $ICONS/arrow_${side}_$state.png -size 32x32 xc:none -fill '#604020' -draw "$arrow"
  done
  png $ICONS/arrow_${side}_disabled.png -size 32x32 xc:none -fill '#c8bca8' -draw "$arrow"
done

# Buttons and cells beyond the shared ones.
states $LEVEL/gui/buttons/wide 220 52 '#e8d0a0' ''
states $LEVEL/gui/buttons/cell_done 180 128 '#d8f0c8' ''
states $LEVEL/gui/buttons/part 64 64 '#f4ead0' ''
states $LEVEL/gui/buttons/part_chosen 64 64 '#e0b870' ''
states $LEVEL/gui/buttons/clothing 80 96 '#f4ead0' ''
states $LEVEL/gui/buttons/clothing_chosen 80 96 '#e0b870' ''
# The chosen vehicle's frame: an outline over its cell.
for state in normal active selected; do
  png $LEVEL/gui/buttons/cell_frame_$state.png -size 180x128 xc:none -fill none -stroke '#c03020' -strokewidth 4 \
    -draw 'roundrectangle 2,2 177,125 10,10'
done

# Windows and their pieces: each panel's back over the building window's
# panel place, the shops' pages a little narrower beside the zoom.
for name in spells food skill_courses theatre; do
  png $WIN/${name}_back.png -size 1000x600 xc:none -fill '#fffaf020' -stroke '#8a6a40' -strokewidth 2 \
    -draw 'roundrectangle 20,60 979,579 10,10'
done
for name in pets furnitures; do label_box $WIN/${name}_back.png 640 600 '#f8f0dc' '' '#d8c8a4'; done
label_box $WIN/vehicles_back.png 560 600 '#f8f0dc' '' '#d8c8a4'
label_box $WIN/object_back.png 1000 600 '#fbf5e6' '' '#e0d0b0'
label_box $WIN/goods/shop_cart_back.png 280 400 '#f8f0dc' '' '#d0c0a0'

label_box $WIN/home_window_back.png 700 600 '#f4ead4' '' '#d0b890'
label_box $WIN/home_potionbox.png 600 160 '#e8dcc0' '' '#c0a880'
label_box $WIN/home_repair_back.png 700 600 '#f4ead4' '' '#c8b090'
label_box $WIN/tooltip_frame.png 48 48 '#fffbe8' '' '#f0e4c0'
label_box $LEVEL/gui/tooltips/positive.png 18 18 '#60c060' ''
label_box $LEVEL/gui/tooltips/negative.png 18 18 '#d05040' ''
# The mark of a spell or course learned: a check mark, not a letter.
symbol_plain $WIN/galka.png 32 32 check
png $WIN/course_progress.png -size 164x6 xc:'#4080c0'
label_box $WIN/super_market_item.png 440 220 '#f4f0d8' '' '#c8c090'
label_box $WIN/vehicle_card.png 360 300 '#f4ead4' '' '#c8b090'
png $WIN/card_progress.png -size 160x12 gradient:'#60c060-#207020'
label_box $WIN/salon_mirror.png 240 500 '#e8f0f8' '' '#a0b0c8'
label_box $WIN/clothing_groups_back.png 360 200 '#f0ece0' '' '#c0b8a0'
label_box $WIN/clothing_cart_back.png 360 300 '#f0ece0' '' '#c0b8a0'
label_box $LEVEL/gui/buttons/object_zoom.png 300 300 '#fffaf0' '' '#d8d0c0'
label_box $WIN/newspaper/newspaper_back.png 600 556 '#f8f6f0' '' '#d8d4c8'
label_box $WIN/newspaper/news_name.png 520 70 '#f8f6f0' 'Sun Vale News'
# The news pictures, one per place a discount of the day may name: the
# place's wares on its counter (the items' and symbols' drawings, each
# given as "<drawing>@<x>,<y>,<size>" on the picture's 360 x 180).
news_picture() {
  local path=$1 piece art at x y size draws=()
  shift
  for piece in "$@"; do
    at=${piece#*@}
    IFS=, read -r x y size <<<"$at"
    art=$(item_art "${piece%%@*}") || {
      echo "news_picture: no drawing for ${piece%%@*}" >&2
      return 1
    }
    draws+=(-draw "push graphic-context translate $x,$y scale $(awk "BEGIN {print $size / 96}"),$(awk "BEGIN {print $size / 96}") $art pop graphic-context")
  done
  png "$path" -size 360x180 gradient:'#f4e6c8'-'#d8bc8c' \
    -fill '#a07040' -stroke "$INK_LINE" -strokewidth 3 -draw 'rectangle 0,138 359,179' \
    -fill none -stroke '#604020' -strokewidth 3 -draw 'roundrectangle 1,1 358,178 10,10' "${draws[@]}"
}
news_picture $WIN/newspaper/discount_images/taverna.png mug@30,28,120 bread@138,52,110 pie@240,40,110
news_picture $WIN/newspaper/discount_images/atelie.png shirt_1@20,22,120 hat@134,24,116 scissors@244,36,104
label_box $WIN/newspaper/sales.png 140 80 '#e04030' 'SALE' '#a02010'

# The colour customizer (the game's pictures).
label_box data/gui/color_customizer/back.png 360 300 '#f4ead4' '' '#c8b090'
label_box data/gui/color_customizer/slider_thumb.png 14 28 '#e8d0a0' ''
label_box data/gui/color_customizer/slider_thumb_active.png 14 28 '#fff0c8' ''
label_box data/gui/color_customizer/slider_thumb_selected.png 14 28 '#a89060' ''
# The colour sets' buttons: a plain frame round each set's swatch, a gold one
# round the current set's, a pale one round the set under the cursor, and
# the ring round the element being edited.
png data/gui/color_customizer/swatch_frame.png -size 36x36 xc:none -fill none -stroke '#6a5038' -strokewidth 2 \
  -draw 'roundrectangle 1,1 34,34 5,5'
png data/gui/color_customizer/selected_frame.png -size 40x40 xc:none -fill none -stroke '#c89018' -strokewidth 3 \
  -draw 'roundrectangle 1,1 38,38 6,6'
png data/gui/color_customizer/hover_frame.png -size 40x40 xc:none -fill none -stroke '#fffbe0' -strokewidth 3 \
  -draw 'roundrectangle 1,1 38,38 6,6'
png data/gui/color_customizer/element_frame.png -size 40x40 xc:none -fill none -stroke '#fff4c0' -strokewidth 2 \
  -draw 'rectangle 1,1 38,38'
