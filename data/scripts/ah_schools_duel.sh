# The arena's duel screen as the second layer shows it (sourced by
# ah_schools.sh): the backdrop, the drawing field and the list of the duel's
# animations. The pictures replace the first layer's of the same paths in
# the second layer's archives.
#
# The second layer has no first-duel tips, so the drawing field itself says
# how a spell is cast; the backdrop's title stands left of the field instead
# of under it.
AH_DUEL_ANIMS=$AH_LEVEL/gui/windows/duel/anims

png $AH_DUEL_ANIMS/duel_backdrop.png -size 1280x768 gradient:'#6070a0-#d0b080' \
  -fill '#8a5a3a' -stroke '#402010' -strokewidth 3 -draw 'rectangle 0,160 1279,300' \
  -fill '#e0c080' -stroke none -draw 'ellipse 640,620 700,200 0,360' \
  -fill '#a07050' -draw 'rectangle 0,150 1279,164' \
  -fill '#f0e0c0' -font "$SERIF_BOLD" -pointsize 34 -gravity northwest -annotate +70+180 'Ash Hollow' \
  -annotate +110+226 'Arena'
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

# The second layer names a spell's effects by side and the boy's figure
# ("hero_boy_fire_attack"), the first layer by side alone. The duel
# folder's list of animations (its "common.xml", which replaces the first
# layer's in the second layer's archives) keeps the first layer's names and
# gives the second layer's the same animations.
DUEL_LIST=data/game/levels/main/gui/windows/duel/common.xml
python3 - "$DATA/$DUEL_LIST" "$(out $AH/$DUEL_LIST)" <<'PY'
import sys
import xml.etree.ElementTree as ET
source, target = sys.argv[1], sys.argv[2]
root = ET.parse(source).getroot()
listed = root.find("delay_load_objects")
for name, path in list(listed.attrib.items()):
    for side in ("hero", "opponent"):
        prefix = side + "_"
        if name.startswith(prefix) and name.endswith("_attack") and "_boy_" not in name:
            listed.set(prefix + "boy_" + name[len(prefix):], path)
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
