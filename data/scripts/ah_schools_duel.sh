# The arena's duel screen as the second layer shows it (sourced by
# ah_schools.sh): the backdrop, the drawing field and the list of the duel's
# animations. The pictures replace the first layer's of the same paths in
# the second layer's archives.
#
# The second layer has no first-duel tips, so the drawing field itself says
# how a spell is cast; the backdrop's title stands left of the field instead
# of under it.
#
# The duel reads one design in both game areas, so everything it shows
# stands within the narrow area's 1024 pixels (the wide one shows more of
# the backdrop at the right): the hero at the bottom left, the drawing
# field right of him (310, 200, 400 x 400), the rival on his pedestal right
# of the field (724 to 994), the rival's bars and the menu button above and
# below him.
AH_DUEL_ANIMS=$AH_LEVEL/gui/windows/duel/anims
fragment properties ah_schools_duel <<'XML'
<root><gui><game_screens>
  <duel_2 opponent_spell_icon_pos="780; 200" opponent_attacked_value_pos="840; 300">
    <draw_spell position="310; 200" dimensions="400; 400"/>
    <opponent_morale><frame position="740; 40"/><progress position="742; 42"/><icon position="706; 36"/></opponent_morale>
    <opponent_mana><frame position="740; 80"/><progress position="742; 82"/><icon position="706; 76"/></opponent_mana>
    <menu position="824; 700"/>
  </duel_2>
</game_screens></gui></root>
XML

png $AH_DUEL_ANIMS/duel_backdrop.png -size 1280x768 gradient:'#6070a0-#d0b080' \
  -fill '#8a5a3a' -stroke '#402010' -strokewidth 3 -draw 'rectangle 0,160 1279,300' \
  -fill '#e0c080' -stroke none -draw 'ellipse 640,620 700,200 0,360' \
  -fill '#a07050' -draw 'rectangle 0,150 1279,164' \
  -fill '#f0e0c0' -font "$SERIF_BOLD" -pointsize 34 -gravity northwest -annotate +70+180 'Ash Hollow' \
  -annotate +110+226 'Arena'
# The hero where the player sits, seen from behind at the bottom left (the
# duel draws no figure of its own for the hero): a cloaked back and head,
# the casting hand held out where the hero's missiles start; below the
# drawing field and left of it.
overdraw $AH_DUEL_ANIMS/duel_backdrop.png -stroke '#1a1a30' -strokewidth 3 \
  -fill '#3a3a6a' -draw 'polygon 70,767 110,640 170,606 310,606 370,640 410,767' \
  -draw 'polygon 172,616 140,628 184,700 210,688' \
  -fill '#f0c8a0' -draw 'circle 202,692 202,678' \
  -fill '#4a4a80' -draw 'polygon 190,612 240,596 290,612 240,640' \
  -fill '#402818' -draw 'circle 240,548 240,492'
"$A3D" layers "$(out $AH_DUEL_ANIMS/background.a3d)" duel_backdrop.png 0 0 1280 768

# The field (400 x 400, the figure of the chosen spell is shown at its
# middle): a frame and the how-to at its foot.
png $AH_DUEL_ANIMS/draw_spell_back.png -size 400x400 gradient:'#f8f0d8-#d0c0a0' \
  \( -size 400x400 xc:none -fill white -draw 'roundrectangle 0,0 399,399 8,8' \) \
  -alpha off -compose CopyOpacity -composite -compose Over \
  -fill none -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 1,1 398,398 8,8' \
  -stroke '#b8a070' -strokewidth 1 -draw 'roundrectangle 20,20 379,300 12,12' \
  \( -background none -fill '#503818' -font "$SANS_BOLD" -pointsize 14 -size 360x70 -gravity center \
     caption:'Open the Spells book at the bottom left and pick a spell, then trace its figure here with the mouse button held.' \) \
  -gravity north -geometry +0+312 -composite
"$A3D" layers "$(out $AH_DUEL_ANIMS/draw_spell_back.a3d)" draw_spell_back.png 0 0 400 400

