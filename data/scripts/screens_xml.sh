# The design of the first layer's newer screens (sourced by xml.sh, which
# writes the files): their layout in the common skin file, their fonts and
# colours in the language's skin file, and their English texts. Pictures
# named here are made by screens.sh. Windows are laid out on a 1280 x 768
# screen.

# btn <name> <x> <y> <w> <h> <picture stem>: a button with its three
# pictures and its label's place.
btn() {
  local name=$1 x=$2 y=$3 w=$4 h=$5 stem=$6
  echo "<$name position=\"$x; $y\" dimensions=\"$w; $h\">"
  echo "  <back normal_image=\"${stem}_normal\" active_image=\"${stem}_active\" selected_image=\"${stem}_selected\" disabled_image=\"${stem}_normal\"/>"
  echo "  <text normal_position=\"14; 12\" active_position=\"14; 12\" selected_position=\"14; 13\" disabled_position=\"14; 12\"/>"
  echo "</$name>"
}

# btn_style <name>: a button label's font and colours (language file).
btn_style() {
  echo "<$1><text normal_font=\"main_16\" active_font=\"main_16\" selected_font=\"main_16\" disabled_font=\"main_16\" normal_color=\"40; 28; 16; 255\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"120; 120; 120; 255\"/></$1>"
}

# style <name> [font] [colour]: a text spot's font and colour.
style() {
  echo "<$1 font=\"${2:-main_16}\" color=\"${3:-40; 28; 16; 255}\"/>"
}

