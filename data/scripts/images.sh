#!/usr/bin/env bash
# The pictures: the town map and its buildings' icons, the HUD, item icons, the
# main menu and the logo. Every one is a labelled shape or a gradient.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/town.sh"
source "$(dirname "$0")/item_pictures.sh"

LEVEL=data/game/levels/main

# The map: grass with the three roads the way points follow.
roads=()
for row in 0 1 2; do
  y=$((40 + row * 240 + BUILDING_H + 60))
  roads+=(-draw "rectangle 40,$((y - 12)) 1240,$((y + 12))")
done
png $LEVEL/map.png -size ${MAP_W}x${MAP_H} gradient:'#7cb860-#4f8a3c' \
  -fill '#c8b088' "${roads[@]}" \
  -draw "rectangle $((60 + BUILDING_W / 2 - 12)),200 $((60 + BUILDING_W / 2 + 12)),700" \
  -draw "rectangle $((1020 + BUILDING_W / 2 - 12)),200 $((1020 + BUILDING_W / 2 + 12)),700"

# One icon per building (the buildings and the home by level are
# animations, made by animations.sh): a picture of its trade, as its task
# icon shows it (symbol_pictures.sh), not its initial.
building_symbol() {
  case $1 in
    dom) echo house ;; ratusha) echo town_hall ;; colledge) echo letters ;; bashnya) echo wand ;;
    taverna) echo mug ;; zoopark) echo paw ;; mebel) echo chair ;; lavka) echo bag ;;
    konushnya) echo horseshoe ;; teatr) echo comedy ;; morf) echo scissors ;; atelie) echo shirt ;;
    alchim) echo red_potion ;; gazeta) echo newspaper ;; stadion) echo fencing ;;
    *) return 1 ;;
  esac
}
for row in "${BUILDINGS[@]}"; do
  read -r name _ _ _ colour <<<"$row"
  picture_box "$LEVEL/building_icons/$name.png" 48 48 "$colour" "$(building_symbol "$name")"
done

# The ring drawn under the hero on the map (it pulses while the hero
# stands), also under the rivals' trips.
png $LEVEL/subjects/hero/transport_icon.png -size 60x60 xc:none -fill '#f8e06040' -stroke '#f0c020' \
  -strokewidth 3 -draw 'circle 30,30 30,4'

# The hero riding the stable's vehicles (drawn in place of the hero's face
# while he rides one): the pony, and the cart with its wheels, each with the
# rider's head on top.
png $LEVEL/subjects/hero/pony_normal.png -size 64x60 xc:none -stroke '#4a3018' -strokewidth 2 \
  -fill '#a0704a' -draw 'ellipse 30,38 20,10 0,360' -draw 'ellipse 52,28 7,6 0,360' \
  -draw 'line 16,46 16,58' -draw 'line 26,47 26,58' -draw 'line 36,47 36,58' -draw 'line 44,45 44,58' \
  -fill '#f0c8a0' -draw 'circle 30,18 30,6' -fill '#3a2818' -draw 'circle 26,16 26,14' -draw 'circle 34,16 34,14'
png $LEVEL/subjects/hero/cart_normal.png -size 64x60 xc:none -stroke '#4a3018' -strokewidth 2 \
  -fill '#c09050' -draw 'rectangle 8,30 56,46' -fill '#6a4a2a' -draw 'circle 18,50 18,42' -draw 'circle 46,50 46,42' \
  -fill '#f0c8a0' -draw 'circle 32,18 32,6' -fill '#3a2818' -draw 'circle 28,16 28,14' -draw 'circle 36,16 36,14'

# The texture of the clouds over a locked building (its animation is made
# by animations.sh).
png $LEVEL/locked_buildings/clouds.png -size 64x64 radial-gradient:'#f0f0f0-#f0f0f000'