# A round's hits. For each spell the duel plays three animations at once
# and waits for the longest to end before the next exchange: the caster's
# attack ("<side>_boy_<element>_attack"), the target's damage
# ("<target>_boy_<element>_damage") and the caster's decoration
# ("<side>_<element>_decor"); a failed figure plays "hero_fail_attack".
# Each is a one-shot sequence (`orvel_a3d once`) of HIT_FRAMES frames of
# HIT_SECONDS, played from the window's corner as the backdrop is: the hero
# stands where the player sits (bottom left), the rival on the pedestal.
# The attack flies its missile between them, the damage bursts on the
# target as the missile arrives, the decoration glows at the caster as it
# leaves; every sequence ends on an empty frame. While an exchange plays the
# duel hides the rival's idle figure and hands the effects the rival's
# picture instead, so each attack draws the pedestal and the rival as the
# idle animation does (RIVAL_LAYERS), over its missile.
HIT_FRAMES=8
HIT_SECONDS=0.1
# The flight's rectangle (both ways) and its ends in it: the hero's hand,
# the rival's chest.
FLY_X=60 FLY_Y=360 FLY_W=940 FLY_H=400
HAND_X=140 HAND_Y=330 CHEST_X=760 CHEST_Y=90
# The rival's and the hero's burst rectangles.
RIVAL_X=694 RIVAL_Y=320 RIVAL_W=240 RIVAL_H=280
HERO_X=0 HERO_Y=368 HERO_W=640 HERO_H=400
RIVAL_LAYERS=(enemy_stand.png 724 556 260 60 @character_texture 754 340 240 280)
png $AH_DUEL_ANIMS/hit_none.png -size 4x4 xc:none
# The rival idles on the pedestal in the layer's place (the first layer's
# pedestal and picture, which the layer's archives share).
"$A3D" layers "$(out $AH_DUEL_ANIMS/enemy_idle.a3d)" "${RIVAL_LAYERS[@]}"

# The element's colours: outer, middle, core.
hit_colours() {
  case $1 in
  fire) echo '#e04010 #ffa030 #fff0a0' ;;
  wind) echo '#60b8d8 #b0e8f8 #ffffff' ;;
  esac
}

# hit_missile <path> <element> <x> <y> <r> <dx> <dy>: the missile at (x, y)
# of the flight's rectangle with radius r, its trail behind it against the
# way (dx, dy) it flies: a fire ball, or a swirl of wind.
hit_missile() {
  local path=$1 element=$2 x=$3 y=$4 r=$5 dx=$6 dy=$7
  local outer middle core
  read -r outer middle core <<<"$(hit_colours "$element")"
  local draws=() k
  for k in 3 2 1; do
    local tx=$(( x - dx * k * r / 100 )) ty=$(( y - dy * k * r / 100 )) tr=$(( r * (5 - k) / 5 ))
    draws+=(-fill "${outer}$(printf '%02x' $(( 40 + 30 * (3 - k) )))" -draw "circle $tx,$ty $((tx + tr)),$ty")
  done
  if [ "$element" = fire ]; then
    draws+=(-fill "$outer" -draw "circle $x,$y $((x + r)),$y" -fill "$middle" -draw "circle $x,$y $((x + r * 65 / 100)),$y"
            -fill "$core" -draw "circle $x,$y $((x + r * 3 / 10)),$y")
  else
    draws+=(-fill "${middle}a0" -draw "circle $x,$y $((x + r)),$y" -fill none -stroke "$core" -strokewidth 3
            -draw "arc $((x - r * 8 / 10)),$((y - r * 8 / 10)) $((x + r * 8 / 10)),$((y + r * 8 / 10)) 200,340"
            -draw "arc $((x - r / 2)),$((y - r / 2)) $((x + r / 2)),$((y + r / 2)) 20,160"
            -stroke "$outer" -draw "arc $((x - r)),$((y - r)) $((x + r)),$((y + r)) 100,250")
  fi
  png "$path" -size ${FLY_W}x${FLY_H} xc:none "${draws[@]}"
}

