# The town's HUD (sourced by ah_town.sh): the money counter on its paper at
# the top left, the current task's line at the top, the time (the day still
# left), morale and magic bars at the top right, and the button board at the bottom (spells, tasks,
# inventory, the hero's name, the game menu; the exit button of the hidden
# object scenes), the mini windows that slide in from the left, the stat
# bars' tooltip, and their texts. The HUD reads most of its nodes under
# their "_wide" names in a window that is not 4:3 (the game's 1280 x 768):
# the node "root/gui/interface/money" is then "root/gui/interface/money_wide",
# so each node below the interface is written under both names, the plain
# one laid out for the narrow game area's 1024 pixels, the "_wide" one for
# the wide area's 1280.
GUI=$AH/$LEVEL/gui

# --- pictures ---------------------------------------------------------------
ah_hud_pictures() {
  # The money's paper and its coins.
  label_box $GUI/interface/paper_on_table.png 184 40 '#efe4c8' '' '#d8c8a0'
  png $GUI/interface/coins_on_table.png -size 32x32 xc:none -stroke '#7a5a10' -strokewidth 2 -fill '#f0c840' \
    -draw 'ellipse 14,20 11,7 0,360' -draw 'ellipse 18,13 11,7 0,360' \
    -stroke none -fill '#7a5a10' -font "$SANS_BOLD" -pointsize 10 -gravity center -annotate +2-3 '$'
  # The button board along the bottom.
  label_box $GUI/interface/menu_and_buttons_back.png 600 64 '#6a5a48' '' '#3e342a'
  # The current task's line, narrower in the narrow area.
  label_box $GUI/interface/task_back.png 560 40 '#efe4c8' '' '#d8c8a0'
  label_box $GUI/interface/task_back_narrow.png 520 40 '#efe4c8' '' '#d8c8a0'
  # The bars: a frame with the stat's icon at its left and a well at its
  # right, the fill 20 x 38. The time bar's icon is a clock; its fill is
  # the day still left, topped by a bright edge.
  local stat colour icon=()
  for stat in morale magic time; do
    case $stat in
    morale)
      colour='#e05050'
      icon=(-fill '#e05050' -draw 'circle 10,20 10,14' -draw 'circle 18,20 18,14' -draw 'polygon 4,22 24,22 14,34')
      ;;
    magic)
      colour='#5080f0'
      icon=(-fill '#70a0ff' -draw 'polygon 14,8 17,19 27,20 18,25 21,36 14,29 7,36 10,25 1,20 11,19')
      ;;
    time)
      colour='#f0c040'
      icon=(-fill '#fff6d8' -strokewidth 2 -draw 'circle 14,23 14,12'
        -draw 'line 14,23 14,15' -draw 'line 14,23 20,26')
      ;;
    esac
    png "$GUI/interface/bars/frame_$stat.png" -size 56x46 xc:none \
      -fill '#efe4c8' -stroke '#3a3028' -strokewidth 2 -draw 'roundrectangle 1,1 54,44 6,6' \
      -fill '#2a2420' -draw 'rectangle 29,3 51,42' -stroke '#3a3028' -strokewidth 1 "${icon[@]}"
    png "$GUI/interface/bars/$stat.png" -size 20x38 gradient:"$colour"-'#402020'
  done
  png "$GUI/interface/bars/time_top.png" -size 20x3 xc:'#fff0b0'
  png "$GUI/interface/bars/time_light.png" -size 20x8 gradient:'rgba(255,250,220,0.6)'-'rgba(255,250,220,0)'

  # The buttons of the board: a plate per state and an icon over it.
  local state fill
  for state in normal active selected disabled; do
    case $state in
    normal) fill='#c8b490' ;;
    active) fill='#ead8a8' ;;
    selected) fill='#a08a60' ;;
    disabled) fill='#8a8070' ;;
    esac
    label_box $GUI/interface/buttons/plate_$state.png 52 52 "$fill" ''
    label_box $GUI/interface/buttons/wide_$state.png 88 40 "$fill" ''
  done
  png $GUI/interface/buttons/icon_spells.png -size 52x52 xc:none -stroke '#402810' -strokewidth 4 \
    -draw 'line 14,40 36,14' -fill '#f0d040' -stroke '#a08020' -strokewidth 1 \
    -draw 'polygon 38,6 40,12 46,12 41,16 43,22 38,18 33,22 35,16 30,12 36,12'
  png $GUI/interface/buttons/icon_tasks.png -size 52x52 xc:none -fill '#f8f0dc' -stroke '#402810' -strokewidth 2 \
    -draw 'rectangle 13,8 39,44' -strokewidth 2 -draw 'line 18,18 34,18' -draw 'line 18,26 34,26' -draw 'line 18,34 30,34'
  png $GUI/interface/buttons/icon_inventory.png -size 52x52 xc:none -fill '#9a6a3a' -stroke '#402810' -strokewidth 2 \
    -draw 'roundrectangle 10,18 42,44 6,6' -fill none -draw 'arc 18,8 34,28 180,360'
  png $GUI/interface/buttons/icon_checked.png -size 52x52 xc:none -fill none -stroke '#fff0a0' -strokewidth 3 \
    -draw 'roundrectangle 3,3 48,48 8,8'
  # The check mark over a task done and the mini window's boxes.
  png $GUI/windows/galka.png -size 32x32 xc:none -stroke '#30a030' -strokewidth 5 -fill none \
    -draw 'polyline 5,17 13,26 28,6'
  # The stats' icons (the statistics window, the journal's stats): what
  # each skill stands for, not its letter.
  for skill in charm intellect health; do
    png $GUI/windows/stats/icons/$skill.png -size 40x40 xc:none -fill '#e8f0f8' -stroke '#40586a' -strokewidth 2 \
      -draw 'roundrectangle 1,1 38,38 6,6' -draw "translate 4,4 scale 0.5,0.5 $(ah_symbol $skill)"
  done
  png $GUI/windows/chek_box_not_complete.png -size 16x16 xc:'#f8f0dc' -fill none -stroke '#402810' \
    -strokewidth 2 -draw 'rectangle 1,1 14,14'
  png $GUI/windows/chek_box_positive.png -size 16x16 xc:'#f8f0dc' -fill none -stroke '#402810' \
    -strokewidth 2 -draw 'rectangle 1,1 14,14' -stroke '#30a030' -strokewidth 3 -draw 'polyline 3,8 7,12 13,3'
  png $GUI/windows/task_mini_complete_crossing.png -size 64x12 xc:none -stroke '#a03020' -strokewidth 2 \
    -draw 'line 0,6 63,6'
}
ah_hud_pictures

