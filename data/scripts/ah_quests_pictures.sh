#!/usr/bin/env bash
# The pictures and animations of the second layer's tasks and quests (run by
# ah_quests.sh): the rooms of the library and the garden with the things to
# find or gather in them, the hint's star, the hint button, the hidden-object
# panel, the task icons, the journal's tabs, the awards, the inventory items
# and the harvest cut-scene with its phrases.
source "$(dirname "$0")/ah_lib.sh"
: "${A3D:?make_all sets A3D to the orvel_a3d program}"
: "${PHRASES:?make_all sets PHRASES to the orvel_phrases program}"

LEVEL=$AH/data/game/levels/main
ROOMS=$LEVEL/buildings/interiors
# The rooms fill the 1280 x 800 window from its corner; they are drawn on a
# 1024 x 768 plan and stretched, their things placed on the same plan.
ROOM_W=1280
ROOM_H=800
PLAN_W=1024
PLAN_H=768
STRETCH="-resize ${ROOM_W}x${ROOM_H}!"
# The library's rooms, where the player searches for things, keep the plan's
# width instead: drawn on a 1280 x 768 plan and stretched in height only, so
# that their furniture and every thing to find lie within the narrow game
# area's 1024 pixels (stretched, the right shelf and the things on it stood
# past them); the wide area shows more of the room's wall and floor at the
# right, where nothing to find lies.
WIDE_PLAN_W=$ROOM_W

# --- The things of the rooms, each on a clear ground. ----------------------

# item <path> <w> <h> <draw arguments...>
item() {
  local path=$1 w=$2 h=$3
  shift 3
  png "$path" -size "${w}x${h}" xc:none -stroke '#201408' -strokewidth 2 "$@"
}

book() {
  item "$1" 44 60 -fill "$2" -draw 'roundrectangle 4,2 40,58 3,3' -fill '#f4ecd0' -draw 'rectangle 34,6 40,54' \
    -stroke '#f0d060' -draw 'line 10,12 28,12' -draw 'line 10,46 28,46'
}
book $ROOMS/book_red.png '#a02820'
book $ROOMS/book_blue.png '#2840a0'
book $ROOMS/book_green.png '#287038'
item $ROOMS/candle.png 28 64 -fill '#f8f0d8' -draw 'rectangle 8,22 20,60' -fill '#f8b020' -draw 'ellipse 14,12 5,10 0,360' \
  -fill '#806040' -draw 'rectangle 2,58 26,63'
item $ROOMS/globe.png 60 72 -fill '#3878c8' -draw 'circle 30,30 30,4' -fill '#48a048' -draw 'ellipse 22,24 9,12 0,360' \
  -draw 'ellipse 40,38 7,9 0,360' -fill '#806040' -draw 'rectangle 26,56 34,64' -draw 'rectangle 14,64 46,70'
item $ROOMS/key.png 64 28 -fill '#d8b030' -draw 'circle 12,14 12,4' -draw 'rectangle 20,11 60,17' -draw 'rectangle 50,17 54,24' \
  -draw 'rectangle 42,17 46,22' -fill none -draw 'circle 12,14 12,9'
item $ROOMS/quill.png 30 70 -fill '#f0f0f0' -draw 'polygon 15,2 26,20 20,50 15,66 10,50 4,20' -draw 'line 15,8 15,68'
item $ROOMS/scroll.png 70 40 -fill '#f0e0b0' -draw 'rectangle 10,8 60,32' -fill '#c8a060' -draw 'ellipse 10,20 6,14 0,360' \
  -draw 'ellipse 60,20 6,14 0,360' -fill '#c02020' -draw 'rectangle 32,8 38,32'
page() {
  item "$1" 40 52 -fill '#f8f0dc' -draw 'polygon 2,2 30,2 38,10 38,50 2,50' -stroke '#807060' -strokewidth 1 \
    -draw 'line 7,14 32,14' -draw 'line 7,22 32,22' -draw 'line 7,30 32,30' -draw 'line 7,38 26,38'
}
page $ROOMS/page.png
item $ROOMS/inkpot.png 40 44 -fill '#202838' -draw 'roundrectangle 4,14 36,42 6,6' -fill '#404858' -draw 'rectangle 12,4 28,14'
item $ROOMS/lamp.png 56 64 -fill '#c89030' -draw 'ellipse 28,46 24,10 0,360' -fill '#f8e080' -draw 'ellipse 28,26 10,16 0,360' \
  -fill '#c89030' -draw 'rectangle 22,38 34,46'
