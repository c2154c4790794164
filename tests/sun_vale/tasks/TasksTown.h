/*
 * Builds a playable town around one description and records what the tasks object does to the
 * outside. The constructor installs the window makers, writes the level and text files, starts a
 * session and only then builds the scene, so the bus handlers already log what the building sends.
 * A test then acts through the bus or by direct calls, drives time with update(), and reads the
 * log, the attachments, the saved file and the recorded windows. The makers, the skin and the
 * property selecter are shared by the whole process, so one town must be gone before the next is
 * made.
 */
#pragma once
// A town for the tasks object's tests: the scene "main" built by the real
// scene builder from a description written by the test, with the real tasks
// object and opponents, the fake hero and duel of the task tests, run by a
// first-layer game (its mode set by the test) in a first-layer session with
// a player, so that the game is really saved to a temporary profile folder
// and the music switcher records its modes. The windows are recording
// fakes installed for the town's lifetime; the bus log keeps the tasks
// object's announcements and the custom actions by name.
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/tasks/TaskTestFakes.h"
#include "sun_vale/tasks/TaskTestHarness.h"

#include "game/core/User.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/Game.h"
#include "game/logic/GameScreenActions.h"
#include "game/logic/GameSession.h"
#include "game/logic/MusicSwitcher.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/info/TaskWindows.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace sun_vale_test {

// A closing window: the test closes it, which calls its callback once.
template <class Base> class FakeClosingWindow : public Base
{
public:
    bool closed() const override { return closed_; }
    void set_on_close(const boost::function<void()>& callback) override { on_close = callback; }
    void close()
    {
        // The flag is set before the callback runs, so code called from there already sees
        // closed() return true.
        closed_ = true;
        if (on_close)
            on_close();
    }
    boost::function<void()> on_close;

private:
    bool closed_ = false;
};

// The two lists tell apart how a trophy came in: made_with holds those handed over when the room
// was made, newest those added to it afterwards.
class FakeTrophyRoom : public FakeClosingWindow<sv::TrophyRoomScreenControl>
{
public:
    void add_newest_trophy(const sv::Trophies::Trophy& trophy) override { newest.push_back(trophy); }
    void enter_final_set_mode() override { final_mode = true; }
    std::vector<sv::Trophies::Trophy> newest;
    std::vector<sv::Trophies::Trophy> made_with;
    bool final_mode = false;
};

// With windows set to false the makers return null, which lets a test run the tasks object without
// any window. The two counters of the plain screens rise even then, so they count requests. The
// other three makers keep their latest window in a member, where the test can close it.
class RecordingTaskWindows : public sv::TaskWindowMakers
{
public:
    boost::shared_ptr<orvel::kiln::Control> make_tasks_screen(orvel::kiln_game::logic::BaseScene&) override
    {
        ++tasks_screens;
        if (!windows)
            return {};
        auto made = boost::make_shared<orvel::kiln::Control>();
        // The tests depend on this height: the tasks window starts its slide at y = -80, one full
        // height above the edge.
        made->set_dimensions({200, 80});
        made->set_position({10, 20});
        return made;
    }
    boost::shared_ptr<orvel::kiln::Control>
    make_task_progress_screen(orvel::kiln_game::logic::BaseScene&) override
    {
        ++progress_screens;
        return windows ? boost::make_shared<orvel::kiln::Control>() : nullptr;
    }
    boost::shared_ptr<sv::TaskWinnerScreenControl>
    make_task_winner_screen(orvel::kiln_game::logic::BaseScene&) override
    {
        if (!windows)
            return {};
        winner = boost::make_shared<FakeClosingWindow<sv::TaskWinnerScreenControl>>();
        return winner;
    }
    boost::shared_ptr<sv::TrophyRoomScreenControl>
    make_trophy_room(orvel::kiln_game::logic::BaseScene&,
                     const std::vector<sv::Trophies::Trophy>& trophies) override
    {
        if (!windows)
            return {};
        trophy_room = boost::make_shared<FakeTrophyRoom>();
        trophy_room->made_with = trophies;
        return trophy_room;
    }
    boost::shared_ptr<sv::FinalScreenControl> make_final_screen(orvel::kiln_game::logic::BaseScene&) override
    {
        if (!windows)
            return {};
        final_screen = boost::make_shared<FakeClosingWindow<sv::FinalScreenControl>>();
        return final_screen;
    }
    void release_image_textures() override { ++releases; }
    void start_survey(orvel::kiln_game::logic::BaseScene&) override { ++surveys; }

