// The duel screen on a real screen system over a first-layer game with the
// real hero, spells catalogue, duel opponents object and tutorial: strokes
// drawn through injected events cast rounds once the drawing has faded
// out, the opponent's spell icon comes before the drawing in a casual game
// and after it in a hardcore one, the skip button follows the book's
// costliest spell, the six first-duel hints come in their order, and the
// prize is paid only when the result box has been closed.
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/hero/HeroTestFakes.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/logic/Game.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/DrawSpellControl.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/duel/DuelScreenControl2.h"
#include "sun_vale/duel/FigureMasks.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/SpellHintRenderable.h"
#include "sun_vale/info/SpellsBookView.h"
#include "sun_vale/map/OpponentSpellIconView.h"
#include "sun_vale/tasks/TutorialSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

const char* const screen2_arena_design = R"(<root>
<common><arrive_controllers>
  <interface_screens start_speed="100000" delta_speed="0"/><exit_button start_speed="100000" delta_speed="0"/>
</arrive_controllers></common>
<gui><game_screens><duel_2>
  <draw_spell position="100; 100" dimensions="300; 300"/>
  <spells_book position="10; 600" dimensions="100; 40"/>
  <skip position="200; 600" dimensions="100; 40"/>
  <menu position="400; 600" dimensions="100; 40"/>
</duel_2></game_screens></gui>
</root>)";

const char* const screen2_arena_texts = R"(<root>
<buttons duel_open_spell_book="Book" duel_skip_turn="Skip"/><interface menu="Menu"/>
<messages duel_win="Beat %opponent_name% for %prize%" duel_lose="Lost" not_enough_mana="No mana"/>
</root>)";

// The regular opponents, each with the same record, and where their cycle
// starts again.
struct ArenaOpponents
{
    std::vector<std::string> names{"grim"};
    std::string cycle_to = "0";
};

std::string arena_more(const ArenaOpponents& opponents)
{
    std::string list;
    std::string records;
    for (const std::string& name : opponents.names) {
        list += (list.empty() ? "" : "; ") + name;
        records +=
            "<" + name +
            R"( win_prize="100" magic_units="50" morale="50" discipline="0" charm="0" intellect="0" strategy="bolt"/>)";
    }
    return R"(<spells groups="duel"><duel spells="bolt; costly">
  <bolt use_units="10" learn_units="1"><battle spells="attack"><attack type="fire" value="30" duration="0"/></battle></bolt>
  <costly use_units="500" learn_units="1"><battle spells="attack"><attack type="fire" value="1" duration="0"/></battle></costly>
</duel></spells>
<duel_opponents opponents=")" +
           list + R"(" cycle_to=")" + opponents.cycle_to + R"("><casual><regular>)" + records +
           R"(</regular></casual><hardcore><regular>)" + records +
           R"(</regular></hardcore></duel_opponents>)";
}

using ArenaImage = boost::shared_ptr<Kiln::MemoryImage>;

ArenaImage arena_image(int width, int height, std::uint32_t argb)
{
    ArenaImage image(new Kiln::MemoryImage());
    image->Create(width, height);
    std::fill(image->GetBits(), image->GetBits() + width * height, argb);
    image->MarkBitsChanged();
    return image;
}

// The book with the triangle's mask for "bolt" and the names it lists.
class ArenaBook : public sv::SpellsBookView
{
public:
    ArenaBook()
    {
        set_dimensions({200, 100});
        const ArenaImage pen = arena_image(8, 8, 0xff000000u);
        entries = {{"bolt", true, sv::make_figure_mask({{0, 60}, {30, 0}, {60, 60}, {0, 60}}, pen)}};
    }
    std::vector<sv::SpellCandidate> spell_entries() const override { return entries; }
    bool close_requested() const override { return close; }
    void clear_close_request() override { close = false; }
    void set_selection_callback(const SelectionCallback& callback) override { select = callback; }

    std::vector<sv::SpellCandidate> entries;
    bool close = false;
    SelectionCallback select;
};

