// The gold-gathering game in the hero's town with a seeded generator: the
// map's input locked and the HUD's buttons off while it runs, batch sizes,
// kinds by weight and places, clicks on clear and on overlapping pixels,
// the countdown's rebuilds, a saved game resuming, and the end.
#include "sun_vale/map/MapTown.h"

#include "a3d/AnimationRender.h"
#include "game/core/SetCursorAction.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/InputHandler.h"
#include "game_logic/LogicTestHelpers.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"
#include "sun_vale/map/GatherGoldInputHandler.h"
#include "sun_vale/scene/PacketRenderables.h"
#include "win/debug.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using orvel::kiln_game::SetCursorEvent;

// The attributes text is spliced straight into the opening gather_gold tag, so a caller passes
// finished name="value" pairs, such as total_time="3", and any field it leaves out falls to the
// game's own defaults.
std::string gather_gold_more(const std::string& attributes)
{
    // The stray spaces in " g1 ; g2" are deliberate input: the game must still match both names to
    // their entries under items. The gold of 5.5 is fractional so that exact payment and rounded
    // display can be told apart.
    return R"(<spells><global><vezun><gather_gold items=" g1 ; g2" )" + attributes + R"(>
        <items><g1 gold="5.5" probability="1"/><g2 gold="2" probability="3"/></items>
    </gather_gold></vezun></global></spells>)";
}

// An animation of a 16-unit square whose left half is clear.
void gather_gold_half_clear_animation(const std::string& name)
{
    fixtures::Pixels pixels = sun_vale_test::solid(8, 8);
    // Zeroing the whole ARGB word clears the alpha too, for columns 0 to 3 of the row-major 8 by 8
    // picture. Columns 4 to 7 stay opaque, which gives the click test one side that misses and one
    // that hits.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.argb[std::size_t(y * 8 + x)] = 0;
    sun_vale_test::LevelFolder::picture("main", "gui/common/half", pixels);
    a3dwriter::Scene animation;
    // The 8-pixel picture is stretched over 16 units, so for an item at x 200 a click at 196 lands
    // in the clear half and one at 204 in the opaque half. The bare picture name relies on the
    // animation lying in the same gui/common folder.
    animation.objects.push_back(a3dwriter::textured_quad("body", "half.png", 16));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    const std::string path = sun_vale_test::LevelFolder::level("main") + "/" + name + ".a3d";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    a3dwriter::write_file(path, bytes.str());
}

// A hero's town that records the spell_applied and set_cursor actions sent on its bus. The
// handlers capture this object's address, so it must stay where it was built and not be copied or
// moved.
struct GatherGoldTown
{
    explicit GatherGoldTown(const std::string& attributes)
        : applied_spells(), cursors(), town("", "", gather_gold_more(attributes), [] {
              gather_gold_half_clear_animation("gui/common/gather_gold_g1");
              gather_gold_half_clear_animation("gui/common/gather_gold_g2");
              sun_vale_test::map_town_animation("gui/common/gather_gold_float_value");
          })
    {
        // The first frame runs before the handlers are registered, so the two lists hold only what
        // is sent after the town has settled.
        town.update();
        town.running.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("spell_applied"), [this](const orvel::kiln_game::logic::BaseAction& a) {
                // The cast is unchecked: whoever sends spell_applied must send a NamePairAction,
                // with the group and the name of the spell.
                const auto& applied = static_cast<const sv::NamePairAction&>(a);
                applied_spells.push_back(applied.group + "/" + applied.name);
            });
        town.running.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("set_cursor"), [this](const orvel::kiln_game::logic::BaseAction& a) {
                cursors.push_back(static_cast<const SetCursorEvent&>(a).cursor);
            });
    }
    // Adding the game to the scene is what starts it: the lock, the buttons and the fields read
    // from the properties are in place before the first on_update. The scene and the caller then
    // share ownership.
    boost::shared_ptr<sv::GatherGoldInputHandler> start(const std::string& spell = "vezun")
    {
        auto game = boost::make_shared<sv::GatherGoldInputHandler>(spell);
        town.scene->add_object(game);
        return game;
    }
    // Casting to a reference throws std::bad_cast if the scene holds another kind of handler, so a
    // wrong setup fails loudly instead of giving a null pointer.
    sv::InputHandler& map_input() const { return dynamic_cast<sv::InputHandler&>(*town.scene->input_handler); }
    bool hud_buttons() const
    {
        return dynamic_cast<sv::SVInterfaceSceneObject&>(*town.scene->interface).buttons_active();
    }
    // Compares addresses alone and reads nothing from the game, because the caller may ask about
    // one that the scene has just let go.
    bool in_scene(const sv::GatherGoldInputHandler* game) const
    {
        for (const auto& object : town.scene->objects())
            if (object.get() == game)
                return true;
        return false;
    }

    // Before the town: its bus still reports while the scene leaves.
    std::vector<std::string> applied_spells;
    std::vector<std::string> cursors;
    sun_vale_test::HeroTown town;
};

