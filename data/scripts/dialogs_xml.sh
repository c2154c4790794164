# The town's dialogs (sourced by xml.sh): the tutorial's first day and its
# tips, each a page or a few with one speech balloon. Pages that wait for
# the player to do something in the town (take a job, walk to work, work a
# shift) cannot be clicked away and let clicks through to the town and the
# building screens; the tutorial turns them itself. Pages that send the
# player to a building (the town hall, the tavern, the home) or point at a
# button (the tasks and spells buttons, the duel's spells book and skip
# buttons, its drawing field) go away with the click that goes there and let
# it through, so that the building or button is not clicked twice. Every
# other page is read and clicked away.
#
# A page is "key|tip x,tip y|pointer x,pointer y|flip|kind": the balloon's
# text key below root/dialogs/, the point it speaks about, where the
# balloon's top-left corner lies from that point (the pointer offset: the
# corner is the tip minus it), "v" to put the balloon above the tip (its
# bottom edge then lies the pointer's y below the tip), and "waits" for a
# page the tutorial turns, "passes" for one a click puts away and lets
# through.

# The tutorial's dialogs in the order a first day meets them.
DIALOGS=(
  "tutorial/task_panel=tutorial/task_panel|200,130|-10,-10||"
  "tutorial/visit_ratusha=tutorial/visit_ratusha|450,100|-10,-10||passes"
  "tutorial/select_job=tutorial/select_job|640,40|200,0||waits"
  "tutorial/earn_money=tutorial/earn_money|640,300|180,-10||"
  "tutorial/go_work=tutorial/go_work|640,300|180,-10||waits;tutorial/at_work|640,300|180,-10||waits"
  "tutorial/do_work=tutorial/do_work|640,40|200,0||waits;tutorial/working|640,40|200,0||waits"
  "tutorial/after_work_want_eat=tutorial/after_work_want_eat|1020,100|380,-20||passes"
  "tutorial/go_sleep=tutorial/go_sleep|210,100|-10,-10||passes"
  "tutorial/dont_forget_eat_today=tutorial/dont_forget_eat_today|640,300|180,-10||"
  "tutorial/morale_desc=tutorial/morale_desc|640,300|180,-10||"
  "tutorial/mana_desc=tutorial/mana_desc|640,300|180,-10||"
  "tutorial/task_button_help_desc=tutorial/task_button_help_desc|564,700|40,10|v|passes"
  "tutorial/skill_course_enrolled=tutorial/skill_course_enrolled|640,300|180,-10||"
  "tutorial/cant_work_low_morale=tutorial/cant_work_low_morale|640,300|180,-10||"
  "tutorial/not_eat_alarm=tutorial/not_eat_alarm|640,300|180,-10||"
  "global_spell_task_help=tutorial/global_spell_task_help|492,700|40,10|v|passes"
  "new_global_spell_dialog=tutorial/new_global_spell|492,700|40,10|v|passes"
  # The sixth set's storm over the salon (row three, first column).
  "remove_storm_clouds=remove_storm_clouds|135,520|-10,-10|v|"
  # The errands' first call at the newspaper: its girl greets the hero.
  "newsgirl_talk=newsgirl_talk|640,300|180,-10||"
  # The eighth set's poisoned stream, by the arena.
  "heal_river=heal_river|1184,440|380,-10||"
  # The first duel's tips, as its screen meets them: the spells book's
  # button, the book, the drawing area, the opponent's morale bar, the
  # opponent's next spell and the skip button.
  "tutorial/duel/spells_book_button=tutorial/duel/spells_book_button|120,700|40,10|v|passes"
  "tutorial/duel/select_spell=tutorial/duel/select_spell|850,200|-10,-10||"
  "tutorial/duel/draw_spell=tutorial/duel/draw_spell|840,300|-10,-10||passes"
  "tutorial/duel/opponent_morale=tutorial/duel/opponent_morale|1100,70|380,-20||"
  "tutorial/duel/opponent_spell=tutorial/duel/opponent_spell|930,260|380,-10||"
  "tutorial/duel/skip_button=tutorial/duel/skip_button|320,700|40,10|v|passes"
)

DIALOG_BALOON_WIDTH=360

