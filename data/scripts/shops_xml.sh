# The design of the building panels a player reaches after the first day
# (sourced by xml.sh through screens_xml.sh's callers): the home with its
# upgrade, kitchen and repair windows, the college, the theatre, the wonder
# shop, the stable, the pet shop, the furniture shop, the salon, the atelier,
# the newspaper and the colour customizer they share. Layout goes to the
# common skin file, fonts and colours to the language's, texts to en.xml;
# the pictures are made by shops.sh. Panels lie over the building window's
# panel place (140, 84, 1000 x 600) unless the code places them on the
# whole screen.

# img <name> <stem> [x y]: an image spot with its four state pictures.
img() {
  local name=$1 stem=$2 x=${3:-0} y=${4:-0}
  echo "<$name normal_image=\"${stem}_normal\" active_image=\"${stem}_active\" selected_image=\"${stem}_selected\" disabled_image=\"${stem}_normal\" normal_position=\"$x; $y\" active_position=\"$x; $y\" selected_position=\"$x; $y\" disabled_position=\"$x; $y\"/>"
}

# at <name> <x> <y> [max width] [extra attributes]: a button spot placed
# alike in every state (a text, or an icon whose pictures the code picks).
at() {
  local name=$1 x=$2 y=$3 width=${4:-} extra=${5:-}
  local max=""
  [ -n "$width" ] && max=" max_width=\"$width\""
  echo "<$name normal_position=\"$x; $y\" active_position=\"$x; $y\" selected_position=\"$x; $(($y + 1))\" disabled_position=\"$x; $y\"$max $extra/>"
}

# sbtn <name> <x> <y> <w> <h> <back stem> <spots...>: a placed button with
# its back pictures and spots given as further XML.
sbtn() {
  local name=$1 x=$2 y=$3 w=$4 h=$5 stem=$6
  shift 6
  echo "<$name position=\"$x; $y\" dimensions=\"$w; $h\">$(img back "$stem")$*</$name>"
}

# tbtn <name> <x> <y> [text key]: a 160 x 44 text button.
tbtn() {
  local key=""
  [ -n "${4:-}" ] && key="text_key=\"$4\""
  sbtn "$1" "$2" "$3" 160 44 gui/buttons/button "$(at text 14 12 140 "$key")"
}

# cell <name> <label spot> [more spots]: a 180 x 128 catalogue cell (its
# back picture gives its size): icon, label and price.
cell() {
  local name=$1 label=$2
  shift 2
  echo "<$name>$(img back gui/buttons/cell)$(at icon 8 8)$(at "$label" 80 12 92)$(at price 8 104)$*</$name>"
}

# ts <name...>: the language file's fonts and colours of button text spots.
ts() {
  local name
  for name in "$@"; do
    echo "<$name normal_font=\"main_16\" active_font=\"main_16\" selected_font=\"main_16\" disabled_font=\"main_16\" normal_color=\"40; 28; 16; 255\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"120; 120; 120; 255\"/>"
  done
}

# tss <name...>: the same in the small face.
tss() {
  ts "$@" | sed 's/main_16/small_12/g'
}

# pt <name> [font]: a panel text's font and colour.
pt() {
  echo "<$1 font=\"${2:-main_16}\" color=\"40; 28; 16; 255\"/>"
}

TITLE='<title><text position="40; 20"/></title>'

# An item tooltip's lines (the code lays further lines below the first by
# its offsets): title, icon, description, gains and requirements.
TOOLTIP='<tooltip left_bottom_pos="180; 560" desc_lines_offset="4" title_offset_y="24" requirements_y_offset="22" improve_y_offset="20"><title position="0; 0"/><icon position="0; 24"/><desc position="0; 24" max_width="320"/><need_mana position="0; 24" max_width="320"/><improve_text position="0; 24"/><improve_param position="0; 46"/><requirements_text position="0; 24"/><requirements_check_box position="0; 46"/><requirements_param position="24; 46" max_width="300"/></tooltip>'
TOOLTIP_STYLE="<tooltip>$(for k in desc need_mana improve_text improve_param requirements_text requirements_param; do echo "<$k font=\"small_12\" color=\"40; 28; 16; 255\"/>"; done | tr -d '\n')<title font=\"main_16\" color=\"60; 30; 10; 255\"/></tooltip>"
TITLE_STYLE='<title><text font="title_24" color="60; 30; 10; 255"/></title>'

