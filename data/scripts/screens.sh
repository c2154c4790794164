#!/usr/bin/env bash
# The pictures and 3D animations of the first layer's newer screens: the
# arena's panel and the duel, the spells book and the global spell window,
# the gold-gathering game, the information windows, the final screen,
# options, high scores and message boxes. Level pictures lie below the
# level folder (the scene's resources), the application's below data/gui
# (the game's resources). Most are labelled shapes or gradients; the
# animations are textured quads written by tools/a3d ($A3D, set by make_all).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/item_pictures.sh"
: "${A3D:?make_all sets A3D to the orvel_a3d program}"

LEVEL=data/game/levels/main
WIN=$LEVEL/gui/windows
LEVEL_DIR=$DATA/$LEVEL
GUI=data/gui
# A folder holding animations lists only its animations (not its pictures
# nor its sub-folders) to the resources walkers. Where a screen names
# pictures and animations side by side, the animations lie in a sub-folder
# and the folder's "common.xml" lists them under their names.

# listed_animations <folder below data/> <list> <name=sub-path...>: the
# folder's common.xml naming animations of its sub-folders ("objects" or,
# loaded on demand, "delay_load_objects").
listed_animations() {
  local folder=$1 list=$2 entry attributes=""
  shift 2
  for entry in "$@"; do
    attributes+=" ${entry%%=*}=\"$folder/${entry#*=}\""
  done
  printf '<?xml version="1.0" encoding="utf-8"?>\n<root><%s%s/></root>\n' "$list" "$attributes" | text "$folder/common.xml"
}

# screen_animation <quad|morph> <path of the .a3d below data/> <texture file name beside it>
# screen_animation layers <path> <texture> <x> <y> <w> <h> [<texture> <x> <y> <w> <h>]...:
# pictures placed from the animation's corner (a screen's is the window's).
screen_animation() {
  if [ "$1" = layers ]; then
    "$A3D" layers "$(out "$2")" "${@:3}"
  else
    "$A3D" "$1" "$3" "$(out "$2")"
  fi
}

# button_states <folder below data/> <stem> <w> <h> <colour> [label]: the
# normal, active and selected pictures of a button.
button_states() {
  local folder=$1 stem=$2 w=$3 h=$4 colour=$5 label=${6:-}
  label_box "$folder/${stem}_normal.png" "$w" "$h" "$colour" "$label" '#806848'
  label_box "$folder/${stem}_active.png" "$w" "$h" '#fff0c8' "$label" "$colour"
  label_box "$folder/${stem}_selected.png" "$w" "$h" '#a89060' "$label" '#605030'
}

# The shared buttons of the level's screens and boxes.
button_states $LEVEL/gui/buttons button 160 44 '#e8d0a0'
button_states $LEVEL/gui/buttons small 44 44 '#e8d0a0'
button_states $LEVEL/gui/buttons cell 180 128 '#f4ead0'
# A line of the goods shop's basket (a click takes the piece out again).
button_states $LEVEL/gui/buttons cart_line 260 72 '#fff8e0'
# The jobs panel's rows (open and closed jobs), the progress towards
# expertise and the badge of the hero's job.
button_states $LEVEL/gui/buttons job_row 600 72 '#f4ead0'
button_states $LEVEL/gui/buttons job_row_deny 600 72 '#c8c0b0'
png $LEVEL/gui/buttons/job_progress.png -size 160x12 gradient:'#60c060-#206020'
label_box $LEVEL/gui/buttons/job_your.png 96 24 '#f0d060' 'your job'
label_box $WIN/title_back.png 400 56 '#f0dca0' '' '#b08840'
# Every building screen's window: the screen-sized frame picture with the
# panel's place (140, 84, 1000 x 600) drawn in.
png $WIN/main_window.png -size 1280x768 xc:none \( -size 1000x600 gradient:'#f4ead4-#c8b48c' \) \
  -geometry +140+84 -composite -fill none -stroke '#4a3420' -strokewidth 3 -draw 'roundrectangle 141,85 1138,682 14,14'

