#!/usr/bin/env bash
# 3D animations written through tools/a3d (orvel_a3d, given by make_all in
# $A3D): the town's buildings and the home's upgrades, the clouds over a
# locked building and the town's flying markers, each beside its textures.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/town.sh"
: "${A3D:?make_all sets A3D to the orvel_a3d program}"

LEVEL=data/game/levels/main

# animation <kind: quad|morph> <path of the .a3d below data/> <texture file name>
animation() {
  "$A3D" "$1" "$3" "$(out "$2")"
}

# The buildings: each the labelled box it always was, with a small looping
# effect drawn over its top (four frames of 36 x 36 pixels, 0.2 s each):
# a waving flag, chimney smoke, blinking windows or a pulsing star. A building
# picks its picture by its own name among the level's top resources, so the
# level folder's "common.xml" declares each animation under the building's
# name; the animations and their textures share a folder, which lists only
# the animations.
FRAMES=4
FRAME_SECONDS=0.2


# building_effect <name>: the effect of the building and its colour.
building_effect() {
  case $1 in
  dom | taverna | konushnya) echo "smoke #dddddd" ;;
  ratusha | mebel | teatr | gazeta) echo "windows #ffe070" ;;
  bashnya | morf | alchim) echo "star #f0d040" ;;
  *) echo "flag #d03030" ;;
  esac
}

# building_animation <folder below data/> <name> <label> <colour> <gradient end> <effect> <effect colour>
building_animation() {
  local folder=$1 name=$2 label=$3 colour=$4 end=$5 kind=$6 effect_colour=$7 frames=() i x=8
  label_box "$folder/$name.png" $BUILDING_W $BUILDING_H "$colour" "$label" "$end"
  for ((i = 0; i < FRAMES; i++)); do
    effect_frame "$folder/${name}_${kind}_$((i + 1)).png" "$kind" $i "$effect_colour"
    frames+=("${name}_${kind}_$((i + 1)).png")
  done
  # Flags and stars fly at the right, smoke and windows sit at the left.
  case $kind in flag | star) x=$((BUILDING_W - EFFECT - 8)) ;; esac
  "$A3D" frames "$(out "$folder/$name.a3d")" $BUILDING_W $BUILDING_H "$name.png" $FRAME_SECONDS \
    $x 4 $EFFECT $EFFECT "${frames[@]}"
}

declared=""
for row in "${BUILDINGS[@]}"; do
  read -r name _ _ label colour <<<"$row"
  read -r kind effect_colour < <(building_effect "$name")
  building_animation $LEVEL/buildings "$name" "${label//_/ }" "$colour" '#404040' "$kind" "$effect_colour"
  declared+=" $name=\"$LEVEL/buildings/$name.a3d\""
done
# The tenth set's people and things on the map (the level's objects name
# them; they stay hidden until the set shows them): the pilgrim resting by
# the town hall's street, leaning on his staff and nodding, and the three
# healing herbs lying in the streets, which share one picture.
PILGRIM=$LEVEL/animations/pilgrim
png $PILGRIM/pilgrim.png -size 48x80 xc:none -stroke '#302010' -strokewidth 1 \
  -fill '#7a6a50' -draw 'polygon 12,30 36,30 42,76 6,76' -fill '#302010' -draw 'rectangle 10,74 20,79' \
  -draw 'rectangle 28,74 38,79' -fill '#a06830' -draw 'line 42,8 42,79' -draw 'line 43,8 43,79' \
  -fill '#5a4a30' -draw 'polygon 6,16 42,16 34,6 14,6'
for n in 1 2; do
  # The head, level and bowed.
  png $PILGRIM/pilgrim_head_$n.png -size 24x24 xc:none -fill '#f0c8a0' -stroke '#302010' -strokewidth 1 \
    -draw "circle 12,$((10 + n * 2)) 12,$((3 + n * 2))" -fill '#d8d8d0' -draw "polygon 6,$((14 + n * 2)) 18,$((14 + n * 2)) 12,$((23))"
