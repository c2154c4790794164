// The three-page dialog of the scene file tests/data/game_gui/village.xml,
// with a spot of every kind among its pages, a sound and a picture unloaded
// with its page, shown by the dialog manager on a screen and walked by
// input injected through the screen system's input processor: an answer of
// its question, then the button of each following page. The page action
// dispatcher is a recording fake that, like a scene, turns the showing
// dialog on for "current_dialog_next_page".

#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogManager.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/dialogs/DialogPageButtonSpot.h"
#include "game/gui/dialogs/DialogPageQuestionSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "tests/game_gui/GameGuiTestSupport.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvel::kiln_game::gui::DialogControl;
using orvel::kiln_game::gui::DialogManager;
using orvel::kiln_game::gui::DialogPage;
using orvel::kiln_game::gui::DialogPageButtonSpot;
using orvel::kiln_game::gui::DialogPageQuestionSpot;
using Names = std::vector<std::string>;

class DialogFixture : public dialog_test::DialogFiles
{
protected:
    void SetUp() override
    {
        dialog_test::DialogFiles::SetUp();
        app = std::make_unique<gui_test::TestApp>();
        system = std::make_unique<orvel::kiln::ScreenSystem>(&app->widgets());
        screen = boost::make_shared<gui_test::LogScreen>(log, "s");
        system->push(screen);
        system->calculate();
        screen->control().set_dimensions({1280, 768});
        canvas.Create(1280, 768);
        // The scene's part: the started dialog goes on the screen, and the
        // action "current_dialog_next_page" turns it on.
        manager = std::make_unique<DialogManager>(
            [this] { screen->control().attach(manager->current_dialog_control().get()); },
            &dialog_test::read_actions,
            [this](const std::string& id, bool common) {
                sounds.push_back(id + (common ? "/common" : "/scene"));
                return 0;
            },
            false);
        dispatcher->on_dispatch = [this](const dialog_test::ActionList& actions) {
            for (const auto& action : actions)
                if (action->name == "current_dialog_next_page" && manager->current_dialog_control())
                    manager->current_dialog_control()->next_page();
        };
    }
    void TearDown() override
    {
        dispatcher->on_dispatch = nullptr;
        manager.reset();
        screen.reset();
        system.reset();
        app.reset();
        dialog_test::DialogFiles::TearDown();
    }

    // One frame: the manager updates the dialog, then the screen is drawn
    // (spots render their pictures when first drawn).
    void frame(float seconds)
    {
        manager->update(seconds);
        Kiln::Graphics graphics(&canvas);
        screen->control().draw_to(&graphics, 0, 0);
    }
    void click(int x, int y)
    {
        orvel::kiln::KilnInputProcessor& input = *system->input_processor();
        input.mouse_moved(x, y);
        input.mouse_pressed(x, y, 1);
        input.mouse_released(x, y, 1);
    }
    DialogControl* dialog() const { return manager->current_dialog_control().get(); }
    Names spot_names() const
    {
        Names names;
        for (const auto& [name, made] : dialog()->current_page()->spots())
            names.push_back(name);
        return names;
    }
    template <class Spot> Spot* spot(const std::string& name) const
    {
        const auto& spots = dialog()->current_page()->spots();
        const auto found = spots.find(name);
        return found == spots.end() ? nullptr : dynamic_cast<Spot*>(found->second.get());
    }

    std::unique_ptr<gui_test::TestApp> app;
    std::unique_ptr<orvel::kiln::ScreenSystem> system;
    gui_test::Log log;
    boost::shared_ptr<gui_test::LogScreen> screen;
    std::unique_ptr<DialogManager> manager;
    std::vector<std::string> sounds;
    Kiln::MemoryImage canvas;
};

