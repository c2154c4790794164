#include "game/gui/dialogs/DialogManager.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/dialogs/DialogPageActionDispatcher.h"
#include "game/gui/dialogs/DialogPageSpot.h"
#include "game/gui/dialogs/DialogPageSpotMakers.h"
#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/spots/PlainBoxSpots.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/LogCapture.h"
#include "orvel_kiln/SystemFont.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/game_gui/GameGuiTestSupport.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"
#include "webstats/WebStatistics.h"
#include "win/dialogs.h"

#include "TestFiles.h"

namespace {

using orvel::kiln_game::NamedProperties;
using orvel::kiln_game::gui::DialogControl;
using orvel::kiln_game::gui::DialogManager;
using orvel::kiln_game::gui::DialogPage;
using orvel::kiln_game::gui::DialogPageActionDispatcher;
using orvel::kiln_game::gui::DialogResources;

const std::string kManager = orvel::kiln::kCommonPropertyManagerId;
const std::string kBase = "root/scenes/test/dialogs/intro";

// Writes "node | key | value" lines below the base into the dialog's
// manager.
void load_description(const std::string& base, const std::string& text)
{
    dialog_test::load_description(base, text, kManager);
}

std::vector<std::string> dialog_events()
{
    std::vector<std::string> found;
    for (const std::string& event : WebStatistics::instance().queued_events()) {
        const auto at = event.find("&value=dialog&base=");
        if (at != std::string::npos)
            found.push_back(event.substr(at + 7));
    }
    return found;
}

class DialogSystem : public controls_test::PropertyFixture
{
protected:
    // The dialog of tests/data/game_gui/intro_dialog.xml, in a copy that
    // stands as the common property file.
    void SetUp() override
    {
        controls_test::PropertyFixture::SetUp();
        const auto file = folder / "intro_dialog.xml";
        std::filesystem::copy_file(test_files::test_data_dir() / "game_gui" / "intro_dialog.xml", file);
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager(kManager, file.string());
        orvel::kiln::PropertyManagerSelecter::instance()->close_files();
    }
    void TearDown() override
    {
        orvel::kiln::system_font_cache().clear();
        controls_test::PropertyFixture::TearDown();
    }
    boost::shared_ptr<DialogControl> make_dialog(const std::string& base = kBase, bool editable = false)
    {
        auto dialog = boost::make_shared<DialogControl>(
            nullptr, resources, dispatcher, base, kManager, &dialog_test::read_actions,
            [this](const std::string& id, bool common) {
                sounds.push_back(id + (common ? "/common" : "/scene"));
                return 7;
            },
            editable, 0);
        dialog->set_finished_callback([this] { ++finished; });
        return dialog;
    }

    boost::shared_ptr<dialog_test::MapResources> resources = boost::make_shared<dialog_test::MapResources>();
    boost::shared_ptr<dialog_test::RecordingDispatcher> dispatcher =
        boost::make_shared<dialog_test::RecordingDispatcher>();
    std::vector<std::string> sounds;
    int finished = 0;
};

TEST_F(DialogSystem, ThreePageDialogRunsToItsEnd)
{
    auto dialog = make_dialog();
    ASSERT_EQ(dialog->pages().size(), 3u);
    DialogPage* page = dialog->current_page();
    // "mystery_1" is of no known kind: no spot.
    ASSERT_EQ(page->spots().size(), 2u);
    const auto color = page->spots().at("color_1");
    EXPECT_EQ(color->alpha(), 0.0f);

    // Timed action: the show at 0.5 s sets alpha 1 at once (show_time 0).
    dialog->update(0.25f);
    EXPECT_EQ(color->alpha(), 0.0f);
    EXPECT_EQ(page->spots().at("color_2")->alpha(), 1.0f);
    dialog->update(0.25f);
    EXPECT_EQ(color->alpha(), 1.0f);
    // Duration 1: complete at the update reaching it, left at the next one.
    dialog->update(0.5f);
    EXPECT_TRUE(page->is_complete());
    EXPECT_EQ(dialog->current_page(), page);
    dialog->update(0.0f);
    EXPECT_EQ(dispatcher->ran(), (std::vector<std::string>{"greet"}));

    // Names carried over: color_1 lives to page 3, color_2 stayed on page 1;
    // its page-2 actions (a hide) come from page_2_actions below its node.
    page = dialog->current_page();
    EXPECT_EQ(dialog->page_index(), 1);
    ASSERT_TRUE(page->spots().count("page_1_color_1"));
    EXPECT_EQ(page->spots().at("page_1_color_1"), color);
    EXPECT_FALSE(page->spots().count("color_2"));
    EXPECT_EQ(color->alpha(), 0.0f);

    // Page ended by its sound: it started at the first update, and once it
    // no longer plays the page is complete although its duration is 10.
    EXPECT_EQ(sounds, (std::vector<std::string>{"hello/scene"}));
    dialog->update(0.1f);
    EXPECT_TRUE(page->is_complete());
    dialog->update(0.1f);
    EXPECT_EQ(dispatcher->ran(), (std::vector<std::string>{"greet", "spend_money"}));
    page = dialog->current_page();
    EXPECT_EQ(page->spots().count("page_1_color_1"), 1u);
    EXPECT_EQ(color->alpha(), 1.0f);

    // A double click on the last page: the dialog ends and pays once.
    controls_test::Pointer pointer;
    pointer.move({dialog.get()}, 5, 5);
    pointer.press({dialog.get()});
    pointer.press({dialog.get()});
    dialog->next_page();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dispatcher->ran(), (std::vector<std::string>{"greet", "spend_money", "spend_money", "close"}));
    EXPECT_TRUE(dialog->finished());
}

