# The town's layout, shared by the picture and XML generators (sourced): one
# row per building, in map order. Columns: object name, screen name (the
# screens factory's panel), screen group, label, colour.
BUILDINGS=(
  "dom home home Home #d8b070"
  "ratusha jobs ratusha Jobs #a0a0c8"
  "colledge skill_courses colledge College #90b8e0"
  "bashnya spells bashnya Magic_tower #b090d8"
  "taverna foods taverna Tavern #d89860"
  "zoopark pets zoopark Pet_shop #98c878"
  "mebel furnitures mebel Furniture #c8a888"
  "lavka goods lavka Goods #e0c870"
  "konushnya vehicles konushnya Stable #b08858"
  "teatr performances teatr Theatre #d87890"
  "salon character_modifications salon Salon #e8a0c8"
  "atelie clothing atelie Atelier #80c0c0"
  "lavka_chudes super_market alchim Wonder_shop #c0d060"
  "gazeta news_paper gazeta Newspaper #c8c8c8"
  "stadion duel stadion Arena #e07060"
)
MAP_W=1280
MAP_H=768
BUILDING_W=150
BUILDING_H=110

# building_xy <index>: the building's top-left corner on the map, five to a
# row, three rows.
building_xy() {
  local i=$1
  echo "$((60 + (i % 5) * 240)) $((40 + (i / 5) * 240))"
}
