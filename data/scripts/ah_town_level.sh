# The town's level part (sourced by ah_town.sh): the way points, the
# building list (it replaces the first layer's, whose salon and newspaper
# have no place in this town), the level folder's layout and the
# declarations of the buildings' animations.

# "a;b" as the level writes lists: "a; b".
ah_list() {
  echo "${1//;/; }"
}

# Way points: each building has its door and a street point below it; the
# street points of a row form a road, and the rows join at both ends.
ah_points_xml() {
  local count=${#AH_BUILDINGS[@]} names="" i
  for ((i = 0; i < count; i++)); do
    names+="point_$((2 * i + 1)); point_$((2 * i + 2))"
    ((i + 1 < count)) && names+="; "
  done
  echo "    <subject_points merge=\"replace\" names=\"$names\">"
  for ((i = 0; i < count; i++)); do
    local x y
    read -r x y < <(ah_building_xy "$i")
    local door=$((2 * i + 1)) street=$((2 * i + 2))
    local cx=$((x + BUILDING_W / 2)) links="point_$door"
    echo "        <point_$door position=\"$cx; $((y + BUILDING_H + 10))\" dimensions=\"0; 0\" linked_points=\"point_$street\"/>"
    ((i % 5 > 0)) && links+="; point_$((street - 2))"
    ((i % 5 < 4 && i + 1 < count)) && links+="; point_$((street + 2))"
    ((( i % 5 == 0 || i % 5 == 4) && i + 5 < count)) && links+="; point_$((street + 10))"
    ((( i % 5 == 0 || i % 5 == 4) && i >= 5)) && links+="; point_$((street - 10))"
    echo "        <point_$street position=\"$cx; $((y + BUILDING_H + 60))\" dimensions=\"0; 0\" linked_points=\"$links\"/>"
  done
  echo "    </subject_points>"
}

# Every building, the home too, is a plain building of this layer: the
# game adds the home's own tab where the hero lives ("hero_home").
ah_objects_xml() {
  local i=0 row name screen group
  echo "    <objects merge=\"replace\">"
  echo "        <map object_type=\"image\"/>"
  for row in "${AH_BUILDINGS[@]}"; do
    read -r name screen group _ <<<"$row"
    echo "        <$name object_type=\"building\" subject_point=\"point_$((2 * i + 1))\" screen_name=\"$(ah_list "$screen")\" screen_group=\"$(ah_list "$group")\">"
    echo "            <on_click_actions actions=\"move_hero_to_building\"><move_hero_to_building building_name=\"$name\" instantly=\"false\" call_on_arrive=\"true\"/></on_click_actions>"
    echo "            <on_arrive_actions actions=\"visit_building\"><visit_building building_name=\"$name\"/></on_arrive_actions>"
    echo "        </$name>"
    i=$((i + 1))
  done
  # Not map objects (those come from the level folder's pictures) but the
  # settings of the dusks and of the townsfolk: the overlays lie over every
  # building and figure; the townsfolk walk between the street points.
  echo "        <dusk render_level=\"100000\" alpha_speed=\"0.5\"/>"
  echo "        <blood_dusk render_level=\"100000\" alpha_speed=\"0.4\"/>"
  local streets="" n
  for ((n = 0; n < ${#AH_BUILDINGS[@]}; n++)); do
    streets+="point_$((2 * n + 2))"
    ((n + 1 < ${#AH_BUILDINGS[@]})) && streets+="; "
  done
  echo "        <population points=\"$streets\" probability=\"0.8\" min_idle_time=\"3\" max_idle_time=\"10\"/>"
  echo "    </objects>"
}

# The townsfolk's mounts: the vehicle group "tower", which no shop sells
# (the catalogue's group list names it beside the stable's and the hero's
# feet).
ah_townsfolk_vehicles_xml() {
  cat <<'XML'
    <vehicles groups="konushnya; walk; tower">
        <tower vehicles="townsman; townswoman; peddler">
            <townsman price="0" speed="70" fun_factor="0"/>
            <townswoman price="0" speed="60" fun_factor="0"/>
            <peddler price="0" speed="45" fun_factor="0"/>
        </tower>
    </vehicles>
XML
}

{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<root><scenes><main>'
  ah_points_xml
  ah_objects_xml
  ah_townsfolk_vehicles_xml
  echo '</main></scenes></root>'
} | fragment level town

# The layout the scene places its map objects by.
{
  echo "<root>"
  echo "    <map position=\"0; 0\" deep_level=\"0\" object_type=\"image\"/>"
  i=0
  for row in "${AH_BUILDINGS[@]}"; do
    read -r name _ <<<"$row"
    read -r x y < <(ah_building_xy "$i")
    echo "    <$name position=\"$x; $y\" deep_level=\"$((10 + i))\"/>"
    i=$((i + 1))
  done
  echo "</root>"
} | text $AH/$LEVEL/layer_positions.xml

# The buildings' names, as the map's tooltips, the tasks and the building
# screens name them ("root/building_desc" names the place in sentences such
# as a requirement's "go to ...").
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  names=""
  for row in "${AH_BUILDINGS[@]}"; do
    read -r name _ _ label _ <<<"$row"
    names+=" $name=\"${label//_/ }\""
  done
  echo "<root><buildings$names/><building_names$names/><building_desc$names/></root>"
} | fragment texts town
