// The shields of both sides in element order, sliding in and out by frame
// time, held while a round is shown, and the hover tooltip's place.
#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/Event.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/duel/DefenceDuelSpell.h"
#include "sun_vale/duel/DuelCurrentShieldsControl.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using Point = orvel::math::Point2<int>;

// A spot of a fixed size at the panel's top-left.
class ShieldsBoxSpot : public orvel::kiln_game::gui::SpotsPanel::BaseSpot
{
public:
    void update(float) override {}
    void draw(Kiln::Graphics*, const Point&) override {}
    void position(Point& out) override { out = {0, 0}; }
    // The 60 by 50 size carries the expected numbers below: the opponent's column stands at 800 -
    // 60 - 5 = 735, a hidden hero panel at -(60 + 5) = -65, and a hit area from (735, 400) ends
    // before x 795 and y 450.
    void dimensions(orvel::math::Dimensions2<int>& out) override { out = {60, 50}; }
};

// Fixes what the layout depends on, namely the panel size, the tooltip size and the window size,
// so that positions can be checked as plain pixel numbers.
class StubShields : public sv::DuelCurrentShieldsControl
{
public:
    using DuelCurrentShieldsControl::DuelCurrentShieldsControl;
    boost::shared_ptr<orvel::kiln_game::gui::SpotsPanel> make_panel(const ShieldInfo&) override
    {
        boost::shared_ptr<orvel::kiln_game::gui::SpotsPanel> panel(new orvel::kiln_game::gui::SpotsPanel());
        panel->add_spot(boost::make_shared<ShieldsBoxSpot>());
        return panel;
    }
    boost::shared_ptr<orvel::kiln::Control> create_tooltip_info(const std::string&, sv::Scene*,
                                                                const ShieldInfo& shield) override
    {
        // The count and the last element let the hover test tell a tooltip that was kept from one
        // that was built again.
        ++tooltips;
        tooltip_for = shield.element;
        auto control = boost::make_shared<orvel::kiln::Control>();
        // With a width of 300 in a window of 800, the last x at which the tooltip still fits is
        // 500.
        control->set_dimensions({300, 100});
        return control;
    }
    orvel::math::Dimensions2<int> window() const override { return {800, 600}; }
    // at() throws for an absent key, so a shield that is not in the map fails the test instead of
    // adding an empty entry.
    int x_of(const ShieldMap& map, const std::string& key) const { return map.at(key)->panel->position().x; }
    int y_of(const ShieldMap& map, const std::string& key) const { return map.at(key)->panel->position().y; }
    int tooltips = 0;
    std::string tooltip_for;
};

// The rounds go into the duration unchanged, and the control reports them as the shield's rounds:
// 3 for water in the first test.
boost::shared_ptr<sv::BaseDuelSpell> shield_spell(const std::string& element, float value, std::uint32_t rounds)
{
    auto spell = boost::make_shared<sv::DefenceDuelSpell>();
    spell->path = "shield/" + element;
    spell->element = element;
    spell->value = value;
    spell->duration = rounds;
    spell->duration_scaled = true;
    return spell;
}

class DuelShieldsTest : public ::testing::Test
{
protected:
    // The duel is already in round 3 before a control exists, so the first update of a new control
    // meets shields that are not new to the duel.
    DuelShieldsTest()
    {
        state().duel_active = true;
        state().round = 3;
        state().hero.spells["b"] = shield_spell("water", 12.5f, 3);
        state().hero.spells["a"] = shield_spell("energo", 4, 2);
        state().opponent.spells["a"] = shield_spell("fire", 1, 1);
    }
    // A reference to the duel object's own state: what a test changes here is what the control
    // reads at its next update.
    sv::DuelState& state() { return duel->duel_state; }
    boost::shared_ptr<StubShields> make() { return boost::make_shared<StubShields>(town.scene.get(), "shields", "town"); }

    // Must stay ahead of duel, whose initialiser adds the object to this town.
    catalogue_test::Town town{"<root/>"};
    boost::shared_ptr<sv::DuelOpponentsSceneObject> duel = town.add<sv::DuelOpponentsSceneObject>();
};

