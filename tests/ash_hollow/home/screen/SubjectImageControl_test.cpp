// The hero's picture on the home screen: the scaled copy, its place from the
// design, and the skills tooltip shown on solid pixels (alpha 200 and up)
// and hidden on clear ones, kept when the cursor leaves the picture.
#include "HomeTown.h"

#include "ash_hollow/home/screen/SubjectImageControl.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/characters/CharacterFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace ash_hollow_test;
using orvel::kiln_game::ash_hollow::SubjectImageControl;

TEST(SubjectImageControl, TheTooltipFollowsTheScaledPicturesAlpha)
{
    HomeTown home;
    home.scene().hero->skills.names = {"charm", "wit", "luck"};
    // Left half alpha 199, right half alpha 200.
    const auto picture = character_test::picture(200, 300, [](int x, int) {
        return x < 100 ? 0xC7808080u : 0xC8808080u;
    });
    SubjectImageControl person(picture, &home.scene(), "root/gui/home-customize-client/person");
    ASSERT_TRUE(person.picture());
    EXPECT_EQ(person.picture()->GetWidth(), 100);
    EXPECT_EQ(person.picture()->GetHeight(), 150);
    EXPECT_EQ(person.picture_position(), orvel::math::Point2<int>(5, 5));
    EXPECT_EQ(person.position(), orvel::math::Point2<int>(10, 10));
    ASSERT_TRUE(person.skills_tooltip());
    EXPECT_FALSE(person.skills_tooltip()->visible()) << "hidden at first";
    EXPECT_EQ(person.skills_tooltip()->position(), orvel::math::Point2<int>(120, 0));

    orvel::kiln::Input input;
    const auto move = [&](int x, int y) {
        input.set_cursor_position(x, y);
        return person.handle(orvel::kiln::PositionEvent(input, {1, 0})).value;
    };
    // The control at (10, 10), the copy 5 further in: copy x = cursor x - 15.
    EXPECT_TRUE(move(15 + 80, 15 + 50));
    EXPECT_TRUE(person.skills_tooltip()->visible());
    EXPECT_FALSE(move(15 + 200, 15 + 50)) << "outside the copy";
    EXPECT_TRUE(person.skills_tooltip()->visible()) << "kept";
    EXPECT_FALSE(move(15 + 20, 15 + 50));
    EXPECT_FALSE(person.skills_tooltip()->visible()) << "alpha 199";
}

} // namespace
