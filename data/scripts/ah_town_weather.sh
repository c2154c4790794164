# The town's weather and evenings (sourced by ah_town.sh): the rain that
# comes now and then and its blood-red kind that a quest calls, each a
# looping shower over the whole map and a short drizzle as it ends; the
# dusk and the blood dusk, a darkening over the map that the game fades in
# and out; the townsfolk who walk the streets between the rains.
: "${A3D:?make_all sets A3D to the orvel_a3d program}"
ANIM=$AH/$LEVEL/animations

# ah_shower_frame <path> <frame> <drops> <colour>: one frame of falling
# streaks over a 640 x 384 picture that the animation stretches over the map.
ah_shower_frame() {
  local path=$1 frame=$2 drops=$3 colour=$4 draws=() k x y
  for ((k = 0; k < drops; k++)); do
    # A fixed scatter, moved down a little in every frame.
    x=$(((k * 157 + k * k * 13) % 640))
    y=$((((k * 89 + k * k * 7) % 384 + frame * 24) % 384))
    draws+=(-draw "line $x,$y $((x - 4)),$((y + 14))")
  done
  png "$path" -size 640x384 xc:none -stroke "$colour" -strokewidth 1 "${draws[@]}"
}

# ah_shower <folder below the level> <drops> <end drops> <colour> <tint>:
# the shower (start-animation, looping) and its end (end-animation).
ah_shower() {
  local folder=$ANIM/$1 drops=$2 end_drops=$3 colour=$4 tint=$5 i frames=() end_frames=()
  png "$folder/blank.png" -size 2x2 xc:none
  # The sky darkens a little under the shower.
  png "$folder/tint.png" -size 64x64 xc:"$tint"
  for i in 0 1 2 3; do
    ah_shower_frame "$folder/shower_$i.png" $i "$drops" "$colour"
    ah_shower_frame "$folder/end_$i.png" $i "$end_drops" "$colour"
    frames+=("shower_$i.png")
    end_frames+=("end_$i.png")
  done
  "$A3D" frames "$(out "$folder/start.a3d")" 1280 768 tint.png 0.08 0 0 1280 768 "${frames[@]}"
  "$A3D" frames "$(out "$folder/end.a3d")" 1280 768 blank.png 0.08 0 0 1280 768 "${end_frames[@]}"
}

ah_shower rain 220 60 'rgba(200,215,235,0.75)' 'rgba(40,50,70,0.22)'
ah_shower blood_rain 260 70 'rgba(200,30,30,0.8)' 'rgba(90,10,10,0.25)'

# The dusks: one dark picture stretched over the map; the game sets how
# much of it shows.
png $ANIM/dusk/dusk.png -size 64x64 xc:'rgba(16,20,48,0.62)'
"$A3D" layers "$(out "$ANIM/dusk/vision_hq.a3d")" dusk.png 0 0 1280 768
png $ANIM/blood_dusk/blood_dusk.png -size 64x64 xc:'rgba(64,6,10,0.6)'
"$A3D" layers "$(out "$ANIM/blood_dusk/vision_hq.a3d")" blood_dusk.png 0 0 1280 768

# Where the showers are described (the level's animation names) and how
# often the rain comes (seconds of play: first, the wait before a shower,
# then its length, each a random value between the two).
fragment properties weather <<XML
<?xml version="1.0" encoding="utf-8"?>
<root><gui>
  <rain start_time="90; 160" rain_time="35; 60">
    <start-animation path="animations/rain/start"/>
    <end-animation path="animations/rain/end"/>
  </rain>
  <blood-rain>
    <start-animation path="animations/blood_rain/start"/>
    <end-animation path="animations/blood_rain/end"/>
  </blood-rain>
</gui></root>
XML
