/*
 * Binding a kiln edit field or slider to a named skin element gives the widget that element's
 * bounds, and the edit field its colours too; a given parent gets the widget as a child until it
 * is unbound. Each test writes a small skin XML to a temp folder and creates the skin from it, so
 * language_skin has to run before a bind. Skin settings outlive a test, hence the reset on both
 * sides.
 */
#include "orvel_kiln_gui/controls/WidgetBindings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kiln/app/ResourceManager.h"
#include "kiln/graphics/Image.h"
#include "kiln/widgets/EditWidget.h"
#include "kiln/widgets/Slider.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/SkinTestSupport.h"
#include "tests/TestFiles.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

namespace {

using namespace orvel::kiln;

class BindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        skin_test::reset_skin_configuration();
        folder = skin_test::temp_folder("gui_bindings");
    }
    void TearDown() override
    {
        skin_test::reset_skin_configuration();
        std::filesystem::remove_all(folder);
    }
    void language_skin(const std::string& values)
    {
        test_files::write_file(folder / "values.xml", values);
        Skin::set_values_file((folder / "values.xml").string());
        Skin::create(&manifests);
    }

    // Destroyed in reverse order, so the app outlives the resource manager.
    gui_test::TestApp app;
    Kiln::ResourceManager manifests{nullptr};
    std::filesystem::path folder;
};

TEST_F(BindingTest, EditWidgetTakesBoundsAndColoursFromTheSkin)
{
    language_skin("<box position=\"10; 20\" dimensions=\"100; 30\">"
                  "<background color=\"1; 2; 3\"/><border color=\"4; 5; 6; 7\"/>"
                  "<text color=\"9; 9; 9\"/></box>");
    Kiln::EditWidget widget(1, nullptr);
    Kiln::Widget parent;
    boost::shared_ptr<Kiln::Image> background;
    bind_edit_widget(widget, background, "box", &parent);
    EXPECT_EQ(widget.mX, 10);
    EXPECT_EQ(widget.mY, 20);
    EXPECT_EQ(widget.mWidth, 100);
    EXPECT_EQ(widget.mHeight, 30);
    EXPECT_FALSE(background);
    // Colour 0 is the background, 1 the border, 2 the text. Three numbers give alpha 255; the
    // border's fourth, 7, is its alpha.
    EXPECT_EQ(widget.ColorAt(0, Kiln::Color()), Kiln::Color(1, 2, 3, 255));
    EXPECT_EQ(widget.ColorAt(1, Kiln::Color()), Kiln::Color(4, 5, 6, 7));
    EXPECT_EQ(widget.ColorAt(2, Kiln::Color()), Kiln::Color(9, 9, 9, 255));
    EXPECT_TRUE(parent.HasChild(&widget));
    unbind_widget(widget, &parent);
    EXPECT_FALSE(parent.HasChild(&widget));
}

TEST_F(BindingTest, WithoutColoursTheBackgroundStaysTransparent)
{
    language_skin("<box position=\"1; 2\" dimensions=\"3; 4\"/>");
    Kiln::EditWidget widget(2, nullptr);
    boost::shared_ptr<Kiln::Image> background;
    bind_edit_widget(widget, background, "box", nullptr);
    // The fallback passed in has alpha 9, so reading 0 shows that binding stored a transparent
    // colour instead of leaving the entry unset.
    EXPECT_EQ(widget.ColorAt(0, Kiln::Color(9, 9, 9, 9)).GetAlpha(), 0);
    EXPECT_EQ(widget.ColorAt(1, Kiln::Color(9, 9, 9, 9)).GetAlpha(), 0);

    Kiln::Slider slider(boost::shared_ptr<Kiln::Image>(), boost::shared_ptr<Kiln::Image>(), 3, nullptr);
    Kiln::Widget parent;
    bind_slider_widget(slider, "box", &parent);
    EXPECT_EQ(slider.mWidth, 3);
    EXPECT_EQ(slider.mHeight, 4);
    // Unbound first because parent, declared last, is destroyed before the slider.
    unbind_widget(slider, &parent);
}

} // namespace
