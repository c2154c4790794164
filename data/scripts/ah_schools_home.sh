# The home: its building tab ("Sleep"), the arena's duel tab, the home
# screen's information window and interface, and the pets shown at home
# (sourced by ah_schools.sh).
#
# The building screen's push-button tabs ("home", "duel") take their page's
# size from their game-screen node, so both are given the page's size; the
# first layer's values under the same nodes stay.

# home_info_texts: the information window's texts, each with its place and
# font; the window's holders read the place from the language skin and the
# font from the common one, so both skins carry the whole line. The
# window's code names the morale total "furniture_header" and the magic
# total "pets_header"; each stands over the two rows that make it up, the
# furniture's and the pets' share of its stat.
home_info_texts() {
  local row
  for row in "title 190 16 300 30 title_24" "furniture_header 40 90 360 22 main_16" \
    "furniture_morale 60 130 340 22 main_16" "pets_morale 60 160 340 22 main_16" \
    "pets_header 40 210 360 22 main_16" "furniture_mana 60 250 340 22 main_16" "pets_mana 60 280 340 22 main_16"; do
    read -r tag x y w h f <<<"$row"
    echo "<$tag position=\"$x; $y\" dimensions=\"$w; $h\" max_width=\"$w\" font=\"$f\" color=\"60; 30; 10; 255\"/>"
  done
}

# light_font <tag> <colour>: a caption light in every state, for the dark
# buttons of the home; written to both skins, since the buttons' text spots
# read the common one.
light_font() {
  local tag=$1 colour=$2 s attrs=""
  for s in normal active selected disabled; do
    attrs+=" ${s}_font=\"main_16\" ${s}_color=\"$colour\""
  done
  echo "<$tag$attrs/>"
}
home_bar_fonts() {
  local k
  for k in furnitures person info; do
    echo "<$k>$(light_font text '250; 240; 220; 255')$(light_font text-checked '250; 230; 120; 255')</$k>"
  done
}
# light_text <tag> <x> <y> <colour>: a caption's place and font in one
# element.
light_text() {
  local tag=$1 x=$2 y=$3 colour=$4
  spot_place "$tag" "$x" "$y" | sed "s|/>\$| $(light_font x "$colour" | sed 's|^<x ||; s|/>$||')/>|"
}
# bar_button <tag> <x> [<width> <picture suffix>]: a check button of the
# strip, 160 wide unless given. Its checked picture is drawn in every state,
# over the plain caption: it is clear but when the button is selected.
bar_button() {
  local w=${3:-160} p=${4:-} x
  x=$((w == 160 ? 16 : 10))
  echo "<$1 position=\"$2; 12\" dimensions=\"$w; 44\">$(spot_image image gui/windows/home/bar_button$p 0 0)$(light_text text $x 12 '250; 240; 220; 255')<image-checked normal_image=\"gui/windows/home/bar_clear\" normal_position=\"0; 0\" active_image=\"gui/windows/home/bar_clear\" active_position=\"0; 0\" selected_image=\"gui/windows/home/bar_checked$p\" selected_position=\"0; 0\" disabled_image=\"gui/windows/home/bar_clear\" disabled_position=\"0; 0\"/>$(light_text text-checked $x 12 '250; 230; 120; 255')</$1>"
}

fragment properties ah_schools_home <<XML
<root><gui><game_screens>
<home position="0; 0" dimensions="424; 80"/>
<duel position="0; 0" dimensions="424; 80"><button position="112; 16" dimensions="200; 48">
  <back normal_image="gui/buttons/begin_duel_normal" active_image="gui/buttons/begin_duel_active"
    selected_image="gui/buttons/begin_duel_selected" disabled_image="gui/buttons/begin_duel_disabled"/>
  <text normal_position="116; 24" active_position="116; 24" selected_position="116; 25" disabled_position="116; 24"
    h_align="center" v_align="center"/></button></duel>
