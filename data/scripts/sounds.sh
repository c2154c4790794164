#!/usr/bin/env bash
# Sounds and short Ogg music made with sox: clicks and chimes for the
# buttons and the town, and a few seconds of tune per music track. sox runs
# in its repeatable mode (-R), so the encoder's choices stay the same.
source "$(dirname "$0")/lib.sh"

SOX=(sox -R -q)

# tone <path> <seconds> <synth arguments...>
tone() {
  local path=$1 seconds=$2
  shift 2
  "${SOX[@]}" -n -r 22050 -c 1 -C 0 "$(out "$path")" synth "$seconds" "$@" fade q 0.01 "$seconds" 0.05 vol 0.5
}

# tune <path> <note>...: quarter-second notes in a row, then the decay.
tune() {
  local path=$1
  shift
  local parts=() note tmp
  tmp=$(mktemp -d)
  local i=0
  for note in "$@"; do
    "${SOX[@]}" -n -r 22050 -c 1 "$tmp/$i.wav" synth 0.25 pluck "$note" fade q 0.005 0.25 0.05 vol 0.4
    parts+=("$tmp/$i.wav")
    i=$((i + 1))
  done
  "${SOX[@]}" "${parts[@]}" -C 0 "$(out "$path")" reverb 20
  rm -rf "$tmp"
}

tone data/sounds/default_button_activated.ogg 0.08 square 880
tone data/sounds/default_button_selected.ogg 0.05 sine 1320
tone data/sounds/options_checkbox_activated.ogg 0.06 square 660
tone data/game/levels/main/sounds/money_spent.ogg 0.3 sine 1200:600
tone data/game/levels/main/sounds/building_locked.ogg 0.25 square 220
tone data/game/levels/main/sounds/new_day.ogg 0.6 sine 523:1046
# A herb of the tenth set picked up from the street.
tone data/game/levels/main/sounds/map_item_taked.ogg 0.2 sine 880:1760

tune data/music/music_iw1.ogg C4 E4 G4 C5 G4 E4 C4 G3 C4 E4 G4 E4 C4
tune data/music/music_iw2.ogg D4 F4 A4 D5 A4 F4 D4 A3 D4 F4 A4 F4 D4
tune data/music/music_iw3.ogg E4 G4 B4 E5 B4 G4 E4 B3 E4 G4 B4 G4 E4
tune data/music/music_iw4.ogg F4 A4 C5 F5 C5 A4 F4 C4 F4 A4 C5 A4 F4
tune data/music/music_iw5.ogg G4 B4 D5 G5 D5 B4 G4 D4 G4 B4 D5 B4 G4
tune data/music/music_duel.ogg A3 A3 C4 A3 E4 D4 C4 A3 A3 C4 A3 G4 E4
tune data/music/music_credits.ogg C5 B4 A4 G4 F4 E4 D4 C4 E4 G4 C5
