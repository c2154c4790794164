#!/usr/bin/env bash
# The designs of the screens the second layer's tasks and quests reach (run
# by ah_quests.sh): the journal (tasks screen) with its task lines, quest
# texts and statistics tab; the task help boxes; the hidden-object panel and
# its hint; the gather-items blink and tooltip; the awards window; the
# cut-scene's skip button; the inventory screen, its tooltips and the box
# telling of a new item. Positions in the common skin, fonts, colours and
# language-bound places in the language skin, texts in en.xml. Also where
# the town marks a building the player has a task at: its outline frames
# the building's door sign.
source "$(dirname "$0")/ah_lib.sh"

# spot <name> <x; y> [image base]: a button spot in every state at one place,
# with its images when given (the scene's pictures by state).
spot() {
  local name=$1 at=$2 base=${3:-}
  local images=""
  [ -n "$base" ] && images=" normal_image=\"${base}_normal\" active_image=\"${base}_active\" selected_image=\"${base}_selected\" disabled_image=\"${base}_normal\""
  echo "<$name normal_position=\"$at\" active_position=\"$at\" selected_position=\"$at\" disabled_position=\"$at\"$images/>"
}
# The first layer's plain button: its back and its caption.
BUTTON_BACK='<back normal_image="gui/buttons/button_normal" active_image="gui/buttons/button_active" selected_image="gui/buttons/button_selected" disabled_image="gui/buttons/button_normal"/>'
BUTTON_TEXT='<text normal_position="80; 22" active_position="80; 22" selected_position="80; 23" disabled_position="80; 22" h_align="center" v_align="center"/>'
# The cut-scene's skip button: the intro's wide button and its centred title
# (the button reads "back" and "title"), clear of the screen's bottom edge.
CUT_SCENE_SKIP='<back normal_image="buttons/wide_normal" active_image="buttons/wide_active" selected_image="buttons/wide_selected" disabled_image="buttons/wide_disabled"/><title normal_position="100; 24" active_position="100; 24" selected_position="100; 25" disabled_position="100; 24" h_align="center" v_align="center"/>'
# text_style <name> [font] [colour]: a language skin text node.
text_style() {
  echo "<$1 font=\"${2:-main_16}\" color=\"${3:-40; 28; 16; 255}\"/>"
}
state_text() {
  local font=${2:-main_16}
  echo "<$1 normal_font=\"$font\" active_font=\"$font\" selected_font=\"$font\" disabled_font=\"$font\" normal_color=\"40; 28; 16; 255\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"90; 90; 90; 255\"/>"
}

# A task line's layout, the plain one and the completed one (whose check box
# shows the tick and whose description the crossing strikes through): the
# journal's own line picture, as wide as the line so that the check box
# lies on it, and low enough that the longest set's lines fit between the
# tabs and the quest's text.
TASK_LINE_H=60
task_line() {
  local name=$1 box=$2
  local line="gui/windows/journal_line"
  cat <<XML
<$name>
  <back normal_image="$line" active_image="$line" selected_image="$line" disabled_image="$line" normal_position="0; 0" active_position="0; 0" selected_position="0; 0" disabled_position="0; 0"/>
  <check_box normal_image="$box" active_image="$box" selected_image="$box" disabled_image="$box" normal_position="590; 14" active_position="590; 14" selected_position="590; 14" disabled_position="590; 14"/>
  $(spot icon "8; 2")
  <description normal_position="80; 20" active_position="80; 20" selected_position="80; 20" disabled_position="80; 20" max_width="490"/>
  $(spot complete "80; 26")
</$name>
XML
}

# A place for each task of the longest set (six): the lines take them in
# order, and a line without a place would stand at the window's corner,
# under the tabs.
TASK_LINES=6
task_positions() {
  local n
  for n in $(seq 1 $TASK_LINES); do
    echo "<task_$n position=\"80; $((60 + (n - 1) * (TASK_LINE_H + 2)))\" dimensions=\"640; $TASK_LINE_H\"/>"
  done
}

# A message box like the first layer's task help box, with its buttons.
help_box() {
  cat <<XML
<$1>
  <back_panel spots="image_1; text"><image_1 image="gui/message_box/back" position="0; 0"/><text position="24; 24" max_width="430"/></back_panel>
  <buttons>
    <yes position="60; 160" dimensions="160; 44" spots="image; text"><image normal_image="gui/message_box/button_normal" active_image="gui/message_box/button_active" selected_image="gui/message_box/button_selected" disabled_image="gui/message_box/button_normal"/><text text_key="root/buttons/@yes" normal_position="14; 12" active_position="14; 12" selected_position="14; 13" disabled_position="14; 12"/></yes>
    <no position="260; 160" dimensions="160; 44" spots="image; text"><image normal_image="gui/message_box/button_normal" active_image="gui/message_box/button_active" selected_image="gui/message_box/button_selected" disabled_image="gui/message_box/button_normal"/><text text_key="root/buttons/@no" normal_position="14; 12" active_position="14; 12" selected_position="14; 13" disabled_position="14; 12"/></no>
    <ok position="160; 160" dimensions="160; 44" spots="image; text"><image normal_image="gui/message_box/button_normal" active_image="gui/message_box/button_active" selected_image="gui/message_box/button_selected" disabled_image="gui/message_box/button_normal"/><text text_key="root/buttons/@ok" normal_position="14; 12" active_position="14; 12" selected_position="14; 13" disabled_position="14; 12"/></ok>
  </buttons>
</$1>
XML
}
help_box_lang() {
  echo "<$1><back_panel>$(text_style text)</back_panel><buttons>$(for b in yes no ok; do echo "<$b>$(state_text text | sed 's|/>| font="main_16" color="40; 28; 16; 255"/>|')</$b>"; done)</buttons></$1>"
}

