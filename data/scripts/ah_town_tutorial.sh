# The town's tutorial (sourced by ah_town.sh): every tutorial step the game
# can ask for, each a text balloon over the screen that a click closes (a
# step without a spot would catch every click and never end). The overlay
# covers the whole screen and takes every click that no click-through
# region lets pass, so behind each balloon a region as large as the screen
# lets a click anywhere else reach the game; that click closes the step
# too. The balloon's name sorts before the region's, so a click on the
# balloon stays the balloon's. Each balloon is as large as the picture its
# text makes, so that a click beside the picture is not taken by it.

# Rows: step, balloon's left, top, flipped (mirrored, its tail then at the
# other side), text. The balloons are 380 wide and at most 130 high. Those
# that come with a window (the journal, the spells book, the home's window,
# the awards) stand at the bottom right, clear of the windows' titles. Those
# that a building shows (its welcome, a counter's tip, what a purchase, a
# lesson or a shift brings) stand at the left below the room's title: the
# items' cards open right of x 440 beside the scroll, the job box a job
# opens is centred and starts lower (y 274 in both windows; the balloon of
# that job is two lines), and the floating message's plate a purchase
# shows at the same time sits lower still (around 400, 600). Those a
# building shows on a first visit (its welcome, its counters' first tip)
# come with the question of a quest's character met there, which the room
# opens with at the same place (down to y 358, its character from x 300,
# y 380): they stand below the question and left of the character, their
# text wrapped narrower (AH_BALLOON_WRAP) so that they end left of the job
# box (from x 272 in the 4:3 window) and above the floating message (from
# y 576).
AH_TUTORIAL=(
  "map-activated 440 300 0 Welcome to Ash Hollow! Click a building to walk there and go in. Your home is at the top left; the Town hall gives work. Click this note to close it."
  "home-activated 880 630 0 This is your home. Sleep here to end the day and get your strength back."
  "building-activated-cityhall 20 370 0 The Town hall hands out jobs. Take one, then work it to earn money."
  "building-activated-cathedral 20 370 0 The College teaches courses: enrol in one, then study it here to raise a skill."
  "cathedral-visited 20 192 0 Every lesson makes you a little wiser."
  "tab-selector-activated 440 560 0 A building may offer several counters: pick one of the tabs."
  "first-job 20 370 0 Pick an item to see its cost and what it gives. Potions and star dust sell at one click."
  "need-to-eat 20 192 0 A hungry hero works badly: buy something to eat."
  "work-tab-activated 20 192 0 Here you work the job you took: each shift costs time and pays money."
  "job-2x-appeared 20 192 0 You are an expert at your job now: the 2 shifts button works two shifts in one go."
  "food-bought 20 192 0 Refreshed! Its bonus holds while the hourglass at the top runs."
  "job-obtained-not-cityhall 20 192 0 You took a job: you work it in the building that offers it."
  "course-obtained 20 192 0 Each lesson takes a course further; a finished course raises what it teaches."
  "hos-activated 440 120 0 Find the hidden things in the picture; the hint shows one when you are stuck."
  "draw-first-spell 880 630 0 Draw the figure of the spell with the mouse to cast it."
  "spell-book-activated 880 630 0 Your spell book holds the spells you learned."
  "use-spell-activated 880 630 0 Choose a spell and draw it to cast it."
  "stats-activated 880 630 0 Here you see how well you are doing."
  "awards-activated 880 630 0 You won an award! Pick one: coins go to your purse, things you win into your bag."
  "hidden-quest-appeared 440 300 0 A mark over a building shows where someone needs you."
  "building-job-church 440 300 0 Your job waits for you: go and work it."
  "building-job-crypt 440 300 0 Your job waits for you: go and work it."
  "quests-available 440 300 0 Someone in town has a quest for you."
  "spell-learned 20 192 0 You learned a spell! Open the spell book at the bottom to cast it."
  "first-potion-bought 20 192 0 You are low: drink a potion from your inventory."
  "task-list 440 300 0 Your tasks are listed in the tasks screen: finish them to move on."
  "helper 440 300 0 Click the current task at the top to learn how to finish it."
  "first-course-complete 20 192 0 You finished your first course!"
  "job-maked 20 192 0 Good work! Keep an eye on your time and your morale."
  "about-building 440 300 0 Click a building to go in."
)
# The width a step's text wraps at, where it is not the 340 pixels of the
# others: the first visit's balloons stand beside a quest's character.
declare -A AH_BALLOON_WRAP=([building-activated-cityhall]=220 [building-activated-cathedral]=220 [first-job]=220)
# In the 4:3 window the items' cards open left of the list, below the
# question (from y 366), and the quest's character stands at the room's left
# edge (down to y 534): a first visit's notes stand below both there.
declare -A AH_BALLOON_NARROW_Y=([building-activated-cityhall]=540 [building-activated-cathedral]=540 [first-job]=540)