# Message boxes: the panel in the level (scene boxes) and in the game's
# pictures (the save-failure notice, shown over any screen).
label_box $LEVEL/gui/message_box/back.png 480 220 '#f4e8c8' '' '#c8b088'
label_box $GUI/message_box/back.png 480 220 '#f4e8c8' '' '#c8b088'
button_states $LEVEL/gui/message_box button 160 44 '#e8d0a0'
button_states $GUI/message_box button 160 44 '#e8d0a0'
# The frame of the dialogs' speech balloons (the game's pictures: dialogs
# take their balloons and fonts from there).
label_box $GUI/dialogs/baloon.png 64 48 '#fff8e0' '' '#f0e0b8'

# The HUD's menu buttons, one picture per state (the bar's strips hold
# all three side by side).
for button in stat spells tasks task_progress news inventory menu; do
  for state in normal:0 active:1 selected:2; do
    png $LEVEL/gui/interface/buttons/${button}_${state%%:*}.png $LEVEL_DIR/gui/interface/buttons/$button.png \
      -crop 56x48+$((56 * ${state#*:}))+0 +repage
  done
done

# The arena's panel and the duel preparation.
label_box $WIN/duel_building_back.png 1000 600 '#e8c8b0' '' '#905040'
label_box $WIN/prepare_duel_back.png 1000 600 '#e0d0c0' '' '#806050'
label_box $WIN/prepare_duel_items_back.png 300 330 '#f0e8d8' '' '#b0a080'
label_box $WIN/prepare_duel_slot.png 64 64 '#fff8e8' '' '#c0b090'

# The spells book and its spells' buttons, by state.
label_box $WIN/spells_book/spells_book_back.png 420 520 '#5a3a78' '' '#2a1838'
# Each spell's button shows what the spell does (item_pictures.sh), as its
# card in the magic tower does.
for spell in vezun pir fanatizm obrazec stone spark; do
  for state in normal:'#d8c8f0' active:'#f0e8ff' selected:'#a890c8' disabled:'#a0a0a0'; do
    picture_box $WIN/spells_book/icons/${spell}_${state%%:*}.png 56 56 "${state#*:}" $spell
  done
done
button_states $WIN/spells_book row 300 64 '#e8dcf8'
button_states $WIN/spells_book row_deny 300 64 '#b0a8b8'

# The global spell window: its panel with the drawing circle painted in, since
# the window draws only its background under the stroke (the circle fills the
# layout's "spell_window" area, 400 x 400 at 250, 80).
label_box $WIN/use_global_spell_back.png 900 600 '#2c2450' '' '#100c20'
overdraw $WIN/use_global_spell_back.png -fill '#00000040' -stroke '#f0e070' -strokewidth 3 \
  -draw 'circle 450,280 450,84' -fill none -stroke '#a090d0' -strokewidth 1 -draw 'circle 450,280 450,100'

# The duel screen: the backdrop and the opponent's stand (animations over
# their textures), the drawing field, its mask, the bars and the result box.
DUEL_ANIMS=$WIN/duel/anims
# Both play at the window's corner: the backdrop fills the window (stands
# round a sand floor), the rival stands on a pedestal at the right in the
# picture the duel sets as "@character_texture" (120 x 140, drawn twice as
# large). The hero faces the rival from the left, seen from behind on his
# own pedestal, his casting hand raised (the duel sets no picture of the
# hero, so the backdrop holds him, in the hero's blue). The arena's name
# stands above the drawing field (440, 200, 400 x 400), which every duel
# lays over the middle.
png $DUEL_ANIMS/duel_backdrop.png -size 1280x768 gradient:'#6070a0-#d0b080' \
  -fill '#8a5a3a' -stroke '#402010' -strokewidth 3 -draw 'rectangle 0,160 1279,300' \
  -fill '#e0c080' -stroke none -draw 'ellipse 640,620 700,200 0,360' \
  -fill '#a07050' -draw 'rectangle 0,150 1279,164' \
  -fill '#807060' -stroke '#403020' -strokewidth 3 -draw 'ellipse 290,586 126,26 0,360' \
  -fill '#3050a0' -stroke '#182850' -strokewidth 3 -draw 'polygon 222,584 358,584 330,420 250,420' \
  -stroke '#3050a0' -strokewidth 16 -draw 'line 326,440 384,372' \
  -fill '#f0c8a0' -stroke '#303030' -strokewidth 2 -draw 'circle 388,366 388,356' \
  -fill '#5a3a20' -stroke '#302010' -draw 'circle 290,392 290,362' \
  -fill '#f0e0c0' -stroke none -font "$SERIF_BOLD" -pointsize 40 -gravity north -annotate +0+100 'The Arena'
png $DUEL_ANIMS/enemy_stand.png -size 260x60 xc:none -fill '#807060' -stroke '#403020' -strokewidth 3 \
  -draw 'ellipse 130,30 126,26 0,360'
screen_animation layers $DUEL_ANIMS/background.a3d duel_backdrop.png 0 0 1280 768
"$A3D" layers "$(out $DUEL_ANIMS/enemy_idle.a3d)" enemy_stand.png 860 556 260 60 @character_texture 930 340 240 280
# Until the duel sets the rival's picture in, the pedestal stands empty.
png $DUEL_ANIMS/@character_texture.png -size 120x140 xc:none
# The field the player draws a spell in: an animation of one still picture.
label_box $DUEL_ANIMS/draw_spell_back.png 400 400 '#f8f0d8' '' '#d0c0a0'
screen_animation layers $DUEL_ANIMS/draw_spell_back.a3d draw_spell_back.png 0 0 400 400
png $WIN/duel/draw_spell_mask.png -size 400x400 xc:black -fill white -draw 'roundrectangle 8,8 391,391 20,20'
for bar in morale:'#d04030' magic:'#6040d0'; do
  png $WIN/duel/bar_${bar%%:*}.png -size 240x20 gradient:"${bar#*:}"-'#202020'
  png $WIN/duel/bar_${bar%%:*}_back.png -size 244x24 xc:'#302820'
done
png $WIN/duel/icon_morale.png -size 28x28 xc:none -fill '#d04030' -draw 'circle 14,14 14,2'
png $WIN/duel/icon_magic.png -size 28x28 xc:none -fill '#6040d0' -draw 'polygon 14,1 27,14 14,27 1,14'
png $WIN/duel/circle_back.png -size 64x64 xc:none -fill '#fff0d0' -stroke '#806040' -strokewidth 2 -draw 'circle 32,32 32,2'
png $DUEL_ANIMS/damage_value.png -size 64x64 xc:'#00000000'
screen_animation morph $DUEL_ANIMS/damage_value.a3d damage_value.png
for element in fire wind; do
  for side in hero opponent; do
    label_box $DUEL_ANIMS/${side}_${element}_attack.png 128 128 '#f0a040' "${element}" '#a03010'
    screen_animation quad $DUEL_ANIMS/${side}_${element}_attack.a3d ${side}_${element}_attack.png
  done
done
# The duel's animations, loaded when the hero comes to the arena.
listed_animations $WIN/duel delay_load_objects background=anims/background.a3d enemy_idle=anims/enemy_idle.a3d \
  damage_value=anims/damage_value.a3d hero_fire_attack=anims/hero_fire_attack.a3d \
  hero_wind_attack=anims/hero_wind_attack.a3d opponent_fire_attack=anims/opponent_fire_attack.a3d \
  opponent_wind_attack=anims/opponent_wind_attack.a3d draw_spell_back=anims/draw_spell_back.a3d

# The gold-gathering game: the coin and the bag that rise (drawn as the
# symbols' pictures are, symbol_pictures.sh), the gold's floating value.
symbol_plain $LEVEL/gui/common/gather_gold_coin.png 64 64 gold_coin
screen_animation quad $LEVEL/gui/common/gather_gold_coin.a3d gather_gold_coin.png
symbol_plain $LEVEL/gui/common/gather_gold_bag.png 64 64 money_bag
screen_animation quad $LEVEL/gui/common/gather_gold_bag.a3d gather_gold_bag.png
png $LEVEL/gui/common/gather_gold_float_value.png -size 64x32 xc:'#00000000'
screen_animation morph $LEVEL/gui/common/gather_gold_float_value.a3d gather_gold_float_value.png

# The tasks window, the progress window and its lines.
label_box $WIN/task_window.png 800 520 '#f0e4c0' '' '#b09060'
label_box $WIN/task_line.png 370 72 '#fff8e0' '' '#d8c8a0'
png $WIN/task_check.png -size 32x32 xc:white -fill none -stroke '#206020' -strokewidth 4 \
  -draw 'polyline 6,16 13,25 27,7'
png $WIN/task_box.png -size 32x32 xc:white -fill none -stroke '#404040' -strokewidth 2 -draw 'rectangle 1,1 30,30'
# The job icons of these buildings, which the tasks window shows too: a
# picture of each one's trade (symbol_pictures.sh), as a word would be too
# small to read there.
for entry in lavka:bag bashnya:tower stadion:fencing taverna:mug dom:house ratusha:town_hall; do
  task_icon_states $LEVEL/gui/icons/job/${entry%%:*} '#c8b8e0' "${entry#*:}"
done
# The task window's icons of tasks that point at no building: a cast town
# spell, a skill, money spent, a pet, the
# pilgrim on the street and the herbs lying about, the peasants' crowd,
# the storm clouds, the poisoned stream, the blood altar and the free play;
# and money to earn before a job is taken (the task names "cityhall" then).
for entry in apply_spell:wand skill_value:star spend_money:coins tower:cat pilgrim:pilgrim \
  map_items:herb peasants:crowd remove_clouds:storm heal_river:stream blood_altar:altar have_fun:balloons \
  cityhall:hammer; do
  task_icon_states $LEVEL/gui/icons/job/${entry%%:*} '#e0d0a0' "${entry#*:}"
done
label_box $WIN/task_progress/back.png 800 480 '#e8e0f8' '' '#9080b0'
png $WIN/task_progress/finish.png -size 12x360 xc:'#c03030'
png $WIN/task_progress/green_progress.png -size 600x28 gradient:'#60c060-#206020'
png $WIN/task_progress/pink_progress.png -size 600x28 gradient:'#f0a0c0-#a04060'
png $WIN/task_progress/green_ball.png -size 36x36 xc:none -fill '#30a030' -draw 'circle 18,18 18,2'
png $WIN/task_progress/pink_ball.png -size 36x36 xc:none -fill '#d05080' -draw 'circle 18,18 18,2'

# The task winner's podium, the trophy room and its talker, the sleep
# screen's night, the final screen's congratulation (level); the credits
# (the game's pictures).
# The podium fills the window: three steps and the fourth place beside
# them, each place's figure (the "@<n>_place" pictures the window sets in,
# 208 x 406) standing on its step, and a plate under them for the place's
# words.
png $WIN/task_winner/anims/podium.png -size 1280x768 gradient:'#a0d0f0-#fff4d8' \
  -fill '#c0a060' -stroke '#604020' -strokewidth 3 \
  -draw 'rectangle 330,470 540,590' -draw 'rectangle 540,410 750,590' -draw 'rectangle 750,510 960,590' \
  -fill '#a08860' -draw 'rectangle 960,570 1170,590' \
  -stroke none -fill '#402810' -font "$SERIF_BOLD" -pointsize 48 \
  -annotate +620+480 '1' -annotate +410+540 '2' -annotate +830+570 '3' \
  -fill '#fff8e8' -stroke '#604020' -strokewidth 3 -draw 'roundrectangle 380,604 900,664 12,12' \
  -stroke none -fill '#402810' -font "$SERIF_BOLD" -pointsize 36 -gravity north -annotate +0+30 'The day'"'"'s winners'
"$A3D" layers "$(out $WIN/task_winner/anims/task_winner.a3d)" podium.png 0 0 1280 768 \
  @1_place 541 4 208 406 @2_place 331 64 208 406 @3_place 751 104 208 406 @4_place 961 164 208 406
# Until the window sets the places' figures in, each place shows nothing.
for place in 1 2 3 4; do
  png $WIN/task_winner/anims/@${place}_place.png -size 208x406 xc:none
done
# The hall's carved frame round the window (its inside left clear for the
# room's picture), played at the window's corner as every layer below.
png $WIN/trophies/room/trophy_hall.png -size 1280x768 xc:none -fill none -stroke '#c8a070' -strokewidth 16 \
  -draw 'rectangle 8,8 1271,759' -stroke '#604020' -strokewidth 4 -draw 'rectangle 18,18 1261,749'
screen_animation layers $WIN/trophies/room/trophyroom.a3d trophy_hall.png 0 0 1280 768
listed_animations $WIN/trophies objects trophyroom=room/trophyroom.a3d
# The room picture the trophy room draws under everything (the window is
# otherwise left blank): a panelled wall with three shelves for the cups.
png $WIN/trophies/trophyroom.png -size 1280x768 gradient:'#8a6040-#3a2418' \
  -fill '#5a3a22' -draw 'rectangle 0,600 1279,767' -fill '#c8a070' -draw 'rectangle 0,596 1279,604' \
  -fill '#6a4428' -stroke '#2a180c' -strokewidth 3 \
  -draw 'rectangle 380,250 1220,268' -draw 'rectangle 380,400 1220,418' -draw 'rectangle 380,550 1220,568' \
  -stroke none -fill '#f0d890' -font "$SANS_BOLD" -pointsize 40 -gravity north -annotate +0+40 'Hall of trophies'
# The won sets' cups on the shelves, four to a shelf: one for every set a
# winner window ends (the last, free play has none). Each animation is
# window-sized (the room plays them at its origin) over a blank picture,
# with the cup in a small rectangle of its own, a glint blinking on it;
# "_active" is the highlighted cup under the pointer. A cup drawn as a
# window-sized layer held four megabytes of clear pixels in the resource
# cache for each of the eighteen, long after the room had closed.
png $WIN/trophies/trophies_anim/blank.png -size 8x8 xc:none
for n in $(seq 1 9); do
  set=set_$n
  x=$((420 + (n - 1) % 4 * 200))
  y=$(((n - 1) / 4 * 150))
  for kind in "" _active; do
    glow='#00000000'
    [ -n "$kind" ] && glow='#fff4b0'
    # The cup's rectangle on the window: its glow's corner, 96 x 112.
    for glint in 1 2; do
      spark='#00000000'
      [ $glint = 1 ] && spark=white
      png $WIN/trophies/trophies_anim/${set}${kind}_$glint.png -size 96x112 xc:none \
        -fill "$glow" -draw "roundrectangle 0,0 96,112 12,12" \
        -fill '#e0b030' -stroke '#805010' -strokewidth 2 \
        -draw "polygon 8,8 88,8 72,58 24,58" -draw "rectangle 42,58 54,90" -draw "rectangle 24,90 72,106" \
        -stroke none -fill '#402000' -font "$SANS_BOLD" -pointsize 20 -gravity northwest \
        -annotate +38+18 "${set#set_}" -fill "$spark" -draw "circle 72,20 72,14"
    done
    "$A3D" frames "$(out "$WIN/trophies/trophies_anim/$set$kind.a3d")" 1280 768 blank.png 0.4 \
      $((x - 8)) $((y + 142)) 96 112 "${set}${kind}_1.png" "${set}${kind}_2.png"
  done
done
# The medals of a cup's tooltip for the first three places: gold, silver
# and bronze, each with its place on it and a ribbon above.
trophy_medals=('#e8c030' '#c0c0c8' '#c08040')
for i in 1 2 3; do
  png $WIN/trophies/medals/medal_$i.png -size 40x48 xc:none -fill '#3050a0' -draw 'polygon 12,0 28,0 24,14 16,14' \
    -fill "${trophy_medals[$((i - 1))]}" -stroke '#604010' -strokewidth 2 -draw 'circle 20,30 20,13' \
    -stroke none -fill '#202020' -font "$SANS_BOLD" -pointsize 16 -gravity northwest -annotate +15+20 "$i"
done
# The keeper at the lower left, opening and closing his mouth.
for k in 1 2; do
  mouth="ellipse 80,118 14,3 0,360"
  [ $k = 2 ] && mouth="ellipse 80,118 12,9 0,360"
  png $WIN/trophies/dumb_speaking_anim/keeper_$k.png -size 160x240 xc:none -fill '#405080' -stroke '#202020' \
    -strokewidth 3 -draw 'roundrectangle 30,150 130,238 20,20' -fill '#e0c090' -draw 'circle 80,95 80,40' \
    -fill '#202020' -draw 'circle 62,85 62,90' -draw 'circle 98,85 98,90' -fill '#802020' -draw "$mouth"
done
png $WIN/trophies/dumb_speaking_anim/keeper.png -size 8x8 xc:none
"$A3D" frames "$(out $WIN/trophies/dumb_speaking_anim/dumb_speaking.a3d)" 1280 768 keeper.png 0.25 \
  60 500 160 240 keeper_1.png keeper_2.png
png $WIN/trophies/dumb_speaking_anim/dust.png -size 64x64 radial-gradient:'#fff8e0-#fff8e000'
png $WIN/trophies/dumb_speaking_anim/dust_2.png -size 64x64 radial-gradient:'#fff8e080-#fff8e000'
"$A3D" frames "$(out $WIN/trophies/dumb_speaking_anim/air_dust.a3d)" 1280 768 keeper.png 0.6 \
  240 420 64 64 dust.png dust_2.png
png $WIN/sleep/anims/night.png -size 1280x768 gradient:'#101830-#304070' -fill '#f8f0c0' \
  -draw 'circle 1000,160 1000,100' -fill '#182040' -draw 'circle 1030,140 1030,90' -fill '#f8f0c0' \
  -draw 'point 200,100' -draw 'circle 300,200 302,200' -draw 'circle 520,90 522,90' -draw 'circle 760,240 762,240' \
  -font "$SERIF_BOLD" -pointsize 48 -gravity north -annotate +0+40 'Good night'
screen_animation layers $WIN/sleep/anims/sleep.a3d night.png 0 0 1280 768
label_box $WIN/final/cheers.png 512 256 '#f8d060' 'Well done!' '#c06020'
screen_animation layers $WIN/final/congratulation.a3d cheers.png 384 60 512 256
png $GUI/credits/credits_image.png -size 600x900 gradient:'#203050-#101828' -fill '#f0e8c0' \
  -font "$SANS_BOLD" -pointsize 28 -gravity north -annotate +0+60 'Sun Vale' \
  -font "$SANS" -pointsize 20 -annotate +0+140 'Made with Orvel Kiln' -annotate +0+200 'Pictures: ImageMagick' \
  -annotate +0+240 'Letters: DejaVu' -annotate +0+280 'Sounds: sox' -annotate +0+380 'Thank you for playing'
label_box $GUI/credits/final_frame_cup.png 160 200 '#f0d040' 'Cup' '#a07010'
label_box $GUI/credits/final_frame_flowers.png 200 120 '#f080a0' 'Flowers' '#a03060'
png $GUI/credits/anim/stage.png -size 1280x768 gradient:'#304060-#101828'
screen_animation layers $GUI/credits/anim/credits.a3d stage.png 0 0 1280 768
listed_animations $GUI/credits objects credits=anim/credits.a3d

# The statistics window.
label_box $WIN/stats/stats_background.png 900 600 '#e8e0c8' '' '#a09070'
label_box $WIN/stats/background.png 900 600 '#e8e0c8' '' '#a09070'
# The skills' icons: what each skill stands for, not its letter.
for skill in charm:heart intellect:letters health:red_cross; do
  picture_box $WIN/stats/icons/${skill%%:*}.png 40 40 '#b0d0f0' "${skill#*:}"
done
# The night screen's lines, each with a picture of what it counts: the
# night's rest, the magic rest, a hungry and a gloomy morning, the pets,
# the magic things at home, a night gone to bed hungry.
for line in auto_relax_morale:rest_morale auto_relax_mana:rest_magic not_eat_time_penalty:hungry_hours \
  morale_time_penalty:gloomy_hours pets_morale:pet_love furnitures_mana:lamp_magic not_eat:empty_plate; do
  picture_box $WIN/stats/icons/night_${line%%:*}.png 40 40 '#e0e8f8' "${line#*:}"
done
png $WIN/stats/progress.png -size 200x16 gradient:'#40a0e0-#205080'
png $WIN/stats/progress_back.png -size 204x20 xc:'#303030'

# Scroll bars (the game's pictures), by state.
for state in normal active selected disabled; do
  shade='#c8b898'
  case $state in active) shade='#e8d8b8' ;; selected) shade='#a89878' ;; disabled) shade='#909090' ;; esac
  png $GUI/buttons/scroll_bar/scroll_up_$state.png -size 16x16 xc:"$shade" -fill '#303030' \
    -draw 'polygon 8,3 14,12 2,12'
  png $GUI/buttons/scroll_bar/scroll_down_$state.png -size 16x16 xc:"$shade" -fill '#303030' \
    -draw 'polygon 2,4 14,4 8,13'
  png $GUI/buttons/scroll_bar/scroll_$state.png -size 16x32 xc:"$shade" -fill none -stroke '#303030' \
    -draw 'rectangle 0,0 15,31'
