#!/usr/bin/env bash
# The second layer's jobs, schools, magic, duel and home: the town hall's job
# board and the work tab, the college's courses, the magic tower's spells,
# the spells book and the use-spell window (with the teleport), the arena's
# duel tab and the home's screens. Their designs go to the skin and the
# language skin, their texts to the English texts, their catalogue entries
# to the town level; their pictures are drawn straight into data/ash_hollow/.
source "$(dirname "$0")/ah_lib.sh"
source "$(dirname "$0")/town.sh"
SCRIPTS=$(cd "$(dirname "$0")" && pwd)
# The level's pictures as the second layer's archives serve them.
AH_LEVEL=$AH/data/game/levels/main

# Shared spot writers (ah_schools_spots.sh): the four-state attributes every
# button spot reads, so that each design below is one line per spot.
source "$SCRIPTS/ah_schools_spots.sh"

source "$SCRIPTS/ah_schools_jobs.sh"
source "$SCRIPTS/ah_schools_magic.sh"
source "$SCRIPTS/ah_schools_duel.sh"
if [ -f "$SCRIPTS/ah_schools_home.sh" ]; then source "$SCRIPTS/ah_schools_home.sh"; fi
