# The magic tower's spells, the spells book with its use-spell page, the
# teleport, the gold rain's catch texts below the HUD on a backdrop of their
# own, not the default dark square in the corner (sourced by
# ah_schools.sh; the duel is ah_schools_duel.sh). The teleport's prompt
# band lies over the street under the top row while the player picks a
# building: over the roofs it hid the top row's buildings, and higher up
# the HUD (drawn over the map) would hide it.
#
# The second layer's spells book casts the global spells: besides the first
# layer's gold rain and feast, "teleport" (the hero is moved to a building
# the player picks on the map) and "home" (straight home). Their figures
# are drawn as the first layer's are (town.sh: figure_stamps); the level
# lists each figure's points, the pictures are its mask and its look.
AH_FIGURES=(
  "teleport open 8,8 56,8 8,56 56,56"
  "home closed 32,6 58,28 58,58 6,58 6,28"
)

# ah_figure <spell>: the figure's kind and points.
ah_figure() {
  local row spell rest
  for row in "${AH_FIGURES[@]}"; do
    read -r spell rest <<<"$row"
    [ "$spell" = "$1" ] && echo "$rest" && return
  done
}

# ah_figure_points <closed|open> <x,y>...: the level's point list of a
# figure (as xml.sh writes the first layer's), each point linked to its
# neighbours and, when closed, the last to the first.
ah_figure_points() {
  local kind=$1
  shift
  local count=$# names="" i
  local points=("$@")
  for ((i = 1; i <= count; i++)); do names+="point_$i"; ((i < count)) && names+="; "; done
  echo "<points names=\"$names\">"
  for ((i = 1; i <= count; i++)); do
    local links=()
    ((i > 1)) && links+=("point_$((i - 1))")
    ((i < count)) && links+=("point_$((i + 1))")
    if [ "$kind" = closed ] && ((count > 2)); then
      ((i == 1)) && links+=("point_$count")
      ((i == count)) && links+=("point_1")
    fi
    local joined
    joined=$(IFS=';'; echo "${links[*]}" | sed 's/;/; /g')
    echo "<point_$i position=\"${points[$((i - 1))]/,/; }\" dimensions=\"0; 0\" linked_points=\"$joined\"/>"
  done
  echo "</points>"
}

fragment level ah_schools_magic <<XML
<root><scenes><main>
    <spells groups="global; duel" slowdown_threshold="0.5" disable_threshold="0.2" slowdown_k="0.8">
        <global spells="vezun; pir; teleport; home">
            <vezun spend_morale="-1" spend_magic_units="0"/>
            <pir spend_morale="-2" spend_magic_units="-2"/>
            <teleport price="15" learn_time="2" learn_units="1" use_units="10" max_usage="-1" spend_morale="-1" spend_magic_units="0">
$(ah_figure_points $(ah_figure teleport))
            </teleport>
            <home price="10" learn_time="2" learn_units="2" use_units="8" max_usage="-1" spend_morale="-1" spend_magic_units="0">
$(ah_figure_points $(ah_figure home))
            </home>
        </global>
    </spells>
</main></scenes></root>
XML

# The spell school: the first layer's cells, the second layer's spots.
fragment properties ah_schools_magic <<XML
<root><gui><game_screens>
<spells merge="replace" buttons_offset_y="6">
  <button>
    $(spot_states back gui/buttons/ah_row 0 0)
    $(spot_place icon 10 6)
    $(spot_place name 84 8 220)
    $(spot_place price 120 34)
    $(spot_image coins gui/icons/ah_coin 84 30)
    $(spot_image exist_icon gui/windows/galka 370 8)
    $(spot_image selected gui/buttons/ah_row_frame 0 0)
  </button>
  $(school_buy_button buy_spells)
  <tooltip requirements_text_y_offset="10" requirements_y_offset="22" desc_lines_offset="20">
    <title position="0; 0" dimensions="320; 20" max_width="320"/><icon_image position="0; 26" dimensions="64; 64"/><desc position="0; 4" max_width="320"/>
    <need_mana position="0; 4" max_width="320"/>
    <requirements_text position="0; 0" dimensions="320; 18"/><requirements_check_box position="0; 0"/>
    <requirements_param position="24; 0" max_width="300"/><help_button position="34; -2" dimensions="20; 20"/>
  </tooltip>
</spells>
</game_screens>
<!-- The book's buttons end above the floating message's plate (from
     y 576), which a finished lesson shows as the book is opened. -->
