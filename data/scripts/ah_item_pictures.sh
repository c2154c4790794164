# Sourced by ah_shops.sh: the second layer's item icons as small drawings
# of the items (a honey cake, a juggler, a rug, a shirt...), not their names,
# on the shop's coloured tile, as the first layer draws its own.

# The first layer's drawings (item_pictures.sh): the items both layers
# sell, and picture_box.
source "$(dirname "${BASH_SOURCE[0]}")/item_pictures.sh"

# ah_item_art <item>: the drawings of the items only this layer sells.
ah_item_art() {
  local s="stroke $INK_LINE stroke-width 3"
  case $1 in
    honey_cake) echo "$s fill #e8c070 rectangle 18,40 78,76 fill #f8e8c0 rectangle 18,40 78,50 fill #f0b020
          path 'M 18,40 L 78,40 L 78,46 Q 70,56 64,46 Q 56,58 48,46 Q 40,56 32,46 Q 24,54 18,46 Z'" ;;
    spice_tea) echo "$s fill #f4efe2 path 'M 24,40 L 66,40 L 62,78 L 28,78 Z' fill none ellipse 72,56 8,10 -90,90
          fill #9a5a2a ellipse 45,42 20,4 0,360 fill none path 'M 38,32 Q 32,24 38,14' path 'M 52,32 Q 46,24 52,14'" ;;
    juggler) echo "$s fill #e04030 circle 26,64 26,52 fill #f0c030 circle 48,30 48,18 fill #3070d0 circle 70,64 70,52
          fill none stroke-dasharray 4,4 path 'M 26,50 Q 30,24 40,24' path 'M 58,24 Q 66,24 70,50'" ;;
    bard) echo "$s fill #c08040 ellipse 40,60 22,20 0,360 fill $INK_LINE circle 40,60 40,54 fill #c08040
          polygon 54,44 80,14 86,20 60,50 fill none line 30,56 82,18" ;;
    star_dust) echo "$s fill #f0d040 polygon 48,10 55,34 80,34 60,48 68,72 48,58 28,72 36,48 16,34 41,34
          fill #fff4b0 stroke none circle 20,78 20,74 circle 78,74 78,70 circle 82,18 82,15" ;;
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
    canopy_bed | bed2) echo "$s fill #7a4a20 rectangle 12,14 18,80 rectangle 78,14 84,80 fill #c04060 rectangle 12,12 84,22
          fill #f8f0dc rectangle 18,54 78,66 fill #c04060 rectangle 40,50 78,62 fill #f0f0ff roundrectangle 20,44 38,56 4,4" ;;
    table | table1 | oak_table | table2)
      local wood='#c08a50'
      [ $1 = oak_table ] || [ $1 = table2 ] && wood='#8a5a2a'
      echo "$s fill $wood rectangle 10,34 86,44 rectangle 18,44 26,80 rectangle 70,44 78,80" ;;
    lamp1) echo "$s fill #f0d060 polygon 30,48 66,48 58,20 38,20 fill #8a6a40 rectangle 45,48 51,74 rectangle 32,74 64,80" ;;
    oil_lamp | lamp2) echo "$s fill #f8c020 path 'M 48,14 Q 58,28 48,36 Q 38,28 48,14 Z' fill #c09030
          path 'M 20,50 Q 48,72 76,50 L 66,44 L 30,44 Z' fill none path 'M 76,50 Q 88,48 84,60' fill #c09030 rectangle 44,36 52,44" ;;
    hat | hat_1) echo "$s fill #6a4a30 ellipse 48,66 38,10 0,360 path 'M 28,64 L 32,26 Q 48,18 64,26 L 68,64 Z'
          fill #c04030 rectangle 30,52 66,60" ;;
    shirt | shirt_1 | shirt_2)
      # A shirt's icon wears the cloth of the piece the hero gets
      # (characters.sh: the linen shirt blue, the silk shirt red).
      local cloth='#e8e0c8'
      [ $1 = shirt_1 ] && cloth='#4070c0'
      [ $1 = shirt_2 ] && cloth='#c04040'
      echo "$s fill $cloth polygon 30,14 40,20 56,20 66,14 88,30 78,44 70,38 70,84 26,84 26,38 18,44 8,30
          fill none line 48,22 48,84" ;;
    *) return 1 ;;
  esac
}

item_art() {
  ah_item_art "$1" || sv_item_art "$1"
}