fragment properties <<XML
<root>
  <gui>
    <game_screens>
      <tasks position="240; 124" dimensions="800; 520" title_back_position="250; 8">
        <title><text position="400; 34" h_align="center" v_align="center"/></title>
        <tab_button>
          <tasks position="28; 14" dimensions="120; 40">$(spot icon "0; 0")</tasks>
          <stat position="652; 14" dimensions="120; 40">$(spot icon "0; 0")</stat>
        </tab_button>
        <tasks_control position="0; 0" dimensions="800; 520"/>
        <stats_panel position="0; 0" dimensions="800; 520"/>
        <positions merge="replace">$(task_positions)</positions>
        $(task_line task_line gui/windows/task_box)
        $(task_line task_line_complete gui/windows/task_check)
        <text_no_quest position="230; 150" dimensions="500; 120"/>
        <image_no_quest path="journal/no_quest" position="80; 150"/>
        <text_quest_progress position="80; 436" dimensions="640; 24"/>
        <text_quest_failed position="80; 436" dimensions="640; 24"/>
        <exit position="320; 466" dimensions="160; 44">$BUTTON_BACK$BUTTON_TEXT</exit>
        <stats position="40; 72" dimensions="480; 200">
          <skill_panel><icon position="0; 0"/><title position="50; 8"/><values position="380; 8"/></skill_panel>
          <skills>
            <charm position="0; 0" title_offset="50; 8"><progress image="gui/windows/stats/progress" position="160; 12"/><progress_back image="gui/windows/stats/progress_back" position="158; 10"/></charm>
            <health position="0; 60" title_offset="50; 8"><progress image="gui/windows/stats/progress" position="160; 12"/><progress_back image="gui/windows/stats/progress_back" position="158; 10"/></health>
            <intellect position="0; 120" title_offset="50; 8"><progress image="gui/windows/stats/progress" position="160; 12"/><progress_back image="gui/windows/stats/progress_back" position="158; 10"/></intellect>
          </skills>
        </stats>
        <stats-info position="40; 280" dimensions="480; 160"><info position="0; 0" max_width="460"/></stats-info>
        <stats-hero-image position="560; 70" dimensions="200; 260"><subject_image scale="0.8" offset="100; 250"/></stats-hero-image>
        <stats-vehicle position="540; 340" dimensions="220; 50"><title position="0; 0"/><vehicle position="0; 20"/></stats-vehicle>
        <stats-pets position="540; 390" dimensions="220; 60" slots_start_offset="0; 24" slots_dx="60"><title position="0; 0"/></stats-pets>
      </tasks>
      <hos_panel position="280; 580" dimensions="720; 120" content_position="140; 8" content_dimensions="390; 104"
        items_padding="8; 6" columns="2" hint_recharged_sound_time="10" exit_bounds_position="0; 0" exit_bounds_dimensions="0; 0">
        <background path="gui/windows/hos_panel" position="0; 0"/>
        <hint position="16; 12" dimensions="96; 96" animation_normal="hos/hint_normal" animation_active="hos/hint_active"
          animation_selected="hos/hint_selected" animation_disabled="hos/hint_disabled"/>
        <menu position="552; 38" dimensions="160; 44">$BUTTON_BACK$BUTTON_TEXT</menu>
      </hos_panel>
      <inventory position="0; 0" dimensions="1280; 800" index_offset="42; 38" items_rect_pos="400; 270"
        items_rect_dim="480; 250" items_columns="6" tooltip_info_rt_pos="900; 270" back_position="360; 190" close_mask_position="866; 204"/>
    </game_screens>
    <hint-control start_offset="48; 48" scale="1.0"/>
    <gather-items-control>
      <blink-animation path="gui/gather/blink"/>
      <tooltip offset="-20; -44"><title normal_position="0; 0" active_position="0; 0" selected_position="0; 0" disabled_position="0; 0"/></tooltip>
    </gather-items-control>
    <disappearing_effect speed="20" accel="10"/>
    <inventory-screen><tooltip skills_offset_y="22"/></inventory-screen>
    <awards-control>
      <background path="gui/windows/awards_back"/>
      <slots><slot-0 position="52; 120"/><slot-1 position="212; 120"/><slot-2 position="372; 120"/></slots>
      <button>$(spot icon "0; 0")$(spot count "8; 72")</button>
      <tooltip skills_offset_y="22"/>
    </awards-control>
    <animation-3d-control>
      <skip position="800; 700" dimensions="200; 48">$CUT_SCENE_SKIP</skip>
      <skip_wide position="1056; 700" dimensions="200; 48">$CUT_SCENE_SKIP</skip_wide>
    </animation-3d-control>
    <message_box>
      $(help_box skill_value_task_help_dialog)
      $(help_box spend_money_task_help_dialog)
      $(help_box map_items_task_help_dialog)
      <inventory_item_added>
        <back_panel spots="image_1; image_2; text"><image_1 image="gui/message_box/back" position="0; 0"/><image_2 position="24; 24"/><text position="160; 40" max_width="300"/></back_panel>
        <buttons><ok position="160; 160" dimensions="160; 44" spots="image; text"><image normal_image="gui/message_box/button_normal" active_image="gui/message_box/button_active" selected_image="gui/message_box/button_selected" disabled_image="gui/message_box/button_normal"/><text text_key="root/buttons/@ok" normal_position="14; 12" active_position="14; 12" selected_position="14; 13" disabled_position="14; 12"/></ok></buttons>
      </inventory_item_added>
    </message_box>
  </gui>
  <common>
    <current_task>$(for building in dom cityhall cathedral castle taverna zoopark mebel lavka konushnya teatr atelie \
      lavka_chudes stadion biblioteka sad; do echo "<$building offset=\"125; -9\"/>"; done)</current_task>
    <arrive_controllers>
      <task_help start_speed="900" delta_speed="3000"/>
      <awards start_speed="900" delta_speed="3000"/>
      <inventory_item_added start_speed="900" delta_speed="3000"/>
      <inventory_screen start_speed="1000" delta_speed="3000"/>
    </arrive_controllers>
    <tooltips><inventory frame_image="gui/windows/tooltip_frame"><border left="6" top="6" right="6" bottom="6"/><padding left="10" top="8" right="10" bottom="8"/></inventory></tooltips>
  </common>
