#!/usr/bin/env bash
# The making of the player's character and the intro, for ah_menu.sh: the
# heads the make-character window steps through (the girl's in groups of
# three hair styles of one face, the boy's one by one) with their layout
# over the first layer's, the window's design, pictures and texts, and each
# character set's intro animation.
source "$(dirname "$0")/ah_lib.sh"
SCRIPTS=$(cd "$(dirname "$0")" && pwd)
: "${A3D:?make_all sets A3D to the orvel_a3d program}"

GUI=$AH/data/gui
# Pictures with words are found by name only below data/ (the walker
# lists a language folder's own files under the plain folder).
GUI_EN=$AH/data/gui
HERO=$AH/data/gui/character/hero
INK='40; 28; 16; 255'
LIGHT='250; 236; 210; 255'
GLOW='255; 210; 120; 255'
GREY='150; 150; 150; 255'

# ------------------------------------------------------------------- heads

# The first layer's first skin.
skins=('#f0c8a0')
hairs=('#402818' '#c08030' '#202020' '#8a3010')
LAYOUT=$(mktemp)
trap 'rm -f "$LAYOUT"' EXIT

# draw_head <set> <number> <look> <hair colour> <hair drawing>: a 40 x 40
# face (the first layer's size and place) with its hair. Every face keeps
# the first body's skin, so that no head sits on a body of another colour;
# the looks differ by their features: plain, freckled or rosy.
draw_head() {
  local set=$1 n=$2 look=$3 hair=$4 style=$5
  local features=()
  case $look in
    1) features=(-fill '#b07040' -draw 'point 12,26' -draw 'point 15,27' -draw 'point 25,27' -draw 'point 28,26') ;;
    2) features=(-fill '#f09080' -draw 'circle 11,26 11,28' -draw 'circle 29,26 29,28') ;;
  esac
  png $HERO/$set/head/head$n/face.png -size 40x40 xc:none \
    -fill "${skins[0]}" -stroke '#303030' -draw 'circle 20,22 20,5' \
    -fill '#303030' -draw 'circle 14,20 14,18' -draw 'circle 26,20 26,18' \
    -fill none -draw 'arc 14,24 26,32 20,160' -stroke none "${features[@]}" \
    -stroke '#202020' -strokewidth 1 -fill "$hair" -draw "$style"
  echo "<head$n><face position=\"20; 0\" deep_level=\"6\"/></head$n>" >>"$LAYOUT.$set"
}

# The girl's faces, three hair styles each: short, a bun, long plaits.
styles=('path "M 3,20 Q 4,1 20,1 Q 36,1 37,20 Q 30,9 20,10 Q 10,9 3,20 Z"'
        'path "M 4,18 Q 6,3 20,3 Q 34,3 36,18 Q 28,9 20,10 Q 12,9 4,18 Z" circle 20,3 20,0'
        'path "M 2,38 L 2,16 Q 4,1 20,1 Q 36,1 38,16 L 38,38 L 33,38 L 33,18 Q 28,10 20,10 Q 12,10 7,18 L 7,38 Z"')
n=1
for face in 0 1 2; do
  for style in 0 1 2; do
    draw_head girl_set $n $face "${hairs[$(( (face + style) % 4 ))]}" "${styles[$style]}"
    n=$((n + 1))
  done
done
# The boy's heads: a short crop in four colours over the three looks.
n=1
for face in 0 1 2 0; do
  draw_head boy_set $n $face "${hairs[$(( n - 1 ))]}" \
    'path "M 4,16 Q 5,2 20,2 Q 35,2 36,16 Q 28,8 20,9 Q 12,8 4,16 Z"'
  n=$((n + 1))
done

# The layout of the heads over the first layer's.
{
  echo '<root>'
  for set in boy_set girl_set; do
    echo "<$set><head>"
    cat "$LAYOUT.$set"
    echo "</head></$set>"
  done
  echo '</root>'
} >"$LAYOUT"
rm -f "$LAYOUT.boy_set" "$LAYOUT.girl_set"
python3 "$SCRIPTS/xml_merge.py" "$(out $HERO/layer_positions.xml)" --base "$DATA/data/gui/character/hero/layer_positions.xml" \
  "$LAYOUT"