// A page's own actions that ask for the next page (as the scene action
// "current_dialog_next_page" does) turn it once their page is left: the
// page's actions run once, and the turn leaves the following page.
TEST_F(DialogSystem, APageWhoseActionsTurnThePageIsLeftOnce)
{
    struct Case
    {
        const char* description;
        int page_index;
        int finished;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"page_1/actions | actions | greet; turn", 2, 0, {"greet", "turn", "spend_money"}},
        // Two requests during one list make one turn.
        {"page_1/actions | actions | greet; turn; turn", 2, 0, {"greet", "turn", "turn", "spend_money"}},
        // Every page turns itself: one call ends the dialog, reported once.
        {"page_1/actions | actions | greet; turn\npage_2/actions | actions | spend_money; turn\n"
         "page_3/actions | actions | close; turn",
         3,
         1,
         {"greet", "turn", "spend_money", "turn", "close", "turn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        load_description(kBase, "page_1/actions | actions | greet\npage_2/actions | actions | spend_money\n"
                                "page_3/actions | actions | spend_money; close");
        load_description(kBase, c.description);
        finished = 0;
        dispatcher->dispatched.clear();
        dispatcher->busy_seen.clear();
        auto dialog = make_dialog();
        int depth = 0;
        dispatcher->on_dispatch = [&](const dialog_test::ActionList& actions) {
            // Bounded here, so a dialog that recurses fails instead of
            // overflowing the stack.
            if (depth > 8) {
                ADD_FAILURE() << "the page is turned from inside its own actions";
                return;
            }
            ++depth;
            for (const auto& action : actions)
                if (action->name == "turn")
                    dialog->next_page();
            --depth;
        };
        dialog->next_page();
        dispatcher->on_dispatch = nullptr;
        EXPECT_EQ(dialog->page_index(), c.page_index);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(dialog->finished(), c.finished == 1);
        EXPECT_EQ(dispatcher->ran(), c.ran);
        // The busy flag is clear again for the spots' own lists.
        EXPECT_FALSE(dispatcher->busy);
    }
}

TEST_F(DialogSystem, SkipLockAndContextPressSkipping)
{
    // Page 3 may not be skipped; a right click stops there.
    load_description(kBase, "page_3 | can_skip | false");
    auto dialog = make_dialog();
    controls_test::Pointer pointer;
    pointer.move({dialog.get()}, 5, 5);
    pointer.press({dialog.get()});
    EXPECT_EQ(dialog->page_index(), 0) << "the skip lock holds the first half second";
    dialog->update(0.3f);
    controls_test::dispatch({dialog.get()}, orvel::kiln::ContextPressEvent(pointer.input));
    EXPECT_EQ(dialog->page_index(), 0);
    dialog->update(0.3f);
    EXPECT_EQ(dialog->skip_lock(), 0.0f);
    controls_test::dispatch({dialog.get()}, orvel::kiln::ContextPressEvent(pointer.input));
    EXPECT_EQ(dialog->page_index(), 2);
    EXPECT_EQ(finished, 0);
    pointer.press({dialog.get()});
    EXPECT_EQ(dialog->page_index(), 2);

    // Every page skippable: one right click ends the dialog, reported once.
    load_description(kBase, "page_3 | can_skip | true\n | deny_skip | 0");
    auto second = make_dialog();
    controls_test::dispatch({second.get()}, orvel::kiln::ContextPressEvent(pointer.input));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(second->finished());
}