    bool windows = true;
    int tasks_screens = 0;
    int progress_screens = 0;
    int releases = 0;
    int surveys = 0;
    boost::shared_ptr<FakeClosingWindow<sv::TaskWinnerScreenControl>> winner;
    boost::shared_ptr<FakeTrophyRoom> trophy_room;
    boost::shared_ptr<FakeClosingWindow<sv::FinalScreenControl>> final_screen;
};

// Overrides the switch without calling the base class, so no music is started. Repeated modes are
// kept, in order.
class RecordingMusic : public orvel::kiln_game::sun_vale::MusicSwitcher
{
public:
    void set_mode(std::int32_t mode) override { modes.push_back(mode); }
    std::vector<std::int32_t> modes;
};

// The first layer's scene with the real tasks object and the fakes of the
// task tests.
class TasksTownScene : public sv::Scene
{
public:
    using Scene::Scene;
    // The hero and the duel come from these overrides, so the scene must be made as this class for
    // hero() to find a FakeHero.
    boost::shared_ptr<orvel::kiln_game::logic::BaseSceneObject> create_hero() override
    {
        return boost::make_shared<FakeHero>();
    }
    boost::shared_ptr<orvel::kiln_game::logic::BaseSceneObject> create_duel_opponents() override
    {
        return boost::make_shared<FakeDuel>();
    }
};

