# Sourced by the shop scripts of both layers (shops.sh, and through
# ah_item_pictures.sh the second layer's): the item icons as small drawings
# of the items (a loaf, a bowl, a cloud raining gold, a roof...), not their
# names, on the shop's coloured tile. Each drawing is made on a 96 x 96
# square and scaled to the icon's size.

INK_LINE='#3a2818'

# The pictures of what is not an item (sv_symbol_art), drawn alike.
source "$(dirname "${BASH_SOURCE[0]}")/symbol_pictures.sh"

# sv_item_art <item>: the drawing's primitives (ImageMagick's draw
# language) on the 96 x 96 square, for the items the first layer's
# catalogues hold and the symbols of symbol_pictures.sh; fails for any
# other.
sv_item_art() {
  local s="stroke $INK_LINE stroke-width 3"
  case $1 in
    bread) echo "$s fill #d89a50 roundrectangle 14,34 82,70 22,18 fill none line 32,40 38,56 line 46,38 52,56 line 60,40 66,56" ;;
    soup) echo "$s fill #f4efe2 path 'M 14,46 L 82,46 Q 80,80 48,80 Q 16,80 14,46 Z' fill #d07030 ellipse 48,48 30,5 0,360
          fill none path 'M 36,34 Q 30,26 36,18' path 'M 50,34 Q 44,26 50,18' path 'M 64,34 Q 58,26 64,18'" ;;
    pie) echo "$s fill #e0b060 ellipse 48,52 34,22 0,360 fill #b06030 ellipse 48,48 28,16 0,360
          fill none stroke #f0d090 line 30,42 66,54 line 30,54 66,42 line 48,34 48,62" ;;
    comedy) echo "$s fill #f8e8a0 ellipse 48,48 30,34 0,360 fill $INK_LINE ellipse 36,38 5,4 0,360 ellipse 60,38 5,4 0,360
          fill none path 'M 32,58 Q 48,74 64,58'" ;;
    drama) echo "$s fill #c8d8f0 ellipse 48,48 30,34 0,360 fill $INK_LINE ellipse 36,40 5,4 0,360 ellipse 60,40 5,4 0,360
          fill none path 'M 32,68 Q 48,54 64,68'" ;;
    concert) echo "$s fill $INK_LINE ellipse 30,70 9,7 0,360 ellipse 64,62 9,7 0,360 fill none line 38,70 38,22 line 72,62 72,16
          stroke-width 6 line 38,22 72,16" ;;
    rug) echo "$s fill #b03030 rectangle 18,24 78,72 fill #f0c040 rectangle 28,34 68,62 fill #b03030 polygon 48,38 62,48 48,58 34,48
          fill none line 18,24 12,20 line 18,72 12,76 line 78,24 84,20 line 78,72 84,76" ;;
    vase) echo "$s fill #4a80c0 path 'M 38,14 L 58,14 L 56,26 Q 78,40 70,66 Q 64,82 48,82 Q 32,82 26,66 Q 18,40 40,26 Z'
          fill none stroke #f0f0f0 path 'M 30,52 Q 48,60 66,52'" ;;
    clock) echo "$s fill #f8f0dc circle 48,50 48,18 fill none line 48,50 48,30 line 48,50 62,56 fill $INK_LINE circle 48,50 48,47
          fill none line 48,22 48,26 line 76,50 72,50 line 48,78 48,74 line 20,50 24,50" ;;
    green_potion | red_potion | blue_potion)
      local liquid='#40a040'
      [ $1 = red_potion ] && liquid='#d03030'
      [ $1 = blue_potion ] && liquid='#3060d0'
      echo "$s fill #e8f0f0 path 'M 40,14 L 56,14 L 56,36 Q 78,48 74,66 Q 70,82 48,82 Q 26,82 22,66 Q 18,48 40,36 Z'
          fill $liquid path 'M 24,58 L 72,58 Q 72,80 48,80 Q 24,80 24,58 Z' fill #a07040 rectangle 38,8 58,16" ;;
    pony) echo "$s fill #b07840 ellipse 44,50 24,14 0,360 rectangle 26,58 32,82 rectangle 56,58 62,82
          polygon 62,44 74,18 86,26 76,50 fill $INK_LINE line 62,40 70,16 fill none line 20,44 12,60" ;;
    cart) echo "$s fill #c09060 rectangle 14,30 72,58 fill #f0e0c0 circle 30,66 30,54 circle 60,66 60,54
          fill none line 72,44 88,40 line 30,60 30,72 line 24,66 36,66 line 60,60 60,72 line 54,66 66,66" ;;
    cat) echo "$s fill #e09a50 polygon 22,38 28,12 44,30 polygon 74,38 68,12 52,30 ellipse 48,50 28,26 0,360
          fill $INK_LINE ellipse 38,46 3,5 0,360 ellipse 58,46 3,5 0,360 fill #e06070 polygon 44,56 52,56 48,61
          fill none line 20,56 38,60 line 20,64 38,62 line 76,56 58,60 line 76,64 58,62" ;;
    owl) echo "$s fill #a07850 ellipse 48,52 26,32 0,360 fill #f8f0dc circle 38,42 38,32 circle 58,42 58,32
          fill $INK_LINE circle 38,42 38,38 circle 58,42 58,38 fill #f0b020 polygon 44,50 52,50 48,58
          fill #a07850 polygon 24,26 32,16 36,26 polygon 72,26 64,16 60,26" ;;
    small) echo "$s fill #c0a080 ellipse 48,58 16,14 0,360 ellipse 28,36 8,10 0,360 ellipse 44,26 8,10 0,360
          ellipse 60,28 8,10 0,360 ellipse 72,42 8,10 0,360" ;;
    bird) echo "$s fill #5090d0 ellipse 46,52 24,16 0,360 circle 68,38 68,28 fill #f0b020 polygon 76,36 88,40 76,44
          fill $INK_LINE circle 70,36 70,33 fill #3a70b0 polygon 30,48 46,30 52,52 fill none line 22,52 10,46 line 22,56 10,60" ;;    vezun) echo "$s fill #c8ccd8 ellipse 34,30 18,14 0,360 ellipse 56,26 22,18 0,360 ellipse 70,34 16,12 0,360
          fill #f0c030 circle 28,62 28,55 circle 50,72 50,65 circle 72,58 72,51 circle 40,86 40,80 circle 64,88 64,82" ;;
    pir) echo "$s fill #d8a040 path 'M 20,22 L 52,22 Q 52,50 36,54 Q 20,50 20,22 Z' fill none line 36,54 36,76
          fill #d8a040 ellipse 36,78 14,4 0,360 fill #7a3a8a circle 66,44 66,37 circle 60,56 60,49 circle 74,56 74,49
          circle 66,68 66,61 fill none line 66,37 70,24" ;;
    fanatizm) echo "$s fill #9aa4b8 ellipse 48,24 30,14 0,360 fill none stroke-width 5
          path 'M 10,50 Q 40,40 62,50 Q 80,58 70,68 Q 62,74 56,66' path 'M 16,70 Q 40,62 58,74'
          path 'M 24,86 Q 48,80 80,86'" ;;
    obrazec) echo "$s fill #fff4b0 circle 48,48 48,18 fill none stroke #e0b020 line 48,6 48,14 line 48,82 48,90
          line 6,48 14,48 line 82,48 90,48 line 18,18 24,24 line 72,72 78,78 line 78,18 72,24 line 24,72 18,78
          stroke $INK_LINE fill #40b060 rectangle 42,32 54,64 rectangle 32,42 64,54" ;;
    stone) echo "$s fill #f08020 path 'M 26,60 Q 20,34 34,20 Q 36,36 44,30 Q 46,12 60,8 Q 58,28 68,34 Q 76,40 72,60 Z'
          fill #f8d040 path 'M 38,60 Q 36,44 46,38 Q 50,48 56,44 Q 62,52 60,60 Z'
          fill #7a6a60 polygon 18,62 40,54 70,56 82,70 70,86 30,88 14,76" ;;
    spark) echo "$s fill #f8e060 polygon 56,6 24,52 44,52 34,90 74,40 52,40 66,6
          fill none stroke #a0c8f0 path 'M 8,30 Q 18,24 14,16' path 'M 84,66 Q 78,76 88,80'" ;;
    letters) echo "$s fill #f8f0dc rectangle 14,22 48,78 rectangle 48,22 82,78 fill none line 48,22 48,78
          line 22,36 40,36 line 22,48 40,48 line 22,60 40,60 line 56,36 74,36 line 56,48 74,48 line 56,60 74,60" ;;
    law) echo "$s fill none line 48,12 48,80 line 16,28 80,28 line 16,28 8,56 line 16,28 24,56 line 80,28 72,56
          line 80,28 88,56 fill #e0c060 path 'M 6,56 L 26,56 Q 16,68 6,56 Z' path 'M 70,56 L 90,56 Q 80,68 70,56 Z'
          rectangle 32,80 64,88" ;;
    fencing) echo "$s fill #d8dce4 polygon 20,80 74,14 80,20 26,86 fill #a07040 rectangle 14,70 30,76
          fill #d8dce4 polygon 76,80 22,14 16,20 70,86 fill #a07040 rectangle 66,70 82,76" ;;
    roof) echo "$s fill #b04830 polygon 6,58 48,16 90,58 fill none stroke #7a2818 line 24,46 72,46 line 36,34 60,34
          stroke $INK_LINE fill #e0c8a0 rectangle 18,58 78,88 fill #805030 rectangle 40,66 56,88" ;;
    porch) echo "$s fill #b04830 polygon 14,34 48,14 82,34 fill #c09060 rectangle 20,34 26,70 rectangle 70,34 76,70
          fill #a07048 rectangle 12,70 84,76 rectangle 18,76 78,82 rectangle 24,82 72,88" ;;
    tower) echo "$s fill #d8c8a8 rectangle 30,36 66,88 fill #3060a0 polygon 24,38 48,6 72,38
          fill #fff0a0 roundrectangle 42,50 54,66 6,6 fill #805030 rectangle 42,76 54,88" ;;
    garden) echo "$s fill #805030 rectangle 42,52 52,84 fill #50a040 circle 47,36 47,12 fill #e04040 circle 38,30 38,26
          circle 58,40 58,36 fill #78a850 rectangle 8,84 88,90 fill #f0d040 circle 18,76 18,72 circle 78,76 78,72" ;;
    *) sv_symbol_art "$1" ;;
  esac
}