# box <name> <buttons...>: a message box, its panel with the picture and the
# text, and its buttons side by side under the text.
box() {
  local name=$1 image=$2
  shift 2
  local x=60 button
  # A lone button stands under the middle of the 480-wide picture.
  [ $# -eq 1 ] && x=160
  echo "<$name>"
  echo "  <back_panel spots=\"image_1; text\"><image_1 image=\"$image\" position=\"0; 0\"/><text position=\"24; 24\" max_width=\"430\"/></back_panel>"
  echo "  <buttons>"
  for button in "$@"; do
    # "name:x" places a button that shows alone (as "ok" beside "yes; no").
    if [[ $button == *:* ]]; then
      x=${button#*:}
      button=${button%%:*}
    fi
    echo "    <$button position=\"$x; 160\" dimensions=\"160; 44\" spots=\"image; text\"><image normal_image=\"${image%/back}/button_normal\" active_image=\"${image%/back}/button_active\" selected_image=\"${image%/back}/button_selected\" disabled_image=\"${image%/back}/button_normal\"/><text text_key=\"root/buttons/@$button\" normal_position=\"14; 12\" active_position=\"14; 12\" selected_position=\"14; 13\" disabled_position=\"14; 12\"/></$button>"
    x=$((x + 200))
  done
  echo "  </buttons>"
  echo "</$name>"
}

box_style() {
  local name=$1 button
  shift
  echo "<$name><back_panel>$(style text)</back_panel><buttons>"
  for button in "$@"; do echo "<$button><text font=\"main_16\" color=\"40; 28; 16; 255\" normal_font=\"main_16\" active_font=\"main_16\" selected_font=\"main_16\" disabled_font=\"main_16\" normal_color=\"40; 28; 16; 255\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"120; 120; 120; 255\"/></$button>"; done
  echo "</buttons></$name>"
}

# duel_bar <name> <x> <y> <picture>: a duel side's bar, its frame and icon.
duel_bar() {
  echo "<$1><frame image=\"gui/windows/duel/bar_$4_back\" position=\"$2; $3\"/><progress image=\"gui/windows/duel/bar_$4\" position=\"$(($2 + 2)); $(($3 + 2))\"/><icon image=\"gui/windows/duel/icon_$4\" position=\"$(($2 - 34)); $(($3 - 4))\"/></$1>"
}

# shop_cell <name> <label spot> [extra spots]: a shop's item button, its
# picture (which gives its size), icon, label and price.
shop_cell() {
  local name=$1 label=$2
  echo "<$name><back normal_image=\"gui/buttons/cell_normal\" active_image=\"gui/buttons/cell_active\" selected_image=\"gui/buttons/cell_selected\" disabled_image=\"gui/buttons/cell_normal\"/>"
  echo '<icon normal_position="8; 8" active_position="8; 8" selected_position="8; 8" disabled_position="8; 8"/>'
  echo "<$label normal_position=\"8; 80\" active_position=\"8; 80\" selected_position=\"8; 81\" disabled_position=\"8; 80\" max_width=\"164\"/>"
  echo '<price normal_position="8; 104" active_position="8; 104" selected_position="8; 105" disabled_position="8; 104"/>'
  echo "<in_progress normal_position=\"8; 104\" active_position=\"8; 104\" selected_position=\"8; 105\" disabled_position=\"8; 104\"/></$name>"
}

shop_cell_style() {
  local name=$1 label=$2 spot out=""
  for spot in "$label" price in_progress; do
    out+="<$spot normal_font=\"small_12\" active_font=\"small_12\" selected_font=\"small_12\" disabled_font=\"small_12\" normal_color=\"40; 28; 16; 255\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"120; 120; 120; 255\"/>"
  done
  echo "<$name>$out</$name>"
}

# job_row <name> <picture stem>: a job's row in the jobs panel, its picture
# (which gives its size), the building's icon, the job's and the building's
# names, the wage, the progress towards expertise and the hero's-job badge.
job_row() {
  local name=$1 stem=$2 spot
  echo "<$name><back normal_image=\"${stem}_normal\" active_image=\"${stem}_active\" selected_image=\"${stem}_selected\" disabled_image=\"${stem}_normal\"/>"
  echo '<icon normal_position="8; 8" active_position="8; 8" selected_position="8; 8" disabled_position="8; 8"/>'
  echo '<progress normal_image="gui/buttons/job_progress" active_image="gui/buttons/job_progress" selected_image="gui/buttons/job_progress" disabled_image="gui/buttons/job_progress" normal_position="300; 46" active_position="300; 46" selected_position="300; 46" disabled_position="300; 46"/>'
  echo '<your_job normal_image="gui/buttons/job_your" active_image="gui/buttons/job_your" selected_image="gui/buttons/job_your" disabled_image="gui/buttons/job_your" normal_position="490; 8" active_position="490; 8" selected_position="490; 8" disabled_position="490; 8"/>'
  for spot in "job_name 80; 10" "building_name 80; 40" "wage 300; 10" "in_progress 470; 40"; do
    echo "<${spot%% *} normal_position=\"${spot#* }\" active_position=\"${spot#* }\" selected_position=\"${spot#* }\" disabled_position=\"${spot#* }\"/>"
  done
  echo "</$name>"
}

job_row_style() {
  local name=$1 spot out=""
  for spot in job_name building_name wage in_progress; do
    out+="<$spot normal_font=\"main_16\" active_font=\"main_16\" selected_font=\"main_16\" disabled_font=\"main_16\" normal_color=\"40; 28; 16; 255\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"120; 120; 120; 255\"/>"
  done
  echo "<$name>$out</$name>"
}

# The building screen's frame (every building) and the shops a short run
# goes through: the magic tower, the goods shop and the tavern; panels slide
# in at (140, 84) over a 1000 x 600 window.
# The frame's buttons keep clear of the HUD's bar (380 to 900 at the
# bottom), which takes the clicks over it, and of the current task's plate
# under its left: the work side (work, a shift) and the way to the panel
# beside it lie above the bottom row, Sleep above Leave.
building_screens_layout() {
  local B=gui/buttons/button
  cat <<XML
        <main position="0; 0" dimensions="1280; 768" fader_color="0; 0; 0; 150" main_arrive_speed="800" main_delta_arrive_speed="60">
            <title position="900; 26"><back position="0; 0" image="gui/windows/title_back"/><name position="64; 16"/></title>
            $(btn exit 1080 700 160 44 $B)
            $(btn back 900 700 160 44 $B)
            $(btn go_sleep 1080 640 160 44 $B)
            $(btn shop 420 640 160 44 $B)
            $(btn work 240 640 160 44 $B)
            $(btn do_work 170 620 160 44 $B | sed 's|</do_work>|<icon normal_position="120; 6" active_position="120; 6" selected_position="120; 6" disabled_position="120; 6"/></do_work>|')
            <work_info position="180; 150" dimensions="640; 260"><title><text position="0; 0"/></title></work_info>
        </main>
        <spells position="140; 84" dimensions="1000; 600" button_offset="12; 12" cols="4">
            <title><text position="40; 20"/></title>$TOOLTIP
            <panel position="40; 70" dimensions="900; 480" first_position="0; 0"/>
            <scroll position="950; 70" dimensions="16; 480"/>
            $(for kind in button button_in_progress button_complete button_deny; do shop_cell $kind name; done)
        </spells>
        <goods position="140; 84" dimensions="1000; 600" button_offset="12; 12" cols="3">
            <title><text position="40; 20"/></title>
            <panel position="40; 70" dimensions="600; 480" first_position="0; 0"/>
            <scroll position="650; 70" dimensions="16; 480"/>
            $(shop_cell button goods_name)$TOOLTIP
            <shop_cart position="690; 70" dimensions="280; 400" first_pos="0; 0"><title><text position="10; 0"/></title><panel position="0; 30" dimensions="264; 360"/><scroll position="264; 30" dimensions="16; 360"/><button><back normal_image="gui/buttons/cart_line_normal" active_image="gui/buttons/cart_line_active" selected_image="gui/buttons/cart_line_selected" disabled_image="gui/buttons/cart_line_normal"/>$(for spot in "icon 4; 4" "goods_name 80; 14" "price 80; 40"; do echo "<${spot%% *} normal_position=\"${spot#* }\" active_position=\"${spot#* }\" selected_position=\"${spot#* }\" disabled_position=\"${spot#* }\"/>"; done)</button></shop_cart>
            $(btn buy 750 500 160 44 $B | sed 's|<text |<text text_key="root/buttons/@buy" |' | sed 's|</buy>|<icon normal_position="120; 6" active_position="120; 6" selected_position="120; 6" disabled_position="120; 6"/><price normal_position="14; 50" active_position="14; 50" selected_position="14; 50" disabled_position="14; 50"/></buy>|')
        </goods>
        <job position="140; 84" dimensions="1000; 600" button_offset="0; 10" cols="1">
            <title><text position="40; 20"/></title>
            <panel position="40; 70" dimensions="620; 480" first_position="0; 0"/>
            <scroll position="670; 70" dimensions="16; 480"/>
            $(job_row button gui/buttons/job_row)
            $(job_row button_deny gui/buttons/job_row_deny)
            <tooltip left_bottom_pos="720; 520"><title position="0; 0"/><negative_morale position="0; 30"/><positive_morale position="0; 30"/><zero_morale position="0; 30"/><requirements_text position="0; 0"/><requirements_check_box position="0; 0"/><requirements_param position="28; 0"/></tooltip>
        </job>
        <food position="140; 84" dimensions="1000; 600" button_offset="12; 12" cols="4">
            <title><text position="40; 20"/></title>
            <panel position="40; 70" dimensions="900; 480" first_position="0; 0"/>
            $(shop_cell button food_name)
            $(shop_cell button_not_food food_name)
        </food>
XML
}

building_screens_styles() {
  cat <<XML
        <main>$(for b in exit back go_sleep shop work do_work; do btn_style $b; done)<title>$(style name title_24 "250; 240; 210; 255")</title><work_info><title>$(style text)</title></work_info></main>
        <spells>$TOOLTIP_STYLE<title><text font="title_24" color="60; 30; 10; 255"/></title>$(for kind in button button_in_progress button_complete button_deny; do shop_cell_style $kind name; done)</spells>
        <goods>$TOOLTIP_STYLE<title><text font="title_24" color="60; 30; 10; 255"/></title>$(shop_cell_style button goods_name)<shop_cart><title>$(style text)</title><button>$(for spot in goods_name price; do echo "<$spot normal_font=\"small_12\" active_font=\"small_12\" selected_font=\"small_12\" disabled_font=\"small_12\" normal_color=\"40; 28; 16; 255\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"120; 120; 120; 255\"/>"; done)</button></shop_cart>$(btn_style buy | sed 's|</buy>|<price normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16" normal_color="40; 28; 16; 255" active_color="40; 28; 16; 255" selected_color="40; 28; 16; 255" disabled_color="40; 28; 16; 255"/></buy>|')</goods>
        <job><title><text font="title_24" color="60; 30; 10; 255"/></title>$(job_row_style button)$(job_row_style button_deny)<tooltip>$(for k in title negative_morale positive_morale zero_morale requirements_text requirements_param; do style $k small_12; done)</tooltip></job>
        <food><title><text font="title_24" color="60; 30; 10; 255"/></title>$(shop_cell_style button food_name)$(shop_cell_style button_not_food food_name)</food>
XML
}

# The HUD's menu bar buttons (inside interface/menu_and_buttons, at
# 380, 700 on the screen): each with its three state pictures.
hud_buttons_layout() {
  local key picture x=12
  for key in stat spells tasks read_news task_progress inventory menu; do
    picture=$key
    [ $key = read_news ] && picture=news
    echo "            <$key position=\"$x; 4\" dimensions=\"56; 48\"><back normal_image=\"gui/interface/buttons/${picture}_normal\" active_image=\"gui/interface/buttons/${picture}_active\" selected_image=\"gui/interface/buttons/${picture}_selected\" disabled_image=\"gui/interface/buttons/${picture}_normal\"/>"
    [ $key = read_news ] && echo '              <icon_subscribed position="40; 2"/><icon_not_subscribed position="40; 2"/>'
    [ $key = menu ] && echo '              <text normal_position="5; 14" active_position="5; 14" selected_position="5; 15" disabled_position="5; 14"/>'
    echo "            </$key>"
    x=$((x + 72))
  done
}

# The band above the town's first row: the money's plate, then the bars of
# the three budgets (time, magic, morale), each an icon left of its framed
# bar; the bar's place is its frame's left end at half its height.
hud_band_layout() {
  echo '            <money position="8; 3" dimensions="170; 34"><back image="gui/interface/money_back" position="0; 0"/><text position="40; 7"/></money>'
  local entry name picture x=230
  for entry in time_units:time magic_units:magic morale:morale; do
    name=${entry%%:*}
    picture=${entry#*:}
    echo "            <$name position=\"$x; 3\" dimensions=\"210; 34\" progress_image=\"gui/interface/bars/$picture\" progress_frame_image=\"gui/interface/bars/frame\" icon_image=\"gui/interface/bars/icon_$picture\" progress_pos=\"36; 17\" progress_bar_offset=\"2; 0\" icon_pos=\"15; 17\" max_value_line_color=\"255; 255; 255; 255\"><max_text><text position=\"4; -7\"/></max_text></$name>"
    x=$((x + 230))
  done
}

# The spells book's layout, both where the duel opens it and where the
# global spell window does.
spells_book_inner() {
  local R=gui/windows/spells_book/row kind
  echo '<title><text position="30; 20"/></title>'
  echo '<panel position="50; 70" dimensions="310; 380" first_position="0; 0" y_offset="72"/>'
  echo '<scroll position="370; 70" dimensions="16; 380"/>'
  for kind in button button_deny; do
    local stem=$R
    [ $kind = button_deny ] && stem=${R}_deny
    echo "<$kind><back normal_image=\"${stem}_normal\" active_image=\"${stem}_active\" selected_image=\"${stem}_selected\" disabled_image=\"${stem}_normal\"/>"
    echo '<icon normal_position="4; 4" active_position="4; 4" selected_position="4; 4" disabled_position="4; 4"/>'
    echo "<text normal_position=\"72; 20\" active_position=\"72; 20\" selected_position=\"72; 21\" disabled_position=\"72; 20\"/></$kind>"
  done
  btn close 130 460 160 44 gui/buttons/button
}

# The common skin's part: layout of every newer screen.
# The tasks window's lines: room for the longest set's ten tasks, in two
# columns of five (down the left, then the right), above the window's OK.
task_line_positions() {
  local n
  for n in $(seq 1 10); do
    printf '<task_%d position="%d; %d" dimensions="370; 72"/>' $n $((20 + (n - 1) / 5 * 390)) $((64 + (n - 1) % 5 * 76))
  done
}

screens_common_layout() {
  cat <<XML
    <arrive_controllers>
        <common start_speed="900" delta_speed="3000"/>
        <exit_button start_speed="600" delta_speed="2000"/>
        <interface_screens start_speed="1000" delta_speed="3000"/>
        <task_winner_highscore start_speed="900" delta_speed="3000"/>
        <simple start_speed="900" delta_speed="3000"/>
    </arrive_controllers>
    <credits scroll_speed="40" credits_image_x_offset="0" congratulation_start_time="2" credits_start_time="4"/>
    <tooltips>
        <sleep_back frame_image="gui/windows/task_line"><border left="6" top="6" right="6" bottom="6"/><padding left="10" top="8" right="10" bottom="8"/></sleep_back>
        <sleep_tooltip frame_image="gui/windows/task_line"><border left="6" top="6" right="6" bottom="6"/><padding left="8" top="6" right="8" bottom="6"/></sleep_tooltip>
        $(info_tooltip_layout)
        <trophy_room frame_image="gui/windows/tooltip_frame"><border left="6" top="6" right="6" bottom="6"/><padding left="12" top="10" right="12" bottom="10"/></trophy_room>
    </tooltips>
    <gather_gold position="1034; 50"><time_left position="1034; 80"/></gather_gold>
XML
}

screens_gui_layout() {
  local B=gui/buttons/button
  cat <<XML
    <change_clothing dimensions="300; 420" center_subject_image_pos="150; 220" parts="shirt; hat">$(change_clothing_buttons)</change_clothing>
    <game_screens>
        <game><altar_info><title normal_position="0; 0" active_position="0; 0" selected_position="0; 0" disabled_position="0; 0"/></altar_info><map_item_info><text normal_position="0; 0" active_position="0; 0" selected_position="0; 0" disabled_position="0; 0"/><tooltip offset="0; 44"/></map_item_info></game>
$(building_screens_layout)
$(shops_layout)
        <duel_building position="140; 84" dimensions="1000; 600" opponent_image_pos="620; 120" opponent_image_scale="0.8">
            $(btn go_duel 60 520 160 44 $B)
            <opponent_info>
                <opponent_name position="60; 60"/><win_prize position="60; 110"/><magic_units position="60; 150"/>
                <morale position="60; 190"/><discipline position="60; 230"/><charm position="60; 270"/>
                <intellect position="60; 310"/><strategy position="60; 350" max_width="480"/>
            </opponent_info>
        </duel_building>
        <duel>
            <prepare_screen opponent_image_pos="700; 120">
                <change_clothing position="340; 60" dimensions="300; 420"/>
                $(btn duel_button 780 530 160 44 $B)
                $(btn exit_button 60 530 160 44 $B)
                <hero_name><text position="380; 20"/></hero_name>
                <opponent_name><text position="720; 60"/></opponent_name>
                <title><text position="40; 16"/></title>
                <summary><summary_1><text position="360; 490"/></summary_1><summary_2><text position="360; 512"/></summary_2></summary>
                <items position="30; 60" dimensions="300; 330" button_offset="70; 70" cols="4" first_position="10; 10">
                    <panel position="0; 0" dimensions="284; 330"/>
                    <scroll position="284; 0" dimensions="16; 330"/>
                    <button_common><back normal_image="gui/windows/prepare_duel_slot" active_image="gui/windows/prepare_duel_slot" selected_image="gui/windows/prepare_duel_slot"/></button_common>
                </items>
                <selected_item_1 position="60; 420" dimensions="64; 64"><back normal_image="gui/windows/prepare_duel_slot" active_image="gui/windows/prepare_duel_slot" selected_image="gui/windows/prepare_duel_slot"/></selected_item_1>
                <selected_item_2 position="140; 420" dimensions="64; 64"><back normal_image="gui/windows/prepare_duel_slot" active_image="gui/windows/prepare_duel_slot" selected_image="gui/windows/prepare_duel_slot"/></selected_item_2>
            </prepare_screen>
        </duel>
        <duel_2 skip_round_mana_prc="0.1" opponent_spell_icon_scale="1" opponent_spell_icon_pos="900; 200"
                hero_attacked_value_pos="200; 300" opponent_attacked_value_pos="1000; 300" tooltip_hero_item_info_pos="80; 560">
            <current_shields first_pos="40; 420" y_offset="80" width="65"/>
            <draw_spell position="440; 200" dimensions="400; 400" min_equal_prc="0.6" max_not_equal_prc="0.4" mask_offset="0; 0"/>
            $(duel_bar hero_morale 40 40 morale)$(duel_bar hero_mana 40 80 magic)$(duel_bar opponent_morale 980 40 morale)$(duel_bar opponent_mana 980 80 magic)
            $(btn spells_book 40 700 160 44 $B)
            $(btn skip 240 700 160 44 $B)
            $(btn menu 1080 700 160 44 $B)
            <attacked_value><value position="0; 0"/></attacked_value>
            <hero_items><item_1 position="40; 600"><back position="0; 0"/><item position="4; 4"/></item_1><item_2 position="110; 600"><back position="0; 0"/><item position="4; 4"/></item_2></hero_items>
        </duel_2>
        <spells_book position="430; 120" dimensions="420; 520">$(spells_book_inner)</spells_book>
        <use_spell position="190; 84" dimensions="900; 600" min_equal_prc="0.6" max_not_equal_prc="0.4">
            <title><text position="40; 20"/></title>
            <spell_window position="250; 80" dimensions="400; 400"/>
            <hint text_key="root/screens/use_spell/@hint" position="40; 500" max_width="820"/>
            <prc_text position="700; 80" dimensions="160; 40"/>
            $(btn open_book 60 530 160 44 $B)
            $(btn exit 680 530 160 44 $B)
        </use_spell>
        <tasks position="240; 124" dimensions="800; 520">
            <title><text position="40; 20"/></title>
            <positions>$(task_line_positions)</positions>
            <task_line>
                <back normal_image="gui/windows/task_line" active_image="gui/windows/task_line" selected_image="gui/windows/task_line"/>
                <check_box normal_image="gui/windows/task_box" active_image="gui/windows/task_box" selected_image="gui/windows/task_check" disabled_image="gui/windows/task_check" normal_position="326; 20" active_position="326; 20" selected_position="326; 20" disabled_position="326; 20"/>
                <icon normal_position="8; 8" active_position="8; 8" selected_position="8; 8" disabled_position="8; 8"/>
                <description normal_position="70; 8" active_position="70; 8" selected_position="70; 8" disabled_position="70; 8" max_width="250"/>
            </task_line>
            <task_line_complete>
                <back normal_image="gui/windows/task_line" active_image="gui/windows/task_line" selected_image="gui/windows/task_line"/>
                <check_box normal_image="gui/windows/task_check" active_image="gui/windows/task_check" selected_image="gui/windows/task_check" disabled_image="gui/windows/task_check" normal_position="326; 20" active_position="326; 20" selected_position="326; 20" disabled_position="326; 20"/>
                <icon normal_position="8; 8" active_position="8; 8" selected_position="8; 8" disabled_position="8; 8"/>
                <description normal_position="70; 8" active_position="70; 8" selected_position="70; 8" disabled_position="70; 8" max_width="250"/>
            </task_line_complete>
            $(btn exit 320 450 160 44 $B)
        </tasks>
        <task_progress position="240; 144" dimensions="800; 480" line_pos_1="60; 90" line_pos_2="60; 150" line_pos_3="60; 210" line_pos_4="60; 270" line_pos_5="60; 330">
            <title><text position="40; 20"/></title>
            <background><back image="gui/windows/task_progress/back" position="0; 0"/><finish image="gui/windows/task_progress/finish" position="700; 80"/></background>
            $(btn exit 320 410 160 44 $B)
        </task_progress>
        <task_winner>
            <morale_bonus_1 position="400; 620"/><morale_bonus_2 position="400; 620"/><morale_bonus_3 position="400; 620"/><morale_bonus_4 position="400; 620"/>
        </task_winner>
        <trophies position="0; 0" dimensions="1280; 768" folder="gui/windows/trophies" time_to_first_talk="0" time_to_end_first_talk="1.5" time_to_second_talk="1.5" time_to_end_second_talk="3" time_to_show_trophy="0.3">
            $(btn exit 1080 700 160 44 $B)
            <first_text position="340; 60" max_width="600"/><second_text position="340; 120" max_width="600"/>
            <!-- A cup's tooltip: the set's name, its medal (or the place beyond
                 the third), then each task of the set with its check mark. -->
            <tooltip description_offset_y="8"><title position="0; 0" max_width="360"/>
                <medal position="0; 32"/><place position="0; 40" max_width="360"/>
                <description position="40; 86" max_width="320"/><check image="gui/windows/task_check" position="0; 74"/></tooltip>
        </trophies>
        <sleep advise_back_padding="12; 8" advise_back_color="0; 0; 0; 150">
            <tooltip><text position="0; 0" max_width="300"/></tooltip>
            <info line_y_offset="40" min_width="500" info_center_pos="640; 384">
                <title position="20; 10"/>
                <click_to_next position="20; 60"/>
$(for k in auto_relax_morale auto_relax_mana not_eat_time_penalty morale_time_penalty pets_morale furnitures_mana not_eat; do
    echo "                <$k position=\"300; 60\"/><${k}_icon image=\"gui/windows/stats/icons/night_$k\" position=\"20; 56\"/><${k}_text text_key=\"root/screens/sleep/@${k}_label\" position=\"70; 60\"/>"
  done)
            </info>
        </sleep>
        <stats position="190; 84" dimensions="900; 600">
            <title><text position="40; 20"/></title>
            <change_clothing position="560; 60" dimensions="300; 420"/>
            <stats position="40; 70" dimensions="480; 200">
                <skill_panel><icon position="0; 0"/><title position="50; 8"/><values position="380; 8"/></skill_panel>
                <skills>
                    <charm position="0; 0" title_offset="50; 8"><progress image="gui/windows/stats/progress" position="160; 12"/><progress_back image="gui/windows/stats/progress_back" position="158; 10"/></charm>
                    <health position="0; 60" title_offset="50; 8"><progress image="gui/windows/stats/progress" position="160; 12"/><progress_back image="gui/windows/stats/progress_back" position="158; 10"/></health>
                    <intellect position="0; 120" title_offset="50; 8"><progress image="gui/windows/stats/progress" position="160; 12"/><progress_back image="gui/windows/stats/progress_back" position="158; 10"/></intellect>
                </skills>
            </stats>
            <panel position="40; 290" dimensions="480; 220"><info position="0; 0" max_width="460"/></panel>
            <scroll position="524; 290" dimensions="16; 220"/>
            $(btn exit 370 540 160 44 $B)
        </stats>
    </game_screens>
$(color_customizer_layout)
    <message_box>
        <!-- The first three are the application's notices, drawn with the game resources' pictures (below data/gui, named without "gui/"); the others are the scene's boxes, drawn with the level's pictures (its gui/ folder). -->
        $(box save_failed message_box/back ok)
        $(box leave_unsaved message_box/back yes no)
        $(box save_unreadable message_box/back ok)
        $(box cant_continue gui/message_box/back yes no ok:160)
        $(box special_duel gui/message_box/back yes no)
        $(box task_help_dialog gui/message_box/back yes no ok:160)
        $(box not_enough_dialog gui/message_box/back ok)
        $(box duel_result gui/message_box/back ok)
        $(box tutorial_buildings_desc gui/message_box/back ok)
        $(box subscribe_news gui/message_box/back yes no ok:160)
        $(box map_character gui/message_box/back yes no ok:160)
    </message_box>
    <options position="380; 174" dimensions="520; 420">
        <title position="30; 20" dimensions="460; 40"/>
        <sfx_text position="40; 90" dimensions="200; 30"/><sfx_volume position="240; 90" dimensions="240; 28"/>
        <music_text position="40; 140" dimensions="200; 30"/><music_volume position="240; 140" dimensions="240; 28"/>
        <full_screen_text position="40; 190" dimensions="300; 30"/><full_screen position="400; 190" dimensions="28; 28"/>
        <custom_cursor_text position="40; 240" dimensions="300; 30"/><custom_cursor position="400; 240" dimensions="28; 28"/>
        $(btn ok 60 340 160 44 buttons/button)
        $(btn cancel 300 340 160 44 buttons/button)
    </options>
    <spells_book position="430; 120" dimensions="420; 520">$(spells_book_inner)</spells_book>
    <highscores position="320; 104" dimensions="640; 560" first_pos="0; 0" next_line_y_offset="40"
                text_line_color_casual="40; 28; 16; 255" text_line_color_hardcore="160; 30; 20; 255">
        <title><text position="40; 20"/></title>
        <header><name position="110; 70"/><days position="340; 70"/><points position="470; 70"/></header>
        <panel position="30; 100" dimensions="560; 380"/>
        <scroll position="596; 100" dimensions="16; 380"/>
        <spot_skin><place_image position="4; 2"/><place_text position="10; 8"/><line position="0; 0"/><name position="80; 8"/><head position="40; 0"/><days position="360; 8"/><score position="470; 8"/></spot_skin>
        $(btn ok 240 496 160 44 buttons/button)
    </highscores>
$(menu_windows_layout)
XML
}

spells_book_styles() {
  btn_style close
  btn_style button
  btn_style button_deny
  echo '<title><text font="title_24" color="240; 230; 200; 255"/></title>'
}

# The main menu's buttons (the language skin places them; their font is the
# manifest's "main_menu" group).
main_menu_layout() {
  local name y=330
  for name in new_game continue high_scores options exit; do
    echo "<$name position=\"540; $y\"/>"
    y=$((y + 60))
  done
  echo '<button_style on_select_scale="1.1"><normal color="250; 240; 210; 255"/><active color="255; 220; 120; 255"/><disabled color="150; 150; 150; 255"/></button_style>'
}

# The language skin's part: the fonts and colours of the screens' texts.
screens_language_styles() {
  local T='<title><text font="title_24" color="60; 30; 10; 255"/></title>'
  cat <<XML
<root>
<common><text_styles><title font="title_24" color="60; 30; 10; 255"/></text_styles><gather_gold font="title_24" color="250; 220; 60; 255" back_pos="1016; 44" back_dim="254; 72" back_color="40; 28; 16; 150"><time_left font="title_24" color="250; 220; 60; 255"/></gather_gold></common>
<gui>
    <interface><money>$(style text title_24 '60; 40; 10; 255')</money>$(for k in time_units magic_units morale; do echo "<$k><max_text>$(style text small_12 '255; 255; 255; 255')</max_text></$k>"; done)<menu_and_buttons><menu><text normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16" normal_color="40; 28; 16; 255" active_color="120; 60; 10; 255" selected_color="20; 14; 8; 255" disabled_color="120; 120; 120; 255"/></menu></menu_and_buttons></interface>
    <game_screens>
        <game><altar_info><title normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16" normal_color="40; 28; 16; 255" active_color="40; 28; 16; 255" selected_color="40; 28; 16; 255" disabled_color="40; 28; 16; 255"/></altar_info><map_item_info><text normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16" normal_color="40; 28; 16; 255" active_color="40; 28; 16; 255" selected_color="40; 28; 16; 255" disabled_color="40; 28; 16; 255"/></map_item_info></game>
$(building_screens_styles)
$(shops_styles)
        <duel_building>$(btn_style go_duel)<opponent_info>$(for k in opponent_name win_prize magic_units morale discipline charm intellect strategy; do style $k; done)</opponent_info></duel_building>
        <duel><prepare_screen>$(btn_style duel_button)$(btn_style exit_button)<hero_name>$(style text title_24)</hero_name><opponent_name>$(style text title_24)</opponent_name>$T<summary><summary_1>$(style text)</summary_1><summary_2>$(style text)</summary_2></summary></prepare_screen></duel>
        <spells_book>$(spells_book_styles)</spells_book>
        <use_spell>$(btn_style exit)$(btn_style open_book)<hint font="main_16" color="240; 230; 200; 255"/><prc_text font="title_24" color="240; 230; 200; 255"/><title><text font="title_24" color="240; 230; 200; 255"/></title></use_spell>
        <tasks>$(btn_style exit)<task_line><description normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16" normal_color="40; 28; 16; 255" active_color="120; 60; 10; 255" selected_color="20; 14; 8; 255" disabled_color="90; 90; 90; 255"/></task_line><task_line_complete><description normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16" normal_color="90; 90; 90; 255" active_color="120; 60; 10; 255" selected_color="20; 14; 8; 255" disabled_color="90; 90; 90; 255"/></task_line_complete>$T</tasks>
        <task_progress>$(btn_style exit)$T</task_progress>
        <task_winner>$(for i in 1 2 3 4; do style morale_bonus_$i title_24; done)</task_winner>
        <trophies>$(btn_style exit)<tooltip>$(style title title_24)$(style place)$(style description)</tooltip></trophies>
        <duel_2>$(btn_style spells_book)$(btn_style skip)$(btn_style menu)<attacked_value>$(style value title_24 '220; 40; 20; 255')</attacked_value></duel_2>
        <sleep><tooltip>$(style text small_12)</tooltip><info>$(style title title_24)$(style click_to_next small_12)$(for k in auto_relax_morale auto_relax_mana pets_morale furnitures_mana not_eat not_eat_time_penalty morale_time_penalty; do style $k; style ${k}_text; done)</info></sleep>
        <stats>$(btn_style exit)$T<panel>$(style info)</panel><stats><skill_panel>$(style title)$(style values)</skill_panel></stats></stats>
    </game_screens>
    <message_box>$(box_style save_failed ok)$(box_style leave_unsaved yes no)$(box_style save_unreadable ok)$(box_style cant_continue yes no ok)$(box_style special_duel yes no)$(box_style task_help_dialog yes no ok)$(box_style not_enough_dialog ok)$(box_style duel_result ok)$(box_style tutorial_buildings_desc ok)$(box_style subscribe_news yes no ok)$(box_style map_character yes no ok)</message_box>
    <color_customizer><back_button>$(ts text)</back_button></color_customizer>
    <options>$(btn_style ok)$(btn_style cancel)$(for k in title sfx_text music_text full_screen_text custom_cursor_text; do style $k; done)</options>
    <spells_book>$(spells_book_styles)</spells_book>
    <main_menu>$(main_menu_layout)</main_menu>
    <highscores>$(btn_style ok)$T<header>$(style name)$(style days)$(style points)</header><spot_skin>$(style place_text)$(style name)$(style days)$(style score)</spot_skin></highscores>
$(menu_windows_styles)
</gui>
$(dialogs_language_styles)
</root>
XML
}

# The English texts of the screens (inside en.xml's root).
screens_texts() {
  cat <<XML
    <duel_building_screen opponent_name="Opponent: %opponent_name%" win_prize="Prize: %win_prize% coins"
                          magic_units="Magic: %magic_units%" morale="Morale: %morale%" discipline="Discipline: %discipline%"
                          charm="Charm: %charm%" intellect="Intellect: %intellect%" strategy="Casts: %strategy%"/>
    <buttons go_duel="To the duel" back="Back" buy="Buy" begin_duel="Duel!" close="Close" duel_open_spell_book="Spells"
             exit="Leave" exit_trophy_room="Back to town" exit_trophy_room_home="Home" ok="OK" yes="Yes" no="No" cancel="Cancel"
             duel_skip_turn="Skip turn" $(shops_button_texts)/>
    <messages learn_any_spell="You know no duel spell yet. Go to the magic tower?"
              news_not_subscribed="No newspaper comes to you. Go to the Newspaper to subscribe?"
              free_food="%food_name% is free today!" task_help="%task_desc%" task_already_complete="This task is done already."
              performance_skill_gained="%skill% +%value%"
              map_items_task_help="Healing herbs lie in the streets: point at one to see it, click it to send your hero to pick it up."
              spend_money_task_help="Spend coins in the town's shops: every coin you pay counts."
              skill_value_task_help="Raise the skill: the college's and the magic tower's courses teach it, and clothes can add to it."
              remove_clouds_task_help="Learn the storm wind in the magic tower, then cast it over the town with the spells button."
              heal_river_task_help="Learn the healing light in the magic tower, then cast it over the town with the spells button."
              map_character_task_help="Someone waits for you in the streets: click him to hear what he asks."
              too_weak_for_duel="You are too tired to duel. Rest first."
              very_few_mana_for_duel="You have too little magic for a duel: it takes 50. A red potion from the wonder shop brings magic back: drink it at home, in the kitchen, as the day's meal, before you eat that day."
              no_duel_opponent="Nobody is waiting for a duel here now."
              begin_special_duel="%opponent_name% waits for you. Duel now?"
              gather_gold="Catch the gold!" gather_gold_time_left="%time_left% s left"
              duel_win="You beat %opponent_name% and win %prize% coins!" duel_lose="You lost this duel."
              not_enough_mana="Not enough magic for this spell. A red potion from the wonder shop brings magic back: drink it at home, in the kitchen, as the day's meal, before you eat that day."
              subscribe_news="Get the newspaper for a week for %price% coins?"
              news_subscribed="The newspaper already comes to you."/>
    <gui><main_menu><new_game label="New game"/><continue label="Continue"/><high_scores label="Best players"/>
        <options label="Options"/><exit label="Leave"/></main_menu></gui>
    <interface menu="Menu"><tooltips spells="Cast a spell" read_news="Read the newspaper" time_units_panel="Time left today: %value% of %max_value%" magic_units_panel="Magic: %value% of %max_value%" morale_panel="Morale: %value% of %max_value%"/></interface>
    <job in_progress="Expert: %percent%%" in_progress_complete="Expert!" go_work="This is your job. Go to work now?"
         your_job=" (your job)">
        <info negative_morale="Morale -%morale% a shift" positive_morale="Morale +%morale% a shift"
              zero_morale="Morale unchanged" requirements_text="Needs:" building_disabled="The building is closed."/>
    </job>
    <spells in_progress="Learning: %percent%%"><info requirements_text="Needs:"/></spells>
    <skill_courses in_progress="Learning: %percent%%"><info improve_text="Improves:" requirements_text="Needs:" improve_param="%skill_name% +%count%" improve_max_param="%skill_name% up to +%count%"/></skill_courses>
    <trophy_room><places tooltip_info_text="This cup: place %place%"/></trophy_room>
    <task_names set_1="The first day" set_2="A vase and a lesson" set_3="The first duel" set_4="Errands about town"
        set_5="A finer life" set_6="The storm" set_7="After the storm" set_8="The green stream" set_9="The pilgrim"
        set_10="Free play"/>
    <duel_element_names fire="fire" wind="wind" water="water" energo="lightning"/>
    <duel_spell_info defence_duration="Shield against %element%, %duration_left% rounds"/>
    <spell_descs need_mana="Needs %mana% magic; 15% more if chosen in the book">
        <global vezun="Gold falls from the sky: catch it!" pir="A feast for the whole town."
                fanatizm="A storm wind: it blows clouds and crowds away."
                obrazec="A healing light: it cleans water and wakes old altars."
                stone="Hurls a stone of fire at your rival." spark="Strikes your rival with a spark of wind."/>
        <duel><attack fire="Fire: %value% damage" fire_duration="Fire: %value% damage for %duration% rounds"
                      wind="Wind: %value% damage" wind_duration="Wind: %value% damage for %duration% rounds"/></duel>
    </spell_descs>
    <screens>
        <titles do_work="Work" building_jobs="Jobs on offer" building_spell="Spells to learn" building_goods="Goods for sale" market_shop_cart="Your basket" building_food="Today's dishes"
                game_menu="Game menu" new_or_continue_game="You have a saved game: go on with it, or start a new one?"
                building_prepare_duel="Get ready" spells_book="Spells book" global_spell="Cast a spell" tasks="Tasks"
                task_progress="The race" sleep="Night" stats="Your hero" highscores="Best players"
                $(shops_title_texts)/>
        <use_spell hint="Draw the spell's figure in the circle, or pick it in the book."/>
        <sleep auto_relax_morale="+%value% morale" auto_relax_mana="+%value% magic" not_eat_time_penalty="-%value% time"
               morale_time_penalty="-%value% time" pets_morale="+%value% morale" furnitures_mana="+%value% magic"
               not_eat="-%value% morale" auto_relax_morale_label="A night's rest" auto_relax_mana_label="Magic rest"
               not_eat_time_penalty_label="Hungry morning" morale_time_penalty_label="Gloomy morning"
               pets_morale_label="Your pets" furnitures_mana_label="Your magic things" not_eat_label="Went to bed hungry">
            <tooltip auto_relax_morale="Sleep lifts the mood." auto_relax_mana="Sleep brings magic back."
                     not_eat_time_penalty="Hunger costs time tomorrow." morale_time_penalty="Low morale costs time."
                     pets_morale="Your pets cheer you up." furnitures_mana="Your lab gives magic."
                     not_eat="You went to bed hungry."/>
        </sleep>
        <statistics info="%character_name%, day %day%. Money earned: %total_money%. Score: %score%. Played: %time%."/>
        <options title="Options" sfx="Sounds" music="Music" full_screen="Full screen" custom_cursor="Game cursor"/>
        <highscores name_header="Name" days_header="Days done" points_header="Points" exit="Close"/>
$(menu_windows_texts)
    </screens>
    $(building_names)
    $(building_descs)
    <spell_names vezun="Gold rain" pir="Feast" fanatizm="Storm wind" obrazec="Healing light" stone="Fire stone" spark="Wind spark"/>
    <spell_group_names global="Town spells" duel="Duel spells"/>
    <goods_group_names lavka="Goods"/>
    <food_group_names taverna="Tavern"/>
    <tasks_short money="Have %money% coins" buy_goods="Buy a %name%" learn_spell="Learn %spell_name%" eat_food="Eat %food_name%"
                 duel_win="Win a duel" sleep="Sleep" have_fun="Have fun" visit_building="Call at the %building_name%"
                 talk_to_subject="Talk to %subject%" watch_performance="Watch the %name%" buy_pet="Buy the %name%"
                 buy_furniture="Buy a %name%" buy_clothing="Buy a %name%" buy_vehicle="Buy a %name%"
                 learn_skill_course="Learn %course_name%"/>
    <skill_names_stats charm="Charm" intellect="Intellect" health="Health"/>
    <clothings><info improve_skill="%skill_name% +%value%"/></clothings>
$(shops_texts)
XML
}

# The game menu (Escape or the HUD's menu button) and the main menu's
# new-or-continue question: text buttons over plates their background
# pictures draw (screens.sh); a button's node gives the plate's rectangle,
# its label is centred on it.
menu_windows_layout() {
  cat <<XML
    <game_menu position="440; 194" dimensions="400; 380">
        <title><text position="40; 24"/></title>
        <pause position="40; 76" dimensions="320; 40"/>
        <continue position="100; 150" dimensions="200; 44" text_key="root/screens/game_menu/@continue"/>
        <options position="100; 220" dimensions="200; 44" text_key="root/screens/game_menu/@options"/>
        <save_and_exit position="100; 290" dimensions="200; 44" text_key="root/screens/game_menu/@save_and_exit"/>
    </game_menu>
    <new_or_continue_game dimensions="480; 240" background="new_or_continue_game/background">
        <title><text position="40; 24" max_width="400"/></title>
        <new position="30; 170" dimensions="130; 44" text_key="root/screens/new_or_continue_game/@new"/>
        <continue position="175; 170" dimensions="130; 44" text_key="root/screens/new_or_continue_game/@continue"/>
        <cancel position="320; 170" dimensions="130; 44" text_key="root/screens/new_or_continue_game/@cancel"/>
    </new_or_continue_game>
XML
}

# Their fonts and colours: the menu button style both use, the pause text.
menu_windows_styles() {
  echo '    <button_styles><menu normal_font="main_16" active_font="main_16" selected_font="main_16" disabled_font="main_16" normal_color="40; 28; 16; 255" active_color="120; 60; 10; 255" selected_color="20; 14; 8; 255" disabled_color="120; 120; 120; 255" on_select_scale="1.05"/></button_styles>'
  local S='button_style="root/gui/button_styles/menu"'
  echo "    <game_menu>$(style pause)<continue $S/><options $S/><save_and_exit $S/></game_menu>"
  echo "    <new_or_continue_game><new $S/><continue $S/><cancel $S/></new_or_continue_game>"
}

menu_windows_texts() {
  echo '        <game_menu pause="The game is paused." continue="Go on playing" options="Options" save_and_exit="Save and leave"/>'
  echo '        <new_or_continue_game new="New game" continue="Continue" cancel="Cancel"/>'
}

# The buildings' names as their screens title them; the spell shop's
# building is always called "ministerstvo".
building_names() {
  local row name label
  printf '<building_names ministerstvo="Magic tower"'
  for row in "${BUILDINGS[@]}"; do
    read -r name _ _ label _ <<<"$row"
    printf ' %s="%s"' "$name" "${label//_/ }"
  done
  echo '/>'
}

# What each building's hover tooltip says under its name.
building_descs() {
  cat <<'XML'
    <building_desc dom="Sleep, eat and rest at home." ratusha="Jobs for every skill." colledge="Courses to raise your skills."
      bashnya="Learn spells and study magic." taverna="Meals that lift your morale." zoopark="Pets to keep you company."
      mebel="Furniture for your home." lavka="Goods, potions and charms." konushnya="A ride saves time on the road."
      teatr="Shows that lift your spirit." morf="A new look for your hero." atelie="Clothes to wear and dye."
      alchim="Rare wonders for magic." gazeta="The town's news each day." stadion="Duels of magic."/>
XML
}

# The building screen's own buttons (inside en.xml's building_screens).
screens_building_texts() {
  echo '        <do_work do_work_button="Work a shift" work_button="Work" back_button="Back" go_sleep_button="Sleep" exit_button="Leave"'
  echo '                 job_title="Your job:" wage_text="Wage:" wage="%wage% coins a shift" expert_progress="Towards expert:"'
  echo '                 expert_progress_prc="%percent%%" until_expert="Shifts until expert:" expert_done="You are an expert."'
  echo '                 carrier_progression="It leads to:" none_carrier="No job beyond it."/>'
}

# The texts under root/common (merged into en.xml's common element).
screens_common_texts() {
  echo 'price="%price% coins" spend_money="%money% coins to spend" price_text="Price: %price% coins" food_desc="Morale +%morale%" food_relax="Rest" tasty="Tasty!" relaxy="Restful!" already_eaten="You have eaten already today: eat again tomorrow." already_learned="You know this spell." not_enough_money="Not enough money: work earns it, and the town hall gives jobs." not_enough_time_units="Not enough time today." not_enough_morale="Not enough morale." spell_complete="Spell learned!" spell_complete_prc="%percent% learned" cant_learn_now="You cannot learn this now." disount_sign_text="Sale" disount_sign_value="-%value%%" ok="OK" task_winner_place_1="You won the race!" task_winner_place_2="Second place." task_winner_place_3="Third place." task_winner_place_4="Fourth place." click_to_next="Click to go on" skill_values="%value% / %max_value%" stat_panel_max="max" time="%hour%:%min%:%sec%" options_ok="OK" options_cancel="Cancel" game_not_saved="The game could not be saved in the folder %folder%: %cause%" game_not_saved_leave="The game could not be saved in the folder %folder%: %cause% Your last saved game is kept. Leave without saving?" saved_game_unreadable="Your saved game cannot be read. It is kept in your profile folder as %file%, and a new game begins." saved_game_not_kept="Your saved game cannot be read, and it could not be set aside either: it is left as it is, and no new game begins." complete_tutorial_first="Finish the first lessons first." wage="%wage% coins a shift" new_job="You have a new job!" cant_job_now="You cannot take this job now." news_subscribed="The newspaper comes to you for a week." want_eat="Hungry: eat in the tavern or your kitchen." eat_today="You have eaten today." can_go_eat_only="You are too hungry for anything but a meal." no_need_to_relax="You are rested already." all_upgrades_maked="Your home has every upgrade." building_not_available="Closed for now." skill_course_complete="Course finished!" skill_course_complete_prc="%percent%% learned" performance_desc="Fun %fun_factor%, morale +%morale%" performance_desc_mana="Fun %fun_factor%, magic +%mana%" performance_viewed="You have seen this show." pet_desc="Morale +%morale%, %price% coins" furniture_desc="Morale +%morale%" furniture_desc_magic="Magic +%magic%, rest +%magic_relax%" furniture_desc_alchim="Magic +%magic%, %price% coins" furniture_desc_both="Morale +%morale%, magic +%magic%, %price% coins" pets_title="Pets" vehicle_title="Ride" eyes_close="Too tired: the day is over." goods_needing_for_spells="Needed for the spell %spell_name%" goods_needing_for_skill_course="Needed for the course %skill_course_name%" goods_tooltip_defence="%type% defence +%value%" some_furnitures_needed="Buy some furniture first." building_info_work_here="You work here." gather_items_building_info="Something to gather here." building_info_spell_not_complete="Still to learn: %spell_name%" building_info_skill_course_not_complete="Course under way: %skill_course_name%"'
}