TEST_F(DialogSystem, InputTransparency)
{
    load_description(kBase, " | deny_skip | 0\npage_1 | spots | color_1\npage_1/color_1 | actions | show");
    auto dialog = make_dialog();
    controls_test::Pointer pointer;
    // Opaque dialog: every cursor event is kept.
    orvel::kiln::PositionEvent move(pointer.input, {0, 0});
    EXPECT_TRUE(static_cast<bool>(dialog->handle(move)));

    load_description(kBase, " | input_transparancy | true\n | non_transparent_spots | true");
    dialog->update(0.0f);
    // Over the visible spot (10..30) the event is kept, elsewhere it passes.
    pointer.input.set_cursor_position(15, 15);
    EXPECT_TRUE(static_cast<bool>(dialog->handle(orvel::kiln::PositionEvent(pointer.input, {0, 0}))));
    pointer.input.set_cursor_position(200, 200);
    EXPECT_FALSE(static_cast<bool>(dialog->handle(orvel::kiln::PositionEvent(pointer.input, {0, 0}))));
    // A spot at alpha 0 never stops it.
    dialog->current_page()->spots().at("color_1")->set_alpha(0.0f);
    pointer.input.set_cursor_position(15, 15);
    EXPECT_FALSE(static_cast<bool>(dialog->handle(orvel::kiln::PositionEvent(pointer.input, {0, 0}))));
    // A page saying "non_transparent" keeps them.
    load_description(kBase, "page_1 | input_transparancy | non_transparent");
    EXPECT_TRUE(static_cast<bool>(dialog->handle(orvel::kiln::PositionEvent(pointer.input, {0, 0}))));
    // An event already handled by another control is left alone.
    orvel::kiln::PositionEvent handled(pointer.input, {0, 0});
    handled.set_handled(1);
    EXPECT_FALSE(static_cast<bool>(dialog->handle(handled)));
}

TEST_F(DialogSystem, PageCountIsCappedAt25)
{
    load_description(kBase, " | pages_count | 30");
    EXPECT_EQ(make_dialog()->pages().size(), 25u);
    EXPECT_EQ(make_dialog()->pages().back()->path(), kBase + "/page_25");
    load_description(kBase, " | pages_count | 0");
    auto empty = make_dialog();
    EXPECT_TRUE(empty->pages().empty());
    EXPECT_TRUE(empty->try_next_page());
    empty->next_page();
    EXPECT_EQ(finished, 0);
}

TEST_F(DialogSystem, ManagerShowsDialogsInPushOrderAndReportsThem)
{
    const std::string second = "root/scenes/test/dialogs/other";
    load_description(second, " | pages_count | 1");
    int started = 0;
    DialogManager manager([&] { ++started; }, &dialog_test::read_actions, DialogPage::SoundPlayer(), false);
    const auto before = dialog_events().size();
    manager.push_dialog(resources, dispatcher, kBase, kManager, nullptr);
    manager.push_dialog(resources, dispatcher, second, kManager, nullptr);
    EXPECT_FALSE(manager.has_dialog());
    auto events = dialog_events();
    ASSERT_EQ(events.size(), before + 2);
    EXPECT_EQ(events[before], "dialog&base=" + kBase + "&action=begin");
    EXPECT_EQ(events[before + 1], "dialog&base=" + second + "&action=begin");

    manager.update(0.0f);
    ASSERT_TRUE(manager.has_dialog());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(manager.current_dialog_control()->base_path(), kBase);
    manager.current_dialog_control()->next_page();
    manager.current_dialog_control()->next_page();
    manager.current_dialog_control()->next_page();
    manager.current_dialog_control()->next_page();
    // The end is seen at the next update, which starts the second dialog.
    manager.update(0.0f);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(manager.current_dialog_control()->base_path(), second);
    events = dialog_events();
    ASSERT_EQ(events.size(), before + 3);
    EXPECT_EQ(events.back(), "dialog&base=" + kBase + "&action=end");
    EXPECT_EQ(dispatcher->ran().size(), 4u) << "greet, spend_money, spend_money, close: once each";

    // clear reports nothing.
    manager.clear();
    EXPECT_FALSE(manager.has_dialog());
    EXPECT_EQ(dialog_events().size(), before + 3);
}

