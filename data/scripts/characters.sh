#!/usr/bin/env bash
# The pieces of the layered character pictures (the hero, the generated
# townsfolk and the opponents share them): per character set ("boy_set",
# "girl_set") and part, two numbered sets of flat shapes, their layout, the
# subjects' property file, the generated characters' name lists.
source "$(dirname "$0")/lib.sh"

FOLDER=data/gui/character/hero

# piece <set> <part> <number> <piece> <x> <y> <deep level> <convert drawing...>
# draws the piece and prints its layout element.
LAYOUT=$(mktemp)
trap 'rm -f "$LAYOUT"' EXIT
piece() {
  local set=$1 part=$2 number=$3 name=$4 x=$5 y=$6 deep=$7
  shift 7
  png "$FOLDER/$set/$part/$part$number/$name.png" "$@" >/dev/null
  echo "$set $part $part$number <$name position=\"$x; $y\" deep_level=\"$deep\"/>" >>"$LAYOUT"
}

skins=('#f0c8a0' '#a87850')
shirts=('#4070c0' '#c04040')
legs=('#404060' '#806040')
for set in boy_set girl_set; do
  for n in 1 2; do
    i=$((n - 1))
    piece $set body $n skin 24 30 1 -size 32x110 xc:none -fill "${skins[$i]}" -draw 'roundrectangle 0,0 31,109 10,10'
    # The hands at the shirt's sides, the body's one recolourable piece: the
    # skin colour the salon sells tints them. Untinted (the piece's default
    # colour is white) they keep the body's skin, in this layer and in the
    # second, whose heroes are built from the same pieces.
    piece $set body $n fill_white_skin 6 82 5 -size 68x16 xc:none -fill "${skins[$i]}" -stroke '#303030' \
      -draw 'circle 6,8 6,2' -draw 'circle 61,8 61,2'
    piece $set head $n face 20 0 6 -size 40x40 xc:none -fill "${skins[$i]}" -stroke '#303030' \
      -draw 'circle 20,20 20,2' -fill '#303030' -draw 'circle 14,18 14,16' -draw 'circle 26,18 26,16'
    # The shirt's cloth is recolourable: the first layer's atelier tints it
    # with the shirt's presets (subjects.xml; the first keeps its own
    # colour), the second layer's hue slider turns it.
    piece $set shirt $n fill_white_cloth 16 40 4 -size 48x52 xc:none -fill "${shirts[$i]}" -draw 'roundrectangle 0,0 47,51 6,6'
    if [ $set = boy_set ]; then
      piece $set pantaloons $n cloth 20 88 3 -size 40x56 xc:none -fill "${legs[$i]}" \
        -draw 'rectangle 0,0 18,55' -draw 'rectangle 21,0 39,55'
    else
      piece $set skirt $n cloth 12 86 3 -size 56x48 xc:none -fill "${legs[$i]}" -draw 'polygon 12,0 43,0 55,47 0,47'
    fi
    piece $set shoe $n pair 18 142 2 -size 44x12 xc:none -fill '#302010' -draw 'ellipse 10,6 10,6 0,360' \
      -draw 'ellipse 33,6 10,6 0,360'
  done
  # The hats, worn low over the brow: a picture is composed from its
  # corner, so nothing may stand above the head's top. The felt is brown
  # of its own: the first layer's atelier tints it with the hat's presets
  # (subjects.xml; the first leaves it brown), the second layer's hue
  # slider turns its pixels, which a white felt would not show; the band
  # keeps its colour. No character wears a hat until the hero buys one.
  piece $set hat 1 fill_white_felt 14 0 7 -size 52x16 xc:none -fill '#b07840' -stroke '#604020' \
    -draw 'roundrectangle 12,0 40,13 5,5' -draw 'ellipse 26,12 25,3 0,360'
  piece $set hat 1 band 26 8 8 -size 28x3 xc:none -fill '#302018' -draw 'rectangle 0,0 27,2'
  piece $set hat 2 fill_white_cap 18 0 7 -size 46x14 xc:none -fill '#b07840' -stroke '#604020' \
    -draw 'ellipse 22,12 20,12 180,360' -draw 'ellipse 34,12 11,2 0,360'
done

# The layout: <set><part><partN>pieces</partN></part></set>.
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<root>'
  for set in boy_set girl_set; do
    echo "    <$set>"
    for part in $(awk -v s=$set '$1 == s {print $2}' "$LAYOUT" | awk '!seen[$0]++'); do
      echo "        <$part>"
      for element in $(awk -v s=$set -v p=$part '$1 == s && $2 == p {print $3}' "$LAYOUT" | awk '!seen[$0]++'); do
        echo "            <$element>"
        awk -v s=$set -v e=$element '$1 == s && $3 == e {$1 = $2 = $3 = ""; sub(/^ +/, ""); print "                " $0}' "$LAYOUT"
        echo "            </$element>"
      done
      echo "        </$part>"
    done
    echo "    </$set>"
  done
  echo '</root>'
} | text $FOLDER/layer_positions.xml

