#!/usr/bin/env bash
# The second layer's tasks and quests: the task sets of the town level, the
# quests that characters in the buildings offer between them with their
# dialogs, time limits and awards, the hidden-object scenes of the library
# ("biblioteka") and the gather-items garden ("sad"), the cut-scene after the
# garden's quest and its mini-game, and the screens these reach: the tasks
# screen, the task help boxes, the hidden-object panel with its hint, the
# gather-items tooltip, the awards window and the inventory screen. The
# pictures and animations are drawn by ah_quests_pictures.sh, which this
# script runs first.
#
# The story: the first set sends the player to the library, whose reading
# room hides eight things to find; the librarian then points to the garden,
# where the gardener offers the first quest (gather the fruit the storm shook
# down, sort it in a mini-game). Its end plays the harvest cut-scene and
# offers the quest's awards; the librarian then offers the second quest, a
# hidden-object scene in the library's archive, after which four more
# townsfolk offer their quests (ah_quests_errands.sh), the last of which
# plays the outro and so ends the story. A player who would rather stop
# early tells the librarian so when she thanks them for the first search;
# she asks once more ("librarian_end") before the outro plays. After the
# outro the town stays open (the game goes on), and its texts say so.
# A quest's character stands in its building's room at the left edge in the
# narrow area and further right in the wide one ("position_wide"), clear of
# the shop's item cards in each. The room opens without its list while its
# character speaks: an answer that leaves the player in the building ends
# with "show_tab_selector", which brings the list (or, for a building of
# several tabs, the tab selector) back as the talk ends.
source "$(dirname "$0")/ah_lib.sh"
bash "$(dirname "$0")/ah_quests_pictures.sh"

# The state styles of a button's text spot in the language skin.
spot_style() {
  local font=${2:-main_16}
  echo "<$1 normal_font=\"$font\" active_font=\"$font\" selected_font=\"$font\" disabled_font=\"$font\" normal_color=\"40; 28; 16; 255\" active_color=\"120; 60; 10; 255\" selected_color=\"20; 14; 8; 255\" disabled_color=\"120; 120; 120; 255\"/>"
}

# The hidden-object scenes: the items of each room, as the interiors name
# their objects (ah_quests_pictures.sh draws the same lists).
LIBRARY_ITEMS="book_1; book_2; book_3; candle; globe; key; quill; scroll"
ARCHIVE_ITEMS="page_1; page_2; page_3; page_4; inkpot; lamp; seal"
GARDEN_ITEMS="apple; cherry; pear; plum"

# A speech balloon page spot (the first layer's dialog form).
balloon() {
  local name=$1 position=$2 key=$3 page=${4:-1}
  echo "<$name position=\"$position\" dimensions=\"0; 0\" pointer_offset=\"-10; -10\" flip_vertical=\"false\" tooltip_base=\"root/common/dialogs/baloon\" text_key=\"$key\" min_width=\"240\" max_width=\"380\" die_on_page=\"$page\" actions=\"show\"><show show_time=\"0.2\" alpha=\"1\"/></$name>"
}