done

# Options (the game's pictures).
# The sliders draw only their thumb: the window's picture carries their
# tracks (the layout's "sfx_volume" and "music_volume", 240 x 28 at 240, 90
# and 240, 140).
label_box $GUI/options/background.png 520 420 '#e8e0d0' '' '#908070'
overdraw $GUI/options/background.png -fill '#5a4630' -stroke '#2a1e10' -strokewidth 1 \
  -draw 'roundrectangle 240,100 479,107 3,3' -draw 'roundrectangle 240,150 479,157 3,3'
png $GUI/options/slider.png -size 20x28 xc:'#806040'
for state in normal active; do
  png $GUI/buttons/checkbox_$state.png -size 28x28 xc:white -fill none -stroke '#303030' -strokewidth 2 \
    -draw 'rectangle 1,1 26,26'
  png $GUI/buttons/checkbox_checked_$state.png -size 28x28 xc:white -fill none -stroke '#303030' \
    -strokewidth 2 -draw 'rectangle 1,1 26,26' -stroke '#206020' -strokewidth 4 -draw 'polyline 6,14 12,21 22,6'
done
button_states $GUI/buttons button 160 44 '#e8d0a0'

# High scores (the game's pictures): the window, rows, medals.
label_box $GUI/highscores/window_highscore.png 640 560 '#f0e8d0' '' '#a08860'
png $GUI/highscores/player_passive.png -size 560x36 xc:'#fff8e8'
png $GUI/highscores/player_active.png -size 560x36 xc:'#f8e0a0'
medals=('#e8c030' '#c0c0c8' '#c08040')
for i in 1 2 3; do
  png $GUI/highscores/medal_$i.png -size 32x32 xc:none -fill "${medals[$((i - 1))]}" -draw 'circle 16,16 16,2' \
    -fill '#202020' -font "$SANS_BOLD" -pointsize 16 -gravity center -annotate +0+0 "$i"
done

# The game menu and the new-or-continue question (the game's pictures): the
# window with the plates of its text buttons drawn in, at the rectangles
# their design nodes give (screens_xml.sh).
# plated_window <path> <w> <h> <plate w> <plate h> <x,y...>
plated_window() {
  local path=$1 w=$2 h=$3 pw=$4 ph=$5 at draw=""
  shift 5
  for at in "$@"; do
    local x=${at%,*} y=${at#*,}
    draw+=" roundrectangle $x,$y $((x + pw - 1)),$((y + ph - 1)) 8,8"
  done
  label_box "$path" "$w" "$h" '#f0e8d0' '' '#b09870'
  "$CONVERT" "$DATA/$path" -fill '#e8d0a0' -stroke '#806848' -strokewidth 2 -draw "$draw" \
    -strip -define png:exclude-chunks=date,time,tEXt,zTXt "PNG32:$DATA/$path"
}
plated_window $GUI/game_menu/background.png 400 380 200 44 100,150 100,220 100,290
plated_window $GUI/new_or_continue_game/background.png 480 240 130 44 30,170 175,170 320,170