TEST_F(DialogSystem, DesignModeInsertsAndDeletesPages)
{
    load_description(kBase, "page_2/color_1 | die_on_page | 2\npage_3/color_1/page_4_actions | actions | hide");
    DialogManager manager({}, &dialog_test::read_actions, DialogPage::SoundPlayer(), true);
    manager.push_dialog(resources, dispatcher, kBase, kManager, nullptr);
    manager.update(0.0f);
    std::vector<std::string> items;
    manager.page_menu_items(kBase + "/page_2/color_1", items);
    manager.page_menu_items(kBase + "/page_0", items);
    EXPECT_TRUE(items.empty());
    manager.page_menu_items(kBase + "/page_2", items);
    EXPECT_EQ(items, (std::vector<std::string>{"Insert Page", "Delete Page"}));

    // The question goes through the platform's message box.
    std::vector<std::wstring> asked;
    auto previous = platform::set_message_box_chooser([&](const std::wstring& text, const std::wstring& caption, UINT) {
        asked.push_back(text + L" | " + caption);
        return IDYES;
    });
    manager.page_menu_command("Insert Page", kBase + "/page_2");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], L"Вставить страницу? | Вставка страницы");
    manager.update(0.0f);
    platform::set_message_box_chooser(previous);

    orvel::properties::PropertyManager* pm = orvel::kiln::PropertyManagerSelecter::instance()->property_manager(kManager);
    auto value = [&](const std::string& path, const std::string& key) {
        auto node = pm->find_properties(path);
        auto* property = node ? node->own_property(key) : nullptr;
        return property ? property->value() : std::string("<none>");
    };
    EXPECT_EQ(value(kBase, "pages_count"), "4");
    // The new page 2 starts without a description.
    EXPECT_NE(value(kBase + "/page_2", "duration"), "10");
    EXPECT_NE(value(kBase + "/page_2", "spots"), "color_1");
    EXPECT_EQ(value(kBase + "/page_3", "duration"), "10");
    EXPECT_EQ(value(kBase + "/page_3/color_1", "die_on_page"), "3");
    EXPECT_EQ(value(kBase + "/page_4/color_1/page_5_actions", "actions"), "hide");
    EXPECT_EQ(value(kBase + "/page_1/color_1/page_4_actions", "actions"), "show");
    ASSERT_TRUE(manager.has_dialog());
    EXPECT_EQ(manager.current_dialog_control()->pages().size(), 4u);

    // Refused while the showing dialog is bound to the nodes.
    manager.delete_page(kBase, kManager, 1);
    EXPECT_EQ(value(kBase, "pages_count"), "4");
    // Deleting the new page 2 returns to the original numbering.
    manager.clear();
    manager.delete_page(kBase, kManager, 1);
    EXPECT_EQ(value(kBase, "pages_count"), "3");
    EXPECT_EQ(value(kBase + "/page_2", "duration"), "10");
    EXPECT_EQ(value(kBase + "/page_2/color_1", "die_on_page"), "2");
    EXPECT_EQ(value(kBase + "/page_3/color_1/page_4_actions", "actions"), "hide");
    EXPECT_EQ(value(kBase + "/page_1/color_1/page_3_actions", "actions"), "show");
    EXPECT_EQ(value(kBase + "/page_1/color_1/page_2_actions", "actions"), "hide");
    EXPECT_EQ(pm->find_properties(kBase + "/page_4"), nullptr);
}

