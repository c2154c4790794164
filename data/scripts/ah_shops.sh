#!/usr/bin/env bash
# The second layer's building screen and its shop tabs: the paper scroll
# (its paper, rolls' shadow, tab buttons by tab kind, scroll bar arrows and
# exit), the tab selector, the shop pages' item and group buttons and
# their tooltips, the item icons by state the pages name, the catalogue
# groups of the shops of the town (table of the town in the level) and the
# English names and texts the pages show.
source "$(dirname "$0")/ah_lib.sh"
source "$(dirname "$0")/ah_item_pictures.sh"

LEVEL=$AH/data/game/levels/main
SCROLL=$LEVEL/gui/interface/scroll
ICONS=$LEVEL/gui/icons

# states <stem below data/> <w> <h> <colour> <label>: the normal, active,
# selected and disabled pictures of a button or an icon.
states() {
  local stem=$1 w=$2 h=$3 colour=$4 label=$5
  word_box "${stem}_normal.png" "$w" "$h" "$colour" "$label"
  word_box "${stem}_active.png" "$w" "$h" '#fff0c8' "$label"
  word_box "${stem}_selected.png" "$w" "$h" '#e0b870' "$label"
  word_box "${stem}_disabled.png" "$w" "$h" '#c8c8c8' "$label"
}

# --- The scroll: paper, the rolls' shadow, exit, arrows, tab buttons.
png $SCROLL/main_paper.png -size 470x640 gradient:'#f6ecd2-#eadcb8' \
  -fill none -stroke '#d8c8a0' -draw 'line 0,0 0,639' -draw 'line 469,0 469,639'
png $SCROLL/shadow_up.png -size 470x14 gradient:'#8a6a4080-#8a6a4000'
for state in normal active selected; do
  colour='#c04030'
  [ $state = active ] && colour='#e06050'
  [ $state = selected ] && colour='#902010'
  label_box $SCROLL/exit_$state.png 44 44 "$colour" 'X'
done
for side in up down; do
  arrow='polygon 4,18 12,6 20,18'
  [ $side = down ] && arrow='polygon 4,6 12,18 20,6'
  for state in normal active selected; do
    fill='#806040'
    [ $state = active ] && fill='#b08850'
    [ $state = selected ] && fill='#503820'
    png $SCROLL/scrollbar/scroll_arrow_${side}_$state.png -size 24x24 xc:'#f0e4c8' -fill "$fill" -draw "$arrow"
  done
