/*
 * Picks a head index from the look's design, and departs from it only when the look and the hero
 * have the same set and the same head group. In that case the groups of the listed looks are
 * collected and the first unused one is taken. Every group is an index divided by the step of the
 * set.
 */
#include "ash_hollow/screens/building/CharacterHead.h"

#include "properties/KilnPropertyHolder.h"
#include "sun_vale/characters/SubjectImage.h"

#include <set>

namespace orvel::kiln_game::ash_hollow {

CharacterLookDesign read_character_look(const std::string& look, const std::string& manager_id)
{
    orvel::kiln::KilnPropertyHolder holder("root/scenes/main/characters/" + look, manager_id);
    CharacterLookDesign design;
    design.char_set = holder.value("char_set", std::string());
    design.head = holder.int_value("head", 0);
    return design;
}

std::int32_t head_step(const std::string& char_set)
{
    return char_set == "boy_set" ? 1 : 3;
}

std::int32_t choose_head(const std::string& look, const sun_vale::SubjectImage& hero_image,
                         const std::string& hero_set, const std::vector<std::string>& looks,
                         const std::string& manager_id)
{
    return choose_head(look, hero_set, hero_image.part_set("head"), hero_image.part_set_count("head"), looks,
                       manager_id);
}

std::int32_t choose_head(const std::string& look, const std::string& hero_set, std::int32_t hero_head,
                         std::int32_t hero_head_count, const std::vector<std::string>& looks,
                         const std::string& manager_id)
{
    const CharacterLookDesign design = read_character_look(look, manager_id);
    const std::int32_t step = head_step(design.char_set);
    if (design.char_set != hero_set)
        return design.head;
    // Integer division gives the group: with a step of 3, heads 3, 4 and 5 all belong to group 1,
    // whatever their hair style.
    if (hero_head / step != design.head / step)
        return design.head;
    if (looks.empty())
        return 0;
    std::set<std::int32_t> used;
    for (const std::string& other : looks) {
        const CharacterLookDesign other_design = read_character_look(other, manager_id);
        // Looks of another set are left out because their head numbers refer to different part
        // sets.
        if (other_design.char_set == design.char_set)
            used.insert(other_design.head / step);
    }
    const std::int32_t groups = hero_head_count / step;
    // Every group taken has no defined answer; the first group keeps the
    // character drawable, at the cost of maybe matching the hero.
    std::int32_t group = 0;
    // With 12 part sets and a step of 3 there are 4 groups; if 0 and 1 are used, g stops at 2, and
    // a designed head of 4 becomes 2 * 3 + 1 = 7.
    for (std::int32_t g = 0; g < groups; ++g)
        if (!used.count(g)) {
            group = g;
            break;
        }
    // The designed hair style stays, only the face changes.
    return group * step + design.head % step;
}

} // namespace orvel::kiln_game::ash_hollow