item $ROOMS/seal.png 40 44 -fill '#8a5a30' -draw 'rectangle 14,2 26,26' -fill '#b02028' -draw 'circle 20,34 20,24'

fruit() {
  local path=$1 colour=$2
  item "$path" 40 44 -fill "$colour" -draw 'circle 20,26 20,8' -fill '#3a8a30' -draw 'ellipse 26,8 8,4 30,390' \
    -fill none -draw 'line 20,10 20,4'
}
fruit $ROOMS/apple.png '#d02828'
fruit $ROOMS/plum.png '#6a3090'
item $ROOMS/pear.png 40 52 -fill '#c8d040' -draw 'circle 20,36 20,20' -draw 'circle 20,20 20,12' -fill none -draw 'line 20,10 22,2'
item $ROOMS/cherry.png 44 44 -fill none -stroke '#3a6a20' -draw 'line 14,28 24,4' -draw 'line 32,30 24,4' -stroke '#201408' \
  -fill '#b01020' -draw 'circle 13,32 13,22' -draw 'circle 31,33 31,23'

# --- The rooms. -------------------------------------------------------------

shelves() {
  local x=$1 w=$2 args=() row
  for row in 0 1 2 3; do
    local y=$((150 + row * 90))
    args+=(-fill '#6a4424' -draw "rectangle $x,$y $((x + w)),$((y + 10))")
    local bx
    for ((bx = x + 8; bx < x + w - 14; bx += 18)); do
      args+=(-fill "$(printf '#%02x%02x%02x' $(((bx * 7 + row * 40) % 120 + 80)) $(((bx * 3) % 80 + 40)) $(((row * 50 + bx) % 90 + 40)))" \
        -draw "rectangle $bx,$((y - 62 + (bx % 3) * 6)) $((bx + 14)),$((y - 1))")
    done
  done
  printf '%s\n' "${args[@]}"
}
mapfile -t LEFT_SHELVES < <(shelves 40 300)
mapfile -t RIGHT_SHELVES < <(shelves 690 300)
png $ROOMS/biblioteka_room.png -size ${WIDE_PLAN_W}x${PLAN_H} gradient:'#d8c49a'-'#b8a070' \
  -fill '#8a5a34' -draw "rectangle 0,500 $ROOM_W,$ROOM_H" -stroke '#6a4424' -strokewidth 2 \
  -draw "line 0,560 $ROOM_W,560" -draw "line 0,630 $ROOM_W,630" -draw "line 0,700 $ROOM_W,700" -stroke none \
  -fill '#4a6a30' -draw 'ellipse 1150,300 70,120 0,360' -fill '#8a4a2a' -draw 'polygon 1110,420 1190,420 1176,500 1124,500' \
  -fill '#5a3a1c' -draw 'rectangle 30,60 350,500' -draw 'rectangle 680,60 1000,500' "${LEFT_SHELVES[@]}" "${RIGHT_SHELVES[@]}" \
  -fill '#a8d0f0' -draw 'rectangle 420,90 600,300' -stroke '#5a3a1c' -strokewidth 8 -fill none \
  -draw 'rectangle 420,90 600,300' -draw 'line 510,90 510,300' -draw 'line 420,195 600,195' -stroke none \
  -fill '#6a4424' -draw 'rectangle 330,440 700,470' -draw 'rectangle 350,470 370,600' -draw 'rectangle 660,470 680,600' \
  -fill '#a03028' -draw 'ellipse 512,680 260,50 0,360' $STRETCH