# The colour customizer (root/gui/color_customizer, the game's pictures):
# the preset under the cursor is lit by a pale ring ("frame"), which reads
# as pointed at, not as chosen.
color_customizer_layout() {
  cat <<XML
    <color_customizer dimensions="360; 300" background="color_customizer/back" frame="color_customizer/hover_frame"
                      offset="-2; -2" palette_dim="300; 20"
                      palette_pos="30; 60" lighter_palette_pos="30; 130" darker_palette_pos="30; 200">
        <slider_palette position="30; 84" dimensions="300; 24"/>
        <slider_lighter_palette position="30; 154" dimensions="300; 24"/>
        <slider_darker_palette position="30; 224" dimensions="300; 24"/>
        <back_button position="100; 250" dimensions="160; 44">$(img back buttons/button)$(at text 14 12 140)</back_button>
    </color_customizer>
XML
}

# The home: six action buttons down the right (they slide out to the
# right), a back button under them, and the windows sliding in from the
# left.
home_layout() {
  local W=gui/buttons/wide y=130 name
  echo '<home position="0; 0" dimensions="1280; 768" relax_time_units="20" relax_value="20">'
  for name in sleep relax upgrade kitchen repair trophy; do
    sbtn $name 900 $y 220 52 $W "$(at icon 8 10)$(at text 52 16 160)" |
      sed "s|<icon |<icon normal_image=\"gui/icons/home/${name}_normal\" active_image=\"gui/icons/home/${name}_active\" selected_image=\"gui/icons/home/${name}_selected\" disabled_image=\"gui/icons/home/${name}_disabled\" |"
    y=$((y + 68))
  done
  # Under the action buttons, clear of the HUD's bar.
  tbtn back 900 600
  echo "<upgrade><window position=\"160; 84\" dimensions=\"700; 600\" background=\"gui/windows/home_window_back\">$TITLE"
  echo "  <button_skin>$(img back gui/buttons/cell)$(at icon 8 8)$(at text 80 12 92)$(at price 8 104)</button_skin>"
  echo "  <button_skin_upgraded>$(img back gui/buttons/cell_done)$(at icon 8 8)$(at text 80 12 92)$(at price 8 104)</button_skin_upgraded>"
  echo '  <buttons><level_1><roof position="40; 80" dimensions="180; 128"/><porch position="240; 80" dimensions="180; 128"/></level_1>'
  echo '    <level_2><tower position="40; 80" dimensions="180; 128"/><garden position="240; 80" dimensions="180; 128"/></level_2></buttons>'
  echo '  <info><text position="40; 240" max_width="600"/></info></window></upgrade>'
  echo '<kitchen_screen>'
  echo '  <info><back image="gui/windows/home_window_back" position="160; 84"/><text position="200; 106" max_width="600" text_key="root/home_kitchen/@info"/></info>'
  echo '  <potionbox><back image="gui/windows/home_potionbox" position="200; 160"/></potionbox>'
  echo "  <potion_buttons>$(sbtn green_potion 220 180 120 120 gui/windows/kitchen/green_potion "$(at count_text 8 96)")$(sbtn red_potion 360 180 120 120 gui/windows/kitchen/red_potion "$(at count_text 8 96)")</potion_buttons>"
  echo '</kitchen_screen>'
  echo '<repair_screen><color_customizer position="480; 300" dimensions="360; 300"/>'
  echo '  <groups position="160; 84" dimensions="700; 600">'
  echo '    <titles><common><text position="40; 20"/></common><stena><text position="40; 20"/></stena><okno><text position="40; 20"/></okno></titles>'
  echo "    <group_buttons>$(sbtn stena 40 80 180 128 gui/buttons/cell "$(img icon gui/icons/home_repair/stena 8 8)$(at text 80 12 92 'text_key="root/home_repair_names/@stena"')")$(sbtn okno 240 80 180 128 gui/buttons/cell "$(img icon gui/icons/home_repair/okno 8 8)$(at text 80 12 92 'text_key="root/home_repair_names/@okno"')")</group_buttons>"
  echo "    <part_buttons>"
  local part n x
  for part in stena okno; do
    x=40
    for n in 1 2 3; do
      sbtn ${part}_$n $x 240 64 64 gui/buttons/part "$(img icon gui/icons/home_repair/${part}_$n 0 0)"
      x=$((x + 84))
    done
  done
  echo "    </part_buttons>"
  # Its own back goes from a part's designs to the parts (the home's Back
  # closes the window): captioned for where it leads, beside the other.
  tbtn back 40 540 root/home_repair_names/@other_parts
  tbtn colorize_apply 220 540 root/color_customizer/@apply
  tbtn colorize_cancel 400 540 root/color_customizer/@cancel
  tbtn edit_color 100 250 root/color_customizer/@edit
  tbtn set_color_default 40 480
  echo '  </groups></repair_screen>'
  echo '</home>'
}

