// A dialog of the game GUI shown for a first-layer scene: its pages' action
// lists are read by the action language, run against the scene through the
// scene's page action dispatcher (conditions included), and its resources
// come from the scene's resources object.

#include "game/core/BaseScene.h"
#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogManager.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/ActionScene.h"
#include "game/logic/CustomAction.h"
#include "game/logic/DialogPageSceneActionDispatcher.h"
#include "game/logic/DialogResources.h"
#include "game/logic/SceneDialogs.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel_kiln/SystemFont.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

#include "ActionTestScene.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace {

using namespace orvel::kiln_game;

// Must equal the path that scene_dialog_path builds for scene "town" and dialog "greeting"; the
// second test checks this, and the property rows are written below it.
const std::string kBase = "root/scenes/town/dialogs/greeting";

// "node | key | value" below the dialog's base, in the scene's property file.
const char* const kGreeting[][3] = {
    {"", "pages_count", "2"},
    {"page_1", "duration", "1"},
    {"page_1/actions", "actions", "set_mark; spend_money"},
    {"page_1/actions/set_mark", "name", "greeted"},
    {"page_1/actions/spend_money", "value", "5"},
    {"page_1/actions/spend_money/conditions", "conditions", "have_mark"},
    {"page_1/actions/spend_money/conditions/have_mark", "name", "paid_before"},
    {"page_1/actions/spend_money/else_actions", "actions", "open_screen"},
    {"page_1/actions/spend_money/else_actions/open_screen", "name", "shop"},
    {"page_2", "duration", "1"},
    {"page_2/actions", "actions", "spend_money"},
    {"page_2/actions/spend_money", "value", "7"},
    {"page_2/actions/spend_money/conditions", "conditions", "have_mark"},
    {"page_2/actions/spend_money/conditions/have_mark", "name", "greeted"},
};

// A scene that records what reaches its bus as "action:argument" strings and keeps its marks up to
// date, so that conditions tested later in the same list see the effect of earlier actions.
class TownScene : public logic::BaseScene, public action_test::FakeScene
{
public:
    TownScene() : BaseScene("town")
    {
        // The cast below has no run-time check. It relies on actions sent under the id
        // "custom_action" being CustomAction objects.
        bus.register_handler(logic::ActionId("custom_action"), [this](const logic::BaseAction& a) {
            const NamedProperties& action = static_cast<const sun_vale::CustomAction&>(a).properties;
            std::string value;
            // The argument sits under "value" for spend_money and under "name" for the other
            // actions used here. Picking the wrong key would leave the recorded text without its
            // argument.
            action.get_value(action.name == "spend_money" ? "value" : "name", value);
            sent.push_back(action.name + ":" + value);
            if (action.name == "set_mark")
                marks.insert(value);
        });
    }
    std::vector<std::string> sent;
};

// Writes the dialog into a property file of its own for each test, registered under the manager id
// "town" that the scene's actions and the dialog both use.
class DialogOverScene : public controls_test::PropertyFixture
{
protected:
    void SetUp() override
    {
        controls_test::PropertyFixture::SetUp();
        // The base SetUp has to run first because the file is placed in its folder, and the
        // manager has to be registered before the rows are written through the id "town".
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager(
            "town", (folder / "town.xml").string());
        for (const auto& row : kGreeting) {
            const std::string node = row[0];
            // An empty node means the dialog's base itself: the first row puts pages_count on
            // kBase, while "page_1" becomes kBase + "/page_1".
            orvel::kiln::KilnPropertyHolder(node.empty() ? kBase : kBase + "/" + node, "town")
                .write(row[1], row[2]);
        }
    }
    void TearDown() override
    {
        // The font cache is reached through a free function and would keep its fonts past this
        // test, so it is emptied before the base fixture is taken down.
        orvel::kiln::system_font_cache().clear();
        controls_test::PropertyFixture::TearDown();
    }
};