class ArenaIcon : public sv::OpponentSpellIcon
{
public:
    void update(float seconds) override
    {
        alpha_ = shown ? std::min(alpha_ + seconds, 1.0f) : std::max(alpha_ - seconds, 0.0f);
    }
    void draw(Kiln::Graphics*) override {}
    void set_position(const orvel::math::Point2<int>& p) override { at = p; }
    bool visible() const override { return shown; }
    void fade_out() override { shown = false; }
    float alpha() const override { return alpha_; }
    bool contains(const orvel::math::Point2<int>&) const override { return false; }
    bool shown = true;
    float alpha_ = 0.0f;
    orvel::math::Point2<int> at;
};

// The widget manager of the level's application, where the screen system
// finds the stacked screens' root controls.
struct Screen2ArenaWidgets : app_test::ClockApp
{
    static Kiln::WidgetManager* of(app_test::ClockApp& app)
    {
        return (app.*(&Screen2ArenaWidgets::mWidgetManager)).get();
    }
};

// A first-layer game of the given mode with the duel's objects, the duel
// screen on a real screen system, the fake book and icon makers and the
// real hint.
class DuelArena
{
public:
    explicit DuelArena(std::int32_t mode, bool tutorial = false, const ArenaOpponents& opponents = {})
        : properties("main", sun_vale_test::hero_town_xml("", "", arena_more(opponents)))
    {
        sun_vale_test::LevelFolder::picture("main", "gui/windows/duel/draw_spell_mask",
                                            sun_vale_test::solid(300, 300));
        game->set_game_mode(mode);
        session->start_game(game, false);
        game->set_input_enabled(true);
        scene = boost::make_shared<sv::Scene>("main");
        resources = boost::make_shared<sv::SceneResourcesObject>();
        scene->add_object(resources);
        hero = boost::dynamic_pointer_cast<sv::HeroSceneObject>(scene->create_hero());
        scene->add_object(hero);
        scene->add_object(spells);
        scene->add_object(duel);
        if (tutorial)
            scene->add_object(boost::make_shared<sv::TutorialSceneObject>());
        game->add_object(scene);
        sun_vale_test::load_all(*resources);
        // The opponents' lists are read at the object's first idle update.
        duel->on_update(0.0f);
        hero->params.morale = 100;
        hero->params.max_morale = 100;
        hero->params.magic_units = 100;
        hero->params.max_magic_units = 100;
        hero->params.money = 0;
        hero->params.money_earned = 0;
        spells->learn_progress["duel"]["bolt"] = 1;
        spells->learn_progress["duel"]["costly"] = 1;
        sun_vale_test::record_actions(session->dispatcher(), {"duel_win"}, log);

        sv::spells_book_maker() = [this](sv::Scene*, bool usable_only, const std::string&, const std::string&,
                                         const std::string&, const boost::shared_ptr<Kiln::MemoryImage>&) {
            book_usable_only = usable_only;
            return boost::shared_ptr<sv::SpellsBookView>(book);
        };
        sv::opponent_spell_icon_maker() = [this](const std::string& spell, sv::Scene*, float) {
            icon_spells.push_back(spell);
            icon = boost::make_shared<ArenaIcon>();
            return icon;
        };
        sv::install_spell_hint_maker();

        system_screen = boost::make_shared<orvel::kiln::BasicScreen>();
        system.push(system_screen);
        system.calculate();
        system_screen->control().set_dimensions({1280, 768});
    }
    ~DuelArena()
    {
        if (screen && screen->parent())
            screen->detach();
        screen.reset();
        sv::spells_book_maker() = {};
        sv::opponent_spell_icon_maker() = {};
        sv::duel_spell_hint_maker() = {};
        while (!game->scenes().empty())
            game->remove_object(game->scenes().front().get());
        session->stop_game();
    }
    DuelArena(const DuelArena&) = delete;
    DuelArena& operator=(const DuelArena&) = delete;