home_styles() {
  echo "<home>"
  local name
  for name in sleep relax upgrade kitchen repair trophy back; do echo "<$name>$(ts text)</$name>"; done
  echo "<upgrade><window>$TITLE_STYLE<button_skin>$(tss text price)</button_skin><button_skin_upgraded>$(tss text price)</button_skin_upgraded><info>$(pt text)</info></window></upgrade>"
  echo "<kitchen_screen><info>$(pt text)</info><potion_buttons><green_potion>$(tss count_text)</green_potion><red_potion>$(tss count_text)</red_potion></potion_buttons></kitchen_screen>"
  echo "<repair_screen><groups><titles><common>$(pt text title_24)</common><stena>$(pt text title_24)</stena><okno>$(pt text title_24)</okno></titles>"
  echo "<group_buttons><stena>$(tss text)</stena><okno>$(tss text)</okno></group_buttons>"
  for name in back colorize_apply colorize_cancel edit_color set_color_default; do echo "<$name>$(ts text)</$name>"; done
  echo "</groups></repair_screen></home>"
}

# The college and the theatre: a grid of catalogue cells like the magic
# tower's.
college_theatre_layout() {
  local kind
  echo "<skill_courses position=\"140; 84\" dimensions=\"1000; 600\" button_offset=\"12; 12\" cols=\"4\">$TITLE$TOOLTIP"
  echo '  <panel position="40; 70" dimensions="900; 480" first_position="0; 0"/><scroll position="950; 70" dimensions="16; 480"/>'
  for kind in button button_in_progress button_complete button_deny; do
    cell $kind course_name "$(at in_progress 8 104)$(img complete gui/windows/galka 140 8)<progress image=\"gui/windows/course_progress\" normal_image=\"gui/windows/course_progress\" active_image=\"gui/windows/course_progress\" selected_image=\"gui/windows/course_progress\" disabled_image=\"gui/windows/course_progress\" normal_position=\"8; 96\" active_position=\"8; 96\" selected_position=\"8; 96\" disabled_position=\"8; 96\"/>"
  done
  echo '</skill_courses>'
  echo "<performance position=\"140; 84\" dimensions=\"1000; 600\" button_offset=\"12; 12\" cols=\"4\">$TITLE"
  echo '  <panel position="40; 70" dimensions="900; 480" first_position="0; 0"/>'
  cell button performance_name
  echo '</performance>'
}

college_theatre_styles() {
  local kind out=""
  for kind in button button_in_progress button_complete button_deny; do out+="<$kind>$(tss course_name price in_progress)</$kind>"; done
  echo "<skill_courses>$TITLE_STYLE$TOOLTIP_STYLE$out</skill_courses>"
  echo "<performance>$TITLE_STYLE<button>$(tss performance_name price)</button></performance>"
}

# The wonder shop: one box per potion with its buy-one and buy-seven
# buttons; each box names its ware (the frame's title names the shop).
super_market_layout() {
  cat <<XML
<super_market position="140; 84" dimensions="1000; 600">
    <title><text position="100; 60"/></title>
    <items>
        <positions><green_potion position="40; 70" dimensions="440; 220"/><red_potion position="520; 70" dimensions="440; 220"/></positions>
        <common><back image="gui/windows/super_market_item" position="0; 0"/><icon position="16; 16"/><count_text position="100; 24" max_width="320"/></common>
    </items>
    <buttons>
        $(sbtn count_1 40 120 160 44 gui/buttons/button "$(img icon gui/icons/coins_1 120 6)$(at text 12 4 104)$(at price 12 24 104)")
        $(sbtn count_7 240 120 160 44 gui/buttons/button "$(img icon gui/icons/coins_7 120 6)$(at text 12 4 104)$(at price 12 24 104)")
    </buttons>
</super_market>
XML
}

