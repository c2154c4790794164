#!/usr/bin/env bash
# The second layer's designs that screens, panels and the town read and
# the other group scripts do not write: the building's hover tooltip, the
# tooltips of the tab selector, the home's hero and the spells book, the
# spell rows' progress, the relax and activity animations, the vehicles'
# particles, the inventory's and scroll items' slide, the dialogs' button
# defaults, the default high scores and the (empty) faculty table. A design
# a screen asks for and the skin files lack is logged ("missing design")
# and refused by the tours' review; the screens test opens every building
# screen and tab and asks for none. An element is a design only when it
# has an attribute: the skin's reader registers no node for a bare element.
source "$(dirname "$0")/ah_lib.sh"
SCRIPTS=$(cd "$(dirname "$0")" && pwd)
AH_LEVEL=$AH/data/game/levels/main

# spot_image <tag> <image> <x> <y> and spot_states <tag> <prefix> <x> <y>:
# a button spot's picture in every state, as ah_schools_spots.sh writes
# them (not sourced here: it draws pictures of its own).
spot_image() {
  local tag=$1 image=$2 x=$3 y=$4 s attrs=""
  for s in normal active selected disabled; do
    attrs+=" ${s}_image=\"$image\" ${s}_position=\"$x; $y\""
  done
  echo "<$tag$attrs/>"
}
spot_states() {
  local tag=$1 prefix=$2 x=$3 y=$4 s attrs=""
  for s in normal active selected disabled; do
    attrs+=" ${s}_image=\"${prefix}_$s\" ${s}_position=\"$x; $y\""
  done
  echo "<$tag$attrs/>"
}

# both_text <tag> <x> <y> <font> <colour> [more attributes]: a text spot's
# place and style in one element, written to both skins (the button spots
# read their place from the common skin and their font from either).
both_text() {
  local tag=$1 x=$2 y=$3 font=$4 colour=$5 more=${6:-} s attrs=""
  for s in normal active selected disabled; do
    attrs+=" ${s}_position=\"$x; $y\" ${s}_font=\"$font\" ${s}_color=\"$colour\""
  done
  echo "<$tag position=\"$x; $y\" font=\"$font\" color=\"$colour\"$attrs $more/>"
}

# The fragments merge after every group's (their names sort last), so an
# element a group replaces whole (merge="replace") keeps what is added here.
LAST=zz_designs

INK='40; 28; 16; 255'
TITLE_INK='60; 30; 10; 255'
# The building's hover tooltip stands over the town's map, without a frame
# of its own: light lines that read on the map's warm ground.
LIGHT='252; 246; 228; 255'
GOLD='250; 220; 110; 255'

# building_info_design: the hover tooltip's lines (the rendered lines are
# the "back" picture beside the building's job icon).
building_info_design() {
  echo "<building_info>"
  echo "<back position=\"72; 4\"/><icon position=\"0; 0\"/>"
  both_text name 0 0 title_24 "$LIGHT" 'max_width="300"'
  # The layer's "root/building_desc" texts name the building (its requirement
  # and help sentences read "%building% sells it."), so the description line
  # would only repeat the title: it stands under the title, drawn clear.
  both_text desc 0 0 main_16 "252; 246; 228; 0" 'max_width="300"'
  both_text task_info 0 32 main_16 "$GOLD" 'max_width="300"'
  both_text work_here 0 56 small_12 "$GOLD" 'text_key="root/common/@building_info_work_here"'
  both_text progress_not_complete 0 56 small_12 "$LIGHT" 'max_width="300"'
  echo "<not_available_icon image=\"gui/windows/ah_closed\" position=\"0; 0\"/>"
  both_text not_available 40 4 main_16 "$LIGHT" 'max_width="300"'
  both_text disabled_reason 0 36 small_12 "$GOLD" 'max_width="300"'
  echo "</building_info>"
}

# Where each building's tooltip stands: its top just under the picture
# (the offset from the picture's middle is half the picture's 110 and 2
# more), on the street, so that it hides neither the picture nor the task
# mark at the picture's top right corner; the last row's ends above the
# button board. The library's and the atelier's, at the bottom left, would
# lie over the HUD's task list there: theirs stand over the picture, their
# bottom just above the task mark.
building_tooltips() {
  local name
  for name in dom cityhall cathedral castle taverna zoopark mebel lavka konushnya teatr atelie lavka_chudes \
    stadion biblioteka sad morf; do
    case $name in
      biblioteka | atelie) echo "<$name offset=\"0; -68\" align=\"bottom\"/>" ;;
      *) echo "<$name offset=\"0; 57\" align=\"top\"/>" ;;
    esac
  done
}