    sv::DuelScreenControl2& open()
    {
        if (screen && screen->parent())
            screen->detach();
        screen = boost::make_shared<sv::DuelScreenControl2>(scene.get());
        system_screen->control().attach(screen.get());
        return *screen;
    }
    // One frame of the screen and its drawing control.
    void step(float seconds = 0.1f)
    {
        screen->draw_spell->on_update(seconds);
        screen->on_update(seconds);
    }
    void frames(int count, float seconds = 0.1f)
    {
        for (int i = 0; i < count; ++i)
            step(seconds);
    }
    void at(int x, int y) { system.input().set_cursor_position(x, y); }
    // The triangle of the book's "bolt", drawn on the drawing control.
    void draw_triangle()
    {
        const sv::FigurePath path{{120, 220}, {150, 120}, {180, 140}, {210, 220}, {120, 220}};
        at(path.front().x, path.front().y);
        system.dispatch(orvel::kiln::SelectPressEvent(system.input()));
        for (auto it = std::next(path.begin()); it != path.end(); ++it) {
            at(it->x, it->y);
            system.dispatch(orvel::kiln::PositionEvent(system.input(), {0, 0}));
        }
        system.dispatch(orvel::kiln::SelectReleaseEvent(system.input()));
    }
    sv::DuelState& state() { return duel->duel_state; }

    sun_vale_test::LevelFolder level{"sun_vale_duel_screen"};
    sun_vale_test::SceneProperties properties;
    sun_vale_test::ScreensDesign design{screen2_arena_design, screen2_arena_texts};
    boost::shared_ptr<orvel::kiln_game::logic::BaseGameSession> session =
        boost::make_shared<orvel::kiln_game::logic::BaseGameSession>();
    boost::shared_ptr<sv::Game> game = boost::make_shared<sv::Game>();
    boost::shared_ptr<sv::Scene> scene;
    boost::shared_ptr<sv::SceneResourcesObject> resources;
    boost::shared_ptr<sv::HeroSceneObject> hero;
    boost::shared_ptr<sv::SpellsSceneObject> spells = boost::make_shared<sv::SpellsSceneObject>();
    boost::shared_ptr<sv::DuelOpponentsSceneObject> duel = boost::make_shared<sv::DuelOpponentsSceneObject>();
    boost::shared_ptr<ArenaBook> book = boost::make_shared<ArenaBook>();
    bool book_usable_only = false;
    boost::shared_ptr<ArenaIcon> icon;
    std::vector<std::string> icon_spells;
    std::vector<std::string> log;
    orvel::kiln::ScreenSystem system{Screen2ArenaWidgets::of(level.app)};
    boost::shared_ptr<orvel::kiln::BasicScreen> system_screen;
    boost::shared_ptr<sv::DuelScreenControl2> screen;
};

TEST(DuelScreen, ADrawnStrokeCastsOnlyOnceTheDrawingHasFadedOut)
{
    DuelArena arena(0);
    sv::DuelScreenControl2& screen = arena.open();
    EXPECT_EQ(arena.state().opponent.name, "grim");
    arena.frames(11);
    ASSERT_TRUE(screen.draw_spell->is_shown());
    arena.draw_triangle();
    ASSERT_TRUE(screen.draw_spell->applied);
    EXPECT_EQ(screen.draw_spell->applied_spell, "bolt");
    // The hint reveals and fades; then the drawing fades out; only then the round.
    int frames = 0;
    while (arena.state().round == 0 && frames++ < 100) {
        EXPECT_FALSE(screen.round_renderable);
        arena.step();
    }
    EXPECT_EQ(arena.state().round, 1);
    EXPECT_FLOAT_EQ(screen.draw_spell->alpha, 0.0f);
    EXPECT_FALSE(screen.draw_spell->applied);
    // Both cast bolt: 10 units each, 30 damage each.
    EXPECT_FLOAT_EQ(arena.state().opponent.stat("morale"), 20.0f);
    EXPECT_FLOAT_EQ(arena.hero->params.morale, 70.0f);
    EXPECT_FLOAT_EQ(arena.hero->params.magic_units, 90.0f);
    EXPECT_TRUE(arena.state().duel_active);
    // The display ends; the drawing comes back for the next stroke.
    arena.frames(12);
    EXPECT_FALSE(screen.round_renderable);
    EXPECT_TRUE(screen.draw_spell->is_shown());
    arena.draw_triangle();
    arena.frames(40);
    EXPECT_EQ(arena.log, std::vector<std::string>{"duel_win"});
    EXPECT_FALSE(arena.state().duel_active);
}

