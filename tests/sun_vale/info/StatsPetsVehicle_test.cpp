// The pets and vehicle panels of the hero statistics: pet icons in their
// slots with their tooltips, the slot count, and the vehicle's picture and
// tooltip.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/info/StatsPetsControl.h"
#include "sun_vale/info/StatsVehicleControl.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using orvel::math::Point2;

// Each slot picture is 30 wide and slots_dx adds a gap of 2, so slots start 32 pixels apart. The
// no_slot node leaves out both the slot picture and the image offset.
const char* const pets_panel_design = R"(<root><gui>
    <pets slots_start_offset="10; 20" slots_dx="2" pets_image_offset="1; 1">
        <slot_background path="slot"/><tooltip skills_lines_offset="15"/>
    </pets>
    <no_slot slots_start_offset="0; 0" slots_dx="3"/>
    <vehicle><background path="slot" position="1; 2"/><vehicle position="5; 6"/></vehicle>
</gui></root>)";

const char* const pets_panel_texts = R"(<root><stats-control><vehicle tooltip="%name%: %speed% / %comfort%"/></stats-control>
    <vehicle_names bike="Bike"/></root>)";

// Two groups: the zoo's listed pets and the farm's cow (sub group d).
std::string pets_panel_more(const std::string& zoo_pets)
{
    // The zoo's list is a parameter because records alone do not count: all six zoo pets have one,
    // but a test uses just those it lists. The hen has a record too and is never listed. Bat, rat
    // and eel repeat sub groups a, b and c, so listing them adds pets without adding slots.
    return R"(<pets groups="zoo; farm"><zoo pets=")" + zoo_pets + R"(">
        <cat sub_group="a" skills_sleep="wit; charm"><skills_sleep><wit value="1.5"/><charm value="2"/></skills_sleep></cat>
        <dog sub_group="b"/><owl sub_group="c"/><bat sub_group="a"/><rat sub_group="b"/><eel sub_group="c"/>
    </zoo><farm pets="cow"><cow sub_group="d"/><hen sub_group="a"/></farm></pets>
    <vehicles groups="road"><road vehicles="bike"><bike speed="10" fun_factor="1.5"/></road></vehicles>)";
}

struct PetsTown
{
    // The pictures differ in size so that a test can tell them apart: icons are 10 x 12, slots 30
    // x 30, the default vehicle 7 wide and the bike 9.
    explicit PetsTown(const std::string& zoo_pets)
        : town("", "", pets_panel_more(zoo_pets), [] {
              sun_vale_test::LevelFolder::picture("main", "slot", sun_vale_test::solid(30, 30));
              for (const char* pet : {"cat", "dog", "owl", "bat", "rat", "eel", "cow"})
                  sun_vale_test::LevelFolder::picture("main", std::string("gui/icons/pets/pets/pets/") + pet + "_normal",
                                                      sun_vale_test::solid(10, 12));
              sun_vale_test::LevelFolder::picture("main", "gui/icons/vehicles/tower/default_vehicle",
                                                  sun_vale_test::solid(7, 7));
              sun_vale_test::LevelFolder::picture("main", "gui/icons/vehicles/tower/bike_big",
                                                  sun_vale_test::solid(9, 9));
          })
    {
    }
    // The hero owns every listed pet.
    void own_all()
    {
        // Walks the catalogue by index and skips an index that yields no pet. Tests that use this
        // call it before making their panel.
        for (const std::string& group : town.pets->group_names())
            for (unsigned i = 0; i < town.pets->group_item_count(group); ++i)
                if (const auto pet = town.pets->item_at(group, i))
                    town.pets->add_pet(group, pet->name);
    }
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{pets_panel_design, pets_panel_texts};
};

