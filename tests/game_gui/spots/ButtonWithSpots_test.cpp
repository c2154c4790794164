/*
 * Checks how a button passes updates, drawing and hit tests on to its spots, with a fake spot that
 * writes those calls into a log the test compares as a whole. A spot's filter and the button's
 * selected flag decide whether it takes part, its deep level decides the order, and the button's
 * enabled flag changes the state it is given. Re-sorting waits for an update, so the tests call
 * on_update before they expect a new drawing order. Spots are shared with the test and may outlive
 * their button, which therefore has to clear their owner when it goes.
 */
#include "game/gui/spots/ButtonWithSpots.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <climits>
#include <string>
#include <vector>

namespace {

using orvel::kiln_game::gui::ButtonWithSpots;
using State = ButtonWithSpots::State;
using P = orvel::math::Point2<int>;
using Log = std::vector<std::string>;

// A rectangle spot that writes what it is asked into a shared log.
class FakeSpot : public ButtonWithSpots::BaseSpot
{
public:
    // The position is relative to the button. The log is held by reference, so it has to be
    // declared before the spots and outlive them.
    FakeSpot(Log& log, std::string name, P at = {0, 0}, orvel::math::Dimensions2<int> size = {10, 10})
        : log_(log), name_(std::move(name)), at_(at), size_(size)
    {
    }
    void update(float, State state) override { note("update", state); }
    void draw(Kiln::Graphics*, State state) override { note("draw", state); }
    // Remembers the state but writes no log entry, so that measuring the box does not disturb the
    // expected logs.
    P position(State state) override
    {
        last_state = state;
        return at_;
    }
    orvel::math::Dimensions2<int> dimensions(State) override { return size_; }
    // Left and top edges count as inside, right and bottom do not: a spot at (20, 30) of 10 x 5
    // covers x 20 to 29 and y 30 to 34.
    bool inside(const P& p, State state) override
    {
        note("inside", state);
        return at_.x <= p.x && p.x < at_.x + size_.width && at_.y <= p.y && p.y < at_.y + size_.height;
    }
    void set_rect(const orvel::math::Box2<int>& rect) override { this->rect = rect; }

    orvel::math::Box2<int> rect;
    State last_state = State::normal;

private:
    // Entries read like "s.update3": the spot's name, the call and the state's number, where 0 is
    // normal and 3 is disabled.
    void note(const char* what, State state)
    {
        log_.push_back(name_ + "." + what + std::to_string(static_cast<int>(state)));
    }
    Log& log_;
    std::string name_;
    P at_;
    orvel::math::Dimensions2<int> size_;
};

TEST(ButtonWithSpots, EmptyButton)
{
    ButtonWithSpots button;
    button.set_position({0, 0});
    button.set_dimensions({50, 50});
    // With no spots the search for the smallest and largest corner keeps its starting values,
    // giving an inverted box that callers must not take for a real one.
    EXPECT_EQ(button.spots_top_left(), P(INT_MAX, INT_MAX));
    EXPECT_EQ(button.spots_bottom_right(), P(INT_MIN, INT_MIN));
    // The point is within the rectangle, but by default a spot has to be hit as well.
    EXPECT_FALSE(button.inside({5, 5}));
    button.set_inside_by_rectangle(true);
    EXPECT_TRUE(button.inside({5, 5}));
    EXPECT_FALSE(button.inside({60, 5}));
    // A null spot is ignored, not stored.
    button.add_spot({}, 0);
    EXPECT_EQ(button.spot_count(), 0u);
}

TEST(ButtonWithSpots, FiltersChooseSpotsBySelectedFlag)
{
    struct Case
    {
        int filter;
        bool selected;
        bool takes_part;
    };
    // Filter 0 takes part always, 1 only while the button is selected, 2 only while it is not; any
    // other value tried here, 3 or -1, never does.
    const Case cases[] = {{0, false, true},  {0, true, true},  {1, false, false},
                          {1, true, true},   {2, false, true}, {2, true, false},
                          {3, false, false}, {3, true, false}, {-1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.filter) + (c.selected ? " selected" : " clear"));
        Log log;
        ButtonWithSpots button;
        button.set_position({0, 0});
        button.set_dimensions({100, 100});
        auto spot = boost::make_shared<FakeSpot>(log, "s", P(20, 30), orvel::math::Dimensions2<int>(10, 5));
        button.add_spot(spot, c.filter);
        button.set_selected(c.selected);
        EXPECT_EQ(button.is_selected(), c.selected);
        button.on_update(0.1f);
        button.on_draw(nullptr);
        EXPECT_EQ(button.inside({22, 32}), c.takes_part);
        // The state stays 0 even when the button is selected: the flag picks the spots but does
        // not turn the state into State::selected. A spot that is filtered out is not even asked
        // about the hit.
        const Log expected = c.takes_part ? Log{"s.update0", "s.draw0", "s.inside0"} : Log{};
        EXPECT_EQ(log, expected);
        // Every spot counts for the box and receives it, whatever its filter.
        EXPECT_EQ(button.spots_top_left(), P(20, 30));
        EXPECT_EQ(button.spots_bottom_right(), P(30, 35));
        // Setting the dimensions hands each spot the box around all spots, here (20, 30) to (30,
        // 35), and not the button's own 99 x 99.
        button.set_dimensions({99, 99});
        EXPECT_EQ(spot->rect, orvel::math::Box2<int>(20, 30, 30, 35));
    }
}