# Actions a dialog's last page runs when it is left. The town spell's tip
# shows the HUD's spells button it speaks of, whichever town spell came
# first (the task set's spell task shows it too); the newspaper girl's
# greeting, once read, is her talk with the hero.
declare -A DIALOG_ACTIONS=(
  [global_spell_task_help]='<actions actions="show_global_spells_button; show_mana_panel"><show_global_spells_button show="true"/><show_mana_panel show="true"/></actions>'
  [newsgirl_talk]='<actions actions="subject_talked"><subject_talked subject_name="newsgirl" building_name="gazeta"/></actions>'
)

# dialog_pages <name> -> the pages' descriptions, one a line.
dialog_pages() {
  local row
  for row in "${DIALOGS[@]}"; do
    if [ "${row%%=*}" = "$1" ]; then
      tr ';' '\n' <<<"${row#*=}"
      return
    fi
  done
}

level_dialog() {
  local name=$1 leaf=$2 n=0 key tip pointer flip kind count
  count=$(dialog_pages "$name" | wc -l)
  printf '<%s pages_count="%s" deny_skip="0.3">' "$leaf" "$count"
  while IFS='|' read -r key tip pointer flip kind; do
    n=$((n + 1))
    local mode="non_transparent" skip="true" vertical="false"
    [ "$kind" = waits ] && { mode="transparent"; skip="false"; }
    [ "$kind" = passes ] && mode="transparent"
    [ "$flip" = v ] && vertical="true"
    printf '<page_%s spots="baloon" can_skip="%s" input_transparancy="%s">' "$n" "$skip" "$mode"
    printf '<baloon position="%s; %s" dimensions="0; 0" pointer_offset="%s; %s" flip_vertical="%s"' \
      "$((${tip%,*}))" "$((${tip#*,}))" "${pointer%,*}" "${pointer#*,}" "$vertical"
    printf ' tooltip_base="root/common/dialogs/baloon" text_key="root/dialogs/%s/@text"' "$key"
    printf ' min_width="200" max_width="%s" die_on_page="%s" actions="show"><show show_time="0.2" alpha="1"/></baloon>' \
      "$DIALOG_BALOON_WIDTH" "$n"
    ((n == count)) && printf '%s' "${DIALOG_ACTIONS[$name]:-}"
    printf '</page_%s>' "$n"
  done < <(dialog_pages "$name")
  printf '</%s>' "$leaf"
}

language_dialog() {
  local name=$1 leaf=$2 n count
  count=$(dialog_pages "$name" | wc -l)
  printf '<%s>' "$leaf"
  for ((n = 1; n <= count; n++)); do
    printf '<page_%s><baloon font="main_16" color="40; 28; 16; 255"/></page_%s>' "$n" "$n"
  done
  printf '</%s>' "$leaf"
}

