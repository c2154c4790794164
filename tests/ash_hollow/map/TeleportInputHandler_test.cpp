// The teleport mode in a real town with three buildings: the hint panel,
// the outline (built once per building, at the picture's place less the
// outline width, never over a locked building, the first of overlapping
// buildings), the click that sends the hero, the "task13" cut-scene played
// once per game with its survey request, the map's lock count given back,
// and the saved block.
#include "ash_hollow/map/TeleportInputHandler.h"

#include "sun_vale/hero/HeroTown.h"

#include "ash_hollow/AshHollowTestSupport.h"

#include "ash_hollow/scene/LayerScreenMakers.h"
#include "game/gui/common/ImageUtils.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/logic/InputHandler.h"
#include "kiln/graphics/Image.h"
#include "orvel/Exception.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
namespace logic = orvel::kiln_game::logic;

// Stands in for the real cut-scene: it reports itself finished only when a test sets `done`, so a
// test decides at which update the waiting teleport may go on.
class FakeCutScene : public ah::CutSceneView
{
public:
    bool finished() const override { return done; }
    void set_hero_face(const boost::shared_ptr<Kiln::Image>&) override {}
    bool done = false;
};

// Shared setup: a town with three placed buildings, a cut-scene maker that records its calls, and
// dispatcher handlers that log spells and count cursor changes. Tests drive the mode through
// move_to, on_mouse_down and town updates, then read the results from these members.
class Teleport : public ::testing::Test
{
protected:
    Teleport()
    {
        maker_before = ah::cut_scene_maker();
        // Every path asked for is kept, but `cut_scene` holds only the latest view. The lambda
        // captures this fixture, so the maker must not outlive it; the destructor puts the earlier
        // one back.
        ah::cut_scene_maker() = [this](const std::string& path, bool, sv::Scene&) {
            cut_scene_paths.push_back(path);
            cut_scene = boost::make_shared<FakeCutScene>();
            return cut_scene;
        };
        // Runs before the placing because place() asserts that each building already has a
        // renderable to move.
        town.update();
        // home and mill overlap on (4..8, 4..8); the taverna is locked.
        place("home", {0, 0});
        place("mill", {4, 4});
        // Far from the other two, so a cursor at (102, 102) can hit only this building.
        place("taverna", {100, 100});
        town.buildings["taverna"]->enabled = false;
        map_input = dynamic_cast<sv::InputHandler*>(town.scene->input_handler.get());
        auto& bus = town.running.session->dispatcher();
        bus.register_handler(logic::ActionId("spell_applied"), [this](const logic::BaseAction& a) {
            // The cast is unchecked: it relies on "spell_applied" being dispatched as a
            // NamePairAction. A teleport is then logged as "spell_applied:global/teleport", the
            // text the tests count.
            const auto& pair = static_cast<const sv::NamePairAction&>(a);
            town.log.push_back("spell_applied:" + pair.group + "/" + pair.name);
        });
        bus.register_handler(logic::ActionId("set_cursor"), [this](const logic::BaseAction&) { ++cursor_sets; });
    }
    ~Teleport() override { ah::cut_scene_maker() = maker_before; }

    void place(const char* name, const orvel::math::Point2<int>& at)
    {
        // A failed assertion returns from this helper only; the caller carries on.
        ASSERT_TRUE(town.buildings[name]->renderable());
        town.buildings[name]->renderable()->set_position(at);
    }
    // Starts the mode as the game would and runs one update, after which the hint panel is up and
    // the map holds one more lock. A test of the time before that update has to add the handler
    // itself.
    boost::shared_ptr<ah::TeleportInputHandler> cast()
    {
        auto handler = boost::make_shared<ah::TeleportInputHandler>();
        town.scene->add_object(handler);
        town.update();
        return handler;
    }
    void with_task_set(const std::string& name)
    {
        auto tasks = boost::make_shared<sv::TasksSceneObject>();
        town.scene->add_object(tasks);
        tasks->activate_task_set(name);
        ASSERT_EQ(town.scene->tasks, tasks);
    }
    // Looks the handler up by its address. The tests keep their own shared pointer, so the
    // reference stays valid after the scene has dropped the object.
    bool in_scene(const ah::TeleportInputHandler& handler) const
    {
        return static_cast<bool>(town.scene->find_object(&handler));
    }

