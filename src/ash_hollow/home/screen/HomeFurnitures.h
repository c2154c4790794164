#pragma once
// What furniture buying and customising share about the home picture: the
// catalogue's groups with their sub-groups (the parts of the room), the names
// of the placed furniture, the variant naming (a sub-group's variants are
// the sub-group followed by a number from 1; variant N is set N-1 of the
// picture's part) and the look-up of the record a tooltip shows. Read once
// when a home screen opens. Main thread only.
#include "sun_vale/catalogues/FurnituresSceneObject.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {
class SubjectImage;
}

namespace orvel::kiln_game::ash_hollow {

class HomeFurnitures
{
public:
    using FurniturePtr = sun_vale::FurnituresSceneObject::FurniturePtr;
    using SubGroups = std::map<std::string, std::vector<std::string>>;

    explicit HomeFurnitures(const sun_vale::FurnituresSceneObject& catalogue);

    // Groups by name with their sub-groups in byte order.
    const SubGroups& sub_groups_by_group() const { return sub_groups_by_group_; }
    // The placed item of every sub-group of every group in list order, then
    // "decor1", so that the decor part always shows its first set.
    const std::vector<std::string>& placed_names() const { return placed_names_; }

    // The first group (in byte order) that lists the sub-group; throws a
    // runtime error naming the sub-group when none does.
    std::string group_by_sub_group(const std::string& sub_group) const;
    // As group_by_sub_group, but empty when no group lists the sub-group.
    std::string find_group(const std::string& sub_group) const;
    // The record a tooltip shows for an item name; none for a part that no
    // group lists (the room's "decor") or for an item the catalogue does not
    // have, so that hovering such a piece shows no tooltip rather than
    // failing.
    FurniturePtr tooltip_item(const std::string& item_name) const;

    // Reads the placed items again, after customising changed one, so that
    // the piece now standing is the one found under the cursor.
    void reload_placed_names();

    // Each placed name with a number shows its variant in the picture.
    void apply_part_sets(sun_vale::SubjectImage& image) const;

private:
    const sun_vale::FurnituresSceneObject& catalogue_;
    SubGroups sub_groups_by_group_;
    std::vector<std::string> placed_names_;
};

// Sub-group and variant number of an item name; false without a number.
bool split_variant(const std::string& item, std::string& sub_group, int& number);
std::string variant_name(const std::string& sub_group, int number);

// The cyclic search of the home pickers: from the set after `current`
// (wrapping to 0 at `count`) through every set, the current one last; the
// first index the predicate takes, or -1.
int next_variant_index(int current, int count, const std::function<bool(int)>& candidate);

// Where the tooltip's improvement lines stand, as offsets from their design
// places: the skill lines, the sleep header and the sleep lines.
struct ImproveOffsets
{
    std::vector<int> skill_lines;
    int sleep_header = -1; // -1: no sleep block
    std::vector<int> sleep_lines;
};
// Buying lists the skills from 0, then the sleep block one step below them.
ImproveOffsets buy_improve_offsets(std::size_t skills, std::size_t sleep_skills, int step);
// Customising lists only the sleep block; its first line always stands at 20.
ImproveOffsets customize_improve_offsets(std::size_t sleep_skills, int step);

} // namespace orvel::kiln_game::ash_hollow
