#!/usr/bin/env bash
# 3D animations written through tools/a3d (orvel_a3d, given by make_all in
# $A3D): the clouds over a locked building and the town's flying markers,
# each a textured quad (a morphing one where it should move) beside its
# texture.
source "$(dirname "$0")/lib.sh"
: "${A3D:?make_all sets A3D to the orvel_a3d program}"

LEVEL=data/game/levels/main

# animation <kind: quad|morph> <path of the .a3d below data/> <texture file name>
animation() {
  "$A3D" "$1" "$3" "$(out "$2")"
}

animation morph $LEVEL/locked_buildings/clouds.a3d clouds.png
animation morph $LEVEL/locked_buildings/clouds_winded.a3d clouds.png

label_box $LEVEL/gui/common/lost_money.png 64 32 '#f0d040' '-$'
label_box $LEVEL/gui/common/not_eat_alarm.png 64 64 '#e04030' 'Hungry'
label_box $LEVEL/gui/common/current_task.png 32 32 '#40c040' '!'
animation morph $LEVEL/gui/common/lost_money.a3d lost_money.png
animation quad $LEVEL/gui/common/not_eat_alarm.a3d not_eat_alarm.png
animation morph $LEVEL/gui/common/current_task.a3d current_task.png

# The first layer's intro: five pages, each a frame and a talker, in the
# language's folder (the talkers' names as the intro's loader spells them).
INTRO=data_en/intro
for n in 1 2 3 4 5; do
  label_box $INTRO/frame_$n/frame_$n.png 256 192 '#305080' "Page $n" '#102040'
  animation morph $INTRO/frame_$n/part_$n.a3d frame_$n.png
  label_box $INTRO/talker/talker_$n.png 64 64 '#e0c090' "T$n"
  animation quad $INTRO/talker/dumb_$n.a3d talker_$n.png
done