// Drives a dialog directly, without a manager, through both pages. Page one ends by time and page
// two by an explicit next_page, so both ways of leaving a page are seen to run its action list.
TEST_F(DialogOverScene, PageActionsReachTheSceneWithTheirConditions)
{
    auto scene = boost::make_shared<TownScene>();
    auto resources = boost::make_shared<sun_vale::SceneResourcesObject>();
    scene->add_object(resources);
    // The dispatcher gets a weak reference, so the local scene pointer is what keeps the scene
    // alive during the test.
    auto dispatcher = boost::make_shared<sun_vale::DialogPageSceneActionDispatcher>(
        boost::weak_ptr<logic::BaseScene>(scene));
    const gui::DialogControl::ActionListReader reader =
        [](const std::string& text, const std::string& base, const std::string& manager_id,
           gui::DialogPage::ActionList& list) { sun_vale::read_action_list(text, base, manager_id, list); };
    auto dialog = boost::make_shared<gui::DialogControl>(
        nullptr, boost::make_shared<sun_vale::DialogResources>(resources), dispatcher, kBase, "town", reader,
        gui::DialogPage::SoundPlayer(), false, 0);
    int finished = 0;
    dialog->set_finished_callback([&] { ++finished; });
    ASSERT_EQ(dialog->pages().size(), 2u);

    // The first step uses up page one's duration of 1 and the zero-length step lets the change of
    // page complete without spending any of page two's time.
    dialog->update(1.0f);
    dialog->update(0.0f);
    // The first page's mark is set before its second record is tested; that
    // record's own condition fails and its else list runs.
    EXPECT_EQ(scene->sent, (std::vector<std::string>{"set_mark:greeted", "open_screen:shop"}));
    // The index counts from zero, so 1 is page_2. Its spend_money has not been sent yet: a page's
    // actions run when the page is left, not when it is shown.
    EXPECT_EQ(dialog->page_index(), 1);
    EXPECT_FALSE(dispatcher->busy);

    // Leaving the last page runs its list and then finishes the dialog. The condition asks for the
    // mark "greeted", which page one set, so this time spend_money itself goes out.
    dialog->next_page();
    EXPECT_EQ(finished, 1);
    // The 7 written to the property file comes back as "7.00" when it is read as a string, hence
    // the recorded text.
    EXPECT_EQ(scene->sent,
              (std::vector<std::string>{"set_mark:greeted", "open_screen:shop", "spend_money:7.00"}));
}

// Takes the same dialog through a manager's queue, then drops the scene while the dialog is still
// open.
TEST_F(DialogOverScene, TheScenesManagerQueuesTheDialogBoundToTheScene)
{
    auto scene = boost::make_shared<TownScene>();
    auto resources = boost::make_shared<sun_vale::SceneResourcesObject>();
    scene->add_object(resources);
    gui::DialogManager manager(
        {},
        [](const std::string& text, const std::string& base, const std::string& manager_id,
           gui::DialogPage::ActionList& list) { sun_vale::read_action_list(text, base, manager_id, list); },
        gui::DialogPage::SoundPlayer(), false);
    EXPECT_EQ(sun_vale::scene_dialog_path("town", "greeting"), kBase);
    sun_vale::push_scene_dialog(manager, scene, "greeting");
    sun_vale::push_scene_dialog(manager, {}, "greeting"); // no scene: nothing queued
    EXPECT_EQ(manager.queued_count(), 1u);
    // Pushing just queues the dialog. An update makes it current, and a step of zero does so
    // without using up any of the first page's time.
    manager.update(0.0f);
    ASSERT_TRUE(manager.has_dialog());
    // This shared pointer keeps the control usable for the checks below even after the manager
    // lets go of it.
    const boost::shared_ptr<gui::DialogControl> dialog = manager.current_dialog_control();
    EXPECT_EQ(dialog->base_path(), kBase);
    EXPECT_EQ(dialog->dialog_manager_id(), "town");

    manager.update(1.0f);
    manager.update(0.0f);
    EXPECT_EQ(scene->sent, (std::vector<std::string>{"set_mark:greeted", "open_screen:shop"}));

    // The dialog never keeps its scene: once the scene is gone the last
    // page's actions run nothing.
    const boost::weak_ptr<TownScene> watched = scene;
    // With both local references dropped, the weak pointer expires only if the manager, the
    // dialog, its dispatcher and its resources hold no owning reference to the scene.
    scene.reset();
    resources.reset();
    EXPECT_TRUE(watched.expired());
    // The dialog is on its last page, so this finishes it; the update that follows is when the
    // manager drops the finished dialog. Both must work although the scene is already destroyed.
    dialog->next_page();
    manager.update(0.0f);
    EXPECT_FALSE(manager.has_dialog());
}

} // namespace