TEST(StatsPetsControl, EachPetSitsInItsSlotInCatalogueOrder)
{
    PetsTown f("cat; dog");
    f.own_all();
    sv::StatsPetsControl panel("root/gui/pets", *f.town.scene);
    EXPECT_EQ(panel.slot_count(), 3u) << "a, b of the zoo; d of the farm";
    ASSERT_EQ(panel.pet_icons().size(), 3u);
    // The slot step is the slot's width plus the gap.
    const Point2<int> icons[] = {{11, 21}, {43, 21}, {75, 21}};
    // Each x is the start 10, plus the image offset 1, plus 32 for every slot before it: 11, 43,
    // 75. Each y is 20 + 1.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel.pet_icons()[i]->position(), icons[i]);
        EXPECT_EQ(panel.pet_icons()[i]->dimensions(), (orvel::math::Dimensions2<int>(10, 12)));
        EXPECT_EQ(panel.pet_icons()[i]->parent(), &panel);
    }
    // Slot positions leave out the image offset, so the third slot starts at 10 + 2 x 32 = 74
    // while its icon starts at 75.
    const std::vector<Point2<int>> slots = panel.slot_positions();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0], (Point2<int>(10, 20)));
    EXPECT_EQ(slots[2], (Point2<int>(74, 20)));

    auto canvas = character_test::solid_picture(300, 60, 0);
    {
        Kiln::Graphics graphics(canvas.get());
        panel.on_draw(&graphics);
    }
    // The third slot covers columns 74 to 103 and rows 20 to 49, so this is its last pixel and
    // column 104 must be empty. A fourth slot would start at 106 and cover column 110.
    EXPECT_NE(character_test::pixel_at(canvas, 74 + 29, 49), 0u) << "the third slot is drawn";
    EXPECT_EQ(character_test::pixel_at(canvas, 74 + 30, 25), 0u);
    EXPECT_EQ(character_test::pixel_at(canvas, 110, 25), 0u) << "no fourth slot";
}

// Only the hero's pets have icons, the bought ones of any group; the slots
// stay, one per sub group.
TEST(StatsPetsControl, OnlyTheHerosPetsHaveIcons)
{
    PetsTown f("cat; dog; owl");
    {
        sv::StatsPetsControl panel("root/gui/pets", *f.town.scene);
        EXPECT_TRUE(panel.pet_icons().empty()) << "no pet bought yet";
        // Cat, dog and owl bring sub groups a, b and c, and the farm's cow brings d. Slots are
        // counted from the listed pets, even with none bought.
        EXPECT_EQ(panel.slot_count(), 4u);
        EXPECT_EQ(panel.slot_positions().size(), 4u);
    }
    // The owl is third in its list but must take the first slot: icons fill the slots in turn, and
    // pets the hero lacks leave no holes.
    f.town.pets->add_pet("zoo", "owl");
    f.town.pets->add_pet("farm", "cow");
    sv::StatsPetsControl panel("root/gui/pets", *f.town.scene);
    ASSERT_EQ(panel.pet_icons().size(), 2u);
    EXPECT_EQ(panel.pet_icons()[0]->position(), (Point2<int>(11, 21))) << "the owl in the first slot";
    EXPECT_EQ(panel.pet_icons()[1]->position(), (Point2<int>(43, 21))) << "the cow in the second";
    EXPECT_EQ(panel.slot_positions().size(), 4u);
}

TEST(StatsPetsControl, MorePetsThanSlotsGiveOneSlotPerIcon)
{
    PetsTown f("cat; dog; owl; bat; rat; eel");
    f.own_all();
    sv::StatsPetsControl panel("root/gui/pets", *f.town.scene);
    EXPECT_EQ(panel.pet_icons().size(), 7u);
    // Seven pets still share four sub groups, so slot_count() stays at 4. The drawn positions
    // follow the larger of the two numbers: 7 here, but 4 in the test above, where two icons had
    // four slots.
    EXPECT_EQ(panel.slot_count(), 4u);
    EXPECT_EQ(panel.slot_positions().size(), 7u);
}