# The HUD: the corner behind the hero's picture, the apple by hunger stage,
# the bars of the three budgets, the menu bar and its buttons.
# The corner, in the strip right of the town's last column, holds the apple
# and, under it, the hero's whole figure.
label_box $LEVEL/gui/interface/hero_corner_back.png 104 230 '#e8d8b0' '' '#a08850'
stages=('#d03020' '#e08020' '#d0c020' '#60b030')
for i in 0 1 2 3; do
  png $LEVEL/gui/interface/apples/level_$i.png -size 48x48 xc:none -fill "${stages[$i]}" \
    -draw 'circle 24,26 24,6' -fill '#604020' -draw 'rectangle 22,2 26,10' \
    -fill white -font "$SANS_BOLD" -pointsize 14 -gravity center -annotate +0+2 "$i"
done
for bar in time:'#3070d0' magic:'#9040c0' morale:'#d0a020'; do
  png $LEVEL/gui/interface/bars/${bar%%:*}.png -size 160x16 gradient:"${bar#*:}"-'#202020'
done
png $LEVEL/gui/interface/bars/frame.png -size 164x20 xc:none -fill none -stroke '#202020' \
  -strokewidth 2 -draw 'rectangle 1,1 162,18'
label_box $LEVEL/gui/interface/menu_and_buttons_back.png 520 68 '#d8c8a0' '' '#907850'
# The current task's plate, left of the menu bar.
label_box $LEVEL/gui/interface/current_task_back.png 340 48 '#f4e8c8' '' '#e0cfa0'
# The mini windows' pictures: the tasks' check boxes and the race's podium
# (places 2, 1, 3 and 4 from the left, the heads standing on the steps).
png $LEVEL/gui/windows/chek_box_not_complete.png -size 16x16 xc:'#f8f0dc' -fill none -stroke '#402810' \
  -strokewidth 2 -draw 'rectangle 1,1 14,14'
png $LEVEL/gui/windows/chek_box_positive.png -size 16x16 xc:'#f8f0dc' -fill none -stroke '#402810' \
  -strokewidth 2 -draw 'rectangle 1,1 14,14' -stroke '#208020' -strokewidth 3 -draw 'polyline 3,8 7,12 13,3'
podium=()
for step in 0:70:2 70:100:1 140:50:3 210:30:4; do
  IFS=: read -r x h place <<<"$step"
  podium+=(-fill '#c8a878' -stroke '#4a3420' -strokewidth 2 -draw "rectangle $((x + 1)),$((100 - h)) $((x + 68)),99"
    -stroke none -fill '#4a3420' -font "$SANS_BOLD" -pointsize 16 -annotate +$((x + 29))+$((100 - h + 21)) "$place")
