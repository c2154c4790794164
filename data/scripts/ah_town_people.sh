# The people on the town's map (sourced by ah_town.sh): the hero's figure
# by vehicle and the townsfolk's, each an animation per walking direction
# plus "idle" below the level folder's subjects/hero/<vehicle>/ (the
# townsfolk are "hero" subjects too, riding the vehicles of the group
# "tower"), and the townsfolk's walks in the level.
: "${A3D:?make_all sets A3D to the orvel_a3d program}"

# The figures stand with their feet on the way point: each frame is drawn
# 40 x 64 and placed from (-20, -60).
FIG_W=40
FIG_H=64

# ah_figure_frame <path> <direction> <step 0..3> <body colour> <legs colour> <rider: foot|pony|cart>
ah_figure_frame() {
  local path=$1 dir=$2 step=$3 body=$4 legs=$5 ride=$6
  local swing=(0 4 0 -4) s
  s=${swing[$step]}
  local head_x=20 face=()
  case $dir in
  right | up_right | down_right) head_x=22 ;;
  esac
  # Eyes only on the sides the figure faces.
  case $dir in
  down) face=(-fill '#202020' -draw "circle 17,12 18,12" -draw "circle 23,12 24,12") ;;
  right | down_right) face=(-fill '#202020' -draw "circle 25,12 26,12") ;;
  up_right) face=() ;;
  up) face=() ;;
  idle) face=(-fill '#202020' -draw "circle 17,12 18,12" -draw "circle 23,12 24,12") ;;
  esac
  local mount=()
  case $ride in
  pony)
    mount=(-fill '#8a6a48' -stroke '#302010' -strokewidth 1 -draw "roundrectangle 4,40 36,54 6,6"
      -draw "line 8,54 $((8 + s)),63" -draw "line 32,54 $((32 - s)),63" -draw "circle 36,40 39,40")
    ;;
  cart)
    mount=(-fill '#9a7040' -stroke '#302010' -strokewidth 1 -draw "rectangle 2,42 38,54"
      -fill '#403020' -draw "circle 10,57 10,$((63 - (step % 2)))" -draw "circle 30,57 30,$((63 - (step % 2)))")
    ;;
  esac
  local legs_draw=()
  [ "$ride" = foot ] && legs_draw=(-stroke "$legs" -strokewidth 5 -draw "line 16,46 $((16 - s)),62" -draw "line 24,46 $((24 + s)),62")
  png "$path" -size ${FIG_W}x${FIG_H} xc:none \
    "${legs_draw[@]}" \
    -stroke '#202020' -strokewidth 1 -fill "$body" -draw "roundrectangle 11,20 29,48 5,5" \
    "${mount[@]}" \
    -stroke '#202020' -strokewidth 1 -fill '#f0c8a0' -draw "circle $head_x,12 $head_x,3" \
    -stroke none "${face[@]}"
}

# ah_figure <vehicle folder name> <body colour> <legs colour> <rider kind>:
# every direction's walk (four frames) and the idle stance.
ah_figure() {
  local vehicle=$1 body=$2 legs=$3 ride=$4 dir step frames folder
  folder=$AH/$LEVEL/subjects/hero/$vehicle
  png "$folder/blank.png" -size 2x2 xc:none
  for dir in right up down up_right down_right idle; do
    frames=()
    for step in 0 1 2 3; do
      [ "$dir" = idle ] && [ $step -gt 1 ] && continue
      ah_figure_frame "$folder/${dir}_$step.png" "$dir" $([ "$dir" = idle ] && echo 0 || echo $step) "$body" "$legs" "$ride"
      frames+=("${dir}_$step.png")
    done
    "$A3D" frames "$(out "$folder/$dir.a3d")" 1 1 blank.png 0.15 -$((FIG_W / 2)) -$((FIG_H - 4)) $FIG_W $FIG_H "${frames[@]}"
  done
}

# The hero on foot and on the stable's mounts, the townsfolk on foot.
ah_figure foot '#4060a0' '#303848' foot
ah_figure pony '#4060a0' '#303848' pony
ah_figure cart '#4060a0' '#303848' cart
ah_figure townsman '#8a5a3a' '#3a3028' foot
ah_figure townswoman '#7a4a80' '#403040' foot
ah_figure peddler '#5a7a4a' '#303828' cart

# The figures are drawn a little smaller towards the top of the map.
fragment properties people <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><common><subject-vehicle><deep-scale far="0.85" near="1"/></subject-vehicle></common></root>
XML