# vehicle_particles: no particles behind any walker or ride of the town
# (their walks have no named points to spawn them from).
vehicle_particles() {
  local name
  for name in foot pony cart townsman townswoman peddler; do
    echo "<$name particles=\"\"/>"
  done
}

# The default high scores: twenty records, the best first.
highscores() {
  local n
  for n in $(seq 1 20); do
    echo "<record_$n points=\"$((5200 - 250 * n))\" days=\"$((42 - 2 * n))\"/>"
  done
}

# Activities that play an animation before they take effect: none of them
# waits (an empty path ends at once), whatever the hero's morale.
delay_animations() {
  local name
  for name in spell spells learn skill_course skill_courses food circus $(seq -f 'work_jobs_count_%g' 1 8); do
    echo "<$name depend_on_morale=\"false\" path=\"\" position=\"0; 0\"/>"
  done
}

# The journal's statistics: the ride and the pets as pictures beside their
# titles, in panels as tall as the pictures.
stats_panels() {
  echo "<tasks><quest-results position=\"0; 0\" dimensions=\"0; 0\"/>"
  echo "<stats-hero-image><background path=\"\" position=\"0; 0\"/></stats-hero-image>"
  echo "<stats-vehicle position=\"540; 336\" dimensions=\"220; 68\"><title position=\"0; 26\"/><vehicle position=\"80; 0\"/>"
  echo "<background path=\"\" position=\"0; 0\"/><tooltip max_width=\"320\"/></stats-vehicle>"
  echo "<stats-pets position=\"540; 410\" dimensions=\"220; 68\" slots_start_offset=\"80; 0\" slots_dx=\"70\"><title position=\"0; 26\"/>"
  echo "<slot_background path=\"\" position=\"0; 0\"/><tooltip skills_lines_offset=\"20\">$(pets_tooltip_lines)</tooltip></stats-pets></tasks>"
}
# The pet's tooltip in the statistics: its name, then what it improves.
pets_tooltip_lines() {
  both_text title 0 0 main_16 "$TITLE_INK"
  both_text improve_text 0 24 small_12 "$INK"
  both_text improve_param 0 42 small_12 "$INK"
}
# The shops' item tooltips that carry only their lines: the step between
# the lines of what an item improves.
shop_tooltips() {
  local shop
  for shop in food performance super_market vehicles pets furnitures clothing sleep; do
    echo "<$shop><tooltip improve_y_offset=\"20\"/></$shop>"
  done
}

# The spells books' tooltips: the spell's name, what it does, what it
# costs, and what it costs with its figure shown (the first layer's book
# and the second layer's, "spells_book2", read the same lines).
spell_tooltip_lines() {
  both_text title 0 0 main_16 "$TITLE_INK" 'max_width="320"'
  both_text desc 0 26 small_12 "$INK" 'max_width="320"'
  both_text need_mana 0 32 small_12 "$INK" 'max_width="320"'
  both_text need_mana_with_hint 0 32 small_12 "$INK" 'max_width="320"'
}

# The home's tooltip over a piece in place: its name, then what it gives
# each night; where it stands for each part of the home (clear of the
# piece, inside the narrow window too).
furniture_tooltip_lines() {
  both_text title 0 0 main_16 "$TITLE_INK"
  both_text improve_text 0 26 small_12 "$INK"
  both_text improve_param 0 44 small_12 "$INK"
}

