// The second layer's slides as its content designs them: a screen the
// player opens from the HUD slides its whole height in and out through the
// controller its object makes from the content's design node, and must do so
// within the blink a player expects of it, not in seconds.

#include "orvel_kiln_gui/controls/Control.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hud/MoveControlsController.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <string>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The seconds, in steps of a 60th, that the content's slide of `path` takes
// to bring a control of `height` pixels from above the window to the top and
// back.
struct SlideTimes
{
    float in = 0;
    float out = 0;
};

SlideTimes slide_times(const std::string& path, int height)
{
    const std::string skin = (std::filesystem::path(ASH_HOLLOW_CONTENT_DIR) / "xml" / "properties.xml").string();
    auto selecter = boost::make_shared<orvel::kiln::PropertyManagerSelecter>();
    orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
    // Read only: what a holder adds must never reach the content's file.
    selecter->close_files();
    selecter->register_property_manager(orvel::kiln::kCommonPropertyManagerId, skin);
    SlideTimes times;
    {
        sv::MoveControlsController slides(path, orvel::kiln::kCommonPropertyManagerId);
        auto control = boost::make_shared<orvel::kiln::Control>();
        control->set_dimensions({1280, height});
        const orvel::math::Point2<int> shown(0, 0);
        const orvel::math::Point2<int> hidden(0, -height);
        slides.add_control("screen", control, shown, hidden);
        control->set_position(hidden);
        const float step = 1.0f / 60.0f;
        slides.show("screen");
        for (; !slides.is_shown("screen") && times.in < 30.0f; times.in += step)
            slides.on_update(step);
        slides.hide("screen");
        for (; !slides.is_hidden("screen") && times.out < 30.0f; times.out += step)
            slides.on_update(step);
    }
    orvel::kiln::PropertyManagerSelecter::set_instance(nullptr);
    return times;
}

TEST(AshHollowContentSlides, TheBagSlidesInAndOutWithinASecond)
{
    // The inventory screen is as high as the window (1280 x 800).
    const SlideTimes times = slide_times("root/common/arrive_controllers/inventory_screen", 800);
    EXPECT_LT(times.in, 1.0f);
    EXPECT_LT(times.out, 1.0f);
}

} // namespace
