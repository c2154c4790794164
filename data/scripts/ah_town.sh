#!/usr/bin/env bash
# The second layer's town: its fifteen buildings on the map (the level's
# building list, their places, pictures and the hero's paths), the map,
# and the town's game screen: HUD, weather, dusks, markers, tutorial,
# messages, hints and loading progress (ah_town_*.sh, sourced below).
source "$(dirname "$0")/ah_lib.sh"
source "$(dirname "$0")/town.sh"

LEVEL=data/game/levels/main

# The town's layout, one row per building in map order (five to a row,
# three rows, the places of town.sh's building_xy). Columns: object name,
# its tab kinds, its tab groups (the first is its name), label, colour, the
# small effect over its picture and that effect's colour. The home's own
# tab comes from the game; "home" names no tab kind, so the list opens on it.
AH_BUILDINGS=(
  "dom home dom Home #c8a070 smoke #dddddd"
  "cityhall jobs cityhall Town_hall #9090b8 windows #ffe070"
  "cathedral skill_courses cathedral College #8098c8 flag #d03030"
  "castle spells castle Magic_tower #9878c0 star #f0d040"
  "taverna foods;performances taverna;taverna_show Tavern #c88858 smoke #dddddd"
  "zoopark pets zoopark Menagerie #88b070 flag #d03030"
  "mebel furnitures mebel Furniture #b89878 windows #ffe070"
  "lavka goods;super_market lavka;lavka_market Market #d0b860 flag #d03030"
  "konushnya vehicles konushnya Stable #a07848 smoke #dddddd"
  "teatr performances teatr Theatre #c86880 windows #ffe070"
  "biblioteka goods biblioteka Library #7890a8 windows #ffe070"
  "atelie clothing atelie Atelier #70b0b0 flag #d03030"
  "lavka_chudes super_market1 lavka_chudes Wonder_shop #b0c058 star #f0d040"
  "sad foods sad Garden #60a850 flag #e06090"
  "stadion duel stadion Arena #d06050 flag #d03030"
)

# ah_building_xy <index>: the building's top-left corner on the map, five
# to a row, three rows, clear of the HUD's top strip (money, task, bars)
# and of its button board at the bottom. The five columns fit the narrow
# game area's 1024 pixels (the town has no view of its own that would
# scroll), so the wide area shows them all too, with room to spare at
# its right.
ah_building_xy() {
  local i=$1
  echo "$((40 + (i % 5) * 196)) $((56 + (i / 5) * 228))"
}

for part in "$(dirname "$0")"/ah_town_*.sh; do
  [ -f "$part" ] && source "$part"
done