# draw_portrait <path> <look> <hair colour> <hair drawing>: a head of
# draw_head drawn afresh at the outro frame's 180 pixels (the 40-pixel
# plan scaled, so that its edges stay smooth), its features larger.
draw_portrait() {
  local path=$1 look=$2 hair=$3 style=$4
  local features=()
  case $look in
    1) features=(-fill '#b07040' -draw 'circle 12,26 12,26.6' -draw 'circle 15,27 15,27.6' -draw 'circle 25,27 25,27.6'
                 -draw 'circle 28,26 28,26.6') ;;
    2) features=(-fill '#f09080' -draw 'circle 11,26 11,28' -draw 'circle 29,26 29,28') ;;
  esac
  png "$path" -size 180x180 xc:none -affine 4.5,0,0,4.5,0,0 -strokewidth 0.5 \
    -fill "${skins[0]}" -stroke '#303030' -draw 'circle 20,22 20,5' \
    -fill '#303030' -draw 'circle 14,20 14,18' -draw 'circle 26,20 26,18' \
    -fill none -draw 'arc 14,24 26,32 20,160' -stroke none "${features[@]}" \
    -stroke '#202020' -strokewidth 0.4 -fill "$hair" -draw "$style"
}

# The hero's face in the outro ("faces/<set>/<n>"): the girl's n-th face
# with her long plaits in the hair colour of the face's first head (the
# game shows one portrait for the face's three hair styles, and the plaits
# read as hers whichever she wears), the boy's n-th head with his crop.
for n in 1 2 3; do
  draw_portrait $AH/data/gui/faces/girl_set/$n.png $(( n - 1 )) "${hairs[$(( (n - 1) % 4 ))]}" "${styles[2]}"
done
n=1
for face in 0 1 2 0; do
  draw_portrait $AH/data/gui/faces/boy_set/$n.png $face "${hairs[$(( n - 1 ))]}" \
    'path "M 4,16 Q 5,2 20,2 Q 35,2 36,16 Q 28,8 20,9 Q 12,8 4,16 Z"'
  n=$((n + 1))
done

# ---------------------------------------------------------- make character

# The window's panel, with room for the hero on its left and the arrows on
# its right.
label_box $GUI_EN/make_character/back.png 620 420 '#efe4d2' "" '#c9b79c'
overdraw $GUI_EN/make_character/back.png -fill '#f8f2e6' -stroke '#9a4a1c' -strokewidth 3 \
  -draw 'roundrectangle 30,60 250,370 16,16' \
  -stroke none -fill '#3c2814' -font "$SERIF_BOLD" -pointsize 28 -gravity north -annotate +0+14 'Make your character' \
  -gravity northwest -font "$SANS_BOLD" -pointsize 18 -annotate +300+266 'Your name'
for side in left right; do
  arrow='polygon 28,6 10,22 28,38'
  [ $side = right ] && arrow='polygon 12,6 30,22 12,38'
  png $GUI/make_character/arrow_${side}_normal.png -size 40x44 xc:none -fill '#e08a3c' -stroke '#7a3410' \
    -strokewidth 2 -draw "$arrow"
  png $GUI/make_character/arrow_${side}_active.png -size 40x44 xc:none -fill '#f6b45c' -stroke '#7a3410' \
    -strokewidth 2 -draw "$arrow"
  png $GUI/make_character/arrow_${side}_selected.png -size 40x44 xc:none -fill '#9a4a1c' -stroke '#7a3410' \
    -strokewidth 2 -draw "$arrow"
  png $GUI/make_character/arrow_${side}_disabled.png -size 40x44 xc:none -fill '#a0a0a0' -stroke '#606060' \
    -strokewidth 2 -draw "$arrow"
done

arrow_xml() {
  local name=$1 side=$2 x=$3 y=$4
  echo "<$name position=\"$x; $y\" dimensions=\"40; 44\"><back normal_image=\"make_character/arrow_${side}_normal\" active_image=\"make_character/arrow_${side}_active\" selected_image=\"make_character/arrow_${side}_selected\" disabled_image=\"make_character/arrow_${side}_disabled\"/></$name>"
}

# character_xml <set>: the character part of the window for one set (the
# window fills the building screen, 1280 x 768).
character_xml() {
  echo "<$1><character position=\"330; 150\" dimensions=\"620; 420\" back=\"make_character/back\" back_pos=\"0; 0\" subject_center_pos=\"140; 210\">"
  echo '<head_title position="350; 84" dimensions="140; 30" rect_alignment_hor="center"/>'
  arrow_xml prev_head left 300 108
  arrow_xml next_head right 500 108
  # Both sets: the window asks for the hair's arrows whatever the set holds.
  echo '<hair_title position="350; 170" dimensions="140; 30" rect_alignment_hor="center"/>'
  arrow_xml prev_hair left 300 194
  arrow_xml next_hair right 500 194
  echo '<enter_name><edit position="300; 300" dimensions="260; 34" max_chars="12" background_color="255; 252; 244; 255" outline_color="154; 74; 28; 255"/></enter_name>'
  echo "</character></$1>"
}

