# The town's smaller screens (sourced by ah_town.sh): the loading screen
# shown while a building or the town loads, the flying hint and the HUD's
# hint button, the plate of the floating messages ("operation impossible")
# and the help offered when money runs short.
: "${A3D:?make_all sets A3D to the orvel_a3d program}"

# --- loading ------------------------------------------------------------------
# The game plays the first animation up to the loaded share of its length
# (a bar that fills) and loops the second (a turning star) over it.
LOAD=$AH/data/loading
flat_png $LOAD/loading_not_cyclic/backdrop.png -size 1280x768 gradient:'#4a4438-#1c1a16' \
  -fill '#e8dcc0' -font "$SERIF_BOLD" -pointsize 64 -gravity center -annotate +0-80 'Ash Hollow' \
  -font "$SANS" -pointsize 22 -annotate +0+0 'The town is waking up...' \
  -gravity northwest -fill '#201c16' -stroke '#8a7a5a' -strokewidth 2 -draw 'roundrectangle 436,556 844,592 8,8'
frames=()
for i in 0 1 2 3 4 5 6 7 8 9; do
  w=$((40 * (i + 1)))
  png $LOAD/loading_not_cyclic/bar_$i.png -size 400x32 xc:none -fill '#d8a848' -draw "roundrectangle 0,0 $((w - 1)),31 6,6"
  frames+=("bar_$i.png")
done
"$A3D" frames "$(out $LOAD/loading_not_cyclic/loading_not_cyclic.a3d)" 1280 768 backdrop.png 0.1 440 558 400 32 \
  "${frames[@]}"
png $LOAD/loading_cyclic/blank.png -size 2x2 xc:none
frames=()
for i in 0 1 2 3 4 5 6 7; do
  png $LOAD/loading_cyclic/star_$i.png -size 64x64 xc:none -fill '#f0d070' -stroke '#8a6a20' -strokewidth 1 \
    -draw "translate 32,32 rotate $((i * 45 / 8 * 2)) polygon 0,-26 7,-7 26,0 7,7 0,26 -7,7 -26,0 -7,-7"
  frames+=("star_$i.png")
done
"$A3D" frames "$(out $LOAD/loading_cyclic/loading_cyclic.a3d)" 1280 768 blank.png 0.1 608 620 64 64 "${frames[@]}"

# --- hint ---------------------------------------------------------------------
# The flying hint (a glowing wisp, a star where it lands, sparkles in its
# track) is centred on the point the game moves it to.
HINT=$AH/data/gui/hint
png $HINT/wisp.png -size 64x64 radial-gradient:'#fff8d0-#f0c04000'
png $HINT/star.png -size 64x64 xc:none -fill '#ffe070' -stroke '#a07010' -strokewidth 1 \
  -draw 'polygon 32,4 39,25 60,32 39,39 32,60 25,39 4,32 25,25'
png $HINT/spark.png -size 64x64 radial-gradient:'#fff0b0c0-#fff0b000'
"$A3D" quad wisp.png "$(out $HINT/hint_anim.a3d)"
"$A3D" quad star.png "$(out $HINT/hint_anim_star.a3d)"
"$A3D" quad spark.png "$(out $HINT/hint_anim_track.a3d)"
# The HUD's hint button: a lamp, lit when it may be pressed; after a press
# it recharges over twenty seconds (the length of its disabled animation).
png $HINT/button/lamp_normal.png -size 56x56 xc:none -fill '#e8d49a' -stroke '#4a3a20' -strokewidth 2 \
  -draw 'circle 28,28 28,4' -fill '#f8e060' -draw 'circle 28,26 28,14' -fill '#4a3a20' -draw 'rectangle 22,40 34,46'
png $HINT/button/lamp_active.png -size 56x56 xc:none -fill '#fff0b8' -stroke '#4a3a20' -strokewidth 2 \
  -draw 'circle 28,28 28,4' -fill '#fff070' -draw 'circle 28,26 28,12' -fill '#4a3a20' -draw 'rectangle 22,40 34,46'
png $HINT/button/blank.png -size 2x2 xc:none
frames=()
for i in 0 1 2 3 4 5 6 7; do
  png $HINT/button/recharge_$i.png -size 56x56 xc:none -fill '#8a8070' -stroke '#4a3a20' -strokewidth 2 \
    -draw 'circle 28,28 28,4' -fill '#f8e060' -stroke none -draw "path 'M 28,28 L 28,6 A 22,22 0 $((i >= 4 ? 1 : 0)),1 $(awk -v a=$i 'BEGIN { t = (a + 1) * 3.14159265 / 4; printf "%d,%d", 28 + 22 * sin(t), 28 - 22 * cos(t) }') Z'"
  frames+=("recharge_$i.png")
done
"$A3D" layers "$(out $HINT/button/normal.a3d)" lamp_normal.png 0 0 56 56
"$A3D" layers "$(out $HINT/button/active.a3d)" lamp_active.png 0 0 56 56
"$A3D" frames "$(out $HINT/button/disabled.a3d)" 56 56 blank.png 2.5 0 0 56 56 "${frames[@]}"

# --- pictures of the floating message's plate ---------------------------------
PLATE=$AH/$LEVEL/gui/windows
png $PLATE/message_plate_left.png -size 24x48 xc:none -fill '#efe4c8' -stroke '#3a3028' -strokewidth 2 \
  -draw 'roundrectangle 1,1 40,46 10,10'
