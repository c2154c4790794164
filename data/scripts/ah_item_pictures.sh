# Sourced by ah_shops.sh: the second layer's item icons as small drawings
# of the items (a loaf, a bowl, a rug, a shirt...), not their names, on the
# shop's coloured tile. Each drawing is made on a 96 x 96 square and scaled
# to the icon's size.

INK_LINE='#3a2818'

# item_art <item>: the drawing's primitives (ImageMagick's draw language)
# on the 96 x 96 square.
item_art() {
  local s="stroke $INK_LINE stroke-width 3"
  case $1 in
    bread) echo "$s fill #d89a50 roundrectangle 14,34 82,70 22,18 fill none line 32,40 38,56 line 46,38 52,56 line 60,40 66,56" ;;
    soup) echo "$s fill #f4efe2 path 'M 14,46 L 82,46 Q 80,80 48,80 Q 16,80 14,46 Z' fill #d07030 ellipse 48,48 30,5 0,360
          fill none path 'M 36,34 Q 30,26 36,18' path 'M 50,34 Q 44,26 50,18' path 'M 64,34 Q 58,26 64,18'" ;;
    pie) echo "$s fill #e0b060 ellipse 48,52 34,22 0,360 fill #b06030 ellipse 48,48 28,16 0,360
          fill none stroke #f0d090 line 30,42 66,54 line 30,54 66,42 line 48,34 48,62" ;;
    honey_cake) echo "$s fill #e8c070 rectangle 18,40 78,76 fill #f8e8c0 rectangle 18,40 78,50 fill #f0b020
          path 'M 18,40 L 78,40 L 78,46 Q 70,56 64,46 Q 56,58 48,46 Q 40,56 32,46 Q 24,54 18,46 Z'" ;;
    spice_tea) echo "$s fill #f4efe2 path 'M 24,40 L 66,40 L 62,78 L 28,78 Z' fill none ellipse 72,56 8,10 -90,90
          fill #9a5a2a ellipse 45,42 20,4 0,360 fill none path 'M 38,32 Q 32,24 38,14' path 'M 52,32 Q 46,24 52,14'" ;;
    comedy) echo "$s fill #f8e8a0 ellipse 48,48 30,34 0,360 fill $INK_LINE ellipse 36,38 5,4 0,360 ellipse 60,38 5,4 0,360
          fill none path 'M 32,58 Q 48,74 64,58'" ;;
    drama) echo "$s fill #c8d8f0 ellipse 48,48 30,34 0,360 fill $INK_LINE ellipse 36,40 5,4 0,360 ellipse 60,40 5,4 0,360
          fill none path 'M 32,68 Q 48,54 64,68'" ;;
    concert) echo "$s fill $INK_LINE ellipse 30,70 9,7 0,360 ellipse 64,62 9,7 0,360 fill none line 38,70 38,22 line 72,62 72,16
          stroke-width 6 line 38,22 72,16" ;;
    juggler) echo "$s fill #e04030 circle 26,64 26,52 fill #f0c030 circle 48,30 48,18 fill #3070d0 circle 70,64 70,52
          fill none stroke-dasharray 4,4 path 'M 26,50 Q 30,24 40,24' path 'M 58,24 Q 66,24 70,50'" ;;
    bard) echo "$s fill #c08040 ellipse 40,60 22,20 0,360 fill $INK_LINE circle 40,60 40,54 fill #c08040
          polygon 54,44 80,14 86,20 60,50 fill none line 30,56 82,18" ;;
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
    star_dust) echo "$s fill #f0d040 polygon 48,10 55,34 80,34 60,48 68,72 48,58 28,72 36,48 16,34 41,34
          fill #fff4b0 stroke none circle 20,78 20,74 circle 78,74 78,70 circle 82,18 82,15" ;;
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
          fill $INK_LINE circle 70,36 70,33 fill #3a70b0 polygon 30,48 46,30 52,52 fill none line 22,52 10,46 line 22,56 10,60" ;;
    apple_juice) echo "$s fill #f4f8f8 path 'M 22,22 L 60,22 L 56,82 L 26,82 Z' fill #f0c030 path 'M 24,40 L 58,40 L 56,80 L 26,80 Z'
          fill #d03030 circle 72,62 72,48 fill none line 72,48 76,40" ;;
    cherry_tart) echo "$s fill #e0b060 path 'M 12,50 L 84,50 L 76,72 L 20,72 Z' fill #b02040 ellipse 48,50 36,8 0,360
          fill #d02030 circle 34,44 34,37 circle 50,42 50,35 circle 64,44 64,37 fill none line 50,35 56,22" ;;
    tale_book) echo "$s fill #8a3a2a rectangle 20,16 76,80 fill #f8f0dc rectangle 26,20 76,76 fill #8a3a2a rectangle 20,16 30,80
          fill #f0c030 polygon 52,34 56,44 66,44 58,50 62,60 52,54 42,60 46,50 38,44 48,44" ;;
    town_map) echo "$s fill #f0e4c0 polygon 12,20 36,14 60,20 84,14 84,76 60,82 36,76 12,82 fill none line 36,14 36,76 line 60,20 60,82
          stroke #c03030 stroke-dasharray 4,4 path 'M 20,68 Q 40,40 54,56 Q 66,66 74,30' stroke none fill #c03030 circle 74,30 74,25" ;;
    clerk_seal) echo "$s fill #8a5a2a rectangle 42,14 54,46 fill #c03030 ellipse 48,22 10,8 0,360
          fill #c03030 path 'M 22,60 Q 22,46 48,46 Q 74,46 74,60 L 74,70 L 22,70 Z' fill #f0d090 rectangle 14,70 82,82" ;;
    chalk) echo "$s fill #303838 rectangle 10,18 86,66 fill none stroke #f8f8f0 path 'M 20,50 Q 30,28 40,48 T 60,42'
          stroke $INK_LINE fill #f8f8f0 polygon 50,72 78,62 84,70 56,80" ;;
    laurel) echo "$s fill none stroke #3a7a30 stroke-width 5 path 'M 48,82 Q 12,70 18,26' path 'M 48,82 Q 84,70 78,26'
          stroke-width 2 fill #5aa040 ellipse 20,40 6,10 -20,340 ellipse 24,58 6,10 0,360 ellipse 34,72 6,10 0,360
          ellipse 76,40 6,10 0,360 ellipse 72,58 6,10 0,360 ellipse 62,72 6,10 0,360" ;;
    bed | bed1) echo "$s fill #a07040 rectangle 12,30 22,78 rectangle 74,48 84,78 fill #f8f0dc rectangle 22,52 80,66
          fill #f0f0ff roundrectangle 24,42 42,54 4,4 fill #d05050 rectangle 42,48 80,62" ;;
    canopy_bed | bed2) echo "$s fill #7a4a20 rectangle 12,14 18,80 rectangle 78,14 84,80 fill #c04060 rectangle 12,12 84,22
          fill #f8f0dc rectangle 18,54 78,66 fill #c04060 rectangle 40,50 78,62 fill #f0f0ff roundrectangle 20,44 38,56 4,4" ;;
    table | table1 | oak_table | table2)
      local wood='#c08a50'
      [ $1 = oak_table ] || [ $1 = table2 ] && wood='#8a5a2a'
      echo "$s fill $wood rectangle 10,34 86,44 rectangle 18,44 26,80 rectangle 70,44 78,80" ;;
    lamp | lamp1) echo "$s fill #f0d060 polygon 30,48 66,48 58,20 38,20 fill #8a6a40 rectangle 45,48 51,74 rectangle 32,74 64,80" ;;
    oil_lamp | lamp2) echo "$s fill #f8c020 path 'M 48,14 Q 58,28 48,36 Q 38,28 48,14 Z' fill #c09030
          path 'M 20,50 Q 48,72 76,50 L 66,44 L 30,44 Z' fill none path 'M 76,50 Q 88,48 84,60' fill #c09030 rectangle 44,36 52,44" ;;
    hat | hat_1) echo "$s fill #6a4a30 ellipse 48,66 38,10 0,360 path 'M 28,64 L 32,26 Q 48,18 64,26 L 68,64 Z'
          fill #c04030 rectangle 30,52 66,60" ;;
    shirt | shirt_1 | shirt_2)
      local cloth='#e8e0c8'
      [ $1 = shirt_2 ] && cloth='#7090e0'
      echo "$s fill $cloth polygon 30,14 40,20 56,20 66,14 88,30 78,44 70,38 70,84 26,84 26,38 18,44 8,30
          fill none line 48,22 48,84" ;;
    *) return 1 ;;
  esac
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