# item_art <item>: the drawing of an item of this layer (a layer above
# defines it again over its own items, falling back to sv_item_art).
item_art() {
  sv_item_art "$1"
}

# picture_box <path> <width> <height> <tile colour> <item>: the item's drawing
# on the shop's rounded tile.
picture_box() {
  local path=$1 w=$2 h=$3 colour=$4 item=$5 art
  art=$(item_art "$item") || {
    echo "picture_box: no drawing for $item" >&2
    return 1
  }
  png "$path" -size 96x96 "xc:$colour" \
    \( -size 96x96 xc:none -fill white -draw "roundrectangle 0,0 95,95 12,12" \) \
    -alpha off -compose CopyOpacity -composite -compose Over \
    -fill none -stroke '#202020' -strokewidth 3 -draw "roundrectangle 1,1 94,94 12,12" \
    -draw "$art" -resize "${w}x${h}!"
}

# picture_states <stem below data/> <w> <h> <colour> <item> [suffix of normal]:
# the normal, active, selected and disabled pictures of an item's icon or
# card, its drawing on a tile of each state's colour (as the labelled
# states of shops.sh; the normal one's suffix may be empty, as the pet shop
# names it, and then it has no disabled picture).
picture_states() {
  local stem=$1 w=$2 h=$3 colour=$4 item=$5 normal=${6-_normal}
  picture_box "$stem$normal.png" "$w" "$h" "$colour" "$item"
  picture_box "${stem}_active.png" "$w" "$h" '#fff0c8' "$item"
  picture_box "${stem}_selected.png" "$w" "$h" '#c8b088' "$item"
  [ -n "$normal" ] && picture_box "${stem}_disabled.png" "$w" "$h" '#c8c8c8' "$item"
  return 0
}
