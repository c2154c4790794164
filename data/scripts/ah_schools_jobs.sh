# The job board, the work tab, the two schools and the requirement help
# (sourced by ah_schools.sh).
#
# The job board marks a job's building by its icon ("gui/icons/job/<building>"),
# lists jobs by wage and sends the hero to the job's building; the town hall
# offers the board, the job is worked in its own building's "do_work" tab.

# Catalogue: the jobs with their shift's costs (morale and magic units are
# spent per shift, so a negative value), the courses and spells. The first
# layer's records stay; these add the second layer's values and entries.
fragment level ah_schools_jobs <<'XML'
<root><scenes><main>
    <jobs jobs="clerk; cook; guard; apprentice" slowdown_threshold="0.5" slowdown_k="0.8" wage_penalty_k="0.5"
          expert_2x_jobs_count="3" expert_3x_jobs_count="5">
        <clerk wage="10" time="2" building="cityhall" times_to_expert="3" expert_bonus_k="0.5" morale="-2" mana="0"/>
        <cook wage="14" time="3" building="taverna" times_to_expert="4" expert_bonus_k="0.5" morale="-3" mana="0"/>
        <guard wage="20" time="4" building="stadion" times_to_expert="5" expert_bonus_k="0.5" morale="-5" mana="0"/>
        <apprentice wage="12" time="3" building="castle" times_to_expert="3" expert_bonus_k="0.5" morale="-2" mana="-2"/>
    </jobs>
    <skill_courses groups="cathedral" slowdown_threshold="0.5" disable_threshold="0.2" slowdown_k="0.8">
        <cathedral skill_courses="letters; law; fencing">
            <letters price="10" learn_time="2" learn_units="1" spend_morale="-1" spend_magic_units="0"><improved_skills skills="intellect"/></letters>
            <law price="20" learn_time="3" learn_units="6" spend_morale="-2" spend_magic_units="0"><improved_skills skills="intellect; charm"/></law>
            <fencing price="15" learn_time="3" learn_units="4" spend_morale="-3" spend_magic_units="0"><improved_skills skills="health"/></fencing>
        </cathedral>
    </skill_courses>
</main></scenes></root>
XML

# The job board's design: rows of the first layer's job pictures.
fragment properties ah_schools_jobs <<XML
<root><gui><game_screens>
<job merge="replace" buttons_offset_y="6">
  <button>
    $(spot_states back gui/buttons/ah_row 0 0)
    $(spot_image progress gui/buttons/ah_row_progress 84 62)
    $(spot_place icon 10 8)
    $(spot_place title 84 8 220)
    $(spot_place wage 120 34)
    $(spot_image coins gui/icons/ah_coin 84 30)
    $(spot_image unavailable_cover gui/buttons/ah_row_cover 0 0)
    $(spot_image current_job gui/buttons/ah_row_current 310 6)
  </button>
  <tooltip requirements_text_y_offset="10" requirements_y_offset="22">
    <title position="0; 0"/><icon_image position="0; 24"/><building_name position="72; 30"/>
    <negative_morale position="72; 52"/><positive_morale position="72; 52"/><zero_morale position="72; 52"/>
    <negative_mana position="72; 74"/><positive_mana position="72; 74"/><zero_mana position="72; 74"/>
    <expert position="72; 96"/>
    <requirements_text position="0; 0" dimensions="320; 18"/><requirements_check_box position="0; 0"/>
    <requirements_param position="24; 0" max_width="300"/><help_button position="34; -2" dimensions="20; 20"/>
  </tooltip>