done
"$A3D" frames "$(out $PILGRIM/pilgrim.a3d)" 48 80 pilgrim.png 0.6 12 10 24 24 pilgrim_head_1.png pilgrim_head_2.png
declared+=" pilgrim=\"$PILGRIM/pilgrim.a3d\""
# What the pilgrim thinks while the pointer is on him: a question before
# the hero has met him, then a coin.
thought() {
  png "$1" -size 64x64 xc:none -fill '#fffff0' -stroke '#604830' -strokewidth 2 -draw 'ellipse 32,22 29,19 0,360' \
    -draw 'circle 12,48 15,48' -draw 'circle 5,54 7,54' "${@:2}"
}
thought $LEVEL/gui/common/map_character_goal_think_unknown.png -stroke none -fill '#604830' -font "$SANS_BOLD" \
  -pointsize 26 -gravity north -annotate +0+6 '?'
thought $LEVEL/gui/common/map_character_goal_think_pilgrim.png -fill '#f0d040' -draw 'circle 32,22 32,8' \
  -stroke none -fill '#806010' -font "$SANS_BOLD" -pointsize 14 -gravity north -annotate +0+13 '20'
animation morph $LEVEL/gui/common/map_character_goal_think_unknown.a3d map_character_goal_think_unknown.png
animation morph $LEVEL/gui/common/map_character_goal_think_pilgrim.a3d map_character_goal_think_pilgrim.png
png $LEVEL/map_items/herb.png -size 32x32 xc:none -stroke '#205010' -strokewidth 2 -draw 'line 16,31 16,12' \
  -fill '#50a030' -draw 'ellipse 10,14 7,4 30,330' -draw 'ellipse 22,10 7,4 0,360' -draw 'ellipse 11,22 6,3 0,360' \
  -fill '#f0f0a0' -draw 'circle 16,6 16,3'
for n in 1 2 3; do declared+=" herb_$n=\"$LEVEL/map_items/herb.png\""; done
text $LEVEL/common.xml <<XML
<?xml version="1.0" encoding="utf-8"?>
<root><objects$declared/></root>
XML
# The home by upgrade level (the home's pictures are numbered from 2 on;
# the first stands for the plain home), each showing what its upgrades
# built: the first level's roof and porch, then also the second's tower
# and garden.
HOME_ROOF=(-fill '#b04830' -stroke '#604020' -strokewidth 2 -draw 'polygon 4,36 75,6 146,36'
  -stroke '#7a2818' -strokewidth 1 -draw 'line 30,26 120,26' -draw 'line 52,16 98,16')
HOME_PORCH=(-fill '#b04830' -stroke '#604020' -strokewidth 2 -draw 'polygon 52,84 75,74 98,84'
  -fill '#c09060' -draw 'rectangle 56,84 59,100' -draw 'rectangle 91,84 94,100'
  -fill '#a07048' -draw 'rectangle 50,100 100,104' -draw 'rectangle 54,104 96,107')
HOME_TOWER=(-fill '#d8c8a8' -stroke '#604020' -strokewidth 2 -draw 'rectangle 120,30 142,104'
  -fill '#3060a0' -draw 'polygon 116,32 131,6 146,32' -fill '#fff0a0' -draw 'rectangle 127,50 135,62')
HOME_GARDEN=(-fill '#805030' -stroke '#604020' -strokewidth 2 -draw 'rectangle 20,80 26,104'
  -fill '#50a040' -draw 'circle 23,72 23,58' -fill '#e04040' -stroke none -draw 'circle 18,68 18,65'
  -draw 'circle 28,76 28,73' -fill '#f0d040' -draw 'circle 36,102 36,99' -draw 'circle 10,102 10,99')
for level in 1 2 3; do
  building_animation $LEVEL/home_upgrades dom_$level "Home" '#d8b070' '#806030' smoke '#dddddd'
