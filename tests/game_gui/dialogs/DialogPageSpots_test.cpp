/*
 * Exercises the page spots that show text, images, colours, animations and balloons, along with
 * the fading they share and the helpers that name spot kinds and read show and hide parameters. A
 * plain subclass checks fades by itself; the others are made on one property node that the
 * fixture's set writes, then asked for position, hit tests and images. Work is put off: an image,
 * frame cut or text rendering appears on first use and is dropped when a key it depends on
 * changes. Images come from a map that logs requests and releases as name/scene or name/common.
 */
#include "game/gui/dialogs/DialogPageSpot.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/gui/dialogs/DialogPageAnimation3dSpot.h"
#include "game/gui/dialogs/DialogPageAnimationSpot.h"
#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/dialogs/DialogPageColorSpot.h"
#include "game/gui/dialogs/DialogPageImageSpot.h"
#include "game/gui/dialogs/DialogPageTextSpot.h"
#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/dialogs/DialogSpotNames.h"
#include "game/gui/common/NamedProperties.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/SystemFont.h"
#include "orvel_kiln_gui/widgets/AnimationSpot.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/game_gui/GameGuiTestSupport.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

namespace {

using orvel::kiln_game::NamedProperties;
using orvel::kiln_game::gui::DialogPageAnimation3dSpot;
using orvel::kiln_game::gui::DialogPageAnimationSpot;
using orvel::kiln_game::gui::DialogPageBaloonSpot;
using orvel::kiln_game::gui::DialogPageColorSpot;
using orvel::kiln_game::gui::DialogPageImageSpot;
using orvel::kiln_game::gui::DialogPageSpot;
using orvel::kiln_game::gui::DialogPageTextSpot;
using orvel::kiln_game::gui::DialogResources;
using orvel::math::Point2;

const std::string kSpotPath = "root/scenes/test/dialogs/d/page_1/spot";
const std::string kSpotManager = orvel::kiln::kCommonPropertyManagerId;

// Images by name, with what was asked and released.
using FakeResources = dialog_test::MapResources;

// The least a spot needs: fixed answers for the kind's own questions, and a log of the actions the
// base class hands on. step passes time to update.
class TestSpot : public DialogPageSpot
{
public:
    int die_on_page() override { return 1; }
    bool inside(const Point2<int>&) override { return false; }
    void on_action(const NamedProperties& action) override { actions.push_back(action.name); }
    void step(float seconds) { update(seconds); }
    std::vector<std::string> actions;

protected:
    void on_draw(Kiln::Graphics*) override {}
};

// A null key or alpha leaves that parameter out of the action, which is how the incomplete ones
// are built. Values are texts with two decimals, the form read_spot_action produces.
NamedProperties action(const char* name, const char* time_key, const char* time, const char* alpha)
{
    NamedProperties result(name);
    if (time_key)
        result.params[time_key] = time;
    if (alpha)
        result.params["alpha"] = alpha;
    return result;
}

TEST(DialogSpotNames, KindDropsTheTrailingNumberAndOneUnderscore)
{
    // Digits go first, then one underscore before them: a__2 gives a_. Names without a trailing
    // number stay whole, so text_ keeps its underscore and animation_3d its 3, as it ends in a
    // letter. 123 is kept, for nothing would be left of it.
    const std::pair<const char*, const char*> cases[] = {
        {"text_12", "text"}, {"text12", "text"}, {"text", "text"}, {"text_", "text_"},
        {"image12", "image"}, {"animation_3d_1", "animation_3d"}, {"animation_3d", "animation_3d"},
        {"123", "123"}, {"show_1", "show"}, {"a__2", "a_"}, {"", ""},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(orvel::kiln_game::gui::dialog_spot_kind(name), kind) << name;
}

TEST(DialogPageSpot, FadesFollowShowAndHide)
{
    TestSpot spot;
    EXPECT_FLOAT_EQ(spot.alpha(), 1.0f);
    spot.set_alpha(0.0f);
    spot.handle_action(action("show", "show_time", "0.50", "1.00"));
    ASSERT_NE(spot.current_fade(), nullptr);
    // 0.25 of 0.5 seconds is halfway from 0 to 1.
    spot.step(0.25f);
    EXPECT_FLOAT_EQ(spot.alpha(), 0.5f);
    // A hide during the show starts where the show got to.
    spot.handle_action(action("hide", "hide_time", "1.00", "0.00"));
    EXPECT_FLOAT_EQ(spot.alpha(), 0.5f);
    // The hide runs from 0.5 to 0 in 1 second, so half of it leaves 0.25.
    spot.step(0.5f);
    EXPECT_FLOAT_EQ(spot.alpha(), 0.25f);
    // A show of 0 seconds ends the hide at once.
    spot.handle_action(action("show", "show_time", "0.00", "0.80"));
    // No step was needed: a time of 0 sets the alpha inside handle_action and leaves no fade
    // running.
    EXPECT_FLOAT_EQ(spot.alpha(), 0.8f);
    EXPECT_EQ(spot.current_fade(), nullptr);
    spot.step(1.0f);
    EXPECT_FLOAT_EQ(spot.alpha(), 0.8f);

    spot.set_alpha(0.0f);
    spot.handle_action(action("show", "show_time", "0.50", "1.00"));
    spot.step(0.25f);
    spot.step(0.25f);
    // Compared exactly: a finished fade ends on its target, with no rounding left from the steps.
    EXPECT_EQ(spot.alpha(), 1.0f);
    EXPECT_EQ(spot.current_fade(), nullptr);
}

TEST(DialogPageSpot, IncompleteShowIsIgnoredAndOtherActionsGoToTheKind)
{
    TestSpot spot;
    spot.set_alpha(0.3f);
    spot.handle_action(action("show", "show_time", "0.50", nullptr));
    spot.handle_action(action("hide", nullptr, nullptr, "0.00"));
    // Names are matched by case, so Show is no fade and goes to on_action. The two incomplete
    // actions before it are swallowed: they start no fade and are not handed on either.
    spot.handle_action(action("Show", "show_time", "0.00", "1.00"));
    EXPECT_FLOAT_EQ(spot.alpha(), 0.3f);
    EXPECT_EQ(spot.current_fade(), nullptr);
    EXPECT_EQ(spot.actions, std::vector<std::string>{"Show"});
}

class DialogSpotProperties : public controls_test::PropertyFixture
{
protected:
    // The application clears the shared system fonts when it goes; no
    // application runs here.
    void TearDown() override
    {
        orvel::kiln::system_font_cache().clear();
        controls_test::PropertyFixture::TearDown();
    }
    void set(const std::string& key, const std::string& text, const std::string& path = kSpotPath)
    {
        orvel::kiln::KilnPropertyHolder holder(path, kSpotManager);
        holder.write(key, text);
    }
    FakeResources resources;
};

TEST_F(DialogSpotProperties, SpotActionsReadTheirParametersWithTwoDecimals)
{
    const std::string path = kSpotPath + "/show_1";
    set("show_time", "0.333", path);
    orvel::kiln::KilnPropertyHolder holder(path, kSpotManager);
    NamedProperties show("show");
    orvel::kiln_game::gui::read_spot_action(show, holder, nullptr);
    // 0.333 comes out as 0.33, and the alpha that was not written as a full 1.00. The name show
    // selects the keys; the node is called show_1.
    EXPECT_EQ(show.params, (std::map<std::string, std::string>{{"show_time", "0.33"}, {"alpha", "1.00"}}));

    orvel::kiln::KilnPropertyHolder hide_holder(kSpotPath + "/hide", kSpotManager);
    NamedProperties hide("hide");
    orvel::kiln_game::gui::read_spot_action(hide, hide_holder, nullptr);
    // Nothing is written for hide, so these are its defaults: gone at once.
    EXPECT_EQ(hide.params, (std::map<std::string, std::string>{{"hide_time", "0.00"}, {"alpha", "0.00"}}));

    NamedProperties other("wave");
    orvel::kiln_game::gui::read_spot_action(other, hide_holder, nullptr);
    // wave is neither show nor hide, so nothing is read from the node.
    EXPECT_TRUE(other.params.empty());
    EXPECT_EQ(orvel::kiln_game::gui::spot_action_names("text", nullptr), "show; hide");
}

TEST_F(DialogSpotProperties, ColourSpotFillsItsRectangleWithTheFadedColour)
{
    set("position", "10, 20");
    set("dimensions", "30, 40");
    DialogPageColorSpot spot(&resources, nullptr, kSpotPath, kSpotManager);
    EXPECT_EQ(spot.die_on_page(), 1);
    // No colour was written, so 150 is the alpha of the default colour, the one blended below.
    EXPECT_EQ(spot.color().mAlpha, 150);
    EXPECT_EQ(spot.position(), Point2<int>(10, 20));

    // Edges: left and top inside, right and bottom outside.
    EXPECT_TRUE(spot.inside({10, 20}));
    // 10 + 30 = 40 and 20 + 40 = 60 are the first coordinates outside, so 39 and 59 are the last
    // inside.
    EXPECT_TRUE(spot.inside({39, 59}));
    EXPECT_FALSE(spot.inside({40, 30}));
    EXPECT_FALSE(spot.inside({20, 60}));
    EXPECT_FALSE(spot.inside({9, 30}));

    struct Case
    {
        float alpha;
        int expected_red; // white under black of alpha a: 255 - a
    };
    // Spot and colour alpha multiply: 0.5 * 150 = 75, so white 255 drops to 180, and at full alpha
    // to 105. A difference of 1 is let through for rounding in the blend.
    for (const Case& c : {Case{0.0f, 255}, Case{0.5f, 255 - 75}, Case{1.0f, 255 - 150}}) {
        auto dest = controls_test::solid_image(64, 64, 0xFFFFFFFFu);
        Kiln::Graphics g(dest.get());
        g.SetColor(Kiln::Color(1, 2, 3, 4));
        spot.set_alpha(c.alpha);
        static_cast<orvel::kiln_game::BaseRenderable&>(spot).draw(&g);
        EXPECT_NEAR(dest->GetPixel(15, 25).mRed, c.expected_red, 1) << c.alpha;
        EXPECT_EQ(dest->GetPixel(5, 5).mRed, 255);
        // The graphics had alpha 4 before the draw and has it again afterwards, so the spot puts
        // the colour back.
        EXPECT_EQ(g.GetColor().mAlpha, 4);
    }

    set("die_on_page", "0");
    set("deep_level", "3");
    EXPECT_EQ(spot.die_on_page(), 0);
    EXPECT_EQ(spot.deep_level(), 3);
}

TEST_F(DialogSpotProperties, ImageSpotFitsTheImageIntoItsRectangle)
{
    resources.images["small"] = controls_test::solid_image(50, 50);
    resources.images["wide"] = controls_test::solid_image(300, 150);
    struct Case
    {
        const char* image;
        const char* dimensions;
        Kiln::Rect opaque;
    };
    // The image is scaled evenly until one side fits, then centred. 50x50 into 200x100 doubles to
    // 100x100 with (200 - 100) / 2 = 50 on each side; 300x150 into 100x100 shrinks to 100x50 with
    // 25 above and below.
    const Case cases[] = {{"small", "200, 100", {50, 0, 100, 100}}, {"wide", "100, 100", {0, 25, 100, 50}}};
    for (const Case& c : cases) {
        set("image", c.image);
        set("dimensions", c.dimensions);
        set("fit_in_rect", "true");
        DialogPageImageSpot spot(&resources, nullptr, kSpotPath, kSpotManager, false);
        const auto image = spot.image();
        ASSERT_TRUE(image) << c.image;
        EXPECT_EQ(image->GetWidth(), spot.rectangle().mWidth);
        EXPECT_EQ(image->GetHeight(), spot.rectangle().mHeight);
        const Kiln::Rect& o = c.opaque;
        EXPECT_TRUE(spot.inside({o.mX, o.mY})) << c.image;
        EXPECT_TRUE(spot.inside({o.mX + o.mWidth - 1, o.mY + o.mHeight - 1})) << c.image;
        EXPECT_FALSE(spot.inside({o.mX - 1, o.mY - 1})) << c.image;
        EXPECT_FALSE(spot.inside({o.mX + o.mWidth, o.mY + o.mHeight})) << c.image;
    }
}

TEST_F(DialogSpotProperties, ImageSpotAlignsExactlyAndHitsOpaquePixels)
{
    resources.images["pic"] = controls_test::solid_image(60, 20);
    struct Case
    {
        const char* h;
        const char* v;
        Point2<int> at;
    };
    // 60x20 in a 100x40 rectangle at (10, 10): right gives 10 + 100 - 60 = 50, bottom 10 + 40 - 20
    // = 30, and centre adds half the spare room, 20 and 10. Capitalised values are not recognised
    // and fall back to left and top.
    const Case cases[] = {{"right", "bottom", {50, 30}}, {"center", "center", {30, 20}},
                          {"Center", "Bottom", {10, 10}}, {"left", "top", {10, 10}}};
    for (const Case& c : cases) {
        set("image", "pic");
        set("position", "10, 10");
        set("dimensions", "100, 40");
        set("h_align", c.h);
        set("v_align", c.v);
        DialogPageImageSpot spot(&resources, nullptr, kSpotPath, kSpotManager, false);
        spot.image();
        EXPECT_EQ(spot.draw_position(), c.at) << c.h << c.v;
        EXPECT_TRUE(spot.inside(c.at));
        EXPECT_FALSE(spot.inside({c.at.x - 1, c.at.y}));
        EXPECT_FALSE(spot.inside({c.at.x + 60, c.at.y}));
    }

    // A transparent corner is not hit.
    auto holed = controls_test::solid_image(4, 4);
    // The bits are written directly, so MarkBitsChanged has to follow for the image to take
    // notice.
    holed->GetBits()[0] = 0;
    holed->MarkBitsChanged();
    DialogPageImageSpot spot(&resources, nullptr, kSpotPath, kSpotManager, false);
    spot.set_image(holed);
    // The last case left the spot at (10, 10), aligned left and top.
    EXPECT_FALSE(spot.inside({10, 10}));
    // (11, 11) is pixel (1, 1) of the image, which is still opaque.
    EXPECT_TRUE(spot.inside({11, 11}));
    spot.set_image_name("missing");
    EXPECT_FALSE(spot.inside({11, 11}));
}

TEST_F(DialogSpotProperties, EditableImageSpotTakesTheSizeOfATopLeftImage)
{
    resources.images["pic"] = controls_test::solid_image(64, 32);
    set("image", "pic");
    set("dimensions", "10, 10");
    {
        DialogPageImageSpot spot(&resources, nullptr, kSpotPath, kSpotManager, true);
        spot.image();
        // The image's size replaces the 10 by 10 that was written; the last constructor argument,
        // true here, is what sets this spot apart from the earlier ones.
        EXPECT_EQ(spot.rectangle().mWidth, 64);
        EXPECT_EQ(spot.rectangle().mHeight, 32);
    }
    set("dimensions", "10, 10");
    set("h_align", "center");
    DialogPageImageSpot spot(&resources, nullptr, kSpotPath, kSpotManager, true);
    spot.image();
    // With a centred image the written size stays.
    EXPECT_EQ(spot.rectangle().mWidth, 10);
}

TEST_F(DialogSpotProperties, ImageSpotReleasesItsImageOnlyWhenAsked)
{
    resources.images["pic"] = controls_test::solid_image(4, 4);
    set("image", "pic");
    set("common_resource", "true");
    {
        DialogPageImageSpot spot(&resources, nullptr, kSpotPath, kSpotManager, false);
        spot.on_leave_page();
    }
    // common_resource alone is no reason to release; unload_resource_on_die has to be set.
    EXPECT_TRUE(resources.released.empty());
    set("unload_resource_on_die", "true");
    DialogPageImageSpot spot(&resources, nullptr, kSpotPath, kSpotManager, false);
    spot.image();
    spot.on_leave_page();
    EXPECT_EQ(resources.released, std::vector<std::string>{"pic/common"});
    // One request in all: the first spot left without having asked for its image.
    EXPECT_EQ(resources.asked, std::vector<std::string>{"pic/common"});
}

TEST_F(DialogSpotProperties, AnimationSpotCutsFramesFromItsImage)
{
    resources.images["strip"] = controls_test::solid_image(256, 64);
    set("image", "strip");
    set("cols", "4");
    set("rows", "0");
    set("play_time", "1.0");
    set("position", "5, 5");
    DialogPageAnimationSpot spot(&resources, nullptr, kSpotPath, kSpotManager);
    // Nothing is cut yet; the hit test below loads the image and makes the animation.
    EXPECT_FALSE(spot.animation());
    EXPECT_TRUE(spot.inside({5 + 200, 5 + 10})); // the whole strip, not one frame
    ASSERT_TRUE(spot.animation());
    // 256 / 4 columns makes frames 64 wide, 0 rows counts as 1, and 1.0 second over 4 frames is
    // 250 ms each.
    EXPECT_EQ(spot.rectangle().mWidth, 64);
    EXPECT_EQ(spot.rectangle().mHeight, 64);
    EXPECT_EQ(spot.animation()->frame_duration_ms(), 250);
    EXPECT_TRUE(spot.animation()->is_playing());

    // A changed key drops the animation; a missing image is never hit.
    set("image", "missing");
    EXPECT_FALSE(spot.animation());
    EXPECT_FALSE(spot.inside({10, 10}));
    EXPECT_FALSE(spot.animation());
}

TEST_F(DialogSpotProperties, Animation3dSpotWithoutItsAnimationDrawsAndHitsNothing)
{
    set("animation", "missing");
    set("unload_resource_on_die", "true");
    DialogPageAnimation3dSpot spot(&resources, nullptr, kSpotPath, kSpotManager, true);
    EXPECT_FALSE(spot.inside({0, 0}));
    EXPECT_FALSE(spot.render());
    spot.on_leave_page();
    // The release is asked for by name, though no animation was found under it.
    EXPECT_EQ(resources.released, std::vector<std::string>{"missing/scene"});
}

TEST_F(DialogSpotProperties, TextSpotRendersOncePerChangeOfLook)
{
    set("dimensions", "0, 0");
    DialogPageTextSpot spot(&resources, nullptr, kSpotPath, kSpotManager, false);
    EXPECT_TRUE(spot.font()) << "the default system font";
    EXPECT_EQ(spot.color().mAlpha, 255);
    EXPECT_EQ(spot.die_on_page(), 1);
    EXPECT_FALSE(spot.image());
    EXPECT_FALSE(spot.inside({0, 0}));

    set("dimensions", "40, 20");
    const auto first = spot.image();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 40);
    EXPECT_EQ(first->GetHeight(), 20);
    // Moving and turning keep the rendering; a new look renders again.
    set("position", "5, 6");
    set("angle", "30");
    EXPECT_EQ(spot.image(), first);
    EXPECT_EQ(spot.position(), Point2<int>(5, 6));
    EXPECT_FLOAT_EQ(spot.angle(), 30.0f);
    // Fonts, colours and line offsets are language-dependent.
    orvel::kiln::KilnPropertyHolder lang(kSpotPath, orvel::kiln::kLangPropertyManagerId);
    lang.write("line_offset", "3");
    EXPECT_NE(spot.image(), first);

    // A name that is no system font is asked of the dialog resources.
    set("common_resource", "false");
    lang.write("font", "story");
    EXPECT_FALSE(spot.font());
    // The one request in the whole test: the default font was found without asking the resources.
    // common_resource false gives the scene ending.
    EXPECT_EQ(resources.asked, std::vector<std::string>{"font story/scene"});
    // With no text shown, nothing is hit.
    EXPECT_FALSE(spot.inside({10, 10}));
}

TEST_F(DialogSpotProperties, BalloonPointsAtTheCentreOfItsTarget)
{
    set("position", "100, 100");
    set("dimensions", "40, 20");
    set("pointer_offset", "10, 50");
    DialogPageBaloonSpot spot(&resources, nullptr, kSpotPath, kSpotManager, false);
    // The target's centre is (100 + 20, 100 + 10) = (120, 110), and taking the pointer offset (10,
    // 50) from it gives (110, 60).
    EXPECT_EQ(spot.position(), Point2<int>(110, 60));
    EXPECT_EQ(spot.die_on_page(), 1);
    // Without a frame design the balloon shows nothing and is never hit.
    EXPECT_FALSE(spot.image());
    EXPECT_FALSE(spot.inside({115, 65}));

    set("pointer_offset", "0, 0");
    EXPECT_EQ(spot.position(), Point2<int>(120, 110));
    set("position", "0, 0");
    EXPECT_EQ(spot.position(), Point2<int>(20, 10));
    spot.set_flip_horizontal(true);
    EXPECT_TRUE(spot.flip_horizontal());
}

TEST_F(DialogSpotProperties, BalloonTextBoxIsAtLeastMinWidthWide)
{
    resources.images["frame"] = controls_test::solid_image(30, 30);
    set("frame_image", "frame", "root/gui/tooltips/baloon");
    set("tooltip_base", "root/gui/tooltips/baloon");
    set("min_width", "120");
    // The balloon takes its frame from the node named by tooltip_base, not from its own.
    DialogPageBaloonSpot spot(&resources, nullptr, kSpotPath, kSpotManager, false);
    const auto image = spot.image();
    ASSERT_TRUE(image);
    EXPECT_GE(spot.balloon_size().width, 120);
    EXPECT_EQ(image->GetWidth(), spot.balloon_size().width);
    EXPECT_EQ(image->GetHeight(), spot.balloon_size().height);
    EXPECT_NE(std::find(resources.asked.begin(), resources.asked.end(), "frame/common"), resources.asked.end());
    // Parameters wait for the next change of look.
    spot.set_text_params(boost::make_shared<orvel::TextParams>());
    EXPECT_EQ(spot.image(), image);
    spot.set_flip_vertical(true);
    EXPECT_NE(spot.image(), image);
}

} // namespace