</job>
<do_work position="0; 0" dimensions="424; 600"/>
<skill_course buttons_offset_y="6">
  <button>
    $(spot_states back gui/buttons/ah_row 0 0)
    $(spot_image progress gui/buttons/ah_row_progress 84 62)
    $(spot_place icon 10 6)
    $(spot_place title 84 8 220)
    $(spot_place price 120 34)
    $(spot_image coins gui/icons/ah_coin 84 30)
    $(spot_image exist_icon gui/windows/galka 370 8)
    $(spot_image selected gui/buttons/ah_row_frame 0 0)
  </button>
  $(school_buy_button buy_skill_courses)
  <tooltip requirements_text_y_offset="10" requirements_y_offset="22" improve_y_offset="20">
    <title position="0; 0" dimensions="320; 20" max_width="320"/><icon_image position="0; 26" dimensions="64; 64"/>
    <improve_text position="0; 4"/><improve_param position="12; 4"/><improve_max_param position="12; 4"/>
    <requirements_text position="0; 0" dimensions="320; 18"/><requirements_check_box position="0; 0"/>
    <requirements_param_allow position="24; 0" max_width="300"/><requirements_param_deny position="24; 0" max_width="300"/>
    <help_button position="34; -2" dimensions="20; 20"/>
  </tooltip>
</skill_course>
</game_screens>
<work_control>
  <progress_image_back path="gui/windows/work/progress_back" position="10; 240"/>
  $(spot_image progress_image gui/windows/work/progress 14 244)
  $(spot_place job_name 10 10 400)
  $(spot_place wage 10 60)
  $(spot_place wage_value 220 60)
  $(spot_place morale 10 90)
  $(spot_place morale_value 220 90)
  $(spot_place mana 10 120)
  $(spot_place mana_value 220 120)
  $(spot_place expert 10 160 400)
  $(spot_place progress 10 212)
  <tooltip max_width="320"/>
  <work_button position="10; 300" dimensions="130; 44">$(spot_states back gui/windows/work/button 0 0)$(spot_place title 12 12)</work_button>
  <work_button_expert_2x position="146; 300" dimensions="130; 44">$(spot_states back gui/windows/work/button 0 0)$(spot_place title 12 12)</work_button_expert_2x>
  <work_button_expert_3x position="282; 300" dimensions="130; 44">$(spot_states back gui/windows/work/button 0 0)$(spot_place title 12 12)</work_button_expert_3x>
</work_control>
<requirements_control position="0; 0" dimensions="360; 140">
  <building position="10; 10" dimensions="340; 110">$(spot_states back gui/windows/work/button 0 0)$(spot_place name 10 8 320)$(spot_place desc 10 34 320)$(spot_place goto 10 84)</building>
  <building_disallow position="10; 10" dimensions="340; 110"><desc normal_position="10; 8" active_position="10; 8" selected_position="10; 8" disabled_position="10; 8" max_width="320"/></building_disallow>
</requirements_control>
</gui></root>
XML

fragment properties_en ah_schools_jobs <<XML
<root><gui><game_screens>
<job merge="replace">
  <button>$(spot_font title main_16)$(spot_font wage main_16)</button>
  <tooltip>$(markup title 0 0 320 main_16 '60; 30; 10; 255')$(markup building_name 72 30 250 small_12)
    $(for k in negative_morale positive_morale zero_morale; do markup $k 72 52 250 small_12; done)
    $(for k in negative_mana positive_mana zero_mana; do markup $k 72 74 250 small_12; done)
    $(markup expert 72 96 250 small_12)$(font requirements_text small_12)$(markup requirements_param 24 0 300 small_12)</tooltip>
</job>
<skill_course>
  $(school_buy_font buy_skill_courses)
  <button>$(spot_font title small_12)$(spot_font price small_12)</button>
  <tooltip><title font="main_16" color="60; 30; 10; 255" max_width="320"/>$(font requirements_text small_12)
    $(markup improve_text 0 4 320 small_12)$(markup improve_param 12 4 300 small_12)$(markup improve_max_param 12 4 300 small_12)
    $(markup requirements_param_allow 24 0 300 small_12 '30; 100; 30; 255')$(markup requirements_param_deny 24 0 300 small_12 '150; 30; 20; 255')</tooltip>
</skill_course>
</game_screens>
<work_control>
  $(spot_font job_name title_24 '60; 30; 10; 255')
  $(for k in wage wage_value morale morale_value mana mana_value expert progress; do spot_font $k main_16; done)
  <tooltip font="small_12" color="40; 28; 16; 255"/>
  <work_button>$(spot_font title main_16 '250; 240; 220; 255')</work_button>
  <work_button_expert_2x>$(spot_font title main_16 '250; 240; 220; 255')</work_button_expert_2x>
  <work_button_expert_3x>$(spot_font title main_16 '250; 240; 220; 255')</work_button_expert_3x>