// With total_time 3, updates of 2 and then 1 second bring the time left to exactly zero, which
// must already end the game. Ending it undoes the lock, the buttons and the cursor and announces
// the spell.
TEST(GatherGold, WhileItRunsTheMapIsLockedAndTheHudButtonsAreOffThenItEndsItself)
{
    GatherGoldTown world(R"(total_time="3")");
    ASSERT_EQ(world.map_input().locks(), 0);
    auto game = world.start();
    EXPECT_EQ(world.map_input().locks(), 1);
    EXPECT_FALSE(world.hud_buttons());
    ASSERT_TRUE(game->icons());
    EXPECT_FLOAT_EQ(game->time_left, 3.0f);
    EXPECT_EQ(game->properties_path(), "root/scenes/main/spells/global/vezun/gather_gold");
    ASSERT_EQ(game->item_kinds.size(), 2u);
    EXPECT_FLOAT_EQ(game->item_kinds[0].gold, 5.5f);
    EXPECT_FLOAT_EQ(game->item_kinds[1].probability, 3.0f);
    game->on_cursor_moved(false);
    EXPECT_EQ(world.cursors.back(), "gather_gold");
    world.town.scene->current_building = "mill";
    // Emptied first, so that anything found in the list afterwards can only come from the next
    // cursor move.
    world.cursors.clear();
    game->on_cursor_moved(false);
    EXPECT_TRUE(world.cursors.empty()) << "no gold cursor while a building screen is up";
    world.town.scene->current_building.clear();
    game->on_update(2.0f);
    EXPECT_TRUE(world.applied_spells.empty());
    sv::GatherGoldInputHandler* raw = game.get();
    // The test gives up its own reference, so the game has to take itself out of the scene from
    // inside on_update without relying on an outside owner. The raw address is kept just to look
    // for it afterwards.
    game.reset();
    raw->on_update(1.0f);
    EXPECT_EQ(world.applied_spells, std::vector<std::string>{"global/vezun"});
    EXPECT_FALSE(world.in_scene(raw));
    EXPECT_EQ(world.map_input().locks(), 0);
    EXPECT_TRUE(world.hud_buttons());
    EXPECT_EQ(world.cursors.back(), "normal");
}

// The upper count is exclusive: 1 to 3 gives batches of 1 or 2. When the maximum is not above the
// minimum, as in 1 to 1 or 2 to 1, the minimum is used.
TEST(GatherGold, BatchesKindsAndPlacesFollowTheSeededGenerator)
{
    struct Case
    {
        const char* counts;
        std::set<std::size_t> sizes;
    };
    for (const Case& c : {Case{R"(min_count="1" max_count="3")", {1, 2}}, Case{R"(min_count="1" max_count="1")", {1}},
                          Case{R"(min_count="2" max_count="1")", {2}}}) {
        SCOPED_TRACE(c.counts);
        // One second between batches matches the one-second updates below, so an update drops one
        // batch. The 5000-second hold and 10000-second game outlast the 400 simulated seconds, so
        // no item leaves the list and its growth is the batch size.
        GatherGoldTown world(std::string(c.counts) +
                             R"( total_time="10000" min_hold_time="5000" max_hold_time="5000"
                                 min_time_to_next="1" max_time_to_next="1")");
        // Seeded before the game starts, so that any number drawn while starting is repeatable as
        // well.
        platform::srand(7);
        auto game = world.start();
        std::set<std::size_t> sizes;
        std::size_t seen = 0, g2 = 0;
        for (int batch = 0; batch < 400; ++batch) {
            game->on_update(1.0f);
            sizes.insert(game->falling_items.size() - seen);
            seen = game->falling_items.size();
        }
        // Comparing whole sets demands that each permitted size turned up at least once and that
        // no other size did.
        EXPECT_EQ(sizes, c.sizes);
        int min_x = 10000, max_x = 0, min_y = 10000, max_y = 0;
        for (const auto& item : game->falling_items) {
            g2 += item.name == "g2";
            min_x = std::min(min_x, item.x);
            max_x = std::max(max_x, item.x);
            min_y = std::min(min_y, item.y);
            max_y = std::max(max_y, item.y);
            EXPECT_FLOAT_EQ(item.gold, item.name == "g1" ? 5.5f : 2.0f);
        }
        // Places run from 100 to 899 across and from 100 to 599 down. The spread checks below
        // catch a generator that stays within these limits but bunches the items together.
        EXPECT_GE(min_x, 100);
        EXPECT_LE(max_x, 899);
        EXPECT_GE(min_y, 100);
        EXPECT_LE(max_y, 599);
        EXPECT_GT(max_x - min_x, 700) << "spread over the range";
        EXPECT_GT(max_y - min_y, 400);
        // Weights 1 and 3: about three in four are g2.
        const double share = double(g2) / double(seen);
        // The expected share is 3 / (1 + 3) = 0.75. With the smallest sample, 400 items, the
        // standard deviation is about 0.022, so a margin of 0.07 is a little over three
        // deviations.
        EXPECT_GT(share, 0.68);
        EXPECT_LT(share, 0.82);
    }
}

