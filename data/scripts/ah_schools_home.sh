# The home: its building tab ("Sleep"), the arena's duel tab, the home
# screen's information window and interface, and the pets shown at home
# (sourced by ah_schools.sh).
#
# The building screen's push-button tabs ("home", "duel") take their page's
# size from their game-screen node, so both are given the page's size; the
# first layer's values under the same nodes stay.

fragment properties ah_schools_home <<XML
<root><gui><game_screens>
<home position="0; 0" dimensions="424; 80"/>
<duel position="0; 0" dimensions="424; 80"/>
<home-info position="340; 120" dimensions="600; 460" background_path="gui/windows/home/info_back" title_back_position="150; 0">
  <title position="230; 16"/>
  <furniture_header position="40; 90"/><furniture_morale position="60; 130"/><furniture_mana position="60; 160"/>
  <pets_header position="40; 210"/><pets_morale position="60; 250"/><pets_mana position="60; 280"/>
  <morale_image position="420; 120" dimensions="48; 48">$(spot_image icon gui/windows/home/morale 0 0)</morale_image>
  <mana_image position="420; 240" dimensions="48; 48">$(spot_image icon gui/windows/home/mana 0 0)</mana_image>
  <sleep position="60; 380" dimensions="200; 44">$(spot_image image gui/windows/home/button_sleep 0 0)$(spot_place text 20 12)</sleep>
  <close position="340; 380" dimensions="200; 44">$(spot_image image gui/windows/home/button_close 0 0)$(spot_place text 20 12)</close>
</home-info>
</game_screens>
<home-customize-interface position="0; 700" dimensions="1280; 68">
  <background path="gui/windows/home/interface_back" position="0; 0"/>
  <furnitures position="40; 12" dimensions="200; 44">$(spot_image image gui/windows/home/button_sleep 0 0)$(spot_place text 20 12)$(spot_image image-checked gui/windows/home/button_checked 0 0)$(spot_place text-checked 20 12)</furnitures>
  <person position="260; 12" dimensions="200; 44">$(spot_image image gui/windows/home/button_sleep 0 0)$(spot_place text 20 12)$(spot_image image-checked gui/windows/home/button_checked 0 0)$(spot_place text-checked 20 12)</person>
  <info position="480; 12" dimensions="200; 44">$(spot_image image gui/windows/home/button_sleep 0 0)$(spot_place text 20 12)$(spot_image image-checked gui/windows/home/button_checked 0 0)$(spot_place text-checked 20 12)</info>
</home-customize-interface>
<home-customize-interface_wide position="0; 732" dimensions="1280; 68">
  <background path="gui/windows/home/interface_back" position="0; 0"/>
  <furnitures position="40; 12" dimensions="200; 44">$(spot_image image gui/windows/home/button_sleep 0 0)$(spot_place text 20 12)$(spot_image image-checked gui/windows/home/button_checked 0 0)$(spot_place text-checked 20 12)</furnitures>
  <person position="260; 12" dimensions="200; 44">$(spot_image image gui/windows/home/button_sleep 0 0)$(spot_place text 20 12)$(spot_image image-checked gui/windows/home/button_checked 0 0)$(spot_place text-checked 20 12)</person>
  <info position="480; 12" dimensions="200; 44">$(spot_image image gui/windows/home/button_sleep 0 0)$(spot_place text 20 12)$(spot_image image-checked gui/windows/home/button_checked 0 0)$(spot_place text-checked 20 12)</info>
</home-customize-interface_wide>
<home-customize-client position="0; 0" dimensions="1280; 700">
  <subject-shadow path="gui/windows/home/shadow" position="560; 560"/>
  <pets_tooltip position="900; 120"><title position="0; 0"/><improve_text position="0; 24"/><improve_param position="0; 0"/></pets_tooltip>
  <pets><cat position="300; 520" dimensions="96; 96"/><owl position="900; 300" dimensions="96; 96"/></pets>
</home-customize-client>
</gui></root>
XML

fragment properties_en ah_schools_home <<XML
<root><gui><game_screens>
<home-info>
  $(font title title_24 '60; 30; 10; 255')
  $(for k in furniture_header pets_header; do font $k main_16 '60; 30; 10; 255'; done)
  $(for k in furniture_morale furniture_mana pets_morale pets_mana; do font $k main_16; done)
  <sleep>$(spot_font text main_16 '250; 240; 220; 255')</sleep><close>$(spot_font text main_16 '250; 240; 220; 255')</close>
</home-info>
</game_screens>
<home-customize-interface>
  $(for k in furnitures person info; do echo "<$k>$(spot_font text main_16 '250; 240; 220; 255')$(spot_font text-checked main_16 '250; 230; 120; 255')</$k>"; done)