done
png $LEVEL/gui/interface/small_stairs.png -size 280x100 xc:none "${podium[@]}"
# Each button shows a picture of what it opens (symbol_pictures.sh): the
# stats' chart, the spells' wand, the tasks' list, the race's flag, the
# newspaper and the bag of items. The menu button carries its caption, the
# design's text, on a plain plate.
for entry in stat:chart spells:wand tasks:task_list task_progress:race_flag news:newspaper inventory:bag menu:; do
  button=${entry%%:*}
  picture=()
  [ -n "${entry#*:}" ] && picture=(-draw "translate 9,5 scale 0.3958,0.3958 $(item_art "${entry#*:}")")
  # Three states side by side: normal, active, pressed.
  states=()
  for shade in '#f0e0c0' '#fff0d0' '#c0b090'; do
    states+=(\( -size 56x48 xc:"$shade" -fill none -stroke '#806040' -strokewidth 1 -draw 'rectangle 0,0 55,47'
      "${picture[@]}" \))
  done
  png $LEVEL/gui/interface/buttons/$button.png "${states[@]}" +append
done
# The money's plate (a coin, then the sum) and the budgets' icons, in the
# band above the town's first row.
png $LEVEL/gui/interface/money_back.png -size 170x34 xc:none -fill '#f4e8c8' -stroke '#4a3420' -strokewidth 2 \
  -draw 'roundrectangle 1,1 168,32 10,10' -fill '#f0c030' -stroke '#a07010' -draw 'circle 18,17 18,5' \
  -stroke none -fill '#a07010' -font "$SANS_BOLD" -pointsize 12 -gravity west -annotate +14+0 '$'
# The budgets' icons: an hourglass for the day's time, a star for magic, a
# heart for morale, each on a disc of its bar's colour.
for icon in time:'#3070d0':hourglass magic:'#9040c0':star morale:'#d0a020':heart; do
  IFS=: read -r name colour art <<<"$icon"
  png $LEVEL/gui/interface/bars/icon_$name.png -size 30x30 xc:none -fill "$colour" -stroke '#3a2818' \
    -strokewidth 2 -draw 'circle 15,15 15,2' -draw "translate 4,4 scale 0.229,0.229 $(item_art "$art")"
done

# Item icons, one per catalogue record.
icons() {
  local kind=$1 colour=$2
  shift 2
  local item
  for item in "$@"; do
    label_box "$LEVEL/gui/icons/$kind/$item.png" 64 64 "$colour" "${item//_/ }"
  done
}
icons job '#a0a0c8' clerk cook guard
icons skill_courses '#90b8e0' letters law fencing
icons spells '#b090d8' vezun pir fanatizm obrazec stone spark
icons food '#d89860' bread soup pie
icons super_market '#c0d060' green_potion red_potion
icons clothings '#80c0c0' shirt_1 shirt_2 hat_1
icons pets '#98c878' cat owl
# The furniture shop's zoom: each piece drawn large (its content's size).
for item in bed1 table1 lamp1 lamp2; do
  png "$LEVEL/gui/icons/furnitures/$item.png" -size 240x240 xc:none -draw "scale 2.5,2.5 $(item_art $item)"
done
icons goods '#e0c870' rug vase clock
icons vehicles '#b08858' pony cart
icons performance '#d87890' comedy drama concert

# The main menu (the title is in the language's folder) and the logo.
png data/gui/menu/main_menu_back.png -size 1280x768 gradient:'#284878-#90b8e0'
states=()
for shade in '#e8d8b0' '#fff0c8' '#b8a880'; do
  states+=(\( -size 240x48 xc:"$shade" -fill none -stroke '#403020' -strokewidth 2
    -draw 'rectangle 1,1 238,46' \))
done
png data/gui/menu/menu_button.png "${states[@]}" +append
png data_en/gui/menu/title.png -size 640x120 xc:none -fill '#f8e8a0' -stroke '#402810' -strokewidth 2 \
  -font "$SERIF_BOLD" -pointsize 72 -gravity center -annotate +0+0 'Sun Vale'
png data/logo/studio.png -size 640x360 gradient:'#101010-#303848' -fill '#e0e0e0' -font "$SANS_BOLD" \
  -pointsize 40 -gravity center -annotate +0+0 'Orvel Kiln'
# The window's icon: a sun over a hill.
png data/gui/icon.png -size 64x64 xc:none -fill '#f0c020' -draw 'circle 32,24 32,8' \
  -fill '#4f8a3c' -draw 'ellipse 32,64 36,24 180,360'

# Spell figures: the picture, and the mask the drawings are compared with.
# The game reads a mask by alpha (a stroke pixel is opaque, the rest clear)
# and compares it with a drawing stretched to 64 x 64 and stamped with an
# 8 x 8 pen, so each mask is the spell's own figure made that way: its
# points stretched to 64 x 64, a square stamp every pixel of a stroke,
# on 72 x 72 with the figure's corner at (4, 4).
figures=(vezun:'circle 32,32 32,8' pir:'polygon 32,6 58,56 6,56' fanatizm:'polyline 8,8 56,8 8,56 56,56'
  obrazec:'polyline 8,56 8,8 56,56 56,8'
  stone:'rectangle 10,10 54,54'
  spark:'polyline 8,56 32,8 56,56')
for entry in "${figures[@]}"; do
  spell=${entry%%:*}
  shape=${entry#*:}
  group=global
  case $spell in stone | spark) group=duel ;; esac
  png $LEVEL/spells/$group/$spell.png -size 64x64 xc:none -fill none -stroke '#f0e070' -strokewidth 4 -draw "$shape"
  stamps=$(figure_stamps $(spell_figure $spell))
  png $LEVEL/spells/$group/${spell}_mask.png -size 72x72 xc:none +antialias -fill white -stroke none \
    -draw "$stamps"
done
png $LEVEL/spells/dot.png -size 8x8 xc:none -fill '#fff0a0' -draw 'circle 4,4 4,1'