// The counts are unsigned fields: read, and edited in the design mode's
// property window, as signed numbers kept to the batches the game shows.
TEST(GatherGold, BatchCountsStayWithinTheirBounds)
{
    const struct
    {
        // Negative text must become 0 rather than wrap round to a huge unsigned number, and a
        // value above 100 becomes 100, even one too large for 32 bits.
        const char* text;
        unsigned count;
    } cases[] = {{"3", 3},     {"0", 0},     {"-1", 0},           {"-2147483648", 0},
                 {"100", 100}, {"101", 100}, {"99999999999", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GatherGoldTown world(std::string(R"(min_count=")") + c.text + R"(" max_count=")" + c.text + R"(")");
        auto game = world.start();
        EXPECT_EQ(game->min_count, c.count);
        EXPECT_EQ(game->max_count, c.count);
        orvel::kiln::KilnPropertyHolder design(game->properties_path(), "main");
        // Moves both fields away from the value under test. Without this step they would already
        // hold the expected count from loading, and the edit below could do nothing unnoticed.
        design.write("min_count", "7");
        design.write("max_count", "8");
        ASSERT_EQ(game->min_count, 7u);
        design.write("min_count", c.text);
        design.write("max_count", c.text);
        EXPECT_EQ(game->min_count, c.count) << "edited";
        EXPECT_EQ(game->max_count, c.count) << "edited";
    }
}

TEST(GatherGold, AClickCollectsEveryOpaqueItemUnderThePointerAndPaysItsExactGold)
{
    // The first batch would come after 100 seconds, so the list holds only the items placed by
    // hand.
    GatherGoldTown world(R"(total_time="60" min_time_to_next="100" max_time_to_next="100")");
    auto game = world.start();
    sv::GatherGoldInputHandler::FallingItem item;
    item.name = "g1";
    item.gold = 5.5f;
    item.x = 200;
    item.y = 300;
    item.time_left = 10.0f;
    // Two items lie exactly on top of each other and a third is 400 units to the right, so one
    // click should take two and leave one.
    game->falling_items = {item, item};
    item.x = 600;
    game->falling_items.push_back(item);
    // A short update gives the hand-made items their animations, which the pixel test of a click
    // needs. It uses only 0.1 of their 10 seconds.
    game->on_update(0.1f);
    for (const auto& falling : game->falling_items)
        ASSERT_TRUE(falling.animation && falling.animation->has_animation());
    world.town.hero->params.money = 10.0f;
    world.town.hero->params.money_earned = 0.0f;
    // The square's left half is clear.
    game->move_to({196, 300}, false);
    game->on_mouse_down(false);
    EXPECT_EQ(game->falling_items.size(), 3u);
    EXPECT_FLOAT_EQ(world.town.hero->params.money, 10.0f);
    // Handled by a control above: nothing.
    game->move_to({204, 300}, false);
    // The same spot is tried first as already handled, then as free, so the flag alone explains
    // why the first click takes nothing.
    game->on_mouse_down(true);
    EXPECT_EQ(game->falling_items.size(), 3u);
    game->on_mouse_down(false);
    EXPECT_EQ(game->falling_items.size(), 1u);
    // The payment is 10 + 2 * 5.5 = 21. Adding up the rounded "+6" texts would give 22, so
    // rounding must stay in the display.
    EXPECT_FLOAT_EQ(world.town.hero->params.money, 21.0f);
    EXPECT_FLOAT_EQ(world.town.hero->params.money_earned, 11.0f);
    ASSERT_TRUE(game->gains());
    EXPECT_EQ(game->gains()->renderables().size(), 2u);
    for (const auto& gain : game->gains()->renderables())
        EXPECT_FALSE(gain->is_dead());
    EXPECT_EQ(sv::GatherGoldInputHandler::gain_text(5.5f), L"+6");
    EXPECT_EQ(sv::GatherGoldInputHandler::gain_text(5.4f), L"+5");
}

// The time left goes 59.9, 59.6, 59.4, 58.9, 58.4 and rounds to 60, 60, 59, 59, 58. A build is due
// on the first value and at the two changes, three in total.
TEST(GatherGold, TheCountdownIsRebuiltOnlyWhenItsRoundedValueChanges)
{
    GatherGoldTown world(R"(total_time="60")");
    auto game = world.start();
    struct Step
    {
        float seconds;
        std::int32_t shown;
        std::size_t builds;
    };
    for (const Step& step : {Step{0.1f, 60, 1}, Step{0.3f, 60, 1}, Step{0.2f, 59, 2}, Step{0.5f, 59, 2},
                             Step{0.5f, 58, 3}}) {
        game->on_update(step.seconds);
        EXPECT_EQ(game->shown_seconds(), step.shown);
        EXPECT_EQ(game->countdown_builds(), step.builds);
    }
    ASSERT_TRUE(game->time_panel());
    EXPECT_EQ(game->time_panel()->panel.spot_count(), 1u);
    ASSERT_TRUE(game->message_panel());
}

TEST(GatherGold, ASavedGameResumesWhereItStopped)
{
    std::string bytes;
    {
        GatherGoldTown world(R"(total_time="60" min_time_to_next="100" max_time_to_next="100")");
        auto game = world.start("vezun");
        // Leaves 60 - 47.5 = 12.5 seconds of play and 100 - 47.5 = 52.5 seconds to the next batch.
        // Neither equals a starting value, so a restart after loading would show.
        game->on_update(47.5f);
        ASSERT_FLOAT_EQ(game->time_left, 12.5f);
        ASSERT_FLOAT_EQ(game->time_to_next, 52.5f);
        sv::GatherGoldInputHandler::FallingItem item;
        item.name = "g2";
        item.gold = 2.0f;
        item.x = 150;
        item.y = 250;
        item.time_left = 1.25f;
        game->falling_items = {item};
        // Saved through a shared pointer to the base class, so loading has to find the concrete
        // class by itself; the dynamic cast further down proves that it did.
        bytes = logic_test::saved_shared(boost::shared_ptr<orvel::kiln_game::logic::BaseSceneObject>(game));
    }
    GatherGoldTown world(R"(total_time="60")");
    logic_test::LoadStream load(bytes);
    auto object = load.read_shared<orvel::kiln_game::logic::BaseSceneObject>();
    auto game = boost::dynamic_pointer_cast<sv::GatherGoldInputHandler>(object);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->spell_name, "vezun");
    // Joining the scene normally starts a game from its properties. For a loaded one it must keep
    // the saved times and items instead.
    world.town.scene->add_object(game);
    EXPECT_FLOAT_EQ(game->time_left, 12.5f) << "total_time is not read again";
    EXPECT_FLOAT_EQ(game->time_to_next, 52.5f);
    ASSERT_EQ(game->falling_items.size(), 1u);
    EXPECT_EQ(game->falling_items.front().name, "g2");
    EXPECT_EQ(game->falling_items.front().x, 150);
    EXPECT_EQ(game->falling_items.front().y, 250);
    EXPECT_FLOAT_EQ(game->falling_items.front().time_left, 1.25f);
    game->on_update(0.1f);
    // 12.5 - 0.1 = 12.4, shown as 12.
    EXPECT_EQ(game->shown_seconds(), 12);
}

TEST(GatherGold, ASavedBlockWithABrokenCountFailsTheStream)
{
    const std::string bytes = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t(0));
        out.write_string("vezun");
        // A negative number and then a million, with no item data after them. The read must leave
        // the stream failed and the list empty.
        out.write_raw32(std::int32_t(-2));
        out.write_raw32(std::int32_t(1000000));
    });
    std::stringbuf buf(bytes);
    orvel::io::IStream in(&buf);
    // The header comes before the block and has to be consumed by hand here, since the game's read
    // starts at its own block.
    in.read_header();
    sv::GatherGoldInputHandler game;
    game.read(in);
    EXPECT_FALSE(in.good());
    EXPECT_TRUE(game.falling_items.empty());
}

TEST(GatherGold, ItIsRegisteredForSavedGames)
{
    const auto& registered = orvel::kiln_game::logic::registered_game_classes();
    // The text is the full class name with its "class " prefix and namespaces, so renaming or
    // moving the class breaks the match.
    EXPECT_NE(std::find(registered.begin(), registered.end(), "class orvel::kiln_game::sun_vale::GatherGoldInputHandler"),
              registered.end());
}

} // namespace
