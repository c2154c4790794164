# The town's dialogs (sourced by xml.sh): the tutorial's first day and its
# tips, each a page or a few with one speech balloon. Every page lets the
# clicks that miss its balloon through to the town, the HUD and the windows
# below it, so that no click on a control is lost to a balloon; a click on
# the balloon itself stays with it. Pages that wait for the player to do
# something (take a job, walk to work, work a shift) cannot be clicked away
# and are turned by the tutorial; every other page goes away with the next
# click, wherever it lands.
#
# A balloon lies where it covers nothing that takes clicks: on the first
# day (no HUD buttons yet, no tasks window but at the set's end) in the
# bands of grass between the rows of buildings, beside the building it
# speaks of; the tips of later days, which may meet the tasks window,
# right of the HUD's bar (BALLOON_CORNER), where a building's window has its
# leave button, so that they wait for the town; the tips over a building's
# window below its buttons, and the duel's beside what they name.
#
# A page is "key|left,top|width|kind[|pointer x,pointer y]": the balloon's
# text key below root/dialogs/, its top-left corner, the width its text
# wraps at (the balloon is that wide plus its frame's padding), "waits" for
# a page the tutorial turns, and where the balloon's pointer lies in it
# (default -10,-10: a little above and left of its corner) for the
# balloons the tutorial places itself: at a workplace (the pointer of
# earn_money, go_work and at_work with the building_baloon_pos below) and
# at the course just enrolled in.

# Right of the HUD's bar, below the last row's tabs: the tips' place.
BALLOON_CORNER="904,666"
# The tutorial's balloon over a workplace: where its pointer lies in it.
WORK_POINTER="180,-10"
# The college's balloon, placed on the enrolled course's button: its
# top-left lies this far left of and below the button's middle (the
# pointer), so that it hangs below the course's row.
COURSE_POINTER="90,-72"

# The duel's tips: above its spells book and skip buttons, between the
# hero's items and the drawing field; and right of the drawing field and
# the spells book, below the rival's bars, above his next spell and his
# pedestal.
DUEL_BUTTONS="180,606"
DUEL_RIGHT="860,112"
# The tip on drawing: left of the drawing field, level with its upper half,
# between the hero's bars and the hero's raised arm.
DUEL_LEFT="44,260"