# --- layout -----------------------------------------------------------------
# ah_button_image <node> <picture prefix>: an image spot with one picture
# per state, <prefix>_<state>.
ah_button_image() {
  local node=$1 prefix=$2
  echo "<$node normal_image=\"${prefix}_normal\" active_image=\"${prefix}_active\" selected_image=\"${prefix}_selected\" disabled_image=\"${prefix}_disabled\" normal_position=\"0; 0\" active_position=\"0; 0\" selected_position=\"0; 1\" disabled_position=\"0; 0\"/>"
}

# ah_one_image <node> <picture> [selected only]: the same picture in every
# state (or only in the selected one).
ah_one_image() {
  local node=$1 picture=$2 only=${3:-}
  if [ -n "$only" ]; then
    echo "<$node selected_image=\"$picture\" normal_position=\"0; 0\" active_position=\"0; 0\" selected_position=\"0; 1\" disabled_position=\"0; 0\"/>"
  else
    echo "<$node normal_image=\"$picture\" active_image=\"$picture\" selected_image=\"$picture\" disabled_image=\"$picture\" normal_position=\"0; 0\" active_position=\"0; 0\" selected_position=\"0; 1\" disabled_position=\"0; 0\"/>"
  fi
}

# ah_text_positions <node> <x; y> [h_align] [more attributes]: a text spot
# placed the same in every state.
ah_text_positions() {
  echo "<$1 normal_position=\"$2\" active_position=\"$2\" selected_position=\"$2\" disabled_position=\"$2\" h_align=\"${3:-left}\" v_align=\"top\" ${4:-}/>"
}

