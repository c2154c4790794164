#pragma once
// The process-wide function that dresses a new hero by character set. It is
// the first layer's clothing-set slot (sun_vale::clothing_set_callback,
// src/sun_vale/characters/SubjectImageHooksInstall.h), so that the game's
// summaries and rebuilt scenes dress a hero the way the main menu's new
// game does; the second layer fills it with its default sets. Calling the
// slot while it is empty throws boost::bad_function_call, so callers that
// must not fail half-way test it first. Main thread only.
#include "sun_vale/characters/SubjectImageHooksInstall.h"

#include <string>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

// The slot (shared with the first layer's clothing-set callback).
sun_vale::ClothingSetCallback& hero_outfit_builder();

// The parts a set's starting look shows in set 0, in the order they are
// chosen: "boy_set", "girl_set" and "default"; empty for any other name.
const std::vector<std::string>& default_outfit_parts(const std::string& character_set);

// For a set of the table: binds the image to the subject "hero" of the set
// in the character folder of "hero", then shows set 0 of each of its parts.
// Any other set name leaves the image untouched.
void apply_default_clothing_set(const std::string& character_set, orvel::kiln::ImageLoader* loader,
                                sun_vale::SubjectImage& image);

// Puts apply_default_clothing_set into the slot.
void install_hero_outfit_builder();

} // namespace orvel::kiln_game::ash_hollow