# hit_burst <path> <element> <w> <h> <x> <y> <r> <alpha>: a star of the
# element's colours at (x, y) reaching r, at the alpha (hex, 00 to ff).
hit_burst() {
  local path=$1 element=$2 w=$3 h=$4 x=$5 y=$6 r=$7 alpha=$8
  local outer middle core
  read -r outer middle core <<<"$(hit_colours "$element")"
  local points="" k
  for k in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
    local reach=$(( k % 2 ? r * 45 / 100 : r ))
    local px py
    read -r px py <<<"$(awk -v a="$k" -v d="$reach" -v x="$x" -v y="$y" \
      'BEGIN { t = a * 3.14159265 / 8; printf "%d %d", x + d * cos(t), y + d * sin(t) }')"
    points+="$px,$py "
  done
  png "$path" -size ${w}x${h} xc:none -fill "${outer}${alpha}" -draw "polygon $points" \
    -fill "${middle}${alpha}" -draw "circle $x,$y $((x + r * 4 / 10)),$y" \
    -fill "${core}${alpha}" -draw "circle $x,$y $((x + r / 5)),$y"
}

# hit_glow <path> <element> <w> <h> <x> <y> <rx> <ry> <alpha>: a ring of the
# element's colour round (x, y).
hit_glow() {
  local path=$1 element=$2 w=$3 h=$4 x=$5 y=$6 rx=$7 ry=$8 alpha=$9
  local outer middle core
  read -r outer middle core <<<"$(hit_colours "$element")"
  png "$path" -size ${w}x${h} xc:none -fill "${middle}30" -stroke "${outer}${alpha}" -strokewidth 8 \
    -draw "ellipse $x,$y $rx,$ry 0,360" -stroke "${core}${alpha}" -strokewidth 3 \
    -draw "ellipse $x,$y $((rx - 10)),$((ry - 10)) 0,360"
}

DUEL_HITS=()
for element in fire wind; do
  # The flights: the hero's missile shrinks as it flies off to the rival,
  # the rival's grows as it comes at the player.
  for side in hero opponent; do
    frames=()
    for i in 1 2 3 4 5 6 7; do
      if [ $side = hero ]; then
        x=$(( HAND_X + (CHEST_X - HAND_X) * (i - 1) / 6 )) y=$(( HAND_Y + (CHEST_Y - HAND_Y) * (i - 1) / 6 ))
        r=$(( 46 - 20 * (i - 1) / 6 )) dx=86 dy=-28
      else
        x=$(( CHEST_X - 40 + (HAND_X + 70 - CHEST_X) * (i - 1) / 6 ))
        y=$(( CHEST_Y - 10 + (HAND_Y - 50 - CHEST_Y) * (i - 1) / 6 ))
        r=$(( 24 + 32 * (i - 1) / 6 )) dx=-86 dy=28
      fi
      hit_missile $AH_DUEL_ANIMS/${side}_${element}_fly_$i.png $element $x $y $r $dx $dy
      frames+=(${side}_${element}_fly_$i.png)
    done
    "$A3D" once "$(out $AH_DUEL_ANIMS/${side}_boy_${element}_attack.a3d)" $HIT_SECONDS $FLY_X $FLY_Y $FLY_W $FLY_H \
      "${frames[@]}" hit_none.png -- "${RIVAL_LAYERS[@]}"
    DUEL_HITS+=(${side}_boy_${element}_attack)
  done
  # The bursts, as the missile arrives (its last two frames): on the rival's
  # chest, or over the player's corner.
  hit_burst $AH_DUEL_ANIMS/opponent_${element}_burst_1.png $element $RIVAL_W $RIVAL_H 120 130 110 e0
  hit_burst $AH_DUEL_ANIMS/opponent_${element}_burst_2.png $element $RIVAL_W $RIVAL_H 120 130 90 70
  "$A3D" once "$(out $AH_DUEL_ANIMS/opponent_boy_${element}_damage.a3d)" $HIT_SECONDS \
    $RIVAL_X $RIVAL_Y $RIVAL_W $RIVAL_H hit_none.png hit_none.png hit_none.png hit_none.png hit_none.png \
    opponent_${element}_burst_1.png opponent_${element}_burst_2.png hit_none.png
  hit_burst $AH_DUEL_ANIMS/hero_${element}_burst_1.png $element $HERO_W $HERO_H 240 290 240 c0
  hit_burst $AH_DUEL_ANIMS/hero_${element}_burst_2.png $element $HERO_W $HERO_H 240 290 200 60
  "$A3D" once "$(out $AH_DUEL_ANIMS/hero_boy_${element}_damage.a3d)" $HIT_SECONDS \
    $HERO_X $HERO_Y $HERO_W $HERO_H hit_none.png hit_none.png hit_none.png hit_none.png hit_none.png \
    hero_${element}_burst_1.png hero_${element}_burst_2.png hit_none.png
  # The decorations, as the missile leaves: a ring at the hero's hand, or
  # round the rival.
  for i in 1 2 3; do
    alpha=$(printf '%02x' $(( 255 - 70 * (i - 1) )))
    hit_glow $AH_DUEL_ANIMS/hero_${element}_glow_$i.png $element 240 200 120 100 $(( 50 + 14 * i )) $(( 40 + 12 * i )) $alpha
    hit_glow $AH_DUEL_ANIMS/opponent_${element}_glow_$i.png $element $RIVAL_W $RIVAL_H 120 140 \
      $(( 90 + 8 * i )) $(( 120 + 8 * i )) $alpha
  done
  "$A3D" once "$(out $AH_DUEL_ANIMS/hero_${element}_decor.a3d)" $HIT_SECONDS \
    $(( FLY_X + HAND_X - 120 )) $(( FLY_Y + HAND_Y - 100 )) 240 200 \
    hero_${element}_glow_{1,2,3}.png hit_none.png hit_none.png hit_none.png hit_none.png hit_none.png
  "$A3D" once "$(out $AH_DUEL_ANIMS/opponent_${element}_decor.a3d)" $HIT_SECONDS \
    $RIVAL_X $RIVAL_Y $RIVAL_W $RIVAL_H \
    opponent_${element}_glow_{1,2,3}.png hit_none.png hit_none.png hit_none.png hit_none.png hit_none.png
  DUEL_HITS+=(opponent_boy_${element}_damage hero_boy_${element}_damage hero_${element}_decor opponent_${element}_decor)