fragment level <<XML
<root><scenes><main>
  <params start_task_set="set_1"/>
  <!-- Where the tasks to learn a spell and to get a job lead (their mark
       over the building, their journal icon): this town's magic tower and
       town hall, not the first layer's. -->
  <scene_object_names learn_spell="castle" get_job="cityhall"/>
  <characters>
    <gardener char_set="boy_set" body="1" head="3" shirt="1" pantaloons="0" shoe="1"/>
    <librarian char_set="girl_set" body="1" head="7" shirt="0" skirt="1" shoe="0"/>
  </characters>
  <tasks merge="replace">
    <set_1>
      <tasks tasks="visit_building; hos" opponent_days_1="2" opponent_days_2="3" opponent_days_3="4" opponent_days_4="5">
        <visit_building building_name="biblioteka"/>
        <hos building_name="biblioteka" interior_name="biblioteka_hos" items="$LIBRARY_ITEMS" active_after="visit_building" after_complete_character="librarian" after_interior_name="biblioteka"/>
      </tasks>
    </set_1>
    <set_2>
      <tasks tasks="visit_building; gather_items; wait_for_mark" opponent_days_1="3" opponent_days_2="4" opponent_days_3="5" opponent_days_4="6">
        <visit_building building_name="sad"/>
        <gather_items building="sad" items_name="$GARDEN_ITEMS" marked_buildings="sad" active_after="visit_building">
          <on_complete actions="activate_character"><activate_character name="gardener" activate="true" final="true"/></on_complete>
        </gather_items>
        <wait_for_mark mark="fruit_sorted" building="sad" active_after="gather_items"/>
      </tasks>
      <on_complete actions="set_quest_complete; play_animation3d">
        <set_quest_complete name="quest_1"/>
        <play_animation3d path="cutscenes/harvest.a3d" can_skip="true"/>
      </on_complete>
    </set_2>
    <set_3>
      <tasks tasks="hos" opponent_days_1="2" opponent_days_2="3" opponent_days_3="4" opponent_days_4="5">
        <hos building_name="biblioteka" interior_name="biblioteka_archive" items="$ARCHIVE_ITEMS" after_interior_name="biblioteka"/>
      </tasks>
      <on_complete actions="set_quest_complete"><set_quest_complete name="quest_2"/></on_complete>
    </set_3>
  </tasks>
  <!-- A quest's character stands at the left of the room and its question
       above it, below the room's title: the cards of the building's items
       open right of them (from x 440), beside the scroll. -->
  <quests quests_count="2" characters="librarian; gardener">
    <quests>
      <quest_1 activate_after_task="set_1" building="sad" character="gardener" interior="" time_gold="2" time_silver="3" time_bronze="5">
        <actions actions="show_dialog"><show_dialog name="quest_1"/></actions>
        <awards actions="spend_money; set_max_morale; add_inventory_item">
          <spend_money value="-150"/>
          <set_max_morale/>
          <add_inventory_item name="apple_pie" slot_name="apple_pie" count="2" actions_base="root/scenes/main/quests/quests/quest_1/awards/add_inventory_item/inventory_use_actions">
            <inventory_use_actions actions="change_skills; remove_from_inventory"><change_skills name="morale" value="25"/><remove_from_inventory name="apple_pie"/></inventory_use_actions>
          </add_inventory_item>
        </awards>
      </quest_1>
      <quest_2 activate_after_task="set_2" building="biblioteka" character="librarian" interior="biblioteka" time_gold="1" time_silver="2" time_bronze="3">
        <actions actions="show_dialog"><show_dialog name="quest_2"/></actions>
        <awards actions="spend_money; set_max_mana; add_inventory_item">
          <spend_money value="-200"/>
          <set_max_mana/>
          <add_inventory_item name="ink_potion" slot_name="ink_potion" count="1" actions_base="root/scenes/main/quests/quests/quest_2/awards/add_inventory_item/inventory_use_actions">
            <inventory_use_actions actions="change_skills; remove_from_inventory"><change_skills name="magic_units" value="30"/><remove_from_inventory name="ink_potion"/></inventory_use_actions>
          </add_inventory_item>
        </awards>
      </quest_2>
    </quests>
    <characters>
      <quest_1 position="40; 380" position_wide="300; 380" scale="1.0" mirror="false"/>
      <quest_2 position="40; 380" position_wide="300; 380" scale="1.0" mirror="false"/>
      <librarian building="biblioteka" character="librarian" position="40; 380" position_wide="300; 380" scale="1.0" mirror="false">
        <actions actions="show_dialog"><show_dialog name="librarian_thanks"/></actions>
      </librarian>
      <gardener building="sad" character="gardener" position="40; 380" position_wide="300; 380" scale="1.0" mirror="false">
        <actions actions="show_dialog"><show_dialog name="gardener_sorting"/></actions>
      </gardener>
    </characters>
  </quests>
  <!-- The placeholder panel of a mini-game names it ("MiniGame: " and the
       name): the name reads as a title, as far as an XML name can. -->
  <mini_games>
    <Fruit-sorting>
      <on_complete actions="set_mark; activate_character">
        <set_mark name="fruit_sorted"/>
        <activate_character name="gardener" activate="false" final="true"/>
      </on_complete>
    </Fruit-sorting>
  </mini_games>
  <dialogs>
    <!-- A question's answers are centred on its own lines: the librarian's
         thanks is as wide as its longest answer, which would otherwise
         reach into the balloon's frame. -->
    <librarian_thanks pages_count="1" deny_skip="0.3">
      <page_1 spots="question" can_skip="false" input_transparancy="non_transparent">
        <question position="10; 182" dimensions="0; 0" pointer_offset="-10; -10" flip_vertical="false" tooltip_base="root/common/dialogs/baloon" text_key="root/dialogs/quests/librarian_thanks/@text" min_width="380" max_width="380" die_on_page="1" lines_offset="6" answers="garden; rest" actions="show"><show show_time="0.2" alpha="1"/>
          <actions>
            <garden actions="current_dialog_next_page; show_tab_selector"/>
            <rest actions="current_dialog_next_page; show_dialog"><show_dialog name="librarian_end"/></rest>
          </actions>
        </question>
      </page_1>
    </librarian_thanks>
    <librarian_end pages_count="1" deny_skip="0.3">
      <page_1 spots="question" can_skip="false" input_transparancy="non_transparent">
        <question position="10; 182" dimensions="0; 0" pointer_offset="-10; -10" flip_vertical="false" tooltip_base="root/common/dialogs/baloon" text_key="root/dialogs/quests/librarian_end/@text" min_width="260" max_width="380" die_on_page="1" lines_offset="6" answers="end; go_on" actions="show"><show show_time="0.2" alpha="1"/>
          <actions>
            <end actions="current_dialog_next_page; play_outro"><play_outro path="cutscenes/outro.a3d" can_skip="true"/></end>
            <go_on actions="current_dialog_next_page; show_tab_selector"/>
          </actions>
        </question>
      </page_1>
    </librarian_end>
    <quest_1 pages_count="1" deny_skip="0.3">
      <page_1 spots="question" can_skip="false" input_transparancy="non_transparent">
        <question position="10; 182" dimensions="0; 0" pointer_offset="-10; -10" flip_vertical="false" tooltip_base="root/common/dialogs/baloon" text_key="root/dialogs/quests/quest_1/@text" min_width="260" max_width="380" die_on_page="1" lines_offset="6" answers="accept; later" actions="show"><show show_time="0.2" alpha="1"/>
          <actions>
            <accept actions="activate_task_set; activate_character; current_dialog_next_page; close_building_screen">
              <activate_task_set name="set_2"/><activate_character name="librarian" activate="false" final="true"/>
            </accept>
            <later actions="current_dialog_next_page; show_tab_selector"/>
          </actions>
        </question>
      </page_1>
    </quest_1>
    <gardener_sorting pages_count="1" deny_skip="0.3">
      <page_1 spots="question" can_skip="false" input_transparancy="non_transparent">
        <question position="10; 182" dimensions="0; 0" pointer_offset="-10; -10" flip_vertical="false" tooltip_base="root/common/dialogs/baloon" text_key="root/dialogs/quests/gardener_sorting/@text" min_width="260" max_width="380" die_on_page="1" lines_offset="6" answers="sort; later" actions="show"><show show_time="0.2" alpha="1"/>
          <actions>
            <sort actions="current_dialog_next_page; start_mini_game"><start_mini_game name="Fruit-sorting"/></sort>
            <later actions="current_dialog_next_page; show_tab_selector"/>
          </actions>
        </question>
      </page_1>
    </gardener_sorting>
    <quest_2 pages_count="1" deny_skip="0.3">
      <page_1 spots="question" can_skip="false" input_transparancy="non_transparent">
        <question position="10; 182" dimensions="0; 0" pointer_offset="-10; -10" flip_vertical="false" tooltip_base="root/common/dialogs/baloon" text_key="root/dialogs/quests/quest_2/@text" min_width="260" max_width="380" die_on_page="1" lines_offset="6" answers="accept; later" actions="show"><show show_time="0.2" alpha="1"/>
          <actions>
            <accept actions="activate_task_set; current_dialog_next_page"><activate_task_set name="set_3"/></accept>
            <later actions="current_dialog_next_page; show_tab_selector"/>
          </actions>
        </question>
      </page_1>
    </quest_2>
  </dialogs>
  <interiors-parallax><biblioteka enabled="false"/><biblioteka_hos enabled="false"/><biblioteka_archive enabled="false"/><sad enabled="false"/></interiors-parallax>