# The spells' "not enough magic" box: a dark plain panel, its text in light
# ink. Its text names the canopy bed; the town has no circus, where the
# box's "yes" would send the hero, so both answers only close it and the
# box shows one button, "OK" (its "no" is placed without a face).
DARK_TEXT='250; 240; 220; 255'
not_enough_mana_box() {
  local face='normal_image="gui/message_box/button_normal" active_image="gui/message_box/button_active" selected_image="gui/message_box/button_selected" disabled_image="gui/message_box/button_normal"'
  echo "<not_enough_mana>"
  echo "<back_panel spots=\"image_1; text\"><image_1 image=\"gui/message_box/dark_back\" position=\"0; 0\"/><text position=\"28; 28\" max_width=\"424\"/></back_panel>"
  echo "<buttons><yes position=\"160; 140\" dimensions=\"160; 44\" spots=\"image; text\"><image $face/><text text_key=\"root/buttons/@ok\" normal_position=\"62; 12\" active_position=\"62; 12\" selected_position=\"62; 13\" disabled_position=\"62; 12\"/></yes>"
  echo "<no position=\"0; 0\" dimensions=\"0; 0\" spots=\"\"/></buttons>"
  echo "</not_enough_mana>"
}
not_enough_mana_box_fonts() {
  echo "<not_enough_mana><back_panel><text font=\"main_16\" color=\"$DARK_TEXT\"/></back_panel>"
  echo "<buttons><yes><text normal_font=\"main_16\" active_font=\"main_16\" selected_font=\"main_16\" disabled_font=\"main_16\" normal_color=\"$INK\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"120; 120; 120; 255\"/></yes></buttons></not_enough_mana>"
}

# The box a show opens when watching it taught a skill: the light paper
# box of the town's other notices, its text and an OK.
skill_gained_box() {
  local face='normal_image="gui/message_box/button_normal" active_image="gui/message_box/button_active" selected_image="gui/message_box/button_selected" disabled_image="gui/message_box/button_normal"'
  echo "<performance_skill_gained>"
  echo "<back_panel spots=\"image_1; text\"><image_1 image=\"gui/message_box/back\" position=\"0; 0\"/><text position=\"24; 24\" max_width=\"430\"/></back_panel>"
  echo "<buttons><ok position=\"160; 160\" dimensions=\"160; 44\" spots=\"image; text\"><image $face/><text text_key=\"root/buttons/@ok\" normal_position=\"62; 12\" active_position=\"62; 12\" selected_position=\"62; 13\" disabled_position=\"62; 12\"/></ok></buttons>"
  echo "</performance_skill_gained>"
}
skill_gained_box_fonts() {
  echo "<performance_skill_gained><back_panel><text font=\"main_16\" color=\"$INK\"/></back_panel>"
  echo "<buttons><ok><text normal_font=\"main_16\" active_font=\"main_16\" selected_font=\"main_16\" disabled_font=\"main_16\" normal_color=\"$INK\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"120; 120; 120; 255\"/></ok></buttons></performance_skill_gained>"
}

fragment properties "$LAST" <<XML
<root>
<common>
  <building_info_tooltip>$(building_tooltips)</building_info_tooltip>
  <vehicle_particles>$(vehicle_particles)</vehicle_particles>
  <arrive_controllers>
    <inventory_screen start_speed="1500" delta_speed="4000"/>
    <enable_scroll_items start_speed="1500" delta_speed="4000"/>
  </arrive_controllers>
  <dialog><button sound=""/></dialog>
  <faculties faculties=""/>
</common>
<highscores>$(highscores)</highscores>
<gui>
  <game_screens>
    <game>$(building_info_design)</game>
    $(stats_panels)
    <inventory index_offset="42; 38"><close-mask path="gui/interface/inventory_close" position="0; 0"/></inventory>
    $(shop_tooltips)
    <spells><button>$(spot_image progress gui/buttons/ah_row_progress 84 62)</button></spells>
  </game_screens>
  <tab-selector-control><tooltip tasks_info_lines_offset="20"/></tab-selector-control>
  <!-- The hero's tooltip at home stands left of the hero (its place is
       the hero picture's own). -->
  <home-customize-client>
    <person><tooltip position="-300; 10" skills_lines_offset="22">
      $(both_text name 0 0 title_24 "$TITLE_INK")
      $(both_text skill_name 0 36 main_16 "$INK")
      $(both_text skill_value 180 36 main_16 "$INK")
    </tooltip></person>
  </home-customize-client>
  <relax><animation path="" position="0; 0"/></relax>
  <delay-animation>$(delay_animations)</delay-animation>
  <quest-result-control><border path="" position="0; 0"/><progress path="" position="0; 0"/>
    <stick path="" dimensions="0; 0" start_position="0; 0"/></quest-result-control>
  <awards-control position="0; 0"/>
  <customize-furniture><pivot dimensions="48; 48">$(spot_states image_button gui/windows/home/pivot 0 0 | sed 's/pivot_selected/pivot_active/; s/pivot_disabled/pivot_normal/')</pivot>
    <tooltip improve_y_offset="18">$(furniture_tooltip_lines)</tooltip>
    <tooltip-positions><bed position="140; 300"/><table position="560; 380"/><lamp position="760; 300"/></tooltip-positions>
  </customize-furniture>
  <message_box>$(not_enough_mana_box)$(skill_gained_box)</message_box>
  <options><sound path="options/level" position="240; 120"/><music path="options/level" position="240; 170"/></options>
  <spells_book><tooltip center_bottom_pos="230; 420" desc_offset_y="20">$(spell_tooltip_lines)</tooltip></spells_book>
  <spells_book2><tooltip center_bottom_pos="445; 560" desc_offset_y="20">$(spell_tooltip_lines)</tooltip></spells_book2>
