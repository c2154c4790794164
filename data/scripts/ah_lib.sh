# Shared by the second layer's group scripts (sourced, not run), beside
# lib.sh: where their files go and how their XML reaches the merged files
# that ash_hollow.sh writes.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
: "${AH_STAGE:?run data/scripts/make_all, whose ash_hollow.sh sets AH_STAGE}"
# The second layer's folder below data/: a file there replaces the file of
# the same path below data/ in its archives.
AH=ash_hollow

# fragment <kind> [name]: stdin as one fragment of a merged file. Kinds:
#   properties     the skin (xml/properties.xml), merged into the first layer's
#   properties_en  the language skin (xml_en/properties_en.xml), likewise
#   texts          the English texts (xml_en/en.xml), likewise
#   resources      the resource manifest (xml/resources.xml), likewise
#   resources_en   the language's manifest (xml/resources_en.xml), likewise
#   level          the town level (xml/levels/main.xml), likewise
# Each fragment is a whole document whose root is <root> (<ResourceManifest>
# for the manifests); a group may write several of one kind (name tells
# them apart; the default is the script's name).
fragment() {
  local kind=$1 name=${2:-${SCRIPT_NAME%.sh}}
  mkdir -p "$AH_STAGE/$kind"
  cat >"$AH_STAGE/$kind/$name.xml"
}

