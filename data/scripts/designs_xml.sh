# Sourced by xml.sh after both skin files are written: the designs of the
# first layer's HUD, town and panel spots that the screen scripts leave out
# (the menu bar's icons, hero name and mini windows, the current task's
# bar, the HUD's tooltip frame, the bars' hover text, the closed buildings'
# tooltip frame, the buildings' hover tooltips, the altar's
# tooltip, the shops' tooltips (the wonder shop's potions too), the spells book's tooltip, the colour
# customizer's set buttons, the building screen's message line, the duel's
# damage delays, the clothing shop's tooltip, the peasants' tooltip, the
# storm wind's place). Layout goes to the common skin, fonts and colours to the
# language's; both are merged over what xml.sh wrote.

DESIGN_INK='40; 28; 16; 255'
DESIGN_TITLE='60; 30; 10; 255'
DESIGN_LIGHT='248; 240; 220; 255'
DESIGN_WARN='150; 30; 20; 255'

# design_button_text <tag> <x> <y> [font] [colour] [more]: a text button
# spot's place in every state.
design_button_text() {
  local tag=$1 x=$2 y=$3 more=${6:-} s attrs=""
  for s in normal active selected disabled; do
    attrs+=" ${s}_position=\"$x; $y\""
  done
  echo "<$tag$attrs $more/>"
}
# design_button_style <tag> <font> <colour> [hover colour]: its font and
# colour in every state.
design_button_style() {
  local tag=$1 font=$2 colour=$3 hover=${4:-$3} s attrs=""
  for s in normal active selected disabled; do
    local c=$colour
    [ $s = active ] && c=$hover
    attrs+=" ${s}_font=\"$font\" ${s}_color=\"$c\""
  done
  echo "<$tag$attrs/>"
}
# design_image_states <tag> <image or ""> <x> <y>: an image button spot, the
# same picture (or none: the back under it carries the label) in every
# state.
design_image_states() {
  local tag=$1 image=$2 x=$3 y=$4 s attrs=""
  for s in normal active selected disabled; do
    [ -n "$image" ] && attrs+=" ${s}_image=\"$image\""
    attrs+=" ${s}_position=\"$x; $y\""
  done
  echo "<$tag$attrs/>"
}

# The buildings' hover tooltips: below the building in the first two rows
# (over the road and grass before the next row), above it in the last row
# (the window's bottom would push it over the building).
design_building_tooltips() {
  local i row name
  for i in "${!BUILDINGS[@]}"; do
    read -r name _ <<<"${BUILDINGS[i]}"
    if [ $((i / 5)) -lt 2 ]; then
      echo "<$name offset=\"0; 92\" align=\"top\"/>"
    else
      echo "<$name offset=\"0; -70\" align=\"bottom\"/>"
    fi
  done
}

# The mini windows that slide in from the window's left edge over the town
# while the pointer is on their menu button, their bottoms above the bar.
# The race's places ("1_place", ...) are not XML names: the skin files
# write such a name's leading digit escaped ("_x0031_").
design_mini_windows_layout() {
  cat <<XML
<stat_mini_window position="0; 594" dimensions="250; 96" back_color="40; 34; 28; 210" first_pos="14; 12" line_offset="24">
  <skill_name position="0; 0"/><skill_value position="190; 0"/>
</stat_mini_window>
<tasks_mini_window position="0; 450" dimensions="440; 240" back_color="40; 34; 28; 210" first_pos="12; 10" line_offset="8">
  <task position="26; 0" max_width="380"/><task_complete position="26; 0" max_width="380"/><check_box position="0; -8"/>
</tasks_mini_window>
<task_progress_mini_window position="0; 480" dimensions="300; 210" back_color="40; 34; 28; 210"
  _x0031__place="115; 70" _x0032__place="45; 100" _x0033__place="185; 120" _x0034__place="255; 140"/>
XML
}
design_mini_windows_style() {
  cat <<XML
<stat_mini_window><skill_name font="main_16" color="$DESIGN_LIGHT"/><skill_value font="main_16" color="250; 220; 110; 255"/></stat_mini_window>
<tasks_mini_window><task font="main_16" color="$DESIGN_LIGHT"/><task_complete font="main_16" color="170; 170; 150; 255"/></tasks_mini_window>
XML
}