# ah_text_looks <node> <font> <colour> [active colour]: the language part.
ah_text_looks() {
  local node=$1 font=$2 colour=$3 active=${4:-$3}
  echo "<$node normal_font=\"$font\" active_font=\"$font\" selected_font=\"$font\" disabled_font=\"$font\" normal_color=\"$colour\" active_color=\"$active\" selected_color=\"$colour\" disabled_color=\"120; 112; 100; 255\"/>"
}

B=gui/interface/buttons
ah_bar() {
  local name=$1 x=$2 picture=$3 tooltip_x=$4
  echo "<$name position=\"$x; 4\" dimensions=\"56; 46\" progress_image=\"gui/interface/bars/$picture\" progress_frame_image=\"gui/interface/bars/frame_$picture\" progress_pos=\"0; 23\" progress_bar_offset=\"30; 0\" max_value=\"0\" icon_pos=\"14; 23\" tooltip_offset=\"$tooltip_x; 52\" tooltip_zone_position=\"0; 0\" tooltip_zone_dimensions=\"56; 46\" draw_tooltip_zone=\"false\" max_value_line_color=\"255; 240; 160; 255\" left_oriented=\"false\"><max_text><text position=\"4; -7\"/></max_text></$name>"
}

# ah_mini_window <node> <y> <height>: a mini window at the left edge. They
# stand in the town's bottom-left corner, below the last row of buildings
# (whose pictures end at 622) and left of the button board, so that the task
# list, stacked up from the window's bottom, covers no building and no task
# mark; the atelier stands its hero right of it. A task line wraps within
# the window: the text's width, its place and the window's side margins
# (first_pos's x) add up to at most the window's 330; with the small font
# and tight lines the longest task set (six tasks, some of two lines)
# still fits the window's height.
ah_mini_window() {
  local name=$1 y=$2 h=$3
  echo "<$name position=\"0; $y\" dimensions=\"330; $h\" back_color=\"40; 34; 28; 200\" first_pos=\"12; 10\" line_offset=\"3\"><task position=\"22; 0\" max_width=\"284\"/><task_complete position=\"22; 0\" max_width=\"284\"/><check_box position=\"0; -8\"/><complete position=\"22; 0\"/><skill_name position=\"0; 0\"/><skill_value position=\"200; 0\"/></$name>"
}

# ah_with_wide: the interface node on stdin with each child also under its
# "_wide" name; a child's attribute "wide-<name>" is the twin's <name>.
ah_with_wide() {
  python3 -c '
import sys, copy
import xml.etree.ElementTree as ET
node = ET.fromstring(sys.stdin.read())
for child in list(node):
    twin = copy.deepcopy(child)
    twin.tag = child.tag + "_wide"
    for key in [key for key in child.attrib if key.startswith("wide-")]:
        twin.attrib[key[5:]] = twin.attrib.pop(key)
        del child.attrib[key]
    node.append(twin)
sys.stdout.write(ET.tostring(node, encoding="unicode"))
'
}

# ah_narrow_and_wide: two interface nodes on stdin, one per line, the first
# laid out for the narrow area, the second for the wide one: the first with
# each child of the second beside its own under the "_wide" name. The
# interface node's own attributes are read under its plain name only: the
# first's stand.
ah_narrow_and_wide() {
  python3 -c '
import sys
import xml.etree.ElementTree as ET
narrow, wide = [ET.fromstring(line) for line in sys.stdin.read().split("\n") if line.strip()]
for child in list(wide):
    child.tag = child.tag + "_wide"
    narrow.append(child)
sys.stdout.write(ET.tostring(narrow, encoding="unicode"))
'
}

