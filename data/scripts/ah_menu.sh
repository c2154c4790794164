#!/usr/bin/env bash
# The second layer's main menu and every window it opens: the menu's
# buttons, welcome, version and logo over its background (design
# "root/gui/main_menu", "_wide" in the 1280 x 768 window), the options'
# extra rows, the profiles, the credits, the confirm-new-game box and the
# character-set selector; their pictures, English texts and sounds. The
# making of the character and the intro are ah_menu_character.sh's.
source "$(dirname "$0")/ah_lib.sh"
SCRIPTS=$(cd "$(dirname "$0")" && pwd)

GUI=$AH/data/gui
# Pictures with words are found by name only below data/ (the walker
# lists a language folder's own files under the plain folder).
GUI_EN=$AH/data/gui
SOX=(sox -R -q)

# Colours of the menu's pictures: ash greys under an ember glow.
ASH_TOP='#5a5560'
ASH_BOTTOM='#2c2830'
EMBER='#e08a3c'
EMBER_DARK='#9a4a1c'
PAPER_TOP='#efe4d2'
PAPER_BOTTOM='#c9b79c'
INK='40; 28; 16; 255'
LIGHT='250; 236; 210; 255'
GLOW='255; 210; 120; 255'
GREY='150; 150; 150; 255'

# button_pictures <folder below gui> <name> <w> <h> <colour> <end colour>:
# the four states of a plain button face (no label: the game writes it).
button_pictures() {
  local folder=$1 name=$2 w=$3 h=$4 colour=$5 end=$6
  label_box "$folder/${name}_normal.png" "$w" "$h" "$colour" "" "$end"
  label_box "$folder/${name}_active.png" "$w" "$h" "$(lighter "$colour")" "" "$colour"
  label_box "$folder/${name}_selected.png" "$w" "$h" "$end" "" "$colour"
  label_box "$folder/${name}_disabled.png" "$w" "$h" '#8a8a8a' "" '#5a5a5a'
}