</main></scenes></root>
XML

answer_styles() {
  echo "<answer_states><normal font=\"main_16\" color=\"90; 50; 20; 255\"/><active font=\"main_16\" color=\"200; 90; 20; 255\"/></answer_states>"
}
# What the garden's kitchen and the library's shelf sell. The shelf has one
# of each piece. The Book of tales is a keepsake that stays in the bag: the
# teacher's "Buy a Book of tales" counts a book held when her set begins,
# so a player who bought it before is not left with a task the empty shelf
# can never meet (a book read and gone would leave just that). The map is
# read once for its magic. A catalogue's
# "groups" list names every shop's group, the other shops' groups (the
# tavern's, the goods shop's) with these; fragments merge in the order of
# their names and a later list replaces an earlier one, so this fragment is
# named to come after every group script's own.
fragment level quests_catalogues <<XML
<root><scenes><main>
  <foods groups="taverna; sad">
    <sad foods="apple_juice; cherry_tart">
      <apple_juice price="4" time="1" morale="2" food="true" skills="morale"><skills><morale value="2"/></skills></apple_juice>
      <cherry_tart price="9" time="2" morale="5" food="true" skills="morale"><skills><morale value="5"/></skills></cherry_tart>
    </sad>
  </foods>
  <goods groups="lavka; biblioteka">
    <biblioteka goods="tale_book; town_map">
      <tale_book price="15" inventory="true"/>
      <town_map price="20" inventory="true"><actions actions="change_skills; remove_from_inventory"><change_skills name="magic_units" value="10"/><remove_from_inventory name="biblioteka_town_map"/></actions></town_map>
    </biblioteka>
  </goods>