# The work side of a job's building: what the hero's job pays and how far
# it is to expert, a line each under the panel's title, the words left and
# the values right.
design_work_info_layout() {
  cat <<XML
<work_info><back position="0; 0"/>
  <job_title_text position="0; 50"/><job_title position="240; 50" max_width="380"/>
  <wage_text position="0; 84"/><wage position="240; 84" max_width="380"/>
  <expert_progress_text position="0; 118"/><expert_progress_frame position="240; 122"/>
  <expert_progress image="gui/windows/card_progress" position="240; 122"/><expert_progress_prc position="412; 118"/>
  <until_expert_text position="0; 152"/><until_expert position="240; 152" max_width="380"/>
  <carrier_progression_text position="0; 186"/><carrier_progression position="240; 186" max_width="380"/>
</work_info>
XML
}

designs_common() {
  cat <<XML
<root>
<common>
  <arrive_controllers><interface_mini_window start_speed="1200" delta_speed="3000" show_sound="" hide_sound=""/></arrive_controllers>
  <!-- A closed building's hover text stands in a framed box, which keeps its
       lines clear of the window's edge where the box is held inside it. -->
  <tooltips><tooltip frame_image="gui/windows/tooltip_frame"><border left="6" top="6" right="6" bottom="6"/>
    <padding left="10" top="8" right="10" bottom="8"/></tooltip>
    <building_desc_not_available frame_image="gui/windows/tooltip_frame"><border left="6" top="6" right="6" bottom="6"/>
    <padding left="10" top="8" right="10" bottom="8"/></building_desc_not_available>
    <!-- An open building's hover text keeps the look of its own lines: no
         frame, no padding. -->
    <building_desc><border left="0" top="0" right="0" bottom="0"/><padding left="0" top="0" right="0" bottom="0"/></building_desc></tooltips>
  <building_info_tooltip>$(design_building_tooltips)</building_info_tooltip>
  <!-- The marks over the map's herbs and the pilgrim stand above them; the
       spend-money task's line stands above its building's mark. -->
  <current_task><herb_1 offset="0; -40"/><herb_2 offset="0; -40"/><herb_3 offset="0; -40"/><pilgrim offset="0; -60"/></current_task>
  <spend_money_task offset="24; -34">$(design_button_text text 0 0)</spend_money_task>
  <!-- The layer has no faculties; the intro's pages keep the times the
       program gives them (five seconds, a click skipping after one). -->
  <faculties faculties=""/>
  <!-- The gold a catch of the gold rain gains, drawn over its coin. -->
  <gather_gold><float_value><value position="0; 0"/></float_value></gather_gold>
  <intro $(for n in $(seq 1 9); do printf 'page_time_%d="5" smart_skip_time_%d="1" ' $n $n; done)/>
  <!-- The storm wind's gust, over the middle of the town. -->
  <clouds><small_wind position="608; 352"/></clouds>
</common>
<!-- The best players' table a new profile starts with: twenty records, the
     best first. -->
<highscores>$(for n in $(seq 1 20); do printf '<record_%d points="%d" days="%d"/>' $n $((23000 - 900 * n)) $((96 + 5 * n)); done)</highscores>
<gui>
  <!-- The peasants' crowd's tooltip, right of the crowd. -->
  <peasants><tooltip position="304; 300" max_width="300"/></peasants>
  <interface>
    <menu_and_buttons>
      $(for key in stat spells tasks task_progress; do echo "<$key>$(design_image_states icon "" 0 0)</$key>"; done)
      <hero_name><text position="260; 53" h_align="center" max_width="480"/></hero_name>
      $(design_mini_windows_layout)
    </menu_and_buttons>
    <!-- The bars' hover text: its frame, and the text inside it clear of
         the frame's edge. -->
    <stat_panels_tooltip><back position="0; 0"/><text position="10; 6"/></stat_panels_tooltip>
    <!-- Left of the menu bar, tall enough for a task's text in two lines
         (each line centred on the plate's middle). -->
    <current_task position="10; 714" dimensions="340; 48" scroll_offset_k="60" check_time_k="3" check_time_delay="1">
      $(design_image_states back gui/interface/current_task_back 0 0)
      $(design_button_text text 12 24 '' '' 'max_width="316" v_align="center"')
      $(design_button_text all_complete_text 12 24 '' '' 'max_width="316" v_align="center"')
    </current_task>
  </interface>
  <game_screens>
    <game>
      <altar_info offset="-20; -48"/>
      <building_info>
        <icon position="0; 0"/><back position="64; 2"/>
        <name position="0; 0" max_width="320"/><desc position="0; 30" max_width="320"/>
        <task_info position="0; 52" max_width="320"/>
        <work_here position="0; 72" text_key="root/common/@building_info_work_here"/>
        <progress_not_complete position="0; 72" max_width="260"/>
        <not_available_icon position="0; 0"/>
        <not_available position="0; 0" max_width="260"/><disabled_reason position="0; 26" max_width="300"/>
      </building_info>
    </game>
    <!-- The building window's message line: on the window's own paper, above
         the buttons of its bottom row and left of the home's back button, since
         the HUD's bar lies over everything below the window; its lines keep
         inside the home's inner paper (160 to 860), where the kitchen and the
         upgrades speak. -->
    <main><operation_impossible position="640; 614" h_align="center" v_align="bottom" lines_h_align="center" max_width="430" time_to_hide="4"/>
      $(design_work_info_layout)</main>
    <food><tooltip center_bottom_pos="512; 500"><name position="0; 0"/><price_text position="0; 24"/><desc position="0; 44" max_width="300"/></tooltip></food>
    <performance><tooltip center_bottom_pos="512; 500"><name position="0; 0"/><price_text position="0; 24"/><desc position="0; 44" max_width="300"/><mana_desc position="0; 64" max_width="300"/></tooltip></performance>
    <furnitures><tooltip center_top_pos="512; 500"><group_text position="0; 0"/><price_text position="0; 24"/><desc position="0; 44" max_width="300"/></tooltip></furnitures>
    <clothing><tooltip><title position="0; 0" max_width="300"/><improve_skill position="0; 24" max_width="300"/><defence position="0; 24" max_width="300"/></tooltip></clothing>
    <!-- The wonder shop's potion: below both cards, clear of their buttons. -->
    <super_market><tooltip center_bottom_pos="640; 640" requierements_offset_y="20"><title position="0; 0" max_width="320"/>
      <price position="0; 26"/><info position="0; 46" max_width="320"/><requirements_text position="0; 70"/>
      <required_furnitures position="24; 92" max_width="300"/><check_box position="0; 92"/></tooltip></super_market>
    <spells><button_complete>$(design_image_states complete gui/windows/galka 140 8)</button_complete></spells>
    <duel_2><effects><damage_after_attack_delay><hero_opponent fire="0" wind="0"/><opponent_hero fire="0" wind="0"/></damage_after_attack_delay></effects></duel_2>
  </game_screens>
  <spells_book><tooltip center_bottom_pos="230; 440" desc_offset_y="20">
    <title position="0; 0" max_width="320"/><desc position="0; 26" max_width="320"/>
    <need_mana position="0; 30" max_width="320"/><need_mana_with_hint position="0; 30" max_width="320"/>
  </tooltip></spells_book>
  <color_customizer>
    <buttons>
      <selected_button position="30; 12" dimensions="40; 40"/>
      $(for n in 1 2 3 4; do echo "<button_$n position=\"$((90 + (n - 1) * 48)); 14\" dimensions=\"36; 36\"/>"; done)
    </buttons>
    <buttons_skin><button_1><color_elem_1 position="4; 4" dimensions="28; 28"/>
      $(design_image_states decor_frame_1 "" 0 0 | sed 's|/>$| image="color_customizer/swatch_frame"/>|')</button_1></buttons_skin>
    <selected_button_skin><button_1><color_elem_1 position="4; 4" dimensions="32; 32" frame_image="color_customizer/element_frame" frame_offset="-4; -4"/>
      $(design_image_states decor_frame_1 "" 0 0 | sed 's|/>$| image="color_customizer/selected_frame"/>|')</button_1></selected_button_skin>
  </color_customizer>
</gui>
</root>
XML
}

designs_language() {
  cat <<XML
<root>
<common><tooltips><tooltip font="main_16" color="$DESIGN_INK"/><building_desc font="main_16" color="$DESIGN_INK"/>
  <building_desc_not_available font="main_16" color="$DESIGN_INK"/></tooltips>
  <spend_money_task>$(design_button_style text main_16 "$DESIGN_INK")</spend_money_task>
  <gather_gold><float_value><value font="title_24" color="250; 220; 60; 255"/></float_value></gather_gold></common>
<gui>
  <interface>
    <menu_and_buttons><hero_name><text font="small_12" color="$DESIGN_INK"/></hero_name>$(design_mini_windows_style)</menu_and_buttons>
    <stat_panels_tooltip><text font="main_16" color="$DESIGN_INK"/></stat_panels_tooltip>
    <current_task>$(design_button_style text main_16 "$DESIGN_INK" "120; 60; 10; 255")$(design_button_style all_complete_text main_16 "$DESIGN_INK")</current_task>
  </interface>
  <game_screens>
    <game><building_info><name font="title_24" color="$DESIGN_TITLE"/><desc font="main_16" color="$DESIGN_INK"/>
      <task_info font="main_16" color="$DESIGN_WARN"/><work_here font="small_12" color="$DESIGN_INK"/>
      <progress_not_complete font="small_12" color="$DESIGN_INK"/><not_available font="main_16" color="$DESIGN_WARN"/>
      <disabled_reason font="small_12" color="$DESIGN_INK"/></building_info></game>
    <main><operation_impossible font="main_16" color="$DESIGN_WARN"/>
      <work_info>$(for spot in job_title_text wage_text expert_progress_text until_expert_text carrier_progression_text; do
        echo "<$spot font=\"main_16\" color=\"$DESIGN_TITLE\"/>"; done)$(for spot in job_title wage expert_progress_prc until_expert carrier_progression; do
        echo "<$spot font=\"main_16\" color=\"$DESIGN_INK\"/>"; done)</work_info></main>
    <performance><tooltip><name font="main_16" color="$DESIGN_TITLE"/><price_text font="small_12" color="$DESIGN_INK"/><desc font="small_12" color="$DESIGN_INK"/><mana_desc font="small_12" color="$DESIGN_INK"/></tooltip></performance>
    <food><tooltip><name font="main_16" color="$DESIGN_TITLE"/><price_text font="small_12" color="$DESIGN_INK"/><desc font="small_12" color="$DESIGN_INK"/></tooltip></food>
    <furnitures><tooltip><group_text font="main_16" color="$DESIGN_TITLE"/><price_text font="small_12" color="$DESIGN_INK"/><desc font="small_12" color="$DESIGN_INK"/></tooltip></furnitures>
    <clothing><tooltip><title font="main_16" color="$DESIGN_TITLE"/><improve_skill font="small_12" color="$DESIGN_INK"/><defence font="small_12" color="$DESIGN_INK"/></tooltip></clothing>
    <super_market><tooltip><title font="main_16" color="$DESIGN_TITLE"/><price font="small_12" color="$DESIGN_INK"/><info font="main_16" color="$DESIGN_INK"/>
      <requirements_text font="small_12" color="$DESIGN_INK"/><required_furnitures font="small_12" color="$DESIGN_INK"/></tooltip></super_market>
  </game_screens>
  <spells_book><tooltip><title font="main_16" color="$DESIGN_TITLE"/><desc font="small_12" color="$DESIGN_INK"/>
    <need_mana font="small_12" color="$DESIGN_INK"/><need_mana_with_hint font="small_12" color="$DESIGN_INK"/></tooltip></spells_book>
</gui>
</root>
XML
}

# merge_designs <skin file> <fragment function>: the fragment merged over
# the written skin file.
merge_designs() {
  local file=$DATA/$1 fragment
  fragment=$(mktemp)
  "$2" >"$fragment"
  python3 "$(dirname "${BASH_SOURCE[0]}")/xml_merge.py" "$file" --base "$file" "$fragment"
  rm "$fragment"
}