// A spot made by a registered maker: records its input and leave calls.
class RecordingSpot : public orvel::kiln_game::gui::DialogPageSpot
{
public:
    RecordingSpot(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    int die_on_page() override { return 1; }
    bool inside(const orvel::math::Point2<int>&) override { return true; }
    bool on_select_press(const orvel::math::Point2<int>&) override
    {
        log_->push_back("press " + name_);
        return answer;
    }
    void on_leave_page() override { log_->push_back("left " + name_); }
    bool answer = false;

protected:
    void on_draw(Kiln::Graphics*) override {}

private:
    std::string name_;
    std::vector<std::string>* log_;
};

TEST_F(DialogSystem, PageInputOrderFollowsDeepLevelThenNameAndSpotsListEdits)
{
    std::vector<std::string> log;
    std::map<std::string, boost::shared_ptr<RecordingSpot>> made;
    DialogPage::set_spot_maker("button", [&](const std::string& path, const std::string&, DialogControl*,
                                             const boost::shared_ptr<DialogResources>&,
                                             const boost::shared_ptr<DialogPageActionDispatcher>&,
                                             const DialogPage::ActionListReader&, bool) {
        auto spot = boost::make_shared<RecordingSpot>(path.substr(path.rfind('/') + 1), &log);
        made[path.substr(path.rfind('/') + 1)] = spot;
        return spot;
    });
    load_description(kBase, " | pages_count | 1\npage_1 | spots | button_2; button_1; button_3; color_1");
    auto dialog = make_dialog();
    DialogPage* page = dialog->current_page();
    ASSERT_EQ(page->spots().size(), 4u);
    for (auto& [name, spot] : made)
        spot->set_alpha(1.0f);
    made["button_3"]->set_deep_level(-1);
    made["button_2"]->answer = true;
    // Deep level first, equal levels in name order; the first true stops.
    EXPECT_TRUE(page->on_select_press({1, 1}));
    EXPECT_EQ(log, (std::vector<std::string>{"press button_3", "press button_1", "press button_2"}));
    // A spot at alpha 0 gets nothing.
    log.clear();
    made["button_3"]->set_alpha(0.0f);
    page->on_select_press({1, 1});
    EXPECT_EQ(log.front(), "press button_1");

    // Editing the list keeps the spots still named, kills the others and
    // makes the new ones invisible.
    const auto kept = page->spots().at("button_1");
    const auto dropped = page->spots().at("button_2");
    load_description(kBase, "page_1 | spots | button_1; color_2");
    EXPECT_EQ(page->spots().at("button_1"), kept);
    EXPECT_TRUE(dropped->is_dead());
    EXPECT_EQ(page->spots().at("color_2")->alpha(), 0.0f);
    EXPECT_FALSE(page->spots().count("color_1"));

    // Leaving the last page tells every spot.
    log.clear();
    dialog->next_page();
    EXPECT_EQ(log, (std::vector<std::string>{"left button_1"}));
    DialogPage::set_spot_maker("button", {});
    EXPECT_FALSE(DialogPage::create_spot("button", kBase + "/x", kManager, nullptr, nullptr, nullptr, nullptr, {},
                                         false));
    // Later tests get the library's own makers back.
    orvel::kiln_game::gui::register_dialog_page_spot_makers();
}

TEST_F(DialogSystem, DesignModeGivesADialogWithoutDescriptionTheDefaultOne)
{
    load_description("root/common/default_dialog", " | pages_count | 2\npage_1 | duration | 3");
    const std::string fresh = "root/scenes/test/dialogs/fresh";
    DialogManager manager({}, &dialog_test::read_actions, DialogPage::SoundPlayer(), true);
    manager.push_dialog(resources, dispatcher, fresh, kManager, nullptr);
    manager.update(0.0f);
    ASSERT_TRUE(manager.has_dialog());
    EXPECT_EQ(manager.current_dialog_control()->pages().size(), 2u);
    EXPECT_EQ(manager.current_dialog_control()->current_page()->duration(), 3.0f);

    // Outside design mode nothing is copied.
    DialogManager plain({}, &dialog_test::read_actions, DialogPage::SoundPlayer(), false);
    plain.push_dialog(resources, dispatcher, "root/scenes/test/dialogs/bare", kManager, nullptr);
    plain.update(0.0f);
    EXPECT_EQ(plain.current_dialog_control()->pages().size(), 1u);
    EXPECT_EQ(plain.current_dialog_control()->current_page()->duration(), 0.0f);
}

// A dialog without a design waited, full screen and invisible, for the
// click that closes it: it shows a plain panel naming it, centred, and says
// why in the log. A designed one has none.
TEST_F(DialogSystem, ADialogWithoutADesignIsDrawnAsAPlainPanel)
{
    orvel::LogCapture log("kiln_game.Dialog");
    const auto bare = make_dialog("root/scenes/test/dialogs/bare");
    bare->set_dimensions({640, 480});
    ASSERT_TRUE(bare->plain_panel());
    EXPECT_EQ(log.count("dialog design \"root/scenes/test/dialogs/bare\" is missing"), 1u) << log.text();
    orvel::math::Dimensions2<int> size;
    bare->plain_panel()->dimensions(size);
    ASSERT_GT(size.width, 0);
    ASSERT_GT(size.height, 0);

    Kiln::MemoryImage target;
    target.Create(640, 480);
    target.FillRect(Kiln::Rect(0, 0, 640, 480), Kiln::Color(0, 0, 0, 0), 0);
    {
        Kiln::Graphics graphics(&target);
        bare->draw_to(&graphics, 0, 0);
    }
    const auto pixel = [&target](int x, int y) {
        return target.GetBits()[static_cast<std::size_t>(y) * 640u + static_cast<std::size_t>(x)];
    };
    EXPECT_NE(pixel(320, 240), 0u) << "the panel in the middle";
    EXPECT_EQ(pixel(2, 2), 0u) << "nothing in the corner";

    // The click it waits for still closes it.
    bare->next_page();
    EXPECT_EQ(finished, 1);

    EXPECT_TRUE(make_dialog("root/scenes/test/dialogs/bare")->plain_panel())
        << "shown again, though the first showing left the node with its defaults";
    EXPECT_FALSE(make_dialog()->plain_panel()) << "a designed dialog draws its pages only";
    EXPECT_EQ(log.count("is missing"), 2u);
}

} // namespace