# ah_symbol <name>: the drawing (ImageMagick's -draw language) of a small
# picture on a 64 x 64 grid, for icons that say what they show without a
# word: the buildings' trades, the stats, the spells. Scale it with
# "scale k,k" in front for other sizes.
ah_symbol() {
  case $1 in
  home | dom) echo "fill '#f4e8c8' stroke '#3a2a1c' stroke-width 3 polygon 12,30 32,12 52,30 52,54 12,54
    fill '#7a4a2a' rectangle 27,38 37,54" ;;
  coin | cityhall) echo "fill '#f0c840' stroke '#7a5a10' stroke-width 3 circle 32,32 32,10
    fill none stroke-width 2 circle 32,32 32,18" ;;
  book | cathedral | biblioteka | intellect) echo "fill '#f8f0dc' stroke '#3a3060' stroke-width 3
    polygon 8,16 31,20 31,50 8,46 fill '#e8e0cc' polygon 56,16 33,20 33,50 56,46
    stroke-width 1 line 13,26 26,28 line 13,33 26,35 line 38,28 51,26 line 38,35 51,33" ;;
  star | castle) echo "fill '#f8e070' stroke '#6a4a10' stroke-width 2
    polygon 32,6 39,24 58,24 43,36 49,56 32,44 15,56 21,36 6,24 25,24" ;;
  mug | taverna) echo "fill '#e8a848' stroke '#4a2a10' stroke-width 3 roundrectangle 14,18 42,54 4,4
    fill none stroke-width 5 arc 34,24 54,46 -90,90 fill '#fff8e8' stroke none ellipse 28,18 14,5 0,360" ;;
  paw | zoopark) echo "fill '#6a4a30' stroke none ellipse 32,42 13,11 0,360 circle 16,26 16,19 circle 27,17 27,10
    circle 38,17 38,10 circle 48,26 48,19" ;;
  chair | mebel) echo "fill none stroke '#5a3a1c' stroke-width 5 line 18,8 18,56 line 18,34 46,34 line 46,34 46,56
    line 18,8 34,8 fill '#c89860' stroke-width 2 rectangle 18,30 48,36" ;;
  bag | lavka) echo "fill '#d8b070' stroke '#4a3018' stroke-width 3 polygon 14,24 50,24 54,56 10,56
    fill none arc 22,10 42,34 180,360" ;;
  horseshoe | konushnya) echo "fill none stroke '#707880' stroke-width 9 path 'M 18,54 A 16,22 0 1,1 46,54'
    fill '#303840' stroke none circle 16,34 16,32 circle 48,34 48,32 circle 22,18 22,16 circle 42,18 42,16" ;;
  mask | teatr) echo "fill '#f8f0e0' stroke '#4a2030' stroke-width 3 ellipse 32,30 20,24 0,360
    fill '#4a2030' stroke none ellipse 24,25 5,3 0,360 ellipse 40,25 5,3 0,360
    fill none stroke '#4a2030' stroke-width 3 arc 22,32 42,46 0,180" ;;
  shirt | atelie) echo "fill '#70a8d8' stroke '#1c3a5a' stroke-width 3
    polygon 22,8 42,8 58,20 50,30 44,26 44,56 20,56 20,26 14,30 6,20" ;;
  potion | lavka_chudes) echo "fill '#b070e0' stroke '#3a1c50' stroke-width 3 circle 32,40 32,20
    fill '#e8e0f0' rectangle 27,8 37,22 fill '#f8f0ff' stroke none circle 26,36 26,32" ;;
  tree | sad) echo "fill '#6a4a2a' stroke none rectangle 28,36 36,58
    fill '#58a848' stroke '#2a5a20' stroke-width 2 circle 32,26 32,6 fill '#e04040' stroke none circle 24,22 24,19
    circle 40,28 40,25" ;;
  swords | stadion) echo "fill none stroke '#a0a8b0' stroke-width 5 line 12,12 50,50 line 52,12 14,50
    stroke '#6a4a2a' stroke-width 7 line 12,44 20,52 line 52,44 44,52" ;;
  heart | charm) echo "fill '#e04868' stroke '#6a1020' stroke-width 3
    path 'M 32,56 C 4,36 6,10 22,10 C 28,10 32,16 32,20 C 32,16 36,10 42,10 C 58,10 60,36 32,56 Z'" ;;
  cross | health) echo "fill '#e84040' stroke '#6a1010' stroke-width 3
    polygon 24,8 40,8 40,24 56,24 56,40 40,40 40,56 24,56 24,40 8,40 8,24 24,24" ;;
  gold_rain | vezun) echo "fill '#c8d0e0' stroke '#5a6070' stroke-width 2 ellipse 32,16 22,10 0,360
    fill '#f0c840' stroke '#7a5a10' stroke-width 2 circle 18,36 18,31 circle 34,44 34,39 circle 48,34 48,29
    circle 24,54 24,49 circle 44,56 44,51" ;;
  feast | pir) echo "fill '#a06a3a' stroke '#4a2a10' stroke-width 2 rectangle 6,40 58,46 line 14,46 14,60 line 50,46 50,60
    fill '#f0f0f0' ellipse 32,38 18,4 0,360 fill '#d89040' ellipse 32,30 12,9 0,360
    fill '#f8d070' stroke none ellipse 32,26 8,3 0,360" ;;
  stone) echo "fill '#9a9488' stroke '#3a3630' stroke-width 3 polygon 10,44 16,24 30,14 48,18 56,36 48,52 24,54
    fill none stroke-width 2 line 28,28 36,36" ;;
  spark) echo "fill '#f8e040' stroke '#7a5a00' stroke-width 2 polygon 36,4 14,36 30,36 24,60 50,24 34,24 42,4" ;;
  zeal | fanatizm) echo "fill '#f08030' stroke '#6a2a00' stroke-width 2
    path 'M 32,60 C 12,56 10,36 22,24 C 22,34 28,36 30,30 C 28,18 34,10 40,4 C 40,18 54,26 50,44 C 48,54 40,60 32,60 Z'" ;;
  mirror | obrazec) echo "fill '#c8e0f0' stroke '#3a4a6a' stroke-width 4 ellipse 32,26 16,20 0,360
    fill '#8a6a3a' stroke '#3a2a10' stroke-width 2 rectangle 29,46 35,60
    fill none stroke '#ffffff' stroke-width 2 arc 22,14 34,30 180,260" ;;
  glass) echo "fill '#d8ecf8' stroke '#3a3a48' stroke-width 5 circle 26,26 26,8
    fill none stroke '#6a4a2a' stroke-width 8 line 38,38 56,56" ;;
  basket) echo "fill '#c89858' stroke '#5a3a18' stroke-width 3 polygon 8,28 56,28 48,56 16,56
    fill none arc 14,6 50,50 180,360 fill '#e04040' stroke none circle 24,24 24,18 circle 38,22 38,16" ;;
  staff) echo "fill none stroke '#7a5028' stroke-width 6 line 24,58 40,10
    fill '#a07848' stroke '#5a3a18' stroke-width 2 circle 40,12 40,6" ;;
  herb) echo "fill none stroke '#3a7a2a' stroke-width 4 line 32,58 32,20
    fill '#58a848' stroke '#2a5a20' stroke-width 2 ellipse 22,30 10,5 0,360 ellipse 42,24 10,5 0,360 ellipse 24,16 8,4 0,360" ;;
  pie) echo "fill '#d89850' stroke '#6a4018' stroke-width 3 ellipse 32,40 26,14 0,360
    fill '#f0c070' ellipse 32,32 26,12 0,360 stroke '#8a5020' line 20,32 44,32" ;;
  seal) echo "fill '#c03030' stroke '#5a1010' stroke-width 3 circle 32,40 32,22
    fill '#8a5a30' stroke '#3a2410' rectangle 26,6 38,24 fill none stroke '#f0d0a0' stroke-width 2 circle 32,40 32,30" ;;
  scales) echo "fill none stroke '#5a4a2a' stroke-width 4 line 32,8 32,54 line 10,18 54,18
    stroke-width 2 line 10,18 4,38 line 10,18 16,38 line 54,18 48,38 line 54,18 60,38
    fill '#e0c060' stroke '#6a5020' path 'M 2,38 L 18,38 Q 10,48 2,38 Z' path 'M 46,38 L 62,38 Q 54,48 46,38 Z'
    rectangle 20,52 44,58" ;;
  chalk) echo "fill '#2c3a30' stroke '#5a3a1c' stroke-width 3 rectangle 6,10 58,46
    fill '#f8f8f0' stroke '#a0a0a0' stroke-width 1 rectangle 18,50 46,58 fill none stroke '#f8f8f0' stroke-width 2 line 14,22 30,36 line 30,36 48,18" ;;
  laurel) echo "fill none stroke '#4a8a30' stroke-width 4 arc 8,8 56,56 100,260 arc 8,8 56,56 280,80
    fill '#78b850' stroke '#2a5a20' stroke-width 1 ellipse 12,26 6,3 -60,300 ellipse 12,40 6,3 0,360 ellipse 52,26 6,3 0,360 ellipse 52,40 6,3 0,360
    ellipse 20,14 6,3 0,360 ellipse 44,14 6,3 0,360 ellipse 20,52 6,3 0,360 ellipse 44,52 6,3 0,360" ;;
  hammer) echo "fill none stroke '#7a5028' stroke-width 7 line 20,56 40,24
    fill '#8a8e98' stroke '#30343a' stroke-width 3 polygon 26,14 52,30 46,40 20,24" ;;
  boot | foot) echo "fill '#8a5a30' stroke '#3a2410' stroke-width 3 polygon 20,8 36,8 36,40 56,44 56,56 20,56" ;;
  *) echo "fill '#808080' stroke '#303030' stroke-width 3 circle 32,32 32,12" ;;
  esac
}