# lighter <#rrggbb>: the colour a quarter of the way to white.
lighter() {
  local hex=${1#\#}
  printf '#%02x%02x%02x' $(( (0x${hex:0:2} * 3 + 255) / 4 )) $(( (0x${hex:2:2} * 3 + 255) / 4 )) \
    $(( (0x${hex:4:2} * 3 + 255) / 4 ))
}

# back_xml <image prefix below gui>: a button face's four state pictures.
back_xml() {
  echo "normal_image=\"$1_normal\" active_image=\"$1_active\" selected_image=\"$1_selected\" disabled_image=\"$1_disabled\""
}

# one_image_xml <image below gui>: one picture for every state.
one_image_xml() {
  echo "normal_image=\"$1\" active_image=\"$1\" selected_image=\"$1\" disabled_image=\"$1\""
}

# centred_text_xml <w> <h>: a button label centred on a face of w x h.
centred_text_xml() {
  local x=$(( $1 / 2 )) y=$(( $2 / 2 ))
  echo "normal_position=\"$x; $y\" active_position=\"$x; $y\" selected_position=\"$x; $((y + 1))\" disabled_position=\"$x; $y\" h_align=\"center\" v_align=\"center\""
}

# label_fonts_xml <font> <normal> <active> <selected> <disabled>: a button
# label's fonts and colours, for the language's skin.
label_fonts_xml() {
  local font=$1
  echo "normal_font=\"$font\" active_font=\"$font\" selected_font=\"$font\" disabled_font=\"$font\" normal_color=\"$2\" active_color=\"$3\" selected_color=\"$4\" disabled_color=\"$5\""
}

# ---------------------------------------------------------------- pictures

# The menu's background: a dusk over the hollow, ash trees on its rims and
# the lit windows of the town below; its left side stays clear for the
# welcome and the hero of the last game. The picture is drawn at the game
# area's corner in both areas, so what the scene is made of (the town, the
# moon, a rim tree) lies inside the narrow area's 1024 columns, the town a
# little right of their middle, and the wide area's last 256 columns add
# only hillside and a further tree.
flat_png $GUI/main_menu/background.png -size 1280x768 gradient:'#3a3450'-'#d8884a' \
  -fill '#f4d49a' -draw 'circle 860,480 860,430' \
  -fill '#4a4250' -draw 'ellipse 200,800 520,330 180,360' -draw 'ellipse 1100,800 560,300 180,360' \
  -fill '#2e2a34' -draw 'ellipse 560,860 760,240 180,360' \
  -fill '#1e1b22' \
  -draw 'rectangle 16,420 24,560' -draw 'circle 20,410 20,360' \
  -draw 'rectangle 956,470 964,590' -draw 'circle 960,460 960,420' \
  -draw 'rectangle 1196,480 1204,590' -draw 'circle 1200,470 1200,432' \
  -fill '#3c3040' \
  -draw 'rectangle 385,640 455,700' -draw 'polygon 375,640 420,606 465,640' \
  -draw 'rectangle 515,650 605,710' -draw 'polygon 505,650 560,610 615,650' \
  -draw 'rectangle 665,640 735,700' -draw 'polygon 655,640 700,604 745,640' \
  -fill '#f0b050' \
  -draw 'rectangle 405,660 415,672' -draw 'rectangle 427,660 437,672' -draw 'rectangle 545,668 557,682' \
  -draw 'rectangle 685,660 695,672' -draw 'rectangle 707,660 717,672'

# The logo: the game's name in ember letters on a dark ribbon.
png $GUI_EN/logotype/logo.png -size 600x160 xc:none \
  -fill '#201c24c0' -stroke '#e08a3c' -strokewidth 4 -draw 'roundrectangle 4,20 595,139 30,30' \
  -stroke none -fill '#00000080' -font "$SERIF_BOLD" -pointsize 80 -gravity center -annotate +4+4 'Ash Hollow' \
  -fill '#f6b45c' -stroke '#7a3410' -strokewidth 2 -annotate +0+0 'Ash Hollow'

button_pictures $GUI/main_menu button 300 56 "$EMBER" "$EMBER_DARK"

# The menu's two small animations, in a sub-folder that the folder's
# common.xml names (a folder of animations lists only those): a star that
# twinkles by the logo, and smoke over the middle house of the town below.
ANIM=$GUI/main_menu/anim
png $ANIM/clear.png -size 48x48 xc:none
for k in 1 2 3; do
  png $ANIM/star_$k.png -size 48x48 xc:none -fill '#fff8c0' -stroke '#e0a020' -strokewidth 2 \
    -draw "polygon 24,$((k * 5)) 28,20 $((48 - k * 5)),24 28,28 24,$((48 - k * 5)) 20,28 $((k * 5)),24 20,20"
  png $ANIM/smoke_$k.png -size 48x48 xc:none -fill '#c8c0c880' \
    -draw "circle $((20 + k * 3)),$((40 - k * 10)) $((20 + k * 3)),$((46 - k * 8))" \
    -draw "circle $((14 + k * 4)),$((44 - k * 6)) $((14 + k * 4)),$((48 - k * 5))"
done
"$A3D" frames "$(out $ANIM/star.a3d)" 48 48 clear.png 0.4 0 0 48 48 star_1.png star_2.png star_3.png star_2.png
"$A3D" frames "$(out $ANIM/smoke.a3d)" 48 48 clear.png 0.5 0 0 48 48 smoke_1.png smoke_2.png smoke_3.png
text $GUI/main_menu/common.xml <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><objects additional_animation1="data/gui/main_menu/anim/star.a3d" additional_animation2="data/gui/main_menu/anim/smoke.a3d"/></root>
XML

# The windows' panels and buttons.
label_box $GUI/select_character_set/background.png 600 380 "$PAPER_TOP" "" "$PAPER_BOTTOM"
# A set's card: its hero standing on the card, plain or ringed in ember,
# with the head a new hero of the set starts with.
card() {
  local path=$1 ring=$2 set=$3 face=1
  local hero=$DATA/data/gui/character/hero/$set
  local skirt=$hero/pantaloons/pantaloons1/cloth.png legs='+90+124'
  [ "$set" = girl_set ] && skirt=$hero/skirt/skirt1/cloth.png legs='+82+122'
  png "$path" -size 220x250 xc:none -fill '#f6eee0' \
    -stroke "$ring" -strokewidth 6 -draw 'roundrectangle 3,3 216,246 14,14' -stroke none \
    \( "$hero/body/body1/skin.png" \) -geometry +94+66 -composite \
    \( "$hero/shoe/shoe1/pair.png" \) -geometry +88+178 -composite \
    \( "$skirt" \) -geometry "$legs" -composite \
    \( "$hero/shirt/shirt1/fill_white_cloth.png" \) -geometry +86+76 -composite \
    \( "$DATA/$AH/data/gui/character/hero/$set/head/head$face/face.png" \) -geometry +90+36 -composite
}
button_pictures $GUI/buttons wide 200 48 "$EMBER" "$EMBER_DARK"

# The players window is wide enough for its four buttons in a row, clear of
# its frame.
label_box $GUI/profiles/background.png 880 580 "$PAPER_TOP" "" "$PAPER_BOTTOM"
label_box $GUI/profiles/profiles.png 460 420 '#f8f0e2' "" '#e4d6c0'
label_box $GUI/profiles/row_normal.png 400 70 '#fffaf0' "" '#efe2cc'
png $GUI/profiles/row_frame.png -size 400x70 xc:none -fill none -stroke "$EMBER" -strokewidth 4 \
  -draw 'roundrectangle 2,2 397,67 8,8'
label_box $GUI/message_box/confirm_back.png 520 220 "$PAPER_TOP" "" "$PAPER_BOTTOM"
# The options' OK waits, disabled, until a setting changes: a pale face of
# its own, on which its caption still reads.
label_box $GUI/buttons/button_disabled.png 160 44 '#e4ded4' "" '#cec6ba'

# The credits: the people of the town who made it, rolling up.
png $GUI_EN/credits/credits_image.png -size 640x1100 xc:none \
  -fill '#1e1b22d0' -draw 'roundrectangle 0,0 639,1099 30,30' \
  -fill '#f6b45c' -font "$SERIF_BOLD" -pointsize 44 -gravity north -annotate +0+40 'Ash Hollow' \
  -fill '#efe4d2' -font "$SANS" -pointsize 24 \
  -annotate +0+150 'A town at the rim of an old crater,' -annotate +0+185 'its trees grey with the ash of long ago.' \
  -fill '#f6b45c' -font "$SANS_BOLD" -pointsize 26 -annotate +0+300 'Made by' \
  -fill '#efe4d2' -font "$SANS" -pointsize 24 -annotate +0+345 'The Kestrel workshop' \
  -fill '#f6b45c' -font "$SANS_BOLD" -pointsize 26 -annotate +0+450 'Pictures' \
  -fill '#efe4d2' -font "$SANS" -pointsize 24 -annotate +0+495 'Drawn line by line by a script' \
  -fill '#f6b45c' -font "$SANS_BOLD" -pointsize 26 -annotate +0+600 'Letters' \
  -fill '#efe4d2' -font "$SANS" -pointsize 24 -annotate +0+645 'The DejaVu faces' \
  -fill '#f6b45c' -font "$SANS_BOLD" -pointsize 26 -annotate +0+750 'Sounds and tunes' \
  -fill '#efe4d2' -font "$SANS" -pointsize 24 -annotate +0+795 'Played by sox' \
  -fill '#f6b45c' -font "$SANS_BOLD" -pointsize 26 -annotate +0+920 'Thank you for playing!' \
  -fill '#efe4d2' -font "$SANS" -pointsize 20 -annotate +0+980 'Click to go back to the menu.'
png $GUI_EN/credits/logo.png -size 300x80 xc:none \
  -fill '#f6b45c' -stroke '#7a3410' -strokewidth 2 -font "$SERIF_BOLD" -pointsize 44 -gravity center \
  -annotate +0+0 'Ash Hollow'
# The narrow area leaves 192 pixels beside the credits picture: a smaller
# logo stands there.
png $GUI_EN/credits/logo_narrow.png -size 176x48 xc:none \
  -fill '#f6b45c' -stroke '#7a3410' -strokewidth 1 -font "$SERIF_BOLD" -pointsize 26 -gravity center \
  -annotate +0+0 'Ash Hollow'

# The menu buttons' sounds: a soft ember crackle when pressed, a tick when
# the cursor comes over.
"${SOX[@]}" -n -r 22050 -c 1 -C 0 "$(out $AH/data/sounds/main_menu_activated.ogg)" synth 0.12 pinknoise \
  synth 0.12 sine amod 440 fade q 0.01 0.12 0.06 vol 0.5
"${SOX[@]}" -n -r 22050 -c 1 -C 0 "$(out $AH/data/sounds/main_menu_selected.ogg)" synth 0.05 sine 990 \
  fade q 0.005 0.05 0.03 vol 0.4

bash "$SCRIPTS/ah_menu_character.sh"
# The cards show the heads ah_menu_character.sh draws.
card $GUI/select_character_set/boy.png '#c9b79c' boy_set
card $GUI/select_character_set/boy_checked.png "$EMBER" boy_set
card $GUI/select_character_set/girl.png '#c9b79c' girl_set
card $GUI/select_character_set/girl_checked.png "$EMBER" girl_set

# ------------------------------------------------------------------ design

# menu_design <suffix> <window width>: the main menu for one window width.
menu_design() {
  local suffix=$1 width=$2
  local x=$(( (width - 300) / 2 )) left=24
  [ "$width" -gt 1100 ] && left=60
  echo "<main_menu$suffix>"
  local name y
  for entry in start:290 options:360 credits:430 exit:500 high_scores:570; do
    name=${entry%%:*} y=${entry##*:}
    echo "  <$name position=\"$x; $y\" dimensions=\"300; 56\"><back $(back_xml main_menu/button)/><title $(centred_text_xml 300 56)/></$name>"
  done
  echo "  <logoff position=\"$left; 600\" dimensions=\"300; 56\"><back $(back_xml main_menu/button)/><title $(centred_text_xml 300 56)/></logoff>"
  echo "  <welcome1 position=\"$left; 330\" dimensions=\"320; 30\" rect_alignment_hor=\"center\"/>"
  echo "  <welcome2 position=\"$left; 364\" dimensions=\"320; 30\" rect_alignment_hor=\"center\"/>"
  echo "  <subject_image position=\"$((left + 112)); 420\"/>"
  echo "  <version position=\"16; 742\"/>"
  echo "  <logotype position=\"$(( (width - 600) / 2 )); 70\"/>"
  echo "  <additional_animation1 position=\"$(( (width - 600) / 2 + 560 )); 62\"/><additional_animation2 position=\"537; 560\"/>"
  echo "</main_menu$suffix>"
}

menu_design_en() {
  local suffix=$1
  local label
  label=$(label_fonts_xml title_24 "$LIGHT" "$GLOW" "$GLOW" "$GREY")
  echo "<main_menu$suffix>"
  for name in start options credits exit high_scores logoff; do
    echo "  <$name><title $label/></$name>"
  done
  echo "  <welcome1 font=\"title_24\" color=\"$LIGHT\" align=\"center\"/>"
  echo "  <welcome2 font=\"title_24\" color=\"$GLOW\" align=\"center\"/>"
  echo "  <version font=\"small_12\" font_color=\"$LIGHT\"/>"
  echo "</main_menu$suffix>"
}

# skip_design <suffix> <window width>: the intro's skip button.
skip_design() {
  echo "<skip$1 position=\"$(( $2 - 224 )); 700\" dimensions=\"200; 48\"><back $(back_xml buttons/wide)/><title $(centred_text_xml 200 48)/></skip$1>"
}

# credits_design <suffix> <logo picture> <logo x>: the logo at the top
# right, clear of the credits picture (640 wide, in the middle of the
# window): the full logo in the wide area's 320 pixels beside it, the small
# one in the middle of the narrow area's 192 (the full one lay over it).
credits_design() {
  echo "<credits$1 scroll_speed=\"60\" credits_image_x_offset=\"0\"><logo position=\"$3; 20\" image=\"$2\"/></credits$1>"
}

# A disabled ember button is grey: its caption stays light on it.
MENU_LABEL=$(label_fonts_xml title_24 "$LIGHT" "$GLOW" "$GLOW" '236; 232; 224; 255')
PAPER_LABEL=$(label_fonts_xml main_16 "$INK" '120; 60; 10; 255' '20; 14; 8; 255' "$GREY")
# A disabled caption on its pale face: dimmer than the ink, yet readable.
WAITING_LABEL=$(label_fonts_xml main_16 "$INK" '120; 60; 10; 255' '20; 14; 8; 255' '72; 64; 56; 255')
BUTTON_BACK=$(back_xml buttons/wide)
PLAIN_BACK='normal_image="buttons/button_normal" active_image="buttons/button_active" selected_image="buttons/button_selected" disabled_image="buttons/button_normal"'

{
  echo '<root><gui>'
  menu_design "" 1024
  menu_design _wide 1280
  cat <<XML
  <options>
    <title position="30; 16" dimensions="460; 40" rect_alignment_hor="center"/>
    <wide_screen_text position="40; 290" dimensions="300; 30"/><wide_screen position="400; 290" dimensions="28; 28"/>
    <ok><back disabled_image="buttons/button_disabled"/><text $(centred_text_xml 160 44)/></ok><cancel><text $(centred_text_xml 160 44)/></cancel>
  </options>
  <select-character-set dimensions="600; 380">
    <background path="select_character_set/background"/>
    <text position="20; 20" dimensions="560; 40" rect_alignment_hor="center"/>
    <male position="60; 64">
      <back $(one_image_xml select_character_set/boy)/>
      <back_checked $(one_image_xml select_character_set/boy_checked)/>
      <text normal_position="110; 228" active_position="110; 228" selected_position="110; 229" disabled_position="110; 228" h_align="center" v_align="center"/>
      <text-checked normal_position="110; 228" active_position="110; 228" selected_position="110; 229" disabled_position="110; 228" h_align="center" v_align="center"/>
    </male>
    <female position="320; 64">
      <back $(one_image_xml select_character_set/girl)/>
      <back_checked $(one_image_xml select_character_set/girl_checked)/>
      <text normal_position="110; 228" active_position="110; 228" selected_position="110; 229" disabled_position="110; 228" h_align="center" v_align="center"/>
      <text-checked normal_position="110; 228" active_position="110; 228" selected_position="110; 229" disabled_position="110; 228" h_align="center" v_align="center"/>
    </female>
    <ok position="200; 322"><back $BUTTON_BACK/><text $(centred_text_xml 200 48)/></ok>
    <cancel position="420; 324" dimensions="160; 44"><back $PLAIN_BACK/><text $(centred_text_xml 160 44)/></cancel>
  </select-character-set>
  <confirm-new-game>
    <tutorial_button position="60; 100" dimensions="28; 28"/>
    <tutorial_text position="100; 102" dimensions="380; 30"/>
  </confirm-new-game>
  <message_box>
    <confirm_new_game>
      <back_panel spots="image_1; text"><image_1 image="message_box/confirm_back" position="0; 0"/><text text_key="root/screens/confirm-new-game/@question" position="30; 28" max_width="460"/></back_panel>
      <buttons>
        <yes position="50; 152" dimensions="200; 48" spots="image; text"><image $BUTTON_BACK/><text text_key="root/buttons/@yes" $(centred_text_xml 200 48)/></yes>
        <no position="270; 152" dimensions="200; 48" spots="image; text"><image $BUTTON_BACK/><text text_key="root/buttons/@no" $(centred_text_xml 200 48)/></no>
      </buttons>
    </confirm_new_game>
    <confirm_remove_profile>
      <back_panel spots="image_1; text"><image_1 image="message_box/confirm_back" position="0; 0"/><text position="30; 28" max_width="460"/></back_panel>
      <buttons>
        <yes position="50; 152" dimensions="200; 48" spots="image; text"><image $BUTTON_BACK/><text text_key="root/buttons/@yes" $(centred_text_xml 200 48)/></yes>
        <no position="270; 152" dimensions="200; 48" spots="image; text"><image $BUTTON_BACK/><text text_key="root/buttons/@no" $(centred_text_xml 200 48)/></no>
      </buttons>
    </confirm_remove_profile>
    <game_over_dialog>
      <back_panel spots="image_1; text"><image_1 image="gui/message_box/back" position="0; 0"/><text position="24; 24" max_width="430"/></back_panel>
      <buttons>
        <ok position="160; 160" dimensions="160; 44" spots="image; text"><image normal_image="gui/message_box/button_normal" active_image="gui/message_box/button_active" selected_image="gui/message_box/button_selected" disabled_image="gui/message_box/button_normal"/><text text_key="root/buttons/@ok" $(centred_text_xml 160 44)/></ok>
      </buttons>
    </game_over_dialog>
  </message_box>
  <profiles subject_image_pos="722; 260" confirm_remove_profile_position="252; 274">
    <background><back image="profiles/background" position="72; 60"/></background>
    <profiles position="142; 90" dimensions="460; 420" button_y_offset="76">
      <title><text position="24; 14"/></title>
      <panel position="16; 60" dimensions="410; 344"/>
      <scroll position="432; 60" dimensions="16; 344"/>
      <buttons><common_skin>
        <back $(one_image_xml profiles/row_normal)/>
        <selected_frame $(one_image_xml profiles/row_frame)/>
        <head normal_position="14; 14" active_position="14; 14" selected_position="14; 14" disabled_position="14; 14"/>
        <name normal_position="70; 10" active_position="70; 10" selected_position="70; 10" disabled_position="70; 10"/>
        <days normal_position="70; 38" active_position="70; 38" selected_position="70; 38" disabled_position="70; 38"/>
        <job normal_position="230; 10" active_position="230; 10" selected_position="230; 10" disabled_position="230; 10"/>
        <wage normal_position="230; 38" active_position="230; 38" selected_position="230; 38" disabled_position="230; 38"/>
      </common_skin></buttons>
    </profiles>
    <select position="102; 560" dimensions="200; 48"><back $BUTTON_BACK/><text $(centred_text_xml 200 48)/></select>
    <delete position="322; 560" dimensions="200; 48"><back $BUTTON_BACK/><text $(centred_text_xml 200 48)/></delete>
    <new position="542; 560" dimensions="200; 48"><back $BUTTON_BACK/><text $(centred_text_xml 200 48)/></new>
    <cancel position="762; 562" dimensions="160; 44"><back $PLAIN_BACK/><text $(centred_text_xml 160 44)/></cancel>
  </profiles>
  <intro>
XML
  skip_design "" 1024
  skip_design _wide 1280
  cat <<XML
  </intro>
  <intro-skip position="390; 100" dimensions="500; 56" visible_time="4" alpha_speed="0.5" background_color="30; 26; 34; 210">
    <text position="0; 16" dimensions="500; 30" rect_alignment_hor="center"/>
  </intro-skip>
</gui>
<common>
  <arrive_controllers>
    <main_menu start_speed="1200" delta_speed="3000"/>
    <main_menu_profiles start_speed="1400" delta_speed="3000"/>
    <main_menu_profiles_scroll start_speed="1600" delta_speed="3000"/>
    <game_over start_speed="900" delta_speed="3000"/>
  </arrive_controllers>
XML
  credits_design "" credits/logo_narrow 840
  credits_design _wide credits/logo 960
  echo '</common></root>'
} | fragment properties

{
  echo '<root><gui>'
  menu_design_en ""
  menu_design_en _wide
  cat <<XML
  <options><title font="title_24" color="60; 30; 10; 255" align="center"/><wide_screen_text font="main_16" color="$INK"/><ok><text $WAITING_LABEL/></ok><cancel><text $PAPER_LABEL/></cancel></options>
  <select-character-set>
    <text font="title_24" color="60; 30; 10; 255" align="center"/>
    <male><text $PAPER_LABEL/><text-checked $(label_fonts_xml title_24 '160; 70; 20; 255' '160; 70; 20; 255' '160; 70; 20; 255' "$GREY")/></male>
    <female><text $PAPER_LABEL/><text-checked $(label_fonts_xml title_24 '160; 70; 20; 255' '160; 70; 20; 255' '160; 70; 20; 255' "$GREY")/></female>
    <ok><text $MENU_LABEL/></ok><cancel><text $PAPER_LABEL/></cancel>
  </select-character-set>
  <confirm-new-game><tutorial_text font="main_16" color="$INK"/></confirm-new-game>
  <message_box>
    <confirm_new_game><back_panel><text font="main_16" color="$INK"/></back_panel>
      <buttons><yes><text $MENU_LABEL/></yes><no><text $MENU_LABEL/></no></buttons></confirm_new_game>
    <confirm_remove_profile><back_panel><text font="main_16" color="$INK"/></back_panel>
      <buttons><yes><text $MENU_LABEL/></yes><no><text $MENU_LABEL/></no></buttons></confirm_remove_profile>
    <game_over_dialog><back_panel><text font="main_16" color="$INK"/></back_panel>
      <buttons><ok><text $PAPER_LABEL/></ok></buttons></game_over_dialog>
  </message_box>
  <profiles>
    <profiles><buttons><common_skin>
      <name $(label_fonts_xml main_16 "$INK" "$INK" "$INK" "$INK")/>
      <days $(label_fonts_xml small_12 "$INK" "$INK" "$INK" "$INK")/>
      <job $(label_fonts_xml main_16 "$INK" "$INK" "$INK" "$INK")/>
      <wage $(label_fonts_xml small_12 "$INK" "$INK" "$INK" "$INK")/>
    </common_skin></buttons></profiles>
    <select><text $MENU_LABEL/></select><delete><text $MENU_LABEL/></delete><new><text $MENU_LABEL/></new>
    <cancel><text $PAPER_LABEL/></cancel>
  </profiles>
  <intro><skip><title $MENU_LABEL/></skip><skip_wide><title $MENU_LABEL/></skip_wide></intro>
  <intro-skip><text font="title_24" color="$LIGHT" align="center"/></intro-skip>
</gui></root>
XML
} | fragment properties_en

fragment texts <<'XML'
<root>
  <app version="Version %version%"/>
  <common skip_intro="Skip" recomended_player_name="Ash"/>
  <buttons character_next="Next"/>
  <screens>
    <main_menu start="Play" high_scores="Best players" options="Options" credits="Credits" exit="Quit"
               logoff="Change player" welcome1="Welcome back!" welcome2="%name%"/>
    <options wide_screen="Wide window"/>
    <confirm-new-game question="Start a new game? The game you saved will be lost." tutorial_text="Show me the tips as I play"/>
    <titles profiles="Players" make_character_head="Face" make_character_hair="Hair"/>
    <profiles character_name="%name%" days_elapsed="Day %day% in town" job="%job%" wage="Wage: %wage% coins"/>
  </screens>
  <gui>
    <profile select="Play" delete="Delete" new="New player" cancel="Cancel"/>
    <select-character-set><text label="Who comes to Ash Hollow?"/><male label="Boy"/><female label="Girl"/><ok label="OK"/><cancel label="Cancel"/></select-character-set>
    <intro-skip><text label="Welcome to Ash Hollow!"/></intro-skip>
  </gui>
  <messages confirm_remove_profile="Delete this player and the saved game for good?"
            game_is_over="Your story in Ash Hollow is told. Thank you for playing! The town stays open: work, learn, shop and duel in it as long as you like."/>
</root>
XML