done
# One tab button per tab name, named by what the tab holds (the wonder
# shop's counter is the second super market, "super_market1"): a picture
# of it on the tab (its name is the tab's tooltip, and the tab selector
# writes it under the button).
for entry in foods:mug performances:mask goods:bag super_market:potion super_market1:star vehicles:horseshoe pets:paw \
  furnitures:chair clothing:shirt jobs:coin skill_courses:book spells:spark duel:swords home:home do_work:hammer; do
  for state in normal:'#e8d0a0' active:'#fff0c8' selected:'#e0b870' disabled:'#c8c8c8'; do
    png "$SCROLL/buttons/${entry%%:*}_${state%%:*}.png" -size 96x40 xc:none -fill "${state#*:}" -stroke '#202020' \
      -strokewidth 2 -draw 'roundrectangle 1,1 94,38 8,8' -draw "translate 32,4 scale 0.5,0.5 $(ah_symbol "${entry#*:}")"
  done
done

# --- The building screen's go-to-sleep button (a moon on a night-blue
# plate; the label is the language's) and the atelier's hue strip beside
# the hero, which turns the colour of the piece tried on.
for state in normal:'#506898' active:'#6a84b8' selected:'#3a4e78' disabled:'#808890'; do
  png $LEVEL/gui/buttons/go_sleep_${state%%:*}.png -size 200x48 xc:none -fill "${state#*:}" -stroke '#202838' \
    -strokewidth 2 -draw 'roundrectangle 1,1 198,46 10,10' -stroke none -fill '#f4e8a0' -draw 'circle 30,24 30,10' \
    -fill "${state#*:}" -draw 'circle 36,20 36,8'
done
# The arena's page button that starts a duel: crossed swords on a red plate.
for state in normal:'#a84838' active:'#c86050' selected:'#803020' disabled:'#909090'; do
  png $LEVEL/gui/buttons/begin_duel_${state%%:*}.png -size 200x48 xc:none -fill "${state#*:}" -stroke '#301810' \
    -strokewidth 2 -draw 'roundrectangle 1,1 198,46 10,10' -draw "translate 8,4 scale 0.62,0.62 $(ah_symbol swords)"
done
png $AH/data/gui/clothing/hue_strip.png -size 12x300 xc:black -channel R -fx 'j/h' -channel G -fx 0.8 \
  -channel B -fx 0.55 +channel -set colorspace HSL -colorspace sRGB -bordercolor '#3a3028' -border 1

# --- Item buttons and their parts.
states $SCROLL/item_back 396 84 '#fbf3de' ''
label_box $SCROLL/item_selected.png 396 84 '#ffffff00' ''
overdraw $SCROLL/item_selected.png -alpha set -channel A -evaluate set 0 +channel \
  -fill none -stroke '#c06020' -strokewidth 4 -draw 'roundrectangle 2,2 393,81 8,8'
label_box $SCROLL/coins.png 24 24 '#f0d060' '$'
# The mark of an item owned or worn: a tick on a green disc.
png $SCROLL/owned.png -size 28x28 xc:none -fill '#60c060' -stroke '#205020' -strokewidth 2 -draw 'circle 14,14 14,1' \
  -fill none -stroke '#ffffff' -strokewidth 4 -draw 'polyline 7,14 12,20 21,8'
states $SCROLL/buy 240 52 '#a8d890' ''
# The panel that tells of shops with new wares: a row per building, its
# close and its "new" sign.
states $LEVEL/gui/interface/scroll_items/row 220 34 '#fbf3de' ''
for state in normal active selected disabled; do
  label_box $LEVEL/gui/interface/scroll_items/close_$state.png 26 26 '#d06050' 'X'
  label_box $LEVEL/gui/interface/scroll_items/new_$state.png 90 26 '#f0d060' 'New!'
done

# The plate under a refusal's words: its two ends and a middle piece that
# stretches to the words' width.
png $LEVEL/gui/interface/plate_left.png -size 24x48 xc:none -fill '#fff4d8' -stroke '#8a6a40' -strokewidth 2 \
  -draw 'roundrectangle 1,1 40,46 12,12'
png $LEVEL/gui/interface/plate_right.png -size 24x48 xc:none -fill '#fff4d8' -stroke '#8a6a40' -strokewidth 2 \
  -draw 'roundrectangle -18,1 22,46 12,12'
png $LEVEL/gui/interface/plate_center.png -size 8x48 xc:'#fff4d8' -fill '#8a6a40' -draw 'rectangle 0,1 7,2' \
  -draw 'rectangle 0,45 7,46'
label_box $SCROLL/expanded.png 24 24 '#e8d0a0' '-'
label_box $SCROLL/collapsed.png 24 24 '#e8d0a0' '+'
label_box $LEVEL/gui/interface/tab_selector_back.png 560 300 '#f6ecd2' '' '#e0cca0'

# The bonus food's sign while its bonus lasts (the HUD's active bonus): a
# star turning on a quad, in a folder of its own (a folder holding an
# animation lists nothing else).
png $LEVEL/gui/interface/bonus/bonus_star.png -size 48x48 xc:none -fill '#f0c030' -stroke '#805010' -strokewidth 2 \
  -draw 'polygon 24,2 30,18 46,18 33,28 38,45 24,35 10,45 15,28 2,18 18,18'
"$A3D" quad bonus_star.png "$(out $LEVEL/gui/interface/bonus/active_bonus.a3d)"

# item_icons <stem below the icons> <colour> <items...>: 64 x 64 icons by
# state (the tile lighter while pointed at, darker while pressed, grey when
# out of reach), and the tooltip's big picture: each a drawing of the item.
item_icons() {
  local stem=$1 colour=$2 item
  shift 2
  for item in "$@"; do
    picture_box "$ICONS/$stem/${item}_normal.png" 64 64 "$colour" "$item"
    picture_box "$ICONS/$stem/${item}_active.png" 64 64 '#fff0c8' "$item"
    picture_box "$ICONS/$stem/${item}_selected.png" 64 64 '#e0b870' "$item"
    picture_box "$ICONS/$stem/${item}_disabled.png" 64 64 '#c8c8c8' "$item"
    picture_box "$ICONS/$stem/${item}_big.png" 96 96 "$colour" "$item"
  done
}
item_icons food/taverna '#d89860' bread soup pie honey_cake spice_tea
item_icons performance/circus '#d87890' comedy drama concert juggler bard
item_icons goods/lavka '#e0c870' rug vase clock
item_icons super_market/lavka_market '#c0d060' green_potion red_potion
item_icons super_market/lavka_chudes '#b090d8' blue_potion star_dust
item_icons vehicles/konushnya '#b08858' pony cart
item_icons pets/pets/zoopark '#98c878' cat owl
item_icons pets/sub_groups '#98c878' small bird
item_icons pets/zoopark '#98c878' cat owl
item_icons furnitures '#c8a888' bed table lamp canopy_bed oak_table oil_lamp
item_icons furnitures/mebel '#c8a888' bed table lamp canopy_bed oak_table oil_lamp
item_icons furnitures/sub_groups '#c8a888' bed table lamp
# The hero statistics' pets and mount (the first layer's paths).
item_icons pets/pets/pets '#98c878' cat owl
item_icons vehicles/tower '#b08858' pony cart
png $ICONS/vehicles/tower/default_vehicle.png -size 96x96 xc:none -fill '#d8c8a8' -stroke '#5a3a1c' -strokewidth 3 \
  -draw 'roundrectangle 2,2 93,93 12,12' -draw "translate 12,12 scale 1.125,1.125 $(ah_symbol boot)"
item_icons clothings/groups/boy_set '#80c0c0' hat shirt
item_icons clothings/groups/girl_set '#80c0c0' hat shirt

# bag_items <group> <colour> <items...>: what a purchase puts into the bag
# (the item named "<group>_<item>"), in the bag's size and in the big size
# of the box that greets it.
BAG=$LEVEL/inventory_items
bag_items() {
  local group=$1 colour=$2 item
  shift 2
  for item in "$@"; do
    picture_box "$BAG/${group}_${item}.png" 56 56 "$colour" "$item"
    picture_box "$BAG/big/${group}_${item}.png" 120 120 "$colour" "$item"
  done
}
bag_items alchim '#c0d060' green_potion red_potion
bag_items lavka_market '#c0d060' green_potion red_potion
bag_items lavka_chudes '#b090d8' blue_potion star_dust
bag_items lavka '#e0c870' rug vase clock
item_icons clothings/boy_set '#80c0c0' shirt_1 shirt_2 hat_1
item_icons clothings/girl_set '#80c0c0' shirt_1 shirt_2 hat_1

# --- The interiors: a room behind the scroll for every building of the
# town but the home, the library and the garden (their rooms are made with
# their tabs). The building screen asks the scene's resources for the
# animation "buildings/interiors/" + its name; the level's "buildings"
# folder holds animations, so the resources do not look into its
# sub-folders; the language's data folder is walked as well and a name
# found there alone is added with its path in the base data, so each room
# stands in both.
# A room given a point "<x> <y>" has the object "character_node" there: the
# building screen stands the hero's picture on it (its feet, centred), as
# the atelier does while the clothes are tried on. The room has no camera:
# the screen turns the scene's y over, so the point stands at -y, itself
# turned over so that the picture drawn through it stands upright. The
# atelier's hero stands right of the HUD's task list (the window's bottom
# left, up to x 330), above its button board (from y 704) and left of the
# shop's scroll in both areas (from x 540 in the narrow one).
room() { # room <building> <English name> <wall colour> <floor colour> [<hero x> <hero y>]
  local name=$1 label=$2 wall=$3 floor=$4 hero_x=${5:-} hero_y=${6:-}
  local folder=$AH/data_en/game/levels/main/buildings/interiors
  png "$folder/${name}_room.png" -size 1280x768 gradient:"$wall-#f4ead8" \
    -fill "$floor" -draw 'rectangle 0,560 1279,767' -fill '#00000030' -draw 'rectangle 0,560 1279,574' \
    -fill '#7a5a38' -draw 'rectangle 80,200 150,560' -draw 'rectangle 430,200 500,560' \
    -fill '#c8e0f0' -stroke '#7a5a38' -strokewidth 6 -draw 'rectangle 170,180 410,380' \
    -stroke none -fill '#fff8e8' -draw 'roundrectangle 120,100 470,180 12,12' \
    -fill '#402810' -font "$SERIF_BOLD" -pointsize 40 -gravity northwest -annotate +135+115 "$label"
  if [ -n "$hero_x" ]; then
    "$A3D" objects "$(out "$folder/$name.a3d")" room "${name}_room.png" 0 0 1280 768 \
      character_node ^ "$hero_x" "-$hero_y" 1 1
  else
    "$A3D" layers "$(out "$folder/$name.a3d")" "${name}_room.png" 0 0 1280 768
  fi
  local base=$AH/data/game/levels/main/buildings/interiors
  mkdir -p "$DATA/$base"
  cp "$DATA/$folder/${name}_room.png" "$(out "$base/${name}_room.png")"
  cp "$DATA/$folder/$name.a3d" "$(out "$base/$name.a3d")"
}
room cityhall 'Town hall' '#a0a0c8' '#8a8070'
room cathedral 'College' '#90b8e0' '#8a8070'
room castle 'Magic tower' '#b090d8' '#706080'
room taverna 'Tavern' '#d89860' '#9a7050'
room zoopark 'Menagerie' '#98c878' '#8a7050'
room mebel 'Furniture' '#c8a888' '#9a7a58'
room lavka 'Market' '#e0c870' '#9a7a58'
room konushnya 'Stable' '#b08858' '#b09860'
room teatr 'Theatre' '#d87890' '#804050'
room atelie 'Atelier' '#80c0c0' '#8a7a68' 435 700
room lavka_chudes 'Wonder shop' '#c0d060' '#7a7050'
room stadion 'Arena' '#e07060' '#c0a070'

# --- The design: the scroll at the screen's right, the tab selector in
# the middle, and one button form for every shop page.
spot4() { # spot4 <name> <x; y> [more attributes]
  echo "<$1 normal_position=\"$2\" active_position=\"$2\" selected_position=\"$2\" disabled_position=\"$2\" ${3:-}/>"
}
images4() { # images4 <name> <picture stem> [position]
  local at=${3:-0; 0}
  echo "<$1 normal_image=\"$2_normal\" active_image=\"$2_active\" selected_image=\"$2_selected\" disabled_image=\"$2_disabled\" normal_position=\"$at\" active_position=\"$at\" selected_position=\"$at\" disabled_position=\"$at\"/>"
}
image1() { # image1 <name> <picture> <x; y>
  echo "<$1 normal_image=\"$2\" active_image=\"$2\" selected_image=\"$2\" disabled_image=\"$2\" normal_position=\"$3\" active_position=\"$3\" selected_position=\"$3\" disabled_position=\"$3\" input_enabled=\"false\"/>"
}
# buy_button <node>: the buy button under the scroll's list, its caption at
# the left and the price ending 16 pixels in from the right edge, so that a
# longer price grows to the left (a price at a fixed left touched the edge at
# three digits).
buy_button() {
  echo "<$1 position=\"110; 590\" dimensions=\"240; 52\">$(images4 back gui/interface/scroll/buy)"
  echo "$(spot4 text '16; 14')$(spot4 price '224; 14' 'h_align="right"')</$1>"
}
# shop_button [<x of the tooltip's lines>]: a shop item's button and its
# tooltip, whose lines stand right of the item's big picture; the theatre's
# tooltip shows no picture, so its lines start at the left edge (116 would
# leave an empty square where a picture seems to be missing).
shop_button() {
  local line_x=${1:-116}
  echo "<button>$(images4 back gui/interface/scroll/item_back)$(spot4 icon '10; 10')$(spot4 title '86; 10' 'max_width="300"')"
  echo "$(spot4 price '118; 48')$(image1 coins gui/interface/scroll/coins '86; 46')"
  echo "$(image1 selected gui/interface/scroll/item_selected '0; 0')$(image1 exist_icon gui/interface/scroll/owned '356; 8')"
  echo "$(image1 exist gui/interface/scroll/owned '356; 8')</button>"
  echo "<group_button>$(images4 back gui/interface/scroll/item_back)$(spot4 icon '10; 10')$(spot4 title '86; 26')"
  echo "$(image1 expanded gui/interface/scroll/expanded '356; 30')$(image1 collapsed gui/interface/scroll/collapsed '356; 30')</group_button>"
  # morale and magic_units: the goods' lines for what a bag item gives when used.
  echo "<tooltip><title position=\"12; 12\"/><name position=\"12; 12\"/><icon position=\"12; 40\"/>"
  for line in price_text:44 fun_factor:44 desc:66 speed:66 mana_desc:88 tasty:88 relaxy:88 improve_text:96 \
    improve_param:118 morale:44 magic_units:44; do
    echo "<${line%%:*} position=\"$line_x; ${line#*:}\"/>"
  done
  echo "</tooltip>"
}
text_style() { # text_style <name> <font> <r; g; b; a>
  echo "<$1 normal_font=\"$2\" active_font=\"$2\" selected_font=\"$2\" disabled_font=\"$2\" normal_color=\"$3\" active_color=\"$3\" selected_color=\"$3\" disabled_color=\"$3\" font=\"$2\" color=\"$3\"/>"
}
buy_style() { # buy_style <node>
  echo "<$1>$(text_style text main_16 '20; 40; 10; 255')$(text_style price main_16 '20; 40; 10; 255')</$1>"
}
shop_style() {
  echo "<button>$(text_style title main_16 '40; 28; 16; 255')$(text_style price main_16 '40; 28; 16; 255')</button>"
  echo "<group_button>$(text_style title main_16 '40; 28; 16; 255')</group_button>"
  echo "<tooltip>$(text_style title main_16 '60; 30; 10; 255')$(text_style name main_16 '60; 30; 10; 255')"
  for line in price_text desc mana_desc fun_factor speed improve_text improve_param tasty relaxy morale magic_units; do
    text_style $line small_12 '40; 28; 16; 255'
  done
  echo "</tooltip>"
}

# scroll_design <node> <x> <cards' top>: the scroll window's design (the
# wide screen reads the node with "_wide"). Its tooltip zone, where the
# selected item's card comes up, is the band left of the scroll in which the
# cards stand (from the cards' top to y 570, as wide as the widest card and
# the gap up to the scroll), so that the pointer can go from the list onto a
# card (its help button) and keep it; the rest of the room is no part of it,
# or the card would stand over the room wherever the pointer rests there
# (over the garden's fruit being gathered).
scroll_design() {
  cat <<DESIGN
<$1 position="$2; 56" dimensions="480; 674" scroll_down_bottom_offset="0"
               tooltip_zone_position="-368; $(($3 - 56))" tooltip_zone_dimensions="368; $((570 - $3))">
    <exit position="430; 4" dimensions="44; 44"><icon normal_image="gui/interface/scroll/exit_normal"
      active_image="gui/interface/scroll/exit_active" selected_image="gui/interface/scroll/exit_selected"
      disabled_image="gui/interface/scroll/exit_normal"/></exit>
    <tabs>
      <tab_1 position="0; 8" dimensions="96; 40"/><tab_2 position="100; 8" dimensions="96; 40"/>
      <tab_3 position="200; 8" dimensions="96; 40"/><tab_4 position="300; 8" dimensions="96; 40"/>
    </tabs>
    <tab_button>$(spot4 icon '0; 0')$(spot4 icon-checked '0; 0')</tab_button>
    <back position="0; 54" dimensions="470; 620"/>
    <content_panel position="16; 64" dimensions="424; 520"/>
    <front position="0; 54" dimensions="470; 620" anim_time_per_scroll="0.1" shadow_up_offset="0; 0"/>
    <scrollbar position="444; 64" dimensions="24; 520"/>
</$1>
DESIGN
}

# go_sleep_design <node> <x> <y>: the building screen's go-to-sleep button
# (the wide screen reads the node with "_wide"), left of the scroll and
# clear of the HUD's bar; go_sleep_style <node> its label's font.
go_sleep_design() {
  cat <<DESIGN
<$1 position="$2; $3" dimensions="200; 48"><back normal_image="gui/buttons/go_sleep_normal"
    active_image="gui/buttons/go_sleep_active" selected_image="gui/buttons/go_sleep_selected"
    disabled_image="gui/buttons/go_sleep_disabled"/>
  <text normal_position="118; 24" active_position="118; 24" selected_position="118; 25" disabled_position="118; 24"
    h_align="center" v_align="center"/></$1>
DESIGN
}
go_sleep_style() {
  echo "<$1><text normal_font=\"title_24\" active_font=\"title_24\" selected_font=\"title_24\" disabled_font=\"title_24\" normal_color=\"244; 236; 210; 255\" active_color=\"255; 250; 220; 255\" selected_color=\"230; 220; 190; 255\" disabled_color=\"200; 200; 200; 255\"/></$1>"
}

# An item's card opens left of the scroll beside the item pointed at, but
# never above y 196: the room's title (up to y 180) stays readable whatever
# the card's width. Its right edge stands 8 left of the scroll in each area
# (the scroll at 540 in the narrow one, at 796 in the wide one; the wide
# area reads the values with "_wide"); in the narrow area, where the card
# reaches further left, it opens below the tutorial's balloons and the
# quests' questions (to y 358), right of the quests' characters (to x 114).
fragment properties <<XML
<root><common><arrive_controllers>
  <interior_scroll start_speed="1500" delta_speed="4000"/><interior_content start_speed="1500" delta_speed="4000"/>
  <requirements start_speed="1200" delta_speed="3000"/><tab_selector start_speed="1500" delta_speed="4000"/>
</arrive_controllers>
<tooltips><tooltip frame_image="gui/windows/tooltip_frame"><border left="6" top="6" right="6" bottom="6"/>
  <padding left="10" top="8" right="10" bottom="8"/></tooltip></tooltips></common>
<gui>
<game_screens tooltip_info_rt_pos="532; 100" tooltip_info_rt_pos_wide="788; 100" tooltip_zone_min_y="366"
              tooltip_zone_min_y_wide="196" tooltip_zone_max_y="570"
              requirements_position="40; 220">
  <operation_impossible text_offset="0; 0"><text position="640; 660" h_align="center" v_align="center"
    time_to_hide="3"/><background left_image="gui/interface/plate_left" center_image="gui/interface/plate_center"
    right_image="gui/interface/plate_right"/></operation_impossible>
  $(scroll_design main_scroll 540 366)
  $(scroll_design main_scroll_wide 796 196)
  $(image1 coins gui/interface/scroll/coins '120; 14' | sed 's/ input_enabled="false"//')
  <food>$(shop_button)$(buy_button buy_foods)</food>
  <performance>$(shop_button 12)$(buy_button buy_performances)</performance>
  <goods>$(shop_button)$(buy_button buy_goods)</goods>
  <super_market>$(shop_button)</super_market>
  <vehicles>$(shop_button)$(buy_button buy_vehicles)</vehicles>
  <pets>$(shop_button)$(buy_button buy_pets)</pets>
  <furnitures>$(shop_button)</furnitures>
  <clothing>$(shop_button)$(buy_button buy_clothing)</clothing>
  $(go_sleep_design go_sleep 200 600)
  $(go_sleep_design go_sleep_wide 330 600)
  <clothings_view position="470; 160" dimensions="14; 330">
    <slider_hue position="0; 0" dimensions="14; 330" background="clothing/hue_strip" background_offset="0; 13"/>
  </clothings_view>
</game_screens>
<enable_scroll_items>
  <content max_rows="5" button_start_position="0; 34" button_dy="4" close_button_offset="196; 0">
    <button>$(images4 back gui/interface/scroll_items/row)$(spot4 text '10; 8')</button>
    <close position="196; 0" dimensions="26; 26">$(images4 back gui/interface/scroll_items/close)</close>
    <activate position="0; 0" dimensions="90; 26">$(images4 back gui/interface/scroll_items/new)</activate>
  </content>
  <tooltip bottom_y="700" auto_hide_time="10" tooltip_pivot_lx="55"/>
  <tooltip_wide bottom_y="700" auto_hide_time="10" tooltip_pivot_lx="55"/>
</enable_scroll_items>
<active-bonus-control><animation path="gui/interface/bonus/active_bonus" position="24; 24"/>
  <tooltip improve_y_offset="20" offset="0; 0">$(spot4 improve_param '0; 0')</tooltip></active-bonus-control>
<requirements_control><building>$(spot4 name '0; 0')$(spot4 desc '0; 26' 'max_width="360"')$(spot4 goto '0; 70')</building>
  <building_disallow>$(spot4 desc '0; 0' 'max_width="360"')</building_disallow></requirements_control>
<tab-selector-control position="232; 200" dimensions="560; 300">
  <background path="gui/interface/tab_selector_back"/>
  <title position="0; 16" dimensions="560; 40">$(spot4 text '280; 0' 'h_align="center"')</title>
  <buttons_2><button_0 position="120; 120" dimensions="96; 40"/><button_1 position="344; 120" dimensions="96; 40"/></buttons_2>
  <buttons_3><button_0 position="60; 120" dimensions="96; 40"/><button_1 position="232; 120" dimensions="96; 40"/>
    <button_2 position="404; 120" dimensions="96; 40"/></buttons_3>
  <button>$(spot4 icon '0; 0')$(spot4 back '0; 0')$(spot4 text '48; 48' 'h_align="center"')</button>
  <!-- The tooltip's lines are text button spots: each state has its place.
       The tasks' title stands clear of the description above it and of
       its first task line below. -->
  <tooltip>$(spot4 description '0; 0')$(spot4 tasks_title '0; 30')$(spot4 task_info '0; 60')</tooltip>
</tab-selector-control>
</gui></root>
XML

fragment properties_en <<XML
<root><gui>
<game_screens>
  <food>$(shop_style)$(buy_style buy_foods)</food><performance>$(shop_style)$(buy_style buy_performances)</performance>
  <goods>$(shop_style)$(buy_style buy_goods)</goods><super_market>$(shop_style)</super_market>
  <vehicles>$(shop_style)$(buy_style buy_vehicles)</vehicles><pets>$(shop_style)$(buy_style buy_pets)</pets>
  <furnitures>$(shop_style)</furnitures><clothing>$(shop_style)$(buy_style buy_clothing)</clothing>
  $(go_sleep_style go_sleep)$(go_sleep_style go_sleep_wide)
</game_screens>
<game_screens><operation_impossible><text font="main_16" color="120; 30; 10; 255"/></operation_impossible></game_screens>
<enable_scroll_items><content><button>$(text_style text main_16 '40; 28; 16; 255')</button></content></enable_scroll_items>
<active-bonus-control><tooltip>$(text_style improve_param main_16 '40; 28; 16; 255')</tooltip></active-bonus-control>
<requirements_control><building>$(text_style name main_16 '60; 30; 10; 255')$(text_style desc small_12 '40; 28; 16; 255')
  $(text_style goto main_16 '30; 90; 30; 255')</building>
  <building_disallow>$(text_style desc small_12 '40; 28; 16; 255')</building_disallow></requirements_control>
<help_no_money_control>$(text_style desc main_16 '60; 30; 10; 255' | sed 's|/>$| normal_position="0; 0" active_position="0; 0" selected_position="0; 0" disabled_position="0; 0" max_width="320"/>|')
  $(text_style goto main_16 '30; 90; 30; 255' | sed 's|/>$| normal_position="0; 48" active_position="0; 48" selected_position="0; 48" disabled_position="0; 48"/>|')</help_no_money_control>
<tab-selector-control><title>$(text_style text title_24 '60; 30; 10; 255')</title>
  <button>$(text_style text main_16 '40; 28; 16; 255')</button>
  <tooltip>$(text_style description main_16 '40; 28; 16; 255')$(text_style task_info small_12 '40; 28; 16; 255')$(text_style tasks_title main_16 '60; 30; 10; 255')</tooltip>
</tab-selector-control>
</gui></root>
XML

# --- The catalogues of the shops' groups (the town's table names them).
fragment level <<'XML'
<root><scenes><main>
  <!-- The pets keep the names the first layer's design numbers replaced:
       this home shows each by its own picture (character/home/pets). -->
  <pets merge="replace" groups="zoopark" morale_bonus="1">
    <zoopark pets="cat; owl">
      <cat sub_group="small" price="30" morale="2"/>
      <owl sub_group="bird" price="45" morale="3"/>
    </zoopark>
  </pets>
  <foods groups="taverna">
    <!-- A food's card lists its "skills", which buying it does not apply:
         each says the morale the food gives (the first layer's bread, soup
         and pie keep their records and take this line). -->
    <taverna foods="bread; soup; pie; honey_cake; spice_tea">
      <bread skills="morale"><skills><morale value="1"/></skills></bread>
      <soup skills="morale"><skills><morale value="2"/></skills></soup>
      <pie skills="morale"><skills><morale value="4"/></skills></pie>
      <honey_cake price="12" time="1" morale="6" food="true" skills="morale"><skills><morale value="6"/></skills></honey_cake>
      <!-- The bonus food: a day of livelier charm. -->
      <spice_tea price="9" time="1" morale="2" food="false" bonus_name="spice" skills="morale"><skills><morale value="2"/></skills></spice_tea>
    </taverna>
  </foods>
  <bonuses names="spice">
    <spice lifetime="1" skills="charm"><skills><charm value="1.2"/></skills></spice>
  </bonuses>
  <!-- The goods shop's rug, vase and clock go into the bag; used there,
       each cheers the hero up once and leaves the bag (the bag's item is
       named "<group>_<good>"). -->
  <goods>
    <lavka>
      <rug inventory="true"><actions actions="change_skills; remove_from_inventory"><change_skills name="morale" value="5"/><remove_from_inventory name="lavka_rug"/></actions></rug>
      <vase inventory="true"><actions actions="change_skills; remove_from_inventory"><change_skills name="morale" value="4"/><remove_from_inventory name="lavka_vase"/></actions></vase>
      <clock inventory="true"><actions actions="change_skills; remove_from_inventory"><change_skills name="morale" value="6"/><remove_from_inventory name="lavka_clock"/></actions></clock>
    </lavka>
  </goods>
  <!-- A potion drunk from the bag raises the hero by the first group that
       lists its name, the first layer's "alchim": the Market's potions
       keep that group's values, so that what their records (and the bag's
       tooltip) say is what drinking them gives. -->
  <super_market groups="alchim; lavka_market; lavka_chudes">
    <lavka_market items="green_potion; red_potion">
      <green_potion price="12" morale="3" time_units="1" magic_units="2"/>
      <red_potion price="18" morale="1" time_units="3" magic_units="40"/>
    </lavka_market>
    <lavka_chudes items="blue_potion; star_dust">
      <blue_potion price="25" morale="2" time_units="0" magic_units="5"/>
      <star_dust price="40" morale="5" time_units="2" magic_units="3"/>
    </lavka_chudes>
  </super_market>
  <!-- The furniture shop's pieces: ah_schools_home.sh, by the home
       picture's parts. -->
  <performances performances="teatr; taverna_show">
    <taverna_show performances="juggler; bard">
      <juggler sub_group="a" probability="1" price="4" time="1" morale="2"/>
      <bard sub_group="a" probability="1" price="5" time="1" morale="3"/>
    </taverna_show>
  </performances>