done
overdraw $LEVEL/home_upgrades/dom_2.png "${HOME_ROOF[@]}" "${HOME_PORCH[@]}"
overdraw $LEVEL/home_upgrades/dom_3.png "${HOME_ROOF[@]}" "${HOME_PORCH[@]}" "${HOME_TOWER[@]}" "${HOME_GARDEN[@]}"

animation morph $LEVEL/locked_buildings/clouds.a3d clouds.png
animation morph $LEVEL/locked_buildings/clouds_winded.a3d clouds.png

# The sixth set's storm: the salon closed (its picture greyed) under black
# clouds that the storm wind blows away, the wind itself over the town, and
# the peasants' crowd by the home, shaking its fists until the same wind
# scatters it (the scattering plays over the whole map, so its crowd is
# drawn where the standing one was: 214, 292 in the level's objects).
building_animation $LEVEL/locked_buildings morf "Salon (closed)" '#9a8a94' '#404040' star '#808080'
png $LEVEL/locked_buildings/clouds_black.png -size 64x64 radial-gradient:'#303038-#30303800'
animation morph $LEVEL/locked_buildings/clouds_black.a3d clouds_black.png
animation morph $LEVEL/locked_buildings/clouds_black_winded.a3d clouds_black.png
png $LEVEL/locked_buildings/wind.png -size 64x64 xc:none -fill none -stroke '#e0f0ff' -strokewidth 3 \
  -draw 'arc 6,10 58,40 180,360' -draw 'arc 10,26 54,56 180,360'
animation morph $LEVEL/locked_buildings/wind.a3d wind.png
animation morph $LEVEL/locked_buildings/global_wind.a3d wind.png
PEASANTS=$LEVEL/animations/peasants
# crowd <path> <dy>: five heads and bodies; dy lifts the fists.
crowd() {
  local draws=() k x
  for k in 0 1 2 3 4; do
    x=$((8 + k * 14 + (k % 2) * 2))
    draws+=(-fill '#806040' -draw "roundrectangle $((x - 6)),$((44 + (k % 2) * 6)) $((x + 6)),$((78)) 4,4"
      -fill '#f0c8a0' -draw "circle $x,$((38 + (k % 2) * 6)) $((x + 5)),$((38 + (k % 2) * 6))"
      -fill '#f0c8a0' -draw "circle $((x + 6)),$((26 + (k % 2) * 6 - $2)) $((x + 9)),$((26 + (k % 2) * 6 - $2))")
  done
  png "$1" -size 80x80 xc:none -stroke '#402810' -strokewidth 1 "${draws[@]}"
}
crowd $PEASANTS/peasants_base.png 0
png $PEASANTS/peasants_fists_1.png -size 80x24 xc:none
png $PEASANTS/peasants_fists_2.png -size 80x24 xc:none -fill '#f0c8a0' -stroke '#402810' -strokewidth 1 \
  -draw 'circle 14,12 17,12' -draw 'circle 42,12 45,12' -draw 'circle 70,12 73,12'
"$A3D" frames "$(out $PEASANTS/peasants_normal.a3d)" 80 80 peasants_base.png 0.3 0 0 80 24 \
  peasants_fists_1.png peasants_fists_2.png
crowd $PEASANTS/peasants_fleeing.png 6
"$A3D" layers "$(out $PEASANTS/peasants_defeat.a3d)" peasants_fleeing.png 230 292 80 80

# The eighth set's river: the poisoned stream by the arena, its pollution
# and purification played over the whole map where the stream runs (1184,
# 392), and the blood altar the healing light raises.
png $LEVEL/dirty_river/clear.png -size 8x8 xc:none
for kind in pollution purification; do
  colours=('#6a8a3080' '#6a8a30c0' '#5a7a28ff' '#4a6a20ff')
  [ $kind = purification ] && colours=('#80c0f0ff' '#a0d8ffc0' '#c0e8ff80' '#e0f4ff40')
  frames=()
  for i in 1 2 3 4; do
    png $LEVEL/dirty_river/${kind}_$i.png -size 80x300 xc:none -fill "${colours[$((i - 1))]}" \
      -draw "ellipse 40,$((i * 60)) 30,40 0,360"
    frames+=(${kind}_$i.png)
  done
  "$A3D" frames "$(out $LEVEL/dirty_river/$kind.a3d)" 1280 768 clear.png 0.3 1184 392 80 300 "${frames[@]}"
