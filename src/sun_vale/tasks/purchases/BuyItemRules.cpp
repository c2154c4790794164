/*
 * Decides for the clothing, pet and furniture tasks whether a purchase fits a filter, whether the
 * wanted item was bought earlier, and which text describes the task. The purchase overloads all
 * lead to one template, so the matching rule is the same for each kind. The overloads for earlier
 * purchases share the demand for a full group and name but differ in what they ask the catalogue.
 * No state is kept here; filter, catalogue and words come from the caller.
 */
#include "sun_vale/tasks/purchases/BuyItemRules.h"

#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

// Every kind of catalogue answers find_item with something that tests false
// for an item they do not hold and has a sub_group otherwise.
template <class Catalogue>
bool matches(const BuyItemFilter& filter, const NamePairAction& purchase, Catalogue* catalogue)
{
    if (!filter.name.empty() && filter.name != purchase.name)
        return false;
    // The purchase carries only a group and a name, so the sub-group has to come from the
    // catalogue record. For a filter with just the sub-group "hats", a purchase passes if its
    // record says "hats", whatever its shop. A filter without a sub-group never touches the
    // catalogue and works with a null one.
    if (!filter.sub_group.empty()) {
        if (!catalogue)
            return false;
        const auto bought = catalogue->find_item(purchase.group, purchase.name);
        if (!bought || bought->sub_group != filter.sub_group)
            return false;
    }
    return filter.group.empty() || filter.group == purchase.group;
}

bool names_an_item(const BuyItemFilter& filter)
{
    // The sub-group is left out: group and name are what the catalogues are asked for.
    return !filter.group.empty() && !filter.name.empty();
}

} // namespace

bool purchase_matches(const BuyItemFilter& filter, const NamePairAction& purchase,
                      ClothingsSceneObject* catalogue)
{
    // The pointer is not const, unlike in the other two overloads, because a look-up in this
    // catalogue may load its groups.
    return matches(filter, purchase, catalogue);
}

bool purchase_matches(const BuyItemFilter& filter, const NamePairAction& purchase,
                      const PetsSceneObject* catalogue)
{
    return matches(filter, purchase, catalogue);
}

bool purchase_matches(const BuyItemFilter& filter, const NamePairAction& purchase,
                      const FurnituresSceneObject* catalogue)
{
    return matches(filter, purchase, catalogue);
}

bool already_bought(const BuyItemFilter& filter, const ClothingsSceneObject* catalogue)
{
    // Asks is_owned(), whereas for pets and furniture being contained in the catalogue already
    // counts as bought.
    return names_an_item(filter) && catalogue && catalogue->is_owned(filter.group, filter.name);
}

bool already_bought(const BuyItemFilter& filter, const PetsSceneObject* catalogue)
{
    return names_an_item(filter) && catalogue && catalogue->contains(filter.group, filter.name);
}

bool already_bought(const BuyItemFilter& filter, const FurnituresSceneObject* catalogue)
{
    return names_an_item(filter) && catalogue && catalogue->contains(filter.group, filter.name);
}

std::wstring buy_item_text(const BuyItemWords& words, const BuyItemFilter& filter, bool short_form)
{
    const std::string root = short_form ? "root/tasks_short/@" : "root/tasks/@";
    const std::string kind = words.kind;
    orvel::TextParams params;
    params.set_text(L"%name%", task_text(words.names_prefix + filter.name));
    if (!short_form)
        params.set_text(L"%group_name%", task_text(words.buildings_prefix + filter.group));
    std::string path;
    // The name takes precedence over the sub-group. For kind "pet" with no name and the sub-group
    // "cats", the short form gives "root/tasks_short/@buy_any_pet_cats"; adding a name turns it
    // into "root/tasks_short/@buy_pet".
    if (!filter.name.empty())
        path = root + "buy_" + kind;
    else if (!filter.sub_group.empty())
        path = root + "buy_any_" + kind + "_" + filter.sub_group;
    else
        path = root + "buy_any_" + kind;
    return task_formatted_text(path, params);
}

} // namespace orvel::kiln_game::sun_vale