super_market_styles() {
  echo "<super_market><title><text font=\"title_24\" color=\"60; 30; 10; 255\"/></title><items><common>$(pt count_text)</common></items>"
  echo "<buttons><count_1>$(tss text price)</count_1><count_7>$(tss text price)</count_7></buttons></super_market>"
}

# The stable: the vehicles' cells on the left, the chosen one's card and
# its buy button on the right.
vehicles_layout() {
  cat <<XML
<vehicles position="0; 0" dimensions="1280; 768" button_offset="12; 12" cols="2">
    <vehicles position="140; 84" dimensions="560; 600"/>
    <title><text position="40; 20"/></title>
    <panel position="40; 70" dimensions="480; 480" first_position="0; 0"/>
    <button>$(img back gui/buttons/cell)$(img selected_frame gui/buttons/cell_frame)$(img owned_frame gui/buttons/cell_done)$(at icon 58 32)</button>
    <stat position="740; 154" dimensions="360; 300">
        <back image="gui/windows/vehicle_card" position="0; 0"/>
        <vehicle_name position="20; 16"/><price_text position="20; 60"/><price position="160; 60"/>
        <speed_text position="20; 110"/><speed_progress image="gui/windows/card_progress" position="160; 114"/>
        <fun_fuctor_text position="20; 160"/><fun_factor_progress image="gui/windows/card_progress" position="160; 164"/>
    </stat>
    $(sbtn buy 840 480 160 44 gui/buttons/button "$(at text 14 4 140)$(at price 14 24 140)")
</vehicles>
XML
}

vehicles_styles() {
  echo "<vehicles>$TITLE_STYLE<stat>$(pt vehicle_name title_24)$(pt price_text)$(pt price)$(pt speed_text)$(pt fun_fuctor_text)</stat><buy>$(tss text price)</buy></vehicles>"
}

# The pet shop and the furniture shop: a page of sub-group cells, a page of
# the chosen sub-group's items, the item's zoom and buy button, and the
# colour tools.
pets_furniture_layout() {
  local shop
  cat <<XML
<pets position="0; 0" dimensions="1280; 768" interior_pos="0; 0">
    <sub_groups position="140; 84" dimensions="640; 600" first_position="40; 70" button_offset="12; 12" cols="3">
        <title><text position="40; 20"/></title>
        <button>$(img back gui/buttons/cell)$(at icon 8 8)$(at pet_group_name 80 12 92)</button>
    </sub_groups>
    <sub_group><title><text position="40; 20"/></title></sub_group>
    <pets position="140; 84" dimensions="640; 600" first_position="40; 70" button_offset="12; 12" cols="3">
        <button>$(img back gui/buttons/cell)$(at icon 8 8)$(at pet_name 80 12 92)</button>
    </pets>
    <zoom position="800; 120" dimensions="300; 300"><content position="10; 10" dimensions="280; 280"/></zoom>
    $(sbtn buy 870 440 160 44 gui/buttons/button "$(at buy_text 14 4 140)$(at price 14 24 140)")
    $(tbtn back_button 180 620)
    $(tbtn colorize_button 380 620)
    $(tbtn cancel_colorize_button 580 620)
    $(tbtn set_color_default 870 500)
    $(tbtn edit_color 100 250)
    <color_customizer position="770; 120" dimensions="360; 300"/>
</pets>
<furnitures position="0; 0" dimensions="1280; 768" interior_pos="0; 0" first_position="40; 70" button_offset="12; 12" cols="3">
    <title><text position="40; 20"/></title>
    <sub_groups position="140; 84" dimensions="640; 600" first_position="40; 70" button_offset="12; 12" cols="3">
        <button>$(img back gui/buttons/cell)$(at icon 8 8)$(at furniture_group_name 80 12 92)</button>
    </sub_groups>
    <furnitures position="140; 84" dimensions="640; 600" first_position="40; 70" button_offset="12; 12" cols="3">
        <button>$(img back gui/buttons/cell)$(at icon 8 8)$(at price 80 12 92)</button>
    </furnitures>
    <!-- While colouring, the piece's picture and name stand where its page
         was, left of the colours. -->
    <zoom position="300; 150" dimensions="300; 300"><content position="30; 10" dimensions="240; 240"/>$(at name 20 258 260)</zoom>
    $(sbtn buy 870 440 160 44 gui/buttons/button "$(at buy_text 14 4 140)$(at price 14 24 140)")
    $(tbtn back_button 180 620)
    $(tbtn colorize_button 380 620)
    $(tbtn set_color_default 870 500)
    $(tbtn save_png_part 870 560)
    <customizer position="770; 120" dimensions="360; 300"/>
</furnitures>
XML
}