done
altar=blood_altar
stone='#903030'
for state in normal complete; do
  glow='#f0e08060'
  [ $state = complete ] && glow='#80f0a0c0'
  png $LEVEL/animations/$altar/${altar}_$state.png -size 64x72 xc:none -fill "$glow" -draw 'ellipse 32,24 30,22 0,360' \
    -fill "$stone" -stroke '#303030' -strokewidth 2 -draw 'rectangle 14,30 50,70' -draw 'rectangle 6,22 58,32'
  png $LEVEL/animations/$altar/${altar}_${state}_spark.png -size 16x16 xc:none -fill '#fff8c0' -draw 'circle 8,8 8,3'
  png $LEVEL/animations/$altar/${altar}_${state}_none.png -size 16x16 xc:none
  "$A3D" frames "$(out $LEVEL/animations/$altar/altar-$state.a3d)" 64 72 ${altar}_$state.png 0.4 24 6 16 16 \
    ${altar}_${state}_spark.png ${altar}_${state}_none.png
done

label_box $LEVEL/gui/common/lost_money.png 64 32 '#f0d040' '-$'
label_box $LEVEL/gui/common/not_eat_alarm.png 64 64 '#e04030' 'Hungry'
label_box $LEVEL/gui/common/current_task.png 32 32 '#40c040' '!'
# The marker of every further task with a place on the map.
label_box $LEVEL/gui/common/secondary_task.png 32 32 '#70a0d0' '!'
animation morph $LEVEL/gui/common/lost_money.a3d lost_money.png
animation quad $LEVEL/gui/common/not_eat_alarm.a3d not_eat_alarm.png
animation morph $LEVEL/gui/common/current_task.a3d current_task.png
animation morph $LEVEL/gui/common/secondary_task.a3d secondary_task.png
# The badge over the building where the hero works ("icons/job"), a glint
# running over its right end.
png $LEVEL/icons/job_badge.png -size 80x22 xc:none -fill '#f0d060' -stroke '#604010' -strokewidth 2 \
  -draw 'roundrectangle 1,1 78,20 8,8' -stroke none -fill '#302008' -font "$SANS_BOLD" -pointsize 11 \
  -gravity center -annotate +0+0 'Your job'
png $LEVEL/icons/job_glint_1.png -size 12x12 xc:none -fill white -draw 'circle 6,6 6,2'
png $LEVEL/icons/job_glint_2.png -size 12x12 xc:none
"$A3D" frames "$(out $LEVEL/icons/job.a3d)" 80 22 job_badge.png 0.5 64 5 12 12 job_glint_1.png job_glint_2.png
# The tutorial's marker over the building it sends the hero to.
label_box $LEVEL/gui/common/tutorial_building_target.png 32 40 '#f0c020' 'v'
animation morph $LEVEL/gui/common/tutorial_building_target.a3d tutorial_building_target.png

