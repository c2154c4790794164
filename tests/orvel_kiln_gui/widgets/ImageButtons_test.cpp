/*
 * Moves a simulated pointer over image buttons, a check button and a push button that paints its
 * own face, then checks what they show. The evidence is either the image a button reports as
 * current, or what on_draw leaves on a target: calls logged by a recording image, or pixels read
 * back. The order of moves, presses and releases decides which state is being checked. The system
 * font cache is shared between tests, so the ones that draw WinPushButton clear it at their end.
 * The last test reaches its button through the property manager as well.
 */
#include "orvel_kiln_gui/widgets/ImagePushButton.h"

#include <gtest/gtest.h>

#include "kiln/graphics/Graphics.h"
#include "kiln/fonts/SysFont.h"
#include "orvel_kiln/SystemFont.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"
#include "orvel_kiln_gui/widgets/PropertiesImagePushButton.h"
#include "orvel_kiln_gui/widgets/WinPushButton.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

namespace {

using controls_test::Pointer;
using controls_test::RecordingImage;
using controls_test::solid_image;
using orvel::kiln::BasicButton;
using orvel::kiln::ImageCheckButton;
using orvel::kiln::ImagePushButton;
using ImagePtr = boost::shared_ptr<Kiln::Image>;

// Covers x 0 to 15 and y 0 to 7, so in these tests (3, 3) is over the button while x = 30 or x =
// 40 is off it.
template <class Button> void place(Button& button)
{
    button.set_position({0, 0});
    button.set_dimensions({16, 8});
}

TEST(ImageButtons, PushButtonSwitchesImagesAndStretchesThem)
{
    ImagePushButton button;
    place(button);
    // Images are told apart by pointer, so their equal sizes do not matter. Being 4 x 4 on a 16 x
    // 8 button, they must be stretched to fill it.
    const ImagePtr normal = solid_image(4, 4), active = solid_image(4, 4), selected = solid_image(4, 4),
                   disabled = solid_image(4, 4);
    button.set_normal_image(normal);
    button.set_active_image(active);
    button.set_selected_image(selected);
    EXPECT_EQ(button.dimensions(), orvel::math::Dimensions2<int>(16, 8)); // setters never resize
    Pointer pointer;
    std::vector<ImagePtr> seen;
    // Records the image that is current right after one pointer action, so the whole sequence can
    // be compared in a single check.
    const auto step = [&](auto action) {
        action();
        seen.push_back(button.current_image());
    };
    step([&] { pointer.move({&button}, 3, 3); });
    step([&] { pointer.press({&button}); });
    // Leaving while the button is held falls back to the normal image, but the press is
    // remembered, as the next step shows.
    step([&] { pointer.move({&button}, 30, 3); });
    step([&] { pointer.move({&button}, 3, 3); }); // back while held: selected again
    step([&] { pointer.release({&button}); });
    step([&] { pointer.move({&button}, 30, 3); });
    EXPECT_EQ(seen, (std::vector<ImagePtr>{active, selected, normal, selected, active, normal}));

    RecordingImage dest;
    dest.Create(32, 32);
    Kiln::Graphics g(&dest);
    // The last move left the button, so the normal image is current and its 4 x 4 pixels are
    // spread over 16 x 8.
    button.on_draw(&g);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].kind, "stretch");
    EXPECT_EQ(dest.calls[0].dest.mWidth, 16);
    EXPECT_EQ(dest.calls[0].dest.mHeight, 8);
    EXPECT_EQ(dest.calls[0].source, normal.get());

    // Disabled without a disabled image: the current one; with one: that.
    button.disable();
    // The log keeps growing from draw to draw, so it is emptied first to make calls[0] belong to
    // the draw that follows.
    dest.calls.clear();
    button.on_draw(&g);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].source, normal.get());
    button.set_disabled_image(disabled);
    dest.calls.clear();
    button.on_draw(&g);
    EXPECT_EQ(dest.calls[0].source, disabled.get());
}

TEST(ImageButtons, MissingImagesDrawNothingButTheButtonStillWorks)
{
    ImagePushButton button;
    place(button);
    int presses = 0;
    button.set_callback([&presses] { ++presses; });
    // Hovering asks for the active image and pressing for the selected one. Neither is set, so the
    // log must stay empty through both draws.
    button.set_normal_image(solid_image(2, 2));
    RecordingImage dest;
    dest.Create(32, 32);
    Kiln::Graphics g(&dest);
    Pointer pointer;
    pointer.move({&button}, 3, 3);
    button.on_draw(&g); // no active image: no fallback to normal
    pointer.press({&button});
    button.on_draw(&g);
    pointer.release({&button});
    EXPECT_TRUE(dest.calls.empty());
    // Press and release over the button still count as one click, whatever images it has.
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(button.draws_content());
}

