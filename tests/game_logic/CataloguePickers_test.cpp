// The catalogue pickers of the property window: the action language asks the
// first layer's maker for them while it reads and evaluates, only when the
// picker registry exists, and registers them under the node and attribute.

#include "ActionTestScene.h"

#include "game/logic/ActionLanguage.h"
#include "game/logic/CataloguePickers.h"
#include "properties/PropertyValueSelecter.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace catalogue_pickers_test {

namespace {

using namespace orvel::kiln_game;
using namespace orvel::kiln_game::sun_vale;
using action_test::FakeScene;
using action_test::TownProperties;

// Keeps the kind and path its maker call was given, so a test can look a picker up in the registry
// and see which request produced it.
class NamedPicker : public orvel::properties::CustomPropertyValueSelecter
{
public:
    NamedPicker(CataloguePicker kind, const std::string& path) : kind(kind), path(path) {}
    CataloguePicker kind;
    std::string path;
};

// Installs a counting maker before a test and clears it afterwards. The maker slot and the picker
// registry are reached through free functions and outlive a fixture object, so both have to be put
// back or one test's pickers would still be there for the next.
class CataloguePickers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures this fixture, so it must be out of the slot before the fixture is
        // destroyed; TearDown sees to that. The id check proves that the record's
        // property_manager_id and the list reader's manager argument both arrive here as "town".
        catalogue_picker_maker() = [this](CataloguePicker kind, const std::string& path,
                                          const std::string& id) {
            ++made;
            EXPECT_EQ(id, "town");
            return boost::make_shared<NamedPicker>(kind, path);
        };
    }
    void TearDown() override
    {
        // An empty maker is the state without pickers. Destroying the registry as well matters to
        // the first test, which expects to start with no registry and a count of zero.
        catalogue_picker_maker() = CataloguePickerMaker();
        orvel::properties::destroy_value_selecters();
    }
    // Gives null both when no picker is registered under the pair and when the one found was not
    // built by the fixture's maker, because the cast fails for other selecter types.
    static const NamedPicker* picker(const std::string& path, const std::string& attribute)
    {
        return dynamic_cast<const NamedPicker*>(orvel::properties::value_selecter(path, attribute));
    }
    int made = 0;
};

