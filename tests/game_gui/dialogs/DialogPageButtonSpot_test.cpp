/*
 * Exercises a dialog button spot, which builds a button from its property node and hangs it on a
 * dialog control. The fixture writes keys to the node, a spot is made on it, and the tests then
 * look at the button, press it through its callback, or step its fade. Keys written after
 * construction reach the live spot as well, so some tests change the node halfway. Presses end in
 * a recording dispatcher; images come from a map whose log of requests tells scene from common
 * resources.
 */
#include "game/gui/dialogs/DialogPageButtonSpot.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/dialogs/DialogPageActionDispatcher.h"
#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/common/NamedProperties.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/ListText.h"
#include "orvel_kiln/SystemFont.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/game_gui/GameGuiTestSupport.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

namespace {

using orvel::kiln_game::NamedProperties;
using orvel::kiln_game::gui::ButtonWithSpots;
using orvel::kiln_game::gui::DialogPage;
using orvel::kiln_game::gui::DialogPageActionDispatcher;
using orvel::kiln_game::gui::DialogPageButtonSpot;
using orvel::kiln_game::gui::DialogResources;
using orvel::math::Point2;

const std::string kButtonPath = "root/scenes/test/dialogs/d/page_1/button";
const std::string kButtonManager = orvel::kiln::kCommonPropertyManagerId;

using FakeResources = dialog_test::MapResources;
using FakeDispatcher = dialog_test::RecordingDispatcher;
using dialog_test::read_actions;

class ButtonSpot : public controls_test::PropertyFixture
{
protected:
    void TearDown() override
    {
        // The default sound and the font cache are shared by the whole process, so what one test
        // leaves there would reach the next. The base fixture is torn down last.
        ButtonWithSpots::set_default_sound("");
        orvel::kiln::system_font_cache().clear();
        controls_test::PropertyFixture::TearDown();
    }
    void set(const std::string& key, const std::string& text, const std::string& path = kButtonPath)
    {
        orvel::kiln::KilnPropertyHolder holder(path, kButtonManager);
        holder.write(key, text);
    }
    // The spot is handed plain pointers to the fixture's dialog and resources, so it has to go
    // before the fixture does; a local in the test does. A null dispatcher is allowed.
    std::unique_ptr<DialogPageButtonSpot> make(DialogPageActionDispatcher* dispatcher,
                                               const std::string& path = kButtonPath)
    {
        return std::make_unique<DialogPageButtonSpot>(&resources, dispatcher, read_actions, &dialog, path,
                                                      kButtonManager, false);
    }

