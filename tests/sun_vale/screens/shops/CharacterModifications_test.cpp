// The character-modification panel: skin, hair and eye colours previewed on
// the hero, paid for or put back.
#include "sun_vale/characters/SubjectFixture.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/shops/CharacterModificationsButtonsControl.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Skin costs 12 and hair 7. The palettes are 110 wide and the thumbs get a width of 10 in the
// constructor, which leaves 100 for a thumb to move in.
const char* const morf_design = R"(<root><gui>
    <color_customizer><selected_button_skin><button_1>
        <color_elem_1 position="0; 0" dimensions="10; 10"/></button_1></selected_button_skin>
        <slider_palette dimensions="110; 10"/><slider_lighter_palette dimensions="110; 10"/>
        <slider_darker_palette dimensions="110; 10"/></color_customizer>
    <game_screens><char_mod change_skin_price="12" change_hair_price="7"/></game_screens>
</gui></root>)";

const char* const morf_texts = R"(<root><common not_enough_money="No money" price="%price% coins"/></root>)";

// A hero with 30 coins in front of a bound panel. The panel is made at the end of the constructor,
// once the image, the design and the action recorder are in place.
struct MorfShop
{
    MorfShop()
    {
        hero_image = boost::make_shared<sv::SubjectImage>();
        EXPECT_TRUE(hero_image->create(character_test::kid_folder, "doll", "kid", &kid.loader));
        hero_image->set_part_set("body", 0);
        town.hero->image = hero_image;
        town.hero->params.money = 30;
        // Only these two actions are recorded, so an empty list means that neither a modification
        // nor a payment was announced.
        sun_vale_test::record_actions(*sv::find_scene_dispatcher(*town.scene), {"character_modified", "money_spent"},
                                      actions);
        panel = boost::make_shared<sv::CharacterModificationsButtonsControl>(town.scene.get());
        host.bind(*panel);
        // The design sizes the palettes but not the thumbs, so the thumbs get their size by hand.
        for (auto* slider : {&panel->color_customizer().hue_slider(), &panel->color_customizer().lighter_slider(),
                             &panel->color_customizer().darker_slider()})
            slider->thumb().set_dimensions({10, 10});
    }

    // Returns a new copy on each call. Colours a test has saved therefore stay as they were while
    // the panel changes the image.
    std::vector<sv::SubjectColor> body() const
    {
        std::vector<sv::SubjectColor> colors;
        hero_image->part_colors("body", colors);
        return colors;
    }

    // The town first: the kid's world installs its own property selecter,
    // on which the design below is registered.
    sun_vale_test::HeroTown town;
    character_test::KidSubject kid;
    sun_vale_test::ScreensDesign design{morf_design, morf_texts};
    boost::shared_ptr<sv::SubjectImage> hero_image;
    std::vector<std::string> actions;
    boost::shared_ptr<sv::CharacterModificationsButtonsControl> panel;
    sun_vale_test::RecordingHost host;
};

} // namespace

// Follows one edit from the button to the payment: the slider changes the editor, on_update
// carries the colour to the hero, and paying closes the edit and makes the preview permanent.
TEST(CharacterModifications, EditingPreviewsInTheNextFrameAndPayingKeepsIt)
{
    MorfShop shop;
    ASSERT_EQ(shop.body().size(), 1u);
    ASSERT_FALSE(shop.body().empty());
    // A copy, taken before the panel touches the image, to compare the preview with.
    const sv::SubjectColor before = shop.body()[0];
    EXPECT_EQ(shop.panel->building_name(), "morf");
    // Button 0 opens the skin change, which is modification 0 and costs the designed 12.
    shop.panel->change_button(0).callback()();
    EXPECT_EQ(shop.panel->modification(), 0);
    EXPECT_EQ(shop.panel->price_to_pay(), 12u);
    auto& customizer = shop.panel->color_customizer();
    EXPECT_TRUE(customizer.visible());
    EXPECT_TRUE(customizer.hue_slider().visible());
    // The edit opens directly on the sliders: the back button and the colour sets are hidden.
    // Calling front() needs at least one set button to exist, even though it is not shown.
    EXPECT_FALSE(customizer.back_button().visible());
    EXPECT_FALSE(customizer.color_set_buttons().front()->visible());
    EXPECT_TRUE(shop.panel->pay_button().visible());
    EXPECT_TRUE(shop.panel->cancel_edit_button().visible());
    EXPECT_TRUE(shop.panel->subject_image_control().visible());
    EXPECT_EQ(customizer.colors()[0].color, before) << "the editor starts from the hero's colour";

    customizer.hue_slider().set_value(0.5f);
    EXPECT_EQ(shop.body()[0], before) << "applied in the next frame";
    shop.panel->on_update(0.1f);
    EXPECT_EQ(shop.body()[0].hue, 0.5f);

    shop.panel->pay_button().callback()();
    // The modification is announced before the money, and each of them once.
    EXPECT_EQ(shop.actions, (std::vector<std::string>{"character_modified", "money_spent"}));
    // 30 - 12 = 18.
    EXPECT_EQ(shop.town.hero->params.money, 18.0f);
    // -1 means that no edit is open.
    EXPECT_EQ(shop.panel->modification(), -1);
    EXPECT_FALSE(customizer.visible());
    EXPECT_FALSE(shop.panel->pay_button().visible());
    // Closing puts an unpaid preview back, so this shows that a paid one no longer counts as a
    // preview.
    shop.panel->on_close();
    EXPECT_EQ(shop.body()[0].hue, 0.5f) << "a paid colour stays";
}