TEST_F(DuelShieldsTest, ShieldsOfADuelInProgressStandInKeyOrderWithoutSliding)
{
    const auto shields = make();
    // Shields found at the first update stand at their final x at once, 0 for the hero and 735 for
    // the opponent. Rows begin at y 400 and are 80 apart, so water, second after energo, is at
    // 480.
    shields->on_update(0.1f);
    ASSERT_EQ(shields->hero_shields.size(), 2u);
    EXPECT_EQ(shields->hero_shields.begin()->first, "energo");
    EXPECT_EQ(shields->x_of(shields->hero_shields, "energo"), 0);
    EXPECT_EQ(shields->y_of(shields->hero_shields, "energo"), 400);
    EXPECT_EQ(shields->y_of(shields->hero_shields, "water"), 480);
    EXPECT_FLOAT_EQ(shields->hero_shields.at("water")->value, 12.5f);
    EXPECT_EQ(shields->hero_shields.at("water")->rounds, 3u);
    EXPECT_EQ(shields->x_of(shields->opponent_shields, "fire"), 735);

    state().hero.spells.clear();
    state().opponent.spells.clear();
    // A second control is needed because the first one already holds panels; this one starts with
    // no spells on either side.
    const auto none = make();
    none->on_update(0.1f);
    EXPECT_TRUE(none->hero_shields.empty() && none->opponent_shields.empty());
}

TEST_F(DuelShieldsTest, ANewShieldSlidesInByFrameTimeAndStopsAtTheEdge)
{
    const auto shields = make();
    shields->on_update(0.0f);
    state().hero.spells["c"] = shield_spell("air", 1, 1);
    state().opponent.spells["b"] = shield_spell("ice", 1, 1);
    state().round = 4;
    // A frame time of zero shows the starting places before any movement: the hero's panel just
    // off the left edge at -65, the opponent's at the window's right edge, 800.
    shields->on_update(0.0f);
    EXPECT_EQ(shields->x_of(shields->hero_shields, "air"), -65);
    EXPECT_EQ(shields->x_of(shields->opponent_shields, "ice"), 800);
    // Even a millisecond moves a panel by a whole pixel, to the right for the hero and to the left
    // for the opponent; a step rounded down to 0 would leave it standing still at high frame
    // rates.
    shields->on_update(0.001f);
    EXPECT_EQ(shields->x_of(shields->hero_shields, "air"), -64);
    EXPECT_EQ(shields->x_of(shields->opponent_shields, "ice"), 799);
    shields->on_update(0.016f);
    EXPECT_EQ(shields->x_of(shields->hero_shields, "air"), -62);
    // Half a second moves a panel 50 pixels in the next test, so 0.07 s is worth about 7. From -4
    // that would end at 3, past the resting place, and the panel has to stop at 0 and drop its
    // sliding flag.
    shields->hero_shields.at("air")->panel->set_position({-4, 400});
    shields->on_update(0.07f);
    EXPECT_EQ(shields->x_of(shields->hero_shields, "air"), 0);
    EXPECT_FALSE(shields->hero_shields.at("air")->sliding_in);
    EXPECT_EQ(sv::DuelCurrentShieldsControl::slide_step(0.001f), 1);
    EXPECT_EQ(sv::DuelCurrentShieldsControl::slide_step(0.016f), 2);
}

TEST_F(DuelShieldsTest, AnExpiredShieldWaitsForTheRoundsDisplayThenLeavesAndTheRestMoveUp)
{
    const auto shields = make();
    shields->on_update(0.0f);
    state().hero.spells.erase("a"); // energo expired
    state().round = 4;
    shields->leaving_allowed = false;
    // Five seconds in all, far more than sliding out takes, so only the hold can explain the panel
    // still being at 0. The shield is marked stale meanwhile, so nothing is lost while it waits.
    for (int i = 0; i < 10; ++i)
        shields->on_update(0.5f);
    EXPECT_TRUE(shields->hero_shields.at("energo")->stale);
    EXPECT_EQ(shields->x_of(shields->hero_shields, "energo"), 0);
    shields->leaving_allowed = true;
    // The first update after the hold moves the panel by 50 pixels, which still leaves part of its
    // 60 pixels in view, so the entry stays in the map.
    shields->on_update(0.5f);
    EXPECT_EQ(shields->x_of(shields->hero_shields, "energo"), -50);
    // Another 50 pixels carry the panel out of view. Its entry is erased, and in the same update
    // water takes the freed first row, going from 480 to 400.
    shields->on_update(0.5f);
    EXPECT_FALSE(shields->hero_shields.count("energo"));
    EXPECT_EQ(shields->y_of(shields->hero_shields, "water"), 400);
    // A duel that ended leaves every shield stale.
    state().duel_active = false;
    state().round = 0;
    // The spells are still in the state, so it is the ended duel that makes the shields stale.
    // With zero frame time the panels do not leave yet and their flags can be read.
    shields->on_update(0.0f);
    EXPECT_TRUE(shields->hero_shields.at("water")->stale);
    EXPECT_TRUE(shields->opponent_shields.at("fire")->stale);
}

