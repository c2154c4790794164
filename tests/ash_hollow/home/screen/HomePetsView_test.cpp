// The pets on the home screen from real pet, picture and language files:
// one hidden picture and tooltip per owned pet, hover on alpha 50 and up,
// the tooltip following only while the pet is enabled.
#include "HomeTown.h"

#include "ash_hollow/home/screen/HomePetsView.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/PetsSceneObject.h"

#include <gtest/gtest.h>

namespace {

using namespace ash_hollow_test;
namespace ah = orvel::kiln_game::ash_hollow;

TEST(HomePetsView, OwnedPetsHoverOnAlphaFiftyAndUp)
{
    HomeTown home;
    home.scene().pets->add_pet("zoo", "cat");
    orvel::kiln::Control client;
    client.set_dimensions({400, 400});
    const auto pets = ah::create_pets(client, &home.scene());
    ASSERT_EQ(pets.size(), 1u) << "the owl is not owned";
    ah::PetData& cat = *pets.front();
    ASSERT_TRUE(cat.image && cat.tooltip);
    EXPECT_FALSE(cat.image->visible());
    EXPECT_FALSE(cat.tooltip->visible());
    EXPECT_EQ(cat.image->position(), orvel::math::Point2<int>(200, 100));
    EXPECT_EQ(cat.tooltip->position(), orvel::math::Point2<int>(5, 6));
    cat.set_image_visible(true);
    EXPECT_TRUE(cat.image->visible());

    orvel::kiln::Input input;
    const auto move = [&](int x, int y) {
        input.set_cursor_position(x, y);
        return cat.image->handle(orvel::kiln::PositionEvent(input, {1, 0})).value;
    };
    EXPECT_TRUE(move(205, 105));
    EXPECT_TRUE(cat.tooltip->visible());
    EXPECT_FALSE(move(200, 105)) << "alpha 49";
    EXPECT_FALSE(cat.tooltip->visible());
    EXPECT_FALSE(move(300, 105)) << "outside";
    EXPECT_TRUE(move(205, 105));
    // While the info panel is open the tooltip stays as it is.
    cat.enabled = false;
    EXPECT_FALSE(move(300, 105));
    EXPECT_TRUE(cat.tooltip->visible());
    cat.enabled = true;
    EXPECT_FALSE(move(300, 105));
    EXPECT_FALSE(cat.tooltip->visible());
    input.set_cursor_position(205, 105);
    EXPECT_FALSE(cat.image->handle(orvel::kiln::SelectPressEvent(input)).value) << "moves only";
}

} // namespace
