#pragma once
// The rules the clothing, furniture and pet tasks share: the filters a
// purchase passes and the paths of their texts. An empty filter is no
// restriction. Each kind supplies its words.
#include <string>

namespace orvel::kiln_game::sun_vale {

class ClothingsSceneObject;
class FurnituresSceneObject;
class PetsSceneObject;
struct NamePairAction;

struct BuyItemWords
{
    // "clothing", "furniture", "pet": the text words.
    const char* kind;
    // "root/clothing_names/@" and the like.
    const char* names_prefix;
    // "root/clothing_buildings/@" and the like.
    const char* buildings_prefix;
};

struct BuyItemFilter
{
    std::string group;
    std::string sub_group;
    std::string name;
};

// Whether the purchase fulfils the filter. The bought item's sub-group is
// read only when the filter names one; an item the catalogue does not hold
// (or no catalogue) then never matches. The clothing catalogue loads its
// groups at its first look-up.
bool purchase_matches(const BuyItemFilter& filter, const NamePairAction& purchase,
                      ClothingsSceneObject* catalogue);
bool purchase_matches(const BuyItemFilter& filter, const NamePairAction& purchase,
                      const PetsSceneObject* catalogue);
bool purchase_matches(const BuyItemFilter& filter, const NamePairAction& purchase,
                      const FurnituresSceneObject* catalogue);
// At activation: both group and name set and the item already bought.
bool already_bought(const BuyItemFilter& filter, const ClothingsSceneObject* catalogue);
bool already_bought(const BuyItemFilter& filter, const PetsSceneObject* catalogue);
bool already_bought(const BuyItemFilter& filter, const FurnituresSceneObject* catalogue);

// "root/tasks/@buy_<kind>" with a name, "root/tasks/@buy_any_<kind>_<sub>"
// with a sub-group, else "root/tasks/@buy_any_<kind>"; "tasks_short" for the
// short form, which shows the name only.
std::wstring buy_item_text(const BuyItemWords& words, const BuyItemFilter& filter, bool short_form);

} // namespace orvel::kiln_game::sun_vale
