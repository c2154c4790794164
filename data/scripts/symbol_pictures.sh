# Sourced by item_pictures.sh: the first layer's small pictures of what is
# not an item (the HUD's buttons, the task icons, the night screen's lines,
# the skills, the furniture shop's and the atelier's groups, the icons of
# the home's, the salon's and the newspaper office's buttons, the home's
# repairable parts and their designs, the gold game's coin and bag), drawn in the
# 96 x 96 grid and ink of the items' drawings, so that no square shows a word
# or a letter where a player looks for a picture.

# sv_symbol_art <name>: the drawing's primitives (ImageMagick's draw
# language) on the 96 x 96 square; fails for a name it does not know.
sv_symbol_art() {
  local s="stroke $INK_LINE stroke-width 3"
  case $1 in
    # Buildings, as the task icons and the title of a building's window show them.
    house) echo "$s fill #b04830 polygon 8,48 48,12 88,48 fill #f4e8c8 rectangle 18,48 78,84
          fill #7a4a2a rectangle 42,60 56,84 fill #a0d8ff rectangle 24,56 36,68 rectangle 62,56 74,68" ;;
    town_hall) echo "$s fill #d8d0c0 polygon 8,34 48,10 88,34 rectangle 12,34 84,42
          rectangle 18,42 28,76 rectangle 36,42 46,76 rectangle 52,42 62,76 rectangle 70,42 80,76
          rectangle 8,76 88,86 fill #f0c840 circle 48,26 48,20" ;;
    mug) echo "$s fill none stroke-width 8 ellipse 66,54 12,14 -90,90 stroke-width 3
          fill #e8a848 roundrectangle 22,28 66,84 6,6 fill #fff8e8 ellipse 44,28 24,9 0,360
          fill none line 34,42 34,74 line 54,42 54,74" ;;
    bag) echo "$s fill none stroke-width 5 arc 32,12 64,52 180,360 stroke-width 3
          fill #d8b070 polygon 18,36 78,36 86,86 10,86 fill #f0c840 circle 48,62 48,52" ;;
    paw) echo "stroke none fill #6a4a30 ellipse 48,64 20,17 0,360 ellipse 22,40 8,11 0,360
          ellipse 38,24 8,11 0,360 ellipse 58,24 8,11 0,360 ellipse 74,40 8,11 0,360" ;;
    chair) echo "$s fill none stroke-width 7 line 28,10 28,86 line 28,52 70,52 line 70,52 70,86
          line 28,10 52,10 stroke-width 3 fill #c89860 rectangle 26,46 74,56" ;;
    horseshoe) echo "stroke #606870 stroke-width 14 fill none path 'M 26,84 L 26,44 A 22,26 0 0,1 70,44 L 70,84'
          stroke none fill #303840 circle 26,72 26,68 circle 70,72 70,68 circle 26,50 26,46 circle 70,50 70,46" ;;
    scissors) echo "$s fill none stroke-width 4 line 30,14 62,62 line 66,14 34,62
          fill #e8a0c8 circle 30,72 30,60 circle 66,72 66,60 fill #f8f0f0 circle 30,72 30,66 circle 66,72 66,66" ;;
    shirt) echo "$s fill #70a8d8 polygon 32,14 42,20 54,20 64,14 88,30 78,46 70,40 70,84 26,84 26,40 18,46 8,30
          fill none line 48,22 48,84" ;;
    newspaper) echo "$s fill #f8f6f0 polygon 12,18 84,18 84,80 20,80 12,72 fill #404040 stroke none rectangle 22,26 74,36
          fill none stroke #707070 stroke-width 3 line 22,46 46,46 line 22,56 46,56 line 22,66 46,66
          line 54,46 74,46 line 54,56 74,56 line 54,66 74,66" ;;
    scroll) echo "$s fill #f4e8c0 rectangle 22,16 74,80 fill #e0c890 ellipse 48,16 28,6 0,360 ellipse 48,80 28,6 0,360
          fill #b090d8 polygon 48,30 53,42 66,42 56,50 60,62 48,54 36,62 40,50 30,42 43,42" ;;
    # What a task asks for, where it points at no building.
    star) echo "$s fill #f8e070 polygon 48,8 58,36 88,36 64,54 73,84 48,66 23,84 32,54 8,36 38,36" ;;
    coins) echo "$s fill #f0c840 ellipse 34,74 22,8 0,360 ellipse 34,64 22,8 0,360 ellipse 34,54 22,8 0,360
          ellipse 62,72 22,8 0,360 ellipse 62,62 22,8 0,360 fill #f8d860 circle 60,32 60,14
          fill none stroke #a07010 circle 60,32 60,22" ;;
    wand) echo "stroke #5a3a1c stroke-width 8 line 16,84 56,40 $s fill #f8e060
          polygon 66,8 71,24 88,24 74,34 80,50 66,40 52,50 58,34 44,24 61,24
          fill #fff8c0 stroke none circle 30,40 30,36 circle 82,64 82,60" ;;
    pilgrim) echo "$s fill #a06a3a rectangle 36,40 56,84 fill #f0c8a0 circle 46,26 46,14
          fill #6a4a2a polygon 28,20 64,20 46,6 fill none stroke #7a5028 stroke-width 6 line 70,10 70,88
          stroke $INK_LINE stroke-width 3 line 56,50 70,44" ;;
    herb) echo "stroke #3a7a2a stroke-width 5 fill none line 48,88 48,30 line 48,60 28,44 line 48,50 70,36
          $s fill #58a848 ellipse 28,40 12,7 -30,330 ellipse 70,32 12,7 0,360 ellipse 48,24 8,13 0,360
          ellipse 30,66 10,6 0,360 ellipse 66,58 10,6 0,360" ;;
    crowd) echo "$s fill #c09060 path 'M 4,88 Q 4,56 24,56 Q 44,56 44,88 Z' path 'M 52,88 Q 52,56 72,56 Q 92,56 92,88 Z'
          fill #f0c8a0 circle 24,42 24,30 circle 72,42 72,30 fill #7090c0 path 'M 24,92 Q 24,50 48,50 Q 72,50 72,92 Z'
          fill #f0c8a0 circle 48,34 48,20" ;;
    storm) echo "$s fill #8890a0 ellipse 34,34 22,16 0,360 ellipse 60,30 26,20 0,360 ellipse 50,44 34,14 0,360
          fill #f8e040 polygon 50,50 34,74 46,74 38,92 64,64 52,64 60,50" ;;
    stream) echo "$s fill #4a90d0 path 'M 48,8 Q 66,34 66,46 Q 66,62 48,62 Q 30,62 30,46 Q 30,34 48,8 Z'
          fill none stroke #3070b0 stroke-width 5 path 'M 8,74 Q 20,66 32,74 T 56,74 T 80,74 T 92,70'
          path 'M 8,86 Q 20,78 32,86 T 56,86 T 80,86 T 92,82'" ;;
    altar) echo "$s fill #a09888 rectangle 14,44 82,56 fill #8a8070 rectangle 24,56 72,86
          fill #c02828 path 'M 48,10 Q 60,26 60,32 Q 60,40 48,40 Q 36,40 36,32 Q 36,26 48,10 Z'" ;;
    balloons) echo "$s fill none line 30,56 44,90 line 62,52 48,90 line 48,60 46,90 fill #e04040 ellipse 30,36 16,20 0,360
          fill #40a0e0 ellipse 64,32 16,20 0,360 fill #f0d040 ellipse 48,44 14,18 0,360" ;;
    hammer) echo "stroke #7a5028 stroke-width 10 line 30,86 58,40 $s fill #8a8e98 polygon 38,20 80,44 70,60 28,36" ;;
    # The HUD's buttons.
    chart) echo "$s fill #f8f0dc rectangle 8,8 88,88 fill #4080c0 rectangle 18,56 32,80 fill #d0a020 rectangle 40,36 54,80
          fill #d04030 rectangle 62,20 76,80" ;;
    task_list) echo "$s fill #f8f0dc rectangle 18,8 78,88 fill none stroke #30a030 stroke-width 5 polyline 26,26 32,32 42,20
          polyline 26,50 32,56 42,44 stroke $INK_LINE stroke-width 3 line 50,28 70,28 line 50,52 70,52
          rectangle 26,68 40,80 line 50,74 70,74" ;;
    race_flag) echo "stroke #5a3a1c stroke-width 6 fill none line 18,8 18,90 stroke $INK_LINE stroke-width 2
          fill #f8f8f8 rectangle 20,12 84,52 fill $INK_LINE stroke none rectangle 20,12 36,25 rectangle 52,12 68,25
          rectangle 36,25 52,38 rectangle 68,25 84,38 rectangle 20,38 36,52 rectangle 52,38 68,52" ;;
    # The night screen's lines: what each one counts.
    rest_morale) echo "$s fill #e04868 path 'M 40,86 C 4,62 6,26 26,26 C 34,26 40,34 40,40 C 40,34 46,26 54,26 C 74,26 76,62 40,86 Z'
          fill #f8e070 path 'M 72,6 A 18,18 0 1,0 90,30 A 14,14 0 1,1 72,6 Z'" ;;
    rest_magic) echo "$s fill #b070e0 polygon 40,22 49,48 76,48 54,64 62,90 40,74 18,90 26,64 4,48 31,48
          fill #f8e070 path 'M 72,6 A 18,18 0 1,0 90,30 A 14,14 0 1,1 72,6 Z'" ;;
    hourglass) echo "$s fill #e0c890 rectangle 18,8 78,16 rectangle 18,80 78,88 fill #f8f4e8
          polygon 24,16 72,16 52,48 72,80 24,80 44,48 fill #e0b060 stroke none polygon 34,30 62,30 48,44
          polygon 48,62 66,78 30,78" ;;
    hungry_hours) echo "$s fill #f4efe2 ellipse 36,58 30,30 0,360 fill none ellipse 36,58 18,18 0,360
          fill #e0c890 rectangle 62,14 90,20 rectangle 62,52 90,58 fill #f8f4e8 polygon 66,20 86,20 78,36 86,52 66,52 74,36" ;;
    gloomy_hours) echo "$s fill #c8d8f0 circle 36,56 36,26 fill $INK_LINE circle 28,50 28,46 circle 44,50 44,46
          fill none path 'M 24,72 Q 36,62 48,72'
          fill #e0c890 rectangle 62,14 90,20 rectangle 62,52 90,58 fill #f8f4e8 polygon 66,20 86,20 78,36 86,52 66,52 74,36" ;;
    pet_love) echo "stroke none fill #6a4a30 ellipse 36,66 16,13 0,360 ellipse 16,48 6,8 0,360 ellipse 28,36 6,8 0,360
          ellipse 44,36 6,8 0,360 ellipse 56,48 6,8 0,360
          $s fill #e04868 path 'M 72,44 C 52,30 54,8 66,8 C 70,8 72,12 72,16 C 72,12 74,8 78,8 C 90,8 92,30 72,44 Z'" ;;
    lamp_magic) echo "$s fill #f0d060 polygon 20,50 60,50 52,22 28,22 fill #8a6a40 rectangle 37,50 43,78 rectangle 24,78 56,86
          fill #b070e0 polygon 74,20 79,34 92,34 82,42 86,56 74,48 62,56 66,42 56,34 69,34" ;;
    empty_plate) echo "$s fill #f4efe2 ellipse 52,56 36,34 0,360 fill none ellipse 52,56 22,20 0,360
          fill #a0a8b0 rectangle 6,20 12,84 fill none line 4,20 4,40 line 14,20 14,40" ;;
    # The skills.
    heart) echo "$s fill #e04868 path 'M 48,86 C 6,56 8,16 32,16 C 42,16 48,24 48,32 C 48,24 54,16 64,16 C 88,16 90,56 48,86 Z'" ;;
    red_cross) echo "$s fill #e84040 polygon 36,10 60,10 60,36 86,36 86,60 60,60 60,86 36,86 36,60 10,60 10,36 36,36" ;;
    # The check mark of a spell learned.
    check) echo "stroke #2a7a2a stroke-width 14 fill none polyline 16,50 38,72 80,22" ;;
    # The furniture shop's groups and pieces.
    bed | bed1) echo "$s fill #a07040 rectangle 12,30 22,78 rectangle 74,48 84,78 fill #f8f0dc rectangle 22,52 80,66
          fill #f0f0ff roundrectangle 24,42 42,54 4,4 fill #d05050 rectangle 42,48 80,62" ;;
    table | table1) echo "$s fill #c08a50 rectangle 10,34 86,44 rectangle 18,44 26,80 rectangle 70,44 78,80
          fill #f0f0ff polygon 14,34 82,34 82,48 74,42 66,48 58,42 50,48 42,42 34,48 26,42 14,48" ;;
    lamp) echo "$s fill #f0d060 polygon 30,48 66,48 58,20 38,20 fill #8a6a40 rectangle 45,48 51,74 rectangle 32,74 64,80" ;;
    lamp1) echo "$s fill none line 48,6 48,18 fill $INK_LINE rectangle 30,74 66,82 fill #f8e080 rectangle 34,18 62,74
          fill none line 34,18 62,18 line 48,18 48,74 line 30,18 66,18" ;;
    lamp2) echo "stroke $INK_LINE stroke-width 7 fill none line 48,36 48,86 stroke-width 3 fill $INK_LINE rectangle 34,84 62,90
          fill #f8e080 polygon 34,12 62,12 58,36 38,36 fill #304050 polygon 30,12 66,12 48,4" ;;
    cauldron) echo "$s fill #404048 path 'M 16,40 L 80,40 Q 80,82 48,82 Q 16,82 16,40 Z' fill #60c040 ellipse 48,40 32,7 0,360
          fill none stroke #80e060 path 'M 38,30 Q 32,22 38,12' path 'M 58,30 Q 52,22 58,12'
          stroke $INK_LINE line 26,80 20,90 line 70,80 76,90" ;;
    still) echo "$s fill #c07840 ellipse 32,62 22,22 0,360 fill none stroke-width 4 path 'M 32,40 Q 32,16 60,18 L 80,44'
          stroke-width 3 fill #e8f0f0 rectangle 70,44 90,86 fill #60a0e0 rectangle 72,64 88,84" ;;
    # The atelier's groups and clothes (the shirts in the cloth of the piece the hero gets).
    hat | hat_1) echo "$s fill #b07840 ellipse 48,66 38,10 0,360 path 'M 28,64 L 32,26 Q 48,18 64,26 L 68,64 Z'
          fill #302018 rectangle 30,52 66,60" ;;
    shirt_1 | shirt_2)
      local cloth='#4070c0'
      [ $1 = shirt_2 ] && cloth='#c04040'
      echo "$s fill $cloth polygon 30,14 40,20 56,20 66,14 88,30 78,44 70,38 70,84 26,84 26,38 18,44 8,30
          fill none line 48,22 48,84" ;;
    pantaloons) echo "$s fill #6a7aa0 polygon 24,10 72,10 80,88 56,88 48,36 40,88 16,88 fill none line 24,20 72,20" ;;
    skirt) echo "$s fill #c060a0 polygon 32,12 64,12 86,84 10,84 fill none line 32,22 64,22 line 40,30 30,84 line 56,30 66,84" ;;
    # The home's buttons: sleep, rest, upgrade, cook, repair, trophies.
    moon) echo "$s fill #f8e070 path 'M 50,10 A 38,38 0 1,0 88,62 A 30,30 0 1,1 50,10 Z'
          fill #fff4b0 polygon 70,12 73,21 82,24 73,27 70,36 67,27 58,24 67,21
          polygon 80,42 82,47 87,49 82,51 80,56 78,51 73,49 78,47" ;;
    armchair) echo "$s fill #c05050 roundrectangle 18,14 78,58 12,12 fill #d86868 roundrectangle 6,40 26,80 8,8
          roundrectangle 70,40 90,80 8,8 fill #e88080 rectangle 26,56 70,76 fill none line 20,80 20,90 line 76,80 76,90" ;;
    house_up) echo "$s fill #b04830 polygon 4,54 34,28 64,54 fill #f4e8c8 rectangle 10,54 58,88 fill #7a4a2a rectangle 28,66 40,88
          fill #50b040 polygon 78,6 94,30 84,30 84,70 72,70 72,30 62,30" ;;
    pot_on_fire) echo "$s fill #f08020 polygon 22,92 30,70 38,84 48,64 58,84 66,70 74,92 fill #f8d040 polygon 36,92 42,80 48,88 54,80 60,92
          fill #707888 path 'M 14,30 L 82,30 Q 82,68 48,68 Q 14,68 14,30 Z' rectangle 6,32 14,40 rectangle 82,32 90,40
          fill #9098a8 ellipse 48,30 34,6 0,360 fill none stroke #a8b0b8 stroke-width 4 path 'M 36,20 Q 30,12 36,4'
          path 'M 58,20 Q 52,12 58,4'" ;;
    trophy) echo "$s fill none stroke-width 6 path 'M 28,18 Q 8,18 12,34 Q 16,46 32,46' path 'M 68,18 Q 88,18 84,34 Q 80,46 64,46'
          stroke-width 3 fill #f0c030 path 'M 24,10 L 72,10 L 70,38 Q 66,60 48,62 Q 30,60 26,38 Z' rectangle 42,62 54,74
          fill #a07040 rectangle 26,74 70,88 fill #fff0a0 stroke none polygon 48,20 51,29 60,29 53,34 56,43 48,38 40,43 43,34 36,29 45,29" ;;
    # The home's repairable parts and the designs of each (the home
    # picture's walls and windows, shops.sh).
    walls) echo "$s fill #c0603c rectangle 8,14 88,82 fill none stroke #f0e0c8 line 10,31 86,31 line 10,48 86,48 line 10,65 86,65
          line 30,16 30,31 line 66,16 66,31 line 48,31 48,48 line 20,48 20,65 line 76,48 76,65 line 40,65 40,80 line 66,65 66,80" ;;
    windows) echo "$s fill #a0d8ff rectangle 16,12 80,80 fill #d06060 polygon 16,12 34,12 24,80 16,80 polygon 80,12 62,12 72,80 80,80
          fill none stroke #f8f8f8 stroke-width 4 line 48,14 48,78 line 34,46 62,46 stroke $INK_LINE stroke-width 3
          fill #a07040 rectangle 8,80 88,88" ;;
    stena_1) echo "$s fill #b8a890 rectangle 10,10 86,86 fill none stroke #5a4a38 line 24,18 40,40 line 40,40 32,62
          line 60,58 78,76 fill #9a8a70 stroke none ellipse 66,28 10,6 0,360" ;;
    stena_2) echo "$s fill #e0b860 rectangle 10,10 86,86 fill none stroke #c09840 line 10,48 86,48" ;;
    stena_3) echo "$s fill #7090c0 rectangle 10,10 86,86 fill none stroke #4a6090 line 12,29 84,29 line 12,48 84,48 line 12,67 84,67" ;;
    okno_1) echo "$s fill #9098a0 stroke #503820 stroke-width 7 rectangle 14,18 82,78 stroke #484048 stroke-width 2
          line 26,26 48,46 line 48,46 38,70 line 48,46 72,32" ;;
    okno_2) echo "$s fill #a0d8ff rectangle 12,16 84,80 fill none stroke #f8f8f8 stroke-width 6 rectangle 16,20 80,76
          line 48,20 48,76 line 16,48 80,48" ;;
    okno_3) echo "$s fill #40884a rectangle 6,22 22,86 rectangle 74,22 90,86 fill #fff0a0 stroke #604020 stroke-width 5
          roundrectangle 26,12 70,86 22,22" ;;
    # The newspaper office's buttons: a paper opened to read, one come by post.
    open_paper) echo "$s fill #f8f6f0 polygon 6,20 46,14 46,82 6,86 polygon 50,14 90,20 90,86 50,82
          fill none stroke #707070 line 14,30 38,27 line 14,42 38,39 line 14,54 38,51 line 14,66 38,63
          line 58,27 82,30 line 58,39 82,42 line 58,51 82,54 line 58,63 82,66" ;;
    letter_ticked) echo "$s fill #f4ead0 rectangle 6,20 78,76 fill none polyline 6,20 42,50 78,20
          fill #50b040 circle 72,70 72,50 fill none stroke #f8f8f8 stroke-width 5 polyline 62,70 70,78 82,62" ;;
    # The salon's buttons: the face's skin, the hair, the eyes, cancel.
    face) echo "$s fill #f0c8a0 circle 48,50 48,12 fill #8a5a30 path 'M 14,44 Q 20,10 48,10 Q 76,10 82,44 Q 66,26 48,26 Q 30,26 14,44 Z'
          fill $INK_LINE circle 38,50 38,46 circle 58,50 58,46 fill none path 'M 34,66 Q 48,78 62,66'" ;;
    eye) echo "$s fill #f8f8f8 path 'M 6,48 Q 48,10 90,48 Q 48,86 6,48 Z' fill #4a90d0 circle 48,48 48,32
          fill $INK_LINE circle 48,48 48,40" ;;
    cross) echo "stroke #c03030 stroke-width 14 fill none line 20,20 76,76 line 76,20 20,76" ;;
    # The gold game's falling pieces: a gold coin and a money bag.
    gold_coin) echo "stroke $INK_LINE stroke-width 5 fill #f0c020 circle 48,48 48,6 fill none stroke #c09010 stroke-width 4
          circle 48,48 48,18 stroke $INK_LINE stroke-width 2 fill #f8e070
          polygon 48,26 54,42 70,42 57,52 62,68 48,58 34,68 39,52 26,42 42,42" ;;
    money_bag) echo "$s fill #b08040 path 'M 36,32 Q 8,52 12,72 Q 16,92 48,92 Q 80,92 84,72 Q 88,52 60,32 Z'
          fill #c89858 polygon 34,32 62,32 72,8 58,16 48,6 38,16 24,8 fill #806030 rectangle 32,30 64,36
          fill #f0c020 circle 48,66 48,50 fill none stroke #a07010 circle 48,66 48,56" ;;
    *) return 1 ;;
  esac
}

# symbol_box <path> <w> <h> <tile colour> <name>: the symbol's drawing on a
# rounded tile, as picture_box draws an item's.
symbol_box() {
  picture_box "$@"
}

# symbol_plain <path> <w> <h> <name>: the drawing alone on a clear square.
symbol_plain() {
  local path=$1 w=$2 h=$3 art
  art=$(item_art "$4") || {
    echo "symbol_plain: no drawing for $4" >&2
    return 1
  }
  png "$path" -size 96x96 xc:none -draw "$art" -resize "${w}x${h}!"
}

# task_icon_states <stem below data/> <tile colour> <name>: a task icon's
# normal, active and selected pictures (56 x 56), the drawing on a tile of
# each state's colour.
task_icon_states() {
  local stem=$1 colour=$2 name=$3
  picture_box "${stem}_normal.png" 56 56 "$colour" "$name"
  picture_box "${stem}_active.png" 56 56 '#fff0c8' "$name"
  picture_box "${stem}_selected.png" 56 56 '#a89060' "$name"
}