done
# A figure the duel could not read: a puff of grey smoke over the field.
for i in 1 2 3; do
  png $AH_DUEL_ANIMS/fail_$i.png -size 200x160 xc:none -fill "#808080$(printf '%02x' $(( 220 - 60 * (i - 1) )))" \
    -draw "circle 100,90 $(( 130 + 10 * i )),90" -draw "circle $(( 60 - 6 * i )),80 $(( 84 - 2 * i )),80" \
    -draw "circle $(( 140 + 6 * i )),70 $(( 166 + 8 * i )),70"
done
"$A3D" once "$(out $AH_DUEL_ANIMS/hero_fail_attack.a3d)" 0.15 410 320 200 160 fail_1.png fail_2.png fail_3.png hit_none.png
DUEL_HITS+=(hero_fail_attack)

# The duel folder's list of animations (its "common.xml", which replaces
# the first layer's in the second layer's archives): the first layer's
# names, and the hits above under the names the second layer asks for.
DUEL_LIST=data/game/levels/main/gui/windows/duel/common.xml
python3 - "$DATA/$DUEL_LIST" "$(out $AH/$DUEL_LIST)" "${DUEL_HITS[@]}" <<'PY'
import sys
import xml.etree.ElementTree as ET
source, target, hits = sys.argv[1], sys.argv[2], sys.argv[3:]
root = ET.parse(source).getroot()
listed = root.find("delay_load_objects")
for name in hits:
    listed.set(name, "data/game/levels/main/gui/windows/duel/anims/" + name + ".a3d")
with open(target, "w", encoding="utf-8") as out:
    out.write('<?xml version="1.0" encoding="utf-8"?>\n')
    out.write(ET.tostring(root, encoding="unicode"))
    out.write("\n")
PY

# The arena's duel tab turns away a hero who knows no duel spell (the duel
# could not be played through without one) with a floating line, not the
# first layer's yes-or-no question.
fragment texts ah_schools_duel <<'XML'
<root>
  <messages learn_any_spell="You know no duel spell yet: learn one in the Magic tower."/>
</root>
XML