pets_furniture_styles() {
  echo "<pets><sub_groups>$TITLE_STYLE<button>$(tss pet_group_name)</button></sub_groups><sub_group>$TITLE_STYLE</sub_group><pets><button>$(tss pet_name)</button></pets>"
  echo "<buy>$(tss buy_text price)</buy>"
  local name
  for name in back_button colorize_button cancel_colorize_button set_color_default edit_color; do echo "<$name>$(ts text)</$name>"; done
  echo "</pets><furnitures>$TITLE_STYLE<sub_groups><button>$(tss furniture_group_name)</button></sub_groups><furnitures><button>$(tss price)</button></furnitures><buy>$(tss buy_text price)</buy><zoom>$(ts name)</zoom>"
  for name in back_button colorize_button set_color_default save_png_part; do echo "<$name>$(ts text)</$name>"; done
  echo "</furnitures>"
}

# The salon (its panel lies at the screen's corner, 1024 wide): the hero's
# picture, the three changes with their prices, the pay and cancel buttons
# and the colour customizer.
char_mod_layout() {
  local name y=130 part
  echo '<char_mod back_anim_pos="0; 0" back_anim_speed_k="1">'
  echo '  <subject_image position="150; 120" dimensions="240; 500" subject_center_pos="120; 250" background="gui/windows/salon_mirror"/>'
  echo '  <color_customizer position="410; 140" dimensions="360; 300"/>'
  echo '  <buttons>'
  for part in skin hair eye; do
    sbtn change_$part 780 $y 220 52 gui/buttons/wide "$(img icon gui/icons/char_mod/$part 8 10)$(at text 52 4 160)$(at price 52 26 160)"
    y=$((y + 68))
  done
  sbtn cancel_edit 780 $y 220 52 gui/buttons/wide "$(img icon gui/icons/char_mod/cancel 8 10)$(at text 52 16 160)"
  sbtn pay_button 780 $((y + 68)) 220 52 gui/buttons/wide "$(img icon gui/icons/char_mod/pay 8 10)$(at text 52 4 160)$(at price 52 26 160)"
  echo '  </buttons>'
  echo '</char_mod>'
}

char_mod_styles() {
  echo "<char_mod><buttons><change_skin>$(tss text price)</change_skin><change_hair>$(tss text price)</change_hair><change_eye>$(tss text price)</change_eye><cancel_edit>$(tss text)</cancel_edit><pay_button>$(tss text price)</pay_button></buttons></char_mod>"
}

# The atelier: the clothing groups on the left, the group's clothes (the
# cart) below them, the hero in the middle, the picked clothes on the right.
clothing_layout() {
  local name x y
  echo '<clothing position="0; 0" dimensions="1280; 768" subject_pos="560; 120" shop_cart_initial_pos="160; 300">'
  echo "  <groups position=\"160; 84\" dimensions=\"360; 200\" background=\"gui/windows/clothing_groups_back\"><title><text position=\"20; 12\"/></title>"
  echo "    <common_skin>$(img back gui/buttons/part)$(img selected_back gui/buttons/part_chosen)$(at icon 0 0)</common_skin>"
  echo '    <buttons><hat position="20; 60" dimensions="64; 64"/><shirt position="100; 60" dimensions="64; 64"/><pantaloons position="180; 60" dimensions="64; 64"/><skirt position="260; 60" dimensions="64; 64"/></buttons>'
  echo '  </groups>'
  echo "  <shop_cart position=\"160; 300\" dimensions=\"360; 300\" background=\"gui/windows/clothing_cart_back\" buttons_first_pos=\"10; 10\" button_dim=\"80; 96\" cols=\"4\" offset_x=\"4\" offset_y=\"4\">"
  echo '    <panel position="10; 10" dimensions="324; 280"/><scroll position="336; 10" dimensions="16; 280"/>'
  echo "    <common_skin>$(img back gui/buttons/clothing)$(img selected_back gui/buttons/clothing_chosen)$(at icon 8 4)$(at price_text 8 72)</common_skin>"
  echo '  </shop_cart>'
  echo "  <selected_clothings position=\"770; 84\" dimensions=\"360; 300\" background=\"gui/windows/clothing_groups_back\"><title><text position=\"20; 12\"/></title>"
  echo "    <common_skin>$(img back gui/buttons/clothing)$(img selected_back gui/buttons/clothing_chosen)$(at icon 8 4)$(at price_text 8 72)</common_skin>"
  echo '    <buttons>'
  x=20
  for n in 1 2 3 4 5 6 7 8; do
    y=$(( n <= 4 ? 60 : 164 ))
    [ $n = 5 ] && x=20
    echo "<button_$n position=\"$x; $y\" dimensions=\"80; 96\"/>"
    x=$((x + 84))
  done
  echo '    </buttons>'
  echo '    <summary><summary_1><text position="20; 270"/></summary_1><summary_2><text position="180; 270"/></summary_2></summary>'
  echo '  </selected_clothings>'
  echo '  <color_customizer position="770; 384" dimensions="360; 300"/>'
  sbtn buy_button 560 620 160 44 gui/buttons/button "$(at icon 120 6)$(at text 14 4 140 'text_key="root/buttons/@buy"')$(at price 14 24 140)"
  tbtn select_clothing 880 400
  tbtn remove_clothing 960 400
  tbtn edit_clothing 880 456
  tbtn edit 560 464
  tbtn edit_color_apply 560 520
  tbtn edit_color_cancel 560 576
  tbtn set_color_default 1060 456
  tbtn save_png_part 880 568
  tbtn export_to_psd 1060 568
  echo '</clothing>'
}

