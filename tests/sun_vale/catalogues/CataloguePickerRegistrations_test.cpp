// In design mode (the picker registry exists) the new catalogues register
// their records' pickers under the record's node: skills pickers with the
// options each key takes, the furniture picker of the super-market's items,
// the spell pickers of the performances, and the building and food pickers
// of the discounts. Outside design mode nothing is registered.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/CatalogueValueSelecters.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/catalogues/SelectBuildingPropertyValueSelecter.h"
#include "sun_vale/catalogues/SkillsPropertyValueSelecter.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using orvel::properties::PropertyValueSelecter;
using orvel::properties::StringListPropertyValueSelecter;

// Loads one record of each catalogue into a town and looks up pickers by the record's path and a
// key. The first half runs with the picker registry in place and checks flags and classes, and the
// second builds the same town without it. The catalogues register while they read their records,
// so the registry has to be created before the town, and the town has to be gone before the
// registry is destroyed.
const char* const registrations_town_xml = R"(<root><scenes>
    <town>
        <clothings groups="atelie"><atelie><boy clothings="hat"/></atelie></clothings>
        <pets groups="zoo"><zoo pets="cat"/></pets>
        <super_market groups="potions"><potions items="green"/></super_market>
        <performances performances="circus"><circus performances="clowns"/></performances>
        <discounts discounts="sale"><sale place="shop"/></discounts>
    </town>
</scenes></root>)";

// The flags of a list picker, as "option1 option2 option3", or "none".
std::string registered_flags(const std::string& path, const std::string& key)
{
    // The cast gives null both for a missing entry and for a picker that is no list, so "none"
    // stands for either.
    const auto* picker =
        dynamic_cast<const StringListPropertyValueSelecter*>(orvel::properties::value_selecter(path, key));
    if (!picker)
        return "none";
    // One digit for each option: "011" means option1 is off while option2 and option3 are on.
    return std::string(picker->option1() ? "1" : "0") + (picker->option2() ? "1" : "0") +
           (picker->option3() ? "1" : "0");
}

void add_registration_catalogues(Town& town)
{
    auto hero = town.add_hero();
    // The name matches the boy level in the path clothings/atelie/boy/hat, and it is set before
    // the clothings are loaded.
    hero->image_name = "boy";
    town.add<sun_vale::ClothingsSceneObject>()->ensure_loaded();
    town.add<sun_vale::PetsSceneObject>();
    town.add<sun_vale::SuperMarketSceneObject>();
    town.add<sun_vale::SVPerformancesSceneObject>();
    town.add<sun_vale::DiscountsSceneObject>();
}

TEST(CataloguePickerRegistrations, RecordsRegisterTheirPickersInDesignMode)
{
    orvel::properties::create_value_selecters();
    {
        // The block ends the town while the registry still exists.
        Town town(registrations_town_xml);
        add_registration_catalogues(town);
        const std::string root = "root/scenes/town/";
        // Each row is a record's path, a key and the flags expected there. A missing picker would
        // give "none" and fail with its path and key in the message.
        const struct
        {
            std::string path;
            const char* key;
            const char* flags;
        } cases[] = {
            {root + "clothings/atelie/boy/hat", "skills", "011"},
            {root + "clothings/atelie/boy/hat", "skills_change", "011"},
            {root + "pets/zoo/cat", "skills", "011"},
            {root + "pets/zoo/cat", "skills_sleep", "011"},
            {root + "super_market/potions/green", "furnitures", "100"},
            {root + "performances/circus/clowns", "spell_group", "000"},
            {root + "performances/circus/clowns", "spell_name", "000"},
            {root + "performances/circus/clowns", "skill_name", "000"},
            {root + "discounts/sale", "free_food", "000"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(registered_flags(c.path, c.key), c.flags) << c.path << " " << c.key;
        // Different classes can share the same flags, so one picker of each kind is also checked
        // by its class.
        EXPECT_TRUE(dynamic_cast<sun_vale::SkillsPropertyValueSelecter*>(
            orvel::properties::value_selecter(root + "pets/zoo/cat", "skills")));
        EXPECT_TRUE(dynamic_cast<sun_vale::FurniturePVS*>(
            orvel::properties::value_selecter(root + "super_market/potions/green", "furnitures")));
        EXPECT_TRUE(dynamic_cast<sun_vale::SpellPVS*>(
            orvel::properties::value_selecter(root + "performances/circus/clowns", "spell_name")));
        EXPECT_TRUE(dynamic_cast<sun_vale::FoodPVS*>(
            orvel::properties::value_selecter(root + "discounts/sale", "free_food")));
        // The place key has no row in the table above; its picker is checked by class alone.
        EXPECT_TRUE(dynamic_cast<sun_vale::SelectBuildingPropertyValueSelecter*>(
            orvel::properties::value_selecter(root + "discounts/sale", "place")));
    }
    orvel::properties::destroy_value_selecters();

    // The same records are read with no registry, so the pet's skills key, which had a picker
    // above, now has none.
    Town town(registrations_town_xml);
    add_registration_catalogues(town);
    EXPECT_EQ(orvel::properties::value_selecter("root/scenes/town/pets/zoo/cat", "skills"), nullptr);
}

} // namespace
