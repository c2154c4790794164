/*
 * Holds one process-wide maker function and uses it to put pickers into the property window's
 * registry. The maker is handed out by reference, so start-up code can install it by assignment.
 */
#include "game/logic/CataloguePickers.h"

#include "properties/PropertyValueSelecter.h"

namespace orvel::kiln_game::sun_vale {

CataloguePickerMaker& catalogue_picker_maker()
{
    static CataloguePickerMaker maker;
    return maker;
}

void offer_catalogue_picker(const std::string& path, const std::string& attribute, CataloguePicker kind,
                            const std::string& manager_id)
{
    orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters();
    const CataloguePickerMaker& maker = catalogue_picker_maker();
    // The maker is tested first because calling an empty boost::function throws.
    if (!registry || !maker)
        return;
    if (boost::shared_ptr<orvel::properties::PropertyValueSelecter> picker = maker(kind, path, manager_id))
        orvel::properties::value_selecters_register(*registry, path, attribute, picker);
}

} // namespace orvel::kiln_game::sun_vale