# The hero's name starts right of the bag's button, in both areas: the
# plain node aligns it at its left as the "_wide" one does (the first
# layer's node, which the plain one merges over, centres it, which put it
# under the bag in the narrow area).
# ah_interface_common <node> <area width>: the layout for the game area of
# that width (1024 or 1280 wide, 768 high). The bars keep to the area's
# right edge; the button board stands in the area's middle where that
# leaves it clear of the mini windows (330 wide, at the left edge), else
# centred in the room right of them; the task line runs between the money's
# paper and the bonus hourglass at its left (236, in both areas: its node
# has no wide form) and the time bar. The bars' and the money's tooltips
# stand from the window's middle, so their offsets follow half the area's
# width. The task line's frame is the narrow picture in both areas (the
# line's background is read from the plain node), so its control is that
# picture's width in both and its words wrap at the frame's width less
# their left margin on each side (a task's words are kept short enough to
# stand on one line; the first layer's narrower wrap would cut them).
ah_interface_common() {
  local name=$1 W=$2 board task_x task_w task_picture
  board=$(((W - 600) / 2))
  [ "$board" -ge 340 ] || board=$((330 + (W - 330 - 600) / 2))
  if [ "$W" -ge 1280 ]; then
    task_x=360 task_w=520 task_picture=task_back
  else
    task_x=290 task_w=520 task_picture=task_back_narrow
  fi
  local half=$((W / 2))
  cat <<XML
<$name subject_image_pos="$((W - 48)); 232">
  <front_image position="44; 4" dimensions="184; 40"/>
  <money_icon position="6; 8" dimensions="32; 32"/>
  <back_image position="$board; 704" dimensions="600; 64"/>
  <quest_days position="$((W - 180)); 60"/>
  <money position="60; 4" dimensions="160; 40" tooltip_offset="$((140 - half)); 46">
    $(ah_text_positions text "0; 6")
    $(ah_text_positions text_blink "0; 6")
    <tooltip><back position="0; 0"/>$(ah_text_positions text "10; 8")</tooltip>
  </money>
  <money-control blink_time="0.2" blink_count="7"/>
  <current_task position="$task_x; 4" dimensions="$task_w; 40" check_time_k="3" scroll_offset_k="100" check_time_delay="1">
    <background_normal path="gui/interface/$task_picture" position="0; 0"/>
    $(ah_text_positions text "16; 10" left 'max_width="488"')
    $(ah_text_positions all_complete_text "16; 10" left 'max_width="488"')
  </current_task>
  $(ah_bar morale $((W - 130)) morale $((half - 200)))
  $(ah_bar magic_units $((W - 68)) magic $((half - 200)))
  <time_units position="$((W - 192)); 4" dimensions="56; 46" progress_image="gui/interface/bars/time" progress_frame_image="gui/interface/bars/frame_time" progress_top_image="gui/interface/bars/time_top" lighting_image="gui/interface/bars/time_light" progress_pos="0; 23" progress_bar_offset="30; 0" progress_top_offset="0; 2" lighting_offset="0; 3" max_value="0" icon_pos="14; 23" tooltip_offset="$((half - 200)); 52" max_value_line_color="255; 240; 160; 255" left_oriented="false"><tooltip_zone position="0; 0" dimensions="56; 46"/><max_text><text position="4; -7"/></max_text></time_units>
  <stat_panels_tooltip><back position="0; 0"/><text position="10; 6"/></stat_panels_tooltip>
  <exit-zones n_zones="0"/>
  <menu_and_buttons position="$board; 704" dimensions="600; 64" hint_recharged_sound_time="10" task_mini_window_auto_time="4">
    <spells position="20; 6" dimensions="52; 52" tooltip_offset="0; -60">$(ah_button_image back $B/plate)$(ah_one_image icon $B/icon_spells)$(ah_one_image icon_checked $B/icon_checked selected)</spells>
    <tasks position="84; 6" dimensions="52; 52" tooltip_offset="0; -60">$(ah_button_image back $B/plate)$(ah_one_image icon $B/icon_tasks)$(ah_one_image icon_checked $B/icon_checked selected)</tasks>
    <inventory position="148; 6" dimensions="52; 52" tooltip_offset="0; -60">$(ah_button_image back $B/plate)$(ah_one_image icon $B/icon_inventory)$(ah_one_image icon_checked $B/icon_checked selected)</inventory>
    <inventory_animation path="" offset="0; 0"/>
    <menu position="500; 12" dimensions="88; 40">$(ah_button_image back $B/wide)$(ah_text_positions text "20; 10")</menu>
    <exit position="404; 12" dimensions="88; 40">$(ah_button_image back $B/wide)$(ah_text_positions text "18; 10")</exit>
    <hint position="420; 4" dimensions="56; 56"/>
    <hero_name><text position="220; 22" h_align="left"/></hero_name>
    $(ah_mini_window stat_mini_window 628 136)
    $(ah_mini_window tasks_mini_window 628 136)
    $(ah_mini_window task_progress_mini_window 628 136)
  </menu_and_buttons>
</$name>
XML
}

