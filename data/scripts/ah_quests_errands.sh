#!/usr/bin/env bash
# The second layer's quests after the archive's search (run by ah_quests.sh,
# whose level fragment this one's merges over): four townsfolk, each met in
# a building once the set before is done, each with a task set that sends
# the player about the town, and the outro after the last.
#
#   quest_3  the mayor at the town hall: a clerk's job done well, money put
#            by, a meal and a cup of tea at the tavern (set_4);
#   quest_4  the teacher at the college: the letters course and the wit it
#            brings, the teleport learned and cast, a book from the library's
#            shelf, a word with the teacher (set_5);
#   quest_5  the arena's master: a duel spell, a duel won, a comedy at the
#            theatre, a potion's price spent at the wonder shop (set_6: the
#            super market task would mark the first layer's "alchim", a
#            building this town has not, so the set marks the shop by the
#            coins spent there);
#   quest_6  the furniture maker: a lamp, a cat, the pony, a shirt, coins
#            spent at the stable and the market, a night at home (set_7),
#            whose end plays the outro. The coins go to shops that never
#            sell out (the stable has a mount the hero does not ride, the
#            market its potions): a player who bought every piece and pet
#            before could spend nothing more at the furniture shop or the
#            menagerie.
# As in ah_quests.sh, an answer that leaves the player in the building (a
# quest put off, the teacher thanked) brings the building's list back.
#
# Each quest's awards pay for the next set's purchases; a player may take an
# item instead and earn the difference at the town hall. The last quest gives
# none: its end is the outro and the game-over box, and an awards panel would
# arrive under the outro and stay under the box.
source "$(dirname "$0")/ah_lib.sh"

# The quest's offer: the character's question with an accept and a later
# answer; accepting starts the quest's set and closes the building.
# quest_dialog <quest> <set> <question's position>
quest_dialog() {
  local quest=$1 set=$2 position=$3
  cat <<XML
    <$quest pages_count="1" deny_skip="0.3">
      <page_1 spots="question" can_skip="false" input_transparancy="non_transparent">
        <question position="$position" dimensions="0; 0" pointer_offset="-10; -10" flip_vertical="false" tooltip_base="root/common/dialogs/baloon" text_key="root/dialogs/quests/$quest/@text" min_width="260" max_width="380" die_on_page="1" lines_offset="6" answers="accept; later" actions="show"><show show_time="0.2" alpha="1"/>
          <actions>
            <accept actions="activate_task_set; current_dialog_next_page; close_building_screen"><activate_task_set name="$set"/></accept>
            <later actions="current_dialog_next_page; show_tab_selector"/>
          </actions>
        </question>
      </page_1>
    </$quest>
XML
}

# A quest's record: after which set, where and who, its medals' days and
# its awards (coins, full morale or mana, or an item), or none when no coins
# are given.
# quest_record <quest> <after set> <building> <character> [<coins> <item> <item's skill> <its value>]
quest_record() {
  local quest=$1 after=$2 building=$3 character=$4 coins=${5:-} item=${6:-} skill=${7:-} value=${8:-}
  cat <<XML
      <$quest activate_after_task="$after" building="$building" character="$character" interior="" time_gold="2" time_silver="3" time_bronze="5">
        <actions actions="show_dialog"><show_dialog name="$quest"/></actions>
XML
  if [ -n "$coins" ]; then
    cat <<XML
        <awards actions="spend_money; set_max_morale; add_inventory_item">
          <spend_money value="-$coins"/>
          <set_max_morale/>
          <add_inventory_item name="$item" slot_name="$item" count="1" actions_base="root/scenes/main/quests/quests/$quest/awards/add_inventory_item/inventory_use_actions">
            <inventory_use_actions actions="change_skills; remove_from_inventory"><change_skills name="$skill" value="$value"/><remove_from_inventory name="$item"/></inventory_use_actions>
          </add_inventory_item>
        </awards>
XML
  fi
  echo "      </$quest>"
}