{
  echo '<root><gui><make_character>'
  character_xml boy_set
  character_xml girl_set
  echo '<next position="690; 500" dimensions="200; 48"><back normal_image="buttons/wide_normal" active_image="buttons/wide_active" selected_image="buttons/wide_selected" disabled_image="buttons/wide_disabled"/>'
  echo '<text normal_position="100; 24" active_position="100; 24" selected_position="100; 25" disabled_position="100; 24" h_align="center" v_align="center"/></next>'
  echo '</make_character></gui></root>'
} | fragment properties make_character

title_en() {
  echo "<$1 font=\"title_24\" color=\"60; 30; 10; 255\" align=\"center\"/>"
}
{
  echo '<root><gui><make_character>'
  for set in boy_set girl_set; do
    echo "<$set><character>$(title_en head_title)"
    title_en hair_title
    echo "<enter_name><edit font=\"main_16\" text_color=\"$INK\" hilite_color=\"224; 138; 60; 255\" hilite_text_color=\"255; 255; 255; 255\"/></enter_name>"
    echo "</character></$set>"
  done
  echo "<next><text normal_font=\"title_24\" active_font=\"title_24\" selected_font=\"title_24\" disabled_font=\"title_24\" normal_color=\"$LIGHT\" active_color=\"$GLOW\" selected_color=\"$GLOW\" disabled_color=\"$GREY\"/></next>"
  echo '</make_character></gui></root>'
} | fragment properties_en make_character

# ------------------------------------------------------------------- intro

# Each set's intro: two pages of the story, six seconds each, in the language's folder where the intro looks
# for it (data_en/Intro/<set>/Intro.a3d).
intro() {
  local set=$1 who=$2 folder=$AH/data_en/Intro/$1
  # intro_page <file> <line> <line> <line>: the crater at dusk under a panel of three lines.
  intro_page() {
    png $folder/$1 -size 1280x768 gradient:'#3a3450'-'#d8884a' \
      -fill '#4a4250' -draw 'ellipse 200,800 520,330 180,360' -draw 'ellipse 1100,800 560,300 180,360' \
      -fill '#2e2a34' -draw 'ellipse 640,860 760,240 180,360' \
      -fill '#fff8c0' -stroke '#e0a020' -strokewidth 2 -draw 'polygon 76,666 80,682 96,686 80,690 76,706 72,690 56,686 72,682' \
      -fill '#f8f0d8' -stroke '#402810' -strokewidth 4 -draw 'rectangle 60,60 1219,250' \
      -stroke none -fill '#302010' -font "$SERIF_BOLD" -pointsize 34 -gravity north \
      -annotate +0+90 "$2" -annotate +0+140 "$3" -annotate +0+190 "$4"
  }
  intro_page page_1.png "A $who walks down the old road into Ash Hollow," \
    'a town in a crater, grey with the ash of long ago.' \
    'A new life starts here: work, learn, and make friends.'
  intro_page page_2.png 'The town hall gives work, the college teaches,' \
    'and the magic tower keeps its spells for the patient.' \
    'Coins buy meals, clothes, a home and, one day, a pony.'
  # The second page over the whole first one, each shown six seconds: the intro lasts twelve.
  "$A3D" frames "$(out $folder/Intro.a3d)" 1280 768 page_1.png 6 0 0 1280 768 page_1.png page_2.png
}
intro boy_set boy
intro girl_set girl

# The window's titles.
fragment texts make_character <<'XML'
<root><screens><titles make_character_head="Face" make_character_hair="Hair"/></screens></root>
XML

# The level: the mark made when the character is made, and the list that
# shows the window. A building screen must be open to take
# "show_make_character_screen" (the town does not run its delayed actions
# while one is), so the list runs from inside the building: the home's
# first visit, when its tutorial note ("home-activated", asked for as the
# home screen opens) is closed. The home is a plain building here: the
# first layer's "home" object draws itself by the first layer's upgrade
# object, which this layer's scene does not have (its own home object comes
# with the scene).
fragment level make_character <<'XML'
<root><scenes><main>
  <objects><dom object_type="building"/></objects>
  <make_character><on_complete actions="set_mark"><set_mark name="character_made"/></on_complete></make_character>
  <tutorial><actions><home-activated on_complete="show_make_character_screen"/></actions></tutorial>
</main></scenes></root>
XML
