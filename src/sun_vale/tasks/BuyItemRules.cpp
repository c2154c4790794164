/*
 * Decides whether a purchase counts towards a buying goal and builds the goal's wording from its
 * filter. An empty filter field places no demand on the purchase, so the same three fields can
 * express one item, any item of a sub-group or any item at all.
 */
#include "sun_vale/tasks/BuyItemRules.h"

#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

bool purchase_matches(const BuyItemFilter& filter, const NamePairAction& purchase,
                      const ItemCatalogue* catalogue)
{
    if (!filter.name.empty() && filter.name != purchase.name)
        return false;
    if (!filter.sub_group.empty()) {
        // The sub-group comes from the catalogue entry of the bought item; without a catalogue or
        // an entry, a sub-group demand fails.
        const std::optional<CatalogueItem> bought =
            catalogue ? catalogue->find_item(purchase.group, purchase.name) : std::nullopt;
        if (!bought || bought->sub_group != filter.sub_group)
            return false;
    }
    return filter.group.empty() || filter.group == purchase.group;
}

bool already_bought(const BuyItemFilter& filter, const ItemCatalogue* catalogue)
{
    // A goal that lacks a group or a name never counts as already met.
    return !filter.group.empty() && !filter.name.empty() && catalogue &&
           catalogue->is_bought(filter.group, filter.name);
}

std::wstring buy_item_text(const BuyItemWords& words, const BuyItemFilter& filter, bool short_form)
{
    const std::string root = short_form ? "root/tasks_short/@" : "root/tasks/@";
    const std::string kind = words.kind;
    orvel::TextParams params;
    params.set_text(L"%name%", task_text(words.names_prefix + filter.name));
    if (!short_form)
        params.set_text(L"%group_name%", task_text(words.buildings_prefix + filter.group));
    // A name outranks a sub-group: kind "car" with only sub-group "red" gives
    // "root/tasks/@buy_any_car_red" in the long form.
    std::string path;
    if (!filter.name.empty())
        path = root + "buy_" + kind;
    else if (!filter.sub_group.empty())
        path = root + "buy_any_" + kind + "_" + filter.sub_group;
    else
        path = root + "buy_any_" + kind;
    return task_formatted_text(path, params);
}

} // namespace orvel::kiln_game::sun_vale