TEST_F(DuelShieldsTest, PanelsAreHitInsideTheirSpotsAndShieldsNameTheirSpell)
{
    // This moves the opponent's tooltip only; the panel is expected at its usual 735, 400.
    catalogue_test::Town::edit("shields", "tooltip_opponent_info_pos", "700; -5", "town");
    const auto shields = make();
    shields->on_update(0.0f);
    EXPECT_EQ(shields->x_of(shields->opponent_shields, "fire"), 735);
    EXPECT_EQ(shields->y_of(shields->opponent_shields, "fire"), 400);
    // The left and top edges belong to the panel. The result is the very object held in the map,
    // not a copy.
    EXPECT_EQ(shields->shield_at({735, 400}), shields->opponent_shields.at("fire").get());
    EXPECT_EQ(shields->shield_at({794, 449}), shields->opponent_shields.at("fire").get());
    EXPECT_EQ(shields->shield_at({795, 449}), nullptr); // the right and bottom edges are outside
    EXPECT_EQ(shields->shield_at({794, 450}), nullptr);
    EXPECT_EQ(shields->shield_at({734, 400}), nullptr);
    EXPECT_EQ(sv::DuelCurrentShieldsControl::shield_spell_name("water"), "shit");
    EXPECT_EQ(sv::DuelCurrentShieldsControl::shield_spell_name("otvrat"), "duhi");
    EXPECT_EQ(sv::DuelCurrentShieldsControl::shield_spell_name("energo"), "zazemlen");
    // An element without a spell name of its own gives an empty text rather than an error.
    EXPECT_EQ(sv::DuelCurrentShieldsControl::shield_spell_name("fire"), "");
}

TEST_F(DuelShieldsTest, HoverBuildsTheTooltipOnceKeepsItOnScreenAndDropsItOffThePanels)
{
    catalogue_test::Town::edit("shields", "tooltip_opponent_info_pos", "700; -5", "town");
    const auto shields = make();
    shields->on_update(0.0f);
    orvel::kiln::Input input;
    // Sends one cursor move through the control and returns whether the control claimed the event.
    const auto hover = [&](int x, int y) {
        input.set_cursor_position(x, y);
        return bool(shields->handle(orvel::kiln::PositionEvent(input, {0, 0})));
    };
    EXPECT_FALSE(hover(740, 410)); // never handled: the event goes on
    EXPECT_EQ(shields->tooltips, 1);
    EXPECT_EQ(shields->tooltip_for, "fire");
    ASSERT_TRUE(shields->tooltip_control);
    // (700, -5) moved onto the screen: x so that 300 wide ends at 800, y at 0.
    EXPECT_EQ(shields->tooltip_control->position(), (Point{500, 0}));
    // (750, 420) is still inside the fire panel, which spans x 735 to 794 and y 400 to 449.
    hover(750, 420);
    EXPECT_EQ(shields->tooltips, 1); // the same panel: not rebuilt
    // This goes straight from one panel to another without passing empty space, so the old tooltip
    // has to be replaced, not just dropped.
    hover(10, 410);
    EXPECT_EQ(shields->tooltips, 2);
    EXPECT_EQ(shields->tooltip_for, "energo");
    EXPECT_EQ(shields->tooltip_control->position(), (Point{0, 0}));
    // A point between the two columns hits no shield, and both the tooltip and the hovered shield
    // have to go, so that no pointer to a panel's shield stays behind.
    hover(400, 300);
    EXPECT_FALSE(shields->tooltip_control);
    EXPECT_EQ(shields->hovered, nullptr);
}

} // namespace