<home-info position="340; 120" dimensions="600; 460" background_path="gui/windows/home/info_back" title_back_position="150; 0">
  $(home_info_texts)
  <morale_image position="420; 120" dimensions="48; 48">$(spot_image icon gui/windows/home/morale 0 0)</morale_image>
  <mana_image position="420; 240" dimensions="48; 48">$(spot_image icon gui/windows/home/mana 0 0)</mana_image>
  <sleep position="60; 380" dimensions="200; 44">$(spot_image image gui/windows/home/button_veil 0 0)$(light_text text 20 12 '250; 240; 220; 255')</sleep>
  <close position="340; 380" dimensions="200; 44">$(spot_image image gui/windows/home/button_veil 0 0)$(light_text text 20 12 '250; 240; 220; 255')</close>
</home-info>
</game_screens>
<home-customize-interface position="0; 700" dimensions="1280; 68">
  <background path="gui/windows/home/interface_back" position="0; 0"/>
  $(bar_button furnitures 4 108 _narrow)
  $(bar_button person 116 108 _narrow)
  $(bar_button info 228 144 _info_narrow)
</home-customize-interface>
<home-customize-interface_wide position="0; 700" dimensions="1280; 68">
  <background path="gui/windows/home/interface_back" position="0; 0"/>
  $(bar_button furnitures 4)
  $(bar_button person 172)
  $(bar_button info 960)
</home-customize-interface_wide>
<home-customize-client position="0; 0" dimensions="1280; 700">
  <person position="880; 380" dimensions="80; 200" subject_image_position="0; 0"/>
  <subject-shadow path="home/shadow" position="862; 518"/>
  <pets_tooltip position="900; 120"><title position="0; 0" dimensions="240; 20"/><improve_text position="0; 24"/><improve_param position="0; 0"/></pets_tooltip>
  <pets><cat position="460; 580" dimensions="96; 96"/><owl position="820; 360" dimensions="96; 96"/></pets>
</home-customize-client>
</gui></root>
XML

fragment properties_en ah_schools_home <<XML
<root><gui><game_screens>
<home-info>
  $(home_info_texts)
  <sleep>$(light_font text '250; 240; 220; 255')</sleep><close>$(light_font text '250; 240; 220; 255')</close>
</home-info>
<duel><button>$(light_font text '250; 240; 220; 255')</button></duel>
</game_screens>
<home-customize-interface>$(home_bar_fonts)</home-customize-interface>
<home-customize-interface_wide>$(home_bar_fonts)</home-customize-interface_wide>
<home-customize-client>
  <pets_tooltip>$(font title main_16 '60; 30; 10; 255')$(font improve_text small_12)$(font improve_param small_12)</pets_tooltip>
</home-customize-client>
</gui></root>
XML

fragment texts ah_schools_home <<'XML'
<root>
  <home-info sleep="Sleep" close="Close" furniture_header="Morale at night: +%value%" pets_header="Magic at night: +%value%"
             furniture_morale="Furniture: morale +%value%" furniture_mana="Furniture: magic +%value%"
             pets_morale="Pets: morale +%value%" pets_mana="Pets: magic +%value%"/>
  <home-customize-interface furnitures="Furniture" person="Your hero" info="About home"/>
  <screens><titles home_info="Your home"/></screens>
  <common home_back="Back" buy_furniture="Buy" furniture_price="%price% coins"/>
  <common_info_tooltip improve_text="Improves:" improve_text_sleep="Each night:" improve_param="%param_name% +%count%"/>
  <messages furniture_bought="You bought %name%. It stands in your home now."/>
  <gui><game_screens><duel><button label="To the duel!"/></duel></game_screens></gui>
</root>
XML

# Pictures: the information window, its buttons and icons, the interface
# strip, the hero's shadow, the title frame and the pets as they sit at home.
# The information window's two buttons draw their picture after their
# caption, so their shapes are part of the window's background and the
# buttons themselves hold only a faint veil that takes the presses.
png $AH_LEVEL/gui/windows/home/info_back.png -size 600x460 xc:none \
  -fill '#f0e2c0' -stroke '#7a5a30' -strokewidth 4 -draw 'roundrectangle 2,2 597,457 16,16' \
  -fill '#5a7aa8' -stroke '#26344a' -strokewidth 2 -draw 'roundrectangle 61,381 258,422 10,10' \
  -fill '#8a6a48' -stroke '#3a2a18' -draw 'roundrectangle 341,381 538,422 10,10'
