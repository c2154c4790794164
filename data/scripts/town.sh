# The town's layout, shared by the picture and XML generators (sourced): one
# row per building, in map order. Columns: object name, screen name (the
# screens factory's panel), screen group, label, colour.
BUILDINGS=(
  "dom home home Home #d8b070"
  "ratusha jobs ratusha Town_hall #a0a0c8"
  "colledge skill_courses colledge College #90b8e0"
  "bashnya spells bashnya Magic_tower #b090d8"
  "taverna foods taverna Tavern #d89860"
  "zoopark pets zoopark Pet_shop #98c878"
  "mebel furnitures mebel Furniture #c8a888"
  "lavka goods lavka Goods #e0c870"
  "konushnya vehicles konushnya Stable #b08858"
  "teatr performances teatr Theatre #d87890"
  "morf character_modifications morf Salon #e8a0c8"
  "atelie clothing atelie Atelier #80c0c0"
  "alchim super_market alchim Wonder_shop #c0d060"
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

# The spells' figures, shared by the scene description (their way points)
# and the pictures (their masks). Columns: spell, group, closed or open, the
# points in drawing order.
SPELL_FIGURES=(
  "vezun global closed 32,8 49,15 56,32 49,49 32,56 15,49 8,32 15,15"
  "pir global closed 32,6 58,56 6,56"
  "fanatizm global open 8,8 56,8 8,56 56,56"
  "obrazec global open 8,56 8,8 56,56 56,8"
  "stone duel closed 10,10 54,10 54,54 10,54"
  "spark duel open 8,56 32,8 56,56"
)

# spell_figure <spell>: the figure's kind and points ("closed 32,6 ...").
spell_figure() {
  local row spell rest
  for row in "${SPELL_FIGURES[@]}"; do
    read -r spell _ rest <<<"$row"
    if [ "$spell" = "$1" ]; then
      echo "$rest"
      return
    fi
  done
}

# figure_stamps <closed|open> <x,y>...: the figure as the game stamps a
# drawn one, as ImageMagick rectangles: the points stretched to 64 x 64 from
# their smallest corner (rounded half away from zero), then along every
# segment (and back to the first point when closed) an 8 x 8 square centred
# on each whole step from its start, the end left to the next segment.
figure_stamps() {
  local kind=$1
  shift
  awk -v kind="$kind" -v list="$*" '
    function round(v) { return v >= 0 ? int(v + 0.5) : -int(-v + 0.5) }
    BEGIN {
      n = split(list, raw, " ")
      for (i = 1; i <= n; i++) { split(raw[i], xy, ","); x[i] = xy[1] + 0; y[i] = xy[2] + 0 }
      if (kind == "closed" && n > 2) { n++; x[n] = x[1]; y[n] = y[1] }
      minx = maxx = x[1]; miny = maxy = y[1]
      for (i = 2; i <= n; i++) {
        if (x[i] < minx) minx = x[i]; if (x[i] > maxx) maxx = x[i]
        if (y[i] < miny) miny = y[i]; if (y[i] > maxy) maxy = y[i]
      }
      for (i = 1; i <= n; i++) {
        px[i] = round((x[i] - minx) * 64 / (maxx - minx)) + 4
        py[i] = round((y[i] - miny) * 64 / (maxy - miny)) + 4
      }
      for (i = 1; i < n; i++) {
        dx = px[i + 1] - px[i]; dy = py[i + 1] - py[i]
        len = sqrt(dx * dx + dy * dy)
        for (s = 0; s < len; s++) {
          sx = round(px[i] + dx * s / len); sy = round(py[i] + dy * s / len)
          printf "rectangle %d,%d %d,%d ", sx - 4, sy - 4, sx + 3, sy + 3
        }
      }
    }'
}