TEST(ImageButtons, CheckButtonTogglesOnClicksReleasedOverIt)
{
    ImageCheckButton box(nullptr, "");
    place(box);
    // The checked disabled image is 3 x 3 and the others 2 x 2. No unchecked disabled image is
    // set, because the box is only disabled while checked.
    const ImagePtr n = solid_image(2, 2), a = solid_image(2, 2), s = solid_image(2, 2), cn = solid_image(2, 2),
                   ca = solid_image(2, 2), cs = solid_image(2, 2), cd = solid_image(3, 3);
    box.set_normal_image(n);
    box.set_active_image(a);
    box.set_selected_image(s);
    box.set_checked_normal_image(cn);
    box.set_checked_active_image(ca);
    box.set_checked_selected_image(cs);
    box.set_checked_disabled_image(cd);
    EXPECT_EQ(box.current_image(), n);
    std::vector<bool> heard;
    box.set_check_callback([&heard](bool on) { heard.push_back(on); });
    Pointer pointer;
    pointer.move({&box}, 3, 3);
    EXPECT_EQ(box.current_image(), a);
    pointer.press({&box});
    // Pressing changes the picture but not the check: the unchecked selected image shows until the
    // release toggles the box.
    EXPECT_EQ(box.current_image(), s);
    pointer.release({&box});
    EXPECT_TRUE(box.checked());
    // The pointer is still over the box after the toggle, so the checked active image shows, not
    // the checked normal one.
    EXPECT_EQ(box.current_image(), ca);
    pointer.press({&box});
    EXPECT_EQ(box.current_image(), cs);
    pointer.release({&box});
    EXPECT_EQ(box.current_image(), a);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    // Released after leaving: no toggle.
    pointer.press({&box});
    // x = 40 is outside the 16 wide box, so the release that follows cancels the click.
    pointer.move({&box}, 40, 3);
    pointer.release({&box});
    EXPECT_FALSE(box.checked());
    EXPECT_EQ(box.current_image(), n);

    // The box is already unchecked, so the callback stays silent and two entries remain. The
    // set_checked(true) below is a real change and is reported, although no click caused it.
    box.set_checked(false);
    EXPECT_EQ(heard.size(), 2u);
    box.set_checked(true);
    EXPECT_EQ(box.current_image(), cn);
    EXPECT_EQ(heard.back(), true);

    // Own size at the top-left; the checked disabled image while disabled.
    RecordingImage dest;
    dest.Create(32, 32);
    Kiln::Graphics g(&dest);
    box.on_draw(&g);
    box.disable();
    box.on_draw(&g);
    // One call for each draw: calls[0] is the enabled box at the image's own 2 x 2 size, calls[1]
    // the disabled one.
    ASSERT_EQ(dest.calls.size(), 2u);
    EXPECT_EQ(dest.calls[0].kind, "blt");
    EXPECT_EQ(dest.calls[0].dest.mWidth, 2);
    EXPECT_EQ(dest.calls[1].source, cd.get());
}