png $ROOMS/archive_room.png -size ${WIDE_PLAN_W}x${PLAN_H} gradient:'#9a8a70'-'#6a5a44' \
  -fill '#4a3420' -draw "rectangle 0,520 $ROOM_W,$ROOM_H" -fill '#3a2818' -draw 'rectangle 60,120 300,520' \
  -draw 'rectangle 720,120 960,520' -fill '#7a5a30' -draw 'rectangle 340,420 680,520' -fill '#5a4020' \
  -draw 'rectangle 340,400 680,424' -fill '#c0a060' -draw 'rectangle 498,430 522,470' \
  -fill '#6a4a28' -draw 'rectangle 80,150 280,170' -draw 'rectangle 80,250 280,270' -draw 'rectangle 80,350 280,370' \
  -draw 'rectangle 740,150 940,170' -draw 'rectangle 740,250 940,270' -draw 'rectangle 740,350 940,370' \
  -fill '#7a5a30' -stroke '#3a2818' -strokewidth 2 -draw 'rectangle 1070,430 1230,520' -draw 'rectangle 1090,350 1210,430' \
  -draw 'rectangle 1110,290 1190,350' -stroke none $STRETCH
png $ROOMS/sad_room.png -size ${PLAN_W}x${PLAN_H} gradient:'#a8d8f8'-'#e8f4f8' \
  -fill '#58a840' -draw "rectangle 0,430 $ROOM_W,$ROOM_H" -fill '#6a4424' \
  -draw 'rectangle 150,230 180,450' -draw 'rectangle 480,200 514,440' -draw 'rectangle 830,240 860,450' \
  -fill '#3a8a30' -draw 'circle 165,200 165,90' -draw 'circle 497,170 497,50' -draw 'circle 845,210 845,100' \
  -fill '#d8c8a0' -draw 'rectangle 0,380 1024,392' -draw 'rectangle 0,410 1024,420' $STRETCH
# The garden's two beds, objects of their own over the grass (so that their
# place on the screen can be measured).
item $ROOMS/bed.png 160 60 -fill '#a07040' -draw 'rectangle 1,1 158,58' -stroke '#805830' \
  -draw 'line 8,15 151,15' -draw 'line 8,30 151,30' -draw 'line 8,45 151,45'

