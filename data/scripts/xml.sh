#!/usr/bin/env bash
# The XML of the sample content: the level "main" (scene description and
# the level folder's layout), the application and skin files, the English
# texts and the resource manifests.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/town.sh"
source "$(dirname "$0")/screens_xml.sh"
source "$(dirname "$0")/dialogs_xml.sh"
source "$(dirname "$0")/shops_xml.sh"
source "$(dirname "$0")/designs_xml.sh"

# Way points: each building has its door and a street point below it; the
# street points of a row form a road, and the rows join at both ends. The
# last point is the pilgrim's stand (the tenth set's map character), off the
# town hall's street point and on no way between others, so that closing
# it while he stands there cuts no road.
# The pilgrim's stand, in the gap between the town hall and the college
# above the street; the herbs lie at street points of the top and middle
# rows (the magic tower's, the furniture shop's and the theatre's).
PILGRIM_X=495
PILGRIM_Y=200
HERBS=("herb_1 point_8" "herb_2 point_14" "herb_3 point_20")
PILGRIM_POINT=point_$((2 * ${#BUILDINGS[@]} + 1))
PILGRIM_STREET=point_4
points_xml() {
  local count=${#BUILDINGS[@]} names="" i
  for ((i = 0; i < count; i++)); do
    names+="point_$((2 * i + 1)); point_$((2 * i + 2)); "
  done
  names+=$PILGRIM_POINT
  echo "    <subject_points names=\"$names\">"
  for ((i = 0; i < count; i++)); do
    read -r x y < <(building_xy "$i")
    local door=$((2 * i + 1)) street=$((2 * i + 2))
    local cx=$((x + BUILDING_W / 2)) links="point_$door"
    echo "        <point_$door position=\"$cx; $((y + BUILDING_H + 10))\" dimensions=\"0; 0\" linked_points=\"point_$street\"/>"
    (( i % 5 > 0 )) && links+="; point_$((street - 2))"
    (( i % 5 < 4 && i + 1 < count )) && links+="; point_$((street + 2))"
    # The ends of a row join the row below.
    (( (i % 5 == 0 || i % 5 == 4) && i + 5 < count )) && links+="; point_$((street + 10))"
    (( (i % 5 == 0 || i % 5 == 4) && i >= 5 )) && links+="; point_$((street - 10))"
    [ "point_$street" = $PILGRIM_STREET ] && links+="; $PILGRIM_POINT"
    echo "        <point_$street position=\"$cx; $((y + BUILDING_H + 60))\" dimensions=\"0; 0\" linked_points=\"$links\"/>"
  done
  echo "        <$PILGRIM_POINT position=\"$PILGRIM_X; $PILGRIM_Y\" dimensions=\"0; 0\" linked_points=\"$PILGRIM_STREET\"/>"
  echo "    </subject_points>"
}

objects_xml() {
  local i=0 row name screen group label colour type
  echo "    <objects>"
  echo "        <map object_type=\"image\"/>"
  for row in "${BUILDINGS[@]}"; do
    read -r name screen group label colour <<<"$row"
    type=building
    [ "$name" = dom ] && type=home
    # A click walks the hero to the building; arriving opens its screen.
    echo "        <$name object_type=\"$type\" subject_point=\"point_$((2 * i + 1))\" screen_name=\"$screen\" screen_group=\"$group\">"
    echo "            <on_click_actions actions=\"move_hero_to_building\"><move_hero_to_building building_name=\"$name\" instantly=\"false\" call_on_arrive=\"true\"/></on_click_actions>"
    echo "            <on_arrive_actions actions=\"visit_building\"><visit_building building_name=\"$name\"/></on_arrive_actions>"
    echo "        </$name>"
    i=$((i + 1))
  done
  echo "    </objects>"
}

layout_xml() {
  local i=0 row name x y
  echo "<root>"
  echo "    <map position=\"0; 0\" deep_level=\"0\" object_type=\"image\"/>"
  for row in "${BUILDINGS[@]}"; do
    read -r name _ <<<"$row"
    read -r x y < <(building_xy "$i")
    echo "    <$name position=\"$x; $y\" deep_level=\"$((10 + i))\"/>"
    i=$((i + 1))
  done
  # The pilgrim stands on his point, a herb lies at its point's foot.
  echo "    <pilgrim position=\"$((PILGRIM_X - 24)); $((PILGRIM_Y - 78))\" deep_level=\"40\" object_type=\"map_character\" visible=\"false\"/>"
  local herb point xy
  for herb in "${HERBS[@]}"; do
    read -r name point <<<"$herb"
    xy=$(points_xml | sed -n "s/.*<$point position=\"\([0-9]*\); \([0-9]*\)\".*/\1 \2/p")
    read -r x y <<<"$xy"
    echo "    <$name position=\"$((x + 14)); $((y - 30))\" deep_level=\"41\" object_type=\"map_item\" visible=\"false\"/>"
  done
  echo "</root>"
}

# figure_points <closed|open> <x,y>...: the way points of a spell's figure
# (the same shapes images.sh draws), linked in order and, when closed, back
# to the first.
figure_points() {
  local kind=$1
  shift
  local count=$# names="" i
  local points=("$@")
  for ((i = 1; i <= count; i++)); do names+="point_$i"; ((i < count)) && names+="; "; done
  echo "<points names=\"$names\">"
  for ((i = 1; i <= count; i++)); do
    local links=()
    ((i > 1)) && links+=("point_$((i - 1))")
    ((i < count)) && links+=("point_$((i + 1))")
    if [ "$kind" = closed ] && ((count > 2)); then
      ((i == 1)) && links+=("point_$count")
      ((i == count)) && links+=("point_1")
    fi
    local xy=${points[$((i - 1))]} joined
    joined=$(printf '%s; ' "${links[@]}")
    echo "    <point_$i position=\"${xy%,*}; ${xy#*,}\" dimensions=\"0; 0\" linked_points=\"${joined%; }\"/>"
  done
  echo "</points>"
}

{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<root><scenes><main>'
  points_xml
  cat <<'XML'
    <params hero_point="point_1" hero_home="dom" start_money="50" time_units_k="1" start_task_set="set_1"
            vehicle_group="walk" vehicle="foot" skills="charm; intellect; health"/>
    <skills><charm value="10"/><intellect value="10"/><health value="10"/></skills>
    <scene_object_names learn_spell="bashnya" get_job="ratusha"/>
XML
  objects_xml | sed '$d'
  # The peasants' crowd, which the sixth set's task brings onto the map
  # between the home and the town hall's column.
  echo '        <peasants position="214; 292" deep_level="40"/>'
  echo '        <peasants-remover render_level="40"/>'
  # The blood altar that the eighth set's healing light raises, in the gap
  # right of the stable.
  echo '        <blood_altar position="944; 360" deep_level="40" subject_point="point_18"/>'
  # The tenth set's pilgrim and herbs (hidden until the set shows them).
  echo "        <pilgrim object_type=\"map_character\" subject_point=\"$PILGRIM_POINT\" goal_think_offset=\"59; -32\"/>"
  for herb in "${HERBS[@]}"; do
    read -r name point <<<"$herb"
    echo "        <$name object_type=\"map_item\" subject_point=\"$point\"/>"
  done
  echo '    </objects>'
  dialogs_level_xml
  cat <<'XML'
    <home>
        <upgrades>
            <level_0 upgrade_items="roof; porch"><roof price="60"/><porch price="40"/></level_0>
            <level_1 upgrade_items="tower; garden"><tower price="120"/><garden price="80"/></level_1>
        </upgrades>
        <repair repair_part_names="stena; okno"/>
    </home>
    <jobs jobs="clerk; cook; guard">
        <clerk wage="10" time="10" building="ratusha" times_to_expert="3"/>
        <cook wage="14" building="taverna" times_to_expert="4"/>
        <guard wage="18" building="stadion" times_to_expert="5"/>
    </jobs>
    <skill_courses groups="colledge">
        <colledge skill_courses="letters; law; fencing">
            <letters price="10" learn_units="1"><improved_skills skills="intellect"/></letters>
            <law price="20" learn_units="20"><improved_skills skills="intellect; charm"/></law>
            <fencing price="15" learn_units="15"><improved_skills skills="health"/></fencing>
        </colledge>
    </skill_courses>
XML
  # The spells, each with the points of its figure. "vezun" (the gold
  # game) and "stone" are learned in one lesson, so a short run casts and
  # duels on the first day; the duel spells' battle nodes give their effects.
  echo '    <spells groups="global; duel">'
  echo '        <global spells="vezun; pir; fanatizm; obrazec">'
  echo '            <vezun price="5" learn_time="2" learn_units="1" use_units="10">'
  figure_points $(spell_figure vezun) | sed 's/^/                /'
  echo '                <gather_gold items="coin; bag" total_time="20" min_count="2" max_count="4" min_hold_time="1.5"'
  echo '                             max_hold_time="2.5" min_time_to_next="0.5" max_time_to_next="1.5">'
  echo '                    <items><coin gold="2" probability="3"/><bag gold="6" probability="1"/></items>'
  echo '                </gather_gold>'
  echo '            </vezun>'
  echo '            <pir price="40" learn_time="5" learn_units="25" use_units="30">'
  figure_points $(spell_figure pir) | sed 's/^/                /'
  echo '            </pir>'
  # The storm wind: blows the black clouds off a building and drives the
  # peasants' crowd out of town (the sixth set's tasks).
  echo '            <fanatizm price="5" learn_time="2" learn_units="1" use_units="10">'
  figure_points $(spell_figure fanatizm) | sed 's/^/                /'
  echo '            </fanatizm>'
  # The healing light: cleans the river and raises the blood altar.
  echo '            <obrazec price="5" learn_time="2" learn_units="1" use_units="10">'
  figure_points $(spell_figure obrazec) | sed 's/^/                /'
  echo '            </obrazec>'
  echo '        </global>'
  echo '        <duel spells="stone; spark">'
  echo '            <stone price="5" learn_time="2" learn_units="1" use_units="10">'
  figure_points $(spell_figure stone) | sed 's/^/                /'
  echo '                <battle spells="attack"><attack type="fire" value="30"/></battle>'
  echo '            </stone>'
  echo '            <spark price="35" learn_time="5" learn_units="20" use_units="15">'
  figure_points $(spell_figure spark) | sed 's/^/                /'
  echo '                <battle spells="attack"><attack type="wind" value="10"/></battle>'
  echo '            </spark>'
  echo '        </duel>'
  echo '    </spells>'
  # The vehicles: the stable's, and "foot" in a group no building sells,
  # the hero's start (params above), so that the walking hero draws its
  # own figure. A speed is the walker's (higher is faster): every ride the
  # stable sells goes faster than the hero walks.
  cat <<'XML'
    <foods groups="taverna">
        <taverna foods="bread; soup; pie">
            <bread price="3" time="1" morale="1" food="true"/>
            <soup price="5" time="2" morale="2" food="true"/>
            <pie price="8" time="2" morale="4" food="true"/>
        </taverna>
    </foods>
    <!-- The home's kitchen serves the potions of the group "alchim". -->
    <super_market groups="alchim">
        <alchim items="green_potion; red_potion">
            <green_potion price="12" morale="3" time_units="1" magic_units="2"/>
            <red_potion price="18" morale="1" time_units="3" magic_units="40"/>
        </alchim>
    </super_market>
    <clothings groups="atelie" morale_bonus="1">
        <atelie>
            <boy_set clothings="shirt_1; shirt_2; hat_1">
                <shirt_1 sub_group="shirt" price="20"/>
                <shirt_2 sub_group="shirt" price="35"/>
                <hat_1 sub_group="hat" price="15"/>
            </boy_set>
            <girl_set clothings="shirt_1; shirt_2; hat_1">
                <shirt_1 sub_group="shirt" price="20"/>
                <shirt_2 sub_group="shirt" price="35"/>
                <hat_1 sub_group="hat" price="15"/>
            </girl_set>
        </atelie>
    </clothings>
    <!-- A pet is a design of a part of the home's picture and of the pet
         shop's, named by the part and the design's number from 1 (the
         sub-group is the part), as the furniture below: the cat "small1",
         the owl "bird1". -->
    <pets groups="zoopark" morale_bonus="1">
        <zoopark pets="small1; bird1">
            <small1 sub_group="small" price="30" morale="2"/>
            <bird1 sub_group="bird" price="45" morale="3"/>
        </zoopark>
    </pets>
    <!-- A piece of the furniture shop is a design of a part of the home's
         picture, named by the part and the design's number from 1 (the
         sub-group is the part): the shop previews it there, colours it and
         sells it. -->
    <furnitures groups="mebel; lavka_chudes" morale_bonus="1">
        <mebel furnitures="bed1; table1; lamp1; lamp2">
            <bed1 sub_group="bed" price="40" morale="2"/>
            <table1 sub_group="table" price="25" morale="1"/>
            <lamp1 sub_group="lamp" price="10" morale="1"/>
            <lamp2 sub_group="lamp" price="15" morale="2"/>
        </mebel>
        <lavka_chudes furnitures="cauldron; still">
            <cauldron sub_group="lab" price="50" magic="2"/>
            <still sub_group="lab" price="60" magic="3"/>
        </lavka_chudes>
    </furnitures>
    <goods groups="lavka">
        <lavka goods="rug; vase; clock">
            <rug price="30"/><vase price="12"/><clock price="25"/>
        </lavka>
    </goods>
    <vehicles groups="konushnya; walk" morale_bonus="1">
        <konushnya vehicles="pony; cart">
            <pony price="80" speed="150" fun_factor="1"/>
            <cart price="120" speed="200" fun_factor="0.5"/>
        </konushnya>
        <walk vehicles="foot"><foot price="0" speed="100" fun_factor="1"/></walk>
    </vehicles>
    <performances performances="teatr">
        <teatr performances="comedy; drama; concert">
            <comedy sub_group="a" probability="1" price="6" time="2" morale="3"/>
            <drama sub_group="a" probability="1" price="8" time="3" morale="4"/>
            <concert sub_group="b" probability="1" price="10" time="2" morale="5"/>
        </teatr>
    </performances>
    <discounts discounts="bread_day; cloth_sale" subscribe_price="5" first_subscribe_bonus="2">
        <bread_day place="taverna" discount="0.2" probability="1"/>
        <cloth_sale place="atelie" discount="0.3" probability="1"/>
    </discounts>
    <opponents opponents="rival_1; rival_2; rival_3">
        <rival_1 character_set="girl_set"/>
        <rival_2 character_set="boy_set"/>
        <rival_3 character_set="girl_set"/>
    </opponents>
    <characters>
        <keeper char_set="boy_set" body="1" head="2" shirt="1" pantaloons="2" shoe="1"/>
        <trainer char_set="boy_set" body="2" head="1" shirt="2" pantaloons="1" shoe="2"/>
        <newsgirl char_set="girl_set" body="1" head="1" shirt="2" skirt="1" shoe="1"/>
    </characters>
    <!-- The champion (rival_3) is no regular: the arena sets her against
         the hero only while the seventh set's duel task stands. Like every
         rival she takes her name from her set's name pool. -->
    <duel_opponents opponents="rival_2; rival_1" special_opponents="rival_3" cycle_to="0">
        <casual>
            <regular>
                <rival_2 win_prize="20" magic_units="50" morale="40" discipline="1" charm="5" intellect="5"
                         strategy="spark"/>
                <rival_1 win_prize="30" magic_units="70" morale="60" discipline="2" charm="10" intellect="10"
                         strategy="spark; stone"/>
            </regular>
            <special>
                <rival_3 win_prize="40" magic_units="50" morale="40" discipline="1" charm="5" intellect="5"
                         strategy="spark"/>
            </special>
        </casual>
        <hardcore>
            <regular>
                <rival_2 win_prize="15" magic_units="60" morale="50" discipline="2" charm="5" intellect="5"
                         strategy="spark"/>
                <rival_1 win_prize="25" magic_units="80" morale="70" discipline="3" charm="10" intellect="10"
                         strategy="spark; stone"/>
            </regular>
            <special>
                <rival_3 win_prize="30" magic_units="60" morale="50" discipline="2" charm="5" intellect="5"
                         strategy="spark"/>
            </special>
        </hardcore>
    </duel_opponents>
    <tasks>
        <!-- The first day's set, which the tutorial leads through: two shifts of the
             first job (the clerk's, in the town hall: 50 + 2 x 10 coins) meet the money
             task, and a soup in the tavern is the meal. -->
        <set_1>
            <tasks tasks="money; eat_food" opponent_days_1="2" opponent_days_2="3" opponent_days_3="4"
                   opponent_days_4="5">
                <money value="70"/>
                <!-- The meal ends the tutorial's first day: the home's upgrade, kitchen
                     and repair open for the evening at home. -->
                <eat_food food_group="taverna" food_name="soup">
                    <on_complete actions="enable_home_function_1; enable_home_function_2; enable_home_function_3">
                        <enable_home_function_1 name="upgrade"/><enable_home_function_2 name="kitchen"/>
                        <enable_home_function_3 name="repair"/>
                    </on_complete>
                </eat_food>
            </tasks>
            <on_complete actions="activate_task_set"><activate_task_set name="set_2"/></on_complete>
        </set_1>
        <!-- The second day's set opens the newspaper's sales (and the HUD's newspaper
             button); its town spell brings the HUD's spells button. -->
        <set_2>
            <tasks tasks="buy_goods; learn_spell" opponent_days_1="3" opponent_days_2="4" opponent_days_3="5"
                   opponent_days_4="6">
                <!-- Bought goods go to no inventory slot: the task counts the purchase with none held. -->
                <buy_goods goods_group="lavka" goods_name="vase" count="0"/>
                <learn_spell spell_group="global" spell_name="vezun">
                    <on_complete actions="show_global_spells_button; show_mana_panel"><show_global_spells_button show="true"/><show_mana_panel show="true"/></on_complete>
                </learn_spell>
            </tasks>
            <on_start actions="enable_discounts"><enable_discounts enable="true"/></on_start>
            <on_complete actions="activate_task_set"><activate_task_set name="set_3"/></on_complete>
        </set_2>
        <set_3>
            <tasks tasks="learn_spell; duel_win; sleep" opponent_days_1="4" opponent_days_2="5" opponent_days_3="6"
                   opponent_days_4="7">
                <learn_spell spell_group="duel" spell_name="stone"/>
                <duel_win need_win="1"/>
                <sleep/>
            </tasks>
            <on_complete actions="activate_task_set"><activate_task_set name="set_4"/></on_complete>
        </set_3>
        <!-- The third day's errands about town, paid for at their start by the
             arena's purse for the duel won. At the first call at the newspaper
             its girl, Nell, greets the visitor in a balloon; when it is read she
             has talked to the hero, and what she tells marks the next task done. -->
        <set_4>
            <tasks tasks="visit_building; subscribe_news; talk_to_subject; wait_for_mark; watch_performance;
                          buy_super_market_item; spend_money; get_job; job_expert" opponent_days_1="5"
                   opponent_days_2="6" opponent_days_3="7" opponent_days_4="8">
                <visit_building building_name="gazeta">
                    <on_complete actions="show_dialog"><show_dialog name="newsgirl_talk"/></on_complete>
                </visit_building>
                <subscribe_news/>
                <talk_to_subject subject="newsgirl" building="gazeta">
                    <on_complete actions="set_mark"><set_mark name="news_heard"/></on_complete>
                </talk_to_subject>
                <wait_for_mark mark="news_heard" building="gazeta"/>
                <watch_performance performance_group="teatr" performance_name="comedy" count="1"/>
                <buy_super_market_item/>
                <spend_money buildings="teatr; alchim" need_spend="6"/>
                <get_job job_name="clerk" min_wage="10"/>
                <job_expert job_name="clerk"/>
            </tasks>
            <on_start actions="make_job"><make_job earned_money="100"/></on_start>
            <on_complete actions="activate_task_set"><activate_task_set name="set_5"/></on_complete>
        </set_4>
        <!-- A finer life on the fourth day, paid for by a reward at its start: an
             owl and a pony, the letters course (one lesson) and the
             intellect it brings, the home raised a level and rested in, and the
             gold rain cast over the town. -->
        <set_5>
            <tasks tasks="buy_pet; buy_vehicle; learn_skill_course; skill_value; home_upgrade; relax;
                          apply_spell" opponent_days_1="6" opponent_days_2="7" opponent_days_3="8"
                   opponent_days_4="9">
                <buy_pet pet_group="zoopark" pet_name="bird1"/>
                <buy_vehicle vehicle_group="konushnya" vehicle_name="pony"/>
                <learn_skill_course course_group="colledge" course_name="letters"/>
                <skill_value skill_name="intellect" value="11"/>
                <home_upgrade need_level="1"/>
                <relax place="dom" count="1"/>
                <apply_spell spell_group="global" spell_name="vezun" count="1"/>
            </tasks>
            <on_start actions="make_job"><make_job earned_money="300"/></on_start>
            <on_complete actions="activate_task_set"><activate_task_set name="set_6"/></on_complete>
        </set_5>
        <!-- The fifth day's storm: black clouds close the salon and a crowd of
             peasants gathers by the home. The wind spell learned in the tower
             and cast over the town blows both away; a fine shirt from the
             atelier for the fine weather after. -->
        <set_6>
            <tasks tasks="buy_clothing; peasants; remove_clouds" opponent_days_1="7" opponent_days_2="8"
                   opponent_days_3="9" opponent_days_4="10">
                <buy_clothing clothing_group="atelie" clothing_name="shirt_2"/>
                <peasants spell_name="fanatizm" complete_delay="1"/>
                <remove_clouds building_name="morf"/>
            </tasks>
            <on_complete actions="activate_task_set"><activate_task_set name="set_7"/></on_complete>
        </set_6>
        <!-- After the storm: a lamp for the home from the furniture shop, and
             the arena's champion, who duels only a hero the set sends. -->
        <set_7>
            <tasks tasks="buy_furniture; special_duel_win" opponent_days_1="8" opponent_days_2="9"
                   opponent_days_3="10" opponent_days_4="11">
                <buy_furniture furniture_group="mebel" furniture_name="lamp1"/>
                <special_duel_win opponent_name="rival_3"/>
            </tasks>
            <on_complete actions="activate_task_set"><activate_task_set name="set_8"/></on_complete>
        </set_7>
        <!-- The river: the stream by the arena runs green. The healing light
             learned in the tower cleans it and raises the blood altar, which
             the hero walks to. -->
        <set_8>
            <tasks tasks="heal_river; blood_altar" opponent_days_1="9" opponent_days_2="10"
                   opponent_days_3="11" opponent_days_4="12">
                <heal_river/>
                <blood_altar spell_name="obrazec"/>
            </tasks>
            <on_complete actions="activate_task_set"><activate_task_set name="set_9"/></on_complete>
        </set_8>
        <!-- After the river: a pilgrim rests by the town hall's street and
             asks for coins for his road, the healing herbs the clean water
             grew lie in three streets, the home's walls and windows, worn
             by the storm, wait to be mended in its repair window, and the
             salon, open again since the storm, offers a new skin colour. -->
        <set_9>
            <tasks tasks="map_character; map_items; repair_home; modify_character" opponent_days_1="10" opponent_days_2="11"
                   opponent_days_3="12" opponent_days_4="13">
                <map_character character_name="pilgrim" need_money="20"/>
                <map_items items_name="herb_1; herb_2; herb_3"/>
                <repair_home/>
                <modify_character/>
            </tasks>
            <on_complete actions="activate_task_set"><activate_task_set name="set_10"/></on_complete>
        </set_9>
        <set_10>
            <tasks tasks="have_fun"><have_fun/></tasks>
        </set_10>
    </tasks>
</main></scenes></root>
XML
} | text xml/levels/main.xml

layout_xml | text data/game/levels/main/layer_positions.xml

text xml/app.xml <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><app product="SunVale" title="Sun Vale" log_enabled="true"/></root>
XML

# The badge over the building where the hero works: between the building's
# name and its marker, clear of both.
work_here_layout() {
  local i=0 row name x y
  printf '        <work_here_icon>'
  for row in "${BUILDINGS[@]}"; do
    read -r name _ <<<"$row"
    read -r x y < <(building_xy $i)
    printf '<%s position="%d; %d"/>' "$name" $((x + (BUILDING_W - 80) / 2)) $((y + 70))
    i=$((i + 1))
  done
  echo '</work_here_icon>'
}

# The hero's corner of the HUD, at the screen's right edge: a map mark in
# its columns and rows would lie under it, out of the player's sight.
HERO_CORNER_X=1172
HERO_CORNER_TOP=150
HERO_CORNER_BOTTOM=380
# Half the drawn task mark, with room for its pulse.
TASK_MARK_REACH=24

# The marks of the current tasks (drawn centred, larger than the gaps
# between the buildings): over the building's top right corner, clear of
# its name and its marker; over the top left one where the right one falls
# under the hero's corner.
current_task_layout() {
  local i=0 row name x y mark_x mark_y=14
  printf '        <current_task>'
  for row in "${BUILDINGS[@]}"; do
    read -r name _ <<<"$row"
    read -r x y < <(building_xy $i)
    mark_x=$((BUILDING_W + 10))
    if ((x + mark_x + TASK_MARK_REACH > HERO_CORNER_X &&
      y + mark_y + TASK_MARK_REACH > HERO_CORNER_TOP &&
      y + mark_y - TASK_MARK_REACH < HERO_CORNER_BOTTOM)); then
      mark_x=-10
    fi
    printf '<%s offset="%d; %d"/>' "$name" $mark_x $mark_y
    i=$((i + 1))
  done
  echo '</current_task>'
}

# The common skin's values: the HUD's places on a 1280 x 768 screen.
text xml/properties.xml <<XML
<?xml version="1.0" encoding="utf-8"?>
<root>
    <gui>
        <interface subject_image_pos="1201; 222">
            <menu_and_buttons position="380; 700" dimensions="520; 68">
$(hud_buttons_layout)
            </menu_and_buttons>
            <hero_corner position="$HERO_CORNER_X; $HERO_CORNER_TOP" dimensions="104; $((HERO_CORNER_BOTTOM - HERO_CORNER_TOP))"><apple position="28; 10" dimensions="48; 48"/></hero_corner>
$(hud_band_layout)
        </interface>
$(screens_gui_layout)
    </gui>
    <common>
$(screens_common_layout)
$(dialogs_common_layout)
$(work_here_layout)
$(current_task_layout)
    </common>
</root>
XML


{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  screens_language_styles
} | text xml_en/properties_en.xml

# The HUD's, town's and panels' spots the screen scripts leave out.
merge_designs xml/properties.xml designs_common
merge_designs xml_en/properties_en.xml designs_language

# English texts: screen titles, building names and the task texts.
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<root>'
  echo '    <building_screens>'
  echo '        <shop_buttons jobs="Jobs" skill_courses="College" spells="Magic" foods="Tavern" pets="Pet shop"'
  echo '                      furnitures="Furniture" goods="Goods" vehicles="Stable" performances="Theatre"'
  echo '                      character_modifications="Salon" clothing="Atelier" super_market="Wonder shop"'
  echo '                      news_paper="Newspaper" stadion="Arena"/>'
  screens_building_texts
  shops_building_texts
  echo '    </building_screens>'
  printf '    <buildings'
  for row in "${BUILDINGS[@]}"; do
    read -r name _ _ label _ <<<"$row"
    printf ' %s="%s"' "$name" "${label//_/ }"
  done
  echo '/>'
  cat <<'XML'
    <tasks money="Have %money% coins" buy_goods="Buy a %name%" eat_food="Eat %food_name%"
           get_job="Work as %job_name%" get_job_wage="Earn %min_wage% a shift as %job_name%" get_job_any="Get a job"
           learn_skill_course="Learn %course_name%"
           buy_furniture="Buy a %name%" learn_spell="Learn the spell %spell_name%" duel_win="Win a duel"
            duel_win_count="Win %count% duels" duel_win_one_day="Win %count% duels in one day"
            duel_win_opponent="Beat %opponent_name% in a duel"
           have_fun="Enjoy the town" sleep="Sleep until morning" all_complete="Every task is done!"
           visit_building="Call at the %building_name%" subscribe_news="Subscribe to the newspaper"
           talk_to_subject="Talk to %subject% at the %building_name%" wait_for_mark_news_heard="Hear the town's news at the %building_name%"
           watch_performance="Watch the %name% at the %group_name%" buy_super_market_item="Buy a potion in the wonder shop"
           spend_money="Spend %money% coins in each of: %building_name%" spend_money_one_building="Spend %money% coins at the %building_name%"
           job_expert="Become an expert %job_name%" buy_pet="Buy the %name% at the %group_name%"
           buy_clothing="Buy a %name% at the %group_name%"
           buy_vehicle="Buy a %name% at the %group_name%" skill_value="Raise %skill_name% to %value%"
           repair_home="Mend the walls or the windows of your home" home_upgrade="Make your home %level_name%" relax_dom="Rest at home"
           apply_spell="Cast the %name% spell" special_duel_win="Beat %opponent_name% in a duel"
           peasants="Drive the peasants' crowd out of town" remove_clouds="Blow the storm clouds off the salon"
           heal_river="Heal the poisoned stream" blood_altar="Walk to the blood altar"
           map_character_pilgrim="Give the pilgrim by the town hall 20 coins for his road"
           map_items_herb="Pick up the %count% healing herbs lying in the streets"
           modify_character="Buy a new skin colour at the salon"/>
    <map_character map_character_need_money_pilgrim="A pilgrim rests by the road. &quot;Could you spare %money% coins for my road to the hills?&quot;"
                   map_character_pay_money_pilgrim="The pilgrim looks up. &quot;Will you give me the %money% coins for my road?&quot;"/>
    <map_item_info herb_1="A healing herb: click to pick it up" herb_2="A healing herb: click to pick it up"
                   herb_3="A healing herb: click to pick it up"/>
    <subject_names newsgirl="Nell"/>
    <performance_buildings teatr="Theatre"/>
    <pet_buildings zoopark="Pet shop"/>
    <furniture_buildings mebel="Furniture shop"/>
    <clothing_names shirt_1="Shirt" shirt_2="Fine shirt" hat_1="Hat"/>
    <clothing_buildings atelie="Atelier"/>
    <vehicle_buildings konushnya="Stable"/>
    <home_upgrade_names level_1="roofed and porched"/>
    <job_names clerk="Clerk" cook="Cook" guard="Guard"/>
    <skill_names charm="Charm" intellect="Intellect" health="Health"/>
    <skill_courses_names letters="Letters" law="Law" fencing="Fencing"/>
    <goods_names rug="Rug" vase="Vase" clock="Clock"/>
    <super_market_item_names green_potion="Green potion: lifts your mood" red_potion="Red potion: brings magic back"/>
    <food_names bread="Bread" soup="Soup" pie="Pie"/>
    <tutorial><other_building_click visit_ratusha="Visit the town hall first: it has work for you."
                                    earn_money="Go to work first: your job waits for you." go_eat="You are hungry: go to the tavern first."
                                    go_sleep="It is late: go home and sleep first."/>
        <buildings_desc dom="Your home: sleep here to end the day, rest, cook potions and make the house finer."
                        ratusha="The town hall: pick a job here. Each shift you work pays your wage."
                        colledge="The college: courses raise your skills, a lesson a day."
                        bashnya="The magic tower: learn spells here, for the town and for duels."
                        taverna="The tavern: a meal a day keeps your morale up."
                        zoopark="The pet shop: a pet cheers you up every day."
                        mebel="The furniture shop: fine things at home raise your morale."
                        lavka="The goods shop: things your tasks may ask you to buy."
                        konushnya="The stable: a mount or a cart takes you about town faster."
                        teatr="The theatre: a show lifts your mood."
                        morf="The salon: a new look for your hero."
                        atelie="The atelier: clothes to wear and to show off."
                        alchim="The wonder shop: potions that give you time, magic and morale."
                        gazeta="The newspaper: read where the town has its sales."
                        stadion="The arena: duel your rivals with spells for prizes."/></tutorial>
XML
  screens_texts
  dialogs_texts
  # The storm's tooltips: the peasants' crowd and the salon under its clouds.
  echo "    <common $(screens_common_texts) $(shops_common_texts) peasants_tooltip=\"Angry peasants block the street. A storm wind would send them home.\" remove_clouds_task_tooltip_hint=\"Black storm clouds hide the salon: cast the storm wind to blow them away.\"><tooltips altar=\"The blood altar: its light heals you.\"/></common>"
  echo '</root>'

} | text xml_en/en.xml

# The manifests: the fonts, the buttons' sounds and the menu pictures.
text xml/resources.xml <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<ResourceManifest>
    <Resources id="Init">
        <SetDefaults path="data/fonts" idprefix="FONT_"/>
        <Font id="MAIN" path="main_16.txt"/>
        <Font id="SMALL" path="small_12.txt"/>
        <Font id="TITLE" path="title_24.txt"/>
    </Resources>
    <Resources id="Sounds">
        <SetDefaults path="data/sounds" idprefix="SOUND_"/>
        <Sound id="BUTTON" path="default_button_activated.ogg"/>
        <Sound id="SELECT" path="default_button_selected.ogg"/>
    </Resources>
    <Resources id="MainMenu">
        <SetDefaults path="data/gui/menu" idprefix="IMAGE_"/>
        <Image id="MENU_BACK" path="main_menu_back.png"/>
        <Image id="MENU_BUTTON" path="menu_button.png" cols="3"/>
    </Resources>
    <Resources id="main_menu">
        <SetDefaults path="data/fonts" idprefix=""/>
        <Font id="root/gui/main_menu/button_style/font" path="main_16.txt"/>
    </Resources>
</ResourceManifest>
XML

text xml/resources_en.xml <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<ResourceManifest>
    <Resources id="MainMenu">
        <SetDefaults path="data_en/gui/menu" idprefix="IMAGE_"/>
        <Image id="MENU_TITLE" path="title.png"/>
    </Resources>
</ResourceManifest>
XML
