/*
 * Tests two button families that choose what to draw from the button state: one renders a text
 * label into a picture for each state, the other picks a 3D animation for each state and keeps its
 * own play time. Label, font and scale changes render the pictures again, and the button takes the
 * size of the normal one. Animation time moves by explicit calls or by updates, and can restart
 * when the state changes. The last test drives the same animation button through properties, with
 * in-memory loaders turning names into animations and masks.
 */
#include "orvel_kiln_gui/widgets/StringPushButton.h"

#include <gtest/gtest.h>

#include <map>

#include "a3d/Animation.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "orvel_kiln/SystemFont.h"
#include "orvel_kiln_gui/widgets/Animation3dButton.h"
#include "orvel_kiln_gui/widgets/Animation3dButtonProp.h"
#include "orvel_kiln_gui/skin/Animation3dLoader.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

namespace {

using controls_test::Pointer;
using orvel::kiln::Animation3dButton;
using orvel::kiln::BasicButton;
using orvel::kiln::StringPushButton;
using State = BasicButton::State;
using AnimationPtr = boost::shared_ptr<orvel::kiln::a3d::Animation>;

// Counts any alpha above zero, so faint edge pixels are included. Each comparison adds 0 or 1.
int opaque_pixels(Kiln::MemoryImage* image)
{
    int count = 0;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            count += image->GetPixel(x, y).GetAlpha() != 0;
    return count;
}

// The first and last columns holding an opaque pixel.
std::pair<int, int> opaque_columns(Kiln::MemoryImage* image)
{
    // These starting values survive when no pixel passes, so an empty picture returns its width
    // and -1, with first greater than last. Alpha of 64 or less is ignored to leave out faint
    // edges.
    int first = image->GetWidth(), last = -1;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            if (image->GetPixel(x, y).GetAlpha() > 64) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

class StringButtons : public testing::Test
{
protected:
    // Runs after the test body has ended, even when an ASSERT left it early, so the button and
    // fonts of the test are already gone when the cache is cleared.
    void TearDown() override { orvel::kiln::system_font_cache().clear(); }
};

TEST_F(StringButtons, RendersPicturesPerStateAndSizesToTheLabel)
{
    orvel::kiln::Control parent;
    parent.set_dimensions({400, 100});
    StringPushButton button(&parent);
    button.set_dimensions({7, 9});
    button.set_label(L"Play");
    EXPECT_EQ(button.dimensions(), orvel::math::Dimensions2<int>(7, 9)); // no font: nothing rendered
    EXPECT_EQ(button.current_picture(), nullptr);

    auto font = orvel::kiln::system_font("DejaVu Sans", 14);
    // The test needs this font to be installed; the sizes below are measured with it.
    ASSERT_TRUE(font);
    auto big = orvel::kiln::system_font("DejaVu Sans", 30);
    button.set_font(font);
    // The expected size comes from the font itself, so it holds whatever the exact glyph widths
    // are.
    const int w = font->StringWidth(L"Play"), h = font->GetHeight();
    EXPECT_EQ(button.dimensions(), orvel::math::Dimensions2<int>(w, h));
    button.set_active_font(big); // drawn into pictures of the normal size
    // The larger active font must not change the picture size, or the button would change size
    // under the pointer.
    EXPECT_EQ(button.active_picture()->GetWidth(), w);
    EXPECT_EQ(button.active_picture()->GetHeight(), h);
    button.set_active_font({});
    EXPECT_GT(opaque_pixels(button.normal_picture()), 0);
    // The selected picture is the active one shrunk about its centre.
    button.set_on_select_scale(0.5f);
    const auto [left, right] = opaque_columns(button.selected_picture());
    const auto [active_left, active_right] = opaque_columns(button.active_picture());
    // An empty selected picture would give a left of the full width and a right of -1, and pass
    // both range checks below, so it is ruled out first.
    EXPECT_GT(opaque_pixels(button.selected_picture()), 0);
    // At scale 0.5 a quarter of the span falls away on each side, with one pixel of slack. If the
    // active ink ran from column 0 to 40, the selected ink would have to lie within 9 to 31.
    EXPECT_GE(left, active_left + (active_right - active_left) / 4 - 1);
    EXPECT_LE(right, active_right - (active_right - active_left) / 4 + 1);

    Pointer pointer;
    pointer.move({&button}, 1, h / 2);
    EXPECT_EQ(button.current_picture(), button.active_picture());
    pointer.press({&button});
    EXPECT_EQ(button.current_picture(), button.selected_picture());
    pointer.release({&button});
    EXPECT_EQ(button.current_picture(), button.active_picture());
    // The release left the pointer over the button, so it has to move away before the normal
    // picture returns.
    pointer.move({&button}, -50, -50);
    EXPECT_EQ(button.current_picture(), button.normal_picture());

    // A new label renders the pictures again and resizes the button at once. The pointer is still
    // outside, so the new normal picture is current.
    button.set_label(L"Play the game");
    EXPECT_EQ(button.dimensions().width, font->StringWidth(L"Play the game"));
    EXPECT_EQ(button.current_picture(), button.normal_picture());
}

class NamedAnimations : public orvel::kiln::Animation3dLoader
{
public:
    // An unknown name gives a null pointer, not an error, which lets a test clear an animation by
    // naming a missing one.
    AnimationPtr load(const std::string& name) override
    {
        auto it = animations.find(name);
        return it == animations.end() ? AnimationPtr() : it->second;
    }
    std::map<std::string, AnimationPtr> animations;
};

class MaskImages : public orvel::kiln::ImageLoader
{
public:
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override
    {
        // Any name but "round" yields no image, so "none" in the test below is simply an unknown
        // name.
        return name == "round" ? boost::shared_ptr<Kiln::Image>(controls_test::solid_image(4, 4)) : nullptr;
    }
};

TEST(AnimationButtons, StateAnimationsAndTime)
{
    Animation3dButton button;
    button.set_position({0, 0});
    button.set_dimensions({10, 10});
    EXPECT_FALSE(button.widget()->mClip);
    const AnimationPtr normal(new orvel::kiln::a3d::Animation), active(new orvel::kiln::a3d::Animation);
    button.set_animation(State::active, active);
    button.set_animation(State::normal, normal);
    EXPECT_EQ(button.animation(State::normal), normal);
    // A state that was never given an animation reports null.
    EXPECT_FALSE(button.animation(State::disabled));
    button.advance(2.0f);
    // advance always moves the time, but an update counts only while advancing is on: 2.0, then
    // 1.0 ignored, then 0.5 added gives 2.5.
    button.on_update(1.0f); // not advancing
    EXPECT_FLOAT_EQ(button.time(), 2.0f);
    button.set_advancing(true);
    button.on_update(0.5f);
    EXPECT_FLOAT_EQ(button.time(), 2.5f);

    Pointer pointer;
    pointer.move({&button}, 3, 3);
    // Hovering changed the state, but resetting is still off, so the time is kept.
    EXPECT_FLOAT_EQ(button.time(), 2.5f);
    button.set_reset_time_on_state_change(true);
    pointer.move({&button}, 30, 3);
    EXPECT_FLOAT_EQ(button.time(), 0.0f); // hovering off restarts it
    pointer.move({&button}, 3, 3);
    // No animation was set for the selected state, so the draw below has to cope with a missing
    // one.
    pointer.press({&button});
    Kiln::MemoryImage dest;
    dest.Create(16, 16);
    Kiln::Graphics g(&dest);
    button.on_draw(&g); // pressed: no animation, nothing drawn
    EXPECT_FLOAT_EQ(button.current_play_time(), 0.0f);
}

using AnimationProps = controls_test::PropertyFixture;

TEST_F(AnimationProps, AnimationsAndMaskAreProperties)
{
    auto loader = boost::make_shared<NamedAnimations>();
    const AnimationPtr glow(new orvel::kiln::a3d::Animation);
    // Must be in the loader before the button is built, because the constructor already loads the
    // name stored in animation_normal.
    loader->animations["glow"] = glow;
    orvel::properties::PropertyManager* lang = orvel::kiln::lang_property_manager();
    auto node = lang->create_properties("menu/anim_button");
    node->add_property(boost::shared_ptr<orvel::properties::Property>(
        new orvel::properties::Property("animation_normal", "glow")));

    orvel::kiln::Animation3dButtonProp button("menu/anim_button", loader, orvel::kiln::kLangPropertyManagerId);
    EXPECT_EQ(button.animation(State::normal), glow);
    // Only animation_normal was added by hand, so this property must have been created by the
    // button.
    ASSERT_TRUE(node->property("animation_active"));
    node->property("animation_active")->set_value("glow");
    EXPECT_EQ(button.animation(State::active), glow);
    node->property("animation_active")->set_value("missing");
    // A name that cannot be loaded clears the animation and does not keep the previous one.
    EXPECT_FALSE(button.animation(State::active));

    node->property("reset_time_on_state_change")->set_value("true");
    button.set_time(3.0f);
    // Selecting the button from code counts as a state change too, so the time drops from 3 to 0.
    button.set_selected(true);
    EXPECT_FLOAT_EQ(button.time(), 0.0f);

    // The mask property appears only once a mask loader is set, since a name could not be resolved
    // before that.
    EXPECT_FALSE(node->property("input_mask"));
    button.set_input_mask_loader(boost::make_shared<MaskImages>());
    ASSERT_TRUE(node->property("input_mask"));
    node->property("input_mask")->set_value("round");
    EXPECT_TRUE(button.input_mask());
    node->property("input_mask")->set_value("none");
    EXPECT_FALSE(button.input_mask());
}

} // namespace
