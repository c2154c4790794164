// The menu entry: style fonts resolved through the loader given later, the
// state colours of its style, its place on the owner, and the press reaching
// the callback.
#include "game/gui/spots/MenuButton.h"
#include "kiln/graphics/Color.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln_fonts/FixedFont.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/widgets/StringPushButton.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/game_gui/GameGuiTestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <array>
#include <vector>

namespace {

using orvel::kiln_game::gui::MenuButton;

// Records the colour of every label drawn with it.
class MenuButtonInkFont : public font_test::FixedFont
{
public:
    using font_test::FixedFont::FixedFont;
    void DrawString(Kiln::Graphics*, int, int, const std::wstring&, const Kiln::Color& c, const Kiln::Rect&) override
    {
        inks.push_back({c.GetRed(), c.GetGreen(), c.GetBlue()});
    }
    std::vector<std::array<int, 3>> inks;
};

using MenuButtonInk = std::array<int, 3>;

class MenuButtonTest : public game_gui_test::HolderFixture
{
protected:
    void SetUp() override
    {
        game_gui_test::HolderFixture::SetUp();
        fonts_ = boost::make_shared<game_gui_test::NamedFonts>();
        fonts_->fonts["small"] = small_;
        fonts_->fonts["big"] = big_;
        auto style = orvel::kiln::lang_property_manager()->create_properties("root/gui/button_styles/game_menu");
        for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                 {"normal_font", "small"},
                 {"active_font", "big"},
                 {"normal_color", "200, 10, 10, 255"},
                 {"active_color", "10, 200, 10, 255"},
                 {"disabled_color", "10, 10, 200, 255"}})
            style->add_property(boost::shared_ptr<orvel::properties::Property>(
                new orvel::properties::Property(name, value)));
        game_gui_test::set_property(orvel::kiln::common_property_manager(), "menu/resume", "position", "100, 40");
        game_gui_test::set_property(orvel::kiln::common_property_manager(), "menu/resume", "dimensions",
                                    "200, 40");
    }

    boost::shared_ptr<game_gui_test::NamedFonts> fonts_;
    boost::shared_ptr<MenuButtonInkFont> small_ = boost::make_shared<MenuButtonInkFont>(10, 8, 10, 2);
    boost::shared_ptr<MenuButtonInkFont> big_ = boost::make_shared<MenuButtonInkFont>(20, 16, 20, 4);
};

TEST_F(MenuButtonTest, StyleFontsAndColoursApplyOnceTheLoaderIsGiven)
{
    orvel::kiln::Control owner;
    MenuButton button(&owner, "menu/resume", "root/gui/button_styles/game_menu", "common_property_manager_id");
    orvel::kiln::StringPushButton& push = button.push_button();
    EXPECT_EQ(push.parent(), &owner);
    push.set_label(L"Resume");
    EXPECT_EQ(push.normal_picture(), nullptr); // no loader: no font, nothing rendered

    button.set_font_loader(fonts_);
    ASSERT_NE(push.normal_picture(), nullptr);
    ASSERT_NE(push.active_picture(), nullptr);
    EXPECT_EQ(push.dimensions().width, push.normal_picture()->GetWidth());
    // The last render: normal and disabled labels in the normal font (no
    // disabled font is named), the active label in the active font, each in
    // its state colour.
    ASSERT_GE(small_->inks.size(), 2u);
    EXPECT_EQ(small_->inks[small_->inks.size() - 2], (MenuButtonInk{200, 10, 10}));
    EXPECT_EQ(small_->inks.back(), (MenuButtonInk{10, 10, 200}));
    ASSERT_FALSE(big_->inks.empty());
    EXPECT_EQ(big_->inks.back(), (MenuButtonInk{10, 200, 10}));

    // Centred on the design node's box.
    EXPECT_EQ(push.position().x, 100 + (200 - push.dimensions().width) / 2);
    EXPECT_EQ(push.position().y, 40 + (40 - push.dimensions().height) / 2);
}

TEST_F(MenuButtonTest, PressReachesTheCallbackAndTheOwnerOutlivesTheButton)
{
    orvel::kiln::Control owner;
    int pressed = 0;
    {
        MenuButton button(&owner, "menu/resume", "root/gui/button_styles/game_menu", "common_property_manager_id");
        button.set_font_loader(fonts_);
        button.push_button().set_callback([&] { ++pressed; });
        button.push_button().set_selected(true);
        EXPECT_EQ(pressed, 1);
    }
    // The owner's end walks its children: a button left attached would be
    // touched after its end here (the sanitizers catch it).
    owner.set_visible(false);
}

} // namespace