# The subjects' descriptions: no links between parts, the default colours.
# The home's furniture (shops.sh) has one recolourable piece per design,
# whose four presets the furniture shop's colour panel offers (hue,
# whiteness, blackness, each 0..1): the first is the colour the piece shows
# until the player picks another.
home_colours() {
  local part=$1 set=$2
  shift 2
  echo "<$part><set_$set><default_color_1 default_color_1=\"$1\" default_color_2=\"$2\" default_color_3=\"$3\" default_color_4=\"$4\"/></set_$set></$part>"
}
# The hats of the hero's two sets: the felt's own brown, then tinted
# green, blue and red; the cap in the same four.
hat_colours() {
  local n
  echo -n "<hat>"
  for n in 1 2; do
    echo -n "<set_$n><default_color_1 default_color_1=\"0.00; 1.00; 0.00\" default_color_2=\"0.33; 0.45; 0.00\" default_color_3=\"0.62; 0.45; 0.00\" default_color_4=\"0.98; 0.45; 0.00\"/></set_$n>"
  done
  echo "</hat>"
}
# The shirts of both sets: the cloth's own colour (blue, red), then tinted
# three ways that each show on that cloth (a tint darkens the cloth towards
# its hue, so a shirt is offered the hues its cloth is not).
shirt_colours() {
  echo -n "<shirt><set_1><default_color_1 default_color_1=\"0.00; 1.00; 0.00\" default_color_2=\"0.33; 0.30; 0.00\" default_color_3=\"0.16; 0.30; 0.00\" default_color_4=\"0.98; 0.30; 0.00\"/></set_1>"
  echo -n "<set_2><default_color_1 default_color_1=\"0.00; 1.00; 0.00\" default_color_2=\"0.16; 0.30; 0.00\" default_color_3=\"0.33; 0.30; 0.00\" default_color_4=\"0.62; 0.30; 0.00\"/></set_2></shirt>"
}
text xml/levels/subjects.xml <<XML
<?xml version="1.0" encoding="utf-8"?>
<root><subjects><hero><boy_set>$(hat_colours)$(shirt_colours)</boy_set><girl_set>$(hat_colours)$(shirt_colours)</girl_set></hero><home><home>
$(home_colours bed 1 '0.72; 0.75; 0.02' '0.58; 0.30; 0.10' '0.00; 0.30; 0.15' '0.33; 0.35; 0.20')
$(home_colours table 1 '0.00; 0.90; 0.00' '0.00; 0.45; 0.05' '0.58; 0.50; 0.05' '0.14; 0.50; 0.05')
$(home_colours lamp 1 '0.14; 0.44; 0.00' '0.08; 0.35; 0.00' '0.55; 0.55; 0.00' '0.95; 0.55; 0.00')
$(home_colours lamp 2 '0.14; 0.44; 0.00' '0.08; 0.35; 0.00' '0.55; 0.55; 0.00' '0.95; 0.55; 0.00')
</home></home></subjects></root>
XML

# Display names of the generated characters, and the name pools.
text xml_en/character_names.xml <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root>
    <boy_set keeper="Tomas the keeper" trainer="Olek the trainer"/>
    <girl_set newsgirl="Nell of the newspaper"/>
</root>
XML
# Each generated character takes a name of its set's pool and leaves it
# out for the next: the pools hold more names than a game's rivals.
text xml_en/boy_set_names.xml <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><name name="Bram"/><name name="Olek"/><name name="Tomas"/><name name="Ivo"/><name name="Anton"/><name name="Pavel"/><name name="Emil"/><name name="Jonas"/><name name="Karel"/><name name="Lukas"/><name name="Matej"/><name name="Niko"/><name name="Oskar"/><name name="Radek"/><name name="Stefan"/><name name="Viktor"/><name name="Aron"/><name name="Dario"/><name name="Filip"/><name name="Hugo"/><name name="Janek"/><name name="Milo"/><name name="Otto"/><name name="Teo"/></root>
XML
text xml_en/girl_set_names.xml <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><name name="Mira"/><name name="Anja"/><name name="Lena"/><name name="Vera"/><name name="Ilka"/><name name="Dora"/><name name="Elsa"/><name name="Hana"/><name name="Iris"/><name name="Jana"/><name name="Kira"/><name name="Lara"/><name name="Mila"/><name name="Nela"/><name name="Olga"/><name name="Petra"/><name name="Rosa"/><name name="Sara"/><name name="Tina"/><name name="Una"/><name name="Vesna"/><name name="Zora"/><name name="Greta"/><name name="Ada"/></root>
XML