<spells_book2 position="240; 70" dimensions="800; 520" title_back_position="0; 0">
  <title><text position="40; 24"/></title>
  <panel position="50; 70" dimensions="310; 370" first_position="0; 0" y_offset="8"/>
  <scroll position="370; 70" dimensions="16; 370"/>
  <button>$(spot_states back gui/windows/spells_book/row 0 0 | sed 's/row_disabled/row_normal/')$(spot_place icon 4 4)$(spot_place text 72 20)</button>
  <button_deny>$(spot_states back gui/windows/spells_book/row_deny 0 0 | sed 's/row_deny_disabled/row_deny_normal/')$(spot_place icon 4 4)$(spot_place text 72 20)</button_deny>
  $(push_button exit 120 456 160 44)
</spells_book2>
<use_spell2 position="410; 10" dimensions="380; 500" min_equal_prc="0.6" max_not_equal_prc="0.4" star_step="12"
            star_animation_speed="1" star_animations_count="0">
  <spell_window position="30; 60" dimensions="320; 300"/>
  <spell_name position="30; 20" dimensions="320; 30"/>
  <text position="30; 372" dimensions="320; 60" max_width="320"/>
  $(push_button spells_list 20 440 160 44)
  $(push_button exit 200 440 160 44)
</use_spell2>
</gui>
<common><teleport><text text_key="root/common/@teleport" position="360; 214" max_width="560"/></teleport>
<gather_gold position="540; 52"><time_left position="600; 84"/></gather_gold></common>
</root>
XML

fragment properties_en ah_schools_magic <<XML
<root><gui><game_screens>
<spells merge="replace">
  $(school_buy_font buy_spells)
  <button>$(spot_font name small_12)$(spot_font price small_12)</button>
  <tooltip><title font="main_16" color="60; 30; 10; 255" max_width="320"/>$(markup desc 0 4 320 small_12)$(markup need_mana 0 4 320 small_12)$(font requirements_text small_12)$(markup requirements_param 24 0 300 small_12)</tooltip>
</spells>
</game_screens>
<spells_book2>
  <title><text font="title_24" color="60; 30; 10; 255"/></title>
  <button>$(spot_font text main_16)</button><button_deny>$(spot_font text main_16 '120; 120; 120; 255')</button_deny>
  $(push_button_font exit)
</spells_book2>
<use_spell2>
  <spell_name font="title_24" color="60; 30; 10; 255"/><text font="small_12" color="40; 28; 16; 255"/>
  $(push_button_font spells_list)$(push_button_font exit)
</use_spell2>
</gui>
<common><teleport><back position="340; 204" dimensions="600; 40" color="20; 10; 40; 180"/><text font="main_16" color="250; 240; 220; 255"/></teleport>
<gather_gold back_pos="520; 48" back_dim="260; 76" back_color="40; 28; 16; 120"/></common>
</root>
XML

fragment texts ah_schools_magic <<'XML'
<root>
  <spell_names teleport="Teleport" home="Way home"/>
  <spell_button_names vezun="Gold rain" pir="Feast" teleport="Teleport" home="Way home"/>
  <spell_descs><global teleport="Takes you to any building at once" home="Takes you home at once"
                       vezun="Makes gold rain from the sky" pir="Lays a feast for the whole town"/></spell_descs>
  <buttons spells_list="Spells" exit="Leave"/>
  <common spells_pay="Enrol" spells_learn="Study" use_spell_text="Draw the spell's figure in the frame with the mouse."
          spell_required_quest="This spell works only for a certain task." spell_exceeded_number_uses="This spell is used up."
          teleport="Click a building to teleport there." ok="OK" spell_complete="You learned the spell!"
          spell_complete_prc="Learned %percent%%" already_learned="You know this already."
          spell_not_recognised="That figure is no spell. Pick a spell in the list to see its figure, then draw it."/>
  <messages not_enough_mana_spells="Not enough magic for this spell. A potion from the Market or the Wonder shop, or the Library's Map of the town, gives magic at once; a canopy bed at home gives 30 every night: the Furniture shop sells it."
            not_enough_mana="Not enough magic for this spell. A potion from the Market or the Wonder shop, or the Library's Map of the town, gives magic at once; a canopy bed at home gives 30 every night."/>
  <spell_descs need_mana="Needs %mana% magic" need_mana_with_hint="With its figure shown: %mana% magic"/>
  <screens><titles spells_book="Spells book"/></screens>
