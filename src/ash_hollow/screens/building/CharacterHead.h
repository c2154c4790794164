#pragma once
// The head a story character wears in a building, chosen so that it never
// shares the hero's head group. Heads come in groups of `step` part sets of
// the "head" part (1 for "boy_set", 3 for the other sets, where a part set
// is group x 3 + hair style). A look's "char_set" and "head" are read from
// "root/scenes/main/characters/<look>" of the scene's property manager.
// For a set of step 3 the chosen group keeps the designed head's hair style
// (3g + head mod 3). Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {
class SubjectImage;
}

namespace orvel::kiln_game::ash_hollow {

struct CharacterLookDesign
{
    std::string char_set;
    std::int32_t head = 0;
};

// The design of a look; a missing entry reads as an empty set and head 0.
CharacterLookDesign read_character_look(const std::string& look, const std::string& manager_id);

// 1 for "boy_set", 3 for every other set.
std::int32_t head_step(const std::string& char_set);

// The look's designed head when its set is not the hero's or its group is
// not the hero's; otherwise a part set of the smallest head group
// that no look of `looks` (the quests object's distinct looks) of the same
// set uses. With no looks: 0. With no free group: the first group.
std::int32_t choose_head(const std::string& look, const sun_vale::SubjectImage& hero_image,
                         const std::string& hero_set, const std::vector<std::string>& looks,
                         const std::string& manager_id);
// The same with the hero image's "head" part set and its part set count.
std::int32_t choose_head(const std::string& look, const std::string& hero_set, std::int32_t hero_head,
                         std::int32_t hero_head_count, const std::vector<std::string>& looks,
                         const std::string& manager_id);

} // namespace orvel::kiln_game::ash_hollow
