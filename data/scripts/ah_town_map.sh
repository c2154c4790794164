# The town's pictures (sourced by ah_town.sh): the ashen map with its
# roads, every building's picture on it (an animation with a small looping
# effect, declared under the building's name in the level folder's
# common.xml) and its icon.
: "${A3D:?make_all sets A3D to the orvel_a3d program}"

# The map: ash-grey grass with the three roads the way points follow, the
# two lanes that join them and a few dead trees between the buildings.
ah_map() {
  local roads=() trees=() row col y x bx by first last left right
  # The streets run where the way points' street points lie, from the
  # first column's middle to the last one's (the lanes that join them).
  read -r left _ < <(ah_building_xy 0)
  read -r right _ < <(ah_building_xy 4)
  left=$((left + BUILDING_W / 2))
  right=$((right + BUILDING_W / 2))
  for row in 0 1 2; do
    read -r bx by < <(ah_building_xy $((row * 5)))
    y=$((by + BUILDING_H + 60))
    roads+=(-draw "rectangle $((left - 40)),$((y - 12)) $((right + 40)),$((y + 12))")
    [ $row = 0 ] && first=$y
    last=$y
  done
  roads+=(-draw "rectangle $((left - 12)),$first $((left + 12)),$last")
  roads+=(-draw "rectangle $((right - 12)),$first $((right + 12)),$last")
  for row in 0 1 2; do
    for col in 0 1 2 3; do
      read -r bx by < <(ah_building_xy $((row * 5 + col)))
      read -r x _ < <(ah_building_xy $((row * 5 + col + 1)))
      x=$(((bx + BUILDING_W + x) / 2))
      y=$((by + 30 + (col % 2) * 40))
      trees+=(-stroke '#3a3028' -strokewidth 3 -draw "line $x,$((y + 40)) $x,$y"
        -draw "line $x,$((y + 14)) $((x - 10)),$((y + 2))" -draw "line $x,$((y + 22)) $((x + 11)),$((y + 8))")
    done
  done
  png $AH/$LEVEL/map.png -size ${MAP_W}x${MAP_H} gradient:'#8c9a78-#5a6450' \
    -fill '#b4a890' -stroke '#7c7060' -strokewidth 2 "${roads[@]}" "${trees[@]}"
}

# ah_building_picture <path> <label> <colour>: the building: a house with
# a pointed roof in its colour, a door and its name on a board.
ah_building_picture() {
  local path=$1 label=$2 colour=$3 W=$BUILDING_W H=$BUILDING_H
  png "$path" -size ${W}x${H} xc:none \
    -fill "$colour" -stroke '#282020' -strokewidth 2 -draw "rectangle 10,40 $((W - 11)),$((H - 2))" \
    -fill '#5a3a30' -draw "polygon 2,42 $((W / 2)),4 $((W - 3)),42" \
    -fill '#3a2818' -draw "rectangle $((W / 2 - 11)),$((H - 30)) $((W / 2 + 11)),$((H - 2))" \
    -fill '#f0e8d0' -draw "roundrectangle 18,48 $((W - 19)),70 4,4" \
    -stroke none -fill '#201810' -font "$SANS_BOLD" -pointsize 13 -gravity north -annotate +0+51 "$label"
}

ah_buildings() {
  local row name label colour kind effect_colour i frames x declared=""
  for row in "${AH_BUILDINGS[@]}"; do
    read -r name _ _ label colour kind effect_colour <<<"$row"
    label=${label//_/ }
    ah_building_picture "$AH/$LEVEL/buildings/$name.png" "$label" "$colour"
    frames=()
    for ((i = 0; i < 4; i++)); do
      effect_frame "$AH/$LEVEL/buildings/${name}_${kind}_$((i + 1)).png" "$kind" $i "$effect_colour"
      frames+=("${name}_${kind}_$((i + 1)).png")
    done
    # Flags and stars fly at the right, smoke and windows sit at the left.
    x=14
    case $kind in flag | star) x=$((BUILDING_W - 36 - 14)) ;; esac
    "$A3D" frames "$(out "$AH/$LEVEL/buildings/$name.a3d")" $BUILDING_W $BUILDING_H "$name.png" 0.2 \
      $x 4 36 36 "${frames[@]}"
    declared+=" $name=\"$LEVEL/buildings/$name.a3d\""
    # The game sets the building's icon on its door's way point: a flat
    # doorstep in the building's colour, which no one takes for a button.
    png "$AH/$LEVEL/building_icons/$name.png" -size 48x14 xc:none -fill "$colour" -stroke '#3a3028' -strokewidth 1 \
      -draw 'ellipse 24,7 22,5 0,360'
  done
  text $AH/$LEVEL/common.xml <<XML
<?xml version="1.0" encoding="utf-8"?>
<root><objects$declared/></root>
XML
}

# Every building's icon by button state (the map's tooltip, the jobs and
# tasks lists and the building screen's title show it): the building's
# colour under a little roof, the picture of its trade on it (a name
# would be too small to read).
ah_building_icons() {
  local row name colour state edge
  for row in "${AH_BUILDINGS[@]}"; do
    read -r name _ _ _ colour _ <<<"$row"
    for state in normal active selected; do
      case $state in
      normal) edge='#3a3028' ;;
      active) edge='#f0e0a0' ;;
      selected) edge='#201810' ;;
      esac
      png "$AH/$LEVEL/gui/icons/job/${name}_$state.png" -size 56x56 xc:none \
        -fill "$colour" -stroke "$edge" -strokewidth 2 -draw 'roundrectangle 1,12 54,54 6,6' \
        -fill '#5a3a30' -draw 'polygon 4,16 28,2 51,16' -draw "translate 10,14 scale 0.56,0.56 $(ah_symbol "$name")"
    done
  done
}

ah_map
ah_buildings
ah_building_icons