    orvel::kiln::Control dialog;
    FakeResources resources;
    FakeDispatcher dispatcher;
};

TEST_F(ButtonSpot, ListedTextAndImageSpotsAreMadeAndOtherKindsSkipped)
{
    set("button_spots", "text_1; image ;label");
    set("common_resource", "false", kButtonPath + "/spots/image");
    set("normal_image", "pic", kButtonPath + "/spots/image");
    resources.images["pic"] = controls_test::solid_image(30, 20);
    auto spot = make(&dispatcher);
    // text_1 counts as a text spot despite its number, and the blanks around image are trimmed, so
    // two of the three names are made; label is no kind the button knows.
    EXPECT_EQ(spot->button().spot_count(), 2u);
    EXPECT_EQ(spot->die_on_page(), 1);
    // The image spot's node chose scene resources.
    EXPECT_NE(std::find(resources.asked.begin(), resources.asked.end(), "pic/scene"), resources.asked.end());

    set("button_spots", "label");
    // The list is read again on the live spot, and its one name makes nothing.
    EXPECT_EQ(spot->button().spot_count(), 0u);
}

TEST_F(ButtonSpot, DialogButtonsTakeOnlyTheirOwnOrTheSharedDialogSound)
{
    ButtonWithSpots::set_default_sound("data/sounds/default_button_%state%");
    EXPECT_EQ(make(&dispatcher)->button().sound(), "") << "silent, whatever the application's default";
    set("sound", "data/sounds/dialog_button_%state%", "root/common/dialog/button");
    // A fresh node: the default read above is kept in the first one.
    EXPECT_EQ(make(&dispatcher, kButtonPath + "_2")->button().sound(), "data/sounds/dialog_button_%state%");
}

TEST_F(ButtonSpot, PositionPlacesTheSpotAndTheButtonInsideTheDialog)
{
    set("position", "40, 300");
    set("deep_level", "3");
    set("die_on_page", "2");
    auto spot = make(&dispatcher);
    EXPECT_EQ(spot->position(), Point2<int>(40, 300));
    EXPECT_EQ(spot->button().position(), Point2<int>(40, 300));
    EXPECT_EQ(spot->deep_level(), 3);
    EXPECT_EQ(spot->die_on_page(), 2);
}

TEST_F(ButtonSpot, PressHandsTheActionListToTheDispatcher)
{
    auto empty = make(&dispatcher);
    empty->button().callback()();
    // One dispatch holding an empty list, which differs from no dispatch at all.
    EXPECT_EQ(dispatcher.dispatched, std::vector<std::vector<std::string>>{{}}) << "an empty list is handed on";

    set("actions", "give_coin; close", kButtonPath + "/actions");
    auto spot = make(&dispatcher);
    spot->button().callback()();
    EXPECT_EQ(dispatcher.dispatched.back(), (std::vector<std::string>{"give_coin", "close"}));

    // Without a dispatcher a press runs nothing.
    auto alone = std::make_unique<DialogPageButtonSpot>(&resources, nullptr, read_actions, &dialog, kButtonPath, kButtonManager,
                                                        false);
    alone->button().callback()();
    // Still two: the empty list of the first spot and the filled one of the second.
    EXPECT_EQ(dispatcher.dispatched.size(), 2u);
}

TEST_F(ButtonSpot, ButtonIsLiveOnlyAtFullAlphaAndASnapshotStandsInWhileFading)
{
    set("button_spots", "image");
    set("normal_image", "pic", kButtonPath + "/spots/image");
    resources.images["pic"] = controls_test::solid_image(30, 20);
    auto spot = make(&dispatcher);
    EXPECT_EQ(spot->button().parent(), &dialog) << "attached at construction";

    // A page makes its spots invisible; the first update detaches.
    spot->set_alpha(0.0f);
    spot->fade(0.0f, 1.0f, 0.5f);
    // Half of the 0.5 seconds gives alpha 0.5, which is short of full, so the button is taken off
    // the dialog.
    spot->update(0.25f);
    EXPECT_EQ(spot->button().parent(), nullptr);
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(64, 64);
    Kiln::Graphics graphics(image.get());
    spot->draw(&graphics);
    ASSERT_TRUE(spot->snapshot());
    EXPECT_EQ(spot->snapshot()->GetWidth(), spot->button().dimensions().width);
    EXPECT_EQ(spot->button().parent(), nullptr) << "a snapshot leaves the button as it found it";
    const auto snapshot = spot->snapshot();
    // 0.25 + 0.25 completes the fade, and alpha 1 puts the button back.
    spot->update(0.25f);
    EXPECT_EQ(spot->button().parent(), &dialog);
    spot->draw(&graphics);
    EXPECT_EQ(spot->snapshot(), snapshot) << "kept until the spots change";

    // A hide detaches at its first update.
    spot->fade(1.0f, 0.0f, 1.0f);
    // A tenth of the hide leaves alpha at 0.9, already enough to detach.
    spot->update(0.1f);
    EXPECT_EQ(spot->button().parent(), nullptr);
    set("button_spots", "text");
    EXPECT_FALSE(spot->snapshot());
    // A live button at destruction leaves the dialog with it.
    spot->fade(1.0f, 1.0f, 0.0f);
    // A fade of no length from 1 to 1 finishes in an update of 0 seconds, so alpha is full and the
    // button attached before the spot is destroyed.
    spot->update(0.0f);
    ASSERT_EQ(spot->button().parent(), &dialog);
    spot.reset();
}

TEST_F(ButtonSpot, ALeftButtonTakesNoMoreInput)
{
    auto spot = make(&dispatcher);
    spot->update(0.0f);
    ASSERT_EQ(spot->button().parent(), &dialog);
    // Its page was left without it: the page may live on a little (its own
    // press left it), but the button is gone from the dialog for good.
    spot->on_leave_page();
    EXPECT_EQ(spot->button().parent(), nullptr);
    // Alpha is still full, which would otherwise attach the button again on an update; having left
    // the page outweighs it.
    spot->update(0.1f);
    EXPECT_EQ(spot->button().parent(), nullptr);
}

TEST_F(ButtonSpot, ThePageMakesButtonsByName)
{
    set("actions", "close", kButtonPath + "/actions");
    auto shared_dispatcher = boost::make_shared<FakeDispatcher>();
    const auto made = DialogPage::create_spot("button", kButtonPath, kButtonManager, nullptr,
                                              boost::make_shared<FakeResources>(), nullptr, shared_dispatcher,
                                              read_actions, false);
    // The factory returns the general spot type, so the cast shows that the name button picked
    // this class.
    auto* spot = dynamic_cast<DialogPageButtonSpot*>(made.get());
    ASSERT_NE(spot, nullptr);
    spot->on_press();
    EXPECT_EQ(shared_dispatcher->dispatched, std::vector<std::vector<std::string>>{{"close"}});
}

} // namespace