ah_interface_lang() {
  local name=$1 dark="40; 28; 16; 255"
  cat <<XML
<$name>
  <quest_days font="main_16" color="$dark"/>
  <money>$(ah_text_looks text title_24 "60; 40; 10; 255")$(ah_text_looks text_blink title_24 "200; 40; 20; 255")<tooltip><text normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16" normal_color="$dark" active_color="$dark" selected_color="$dark" disabled_color="$dark"/></tooltip></money>
  <current_task>$(ah_text_looks text main_16 "$dark" "120; 60; 10; 255")$(ah_text_looks all_complete_text main_16 "$dark")</current_task>
  <morale><max_text><text font="small_12" color="255; 255; 255; 255"/></max_text></morale>
  <magic_units><max_text><text font="small_12" color="255; 255; 255; 255"/></max_text></magic_units>
  <time_units><max_text><text font="small_12" color="255; 255; 255; 255"/></max_text></time_units>
  <stat_panels_tooltip><text font="main_16" color="$dark"/></stat_panels_tooltip>
  <menu_and_buttons>
    <menu>$(ah_text_looks text main_16 "240; 230; 210; 255" "255; 250; 200; 255")</menu>
    <exit>$(ah_text_looks text main_16 "240; 230; 210; 255" "255; 250; 200; 255")</exit>
    <hero_name><text font="title_24" color="240; 230; 210; 255"/></hero_name>
    <stat_mini_window><skill_name font="main_16" color="240; 230; 210; 255"/><skill_value font="main_16" color="240; 230; 210; 255"/></stat_mini_window>
    <tasks_mini_window><task font="small_12" color="240; 230; 210; 255"/><task_complete font="small_12" color="170; 160; 150; 255"/></tasks_mini_window>
    <task_progress_mini_window><task font="main_16" color="240; 230; 210; 255"/></task_progress_mini_window>
  </menu_and_buttons>
</$name>
XML
}

{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<root><gui>'
  { ah_interface_common interface 1024 | tr -d '\n'; echo; ah_interface_common interface 1280 | tr -d '\n'; echo; } | ah_narrow_and_wide
  echo '</gui><common><tooltips><tooltip frame_image="gui/windows/tooltip_frame"><border left="6" top="6" right="6" bottom="6"/><padding left="10" top="8" right="10" bottom="8"/></tooltip></tooltips><arrive_controllers><interface_mini_window start_speed="900" delta_speed="3000"/><interface_screens start_speed="1000" delta_speed="3000"/></arrive_controllers></common></root>'
} | fragment properties hud

{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<root><gui>'
  ah_interface_lang interface | ah_with_wide
  echo '</gui></root>'
} | fragment properties_en hud