// A "cycle_to" past the list must not send the duel after the last
// opponent to a position that names nobody: the next duel would end the
// program as it begins.
TEST(DuelScreen, ACycleToPastTheListKeepsTheNextDuelOnTheLastOpponent)
{
    DuelArena arena(0, false, ArenaOpponents{{"grim", "vex"}, "5"});
    std::vector<std::string> fought;
    for (int duel = 0; duel < 2; ++duel) {
        arena.open();
        fought.push_back(arena.state().opponent.name);
        arena.state().opponent.stats["morale"] = 10; // one bolt wins
        arena.frames(11);
        arena.draw_triangle();
        arena.frames(40);
        ASSERT_FALSE(arena.state().duel_active) << duel;
    }
    EXPECT_EQ(arena.log, (std::vector<std::string>{"duel_win", "duel_win"}));
    ASSERT_NO_THROW(arena.open());
    fought.push_back(arena.state().opponent.name);
    EXPECT_EQ(fought, (std::vector<std::string>{"grim", "vex", "vex"}));
    EXPECT_TRUE(arena.state().duel_active);
    EXPECT_FLOAT_EQ(arena.state().opponent.stat("morale"), 50.0f);
}

TEST(DuelScreen, TheOpponentsSpellShowsBeforeTheDrawingOnlyInACasualGame)
{
    for (const std::int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        DuelArena arena(mode);
        sv::DuelScreenControl2& screen = arena.open();
        arena.frames(11);
        EXPECT_EQ(arena.icon_spells.size(), mode == 0 ? 1u : 0u);
        arena.draw_triangle();
        arena.step();
        EXPECT_EQ(arena.icon_spells, std::vector<std::string>{"bolt"});
        // Cast: the icon fades out and goes; a casual game shows the next one after the display.
        for (int i = 0; i < 60 && arena.state().round == 0; ++i)
            arena.step();
        ASSERT_EQ(arena.state().round, 1);
        EXPECT_FALSE(arena.icon->visible());
        arena.frames(30);
        EXPECT_EQ(arena.icon_spells.size(), mode == 0 ? 2u : 1u);
        EXPECT_TRUE(screen.draw_spell->is_shown());
    }
}

TEST(DuelScreen, TheSkipButtonComesOnlyWhileABookSpellIsBeyondTheHerosMagic)
{
    DuelArena arena(0);
    sv::DuelScreenControl2& screen = arena.open();
    arena.frames(11);
    EXPECT_TRUE(screen.move_controller->is_shown("spells_book_button"));
    EXPECT_TRUE(screen.move_controller->is_hidden("skip_button"));
    arena.book->entries.push_back({"costly", true, {}});
    arena.frames(2);
    EXPECT_TRUE(screen.move_controller->is_shown("skip_button"));

    // Skipping: the hero pays nothing and regains a tenth of the maximum.
    screen.skip_button->on_press();
    EXPECT_EQ(arena.state().round, 1);
    EXPECT_FLOAT_EQ(arena.hero->params.magic_units, 100.0f);
    EXPECT_FLOAT_EQ(arena.hero->params.morale, 70.0f);
    // A second press while the round is shown does nothing.
    ASSERT_TRUE(screen.round_renderable);
    screen.skip_button->on_press();
    EXPECT_EQ(arena.state().round, 1);
    // The drawing fades out for the round: both buttons leave.
    arena.step();
    for (const char* name : {"skip_button", "spells_book_button"})
        EXPECT_TRUE(screen.move_controller->is_hiding(name) || screen.move_controller->is_hidden(name))
            << name;
}

// The book offers only what the hero has learned, as the duel can cast only
// that: the screen asks its maker for the usable spells alone.
TEST(DuelScreen, TheBookListsOnlyTheLearnedSpells)
{
    DuelArena arena(0);
    arena.open();
    EXPECT_TRUE(arena.book_usable_only);
}