</gui>
</root>
XML

fragment properties_en "$LAST" <<XML
<root><gui>
  <game_screens><game>$(building_info_design)</game><inventory index_font="main_16"/>
    <tasks><stats-pets><tooltip>$(pets_tooltip_lines)</tooltip></stats-pets></tasks></game_screens>
  <home-customize-client>
    <person><tooltip>
      $(both_text name 0 0 title_24 "$TITLE_INK")
      $(both_text skill_name 0 36 main_16 "$INK")
      $(both_text skill_value 180 36 main_16 "$INK")
    </tooltip></person>
  </home-customize-client>
  <spells_book><tooltip>$(spell_tooltip_lines)</tooltip></spells_book>
  <spells_book2><tooltip>$(spell_tooltip_lines)</tooltip></spells_book2>
  <customize-furniture><tooltip>$(furniture_tooltip_lines)</tooltip></customize-furniture>
  <message_box>$(not_enough_mana_box_fonts)$(skill_gained_box_fonts)</message_box>
</gui></root>
XML

fragment texts "$LAST" <<'XML'
<root>
  <gui><home-customize-client><person><tooltip><name name="%name%"/></tooltip></person></home-customize-client></gui>
  <common building_info_work_here="You work here." gather_items_building_info="Something to gather here."
    building_info_spell_not_complete="Spell under way: %spell_name%"
    building_info_skill_course_not_complete="Course under way: %skill_course_name%"/>
  <stats-control><vehicle tooltip="%name%: speed %speed%, fun %comfort%"/></stats-control>
</root>
XML

# The "not enough magic" box's dark panel.
png $AH_LEVEL/gui/message_box/dark_back.png -size 480x200 xc:none -fill '#2c2438' -stroke '#8a78a8' -strokewidth 3 \
  -draw 'roundrectangle 1,1 478,198 10,10'

# The closed building's mark beside "Closed for now.".
png $AH_LEVEL/gui/windows/ah_closed.png -size 32x32 xc:none -fill '#c04030' -stroke '#fcf6e4' -strokewidth 2 \
  -draw 'circle 16,16 16,2' -stroke '#fcf6e4' -strokewidth 4 -draw 'line 9,16 23,16'

# The options' volume levels: a strip under each slider, drawn as wide as
# the volume (a game picture, named below data/gui as the options' others).
png $AH/data/gui/options/level.png -size 240x6 gradient:'#e8c048'-'#c07818'

# The journal's statistics show the ride and the pets at the bag's size
# (their shop pictures are the tooltips' big ones).
for picture in vehicles/tower/pony_big vehicles/tower/cart_big vehicles/tower/default_vehicle; do
  overdraw $AH_LEVEL/gui/icons/$picture.png -resize 64x64
done
# A hero on foot rides the walking group's "foot".
png $AH_LEVEL/gui/icons/vehicles/tower/foot_big.png -size 64x64 xc:none -fill '#d8c8a8' -stroke '#5a3a1c' -strokewidth 2 \
  -draw 'roundrectangle 1,1 62,62 8,8' -draw "translate 6,6 scale 0.81,0.81 $(ah_symbol boot)"

# The bag's items fill its cells (six to a 480-wide row), their count
# beside them rather than over them.
for picture in $(cd "$DATA/$AH_LEVEL/inventory_items" && ls ./*.png); do
  overdraw $AH_LEVEL/inventory_items/${picture#./} -resize 72x72
done
