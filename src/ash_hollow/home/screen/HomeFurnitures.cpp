/*
 * Keeps the catalogue's groups and the placed item names, and holds the naming and layout rules
 * the home screens share. The constructor copies the group lists once; the placed names can be
 * read again later through reload_placed_names. Item names are split into sub-group and number to
 * find their group or their set in the picture. The catalogue is held by reference and must
 * outlive the object.
 */
#include "ash_hollow/home/screen/HomeFurnitures.h"

#include "game/gui/common/NameNumbers.h"
#include "orvel/ExceptionHook.h"
#include "sun_vale/characters/SubjectImage.h"


namespace orvel::kiln_game::ash_hollow {

HomeFurnitures::HomeFurnitures(const sun_vale::FurnituresSceneObject& catalogue) : catalogue_(catalogue)
{
    for (const std::string& group : catalogue_.group_names())
        sub_groups_by_group_[group] = catalogue_.sub_groups(group);
    // Must follow the loop, because it walks the sub-group lists filled there.
    reload_placed_names();
}

void HomeFurnitures::reload_placed_names()
{
    placed_names_.clear();
    for (const std::string& group : catalogue_.group_names())
        for (const std::string& sub_group : sub_groups_by_group_[group]) {
            const std::string placed = catalogue_.placed_item(sub_group);
            // A sub-group with nothing placed adds no name, so the list can be shorter than the
            // number of sub-groups.
            if (!placed.empty())
                placed_names_.push_back(placed);
        }
    placed_names_.push_back("decor1");
}

std::string HomeFurnitures::find_group(const std::string& sub_group) const
{
    for (const auto& [group, sub_groups] : sub_groups_by_group_)
        for (const std::string& listed : sub_groups)
            if (listed == sub_group)
                return group;
    return {};
}

std::string HomeFurnitures::group_by_sub_group(const std::string& sub_group) const
{
    std::string group = find_group(sub_group);
    // find_group reports a missing sub-group as an empty name; here that becomes an error.
    if (group.empty())
        orvel::throw_runtime_error(ORVEL_HERE,
                                   ("Attempt to take furniture group by invalid sub_group: " + sub_group).c_str());
    return group;
}

HomeFurnitures::FurniturePtr HomeFurnitures::tooltip_item(const std::string& item_name) const
{
    std::string sub_group = item_name;
    // The group is found by the name without its number, but the record by the full name: "chair2"
    // looks up the group of "chair" and then the item "chair2".
    strip_trailing_number(sub_group);
    const std::string group = find_group(sub_group);
    if (group.empty())
        return {};
    return catalogue_.find_item(group, item_name);
}

void HomeFurnitures::apply_part_sets(sun_vale::SubjectImage& image) const
{
    for (const std::string& name : placed_names_) {
        std::string part;
        int number = 0;
        // Variant numbers start at 1 and part sets at 0, so "decor1" selects set 0 of "decor".
        // Names without a number are skipped.
        if (split_variant(name, part, number))
            image.set_part_set(part, number - 1);
    }
}

// sub_group is written only on success, so a caller must test the result before using it.
bool split_variant(const std::string& item, std::string& sub_group, int& number)
{
    if (!parse_trailing_number(item, &number))
        return false;
    sub_group = item;
    strip_trailing_number(sub_group);
    return true;
}

std::string variant_name(const std::string& sub_group, int number)
{
    return sub_group + std::to_string(number);
}

// With current 2 and count 3 the start wraps to 0 and the order is 0, 1, 2. A count of 0 skips the
// loop, so the remainder is never taken by zero, and gives -1.
int next_variant_index(int current, int count, const std::function<bool(int)>& candidate)
{
    int start = current + 1;
    if (start >= count)
        start = 0;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        if (candidate(index))
            return index;
    }
    return -1;
}

ImproveOffsets buy_improve_offsets(std::size_t skills, std::size_t sleep_skills, int step)
{
    ImproveOffsets offsets;
    int y = 0;
    for (std::size_t i = 0; i < skills; ++i, y += step)
        offsets.skill_lines.push_back(y);
    if (sleep_skills > 0) {
        // After the last skill y already stands one step further, so this adds an empty step. Two
        // skills at step 20 leave y at 40 and the header at 60; the first sleep line shares that
        // offset.
        y += step;
        offsets.sleep_header = y;
        for (std::size_t i = 0; i < sleep_skills; ++i, y += step)
            offsets.sleep_lines.push_back(y);
    }
    return offsets;
}

ImproveOffsets customize_improve_offsets(std::size_t sleep_skills, int step)
{
    ImproveOffsets offsets;
    if (sleep_skills == 0)
        return offsets;
    offsets.sleep_header = 0;
    // Only the later lines follow the step: with 30, three lines stand at 20, 50 and 80.
    int y = 20;
    for (std::size_t i = 0; i < sleep_skills; ++i, y += step)
        offsets.sleep_lines.push_back(y);
    return offsets;
}

} // namespace orvel::kiln_game::ash_hollow