png $PLATE/message_plate_right.png -size 24x48 xc:none -fill '#efe4c8' -stroke '#3a3028' -strokewidth 2 \
  -draw 'roundrectangle -18,1 22,46 10,10'
# The middle, tiled under the text, is as filled as the ends' insides.
png $PLATE/message_plate_center.png -size 8x48 xc:none -fill '#efe4c8' -stroke none -draw 'rectangle 0,1 7,46' \
  -stroke '#3a3028' -strokewidth 2 -draw 'line -2,1 10,1' -draw 'line -2,46 10,46'

# ah_hint_button <node>: the hint button's animations under the node.
ah_hint_button() {
  echo "<$1><hint animation_normal=\"hint/button/normal\" animation_active=\"hint/button/active\" animation_selected=\"hint/button/active\" animation_disabled=\"hint/button/disabled\" reset_time_on_state_change=\"true\"/></$1>"
}

fragment properties screens <<XML
<?xml version="1.0" encoding="utf-8"?>
<root><gui>
  <hint-control start_offset="0; 0" scale="1"/>
  <interface>$(ah_hint_button menu_and_buttons)$(ah_hint_button menu_and_buttons_wide)</interface>
  <game_screens>
    <operation_impossible text_offset="0; 0">
      <text position="400; 600" h_align="center" max_width="560" time_to_hide="4"/>
      <background left_image="gui/windows/message_plate_left" right_image="gui/windows/message_plate_right"
                  center_image="gui/windows/message_plate_center"/>
    </operation_impossible>
  </game_screens>
</gui></root>
XML

fragment properties_en screens <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><gui>
  <game_screens><operation_impossible><text font="main_16" color="40; 28; 16; 255"/></operation_impossible></game_screens>
  <help_no_money_control>
    <desc normal_position="0; 0" active_position="0; 0" selected_position="0; 0" disabled_position="0; 0" h_align="left" v_align="top"
          normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16"
          normal_color="40; 28; 16; 255" active_color="40; 28; 16; 255" selected_color="40; 28; 16; 255" disabled_color="40; 28; 16; 255"/>
    <goto normal_position="0; 24" active_position="0; 24" selected_position="0; 25" disabled_position="0; 24" h_align="left" v_align="top"
          normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16"
          normal_color="30; 70; 140; 255" active_color="60; 110; 200; 255" selected_color="20; 50; 110; 255" disabled_color="120; 112; 100; 255"/>
  </help_no_money_control>
</gui></root>
XML

fragment texts screens <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><gui><help_no_money_control desc="You have too few coins for this." goto="Earn some at the Town hall"/></gui></root>
XML

# --- after a skipped intro ------------------------------------------------------
# A dark page with the story in two lines, shown a few seconds before the
# town when the player skipped the intro. Its text's rectangle is read from
# the language skin and its style from the common one.
ah_intro_skip_text='<text position="240; 320" dimensions="800; 120" font="title_24" color="232; 220; 192; 255" align="center"/>'
fragment properties intro_skip <<XML
<?xml version="1.0" encoding="utf-8"?>
<root><gui><intro-skip position="0; 0" dimensions="1280; 768" visible_time="4" alpha_speed="0.8"
  background_color="12; 10; 8; 255">$ah_intro_skip_text</intro-skip></gui></root>
XML
fragment properties_en intro_skip <<XML
<?xml version="1.0" encoding="utf-8"?>
<root><gui><intro-skip>$ah_intro_skip_text</intro-skip></gui></root>
XML
fragment texts intro_skip <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><gui><intro-skip><text label="Ash Hollow has lost its colour to a grey spell. Work, learn and practise magic, and bring the town back to life."/></intro-skip></gui></root>
XML

# --- the current task's help ----------------------------------------------------
# A click on the current task's line slides in a box that tells how to do
# the task and offers to walk there; the box styles the help uses besides
# the first layer's "task_help_dialog" are copies of it.
python3 - "$DATA/xml/properties.xml" "$DATA/xml_en/properties_en.xml" <<'PY' >"$AH_STAGE/task_help_styles"
import copy, sys
import xml.etree.ElementTree as ET
for path, kind in zip(sys.argv[1:], ("properties", "properties_en")):
    source = ET.parse(path).getroot().find("gui/message_box/task_help_dialog")
    boxes = ET.Element("message_box")
    for name in ("skill_value_task_help_dialog", "spend_money_task_help_dialog", "map_items_task_help_dialog"):
        twin = copy.deepcopy(source)
        twin.tag = name
        boxes.append(twin)
    print(kind + "\t" + ET.tostring(boxes, encoding="unicode").replace("\n", " "))
PY
while IFS=$'\t' read -r kind boxes; do
  printf '<?xml version="1.0" encoding="utf-8"?>\n<root><gui>%s</gui></root>\n' "$boxes" | fragment "$kind" task_help
done <"$AH_STAGE/task_help_styles"
fragment properties task_help_slide <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><common><arrive_controllers><task_help start_speed="1000" delta_speed="3000"/></arrive_controllers></common></root>
XML
fragment texts task_help <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><messages task_help="%task_desc%. Shall we go there now?"
  money_task_help="%task_desc%: work your job to earn the coins. Go to work now?"
  task_complete_help="This task is done already."
  skill_value="Raise %skill_name% to %value%: the %building_name% can help. Go there now?"
  spend_money_task_help="Spend your coins at the %building_name%. Go there now?"
  apply_spell_task_help="Learn this spell in the Magic tower first. Go there now?"
  have_fun_task_help="Enjoy the town: watch a show, eat well and look around."/></root>
XML