clothing_styles() {
  local name
  echo "<clothing><groups>$TITLE_STYLE</groups><selected_clothings>$TITLE_STYLE<common_skin>$(tss price_text)</common_skin><summary><summary_1>$(pt text)</summary_1><summary_2>$(pt text)</summary_2></summary></selected_clothings>"
  echo "<shop_cart><common_skin>$(tss price_text)</common_skin></shop_cart><buy_button>$(tss text price)</buy_button>"
  for name in select_clothing remove_clothing edit_clothing edit edit_color_apply edit_color_cancel set_color_default save_png_part export_to_psd; do
    echo "<$name>$(ts text)</$name>"
  done
  echo "</clothing>"
}

# The newspaper office: read and subscribe, and the news page it and the
# HUD open. The HUD's page comes down below the band of the money and the
# bars, and the office's stays above the HUD's bar.
news_layout() {
  cat <<XML
<news_paper position="140; 84" dimensions="1000; 600">
    $(sbtn read_news 60 100 220 52 gui/buttons/wide "$(img icon gui/icons/news/read 8 10)$(at text 52 16 160)" | sed 's|<read_news |<read_news discounts_disabled_position="60; 100" |')
    $(sbtn subscribe_news 60 170 220 52 gui/buttons/wide "$(img icon gui/icons/news/subscribe 8 10)$(at text 52 16 160)")
    <news_screen position="340; 44" dimensions="600; 556">
        <news_image position="40; 110"/>
        <sales image="gui/windows/newspaper/sales" position="420; 90"/>
        <exit position="220; 494" dimensions="160; 44">$(img back gui/buttons/button)$(at text 14 12 140)</exit>
    </news_screen>
</news_paper>
XML
}

news_styles() {
  echo "<news_paper><read_news>$(ts text)</read_news><subscribe_news>$(ts text)</subscribe_news><news_screen>"
  echo '<title position="40; 20"/><news_text position="40; 310" max_width="520" font="main_16" color="40; 28; 16; 255"/>'
  echo "<exit>$(ts text)</exit></news_screen></news_paper>"
}