</root>
XML

# Pictures: each new spell's look, mask and icons; the use-spell page's
# paper.
# figure_draw <closed|open> <x,y>...: the figure's outline as separate
# lines, since an open polyline is drawn closed (a Z would gain its fourth
# side).
figure_draw() {
  local kind=$1
  shift
  local points=("$@") i draw=""
  for ((i = 1; i < ${#points[@]}; i++)); do draw+="line ${points[$((i - 1))]} ${points[$i]} "; done
  [ "$kind" = closed ] && draw+="line ${points[$((${#points[@]} - 1))]} ${points[0]}"
  echo "$draw"
}
for spell in teleport home; do
  read -r kind points <<<"$(ah_figure $spell)"
  # shellcheck disable=SC2086
  png $AH_LEVEL/spells/global/$spell.png -size 64x64 xc:none -fill none -stroke '#a0c0ff' -strokewidth 4 \
    -draw "$(figure_draw $kind $points)"
  png $AH_LEVEL/spells/global/${spell}_mask.png -size 72x72 xc:none +antialias -fill white -stroke none \
    -draw "$(figure_stamps $kind $points)"
  for state in normal:'#3c5ca0' active:'#5474c0' selected:'#2c4480' disabled:'#8a8a90'; do
    s=${state%%:*}
    for folder in gui/icons/spells/global gui/windows/spells_book/icons; do
      # shellcheck disable=SC2086
      png $AH_LEVEL/$folder/${spell}_$s.png -size 64x64 xc:"${state#*:}" -fill none -stroke '#f0f0ff' -strokewidth 4 \
        -draw "$(figure_draw $kind $points)"
    done
  done
done
# The first layer's spells keep their figures, but their icons (in the
# tower's list, the spells book and the duel) show what the spell does,
# not its name.
for spell in global/vezun global/pir global/fanatizm global/obrazec duel/stone duel/spark; do
  for state in normal:'#e8dcf8' active:'#f8f0ff' selected:'#c8b8e0' disabled:'#b8b0c0'; do
    s=${state%%:*}
    for icon in gui/icons/spells/$spell gui/windows/spells_book/icons/${spell#*/}; do
      png $AH_LEVEL/${icon}_$s.png -size 64x64 xc:none -fill "${state#*:}" -stroke '#5a4880' -strokewidth 2 \
        -draw 'roundrectangle 1,1 62,62 8,8' -draw "translate 6,6 scale 0.81,0.81 $(ah_symbol "${spell#*/}")"
    done
  done
done
# The page's corners outside its rounded frame are clear: the book shows
# through them, and no square of paper sticks out past the frame.
png $AH_LEVEL/gui/windows/spells_book/paper.png -size 380x500 xc:none \
  -fill '#f4e8c8' -stroke '#a08050' -strokewidth 3 -draw 'roundrectangle 2,2 377,497 12,12' -fill none \
  -stroke '#c0a070' -strokewidth 1 -draw 'rectangle 30,60 350,360'

# The hero's vanishing and coming back where the teleport or the way home
# takes it: a ring of light over the hero's place, which the game plays
# centred there.
png $AH_LEVEL/gui/common/teleport.png -size 96x96 xc:none -fill none -stroke '#c0d8ff' -strokewidth 6 \
  -draw 'circle 48,48 48,10' -stroke '#ffffff' -strokewidth 2 -draw 'circle 48,48 48,20' \
  -fill '#fff8c0' -stroke none -draw 'circle 48,48 48,40'
"$A3D" morph teleport.png "$(out $AH_LEVEL/gui/common/teleport.a3d)"

# The teleport: a short flash over the town (a cut-scene of the language's
# folder), a ring of light widening in three frames.
TELEPORT=$AH/data_en/teleport
png $TELEPORT/flash.png -size 1280x768 xc:none
for n in 1 2 3; do
  png $TELEPORT/ring_$n.png -size 240x240 xc:none -fill none -stroke '#c0d8ff' -strokewidth $((10 - 2 * n)) \
    -draw "circle 120,120 120,$((100 - 30 * n))" -stroke '#ffffff' -strokewidth 2 -draw "circle 120,120 120,$((110 - 30 * n))"
done
"$A3D" frames "$(out $TELEPORT/teleport.a3d)" 1280 768 flash.png 0.25 520 264 240 240 ring_1.png ring_2.png ring_3.png