</root>
XML

fragment properties_en <<XML
<root>
  <gui>
    <game_screens>
      <tasks>
        <exit>$(state_text text)</exit>
        <title><text font="title_24" color="60; 30; 10; 255"/></title>
        $(for line in task_line task_line_complete; do echo "<$line>$(state_text description)</$line>"; done)
        <text_no_quest font="main_16" color="60; 40; 20; 255" align="center" rect_alignment_hor="center" rect_alignment_ver="center"/>
        <text_quest_progress font="main_16" color="40; 90; 30; 255" align="center" rect_alignment_hor="center"/>
        <text_quest_failed font="main_16" color="150; 40; 30; 255" align="center" rect_alignment_hor="center"/>
        <stats><skill_panel>$(text_style title)$(text_style values)</skill_panel></stats>
        <stats-info>$(text_style info)</stats-info>
        <stats-vehicle>$(text_style title small_12)</stats-vehicle>
        <stats-pets>$(text_style title small_12)</stats-pets>
      </tasks>
      <hos_panel color="60; 36; 16; 255" taken_color="160; 150; 130; 255" font="main_16"><menu>$(state_text text)</menu></hos_panel>
      <inventory index_font="small_12" index_color="40; 28; 16; 255"/>
    </game_screens>
    <gather-items-control><tooltip>$(state_text title)</tooltip></gather-items-control>
    <awards-control>
      <title position="0; 24" dimensions="520; 40" font="title_24" color="60; 30; 10; 255" max_width="500" rect_alignment_hor="center" h_align="center"/>
      <description position="0; 70" dimensions="520; 30" font="main_16" color="40; 28; 16; 255" max_width="500" rect_alignment_hor="center" h_align="center"/>
      <button>$(state_text count)</button>
      <tooltip><title position="0; 0" font="main_16" color="40; 28; 16; 255" max_width="260"/>
        <morale><text font="small_12" color="40; 90; 30; 255" max_width="260"/></morale>
        <magic_units><text font="small_12" color="30; 50; 140; 255" max_width="260"/></magic_units></tooltip>
    </awards-control>
    <inventory-screen><tooltip><text font="main_16" color="40; 28; 16; 255" max_width="260"/>
      <morale><text font="small_12" color="40; 90; 30; 255" max_width="260"/></morale>
      <magic_units><text font="small_12" color="30; 50; 140; 255" max_width="260"/></magic_units></tooltip></inventory-screen>
    <animation-3d-control><skip>$(state_text title)</skip><skip_wide>$(state_text title)</skip_wide></animation-3d-control>
    <message_box>
      $(help_box_lang skill_value_task_help_dialog)
      $(help_box_lang spend_money_task_help_dialog)
      $(help_box_lang map_items_task_help_dialog)
      $(help_box_lang inventory_item_added)
    </message_box>
  </gui>
</root>
XML