# The overlay is read under its "_wide" name in a window that is not 4:3
# (the game's 1280 x 768 is not), under its plain name otherwise: both say
# the same, but for the balloons at the right, which the plain name keeps
# inside a 4:3 window's 1024 pixels.
# ah_balloon_size <text> <wrap>: the width and height of a balloon's
# picture, its text set in main_16 wrapped at <wrap> pixels within the
# frame's padding (14 at the sides, 12 above and below). The image font's
# letters come out as wide as DejaVu Sans at 18 points does in ImageMagick,
# so the text is measured at that size (its lines a little taller than the
# font's: the balloon is rather too high than cut off).
ah_balloon_size() {
  local one_line lines wrap=$2
  one_line=$(convert -font "$SANS" -pointsize 18 label:"$1" -format %w info:)
  if [ "$one_line" -le "$wrap" ]; then
    echo "$((one_line + 32)) $((21 + 26))"
    return
  fi
  lines=$(convert -font "$SANS" -pointsize 18 -size "${wrap}x" caption:"$1" -format %h info:)
  echo "$((wrap + 28)) $((lines + 26))"
}
declare -A AH_BALLOON_SIZE
for row in "${AH_TUTORIAL[@]}"; do
  read -r step _ _ _ words <<<"$row"
  AH_BALLOON_SIZE[$step]=$(ah_balloon_size "$words" "${AH_BALLOON_WRAP[$step]:-340}")
done

ah_tutorial_control() {
  local name=$1 row step x y flip w h
  echo "<$name position=\"0; 0\" dimensions=\"1280; 768\" draw_spots_bounds=\"false\"><actions>"
  for row in "${AH_TUTORIAL[@]}"; do
    read -r step x y flip _ <<<"$row"
    read -r w h <<<"${AH_BALLOON_SIZE[$step]}"
    # A 4:3 window is 1024 wide: a balloon at the right stays inside it.
    if [ "${name%_wide}" = "$name" ] && [ $((x + w)) -gt 1004 ]; then
      x=$((1004 - w))
    fi
    if [ "${name%_wide}" = "$name" ] && [ -n "${AH_BALLOON_NARROW_Y[$step]:-}" ]; then
      y=${AH_BALLOON_NARROW_Y[$step]}
    fi
    echo "    <$step spots=\"balloon; region\"><balloon position=\"$x; $y\" dimensions=\"$w; $h\" close_on_click=\"true\" frame_image=\"dialogs/baloon\" flip_horizontal=\"false\" flip_vertical=\"$([ "$flip" = 1 ] && echo true || echo false)\" min_width=\"200\" max_width=\"${AH_BALLOON_WRAP[$step]:-340}\" text_key=\"root/tutorial/$step/@text\"><border left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/><padding left=\"14\" top=\"12\" right=\"14\" bottom=\"12\"/></balloon><region position=\"0; 0\" dimensions=\"1280; 768\" close_on_click=\"true\"/></$step>"
  done
  echo "</actions></$name>"
}
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<root><gui>'
  ah_tutorial_control tutorial-screen-control
  ah_tutorial_control tutorial-screen-control_wide
  echo '</gui></root>'
} | fragment properties tutorial

# The balloons' font and colour, for every step.
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<root><gui>'
  for control in tutorial-screen-control tutorial-screen-control_wide; do
    echo "<$control><actions>"
    for row in "${AH_TUTORIAL[@]}"; do
      read -r step _ <<<"$row"
      echo "    <$step><balloon font=\"main_16\" color=\"40; 28; 16; 255\"/></$step>"
    done
    echo "</actions></$control>"
  done
  echo '</gui></root>'
} | fragment properties_en tutorial

{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<root><tutorial>'
  for row in "${AH_TUTORIAL[@]}"; do
    read -r step _ _ _ words <<<"$row"
    echo "    <$step text=\"$words\"/>"
  done
  echo '</tutorial></root>'
} | fragment texts tutorial