    sun_vale_test::HeroTown town;
    // Not owned: it points at the handler held by the town's scene.
    sv::InputHandler* map_input = nullptr;
    ah::CutSceneMaker maker_before;
    boost::shared_ptr<FakeCutScene> cut_scene;
    std::vector<std::string> cut_scene_paths;
    int cursor_sets = 0;
};

TEST_F(Teleport, TheOutlineFollowsTheFirstEnabledBuildingUnderTheCursor)
{
    ASSERT_NE(map_input, nullptr);
    const auto handler = cast();
    ASSERT_TRUE(handler->hint_panel()) << "the first update shows the hint";
    // Two spots for three buildings, as the taverna is disabled.
    EXPECT_EQ(handler->hint_panel()->panel.spot_count(), 2u);

    handler->move_to({5, 5}, false);
    EXPECT_EQ(handler->target(), town.buildings["home"]) << "of two overlapping buildings, the one that came first";
    // Held by the test so that the same object can be compared later and asked whether it is dead
    // once it has been replaced.
    const boost::shared_ptr<orvel::kiln_game::ImageRenderable> outline = handler->highlight();
    ASSERT_TRUE(outline);
    // The outline width is 5 and home stands at (0, 0), so the outline starts at 0 - 5 = -5 on
    // both axes. Its image is 8 + 2 * 5 = 18 wide.
    EXPECT_EQ(outline->position(), (orvel::math::Point2<int>{-5, -5}));
    ASSERT_TRUE(outline->image());
    EXPECT_EQ(outline->image()->GetWidth(), 8 + 2 * ah::TeleportInputHandler::outline_width);
    // A ring round the picture: drawn next to its edge, clear over it.
    EXPECT_TRUE(orvel::kiln_game::is_opaque_at(outline->image().get(), {4, 9}));
    // The picture begins at pixel 5 of the outline image, so (4, 9) lies just left of it, while
    // (9, 9) is the building's own point (4, 4).
    EXPECT_TRUE(orvel::kiln_game::is_transparent_at(outline->image().get(), {9, 9}));

    handler->move_to({6, 6}, false);
    EXPECT_EQ(handler->highlight(), outline) << "the same building keeps its outline";

    // Home ends at 8 and mill covers 4 to 12, so only mill is under this point; its outline starts
    // at 4 - 5 = -1.
    handler->move_to({10, 10}, false);
    EXPECT_EQ(handler->target(), town.buildings["mill"]);
    ASSERT_TRUE(handler->highlight());
    EXPECT_EQ(handler->highlight()->position(), (orvel::math::Point2<int>{-1, -1}));
    EXPECT_TRUE(outline->is_dead());

    handler->move_to({102, 102}, false);
    EXPECT_FALSE(handler->target()) << "a locked building is never a target";
    EXPECT_FALSE(handler->highlight());

    town.scene->current_building = "mill";
    // The earlier moves may have set the cursor too, so only the difference from here counts.
    const int cursors = cursor_sets;
    handler->move_to({5, 5}, false);
    EXPECT_FALSE(handler->target()) << "nothing changes while a building is open";
    EXPECT_EQ(cursor_sets, cursors);
}

TEST_F(Teleport, AClickOnABuildingSendsTheHeroAndGivesTheMapItsLockBack)
{
    ASSERT_NE(map_input, nullptr);
    // A lock of the test's own makes the starting count nonzero: the mode has to give back just
    // the one it took, not clear them all.
    map_input->lock();
    const std::int32_t locks = map_input->locks();
    const auto handler = cast();
    EXPECT_EQ(map_input->locks(), locks + 1);

    handler->on_mouse_down(false);
    EXPECT_TRUE(in_scene(*handler)) << "a click on empty ground does nothing";
    handler->move_to({102, 102}, false);
    handler->on_mouse_down(false);
    EXPECT_TRUE(in_scene(*handler)) << "a click on a locked building does nothing";

    handler->move_to({10, 10}, false);
    // Taken before the click, so the panel can still be checked after the handler has left the
    // scene.
    const boost::shared_ptr<sv::SpotsPanelRenderable> hint = handler->hint_panel();
    handler->on_mouse_down(false);
    EXPECT_FALSE(in_scene(*handler));
    EXPECT_EQ(map_input->locks(), locks);
    EXPECT_EQ(town.count("spell_applied:global/teleport"), 1u);
    EXPECT_EQ(town.count("custom:show_survey_screen"), 0u);
    EXPECT_TRUE(hint->is_dead());
    EXPECT_TRUE(cut_scene_paths.empty());
    map_input->unlock();
}