</home-customize-interface>
<home-customize-interface_wide>
  $(for k in furnitures person info; do echo "<$k>$(spot_font text main_16 '250; 240; 220; 255')$(spot_font text-checked main_16 '250; 230; 120; 255')</$k>"; done)
</home-customize-interface_wide>
<home-customize-client>
  <pets_tooltip>$(font title main_16 '60; 30; 10; 255')$(font improve_text small_12)$(font improve_param small_12)</pets_tooltip>
</home-customize-client>
</gui></root>
XML

fragment texts ah_schools_home <<'XML'
<root>
  <home-info sleep="Sleep" close="Close" furniture_header="Morale at night: +%value%" pets_header="Magic at night: +%value%"
             furniture_morale="Furniture: morale +%value%" furniture_mana="Furniture: magic +%value%"
             pets_morale="Pets: morale +%value%" pets_mana="Pets: magic +%value%"/>
  <home-customize-interface furnitures="Furniture" person="Your hero" info="About home"/>
  <screens><titles home_info="Your home"/></screens>
  <common home_back="Back" buy_furniture="Buy" furniture_price="%price% coins"/>
  <common_info_tooltip improve_text="Improves:" improve_text_sleep="Each night:" improve_param="%param_name% +%count%"/>
  <messages furniture_bought="You bought %name%. Place it at home."/>
</root>
XML

# Pictures: the information window, its buttons and icons, the interface
# strip, the hero's shadow, the title frame and the pets as they sit at home.
png $AH_LEVEL/gui/windows/home/info_back.png -size 600x460 xc:'#f0e2c0' \
  -fill none -stroke '#7a5a30' -strokewidth 4 -draw 'roundrectangle 2,2 597,457 16,16'
png $AH_LEVEL/gui/windows/stats/title_frame.png -size 300x56 xc:none -fill '#c89a50' -stroke '#6a4a20' \
  -strokewidth 3 -draw 'roundrectangle 2,2 297,53 12,12'
png $AH_LEVEL/gui/windows/home/interface_back.png -size 1280x68 xc:'#4a3a28' \
  -fill '#6a5438' -draw 'rectangle 0,0 1279,4'
png $AH_LEVEL/gui/windows/home/button_sleep.png -size 200x44 xc:none -fill '#5a7aa8' -stroke '#26344a' \
  -strokewidth 2 -draw 'roundrectangle 1,1 198,42 10,10'
png $AH_LEVEL/gui/windows/home/button_close.png -size 200x44 xc:none -fill '#8a6a48' -stroke '#3a2a18' \
  -strokewidth 2 -draw 'roundrectangle 1,1 198,42 10,10'
png $AH_LEVEL/gui/windows/home/button_checked.png -size 200x44 xc:none -fill '#2c4470' -stroke '#f0d070' \
  -strokewidth 3 -draw 'roundrectangle 2,2 197,41 10,10'
png $AH_LEVEL/gui/windows/home/morale.png -size 48x48 xc:none -fill '#e05a5a' \
  -draw 'circle 16,18 16,6' -draw 'circle 32,18 32,6' -draw 'polygon 5,22 43,22 24,44'
png $AH_LEVEL/gui/windows/home/mana.png -size 48x48 xc:none -fill '#5a8ae0' -stroke '#24407a' -strokewidth 2 \
  -draw 'polygon 24,2 30,18 46,18 33,28 38,45 24,35 10,45 15,28 2,18 18,18'
png $AH_LEVEL/gui/windows/home/shadow.png -size 160x40 xc:none -fill '#00000060' -draw 'ellipse 80,20 78,18 0,360'
# A cat and an owl, the first layer's pets, drawn sitting.
png $AH_LEVEL/character/home/pets/cat.png -size 96x96 xc:none -fill '#d08a40' -stroke '#5a3410' -strokewidth 2 \
  -draw 'ellipse 48,66 30,26 0,360' -draw 'circle 48,32 48,12' -draw 'polygon 32,22 36,6 44,16' \
  -draw 'polygon 64,22 60,6 52,16' -fill '#204020' -stroke none -draw 'circle 41,30 41,27' -draw 'circle 55,30 55,27'
png $AH_LEVEL/character/home/pets/owl.png -size 96x96 xc:none -fill '#8a6a4a' -stroke '#3a2a18' -strokewidth 2 \
  -draw 'ellipse 48,56 28,36 0,360' -fill '#f4e8c8' -draw 'circle 37,40 37,30' -draw 'circle 59,40 59,30' \
  -fill '#202020' -stroke none -draw 'circle 37,40 37,35' -draw 'circle 59,40 59,35' \
  -fill '#e0a020' -draw 'polygon 44,50 52,50 48,60'