</work_control>
<requirements_control>
  <building>$(spot_font name main_16)$(spot_font desc small_12)$(spot_font goto main_16 '30; 90; 160; 255')</building>
  <building_disallow>$(spot_font desc small_12)</building_disallow>
</requirements_control>
</gui></root>
XML

fragment texts ah_schools_jobs <<'XML'
<root>
  <job_names apprentice="Apprentice"/>
  <job_button_names clerk="Clerk" cook="Cook" guard="Guard" apprentice="Apprentice"/>
  <building_names biblioteka="Library" sad="Garden"/>
  <building_desc dom="your home" cityhall="the town hall" cathedral="the college" castle="the magic tower"
                 taverna="the tavern" zoopark="the pet shop" mebel="the furniture shop" lavka="the goods shop"
                 konushnya="the stable" teatr="the theatre" atelie="the atelier" lavka_chudes="the wonder shop"
                 stadion="the arena" biblioteka="the library" sad="the garden"/>
  <job your_job=" (your job)">
    <info negative_morale="Costs %morale% morale a shift" positive_morale="Gives %morale% morale a shift"
          zero_morale="Costs no morale" negative_mana="Costs %mana% magic a shift"
          positive_mana="Gives %mana% magic a shift" zero_mana="Costs no magic"
          expert="%value% more shifts to become an expert" building_disabled="The building is closed for now"/>
  </job>
  <work_control work="Work" work_expert_2x="2 shifts" work_expert_3x="3 shifts" wage="Wage:"
                expert="You are an expert: a shift pays more" progress="Way to expert" morale="Morale:"
                mana="Magic:" progress_tooltip="Work more shifts to become an expert and earn more"
                progress_tooltip_expert="You are an expert in this job"
                wage_value="%wage% coins" morale_value="%value% spent" mana_value="%value% spent"/>
  <skill_courses>
    <info requirements_text="You need:" improve_text="The course improves:" improve_param="%skill_name% +%count%"
          improve_max_param="%skill_name% at most +%count%"/>
  </skill_courses>
  <skill_courses_button_names letters="Letters" law="Law" fencing="Fencing"/>
  <skill_names magic_strength="Magic strength" max_magic_units="Most magic" morale="Morale" magic_units="Magic"/>
  <messages new_job_help="Your new job is at %building_name%. Go there now?"/>
  <common skill_courses_pay="Enrol" skill_courses_learn="Study" new_job="You have a new job!" not_enough_mana="Not enough magic: potions from the Market or the Wonder shop, the Library's map or a canopy bed at home give it back."
          not_enough_morale="You are too tired for that." morale_less_than_threshold="You are too tired to learn now."
          slowdown_jobs="You are tired: the work goes slowly." slowdown_skill_courses="You are tired: the lesson goes slowly."
          not_enough_time_units="Not enough time left today." wage="%wage% coins"/>
  <gui>
    <requirements_control>
      <title_allow enough_skill="Train %name% at %building%." item_exist="Buy %name% at %building%."
                   furniture_exist="Buy %name% at %building%." skill_course_learned="Take the %name% course at %building%."
                   job_expert="Become an expert %name% at %building%." job_expert_any="Become an expert at %building%."
                   spell_learned="Learn %name% at %building%." building_disabled="%building% is closed for now."/>
      <title_disallow enough_skill="Train %name% first." item_exist="Get %name% first." furniture_exist="Get %name% first."
                      skill_course_learned="Take the %name% course first." job_expert="Become an expert %name% first."
                      job_expert_any="Become an expert in some job first." spell_learned="Learn %name% first."
                      building_disabled="That building is closed for now."/>
      <building goto="Go there"/>
    </requirements_control>
  </gui>
</root>
XML

# Pictures: the rows of the job board and the schools (the building
# screen's list is 424 wide), the work tab's progress bar and buttons, the
# requirement help's question mark.
for state in normal:'#efe2c2' active:'#f7ecd2' selected:'#e2d0a8' disabled:'#d8d0c0'; do
  png $AH_LEVEL/gui/buttons/ah_row_${state%%:*}.png -size 416x78 xc:none -fill "${state#*:}" -stroke '#8a6a40' \
    -strokewidth 2 -draw 'roundrectangle 1,1 414,76 10,10'