// A hero who could never pay for a spell of the book (none listed, or each
// dearer than the most magic the skipped rounds refill), in a duel the
// opponent would wait in for ever: the duel ends as a loss, with its box;
// a hero who can still cast, or skip until he can, duels on.
TEST(DuelScreen, ADuelTheHeroCanNeverCastInIsLost)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> book;
        float magic;
        float max_magic;
        bool lost;
    };
    const Case cases[] = {
        {"no spell in the book", {}, 100, 100, true},
        {"every spell dearer than the most magic", {"costly"}, 100, 100, true},
        {"no magic and none to regain", {"bolt"}, 0, 0, true},
        {"no magic left, but skipping regains it", {"bolt"}, 0, 100, false},
        {"one spell within the magic", {"bolt", "costly"}, 100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelArena arena(0);
        arena.book->entries.clear();
        for (const std::string& name : c.book)
            arena.book->entries.push_back({name, true, {}});
        arena.hero->params.magic_units = c.magic;
        arena.hero->params.max_magic_units = c.max_magic;
        sv::DuelScreenControl2& screen = arena.open();
        arena.frames(20);
        EXPECT_EQ(arena.state().duel_active, !c.lost);
        EXPECT_EQ(screen.lost, c.lost);
        EXPECT_FALSE(screen.won);
        EXPECT_EQ(static_cast<bool>(screen.message_box), c.lost);
        EXPECT_EQ(arena.state().round, 0);
        EXPECT_TRUE(arena.log.empty());
    }
}