# room <name> <room picture> (<object> <texture> <x> <y>)...: the interior, the
# room first and its things over it, each at its picture's own size and at
# its place on the plan.
room() {
  local name=$1 picture=$2 plan_w=${ROOM_PLAN_W:-$PLAN_W}
  shift 2
  local args=(room "$picture" 0 0 $ROOM_W $ROOM_H) size
  local x y
  while [ $# -gt 0 ]; do
    x=$(($3 * ROOM_W / plan_w))
    y=$(($4 * ROOM_H / PLAN_H))
    if [ "$2" = - ]; then
      args+=("$1" - "$x" "$y" 1 1)
    else
      size=$("$CONVERT" "$DATA/$ROOMS/${2#\~}" -format '%w %h' info:)
      args+=("$1" "$2" "$x" "$y" ${size% *} ${size#* })
    fi
    shift 4
  done
  "$A3D" objects "$(out $ROOMS/$name.a3d)" "${args[@]}"
  # The level's "buildings" folder holds the town's building animations, so
  # the scene resources list nothing below it; the language folder's walk
  # finds the same name there and loads it from this folder.
  cp "$DATA/$ROOMS/$name.a3d" "$(out ${ROOMS/$AH\/data/$AH/data_en}/$name.a3d)"
}

# The library's reading room as every visit shows it, and the same room with
# the things of the first set's search lying about; the archive of the
# second quest's search; the garden, whose fruit shows only while there is
# fruit to gather. The garden's beds and fruit lie left of x 530 and above
# the HUD's button board (y 704): the building's paper scroll covers the
# screen from x 540 in the 1024-wide window (796 in the wide one).
ROOM_PLAN_W=$WIDE_PLAN_W room biblioteka biblioteka_room.png
ROOM_PLAN_W=$WIDE_PLAN_W room biblioteka_hos biblioteka_room.png \
  book_1 book_red.png 72 168 book_2 book_blue.png 806 348 book_3 book_green.png 470 400 \
  candle candle.png 380 376 globe globe.png 600 368 key key.png 250 520 quill quill.png 920 412 scroll scroll.png 540 505
ROOM_PLAN_W=$WIDE_PLAN_W room biblioteka_archive archive_room.png \
  page_1 page.png 120 96 page_2 page.png 840 300 page_3 page.png 120 470 page_4 page.png 700 470 \
  inkpot inkpot.png 360 356 lamp lamp.png 600 336 seal seal.png 200 500
room sad sad_room.png bed_1 bed.png 32 538 bed_2 bed.png 208 576 \
  apple '~apple.png' 168 480 apple_blink - 168 480 cherry '~cherry.png' 376 538 cherry_blink - 376 538 \
  pear '~pear.png' 272 480 pear_blink - 272 480 plum '~plum.png' 360 595 plum_blink - 360 595

# The sparkle over a thing to gather (placed at its corner by the game).
GATHER=$LEVEL/gui/gather
png $GATHER/glint_1.png -size 44x44 xc:none -fill '#fff8c0a0' -draw 'polygon 22,0 26,18 44,22 26,26 22,44 18,26 0,22 18,18'
png $GATHER/glint_2.png -size 44x44 xc:none -fill '#fff8c040' -draw 'polygon 22,8 24,20 36,22 24,24 22,36 20,24 8,22 20,20'
png $GATHER/clear.png -size 44x44 xc:none
"$A3D" frames "$(out $GATHER/blink.a3d)" 44 44 clear.png 0.4 0 0 44 44 glint_1.png glint_2.png

# --- The hint: a star that flies to the thing and a ring that marks it. -----
HINT=$AH/data/gui/hint
png $HINT/star.png -size 64x64 xc:none -fill '#f8e040' -stroke '#a07010' -strokewidth 2 \
  -draw 'polygon 32,2 40,24 62,24 44,38 50,60 32,46 14,60 20,38 2,24 24,24'
png $HINT/ring.png -size 64x64 xc:none -fill none -stroke '#f8e040' -strokewidth 5 -draw 'circle 32,32 32,6' \
  -stroke '#fff8c0' -strokewidth 2 -draw 'circle 32,32 32,12'
png $HINT/spark.png -size 64x64 xc:none -fill '#fff0a0c0' -draw 'circle 32,32 32,22'
"$A3D" quad star.png "$(out $HINT/hint_anim_star.a3d)"
"$A3D" morph ring.png "$(out $HINT/hint_anim.a3d)"
"$A3D" quad spark.png "$(out $HINT/hint_anim_track.a3d)"

# The hint button of the hidden-object panel; while it recharges (the
# disabled animation's 20 seconds) an hourglass turns over it.
HOS=$AH/data/gui/hos
hint_face() {
  png "$1" -size 96x96 xc:none -fill "$2" -stroke '#402808' -strokewidth 3 -draw 'circle 48,48 48,4' \
    -fill "$3" -stroke '#a07010' -strokewidth 2 -draw 'polygon 48,14 56,38 82,38 62,52 70,78 48,63 26,78 34,52 14,38 40,38'
}
hint_face $HOS/hint_normal.png '#6a4a8a' '#f8e040'
hint_face $HOS/hint_active.png '#8a6ab0' '#fff070'
hint_face $HOS/hint_selected.png '#4a3070' '#e0c020'
hint_face $HOS/hint_disabled.png '#707070' '#b0b0a0'
png $HOS/glass_1.png -size 32x32 xc:none -fill '#f0e0a0' -stroke '#402808' -draw 'polygon 4,2 28,2 16,16' -fill none -draw 'polygon 4,30 28,30 16,16'
png $HOS/glass_2.png -size 32x32 xc:none -fill none -stroke '#402808' -draw 'polygon 4,2 28,2 16,16' -fill '#f0e0a0' -draw 'polygon 4,30 28,30 16,16'
for state in normal active selected; do
  "$A3D" layers "$(out $HOS/hint_$state.a3d)" hint_$state.png 0 0 96 96
done
"$A3D" frames "$(out $HOS/hint_disabled.a3d)" 96 96 hint_disabled.png 10 32 32 32 32 glass_1.png glass_2.png

# --- Panels, icons and windows of the level's folder. -----------------------
WINDOWS=$LEVEL/gui/windows
# The hidden-object panel between the room's floor and the HUD's button
# board (which starts 64 pixels above the screen's bottom edge): the hint
# button, the list of things, the way out.
png $WINDOWS/hos_panel.png -size 720x120 gradient:'#e8d8b0'-'#c8b088' \
  \( -size 720x120 xc:none -fill white -draw 'roundrectangle 0,0 719,119 20,20' \) -alpha off -compose CopyOpacity -composite -compose Over \
  -fill none -stroke '#5a3a1c' -strokewidth 4 -draw 'roundrectangle 2,2 717,117 20,20' \
  -stroke '#8a6a44' -strokewidth 2 -draw 'line 128,14 128,106' -draw 'line 540,14 540,106'
# The journal's task line (ah_quests_screens.sh lays its parts out on it).
label_box $WINDOWS/journal_line.png 640 60 '#fff8e0' '' '#d8c8a0'
png $WINDOWS/task_complete_crossing.png -size 200x8 xc:none -fill '#b02020c0' -draw 'roundrectangle 0,2 199,6 2,2'
png $AH/data/gui/journal/no_quest.png -size 160x120 xc:none -fill '#f0e0b0' -stroke '#5a3a1c' -strokewidth 3 \
  -draw 'roundrectangle 10,10 150,110 12,12' -fill '#5a3a1c' -stroke none -font "$SERIF_BOLD" -pointsize 48 -gravity center -annotate +0+0 '?'
png $WINDOWS/awards_back.png -size 520x300 gradient:'#f8ecc8'-'#e0c890' \
  \( -size 520x300 xc:none -fill white -draw 'roundrectangle 0,0 519,299 18,18' \) -alpha off -compose CopyOpacity -composite -compose Over \
  -fill none -stroke '#5a3a1c' -strokewidth 4 -draw 'roundrectangle 2,2 517,297 18,18'

# Task icons of the journal by kind, for the tasks that point at no
# building of the town (the buildings' own are ah_town_map.sh's), in three
# states: a picture of the kind on a round plate (a word would be too small
# to read, and would read as a missing picture). The first layer's kinds
# (a potion, a cast spell, a skill, coins spent, a pet, the pilgrim, herbs)
# are drawn again here, over its word boxes.
ICONS=$LEVEL/gui/icons/job
for entry in 'hos:#e8c890:glass' 'gather_items:#f0b0a0:basket' 'alchim:#d8c0f0:potion' 'apply_spell:#c0d0f0:spark' \
  'skill_value:#e0d0a0:intellect' 'spend_money:#f0e0a0:coin' 'tower:#d0e0b0:paw' 'pilgrim:#e0c8a8:staff' \
  'map_items:#c8e0b0:herb'; do
  IFS=: read -r word colour symbol <<<"$entry"
  for state in normal:'#3a3028':"$colour" active:'#f0e0a0':'#fff8e0' selected:'#201810':'#d0b070'; do
    IFS=: read -r s edge fill <<<"$state"
    png $ICONS/${word}_$s.png -size 56x56 xc:none -fill "$fill" -stroke "$edge" -strokewidth 2 \
      -draw 'circle 28,28 28,2' -draw "translate 8,8 scale 0.62,0.62 $(ah_symbol "$symbol")"
  done
done

# The journal's two tabs.
JOURNAL=$LEVEL/gui/interface/journal/buttons
for entry in 'tasks:Tasks' 'stat:Stats'; do
  IFS=: read -r word label <<<"$entry"
  label_box $JOURNAL/${word}_normal.png 120 40 '#d8c090' "$label"
  label_box $JOURNAL/${word}_active.png 120 40 '#f0d8a0' "$label" '#fff8e0'
  label_box $JOURNAL/${word}_selected.png 120 40 '#b89050' "$label"
done

# The awards' buttons, each a picture of what it gives on its tile (the
# awards window names it in its tooltip), and the inventory's items in two
# sizes. The errands' items (ah_quests_errands.sh) have tiles too, or the
# window would show their count alone.
AWARDS=$LEVEL/gui/interface/awards
award() {
  local word=$1 colour=$2 drawing=$3 state fill
  for state in normal:"$colour" active:'#fff0c0' selected:'#d0a860'; do
    fill=${state#*:}
    png $AWARDS/${word}_${state%%:*}.png -size 96x96 xc:none -fill "$fill" -stroke '#5a3a1c' -strokewidth 3 \
      -draw 'roundrectangle 2,2 93,93 12,12' -draw "translate 12,12 scale 1.125,1.125 $drawing"
  done
}
award money '#f0d060' "$(ah_symbol coin)"
award max_morale '#f0a0a0' "$(ah_symbol heart)"
# Magic is the HUD's star (its bar's icon, ah_town_hud.sh) wherever it
# shows, drawn here on the awards' 64 square.
MAGIC_STAR="fill '#5080f0' stroke '#1c2a6a' stroke-width 2 polygon 32,2 39,25 60,28 41,39 47,62 32,47 17,62 23,39 4,28 25,25"
award max_mana '#c8d8f8' "$MAGIC_STAR"
award max_morale_mana '#d0a0f0' "scale 0.6,0.6 $(ah_symbol heart) translate 40,40 $MAGIC_STAR"
award apple_pie '#e8c088' "$(ah_symbol pie)"
award ink_potion '#8890d0' "$(ah_symbol potion)"
award clerk_seal '#e0c8a0' "$(ah_symbol seal)"
award chalk '#c8d8e8' "$(ah_symbol chalk)"
award laurel '#d8e8b0' "$(ah_symbol laurel)"
ITEMS=$LEVEL/inventory_items
pie() {
  png "$1" -size "${2}x${2}" xc:none -fill '#d89850' -stroke '#6a4018' -strokewidth 2 \
    -draw "ellipse $(($2 / 2)),$(($2 * 3 / 5)) $(($2 * 2 / 5)),$(($2 / 4)) 0,360" \
    -fill '#f0c070' -draw "ellipse $(($2 / 2)),$(($2 / 2)) $(($2 * 2 / 5)),$(($2 / 5)) 0,360" \
    -stroke '#8a5020' -draw "line $(($2 / 3)),$(($2 / 2)) $(($2 * 2 / 3)),$(($2 / 2))"
}
potion() {
  png "$1" -size "${2}x${2}" xc:none -fill '#4050b0' -stroke '#202040' -strokewidth 2 \
    -draw "circle $(($2 / 2)),$(($2 * 3 / 5)) $(($2 / 2)),$(($2 / 4))" -fill '#a0a0b0' \
    -draw "rectangle $(($2 * 2 / 5)),$(($2 / 8)) $(($2 * 3 / 5)),$(($2 / 3))"
}
pie $ITEMS/apple_pie.png 56
pie $ITEMS/big/apple_pie.png 120
potion $ITEMS/ink_potion.png 56
potion $ITEMS/big/ink_potion.png 120
png $LEVEL/gui/interface/inventory.png -size 560x420 gradient:'#f0e4c4'-'#d8c494' \
  \( -size 560x420 xc:none -fill white -draw 'roundrectangle 0,0 559,419 18,18' \) -alpha off -compose CopyOpacity -composite -compose Over \
  -fill none -stroke '#5a3a1c' -strokewidth 4 -draw 'roundrectangle 2,2 557,417 18,18' \
  -stroke '#a08050' -strokewidth 2 -draw 'roundrectangle 30,70 530,340 10,10' \
  -stroke none -fill '#5a3a1c' -font "$SERIF_BOLD" -pointsize 26 -gravity north -annotate +0+20 'Inventory' \
  -gravity northwest -fill '#c86048' -stroke '#5a3a1c' -strokewidth 3 -draw 'circle 526,34 526,16' \
  -stroke '#fff4e0' -strokewidth 4 -draw 'line 519,27 533,41' -draw 'line 533,27 519,41'
# The close mark's mask: its opaque black pixels are where a press closes
# the bag, the mark's disc on the picture above (the screen places the mask
# over it, at the picture's place plus 506, 14).
png $LEVEL/gui/interface/inventory_close.png -size 40x40 xc:none -fill black -stroke none -draw 'circle 20,20 20,1'

# --- The marks over the buildings. The task marks (the level's, over the
# first layer's) are drawn from their corner in the middle of the 50 x 50
# square whose corner the task markers outline at the same place, so that
# the outline frames the mark; the quest mark, over the building of each
# quest on offer while no task set runs (the game's resources,
# "common/quests/current_quest"), stands in the same place, a question in
# the tutorial marker's gold.
MARKS=$LEVEL/gui/common
# The game outlines that square in green (or red) over the mark: the mark
# fills it, a plate whose rim the outline then follows, so that the
# outline reads as the mark's own edge and not as a stray frame.
task_mark() {
  png "$1" -size 50x50 xc:none -fill "$2" -stroke '#1c3a1c' -strokewidth 2 -draw 'rectangle 1,1 48,48' \
    -fill '#fffbe8' -stroke none -draw 'roundrectangle 21,8 29,32 3,3' -draw 'circle 25,40 25,35'
}
task_mark $MARKS/current_task.png '#40a040'
task_mark $MARKS/secondary_task.png '#5a88c0'
"$A3D" layers "$(out $MARKS/current_task.a3d)" current_task.png 0 0 50 50
"$A3D" layers "$(out $MARKS/secondary_task.a3d)" secondary_task.png 0 0 50 50
QUEST_MARK=$AH/data/gui/common/quests
label_box $QUEST_MARK/current_quest.png 32 32 '#f0c020' '?'
"$A3D" layers "$(out $QUEST_MARK/current_quest.a3d)" current_quest.png 9 9 32 32

# --- What the library and the garden sell on their paper scroll: icons by
# state and the tooltip's big picture.
source "$(dirname "${BASH_SOURCE[0]}")/ah_item_pictures.sh"
shop_icons() {
  local stem=$1 colour=$2 item
  shift 2
  for item in "$@"; do
    picture_box $LEVEL/gui/icons/$stem/${item}_normal.png 64 64 "$colour" "$item"
    picture_box $LEVEL/gui/icons/$stem/${item}_active.png 64 64 '#fff0c8' "$item"
    picture_box $LEVEL/gui/icons/$stem/${item}_selected.png 64 64 '#e0b870' "$item"
    picture_box $LEVEL/gui/icons/$stem/${item}_disabled.png 64 64 '#c8c8c8' "$item"
    picture_box $LEVEL/gui/icons/$stem/${item}_big.png 96 96 "$colour" "$item"
  done
}
shop_icons food/sad '#c8e0a0' apple_juice cherry_tart
shop_icons goods/biblioteka '#c8b8e8' tale_book town_map
# What the library's shelf and the later quests' awards put into the bag,
# in the bag's size and the big size of the box that greets them.
for item in tale_book town_map; do
  picture_box $ITEMS/biblioteka_$item.png 56 56 '#c8b8e8' $item
  picture_box $ITEMS/big/biblioteka_$item.png 120 120 '#c8b8e8' $item
done
for item in clerk_seal chalk laurel; do
  picture_box $ITEMS/$item.png 56 56 '#e8d8b0' $item
  picture_box $ITEMS/big/$item.png 120 120 '#e8d8b0' $item
done

# --- The harvest cut-scene: three pictures in turn, with phrases. -----------
CUT=$AH/data_en/cutscenes
png $CUT/harvest_1.png -size ${ROOM_W}x${ROOM_H} gradient:'#f8d890'-'#a8d8f8' \
  -fill '#58a840' -draw "rectangle 0,500 $ROOM_W,$ROOM_H" -fill '#3a8a30' -draw 'circle 300,270 300,130' -draw 'circle 980,250 980,100' \
  -fill '#6a4424' -draw 'rectangle 285,340 315,520' -draw 'rectangle 965,330 995,520'
png $CUT/harvest_2.png -size 600x260 xc:none -fill '#a07040' -stroke '#4a2810' -strokewidth 4 \
  -draw 'roundrectangle 20,100 270,250 20,20' -draw 'roundrectangle 330,100 580,250 20,20' -stroke none \
  -fill '#d02828' -draw 'circle 80,100 80,70' -draw 'circle 140,90 140,60' -draw 'circle 200,100 200,70' \
  -fill '#c8d040' -draw 'circle 390,100 390,72' -draw 'circle 450,90 450,62' -fill '#6a3090' -draw 'circle 510,100 510,74'
png $CUT/harvest_3.png -size 300x200 xc:none -fill '#d89850' -stroke '#6a4018' -strokewidth 4 \
  -draw 'ellipse 150,120 130,60 0,360' -fill '#f0c070' -draw 'ellipse 150,100 130,50 0,360'
# Each picture shows from its second on: a seven second scene.
png $CUT/harvest_3_slot.png -size 600x260 xc:none -draw "image over 150,30 300,200 '$DATA/$CUT/harvest_3.png'"
"$A3D" frames "$(out $CUT/harvest.a3d)" $ROOM_W $ROOM_H harvest_1.png 3.5 340 480 600 260 harvest_2.png harvest_3_slot.png
# The outro: the town at dusk, its windows dark, then lit, with two
# phrases, and the hero's face in a round frame in the sky at the left
# (the game sets the player's face as "@hero"; until then, and for a hero
# without a face, the frame stays empty); the game-over box follows it.
png $CUT/outro_1.png -size ${ROOM_W}x${ROOM_H} gradient:'#f0a060'-'#403060' \
  -fill '#302838' -draw "rectangle 0,520 $ROOM_W,$ROOM_H" \
  -draw 'rectangle 120,360 320,520' -draw 'polygon 100,360 220,270 340,360' \
  -draw 'rectangle 480,320 760,520' -draw 'polygon 460,320 620,220 780,320' \
  -draw 'rectangle 920,380 1140,520' -draw 'polygon 900,380 1030,290 1160,380'
for frame in '2:#584868' '3:#ffd870'; do
  png $CUT/outro_${frame%%:*}.png -size 1040x160 xc:none -fill "${frame#*:}" \
    -draw 'rectangle 60,40 100,80' -draw 'rectangle 140,40 180,80' -draw 'rectangle 420,20 460,60' \
    -draw 'rectangle 580,20 620,60' -draw 'rectangle 860,60 900,100' -draw 'rectangle 940,60 980,100'
done
png $CUT/outro_portrait.png -size 220x220 xc:none -fill '#f8e8c8' -stroke '#6a4424' -strokewidth 6 \
  -draw 'circle 110,110 110,6' -fill none -stroke '#d8a860' -strokewidth 2 -draw 'circle 110,110 110,16'
png $CUT/@hero.png -size 120x120 xc:none
"$A3D" frames "$(out $CUT/outro.a3d)" $ROOM_W $ROOM_H outro_1.png 3 120 340 1040 160 outro_2.png outro_3.png \
  -- outro_portrait.png 50 40 220 220 @hero.png 70 60 180 180
DESCRIPTION=$(mktemp)
cat >"$DESCRIPTION" <<'TXT'
# name x y width height align rect_hor rect_ver font color chars_per_time time_appear start end
phrase root/cutscenes/harvest/phrase_1 240 60 800 60 1 1 1 main_16 40,28,16 2 0.04 0.3 3.2
phrase root/cutscenes/harvest/phrase_2 240 60 800 60 1 1 1 main_16 40,28,16 2 0.04 3.5 5.2
phrase root/cutscenes/harvest/phrase_3 240 60 800 60 1 1 1 main_16 40,28,16 2 0.04 5.2 7.0
TXT
"$PHRASES" "$DESCRIPTION" "$(out $CUT/harvest_phrases.bin)" >/dev/null
cat >"$DESCRIPTION" <<'TXT'
# name x y width height align rect_hor rect_ver font color chars_per_time time_appear start end
phrase root/cutscenes/outro/phrase_1 240 80 800 60 1 1 1 main_16 250,240,220 2 0.04 0.3 2.9
phrase root/cutscenes/outro/phrase_2 240 80 800 60 1 1 1 main_16 250,240,220 2 0.04 3.1 6.0
TXT
"$PHRASES" "$DESCRIPTION" "$(out $CUT/outro_phrases.bin)" >/dev/null
rm -f "$DESCRIPTION"
# The phrases' font, where the cut-scene looks for it: the language's data.
for file in main_16.txt main_16.png; do
  cp "$DATA/data/fonts/$file" "$(out $AH/data_en/fonts/$file)"
done