png $AH_LEVEL/gui/windows/home/button_veil.png -size 200x44 xc:'#ffffff10'
png $AH_LEVEL/gui/windows/stats/title_frame.png -size 300x56 xc:none -fill '#c89a50' -stroke '#6a4a20' \
  -strokewidth 3 -draw 'roundrectangle 2,2 297,53 12,12'
png $AH_LEVEL/gui/windows/home/interface_back.png -size 1280x68 xc:'#4a3a28' \
  -fill '#6a5438' -draw 'rectangle 0,0 1279,4'
# The strip's buttons stand left and right of the interface's button board
# (x 340 to 940), never under it; in the narrow area, whose board stands at
# 377 to 977, all three at its left, narrower: About home, the longest
# caption, on a wider one than the other two, so that each caption keeps
# room from its button's edges.
png $AH_LEVEL/gui/windows/home/bar_button.png -size 160x44 xc:none -fill '#5a7aa8' -stroke '#26344a' \
  -strokewidth 2 -draw 'roundrectangle 1,1 158,42 10,10'
for entry in _narrow:108 _info_narrow:144; do
  suffix=${entry%%:*} w=${entry#*:}
  png $AH_LEVEL/gui/windows/home/bar_button$suffix.png -size ${w}x44 xc:none -fill '#5a7aa8' -stroke '#26344a' \
    -strokewidth 2 -draw "roundrectangle 1,1 $((w - 2)),42 10,10"
  png $AH_LEVEL/gui/windows/home/bar_checked$suffix.png -size ${w}x44 xc:none -fill '#2c4470' -stroke '#f0d070' \
    -strokewidth 3 -draw "roundrectangle 2,2 $((w - 3)),41 10,10"
done
png $AH_LEVEL/gui/windows/home/bar_clear.png -size 160x44 xc:none
png $AH_LEVEL/gui/windows/home/bar_checked.png -size 160x44 xc:none -fill '#2c4470' -stroke '#f0d070' \
  -strokewidth 3 -draw 'roundrectangle 2,2 157,41 10,10'
png $AH_LEVEL/gui/windows/home/button_checked.png -size 200x44 xc:none -fill '#2c4470' -stroke '#f0d070' \
  -strokewidth 3 -draw 'roundrectangle 2,2 197,41 10,10'
png $AH_LEVEL/gui/windows/home/morale.png -size 48x48 xc:none -fill '#e05a5a' \
  -draw 'circle 16,18 16,6' -draw 'circle 32,18 32,6' -draw 'polygon 5,22 43,22 24,44'
png $AH_LEVEL/gui/windows/home/mana.png -size 48x48 xc:none -fill '#5a8ae0' -stroke '#24407a' -strokewidth 2 \
  -draw 'polygon 24,2 30,18 46,18 33,28 38,45 24,35 10,45 15,28 2,18 18,18'
# The shadow is one of the game's own pictures (below data/gui, as the
# outro's faces are), not the level's: under the hero's shoes.
png $AH/data/gui/home/shadow.png -size 116x28 xc:none -fill '#00000060' -draw 'ellipse 58,14 56,12 0,360'
# A cat and an owl, the first layer's pets, drawn sitting.
png $AH_LEVEL/character/home/pets/cat.png -size 96x96 xc:none -fill '#d08a40' -stroke '#5a3410' -strokewidth 2 \
  -draw 'ellipse 48,66 30,26 0,360' -draw 'circle 48,32 48,12' -draw 'polygon 32,22 36,6 44,16' \
  -draw 'polygon 64,22 60,6 52,16' -fill '#204020' -stroke none -draw 'circle 41,30 41,27' -draw 'circle 55,30 55,27'
png $AH_LEVEL/character/home/pets/owl.png -size 96x96 xc:none -fill '#8a6a4a' -stroke '#3a2a18' -strokewidth 2 \
  -draw 'ellipse 48,56 28,36 0,360' -fill '#f4e8c8' -draw 'circle 37,40 37,30' -draw 'circle 59,40 59,30' \
  -fill '#202020' -stroke none -draw 'circle 37,40 37,35' -draw 'circle 59,40 59,35' \
  -fill '#e0a020' -draw 'polygon 44,50 52,50 48,60'

# The home's picture: a layered subject ("character/home", kind and subject
# "home") whose parts are the room ("decor", always its first set) and one
# part per furniture sub-group, a piece's number naming its set (bed2 is
# the bed part's second set). The home screen and the furniture shop's
# buying screen draw it at the window's corner; the interface strip covers
# its last 68 rows, which the buying screen shows. Every piece, its marker
# and its price stand within the narrow game area's 1024 pixels.
HOME_PICTURE=$AH_LEVEL/character/home/home
png $HOME_PICTURE/decor/set1/room.png -size 1280x768 gradient:'#c9a77c-#a9845a' \
  -fill '#7a5a3a' -draw 'rectangle 0,470 1279,767' \
  -fill '#8a6a48' -draw 'rectangle 0,470 1279,482' \
  -stroke '#6a4a2c' -strokewidth 2 -draw 'line 0,540 1279,540' -draw 'line 0,620 1279,620' -stroke none \
  -fill '#9ecbe8' -stroke '#5a3a20' -strokewidth 8 -draw 'rectangle 520,110 760,300' \
  -draw 'line 640,110 640,300' -draw 'line 520,205 760,205' -stroke none \
  -fill '#b04a3a' -draw 'rectangle 500,96 532,320' -draw 'rectangle 748,96 780,320'
# home_piece <part> <set> <file> <convert drawing...>
home_piece() {
  local part=$1 set=$2 file=$3
  shift 3
  png "$HOME_PICTURE/$part/set$set/$file.png" "$@"
}
home_piece bed 1 bed -size 320x170 xc:none -fill '#8a5a30' -draw 'rectangle 0,40 24,169' -draw 'rectangle 296,80 319,169' \
  -fill '#e8e0d0' -draw 'rectangle 20,90 300,140' -fill '#5a7ab0' -draw 'rectangle 90,84 300,140' \
  -fill '#ffffff' -draw 'roundrectangle 28,70 90,100 10,10' -fill '#8a5a30' -draw 'rectangle 0,140 319,156'
home_piece bed 2 bed -size 320x260 xc:none -fill '#6a3a1a' -draw 'rectangle 0,0 16,259' -draw 'rectangle 303,0 319,259' \
  -fill '#b03040' -draw 'polygon 0,0 319,0 300,60 20,60' -fill '#f0e0a0' -draw 'rectangle 20,170 300,220' \
  -fill '#8040a0' -draw 'rectangle 90,164 300,220' -fill '#ffffff' -draw 'roundrectangle 28,150 90,180 10,10' \
  -fill '#6a3a1a' -draw 'rectangle 0,220 319,240'
home_piece table 1 table -size 220x120 xc:none -fill '#9a6a3a' -draw 'rectangle 0,0 219,18' \
  -draw 'rectangle 16,18 32,119' -draw 'rectangle 188,18 204,119'
# The oak table's runner and apple lie on its top, inside the picture:
# drawn above its edge they were cut to a one-row white seam.
home_piece table 2 table -size 240x150 xc:none -fill '#6a4020' -draw 'roundrectangle 0,20 239,44 8,8' \
  -draw 'rectangle 20,44 40,149' -draw 'rectangle 200,44 220,149' -fill '#f0f0e8' -draw 'polygon 56,20 184,20 192,34 48,34' \
  -fill '#c03030' -draw 'circle 168,12 168,4'
home_piece lamp 1 lamp -size 70x160 xc:none -fill '#505050' -draw 'rectangle 31,40 38,150' -draw 'rectangle 12,150 58,159' \
  -fill '#f0d890' -draw 'polygon 10,44 60,44 48,0 22,0'
home_piece lamp 2 lamp -size 80x170 xc:none -fill '#8a6a20' -draw 'rectangle 35,60 44,160' -draw 'ellipse 40,164 30,6 0,360' \
  -fill '#ffe070' -draw 'ellipse 40,40 26,30 0,360' -fill '#fff8d0' -draw 'circle 40,40 40,28'
{
  echo '<root><home>'
  echo '  <decor><set1><room position="0; 0" deep_level="0"/></set1></decor>'
  echo '  <bed><set1><bed position="120; 430" deep_level="10"/></set1><set2><bed position="120; 340" deep_level="10"/></set2></bed>'
  echo '  <table><set1><table position="620; 520" deep_level="12"/></set1><set2><table position="610; 490" deep_level="12"/></set2></table>'
  echo '  <lamp><set1><lamp position="900; 460" deep_level="14"/></set1><set2><lamp position="895; 450" deep_level="14"/></set2></lamp>'
  echo '</home></root>'
} | text $AH_LEVEL/character/home/layer_positions.xml

# The furniture shop's pieces are named by their part and set, as the home
# picture knows them; a new home has each part's first set. (The fragment
# is merged after the shops' own, which it replaces.) The canopy bed is
# the town's well of magic: a night at home gives the hero what its "skills"
# hold (and buying it gives them once), "magic" is what About home counts
# for the night, and "skills_sleep" what its tooltips promise after sleep;
# the three say the same, so that the spells' "not enough magic" can send
# the player to it. Only the bed that is no default holds magic: the
# night counts every piece bought, About home only those in place.
fragment level home_furniture <<'XML'
<root><scenes><main>
  <furnitures>
    <mebel merge="replace" furnitures="bed1; bed2; table1; table2; lamp1; lamp2">
      <bed1 sub_group="bed" price="20" morale="1"/>
      <bed2 sub_group="bed" price="45" morale="3" magic="30" skills="magic_units" skills_sleep="magic_units">
        <skills><magic_units value="30"/></skills><skills_sleep><magic_units value="30"/></skills_sleep>
      </bed2>
      <table1 sub_group="table" price="12" morale="1"/>
      <table2 sub_group="table" price="30" morale="2"/>
      <lamp1 sub_group="lamp" price="6" morale="0"/>
      <lamp2 sub_group="lamp" price="14" morale="1"/>
    </mebel>
  </furnitures>
  <default_furnitures><bed name="bed1"/><table name="table1"/><lamp name="lamp1"/></default_furnitures>
</main></scenes></root>
XML
fragment texts ah_schools_home_furniture <<'XML'
<root><furniture_names bed1="Plain bed" bed2="Canopy bed" table1="Plain table" table2="Oak table" lamp1="Candle lamp" lamp2="Oil lamp"/></root>
XML
# The shop's icons of the pieces (the shop's own stems), and the icon the
# bought message shows.
source "$SCRIPTS/ah_item_pictures.sh"
for name in bed1 bed2 table1 table2 lamp1 lamp2; do
  for stem in furnitures furnitures/mebel; do
    for state in normal:'#c8a888' active:'#fff0c8' selected:'#e0b870' disabled:'#c8c8c8'; do
      picture_box "$AH_LEVEL/gui/icons/$stem/${name}_${state%%:*}.png" 64 64 "${state#*:}" "$name"
    done
    picture_box "$AH_LEVEL/gui/icons/$stem/${name}_big.png" 96 96 '#c8a888' "$name"
  done
  picture_box "$AH_LEVEL/gui/icons/furnitures/icons/$name.png" 64 64 '#c8a888' "$name"
done

# Buying a piece in the furniture shop opens the home picture with the
# piece in its place: a marker on each part the shop sells, the piece's
# price and Buy button beside it, a Back button, and the message that
# announces the bought piece.
state_images() {
  local tag=$1 prefix=$2
  echo "<$tag normal_image=\"${prefix}_normal\" active_image=\"${prefix}_active\" selected_image=\"${prefix}_active\" disabled_image=\"${prefix}_normal\" normal_position=\"0; 0\" active_position=\"0; 0\" selected_position=\"0; 0\" disabled_position=\"0; 0\"/>"
}
fragment properties ah_schools_home_buy <<XML
<root><gui>
<buy-furniture>
  <pivot dimensions="48; 48">$(state_images image_button gui/windows/home/pivot)</pivot>
  <!-- The piece's name and what it gives now and each night, one line
       under another. A group's pieces share one place: at the top left,
       beside the Back button, below the HUD's money and over none of the
       pieces, the prices or the task list that slides in at the bottom
       left after a purchase. -->
  <tooltip mebel_position="196; 60" lavka_chudes_position="196; 60">
    $(light_text title 0 0 '40; 28; 16; 255')
    $(light_text improve_text 0 24 '40; 28; 16; 255')
    $(light_text improve_param 0 44 '40; 28; 16; 255')
  </tooltip>
</buy-furniture>
<buy-furniture-info dimensions="220; 120">
  <buy position="20; 56" dimensions="160; 44">$(state_images back gui/windows/home/buy)$(light_text title 16 12 '250; 240; 220; 255')</buy>
  <price position="24; 16" dimensions="200; 24" font="main_16" color="40; 28; 16; 255"/>
  <price_no_money position="24; 16" dimensions="200; 24" font="main_16" color="180; 30; 20; 255"/>
  <positions>
    <bed position="140; 220" dimensions="220; 120"/>
    <table position="620; 330" dimensions="220; 120"/>
    <lamp position="780; 330" dimensions="220; 120"/>
  </positions>
</buy-furniture-info>
<!-- Back stands at the top left, under the HUD's money: the bottom left
     is the task list's, which slides in over it after a purchase that
     meets a task, and the bottom middle the HUD's button board. -->
<home-buy-interface>
  <back position="20; 60" dimensions="160; 44">$(state_images image_button gui/windows/home/buy)$(light_text text 16 12 '250; 240; 220; 255')</back>
</home-buy-interface>
<message_box>
  <furniture_bought>
    <back_panel spots="image_1; image_2; text"><image_1 image="gui/message_box/back" position="0; 0"/><image_2 position="24; 24"/><text position="104; 24" max_width="350"/></back_panel>
    <buttons>
      <ok position="160; 160" dimensions="160; 44" spots="image; text"><image normal_image="gui/message_box/button_normal" active_image="gui/message_box/button_active" selected_image="gui/message_box/button_selected" disabled_image="gui/message_box/button_normal"/><text text_key="root/buttons/@ok" normal_position="14; 12" active_position="14; 12" selected_position="14; 13" disabled_position="14; 12" $(light_font x '40; 28; 16; 255' | sed 's|^<x ||; s|/>$||')/></ok>
    </buttons>
  </furniture_bought>
</message_box>
</gui></root>
XML
fragment properties_en ah_schools_home_buy <<XML
<root><gui>
<buy-furniture-info>
  <buy>$(light_text title 16 12 '250; 240; 220; 255')</buy>
  <price font="main_16" color="40; 28; 16; 255"/>
  <price_no_money font="main_16" color="180; 30; 20; 255"/>
</buy-furniture-info>
<home-buy-interface><back>$(light_text text 16 12 '250; 240; 220; 255')</back></home-buy-interface>
<message_box><furniture_bought><back_panel><text font="main_16" color="40; 28; 16; 255"/></back_panel>
  <buttons><ok><text $(light_font x '40; 28; 16; 255' | sed 's|^<x ||; s|/>$||')/></ok></buttons></furniture_bought></message_box>
</gui></root>
XML
fragment level home_furniture_pivots <<'XML'
<root><scenes><main><home><part_pivots>
  <bed position="260; 380"/><table position="706; 470"/><lamp position="972; 500"/>
</part_pivots></home></main></scenes></root>
XML
for state in normal:'#f0c040' active:'#ffe080'; do
  png "$AH_LEVEL/gui/windows/home/pivot_${state%%:*}.png" -size 48x48 xc:none -fill "${state#*:}" -stroke '#6a4a10' \
    -strokewidth 3 -draw 'circle 24,24 24,4' -fill '#6a4a10' -stroke none -draw 'circle 24,24 24,16'
done
for state in normal:'#5a8a48' active:'#7aaa60'; do
  png "$AH_LEVEL/gui/windows/home/buy_${state%%:*}.png" -size 160x44 xc:none -fill "${state#*:}" -stroke '#26402a' \
    -strokewidth 2 -draw 'roundrectangle 1,1 158,42 10,10'
done