done
png $AH_LEVEL/gui/buttons/ah_row_cover.png -size 416x78 xc:none -fill '#60606080' -draw 'roundrectangle 1,1 414,76 10,10'
png $AH_LEVEL/gui/buttons/ah_row_frame.png -size 416x78 xc:none -fill none -stroke '#d08020' -strokewidth 4 \
  -draw 'roundrectangle 2,2 413,75 10,10'
png $AH_LEVEL/gui/buttons/ah_row_progress.png -size 220x8 gradient:'#e8c048'-'#c07818'
png $AH_LEVEL/gui/buttons/ah_row_current.png -size 96x24 xc:none -fill '#5a8a3a' -draw 'roundrectangle 0,0 95,23 8,8' \
  -fill white -font "$SANS_BOLD" -pointsize 12 -gravity center -annotate +0+0 'Your job'

png $AH_LEVEL/gui/windows/work/progress_back.png -size 400x28 xc:'#5a4630' \
  -fill none -stroke '#2a1e10' -strokewidth 2 -draw 'roundrectangle 1,1 398,26 6,6'
png $AH_LEVEL/gui/windows/work/progress.png -size 392x20 gradient:'#e8c048'-'#c07818'
for state in normal:'#6a8c3c' active:'#7ea448' selected:'#52702c' disabled:'#8a8a80'; do
  label_box $AH_LEVEL/gui/windows/work/button_${state%%:*}.png 130 44 "${state#*:}" ""
done
for state in normal:'#3c6ea0' active:'#4c86c0' selected:'#2c5680'; do
  png $AH_LEVEL/gui/tooltips/help-${state%%:*}.png -size 20x20 xc:none -fill "${state#*:}" \
    -draw 'circle 10,10 10,1' -fill white -font "$SANS_BOLD" -pointsize 14 -gravity center -annotate +0+0 '?'
done
# The courses' pictures: what each teaches (a book, the scales of the
# law, crossed swords; a seal drawn so small reads as a red potion),
# large for their information tooltip and one per button state for their
# row (the row reads the course's own before its skill's).
course_icon() {
  png "$1" -size 64x64 xc:none -fill "$2" -stroke '#2c3e58' -strokewidth 2 -draw 'roundrectangle 1,1 62,62 8,8' \
    -draw "translate 6,6 scale 0.81,0.81 $(ah_symbol "$3")"
}
for course in letters:book law:scales fencing:swords; do
  course_icon $AH_LEVEL/gui/icons/skill_courses/cathedral/${course%%:*}_big.png '#a8c4e8' "${course#*:}"
  for state in normal:'#a8c4e8' active:'#c4d8f4' selected:'#88a4c8' disabled:'#b0b0b0'; do
    course_icon $AH_LEVEL/gui/icons/skill_courses/cathedral/${course%%:*}_${state%%:*}.png "${state#*:}" "${course#*:}"
  done
done

# The "Your job" badge over the building where the hero works: the first
# layer's skin places it over its own buildings only, so over the second
# layer's it would sit in the screen's top left corner. Each building gets
# it below its name plate, centred on its 150-wide picture, the places read
# from the town's layout (ah_town.sh) so that they move with it.
source <(sed -n -e '/^AH_BUILDINGS=(/,/^)/p' -e '/^ah_building_xy() {/,/^}/p' "$SCRIPTS/ah_town.sh")
ah_work_here_icons() {
  local i=0 row name x y
  printf '<work_here_icon>'
  for row in "${AH_BUILDINGS[@]}"; do
    read -r name _ <<<"$row"
    read -r x y < <(ah_building_xy $i)
    printf '<%s position="%d; %d"/>' "$name" $((x + 35)) $((y + 80))
    i=$((i + 1))
  done
  printf '</work_here_icon>'
}
fragment properties ah_schools_jobs_badge <<XML
<root><common>$(ah_work_here_icons)</common></root>
XML