TEST_F(DialogFixture, ThreePagesWalkedByAnAnswerAndTwoButtons)
{
    const std::string base = dialog_path("merchant");
    dispatcher->failing.insert(base + "/page_1/question/actions/haggle/active");
    manager->push_dialog(resources, dispatcher, base, kScene, nullptr);
    frame(0.0f);
    ASSERT_TRUE(manager->has_dialog());
    const boost::weak_ptr<DialogControl> shown = manager->current_dialog_control();
    EXPECT_EQ(dialog()->parent(), &screen->control());
    ASSERT_EQ(dialog()->pages().size(), 3u);
    // The buttons of the pages to come are made with the dialog, but take
    // no input and are not drawn before their page shows them.
    for (const auto& page : dialog()->pages()) {
        for (const auto& [name, made] : page->spots()) {
            if (auto* later = dynamic_cast<DialogPageButtonSpot*>(made.get())) {
                EXPECT_EQ(later->button().parent(), nullptr) << page->path() << " " << name;
            }
        }
    }

    // Page 1: the answer whose conditions do not hold is not offered.
    EXPECT_EQ(spot_names(), (Names{"color", "image", "question", "text"}));
    auto* question = spot<DialogPageQuestionSpot>("question");
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->answers().size(), 2u);
    EXPECT_EQ(question->answers()[0]->name, "buy");
    EXPECT_EQ(question->answers()[0]->text, L"A sword, please");
    EXPECT_EQ(question->answers()[1]->name, "leave");
    // A click while the skip lock runs and the question still fades in
    // changes nothing.
    const auto buy = question->answer_rect(0);
    ASSERT_GT(buy.width(), 0);
    click(buy.x1 + buy.width() / 2, buy.y1 + buy.height() / 2);
    EXPECT_EQ(dialog()->page_index(), 0);
    EXPECT_TRUE(dispatcher->dispatched.empty());
    frame(0.3f);
    frame(0.3f);
    EXPECT_EQ(question->alpha(), 1.0f);

    // The answer's actions, then the page's own, and page 2 shows.
    click(buy.x1 + buy.width() / 2, buy.y1 + buy.height() / 2);
    EXPECT_EQ(dispatcher->dispatched, (std::vector<Names>{{"spend_money", "give_sword"}, {"greet"}}));
    EXPECT_EQ(dialog()->page_index(), 1);
    // The picture asked to be unloaded with its page.
    EXPECT_EQ(resources->released, Names{"portrait/scene"});

    // Page 2 cannot be skipped: a click beside its button does nothing.
    // Its bell rings at its first update; the shade lives to the end.
    frame(0.05f);
    frame(0.05f);
    EXPECT_EQ(spot_names(), (Names{"animation", "animation_3d", "button", "page_1_color"}));
    EXPECT_EQ(sounds, Names{"shop_bell/scene"});
    auto* button = spot<DialogPageButtonSpot>("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->button().parent(), dialog()) << "live at full alpha";
    click(20, 20);
    EXPECT_EQ(dialog()->page_index(), 1);
    EXPECT_EQ(dispatcher->dispatched.size(), 2u);
    // Its button runs its actions; the scene turns the page. The button
    // goes with its page: the second click of a double click hits the next
    // page, whose button is not live before that page's first update.
    click(160, 165);
    click(160, 165);
    EXPECT_EQ(
        dispatcher->dispatched,
        (std::vector<Names>{
            {"spend_money", "give_sword"}, {"greet"}, {"open_shop", "current_dialog_next_page"}, {"thank"}}));
    EXPECT_EQ(dialog()->page_index(), 2);

    // Page 3: its button closes the dialog; the manager takes it off the
    // screen at its next update.
    frame(0.05f);
    frame(0.05f);
    EXPECT_EQ(spot_names(), (Names{"baloon", "button_2", "page_1_color", "text"}));
    click(20, 20);
    EXPECT_EQ(dialog()->page_index(), 2);
    // A double click on the last page's button pays once.
    click(160, 165);
    click(160, 165);
    ASSERT_EQ(dispatcher->dispatched.size(), 6u);
    EXPECT_EQ(dispatcher->dispatched[4], (Names{"wave", "current_dialog_next_page"}));
    EXPECT_EQ(dispatcher->dispatched[5], Names{"bye"});
    ASSERT_TRUE(manager->current_dialog_control());
    EXPECT_TRUE(dialog()->finished());
    frame(0.05f);
    EXPECT_FALSE(manager->has_dialog());
    EXPECT_TRUE(shown.expired());
    EXPECT_TRUE(screen->control().widget()->Children().empty());
    // The dialog marks the dispatcher busy while it runs a page's list; the
    // spots hand theirs on directly.
    EXPECT_EQ(dispatcher->busy_seen, (std::vector<bool>{false, true, false, true, false, true}));
    // Further clicks reach nothing.
    click(160, 165);
    EXPECT_EQ(dispatcher->dispatched.size(), 6u);
}

} // namespace

// An answer whose actions turn the page: the click that chose it is spent
// on that turn and does not skip the next page too.
TEST_F(DialogFixture, AnAnswerThatTurnsThePageTurnsItOnce)
{
    const std::string base = dialog_path("merchant");
    dialog_test::load_description(
        base,
        "page_1/question/actions/leave | actions | say_goodbye; current_dialog_next_page\n"
        "page_2 | can_skip | true",
        kScene);
    manager->push_dialog(resources, dispatcher, base, kScene, nullptr);
    frame(0.0f);
    ASSERT_TRUE(manager->has_dialog());
    frame(0.3f);
    frame(0.3f);
    auto* question = spot<DialogPageQuestionSpot>("question");
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->answers().size(), 3u);
    ASSERT_EQ(question->answers()[2]->name, "leave");
    EXPECT_EQ(dialog()->skip_lock(), 0.0f);
    const auto leave = question->answer_rect(2);
    ASSERT_GT(leave.width(), 0);

    click(leave.x1 + leave.width() / 2, leave.y1 + leave.height() / 2);
    EXPECT_EQ(dispatcher->dispatched,
              (std::vector<Names>{{"say_goodbye", "current_dialog_next_page"}, {"greet"}}));
    EXPECT_EQ(dialog()->page_index(), 1);
    EXPECT_FALSE(dialog()->finished());
}