# The arrows that change the hero's clothes part by part (root/gui/
# change_clothing, shown beside the hero in the statistics window and the
# arena): one pair per part the design lists, beside the hero's head and
# shirt. The hero's figure (about 80 x 160, its head the top 40 rows, its
# shirt the next 52) is centred at center_subject_image_pos, which keeps it
# whole inside the changer's 300 x 420. A part the hero owns nothing of
# (nor has a hat of his own look to take off) has its arrows disabled: they
# show a pale arrow, so that they do not look pressable.
change_clothing_buttons() {
  local part y side icon
  for part in hat:138 shirt:184; do
    y=${part#*:}
    for side in left:10 right:246; do
      icon=$(img icon gui/icons/arrow_${side%%:*} 6 6 | sed "s|disabled_image=\"[^\"]*\"|disabled_image=\"gui/icons/arrow_${side%%:*}_disabled\"|")
      sbtn ${part%%:*}_${side%%:*} ${side#*:} $y 44 44 gui/buttons/small "$icon"
    done
  done
}

# The frame of every item tooltip (root/common/tooltips/info).
info_tooltip_layout() {
  echo '<info frame_image="gui/windows/tooltip_frame"><border left="6" top="6" right="6" bottom="6"/><padding left="10" top="8" right="10" bottom="8"/></info>'
}

# Everything above, inside game_screens of the common skin file.
shops_layout() {
  home_layout
  college_theatre_layout
  super_market_layout
  vehicles_layout
  pets_furniture_layout
  char_mod_layout
  clothing_layout
  news_layout
}

shops_styles() {
  home_styles
  college_theatre_styles
  super_market_styles
  vehicles_styles
  pets_furniture_styles
  char_mod_styles
  clothing_styles
  news_styles
}

# Attributes of en.xml's shared elements: root/buttons, root/common and
# root/screens/titles.
shops_button_texts() {
  echo 'sleep="Sleep" relax="Relax" home_upgrade="Upgrade" home_kitchen="Kitchen" home_repair="Repair" home_trophy="Trophies" read_news="Read the news" subscribe_news="Subscribe" select_clothing="Put on" remove_clothing="Take off" edit_clothing="Colours"'
}

shops_common_texts() {
  echo 'back="Back" buy_vehicle="Buy" cancel_colorize="Undo colours" cancel_edit="Undo changes" change_eye="Eyes" change_hair="Hair" change_skin="Skin" colorize="Colour and buy" pet_colorize="Colours" fun_fuctor_text="Fun" price_only_text="Price:" speed_text="Speed" purchase_pet="Take it home" purchase_furniture="Buy it" pay="Pay" already_exist="You have it already." buy_media_player_first="Buy a player first."'
}

shops_title_texts() {
  echo 'building_skill_course="Courses" building_performance="On stage" building_alchemy_potion="Wonder potions" building_vehicle="Rides for sale" building_furnitures="Furniture for sale" building_furnitures_sub_group="Pick a piece" pet_sub_groups="Pets for sale" pet_sub_group_small="Small pets" pet_sub_group_bird="Birds" building_clothing_group="Clothes" building_clothing_selected_clothing="To buy" home_upgrade="Upgrade the house" home_repair="Repair" home_repair_stena="The walls" home_repair_okno="The windows"'
}

# en.xml's own elements of these screens.
shops_texts() {
  cat <<XML
    <color_customizer apply="Apply" back="Back" cancel="Cancel" edit="Edit colour" set_as_default="Default colours"/>
    <discounts taverna="Bread day at the tavern: %discount%% off!" atelie="Sale at the atelier: %discount%% off!"/>
    <gender boy_set="Boy" girl_set="Girl"/>
    <home_kitchen potions_count="x %count%" info="A potion is the day's meal: click one to drink it before you eat. No potions? The wonder shop sells them." already_eaten="You have eaten today, and a potion is the day's meal: drink one tomorrow, before you eat."/>
    <home_upgrades roof="New roof" porch="Porch" tower="Tower" garden="Garden"/>
    <home_upgrades_info level_1="Upgrades: %upgraded% of %total%" level_2="Upgrades: %upgraded% of %total%"/>
    <home_repair_names stena="Walls" okno="Windows" other_parts="Other parts"/>
    <performance_names comedy="Comedy" drama="Drama" concert="Concert"/>
    <pet_names small1="Cat" bird1="Owl"/>
    <pet_group_names small="Small pets" bird="Birds"/>
    <vehicle_names pony="Pony" cart="Cart" foot="On foot"/>
    <furniture_group_names bed="Beds" table="Tables" lamp="Lamps" lab="Magic lab"/>
    <furniture_names bed1="Bed" table1="Garden table" lamp1="Lantern" lamp2="Lamp post" cauldron="Cauldron" still="Still"/>
XML
}

# Inside en.xml's building_screens.
shops_building_texts() {
  echo '        <super_market count="You have: %count%" button_1="Buy one" button_7="Buy seven"><info info="Morale +%morale%, magic +%magic_units%" requirements_text="Needs:"/></super_market>'
}