// The members depend on their order of declaration: level and root come first because the session
// is constructed with the path of root, and the windows and music exist before the constructor's
// body installs them.
class TasksTown
{
public:
    // `pictures`: map pictures of the level, one map object each.
    TasksTown(const std::string& main_xml, std::int32_t mode = 0,
              const std::vector<std::string>& pictures = {})
        : level("sun_vale_tasks_town"),
          root(std::filesystem::temp_directory_path() /
               ("tasks_town_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          session(boost::make_shared<orvel::kiln_game::sun_vale::GameSession>(root.string())),
          game(boost::make_shared<orvel::kiln_game::sun_vale::Game>())
    {
        // The folder's name repeats for every town of the same test in one process, so whatever an
        // earlier one left is removed. Otherwise saved() could find an old file.
        std::filesystem::remove_all(root);
        sv::set_task_window_makers(windows);
        LevelFolder::level("main");
        for (const std::string& picture : pictures)
            LevelFolder::picture("main", picture, solid(4, 4));
        // These paths are relative to the current folder. The text file is handed to the skin as
        // an absolute path for that reason, so it is found even if the current folder changes.
        std::filesystem::create_directories("xml/levels");
        test_files::write_file("xml/levels/main.xml",
                               "<root><scenes><main>" + main_xml + "</main></scenes></root>");
        test_files::write_file("texts_en.xml", task_test_texts());
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(
                new orvel::kiln::PropertyManagerSelecter));
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("texts_en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests);
        user = session->users().add_user(L"Ann");
        // The player has to be set before the game starts, since the saved file's path is made
        // from it.
        session->set_user(user);
        session->set_music_switcher(music);
        // The mode is set before the scene is built, so the opponents' days and the bonuses follow
        // it from the first activation.
        game->set_game_mode(mode);
        session->start_game(game, false);
        auto& bus = session->dispatcher();
        bus.register_handler(orvel::kiln_game::logic::ActionId("task_set_complete"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 // The cast is unchecked: an action sent under this id must really
                                 // be a NameAction. The same holds for the other handlers that
                                 // cast, each for its own id.
                                 log.push_back("task_set_complete:" +
                                               static_cast<const sv::NameAction&>(a).name);
                             });
        // The handler copies the pointer id, which stays valid because it points to a string
        // literal. These entries are logged as the bare id, whereas the others carry a name after
        // a colon.
        for (const char* id : {"push_modal_state", "pop_modal_state", "opponents_pre_term_complete"})
            bus.register_handler(
                orvel::kiln_game::logic::ActionId(id),
                [this, id](const orvel::kiln_game::logic::BaseAction&) { log.push_back(id); });
        bus.register_handler(orvel::kiln_game::logic::ActionId("attach_control"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 const auto& attach =
                                     static_cast<const orvel::kiln_game::AttachControlEvent&>(a);
                                 attached.emplace_back(attach.container, attach.order);
                             });
        bus.register_handler(orvel::kiln_game::logic::custom_action_action,
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 const auto& properties = static_cast<const sv::CustomAction&>(a).properties;
                                 log.push_back("custom:" + properties.name);
                                 std::string dialog;
                                 // A dialog is noted only if its action gives a name. The action
                                 // itself is logged either way.
                                 if (properties.name == "show_dialog" && properties.get_value("name", dialog))
                                     dialogs.push_back(dialog);
                             });
        boost::shared_ptr<orvel::kiln_game::logic::BaseScene> made;
        sv::SVSceneBuilder builder;
        // The builder gets its scene from this function, which is how the real building code ends
        // up with the fakes' scene class. The cast below would give null for any other class.
        builder.build_scene(made, "main",
                            [](const std::string& name) { return boost::make_shared<TasksTownScene>(name); });
        scene = boost::dynamic_pointer_cast<TasksTownScene>(made);
        // The resources are loaded before the scene joins the game, so the first update finds them
        // ready.
        load_all(*scene->scene_resources);
        game->add_object(scene);
    }
    ~TasksTown()
    {
        // Takes the scenes out while the session, the bus and the window makers still exist, since
        // leaving the game may use them. The front is asked for anew each time because every
        // removal changes the list.
        while (!game->scenes().empty())
            game->remove_object(game->scenes().front().get());
        scene.reset();
        session->stop_game();
        session->set_user({});
        // Members are destroyed in reverse order, so log and attached would go before the session.
        // Releasing it here lets go of it while the handlers, which hold this town's address,
        // still have valid lists to write to.
        session.reset();
        sv::set_task_window_makers({});
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::PropertyManagerSelecter::set_instance({});
        std::filesystem::remove_all(root);
    }
    // The handlers capture this, so a copied town would leave them writing to the original.
    TasksTown(const TasksTown&) = delete;
    TasksTown& operator=(const TasksTown&) = delete;

    // Looks the object up through the scene at each call, so it stays right after a test replaces
    // the scene or the tasks object. A reference kept from before such a change does not.
    sv::TasksSceneObject& tasks() const { return *scene->tasks; }
    // Throws std::bad_cast if the scene's hero is not the fake one.
    FakeHero& hero() const { return dynamic_cast<FakeHero&>(*scene->hero); }
    sv::OpponentsSceneObject& opponents() const { return *scene->opponents; }
    // Runs the scene directly, not the game, so a test decides exactly how many frames pass and
    // how long each is.
    void update(float seconds = 0.1f) { scene->on_update(seconds); }
    void send(const std::string& id)
    {
        session->dispatcher().dispatch(
            orvel::kiln_game::logic::BaseAction(orvel::kiln_game::logic::ActionId(id)));
    }
    void custom(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values = {})
    {
        orvel::kiln_game::NamedProperties record(name);
        for (const auto& [key, value] : values)
            record.set_value(key, value);
        session->dispatcher().dispatch(sv::CustomAction(record));
    }
    void cheat(bool finish_set, bool control)
    {
        // Mind the order: the action takes the Control flag before the finish flag, the reverse of
        // this method's parameters.
        session->dispatcher().dispatch(orvel::kiln_game::sun_vale::CheatTasksCompleteAction(
            orvel::kiln_game::logic::ActionId("cheat_tasks_complete"), control ? 1 : 0, finish_set ? 1 : 0));
    }
    // Tells that the file exists, not when it was written. To check one particular step, call
    // forget_save() just before it; removing a missing file is no error.
    bool saved() const { return std::filesystem::exists(session->game_save_path(*user)); }
    void forget_save() { std::filesystem::remove(session->game_save_path(*user)); }
    std::size_t count(const std::string& entry) const
    {
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
    }
    // The position of the first entry, or the log's size.
    std::size_t first(const std::string& entry) const
    {
        // The result equals log.size() when the entry is missing, so check for that before
        // comparing two positions.
        return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
    }

    LevelFolder level;
    std::filesystem::path root;
    boost::shared_ptr<RecordingTaskWindows> windows = boost::make_shared<RecordingTaskWindows>();
    boost::shared_ptr<RecordingMusic> music = boost::make_shared<RecordingMusic>();
    boost::shared_ptr<orvel::kiln_game::sun_vale::GameSession> session;
    boost::shared_ptr<orvel::kiln_game::sun_vale::Game> game;
    boost::shared_ptr<orvel::kiln_game::logic::User> user;
    Kiln::ResourceManager manifests{nullptr};
    boost::shared_ptr<TasksTownScene> scene;
    std::vector<std::string> log;
    // The dialogs shown, by name.
    std::vector<std::string> dialogs;
    // The container and the order of each attached control, in the order of attaching. Tests clear
    // it to look at a single step.
    std::vector<std::pair<std::int32_t, std::int32_t>> attached;
};

} // namespace sun_vale_test
