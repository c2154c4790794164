// The vehicles catalogue: records and presets, the speed and fun ranges that
// follow edits and activations, and its saved block.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/VehiclesSceneObject.h"

#include <limits>
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::VehiclesSceneObject;

// Checks a vehicles catalogue read from the small town below, in which bike and car have
// attributes and broom is only listed. The speed and fun ranges are worked out from the records
// when asked for; an edit or leaving the scene makes them invalid, and the next read computes them
// again. The tests therefore alternate edits, activations and reads. Selections are saved apart
// from the records.
const char* const vehicles_town_xml = R"(<root><scenes><town>
    <vehicles groups="road; road; air" morale_bonus="4">
        <road vehicles="bike; car">
            <bike price="20" speed="50" fun_factor="1.5" skills="health"><skills><health value="2"/></skills></bike>
            <car speed="150" fun_factor="0.5"/>
        </road>
        <air vehicles="broom"/>
    </vehicles>
</town></scenes></root>)";

class VehiclesTest : public ::testing::Test
{
protected:
    Town town{vehicles_town_xml};
    boost::shared_ptr<VehiclesSceneObject> vehicles = town.add<VehiclesSceneObject>();
};

TEST_F(VehiclesTest, RecordsPresetsAndRepeatedGroups)
{
    // The repeated "road" stays in the list of names, while the map of groups holds it once.
    EXPECT_EQ(vehicles->group_names(), (std::vector<std::string>{"road", "road", "air"}));
    EXPECT_EQ(vehicles->groups().size(), 2u);
    const auto bike = vehicles->find_item("road", "bike");
    ASSERT_TRUE(bike);
    EXPECT_FLOAT_EQ(bike->price, 20.0f);
    EXPECT_FLOAT_EQ(bike->speed, 50.0f);
    EXPECT_FLOAT_EQ(bike->fun_factor, 1.5f);
    // The skills attribute gives the names, and the nested element of each name gives its value.
    EXPECT_EQ(bike->skills, (std::map<std::string, float>{{"health", 2.0f}}));
    const auto broom = vehicles->find_item("air", "broom");
    ASSERT_TRUE(broom);
    EXPECT_FLOAT_EQ(broom->price, 100.0f);
    EXPECT_FLOAT_EQ(broom->speed, 100.0f);
    EXPECT_FLOAT_EQ(broom->fun_factor, 1.0f);
    EXPECT_TRUE(broom->skills.empty());
    EXPECT_FLOAT_EQ(vehicles->morale_bonus, 4.0f);
}

TEST_F(VehiclesTest, RangesRecomputeAfterEditsAndActivations)
{
    // bike gives 50 and car 150; broom's preset of 100 lies between them.
    EXPECT_FLOAT_EQ(vehicles->min_speed(), 50.0f);
    EXPECT_FLOAT_EQ(vehicles->max_speed(), 150.0f);
    EXPECT_FLOAT_EQ(vehicles->min_fun_factor(), 0.5f);
    EXPECT_FLOAT_EQ(vehicles->max_fun_factor(), 1.5f);
    EXPECT_TRUE(vehicles->ranges_valid());
    Town::edit("root/scenes/town/vehicles/road/car", "speed", "200");
    // The edit only marks the ranges as out of date. The max_speed() call below recomputes them,
    // giving 200.
    EXPECT_FALSE(vehicles->ranges_valid());
    EXPECT_FLOAT_EQ(vehicles->max_speed(), 200.0f);
    Town::edit("root/scenes/town/vehicles/road/bike", "fun_factor", "3");
    EXPECT_FLOAT_EQ(vehicles->max_fun_factor(), 3.0f);

    // One vehicle: the lowest and highest are equal.
    Town::edit("root/scenes/town/vehicles", "groups", "air");
    EXPECT_FLOAT_EQ(vehicles->min_speed(), 100.0f);
    EXPECT_FLOAT_EQ(vehicles->max_speed(), 100.0f);

    town.scene->remove_object(vehicles.get());
    EXPECT_FALSE(vehicles->ranges_valid());
    // With no vehicles the search keeps its starting values, so the lowest is above the highest.
    // For float, min() is the smallest positive normal value, not a negative one.
    EXPECT_FLOAT_EQ(vehicles->min_speed(), std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(vehicles->max_speed(), std::numeric_limits<float>::min());
    // Edited while the catalogue is out of the scene; adding it again reads the new speed.
    Town::edit("root/scenes/town/vehicles/air/broom", "speed", "80");
    town.scene->add_object(vehicles);
    EXPECT_FLOAT_EQ(vehicles->min_speed(), 80.0f);
}

TEST_F(VehiclesTest, SelectionsRoundTripAndVersionsAreChecked)
{
    vehicles->selected_items = {{"road", "car"}};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { vehicles->write(out); });
    VehiclesSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.selected_items, vehicles->selected_items);
    EXPECT_EQ(back.selected_item("road"), "car");
    EXPECT_EQ(back.selected_item("air"), "");
    VehiclesSceneObject old;
    // A version 0 block has no selections to read, so this one must survive the load.
    old.selected_items = {{"kept", "x"}};
    EXPECT_EQ(load_into(old, header_only(0)), "");
    EXPECT_EQ(old.selected_items.size(), 1u);
    VehiclesSceneObject newer;
    // Version 1 is the newest that can be read.
    EXPECT_EQ(load_into(newer, header_only(2)), newer_text(2, 1));
}

} // namespace
