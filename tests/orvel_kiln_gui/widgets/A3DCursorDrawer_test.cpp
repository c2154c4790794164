/*
 * Tests that a cursor drawer adds up the time it is given, with or without an animation, and that
 * it can be drawn in both cases.
 */
#include "orvel_kiln_gui/widgets/A3DCursorDrawer.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "a3d/Animation.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

using orvel::kiln::A3DCursorDrawer;

TEST(A3DCursorDrawer, AdvancesItsTimeAndDrawsOnlyWithAnAnimation)
{
    Kiln::MemoryImage image(nullptr);
    image.Create(16, 16);
    Kiln::Graphics graphics(&image);

    // Draw has to cope with a null animation here, while the time still advances.
    A3DCursorDrawer empty({});
    empty.Update(0.25f);
    empty.Draw(graphics, 3, 4);
    EXPECT_EQ(empty.time(), 0.25f);

    boost::shared_ptr<Kiln::BaseCursorDrawer> drawer(
        new A3DCursorDrawer(boost::make_shared<orvel::kiln::a3d::Animation>()));
    drawer->Update(0.25f);
    drawer->Update(0.25f);
    drawer->Draw(graphics, 8, 8);
    EXPECT_EQ(static_cast<A3DCursorDrawer&>(*drawer).time(), 0.5f) << "never wrapped";
    drawer->Update(100.0f);
    EXPECT_EQ(static_cast<A3DCursorDrawer&>(*drawer).time(), 100.5f);
}