fragment level <<XML
<root><scenes><main>
  <characters>
    <!-- A look's head is the set's part index, from 0: the boy's set has
         four heads (0 to 3), the girl's nine (ah_menu_character.sh). -->
    <mayor char_set="boy_set" body="1" head="3" shirt="0" pantaloons="1" shoe="0"/>
    <teacher char_set="girl_set" body="1" head="4" shirt="1" skirt="0" shoe="1"/>
    <arena_master char_set="boy_set" body="1" head="2" shirt="1" pantaloons="1" shoe="1"/>
    <furniture_maker char_set="girl_set" body="1" head="6" shirt="0" skirt="1" shoe="1"/>
  </characters>
  <tasks>
    <set_4>
      <tasks tasks="get_job; job_expert; money; eat_food; relax" opponent_days_1="3" opponent_days_2="4" opponent_days_3="5" opponent_days_4="6">
        <get_job job_name="clerk"/>
        <job_expert job_name="clerk"/>
        <money value="200"/>
        <eat_food food_group="taverna" food_name="soup"/>
        <relax place="taverna" count="1"/>
      </tasks>
      <on_complete actions="set_quest_complete"><set_quest_complete name="quest_3"/></on_complete>
    </set_4>
    <set_5>
      <tasks tasks="learn_skill_course; skill_value; learn_spell; apply_spell; buy_goods; talk_to_subject" opponent_days_1="3" opponent_days_2="4" opponent_days_3="5" opponent_days_4="6">
        <learn_skill_course course_group="cathedral" course_name="letters">
          <on_complete actions="activate_character"><activate_character name="teacher_talk" activate="true" final="false"/></on_complete>
        </learn_skill_course>
        <skill_value skill_name="intellect" value="11"/>
        <learn_spell spell_group="global" spell_name="teleport"/>
        <apply_spell spell_group="global" spell_name="teleport" count="1"/>
        <buy_goods goods_group="biblioteka" goods_name="tale_book" count="1"/>
        <talk_to_subject subject="teacher" building="cathedral" active_after="learn_skill_course"/>
      </tasks>
      <on_complete actions="set_quest_complete"><set_quest_complete name="quest_4"/></on_complete>
    </set_5>
    <set_6>
      <tasks tasks="learn_spell; duel_win; watch_performance; spend_money" opponent_days_1="3" opponent_days_2="4" opponent_days_3="5" opponent_days_4="6">
        <learn_spell spell_group="duel" spell_name="stone"/>
        <duel_win need_win="1"/>
        <watch_performance performance_group="teatr" performance_name="comedy" count="1"/>
        <spend_money buildings="lavka_chudes" need_spend="20"/>
      </tasks>
      <on_complete actions="set_quest_complete"><set_quest_complete name="quest_5"/></on_complete>
    </set_6>
    <set_7>
      <tasks tasks="buy_furniture; buy_pet; buy_vehicle; buy_clothing; spend_money; sleep" opponent_days_1="3" opponent_days_2="4" opponent_days_3="5" opponent_days_4="6">
        <buy_furniture furniture_group="mebel" furniture_name="lamp2"/>
        <buy_pet pet_group="zoopark" pet_name="cat"/>
        <buy_vehicle vehicle_group="konushnya" vehicle_name="pony"/>
        <buy_clothing clothing_group="atelie" clothing_name="shirt_2"/>
        <spend_money buildings="konushnya; lavka" need_spend="10"/>
        <sleep active_after="buy_furniture; buy_pet; buy_vehicle; buy_clothing"/>
      </tasks>
      <on_complete actions="set_quest_complete; play_outro">
        <set_quest_complete name="quest_6"/>
        <play_outro path="cutscenes/outro.a3d" can_skip="true"/>
      </on_complete>
    </set_7>
  </tasks>
  <quests quests_count="6" characters="librarian; gardener; teacher_talk">
    <quests>
$(quest_record quest_3 set_3 cityhall mayor 120 clerk_seal morale 20)
$(quest_record quest_4 set_4 cathedral teacher 120 chalk intellect 1)
$(quest_record quest_5 set_5 stadion arena_master 150 laurel morale 30)
$(quest_record quest_6 set_6 mebel furniture_maker)
    </quests>
    <characters>
      <quest_3 position="40; 380" position_wide="300; 380" scale="1.0" mirror="false"/>
      <quest_4 position="40; 380" position_wide="300; 380" scale="1.0" mirror="false"/>
      <quest_5 position="40; 380" position_wide="300; 380" scale="1.0" mirror="false"/>
      <quest_6 position="40; 380" position_wide="300; 380" scale="1.0" mirror="false"/>
      <teacher_talk building="cathedral" character="teacher" position="40; 380" position_wide="300; 380" scale="1.0" mirror="false">
        <actions actions="show_dialog"><show_dialog name="teacher_talk"/></actions>
      </teacher_talk>
    </characters>
  </quests>
  <dialogs>