# The first layer's intro: five pages and five talkers in the language's
# folder (the talkers' names as the intro's loader spells them). A page is a
# full-window picture with its caption and a small twinkle in its corner; a
# talker is a head with its speech balloon at the window's lower left, its
# mouth opening and closing, over a clear full-window base, since a page
# draws its animation at the window's corner.
INTRO=data_en/intro
INTRO_W=1280
INTRO_H=768
captions=(
  "Sun Vale, a small town by the river, wakes up."
  "A newcomer arrives: you, with a bag and a few coins."
  "At the arena, rivals duel with spells."
  "In the magic tower, the old books wait for a reader."
  "And the race for the town's tasks is about to begin."
)
skies=('#f0c080' '#a0c8f0' '#d08070' '#7060a0' '#f0a060')
grounds=('#609040' '#70a050' '#a08050' '#404870' '#508040')
lines=(
  "Welcome to Sun Vale, newcomer!"
  "Each day the town sets tasks. Three rivals race you to them."
  "Work, eat and sleep well, or the day gets long."
  "Learn spells in the tower and win duels at the arena."
  "Good luck! The first day begins now."
)
for n in 1 2 3 4 5; do
  i=$((n - 1))
  folder=$INTRO/frame_$n
  # Hills, three houses and a sun under the caption strip.
  png $folder/frame_$n.png -size ${INTRO_W}x${INTRO_H} gradient:"${skies[$i]}"-'#fff8e0' \
    -fill '#fff0a0' -stroke '#e0a020' -strokewidth 4 -draw "circle $((1000 - i * 120)),220 $((1060 - i * 120)),220" \
    -stroke none -fill "${grounds[$i]}" -draw "ellipse 300,768 700,260 180,360" -draw "ellipse 1000,768 600,220 180,360" \
    -fill '#c08050' -stroke '#402810' -strokewidth 3 \
    -draw "rectangle 360,470 520,600" -draw "rectangle 600,430 800,600" -draw "rectangle 880,480 1020,600" \
    -fill '#a03020' -draw "polygon 340,470 440,390 540,470" -draw "polygon 580,430 700,340 820,430" \
    -draw "polygon 860,480 950,410 1040,480" \
    -fill '#f8f0d8' -stroke '#402810' -strokewidth 4 -draw "rectangle 20,20 1259,110" \
    -stroke none -fill '#302010' -font "$SERIF_BOLD" -pointsize 32 -annotate +50+78 "${captions[$i]}" \
    -stroke '#402810' -strokewidth 8 -fill none -draw "rectangle 4,4 1275,763"
  for k in 1 2; do
    png $folder/twinkle_${n}_$k.png -size 48x48 xc:none -fill '#fff8c0' -stroke '#e0a020' -strokewidth 2 \
      -draw "polygon 24,$((k * 6 - 2)) 28,20 $((50 - k * 6)),24 28,28 24,$((50 - k * 6)) 20,28 $((k * 6 - 2)),24 20,20"
  done
  "$A3D" frames "$(out $folder/part_$n.a3d)" $INTRO_W $INTRO_H frame_$n.png 0.5 1200 680 48 48 \
    twinkle_${n}_1.png twinkle_${n}_2.png
  # The talker: the same head with its mouth shut and open, beside its line.
  for k in 1 2; do
    mouth="ellipse 80,150 16,4 0,360"
    [ $k = 2 ] && mouth="ellipse 80,150 14,10 0,360"
    png $INTRO/talker/talker_${n}_$k.png -size 760x220 xc:none \
      -fill '#f0d0a0' -stroke '#402810' -strokewidth 4 -draw "circle 80,120 80,50" \
      -fill '#402810' -draw "circle 60,105 60,111" -draw "circle 100,105 100,111" -fill '#802020' -draw "$mouth" \
      -fill '#fffef0' -stroke '#402810' -strokewidth 3 -draw "roundrectangle 180,40 750,200 20,20" \
      -draw "polygon 182,110 150,130 182,140" \
      -stroke none -fill '#201008' -font "$SANS" -pointsize 26 -size 540x140 -gravity west \
      \( -background none -fill '#201008' -font "$SANS" -pointsize 26 -size 530x140 caption:"${lines[$i]}" \) \
      -geometry +205+50 -gravity northwest -composite
  done
  png $INTRO/talker/clear_$n.png -size 8x8 xc:none
  "$A3D" frames "$(out $INTRO/talker/dumb_$n.a3d)" $INTRO_W $INTRO_H clear_$n.png 0.25 40 520 760 220 \
    talker_${n}_1.png talker_${n}_2.png
done