TEST(ButtonWithSpots, SortIsDeferredAndStable)
{
    Log log;
    ButtonWithSpots button;
    auto a = boost::make_shared<FakeSpot>(log, "a");
    auto b = boost::make_shared<FakeSpot>(log, "b");
    auto c = boost::make_shared<FakeSpot>(log, "c");
    // The level is set before the spot is added, yet adding does not sort either.
    a->set_deep_level(5);
    button.add_spot(a, 0);
    button.add_spot(b, 0);
    button.add_spot(c, 0);
    // Drawing keeps the order of add_spot until the next update sorts.
    button.on_draw(nullptr);
    EXPECT_EQ(log, (Log{"a.draw0", "b.draw0", "c.draw0"}));
    log.clear();
    button.on_update(0);
    EXPECT_EQ(log, (Log{"b.update0", "c.update0", "a.update0"}));
    log.clear();
    b->set_deep_level(5);
    button.on_draw(nullptr);
    EXPECT_EQ(log, (Log{"b.draw0", "c.draw0", "a.draw0"}));
    log.clear();
    // Sorting the present order b, c, a by level alone, even stably, would give c, b, a. The
    // expected c, a, b needs ties to be settled by the order of adding.
    button.on_update(0);
    log.clear();
    button.on_draw(nullptr);
    // Equal levels keep the order in which they were added: a before b.
    EXPECT_EQ(log, (Log{"c.draw0", "a.draw0", "b.draw0"}));
}

TEST(ButtonWithSpots, HitsOnlyInsideTheRectangleAndThroughSpots)
{
    Log log;
    ButtonWithSpots button;
    button.set_position({100, 100});
    button.set_dimensions({20, 20});
    // Drawn partly outside the button: (110, 110) .. (140, 140) relative.
    button.add_spot(boost::make_shared<FakeSpot>(log, "s", P(10, 10), orvel::math::Dimensions2<int>(30, 30)),
                    0);
    // In screen coordinates the button covers 100 to 119 and the spot 110 to 139, so only their
    // overlap from 110 to 119 is hit.
    EXPECT_TRUE(button.inside({115, 115}));
    EXPECT_FALSE(button.inside({105, 105})); // inside the rectangle, no spot there
    EXPECT_FALSE(button.inside({135, 135})); // on the spot, outside the rectangle
}

TEST(ButtonWithSpots, DisabledButtonPassesDisabledState)
{
    Log log;
    ButtonWithSpots button;
    button.set_dimensions({50, 50});
    auto spot = boost::make_shared<FakeSpot>(log, "s");
    button.add_spot(spot, 0);
    button.set_enabled(false);
    button.on_update(0);
    button.on_draw(nullptr);
    // Called only because it asks the spot for its position, which records the state; the log
    // therefore gains no entry.
    button.spots_top_left();
    EXPECT_EQ(spot->last_state, State::disabled);
    EXPECT_EQ(log, (Log{"s.update3", "s.draw3"}));
}

TEST(ButtonWithSpots, SpotsOutlivingTheButtonAreUnhooked)
{
    Log log;
    auto spot = boost::make_shared<FakeSpot>(log, "s");
    {
        ButtonWithSpots button;
        button.add_spot(spot, 0);
        EXPECT_EQ(spot->owner(), &button);
    }
    EXPECT_EQ(spot->owner(), nullptr);
    // Changing the level would normally tell the owner to sort again, so the owner has to be null
    // by now.
    spot->set_deep_level(3); // must not touch the destroyed button
    EXPECT_EQ(spot->deep_level(), 3);

    ButtonWithSpots other;
    auto kept = boost::make_shared<FakeSpot>(log, "k");
    other.add_spot(kept, 0);
    // Removing spots has to clear their owner just as the button's end does.
    other.remove_spots();
    EXPECT_EQ(kept->owner(), nullptr);
    EXPECT_EQ(other.spot_count(), 0u);
}

TEST(ButtonWithSpots, DefaultSoundBecomesPressSound)
{
    // Set before the button is made, which takes the default as its own sound; the %state% part is
    // kept as written.
    ButtonWithSpots::set_default_sound("data/sounds/default_button_%state%");
    ButtonWithSpots button;
    EXPECT_EQ(button.sound(), "data/sounds/default_button_%state%");
    // The default is static and would otherwise carry over into buttons made by later tests.
    ButtonWithSpots::set_default_sound("");
}

} // namespace