$(quest_dialog quest_3 set_4 "10; 182")
$(quest_dialog quest_4 set_5 "10; 182")
$(quest_dialog quest_5 set_6 "10; 182")
$(quest_dialog quest_6 set_7 "10; 182")
    <teacher_talk pages_count="1" deny_skip="0.3">
      <page_1 spots="question" can_skip="false" input_transparancy="non_transparent">
        <question position="10; 182" dimensions="0; 0" pointer_offset="-10; -10" flip_vertical="false" tooltip_base="root/common/dialogs/baloon" text_key="root/dialogs/quests/teacher_talk/@text" min_width="260" max_width="380" die_on_page="1" lines_offset="6" answers="thanks" actions="show"><show show_time="0.2" alpha="1"/>
          <actions>
            <thanks actions="subject_talked; activate_character; current_dialog_next_page; show_tab_selector">
              <subject_talked subject_name="teacher" building_name="cathedral"/>
              <activate_character name="teacher_talk" activate="false" final="true"/>
            </thanks>
          </actions>
        </question>
      </page_1>
    </teacher_talk>
  </dialogs>
</main></scenes></root>
XML

answer_styles() {
  echo "<answer_states><normal font=\"main_16\" color=\"90; 50; 20; 255\"/><active font=\"main_16\" color=\"200; 90; 20; 255\"/></answer_states>"
}
BALLOON_TEXT='font="main_16" color="40; 28; 16; 255"'
question_style() {
  echo "<$1><page_1><question $BALLOON_TEXT>$(answer_styles)</question></page_1></$1>"
}
fragment properties_en <<XML
<root>
  <scenes><main><dialogs>
    $(question_style quest_3)$(question_style quest_4)$(question_style quest_5)$(question_style quest_6)
    $(question_style teacher_talk)
  </dialogs></main></scenes>
</root>
XML

# The spend-money task's label over each of its buildings while coins are
# still to be spent there: a framed line above the building's task mark.
SPEND_TEXT=""
for state in normal active selected disabled; do
  SPEND_TEXT+=" ${state}_position=\"0; 0\" ${state}_font=\"main_16\" ${state}_color=\"40; 28; 16; 255\""
done
fragment properties <<XML
<root><common><spend_money_task offset="24; -34"><text$SPEND_TEXT/></spend_money_task></common></root>
XML

fragment texts <<XML
<root>
  <common spend_money="%money% coins to spend"/>
  <tasks relax_taverna="Drink a cup of spice tea at the Tavern" buy_furniture_lamp2="Buy an Oil lamp at the Furniture shop"
    buy_vehicle="Buy a %name% or a finer ride at the %group_name%" buy_super_market_item="Buy a potion at the Market or the Wonder shop"/>
  <tasks_short buy_furniture_lamp2="Buy an Oil lamp" buy_vehicle="Buy a %name% or better"/>
  <subjects teacher="the teacher"/>
  <subject_names teacher="the teacher"/>
  <map_item_info clerk_seal="Clerk's seal" chalk="Chalk" laurel="Laurel wreath"/>
  <goods_names_tooltips clerk_seal="Clerk's seal" chalk="Chalk" laurel="Laurel wreath"/>
  <dialogs><quests>
    <quest_3 text="The town hall is short of hands since the storm. Will you work as our clerk until you know the job, put some coins by, and keep your strength up at the Tavern?">
      <answers accept="I will start today." later="Not now."/>
    </quest_3>
    <quest_4 text="A good clerk should read well. Take the letters course here, learn the teleport in the Magic tower and try it once, buy a book at the Library, then come back and tell me.">
      <answers accept="I will study." later="Not now."/>
    </quest_4>
    <quest_5 text="The arena wants a new face! Learn a duel spell, win a duel here, then see a comedy at the Theatre and spend 20 coins at the Wonder shop.">
      <answers accept="I am ready." later="Not now."/>
    </quest_5>
    <quest_6 text="You have earned a home worth living in. Buy a lamp here, a cat at the Menagerie, the pony at the Stable and a new shirt at the Atelier, then sleep a night at home.">
      <answers accept="Gladly." later="Not now."/>
    </quest_6>
    <teacher_talk text="You read like a scholar now. Thank you for coming back!">
      <answers thanks="Thank you, teacher."/>
    </teacher_talk>
  </quests></dialogs>
</root>
XML