TEST(ImageButtons, WinPushButtonFace)
{
    struct Case
    {
        const char* name;
        bool press, disable;
        // Expected colours at (0, 0) and at (14, 3), one column in from the right edge. Pressing
        // turns the light corner dark and gives the inner shadow the face colour.
        uint32_t top_left, inner_shadow;
    };
    const Case cases[] = {
        {"normal", false, false, 0xFFFFFFFFu, 0xFF808080u},
        {"selected", true, false, 0xFF404040u, 0xFFD4D0C8u},
        {"disabled", false, true, 0xFFFFFFFFu, 0xFF808080u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new button for each row keeps a press or a disable from leaking into the next case.
        orvel::kiln::WinPushButton button;
        place(button);
        Pointer pointer;
        // The pointer hovers in all three cases, so the "normal" row also shows that hovering
        // leaves the face as it is.
        pointer.move({&button}, 3, 3);
        if (c.press)
            pointer.press({&button});
        if (c.disable)
            button.disable();
        Kiln::MemoryImage dest;
        dest.Create(16, 8);
        Kiln::Graphics g(&dest);
        // An arbitrary colour that on_draw must put back; the last check of the loop compares it.
        g.SetColor(Kiln::Color(9, 9, 9));
        button.on_draw(&g);
        EXPECT_EQ(uint32_t(dest.GetPixel(0, 0).ToInt()), c.top_left);
        // The outermost right column keeps the same dark colour in all three states, unlike the
        // one beside it.
        EXPECT_EQ(uint32_t(dest.GetPixel(15, 3).ToInt()), 0xFF404040u);
        EXPECT_EQ(uint32_t(dest.GetPixel(14, 3).ToInt()), c.inner_shadow);
        EXPECT_EQ(uint32_t(dest.GetPixel(5, 4).ToInt()), 0xFFD4D0C8u); // empty caption: only the face
        EXPECT_EQ(g.GetColor().ToInt(), Kiln::Color(9, 9, 9).ToInt());
    }
    // The shared font cache must empty before the platform's text tables go
    // at exit.
    orvel::kiln::system_font_cache().clear();
}

// Inside the face's border: the top-left of the pixels that are not face
// colour, and the darkest channel seen.
struct Ink
{
    // 1000 lies beyond any coordinate of the 40 x 30 picture used below, so a left of 1000 after
    // the scan means no ink was found.
    int left = 1000, top = 1000, darkest = 255;
};

// Skips two pixels on each side, so a 40 x 30 picture is scanned over x 2 to 37 and y 2 to 27.
// Left and top are minimised separately and may come from different pixels.
Ink ink_of(Kiln::MemoryImage& image)
{
    Ink ink;
    for (int y = 2; y < image.GetHeight() - 2; ++y)
        for (int x = 2; x < image.GetWidth() - 2; ++x) {
            const Kiln::Color c = image.GetPixel(x, y);
            // The match is exact, so a glyph edge blended with the face counts as ink too.
            if (uint32_t(c.ToInt()) == 0xFFD4D0C8u)
                continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.darkest = std::min({ink.darkest, c.GetRed(), c.GetGreen(), c.GetBlue()});
        }
    return ink;
}

TEST(ImageButtons, WinPushButtonCaptionShiftsWhenPressedAndGreysWhenDisabled)
{
    // Index 0 is the hovered button, 1 the pressed one and 2 the disabled one.
    Ink at[3];
    for (int c = 0; c < 3; ++c) {
        orvel::kiln::WinPushButton button;
        button.set_caption("W");
        button.set_position({0, 0});
        button.set_dimensions({40, 30});
        Pointer pointer;
        pointer.move({&button}, 3, 3);
        if (c == 1)
            pointer.press({&button});
        if (c == 2)
            button.disable();
        Kiln::MemoryImage dest;
        dest.Create(40, 30);
        Kiln::Graphics g(&dest);
        button.on_draw(&g);
        at[c] = ink_of(dest);
        // Without ink the position checks below would compare the starting values of 1000 instead
        // of a caption.
        ASSERT_LT(at[c].left, 1000) << "case " << c;
    }
    EXPECT_EQ(at[1].left, at[0].left + 1);
    EXPECT_EQ(at[1].top, at[0].top + 1);
    EXPECT_EQ(at[2].left, at[0].left);
    EXPECT_LT(at[0].darkest, 100);  // black caption
    EXPECT_GE(at[2].darkest, 180); // grey caption
    orvel::kiln::WinPushButton sized;
    sized.set_caption("OK");
    EXPECT_GT(sized.preferred_dimensions().width, 4);
    orvel::kiln::system_font_cache().clear();
}

using PropertyButtons = controls_test::PropertyFixture;

TEST_F(PropertyButtons, NormalImagePathIsAPropertyAndImagesSwitchLikePushButtons)
{
    orvel::kiln::PropertiesImagePushButton button(nullptr, "menu/props_button");
    orvel::properties::PropertyManager* common = orvel::kiln::common_property_manager();
    // The node is looked up, not created here, so it has to exist once the button has been
    // constructed.
    auto node = common->find_properties("menu/props_button");
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->property("normal_image_path"));
    EXPECT_TRUE(button.images_incomplete());
    place(button);
    const ImagePtr n = solid_image(2, 2), a = solid_image(2, 2);
    // Images can also be set directly, without going through the path property.
    button.set_normal_image(n);
    button.set_active_image(a);
    Pointer pointer;
    pointer.move({&button}, 3, 3);
    EXPECT_EQ(button.current_image(), a);
    // A path change reloads all four (no skin: nothing found).
    node->property("normal_image_path")->set_value("data/none.png");
    // The pointer is still over the button, so the empty result means the reload replaced the
    // active image set by hand.
    EXPECT_FALSE(button.current_image());
    EXPECT_TRUE(button.images_incomplete());
}

} // namespace