TEST_F(CataloguePickers, ConditionsAndActionsOfferTheirCatalogues)
{
    // Node a holds just visit_building, although the action list read later names five more
    // actions. Their pickers are still expected under root/a, so registering does not depend on
    // the node being present in the file.
    TownProperties properties(R"(<root>
        <c conditions="enough_skill; item_exist; furniture_exist; skill_course_learned; job_expert; job_expert_any">
            <enough_skill skill_name="cooking" value="1"/>
            <item_exist group_name="food" item_name="bread"/>
            <furniture_exist group_name="chairs" furniture_name="stool"/>
            <skill_course_learned group_name="magic" skill_course_name="fire"/>
            <job_expert job_name="baker"/>
            <job_expert_any job_names="baker; smith"/>
        </c>
        <a><visit_building building_name="mill"/></a>
    </root>)");
    FakeScene scene;
    scene.skills["cooking"] = 2;
    // Together with the cooking skill of 2 against the required 1, these records make all six
    // conditions true. For job_expert_any the list is "baker; smith" and baker alone is enough.
    scene.recorded = {"food/bread", "furniture:chairs/stool", "course:magic/fire", "job:baker"};

    // Outside design mode there is no registry: the maker is never asked.
    NamedProperties record("test");
    record.set_value("conditions", std::string("enough_skill; item_exist"));
    record.set_value("conditions_prop_base", std::string("root/c"));
    record.set_value("property_manager_id", std::string("town"));
    EXPECT_TRUE(check_conditions(record, &scene));
    EXPECT_EQ(made, 0);

    // From here on the registry exists, so evaluating the same record again does ask the maker.
    // The list is widened to all six conditions to reach each condition's attributes.
    orvel::properties::create_value_selecters();
    record.set_value("conditions",
                     std::string("enough_skill; item_exist; furniture_exist; skill_course_learned; "
                                 "job_expert; job_expert_any"));
    EXPECT_TRUE(check_conditions(record, &scene));
    // Reading the list is enough to register the action pickers: the actions are not run in this
    // test.
    ActionVector actions;
    read_action_list(
        "visit_building; enable_goods; enable_skill_course; change_skills; move_hero_to_building_2; "
        "enable_building",
        "root/a", "town", actions);

    struct Case
    {
        const char* path;
        const char* attribute;
        CataloguePicker kind;
    };
    // One row per node and attribute that must have a catalogue picker. The two job conditions
    // share the job_names kind, and the numbered move_hero_to_building_2 is filed under its full
    // node name, suffix included.
    const Case cases[] = {
        {"root/c/enough_skill", "skill_name", CataloguePicker::skills},
        {"root/c/item_exist", "group_name", CataloguePicker::goods_groups},
        {"root/c/item_exist", "item_name", CataloguePicker::goods},
        {"root/c/furniture_exist", "group_name", CataloguePicker::furniture_groups},
        {"root/c/furniture_exist", "furniture_name", CataloguePicker::furniture},
        {"root/c/skill_course_learned", "group_name", CataloguePicker::skill_course_groups},
        {"root/c/skill_course_learned", "skill_course_name", CataloguePicker::skill_courses},
        {"root/c/job_expert", "job_name", CataloguePicker::job_names},
        {"root/c/job_expert_any", "job_names", CataloguePicker::job_names},
        {"root/a/visit_building", "building_name", CataloguePicker::buildings},
        {"root/a/move_hero_to_building_2", "building_name", CataloguePicker::buildings},
        {"root/a/enable_building", "building_name", CataloguePicker::buildings},
        {"root/a/enable_goods", "group_name", CataloguePicker::goods_groups},
        {"root/a/enable_goods", "item_name", CataloguePicker::goods},
        {"root/a/enable_skill_course", "group_name", CataloguePicker::skill_course_groups},
        {"root/a/enable_skill_course", "name", CataloguePicker::skill_courses},
        {"root/a/change_skills", "name", CataloguePicker::skills},
    };
    for (const Case& c : cases) {
        const NamedPicker* found = picker(c.path, c.attribute);
        // A missing picker ends the test here, since the following checks read through the
        // pointer.
        ASSERT_NE(found, nullptr) << c.path << " " << c.attribute;
        EXPECT_EQ(found->kind, c.kind) << c.path << " " << c.attribute;
        EXPECT_EQ(found->path, c.path);
    }
    // The table has 17 rows, so the maker must have been called 17 times. A pair asked for twice,
    // or a picker for an attribute missing from the table, would raise the count and fail here.
    EXPECT_EQ(made, int(std::size(cases)));
    // The fixed lists stay what they were.
    EXPECT_NE(dynamic_cast<orvel::properties::StringListPropertyValueSelecter*>(
                  orvel::properties::value_selecter("root/c/item_exist", "param")),
              nullptr);
}

// Covers two ways of having no picker while the registry exists: a maker that returns null, and an
// empty maker slot. In both the condition must still evaluate and the lookup must find no
// selecter, not a null entry that breaks later reads.
TEST_F(CataloguePickers, WithoutAMakerNothingIsRegisteredAndNothingChanges)
{
    TownProperties properties(R"(<root><c><job_expert job_name="baker"/></c></root>)");
    FakeScene scene;
    scene.recorded = {"job:baker"};
    orvel::properties::create_value_selecters();
    // Replaces the fixture's counting maker, so made stays at zero in this test and is not
    // checked.
    catalogue_picker_maker() = [](CataloguePicker, const std::string&, const std::string&) {
        return boost::shared_ptr<orvel::properties::PropertyValueSelecter>();
    };
    NamedProperties record("test");
    record.set_value("conditions", std::string("job_expert"));
    record.set_value("conditions_prop_base", std::string("root/c"));
    record.set_value("property_manager_id", std::string("town"));
    EXPECT_TRUE(check_conditions(record, &scene));
    EXPECT_EQ(orvel::properties::value_selecter("root/c/job_expert", "job_name"), nullptr);
    // The same record is evaluated once more with the slot empty, which shows that the maker is
    // tested before it is called: calling an empty function object would throw.
    catalogue_picker_maker() = CataloguePickerMaker();
    EXPECT_TRUE(check_conditions(record, &scene));
    EXPECT_EQ(orvel::properties::value_selecter("root/c/job_expert", "job_name"), nullptr);
}

} // namespace

} // namespace catalogue_pickers_test