// The town takes a building only once it has asked for one: a press that
// comes before the mode's first update (in the frame in which the spells
// book closed, under a stroke begun for the book) sends the hero nowhere
// and leaves the prompt to come; the next press, with the prompt shown,
// sends him.
TEST_F(Teleport, APressBeforeThePromptShowsChoosesNoBuilding)
{
    // Added without cast(), whose update would already show the prompt.
    auto handler = boost::make_shared<ah::TeleportInputHandler>();
    town.scene->add_object(handler);
    handler->move_to({5, 5}, false);
    // The target is chosen even before the first update, so it is the missing prompt, not a
    // missing target, that makes the press do nothing.
    ASSERT_EQ(handler->target(), town.buildings["home"]);
    ASSERT_FALSE(handler->hint_panel());
    handler->on_mouse_down(false);
    EXPECT_TRUE(in_scene(*handler)) << "the hero was sent before the town asked where to";
    EXPECT_EQ(town.count("spell_applied:global/teleport"), 0u);
    town.update();
    ASSERT_TRUE(handler->hint_panel());
    EXPECT_FALSE(handler->hint_panel()->is_dead());
    handler->on_mouse_down(false);
    EXPECT_FALSE(in_scene(*handler));
    EXPECT_EQ(town.count("spell_applied:global/teleport"), 1u);
}

TEST_F(Teleport, InTask13TheCutScenePlaysOnceAndEveryTeleportAsksForTheSurvey)
{
    // Set before the click, which is when the cut-scene is chosen.
    with_task_set("task13");
    const std::int32_t locks = map_input->locks();
    auto handler = cast();
    handler->move_to({5, 5}, false);
    handler->on_mouse_down(false);
    ASSERT_EQ(cut_scene_paths, std::vector<std::string>{"teleport/teleport.a3d"});
    // The flag is kept by the scene, not the handler, so it still holds for the second teleport
    // below.
    EXPECT_TRUE(town.scene->teleport_shown);
    EXPECT_EQ(town.count("custom:animation3d_control_activated"), 1u);
    EXPECT_TRUE(in_scene(*handler)) << "the teleport waits for the cut-scene";
    handler->on_mouse_down(false);
    EXPECT_EQ(cut_scene_paths.size(), 1u) << "a second click starts no second cut-scene";
    // With `done` still false, an update must leave the mode waiting.
    town.update();
    EXPECT_TRUE(in_scene(*handler));
    cut_scene->done = true;
    town.update();
    EXPECT_FALSE(in_scene(*handler));
    // Sent once when the cut-scene starts and once more when it ends.
    EXPECT_EQ(town.count("custom:animation3d_control_activated"), 2u);
    EXPECT_EQ(town.count("spell_applied:global/teleport"), 1u);
    EXPECT_EQ(town.count("custom:show_survey_screen"), 1u);
    EXPECT_EQ(map_input->locks(), locks);

    // A new handler in the same scene: with the cut-scene already shown, the click completes the
    // teleport at once, without another update.
    handler = cast();
    handler->move_to({5, 5}, false);
    handler->on_mouse_down(false);
    EXPECT_EQ(cut_scene_paths.size(), 1u) << "the cut-scene plays once per game";
    EXPECT_FALSE(in_scene(*handler));
    EXPECT_EQ(town.count("spell_applied:global/teleport"), 2u);
    EXPECT_EQ(town.count("custom:show_survey_screen"), 2u);
    EXPECT_EQ(map_input->locks(), locks);
}

TEST(TeleportBlock, IsTheVersionAloneAndANewerOneIsRefused)
{
    const std::string bytes = logic_test::saved([](orvel::io::OStream& out) {
        ah::TeleportInputHandler().write(out);
    });
    // Only the last four bytes are compared: the block ends with version 0.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), ash_hollow_test::raw32(0));

    // Version 1 is one above the highest the handler reads.
    const std::string newer = logic_test::saved([](orvel::io::OStream& out) { out.write_raw32(std::int32_t{1}); });
    logic_test::LoadStream load(newer);
    ah::TeleportInputHandler handler;
    try {
        handler.read(load.in);
        // Reached only if read() accepts the block; an exception of another type would escape the
        // catch and fail the test as well.
        FAIL() << "a newer block must be refused";
    } catch (const orvel::io::IOVersionException& e) {
        EXPECT_STREQ(e.what(), "Attempt to load a newer version (1) of io-block IO. The maximum supported loadable "
                               "version: 0");
    }
}

} // namespace