</main></scenes></root>
XML

# --- What the pages say.
fragment texts <<'XML'
<root>
  <gui><tab-selector-control><tooltip tasks_title="Tasks here:" description_foods="Buy a meal: it keeps you going."
    description_performances="Watch a show and cheer up." description_goods="Buy goods for your home."
    description_super_market="Potions and wonders for every day."
    description_super_market1="Potions and wonders for every day." description_vehicles="Ride faster through town."
    description_pets="A friend for your home." description_furnitures="Furnish your home."
    description_clothing="Dress up." description_jobs="Find work." description_skill_courses="Learn a skill."
    description_spells="Learn a spell." description_duel="Challenge a rival." description_home="Rest at home."
    description_do_work="Go to work."/></tab-selector-control></gui>
  <gui><help_no_money_control desc="You do not have enough money for it." goto="Earn some at your work"/>
    <requirements_control><building goto="Go there"/>
      <title_allow enough_skill="You need more %name%: %building% teaches it."
        item_exist="You need %name% first: %building% sells it."
        furniture_exist="You need %name% first: %building% sells it."
        skill_course_learned="You need the course %name%: %building% teaches it."
        job_expert="You need to be an expert %name%." job_expert_any="You need to be an expert at some work."
        spell_learned="You need the spell %name%: %building% teaches it." building_disabled="%name%"/>
      <title_disallow enough_skill="You need more %name%." item_exist="You need %name% first."
        furniture_exist="You need %name% first." skill_course_learned="You need the course %name%."
        job_expert="You need to be an expert %name%." job_expert_any="You need to be an expert at some work."
        spell_learned="You need the spell %name%." building_disabled="%name%"/></requirements_control></gui>
  <building_desc dom="Home" cityhall="Town hall" cathedral="College" castle="Magic tower" taverna="Tavern"
    zoopark="Menagerie" mebel="Furniture shop" lavka="Market" konushnya="Stable" teatr="Theatre" atelie="Atelier"
    lavka_chudes="Wonder shop" stadion="Arena" biblioteka="Library" sad="Garden"/>
  <pet_buildings zoopark="Menagerie"/>
  <pet_names merge="replace" cat="Cat" owl="Owl"/>
  <scroll_control_tabs><tooltips foods="Food" performances="Shows" goods="Goods" super_market="Market"
    super_market1="Wonders" vehicles="Mounts" pets="Pets" furnitures="Furniture" clothing="Clothes" jobs="Jobs" skill_courses="Courses"
    spells="Spells" duel="Duel" home="Home" do_work="Work"/></scroll_control_tabs>
  <food_names bread="Bread" soup="Soup" pie="Pie" honey_cake="Honey cake" spice_tea="Spice tea"/>
  <food_button_names bread="Bread" soup="Soup" pie="Pie" honey_cake="Honey cake" spice_tea="Spice tea"/>
  <bonus_skill_names charm="Charm" intellect="Intellect" health="Health"/>
  <goods_names rug="Rug" vase="Vase" clock="Clock"/>
  <goods_button_names rug="Rug" vase="Vase" clock="Clock"/>
  <super_market_item_names green_potion="Green potion" red_potion="Red potion" blue_potion="Blue potion"
    star_dust="Star dust"/>
  <!-- The bag's tooltips name its items by their bag names. -->
  <goods_names_tooltips lavka_rug="Rug" lavka_vase="Vase" lavka_clock="Clock"
    alchim_green_potion="Green potion" alchim_red_potion="Red potion"
    lavka_market_green_potion="Green potion" lavka_market_red_potion="Red potion"
    lavka_chudes_blue_potion="Blue potion" lavka_chudes_star_dust="Star dust"/>
  <performance_names comedy="Comedy" drama="Drama" concert="Concert" juggler="Juggler" bard="Bard's song"/>
  <performance_button_names comedy="Comedy" drama="Drama" concert="Concert" juggler="Juggler" bard="Bard's song"/>
  <vehicle_names pony="Pony" cart="Cart" foot="On foot"/>
  <pet_names cat="Cat" owl="Owl"/>
  <pet_group_names small="Small pets" bird="Birds"/>
  <furniture_names bed="Bed" table="Table" lamp="Lamp" cauldron="Cauldron" still="Still" canopy_bed="Canopy bed"
    oak_table="Oak table" oil_lamp="Oil lamp"/>
  <furniture_group_button_names bed="Beds" table="Tables" lamp="Lamps" lab="Laboratory"/>
  <clothing_names shirt_1="Linen shirt" shirt_2="Silk shirt" hat_1="Felt hat"/>
  <clothing_group_names hat="Hats" shirt="Shirts" pantaloons="Trousers" skirt="Skirts"/>
  <common price_text="Price: %price% coins" not_enough_money="You do not have enough money"
    not_enough_time_units="You do not have enough time" already_exist="You have it already"
    read_only_mode="This shop is closed now" tab_selector_title="Where to?"
    buy_foods="Order" buy_goods="Buy" buy_clothing="Buy" buy_performances="Watch" buy_pets="Buy" buy_vehicles="Buy"
    some_furnitures_needed="You need some furniture first" tasty="Tasty" relaxy="Relaxing"
    performance_desc="Morale +%morale%" performance_desc_mana="Morale +%morale%" performance_viewed="What a show! You feel better."
    vehicle_fun_factor="Fun: %fun_factor%" vehicle_speed="Speed: %speed%"/>
  <common_info_tooltip improve_text="Improves:" improve_param="%param_name% +%count%"
    improve_text_change="Changes:" improve_text_sleep="After sleep:" improve_bonus_text="Bonus:"
    improve_bonus_param="%param_name% %sign%%count%%"/>
</root>
XML