TEST(StatsPetsControl, APetsTooltipListsItsSleepImprovementsOrOnlyItsName)
{
    PetsTown f("cat; dog");
    f.own_all();
    sv::StatsPetsControl panel("root/gui/pets", *f.town.scene);
    // A failed cast is reported and gives 0, so the test goes on without touching a null pointer.
    // The ASSERT macros cannot be used here, because they need a function that returns void.
    const auto spots_of = [&](std::size_t icon) -> std::size_t {
        auto* tooltip = dynamic_cast<orvel::kiln::Tooltip*>(panel.pet_icons()[icon]->tooltip().get());
        EXPECT_NE(tooltip, nullptr);
        auto* content = tooltip ? dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots*>(tooltip->content()) : nullptr;
        EXPECT_NE(content, nullptr);
        return content ? content->spot_count() : 0;
    };
    // The cat's record names two sleep skills, wit and charm, which give the two lines below the
    // title and heading.
    EXPECT_EQ(spots_of(0), 4u) << "the cat: title, heading and two skill lines";
    EXPECT_EQ(spots_of(1), 1u) << "the dog: its name only";
}

TEST(StatsPetsControl, AMissingSlotPictureLeavesOnlyTheGap)
{
    PetsTown f("cat; dog");
    f.own_all();
    sv::StatsPetsControl panel("root/gui/no_slot", *f.town.scene);
    ASSERT_EQ(panel.pet_icons().size(), 3u);
    // With no slot picture the width counts as 0, so the step is just the gap of 3; the missing
    // image offset counts as (0, 0).
    EXPECT_EQ(panel.pet_icons()[1]->position(), (Point2<int>(3, 0)));
    auto canvas = character_test::solid_picture(50, 50, 0);
    Kiln::Graphics graphics(canvas.get());
    panel.on_draw(&graphics); // draws no slots and does not fail
}

TEST(StatsVehicleControl, AHeroWithoutAVehicleShowsTheDefaultPictureAndNoTooltip)
{
    PetsTown f("cat");
    // The catalogue is present but the hero has no vehicle, so the default picture comes from the
    // hero's state and not from a missing catalogue.
    f.town.scene->add_object(boost::make_shared<sv::VehiclesSceneObject>());
    sv::StatsVehicleControl panel("root/gui/vehicle", *f.town.scene);
    ASSERT_TRUE(panel.vehicle_picture());
    // The width tells which picture was loaded: 7 is the default one, 9 is the bike.
    EXPECT_EQ(panel.vehicle_picture()->GetWidth(), 7);
    EXPECT_EQ(panel.vehicle_position(), (Point2<int>(5, 6)));
    // An empty text goes with no tooltip at all, not with an empty one.
    EXPECT_TRUE(panel.tooltip_text().empty());
    EXPECT_FALSE(panel.tooltip());
}

TEST(StatsVehicleControl, TheVehiclesTooltipTakesTheDisciplineBonus)
{
    PetsTown f("cat");
    auto vehicles = boost::make_shared<sv::VehiclesSceneObject>();
    // The catalogue joins the scene before the hero is given a vehicle from it.
    f.town.scene->add_object(vehicles);
    f.town.hero->set_vehicle("road", "bike");
    f.town.hero->set_skill_max("discipline", 10);
    f.town.hero->set_skill_value("discipline", 5); // a factor of 1 + 50% x 0.5
    sv::StatsVehicleControl panel("root/gui/vehicle", *f.town.scene);
    ASSERT_TRUE(panel.vehicle_picture());
    EXPECT_EQ(panel.vehicle_picture()->GetWidth(), 9);
    // The bonus applies to speed alone: the second number stays at the record's 1.5, where the
    // same factor would have made it 1.875.
    EXPECT_EQ(panel.tooltip_text(), L"Bike: 13 / 1.5") << "10 x 1.25 = 12.5 rounds away from zero";
    EXPECT_TRUE(panel.tooltip());
}

} // namespace