// Tests both sides of the price of 12: with 11 coins the payment is refused, with exactly 12 it
// goes through and leaves 0.
TEST(CharacterModifications, MoneyEqualToThePriceLeavesZeroAndTooLittleKeepsTheEditor)
{
    MorfShop shop;
    shop.town.hero->params.money = 11;
    shop.panel->start_skin_change();
    shop.panel->color_customizer().hue_slider().set_value(0.7f);
    shop.panel->on_update(0.1f);
    shop.panel->pay();
    EXPECT_EQ(shop.host.messages.back(), L"No money");
    EXPECT_TRUE(shop.actions.empty());
    // A refused payment leaves the edit as it was, so the player can still pay or cancel.
    EXPECT_EQ(shop.panel->modification(), 0);
    EXPECT_TRUE(shop.panel->color_customizer().visible());
    EXPECT_TRUE(shop.panel->pay_button().visible());
    EXPECT_EQ(shop.body()[0].hue, 0.7f) << "the preview stays until paid or cancelled";

    // The same edit is paid after the refusal, without starting it again or moving the slider.
    shop.town.hero->params.money = 12;
    shop.panel->pay();
    EXPECT_EQ(shop.town.hero->params.money, 0.0f);
    EXPECT_EQ(shop.actions.size(), 2u);
}

// Three ways to leave an unpaid edit must give the same result: the saved colours return, the
// editor and the pay button are hidden, and nothing is paid.
TEST(CharacterModifications, CancelClosingAndAnotherChangeUndoTheUnpaidPreview)
{
    MorfShop shop;
    const std::vector<sv::SubjectColor> saved = shop.body();
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; the panel
        // comes in as the argument.
        void (*leave)(sv::CharacterModificationsButtonsControl&);
    };
    const Case cases[] = {
        {"cancel", [](sv::CharacterModificationsButtonsControl& p) { p.cancel_edit_button().callback()(); }},
        {"close", [](sv::CharacterModificationsButtonsControl& p) { p.on_close(); }},
        {"another change", [](sv::CharacterModificationsButtonsControl& p) { p.start_hair_change(); }},
    };
    // The cases share one shop, so each starts from what the previous one left. That works only if
    // every undo is complete.
    for (const Case& c : cases) {
        shop.panel->start_skin_change();
        shop.panel->color_customizer().hue_slider().set_value(0.3f);
        shop.panel->on_update(0.1f);
        // A second edit in a later frame. The undo has to reach the colours from before the first
        // preview, not those of the frame before.
        shop.panel->color_customizer().darker_slider().set_value(0.2f);
        shop.panel->on_update(0.1f);
        // Without a visible preview the comparison after leaving would pass even if nothing had
        // been undone.
        ASSERT_NE(shop.body(), saved) << c.name;
        c.leave(*shop.panel);
        EXPECT_EQ(shop.body(), saved) << c.name;
        // This holds for the hair change too: the kid's body has a single colour and none for
        // hair, so the skin edit is undone and no new one opens.
        EXPECT_EQ(shop.panel->modification(), -1) << c.name;
        EXPECT_FALSE(shop.panel->pay_button().visible()) << c.name;
        EXPECT_FALSE(shop.panel->color_customizer().visible()) << c.name;
    }
    EXPECT_TRUE(shop.actions.empty());
    EXPECT_EQ(shop.town.hero->params.money, 30.0f);
}

// The kid's body has one colour, for the skin, so an eye change finds nothing to edit and the
// panel stays closed.
TEST(CharacterModifications, ABodyWithoutTheEditedColourChangesNothing)
{
    MorfShop shop;
    const std::vector<sv::SubjectColor> saved = shop.body();
    shop.panel->start_eye_change();
    EXPECT_EQ(shop.panel->modification(), -1);
    EXPECT_FALSE(shop.panel->pay_button().visible());
    EXPECT_FALSE(shop.panel->color_customizer().visible());
    // With no edit open, both a frame and a payment must leave the colours alone and announce
    // nothing.
    shop.panel->on_update(0.1f);
    shop.panel->pay();
    EXPECT_EQ(shop.body(), saved);
    EXPECT_TRUE(shop.actions.empty());
}

// Looks up the factory's row by name and makes a panel with it. The name of the row,
// character_modifications, differs from the building name morf that is passed to it.
TEST(CharacterModifications, TheFactoryRowMakesThePanel)
{
    MorfShop shop;
    for (const auto& row : sv::SNBuildingScreensFactory::rows()) {
        if (row.name != "character_modifications")
            continue;
        ASSERT_TRUE(row.make);
        const auto panel = row.make(shop.town.scene.get(), "morf");
        EXPECT_TRUE(boost::dynamic_pointer_cast<sv::CharacterModificationsButtonsControl>(panel));
        // Ends the test at the matching row, so the failure below is reached only when no row has
        // the name.
        return;
    }
    FAIL() << "no character_modifications row";
}