</main></scenes></root>
XML

# The balloons' and questions' fonts live in the language skin beside the
# level's dialogs, and so do the answers' styles.
BALLOON_TEXT='font="main_16" color="40; 28; 16; 255"'
fragment properties_en <<XML
<root>
  <scenes><main><dialogs>
    <librarian_thanks><page_1><question $BALLOON_TEXT>$(answer_styles)</question></page_1></librarian_thanks>
    <librarian_end><page_1><question $BALLOON_TEXT>$(answer_styles)</question></page_1></librarian_end>
    <quest_1><page_1><question $BALLOON_TEXT>$(answer_styles)</question></page_1></quest_1>
    <quest_2><page_1><question $BALLOON_TEXT>$(answer_styles)</question></page_1></quest_2>
    <gardener_sorting><page_1><question $BALLOON_TEXT>$(answer_styles)</question></page_1></gardener_sorting>
  </dialogs></main></scenes>
</root>
XML

fragment texts <<XML
<root>
  <building_names biblioteka="Library" sad="Garden"/>
  <building_desc biblioteka="the Library" sad="the Garden"/>
  <tasks hos="Find the hidden things" gather_items="Gather the fruit in the Garden"
    gather_items_apple="Gather the fallen fruit in the Garden" gather_items_cherry="Gather the cherries in the Garden"
    gather_items_pear="Gather the pear in the Garden" gather_items_plum="Gather the plum in the Garden"
    wait_for_mark_fruit_sorted="Help the gardener sort the fruit in the %building_name%"/>
  <tasks_short visit_building="Call at the %building_name%"/>
  <hos text_with_count="%name% (%count%)">
    <item_names book="Book" candle="Candle" globe="Globe" key="Key" quill="Quill" scroll="Scroll"
      page="Lost page" inkpot="Inkpot" lamp="Lamp" seal="Seal"/>
  </hos>
  <gather_items apple="Apple" cherry="Cherries" pear="Pear" plum="Plum"/>
  <messages gather_items_task_help_apple="The storm shook the fruit down all over the Garden. Go there and pick up every apple, cherry, pear and plum you see."
    gather_items_task_help_cherry="Some cherries still lie in the Garden grass. Go there and pick them up."
    gather_items_task_help_pear="A pear still lies in the Garden. Go there and pick it up."
    gather_items_task_help_plum="A plum still lies in the Garden. Go there and pick it up."
    task_complete_help="This task is done. Look at the other tasks in your journal."
    inventory_item_added="You got: %name%."/>
  <food_names apple_juice="Apple juice" cherry_tart="Cherry tart"/>
  <food_button_names apple_juice="Apple juice" cherry_tart="Cherry tart"/>
  <goods_names tale_book="Book of tales" town_map="Map of the town"/>
  <goods_button_names tale_book="Book of tales" town_map="Map of the town"/>
  <food_group_names sad="The garden's kitchen"/>
  <goods_group_names biblioteka="The library's shelf"/>
  <map_item_info apple_pie="Apple pie" ink_potion="Ink potion"/>
  <goods_names_tooltips apple_pie="Apple pie" ink_potion="Ink potion" biblioteka_tale_book="Book of tales"
    biblioteka_town_map="Map of the town"/>
  <screens>
    <tasks no_quest="No task now. People in the town may need a helper: look into the buildings."
      current_state="Quest: %n_days% days left for the %result% result." quest_result_failed="Quest: too late for a medal, but finish it all the same.">
      <tooltips tasks_tab="Your tasks" stat_tab="Your statistics"/>
    </tasks>
    <quest_results gold="gold" silver="silver" bronze="bronze"/>
    <statistics info="Day %day%. Money earned: %total_money%. Score: %score%. Played: %time%."/>
  </screens>
  <dialogs><quests>
    <librarian_thanks text="You found them all, thank you! The gardener in the Garden is looking for a helper too: the storm shook his trees. Will you go and see him?">
      <answers garden="I am on my way." rest="I have done enough: let my story end here."/>
    </librarian_thanks>
    <librarian_end text="End your story now? The last page of it is told at once. The town stays open afterwards, and the gardener and the others still hope for your help.">
      <answers end="Yes, end my story now." go_on="No, I will go on helping."/>
    </librarian_end>
    <quest_1 text="The storm last night shook my trees and the fruit lies everywhere. Will you gather it and help me sort it? Be quick and you shall have a fine reward.">
      <answers accept="Gladly, I will help." later="Not now."/>
    </quest_1>
    <gardener_sorting text="You found every fruit! Now help me sort them into the baskets.">
      <answers sort="Let us sort them." later="In a moment."/>
    </gardener_sorting>
    <quest_2 text="Pages of the town's chronicle went missing in the archive. Could you find them for me, with the inkpot, the lamp and my seal?">
      <answers accept="I will find them." later="Not now."/>
    </quest_2>
  </quests></dialogs>
  <cutscenes><harvest>
    <phrase_1 text="The Garden's trees stand calm again."/>
    <phrase_2 text="Baskets full of apples, pears, plums and cherries!"/>
    <phrase_3 text="Thank you, friend. Tonight the whole town eats apple pie."/>
  </harvest>
  <outro>
    <phrase_1 text="And so the days in Ash Hollow went by."/>
    <phrase_2 text="The town will long remember its helper."/>
  </outro></cutscenes>
  <gui><awards-control title="Quest complete!" description="Choose your award:">
    <tooltip spend_money="%count% coins" max_morale_money="Full morale" max_mana_money="Full magic"
      max_max_morale_mane_money="Full morale and magic" add_inventory_item="%count% x %name%"/>
  </awards-control></gui>
  <interface exit="Leave"/>
  <common goods_skills_morale_desc="Morale +%value%" goods_skills_magic_units_desc="Magic +%value%"/>
</root>
XML

bash "$(dirname "$0")/ah_quests_errands.sh"
bash "$(dirname "$0")/ah_quests_screens.sh"