TEST(DuelScreen, TheSixTutorialHintsComeInTheirOrderEachOnce)
{
    DuelArena arena(0, true);
    sv::DuelScreenControl2& screen = arena.open();
    ASSERT_NE(screen.tutorial_flags, nullptr);
    std::vector<int> order;
    std::array<bool, 6> seen{};
    const auto watch = [&] {
        for (int i = 0; i < 6; ++i)
            if ((*screen.tutorial_flags)[std::size_t(i)] && !seen[std::size_t(i)]) {
                seen[std::size_t(i)] = true;
                order.push_back(i);
            }
    };
    const auto run = [&](int count) {
        for (int i = 0; i < count; ++i) {
            arena.step();
            watch();
        }
    };
    run(12);
    EXPECT_EQ(order, std::vector<int>{0});
    EXPECT_FALSE(screen.draw_spell->enabled);
    screen.spells_book_button->on_press();
    run(2);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    arena.book->select("duel", "bolt");
    EXPECT_TRUE(screen.draw_spell->hint_requested);
    run(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(screen.draw_spell->enabled);
    // Traced and cast with the hint: 11.5 units.
    arena.draw_triangle();
    run(60);
    EXPECT_FLOAT_EQ(arena.hero->params.magic_units, 88.5f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    arena.book->entries.push_back({"costly", true, {}});
    run(3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// The scene puts a dialog into the town's layers (container 0), which the
// duel's modal state hides and freezes: a tip left there could never be
// clicked away, and the tutorial would keep the drawing off after the first
// round. The duel moves the showing tip into its own layer, above itself,
// once, and the drawing comes back when the tip has ended.
TEST(DuelScreen, ATipIsMovedAboveTheDuelAndTheDrawingReturnsWhenItEnds)
{
    DuelArena arena(0, true);
    orvel::kiln::Control town_layers;
    struct Attach
    {
        orvel::kiln::Control* control;
        std::int32_t container;
        std::int32_t order;
    };
    std::vector<Attach> attaches;
    arena.session->dispatcher().register_handler(
        orvel::kiln_game::logic::ActionId("attach_control"),
        [&](const orvel::kiln_game::logic::BaseAction& action) {
            const auto& attach = static_cast<const orvel::kiln_game::AttachControlEvent&>(action);
            attaches.push_back({attach.control, attach.container, attach.order});
            (attach.container == 2 ? arena.system_screen->control() : town_layers).attach(attach.control);
        });
    sv::DuelScreenControl2& screen = arena.open();
    auto& flags = *screen.tutorial_flags;
    flags = {true, true, true, false, false, false};
    arena.step();
    ASSERT_TRUE(flags[3]);
    EXPECT_FALSE(screen.draw_spell->enabled);
    // The scene's next update starts the tip in the town's layers.
    arena.scene->dialogs().update(0.0f);
    ASSERT_TRUE(arena.scene->dialogs().has_dialog());
    orvel::kiln::Control* tip = arena.scene->dialogs().current_dialog_control().get();
    ASSERT_EQ(attaches.size(), 1u);
    EXPECT_EQ(attaches[0].container, 0);
    EXPECT_EQ(tip->parent(), &town_layers);

    arena.step();
    ASSERT_EQ(attaches.size(), 2u);
    EXPECT_EQ(attaches[1].control, tip);
    EXPECT_EQ(attaches[1].container, 2);
    EXPECT_GT(attaches[1].order, 0);
    EXPECT_EQ(tip->parent(), screen.parent());
    EXPECT_FALSE(flags[4]);
    EXPECT_FALSE(screen.draw_spell->enabled);
    arena.step();
    EXPECT_EQ(attaches.size(), 2u);

    arena.scene->dialogs().current_dialog_control()->next_page();
    arena.scene->dialogs().update(0.0f);
    ASSERT_FALSE(arena.scene->dialogs().has_dialog());
    arena.step();
    EXPECT_TRUE(flags[4]);
    EXPECT_TRUE(screen.draw_spell->enabled);
}

TEST(DuelScreen, TheHardcoreTutorialNeverShowsTheOpponentSpellHint)
{
    DuelArena arena(1, true);
    sv::DuelScreenControl2& screen = arena.open();
    auto& flags = *screen.tutorial_flags;
    flags = {true, true, true, false, false, false};
    arena.step();
    EXPECT_TRUE(flags[3]);
    EXPECT_FALSE(screen.draw_spell->enabled);
    arena.step();
    EXPECT_TRUE(flags[4]);
    EXPECT_TRUE(screen.draw_spell->enabled);
}

TEST(DuelScreen, ThePrizeIsPaidOnlyOnceTheResultBoxIsClosed)
{
    DuelArena arena(0);
    sv::DuelScreenControl2& screen = arena.open();
    arena.state().opponent.stats["morale"] = 10;
    arena.frames(11);
    arena.draw_triangle();
    for (int i = 0; i < 100 && !screen.message_box; ++i)
        arena.step();
    ASSERT_TRUE(screen.message_box);
    EXPECT_TRUE(screen.won);
    EXPECT_EQ(arena.log, std::vector<std::string>{"duel_win"});
    arena.frames(5);
    EXPECT_FLOAT_EQ(arena.hero->params.money, 0.0f);
    EXPECT_FALSE(screen.closed());
    ASSERT_TRUE(screen.message_box->button("ok"));
    screen.message_box->button("ok")->on_press();
    arena.step();
    EXPECT_TRUE(screen.closed());
    EXPECT_FLOAT_EQ(arena.hero->params.money, 100.0f);
    EXPECT_FLOAT_EQ(arena.hero->params.money_earned, 100.0f);
    EXPECT_FLOAT_EQ(arena.hero->params.morale, arena.hero->effective_max_morale());
    arena.step();
    EXPECT_FLOAT_EQ(arena.hero->params.money, 100.0f);
}

TEST(DuelScreen, TheOpponentImageIsTheCharacterAtItsOffsetAndScale)
{
    const ArenaImage character = arena_image(10, 10, 0xffff0000u);
    const ArenaImage image = sv::make_opponent_image(character.get(), {5, 7}, 2.0f);
    ASSERT_EQ(image->GetWidth(), 120);
    ASSERT_EQ(image->GetHeight(), 140);
    const std::uint32_t* bits = image->GetBits();
    EXPECT_EQ(bits[0] >> 24, 0u);
    // Opaque red, give or take the scaled drawing's rounding.
    for (const int at : {7 * 120 + 5, 26 * 120 + 24}) {
        EXPECT_EQ(bits[at] >> 24, 255u);
        EXPECT_GE((bits[at] >> 16) & 255u, 250u);
        EXPECT_EQ(bits[at] & 0xffffu, 0u);
    }
    EXPECT_EQ(bits[28 * 120 + 26] >> 24, 0u);
}

TEST(DuelScreen, DamageNumbersRoundHalfAwayFromZero)
{
    EXPECT_EQ(sv::attacked_value_text(12.5f), L"-13");
    EXPECT_EQ(sv::attacked_value_text(0.4f), L"-0");
    EXPECT_EQ(sv::attacked_value_text(30.0f), L"-30");
}

} // namespace