# The tutorial's dialogs in the order a first day meets them.
DIALOGS=(
  "tutorial/task_panel=tutorial/task_panel|300,190|536|"
  "tutorial/visit_ratusha=tutorial/visit_ratusha|300,190|360|"
  "tutorial/select_job=tutorial/select_job|440,40|360|waits"
  "tutorial/earn_money=tutorial/earn_money|300,190|360||$WORK_POINTER"
  "tutorial/go_work=tutorial/go_work|300,190|360|waits|$WORK_POINTER;tutorial/at_work|300,190|360|waits|$WORK_POINTER"
  "tutorial/do_work=tutorial/do_work|440,40|360|waits;tutorial/working|440,40|360|waits"
  "tutorial/after_work_want_eat=tutorial/after_work_want_eat|780,190|360|"
  "tutorial/go_sleep=tutorial/go_sleep|4,190|228|"
  "tutorial/dont_forget_eat_today=tutorial/dont_forget_eat_today|$BALLOON_CORNER|340|"
  "tutorial/morale_desc=tutorial/morale_desc|$BALLOON_CORNER|340|"
  "tutorial/mana_desc=tutorial/mana_desc|$BALLOON_CORNER|340|"
  "tutorial/task_button_help_desc=tutorial/task_button_help_desc|$BALLOON_CORNER|340|"
  "tutorial/skill_course_enrolled=tutorial/skill_course_enrolled|440,600|360||$COURSE_POINTER"
  "tutorial/cant_work_low_morale=tutorial/cant_work_low_morale|440,40|360|"
  "tutorial/not_eat_alarm=tutorial/not_eat_alarm|4,190|228|"
  "global_spell_task_help=tutorial/global_spell_task_help|$BALLOON_CORNER|340|"
  "new_global_spell_dialog=tutorial/new_global_spell|$BALLOON_CORNER|340|"
  # The sixth set's storm over the salon (row three, first column).
  "remove_storm_clouds=remove_storm_clouds|$BALLOON_CORNER|340|"
  # The errands' first call at the newspaper: its girl greets the hero as he
# arrives, above the newspaper's row, and stays while its window opens.
  "newsgirl_talk=newsgirl_talk|640,430|480|"
  # The eighth set's poisoned stream, by the arena.
  "heal_river=heal_river|$BALLOON_CORNER|340|"
  # The first duel's tips, as its screen meets them: the spells book's
  # button, the book, the drawing area, the opponent's morale bar, the
  # opponent's next spell and the skip button.
  "tutorial/duel/spells_book_button=tutorial/duel/spells_book_button|$DUEL_BUTTONS|200|"
  "tutorial/duel/select_spell=tutorial/duel/select_spell|$DUEL_RIGHT|360|"
  "tutorial/duel/draw_spell=tutorial/duel/draw_spell|$DUEL_LEFT|360|"
  "tutorial/duel/opponent_morale=tutorial/duel/opponent_morale|$DUEL_RIGHT|360|"
  "tutorial/duel/opponent_spell=tutorial/duel/opponent_spell|$DUEL_RIGHT|360|"
  "tutorial/duel/skip_button=tutorial/duel/skip_button|$DUEL_BUTTONS|200|"
)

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
  local name=$1 leaf=$2 n=0 key corner width kind pointer count
  count=$(dialog_pages "$name" | wc -l)
  printf '<%s pages_count="%s" deny_skip="0.3" input_transparancy="true" non_transparent_spots="true">' \
    "$leaf" "$count"
  while IFS='|' read -r key corner width kind pointer; do
    n=$((n + 1))
    local skip="true"
    [ "$kind" = waits ] && skip="false"
    pointer=${pointer:--10,-10}
    local left=${corner%,*} top=${corner#*,} px=${pointer%,*} py=${pointer#*,}
    printf '<page_%s spots="baloon" can_skip="%s" input_transparancy="transparent">' "$n" "$skip"
    printf '<baloon position="%s; %s" dimensions="0; 0" pointer_offset="%s; %s" flip_vertical="false"' \
      "$((left + px))" "$((top + py))" "$px" "$py"
    printf ' tooltip_base="root/common/dialogs/baloon" text_key="root/dialogs/%s/@text"' "$key"
    printf ' min_width="%s" max_width="%s" die_on_page="%s" actions="show"><show show_time="0.2" alpha="1"/></baloon>' \
      "$width" "$width" "$n"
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
# workplace: the balloon lies in the band of grass below the building's row
# (above it for the last row), beside the building, clear of the hero's
# corner at the right of the first rows. The tutorial sets the pointer
# there: the balloon's corner lies WORK_POINTER up and left of it; at the
# tavern the balloon hangs above it (its bottom edge lies the pointer's y
# above it).
dialogs_common_layout() {
  echo '    <dialogs><baloon frame_image="dialogs/baloon"><border left="10" top="10" right="10" bottom="10"/><padding left="12" top="10" right="12" bottom="10"/></baloon></dialogs>'
  printf '    <tutorial><target_tooltip>'
  local target
  for target in visit_ratusha earn_money go_eat go_sleep; do
    printf '<%s offset="75; 0"/>' "$target"
  done
  printf '</target_tooltip><building_baloon_pos>'
  local row name x y i=0 left top most px=${WORK_POINTER%,*} py=${WORK_POINTER#*,}
  for row in "${BUILDINGS[@]}"; do
    read -r name _ <<<"$row"
    read -r x y <<<"$(building_xy $i)"
    if ((i < 5)); then top=190 most=776; else top=430 most=886; fi
    i=$((i + 1))
    left=$((x - 20))
    ((left < 8)) && left=8
    ((left > most)) && left=$most
    if [ "$name" = taverna ]; then
      printf '<%s position="%s; %s"/>' "$name" "$((left + px))" "$((276 - py))"
    else
      printf '<%s position="%s; %s"/>' "$name" "$((left + px))" "$((top + py))"
    fi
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
            <go_sleep text="A good day! Go home and sleep: tomorrow the whole town is open."/>
            <dont_forget_eat_today text="Do not forget to eat today: a hungry hero loses morale."/>
            <morale_desc text="Your morale is the gold bar at the top. A good mood helps you work and learn; food, rest and fun raise it."/>
            <mana_desc text="Spells spend magic. A red potion from the wonder shop brings it back: drink it in your kitchen as the day's meal."/>
            <task_button_help_desc text="These are your tasks. From tomorrow morning the Tasks button in the bar below opens them at any time."/>
            <skill_course_enrolled text="You are enrolled! Every lesson you take brings the skill closer."/>
            <cant_work_low_morale text="Your morale is too low to work. Eat, rest or have some fun first."/>
            <not_eat_alarm text="You have not eaten today! Visit the tavern before the day ends."/>
            <global_spell_task_help text="You know a town spell now! Cast it with the Spells button in the bar below."/>
            <new_global_spell text="A new town spell is in your book: cast it with the Spells button in the bar below."/>
            <duel>
                <spells_book_button text="Your first duel! Open your spells book with this button."/>
                <select_spell text="Pick the spell to cast: its figure then shows where you draw."/>
                <draw_spell text="Trace the figure in the box on the right with the mouse button held. A good drawing casts the spell."/>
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