fragment texts hud <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root>
  <interface menu="Menu" exit="Leave">
    <tooltips spells="Cast a spell you know" tasks="Your tasks" inventory="Your bag" money="Your coins"
              magic_units_panel="Magic: %value% of %max_value%" morale_panel="Morale: %value% of %max_value%"
              time_units_panel="Time left today: %value% of %max_value%"/>
  </interface>
  <common stat_panel_max="max" inventory_empty="Your bag is empty."/>
  <tasks all_complete="No task now: look for a marked building."/>
  <messages no_any_spells_learned="You know no spell yet: learn one in the Magic tower."/>
</root>
XML

# --- the active bonus -----------------------------------------------------------
# While a timed bonus (a meal's, a show's) runs, an hourglass beside the
# money's paper empties with it (its node has no wide form: the place is
# one that both game areas show); its tooltip lists what the bonus raises
# or lowers.
png $GUI/interface/bonus/blank.png -size 2x2 xc:none
frames=()
for i in 0 1 2 3 4 5 6 7; do
  top=$((10 + i * 3)) bottom=$((38 - i * 3))
  png $GUI/interface/bonus/glass_$i.png -size 46x46 xc:none \
    -fill '#efe4c8' -stroke '#3a3028' -strokewidth 2 -draw 'roundrectangle 1,1 44,44 6,6' \
    -fill none -stroke '#6a5030' -draw 'polyline 14,6 32,6 23,23 32,40 14,40 23,23 14,6' \
    -stroke none -fill '#e0b040' -draw "polygon $((14 + i)),$((6 + i * 2)) $((32 - i)),$((6 + i * 2)) 23,23" \
    -draw "polygon 23,$((40 - i * 2)) $((15 + 8 - i)),40 $((31 - 8 + i)),40"
  frames+=("glass_$i.png")
done
"$A3D" frames "$(out $GUI/interface/bonus/hourglass.a3d)" 46 46 blank.png 0.125 0 0 46 46 "${frames[@]}"

# --- money spent ----------------------------------------------------------------
# Every purchase plays "gui/common/lost_money" from the game area's corner:
# a "-$" sign under the money's paper, clear of the coins and the sum and
# of the bonus hourglass, fading in four steps and gone after a second. The
# first layer's sign is a quad centred on its origin, which stood on the
# area's corner half cut off, over the coins.
frames=()
i=0
for opacity in 1 0.75 0.5 0.25; do
  i=$((i + 1))
  label_box $GUI/common/lost_money_$i.png 64 32 '#f0d040' '-$'
  overdraw $GUI/common/lost_money_$i.png -alpha set -channel A -evaluate multiply $opacity +channel
  frames+=("lost_money_$i.png")
done
"$A3D" once "$(out $GUI/common/lost_money.a3d)" 0.25 96 50 64 32 "${frames[@]}"

fragment properties bonus <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><gui><active-bonus-control position="236; 4" dimensions="46; 46">
  <animation path="gui/interface/bonus/hourglass" position="0; 0"/>
  <tooltip offset="0; 52" improve_y_offset="22">
    <improve_param normal_position="0; 0" active_position="0; 0" selected_position="0; 0" disabled_position="0; 0" h_align="left" v_align="top"/>
  </tooltip>
  <time_units position="0; 48"/>
</active-bonus-control></gui></root>
XML

fragment properties_en bonus <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><gui><active-bonus-control>
  <tooltip><improve_param normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16"
    normal_color="40; 28; 16; 255" active_color="40; 28; 16; 255" selected_color="40; 28; 16; 255" disabled_color="40; 28; 16; 255"/></tooltip>
  <time_units font="small_12" color="255; 255; 255; 255"/>
</active-bonus-control></gui></root>
XML

fragment texts bonus <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root>
  <bonus_skill_names charm="charm" intellect="intellect" health="health" morale="morale" magic_units="magic"
                     time_units="time" money="coins" wage="wages"/>
  <common_info_tooltip improve_bonus_param="%sign%%count%% %param_name%"/>
</root>
XML
