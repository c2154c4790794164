// The second layer's small scene objects at work in a town: the tasks
// object's switches and "activate_task_set", and the screens the objects
// open through the layer's makers (fakes here, the previous makers put
// back), the duel falling back to the first layer's screen.

#include "ash_hollow/catalogues/AHSpellsSceneObject.h"
#include "ash_hollow/duel/AHDuelOpponentsSceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "ash_hollow/tasks/AHTasksSceneObject.h"

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"

#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
namespace ah = orvel::kiln_game::ash_hollow;

class DayEndingHero : public RecordingHero
{
public:
    // Counts the calls, so a day ended twice would show as well as one not ended.
    void on_time_units_exhausted() override { ++days_ended; }
    int days_ended = 0;
};

class FakeText : public ah::OperationImpossibleTextView
{
public:
    // Keeps the texts in order, so a text that came too early can be noticed.
    void show_text(const std::wstring& text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

// Installs a maker for the test's lifetime and puts the previous one back.
template <class Maker> class MakerSwitch
{
public:
    // The previous maker is copied before the slot is overwritten; members are set in the order of
    // their declaration, and the body runs last.
    MakerSwitch(Maker& slot, const Maker& maker) : slot_(slot), previous_(slot) { slot_ = maker; }
    // Runs even when a failed ASSERT leaves the test early, so later tests do not meet a fake. Two
    // switches on one slot unwind in reverse order.
    ~MakerSwitch() { slot_ = previous_; }
    // A copy would put the previous maker back a second time, perhaps over a newer one.
    MakerSwitch(const MakerSwitch&) = delete;
    MakerSwitch& operator=(const MakerSwitch&) = delete;

private:
    Maker& slot_;
    Maker previous_;
};

const char* const small_objects_xml = "<root><scenes><town/></scenes></root>";

TEST(SmallSceneObjects, TheTasksObjectEndsTheDayOnActivateTaskSetWhileActive)
{
    Town town(small_objects_xml);
    const auto hero = town.add<DayEndingHero>();
    const auto tasks = town.add<ah::AHTasksSceneObject>();
    // All three switches are off for this layer's tasks object.
    EXPECT_FALSE(tasks->uses_trophy_room_screen());
    EXPECT_FALSE(tasks->uses_task_winner_screen());
    EXPECT_FALSE(tasks->uses_survey());
    town.send(action("activate_task_set", {{"name", "set1"}}));
    // Sent while the object is active, to show that it does not end a day as well: the count below
    // stays at 1.
    town.send(action("show_survey_screen", {}));
    EXPECT_EQ(hero->days_ended, 1);
    // Once out of the scene the object must no longer react, so the second activation leaves the
    // count alone.
    town.scene->remove_object(tasks.get());
    town.send(action("activate_task_set", {{"name", "set1"}}));
    EXPECT_EQ(hero->days_ended, 1);
}

TEST(SmallSceneObjects, ScreensComeFromTheLayersMakers)
{
    Town town(small_objects_xml);
    // Every fake returns this same control, so the pointer alone does not tell which maker ran;
    // the asked list does.
    const auto screen = boost::make_shared<orvel::kiln::Control>();
    std::vector<std::string> asked;
    MakerSwitch spells_switch(ah::spells_book_screen_maker(),
                              ah::SpellsBookScreenMaker([&](sun_vale::Scene* scene, const std::string& group) {
                                  EXPECT_EQ(scene, town.scene.get());
                                  // The group is passed on to the maker unchanged, which gives
                                  // "spells:fire" at the end.
                                  asked.push_back("spells:" + group);
                                  return screen;
                              }));
    MakerSwitch tasks_switch(ah::tasks_screen_maker(), ah::TasksScreenMaker([&](sun_vale::Scene&) {
                                 asked.push_back("tasks");
                                 return screen;
                             }));
    const auto spells = town.add<ah::AHSpellsSceneObject>();
    EXPECT_EQ(spells->create_screen_control(town.scene.get(), "fire"), screen);
    EXPECT_EQ(town.add<ah::AHTasksSceneObject>()->create_screen_control(*town.scene), screen);

    const auto duel = town.add<ah::AHDuelOpponentsSceneObject>();
    {
        // The inner scope ends this switch before the fallback is tried, so the slot is free for
        // the empty maker.
        MakerSwitch duel_switch(ah::layer_duel_screen_maker(), sun_vale::DuelScreenMaker([&](sun_vale::Scene*) {
                                    asked.push_back("duel");
                                    return screen;
                                }));
        EXPECT_EQ(duel->create_screen_control(), screen);
    }
    // The first layer's screen while the layer has none (the layer's hooks,
    // installed by other tests, set one).
    MakerSwitch no_layer_duel(ah::layer_duel_screen_maker(), sun_vale::DuelScreenMaker());
    // With the layer's slot empty, the same call on the same object must now end up at this maker.
    MakerSwitch first_duel(sun_vale::duel_screen_maker(), sun_vale::DuelScreenMaker([&](sun_vale::Scene*) {
                               asked.push_back("first duel");
                               return screen;
                           }));
    EXPECT_EQ(duel->create_screen_control(), screen);
    // Each maker was asked once, in the order of the calls above.
    EXPECT_EQ(asked, (std::vector<std::string>{"spells:fire", "tasks", "duel", "first duel"}));
}

TEST(SmallSceneObjects, TheMessagesObjectShowsItsTextControlOnceReady)
{
    Town town(small_objects_xml);
    std::vector<std::pair<int, int>> attached;
    town.session->dispatcher().register_handler(logic::ActionId("attach_control"), [&](const logic::BaseAction& a) {
        const auto& attach = static_cast<const AttachControlEvent&>(a);
        attached.emplace_back(attach.container, attach.order);
    });
    const auto text = boost::make_shared<FakeText>();
    std::string design;
    // The maker has to be in the slot before on_ready, which is where the text control is made.
    MakerSwitch text_switch(ah::operation_impossible_text_maker(),
                            ah::OperationImpossibleTextMaker(
                                [&](sun_vale::Scene&, const std::string& manager, const std::string& path) {
                                    design = manager + ":" + path;
                                    return text;
                                }));
    const auto messages = town.add<ah::AHMessagesSceneObject>();
    EXPECT_EQ(ah::AHMessagesSceneObject::find(town.scene.get()), messages);
    // There is no control yet, so this text is dropped and not kept for later: the shown list
    // below holds "No money" alone.
    messages->show_text(L"nothing yet");
    messages->on_ready();
    EXPECT_EQ(design, "common_property_manager_id:root/gui/game_screens/operation_impossible");
    // Attached once, to container 2 with order 0.
    EXPECT_EQ(attached, (std::vector<std::pair<int, int>>{{2, 0}}));
    // The control is stretched to the whole effective size of the application.
    EXPECT_EQ(text->dimensions(), gui::app_effective_size());
    messages->show_text(L"No money");
    EXPECT_EQ(text->shown, std::vector<std::wstring>{L"No money"});
    town.scene->remove_object(messages.get());
    // The test still holds the control through its own pointer, so this checks that the object let
    // go of it, not that it was destroyed.
    EXPECT_FALSE(messages->text_control());
}

} // namespace