# dialogs_nodes <emit one dialog: a function given its name and leaf>
# [folder] -> the nodes of the dialogs in the folder (all of them without
# one), nested along their names ("tutorial/duel/x" lies in
# <tutorial><duel><x>): the folder's own dialogs first, then each sub-folder
# once, in the order the list first names it.
dialogs_nodes() {
  local emit=$1 prefix=${2:-} row name rest sub
  local -a subs=()
  for row in "${DIALOGS[@]}"; do
    name=${row%%=*}
    if [ -z "$prefix" ]; then
      rest=$name
    elif [ "${name#"$prefix"/}" != "$name" ]; then
      rest=${name#"$prefix"/}
    else
      continue
    fi
    if [ "${rest%%/*}" = "$rest" ]; then
      "$emit" "$name" "$rest"
    else
      sub=${rest%%/*}
      [[ " ${subs[*]} " == *" $sub "* ]] || subs+=("$sub")
    fi
  done
  for sub in "${subs[@]}"; do
    printf '<%s>' "$sub"
    dialogs_nodes "$emit" "${prefix:+$prefix/}$sub"
    printf '</%s>' "$sub"
  done
  return 0
}

# The level's dialogs node (root/scenes/main/dialogs).
dialogs_level_xml() {
  printf '    <dialogs>'
  dialogs_nodes level_dialog
  echo '</dialogs>'
}

# The balloons' fonts and colours in the language's skin file, along the
# same paths.
dialogs_language_styles() {
  printf '<scenes><main><dialogs>'
  dialogs_nodes language_dialog
  echo '</dialogs></main></scenes>'
}

# The common skin's part: the balloons' frame, where the tutorial's marker
# hangs over its target building, and where its balloons point at a
# workplace (below the building's middle).
dialogs_common_layout() {
  echo '    <dialogs><baloon frame_image="dialogs/baloon"><border left="10" top="10" right="10" bottom="10"/><padding left="12" top="10" right="12" bottom="10"/></baloon></dialogs>'
  printf '    <tutorial><target_tooltip>'
  local target
  for target in visit_ratusha earn_money go_eat go_sleep; do
    printf '<%s offset="75; 0"/>' "$target"
  done
  printf '</target_tooltip><building_baloon_pos>'
  local row name x y i=0
  for row in "${BUILDINGS[@]}"; do
    read -r name _ <<<"$row"
    read -r x y <<<"$(building_xy $i)"
    i=$((i + 1))
    printf '<%s position="%s; %s"/>' "$name" "$((x + BUILDING_W / 2))" "$((y + BUILDING_H))"
  done
  echo '</building_baloon_pos></tutorial>'
}

# English texts (root/dialogs/...).
dialogs_texts() {
  cat <<'XML'
    <dialogs>
        <tutorial>
            <task_panel text="Welcome to Sun Vale! Each day the town sets you tasks, and three rivals race you to them. Your first task: find work. (Click to go on.)"/>
            <visit_ratusha text="The town hall has work for you. Click it, and you walk there."/>
            <select_job text="Pick a job: each pays its wage for every shift you work. Click one to take it."/>
            <earn_money text="You have a job! Now earn the money your task asks for by working shifts at your workplace."/>
            <go_work text="Click your workplace: you walk there and go in."/>
            <at_work text="Here it is. In you go!"/>
            <do_work text="Click Work to work one shift: it takes time and pays your wage."/>
            <working text="Well done! Work on until you have the money your task asks for."/>
            <after_work_want_eat text="That is enough work for today, and you are hungry. The tavern is open: go and eat."/>
            <go_sleep text="A good day! Go home and sleep: in the morning the whole town is open to you."/>
            <dont_forget_eat_today text="Do not forget to eat today: a hungry hero loses morale."/>
            <morale_desc text="This is your morale. A good mood helps you work and learn; food, rest and fun raise it."/>
            <mana_desc text="Casting a spell takes magic, which the bar beside your time shows. A red potion from the wonder shop brings magic back: drink it at home, in the kitchen."/>
            <task_button_help_desc text="Your tasks are always one click away: this button opens them."/>
            <skill_course_enrolled text="You are enrolled! Every lesson you take brings the skill closer."/>
            <cant_work_low_morale text="Your morale is too low to work. Eat, rest or have some fun first."/>
            <not_eat_alarm text="You have not eaten today! Visit the tavern before the day ends."/>
            <global_spell_task_help text="You know a town spell now! Cast it with the spells button below."/>
            <new_global_spell text="A new town spell is in your book: cast it with the spells button below."/>
            <duel>
                <spells_book_button text="Your first duel! Open your spells book with this button."/>
                <select_spell text="Pick the spell to cast: its figure then shows where you draw."/>
                <draw_spell text="Trace the figure here with the mouse button held. A good drawing casts the spell."/>
                <opponent_morale text="Your spell hit! When your rival's morale runs out, you win the duel."/>
                <opponent_spell text="This is the spell your rival casts next. Cast one back, or shield yourself."/>
                <skip_button text="Too little magic for a spell? Skip a turn to win some back."/>
            </duel>
        </tutorial>
        <newsgirl_talk text="Nell, the newspaper's girl: &quot;Hello! Have you heard? A visitor came to town today. The whole story is in tomorrow's paper!&quot;"/>
        <heal_river text="The stream by the arena runs green and foul! Learn the healing light in the magic tower and cast it over the town."/>
        <remove_storm_clouds text="A storm! Black clouds have closed the salon. Learn the storm wind in the magic tower and cast it over the town."/>
    </dialogs>
XML
}
