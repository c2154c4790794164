// The map character: its thought bubble, the walk a click starts, the
// meeting boxes (introduction first, then the offer), settling each kind of
// request once, the after-introduce actions and its saved blocks 0-2.

#include "sun_vale/map/MapTown.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/map/MapCharacterSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::MapTown;

// A town whose only character is Anna. She stands at point_3, and her thought bubble is drawn 5
// right of and 7 above her. Since map is declared before anna, the town exists before she is built
// and outlives this fixture's pointer to her.
struct MapCharacterTown
{
    // With bubbles false neither bubble animation is registered, which gives the case of a
    // character that has nothing to show while hovered.
    explicit MapCharacterTown(bool bubbles = true)
        : map(R"(<anna subject_point="point_3" goal_think_offset="5; -7">
                  <after_introduce_actions actions="set_mark"><set_mark name="met_anna"/></after_introduce_actions>
              </anna>)",
              "", [bubbles] {
                  if (bubbles) {
                      sun_vale_test::map_town_animation("gui/common/map_character_goal_think_unknown");
                      sun_vale_test::map_town_animation("gui/common/map_character_goal_think_anna");
                  }
              })
    {
        map.town.scene->add_object(anna);
        map.update();
    }
    // Sends the hero to Anna at once and lets her see him arrive.
    void meet()
    {
        // The arrival is made instant, so a test of the boxes needs no walking frames. The update
        // after it is what lets the box open.
        map.town.custom("move_hero_to_building",
                        {{"building_name", "anna"}, {"instantly", "true"}, {"call_on_arrive", "true"}});
        map.update();
    }
    void press(const std::string& button)
    {
        // A failed ASSERT only leaves this helper; the calling test goes on, so later failures
        // there may just follow from a missing box or button.
        ASSERT_TRUE(anna->message_box());
        const auto pressed = anna->message_box()->button(button);
        ASSERT_TRUE(pressed) << button;
        // The callback is called directly, with no mouse event. The update then lets the scene
        // carry out what the answer queued.
        pressed->callback()();
        map.update();
    }

    MapTown map;
    boost::shared_ptr<sv::MapCharacterSceneObject> anna = boost::make_shared<sv::MapCharacterSceneObject>("anna");
};

TEST(MapCharacter, HoveringShowsTheStrangersBubbleThenTheKnownOne)
{
    MapCharacterTown test;
    // Which bubble is shown depends on whether she is still a stranger, so the starting state is
    // checked first.
    ASSERT_TRUE(test.anna->stranger());
    test.anna->on_over();
    ASSERT_TRUE(test.anna->goal_think());
    // The position is her own plus goal_think_offset "5; -7", so x grows by 5 and y falls by 7.
    EXPECT_EQ(test.anna->goal_think()->position.x, test.anna->position().x + 5);
    EXPECT_EQ(test.anna->goal_think()->position.y, test.anna->position().y - 7);
    EXPECT_EQ(test.anna->goal_think()->deep_level(), 1000);
    // Kept for two comparisons: a repeated hover must leave this animation in place, and a hover
    // after the introduction must use a different one.
    const auto unknown = test.anna->goal_think()->animation;
    // Hovering again grows the same bubble.
    test.anna->on_over();
    EXPECT_EQ(test.anna->goal_think()->animation, unknown);
    // The bubble shrinks from no later than the animation's end and dies.
    test.anna->on_leave();
    EXPECT_FALSE(test.anna->goal_think()->showing);
    // Each pass advances the bubble by a full second and then the scene. The limit of five keeps a
    // bubble that never dies from hanging the test; the check after the loop fails instead.
    for (int frame = 0; frame < 5 && test.anna->goal_think(); ++frame) {
        test.anna->goal_think()->update(1.0f);
        test.map.update();
    }
    EXPECT_FALSE(test.anna->goal_think());

    // A meeting opens a box only when there is a request, so she has to ask for something before
    // she can be introduced.
    test.anna->money = 10;
    test.meet();
    test.press("ok");
    test.anna->on_over();
    ASSERT_TRUE(test.anna->goal_think());
    EXPECT_NE(test.anna->goal_think()->animation, unknown);
}

TEST(MapCharacter, WithoutABubbleAnimationNothingShowsAndAHiddenBubbleDies)
{
    // A missing animation is a normal case: hovering leaves goal_think() empty and does not fail.
    MapCharacterTown plain(false);
    plain.anna->on_over();
    EXPECT_FALSE(plain.anna->goal_think());

    MapCharacterTown test;
    test.anna->on_over();
    ASSERT_TRUE(test.anna->goal_think());
    // Unlike on_leave(), which shrinks the bubble over time, hide() kills it at once. The dead
    // bubble stays reachable until something replaces or drops it.
    test.anna->goal_think()->hide();
    EXPECT_TRUE(test.anna->goal_think()->is_dead());
    // A dead bubble is not grown again; the next hover has to put a living one in its place.
    test.anna->on_over();
    ASSERT_TRUE(test.anna->goal_think());
    EXPECT_FALSE(test.anna->goal_think()->is_dead());
    // Deactivating drops the bubble without waiting for a shrink or an update.
    test.anna->deactivate();
    EXPECT_FALSE(test.anna->goal_think());
}

TEST(MapCharacter, AClickWalksTheHeroToTheNearestLinkedPoint)
{
    MapCharacterTown test;
    // Without a request the arrival would end with no box, and the check after the walk would
    // fail.
    test.anna->money = 5;
    test.anna->on_click({0, 0});
    // The click's walk waits for the scene's delayed actions.
    EXPECT_EQ(test.map.town.count("custom:move_hero_to_building"), 0u);
    test.map.update();
    EXPECT_EQ(test.map.town.count("custom:move_hero_to_building"), 1u);
    // Anna's own point is point_3, but the hero is sent to the linked point beside it, so the
    // target kept is point_2.
    EXPECT_EQ(test.anna->target_point(), "point_2");
    // The forecast measures the walk to the character's own point.
    EXPECT_EQ(test.map.town.hud().pending.count("time_units"), 1u);
    EXPECT_EQ(test.map.town.hud().pending.count("morale"), 1u);
    ASSERT_TRUE(test.map.walk_until("point_2"));
    // Reaching the point is not enough: this further update handles the arrival, which clears the
    // target and opens the box.
    test.map.update();
    EXPECT_TRUE(test.anna->target_point().empty());
    EXPECT_TRUE(test.anna->message_box());
    // Sending the hero elsewhere gives the meeting up; a partial request
    // changes nothing.
    test.map.town.custom("move_hero_to_building",
                         {{"building_name", "anna"}, {"instantly", "false"}, {"call_on_arrive", "true"}});
    // This request lacks call_on_arrive, so it is ignored although it names another building. No
    // update runs between these requests, so each check sees only what the request itself did.
    test.map.town.custom("move_hero_to_building", {{"building_name", "mill"}, {"instantly", "false"}});
    EXPECT_EQ(test.anna->target_point(), "point_2");
    test.map.town.custom("move_hero_to_building",
                         {{"building_name", "mill"}, {"instantly", "false"}, {"call_on_arrive", "true"}});
    EXPECT_TRUE(test.anna->target_point().empty());
}

TEST(MapCharacter, TheFirstMeetingIntroducesThenTheSecondOffersAndYesPaysOnce)
{
    MapCharacterTown test;
    // 12.5 is exact in a float, so this is a true half. The texts show it rounded up to 13.
    test.anna->money = 12.5f;
    // The hero can already pay, yet the first box still only introduces her and has no "yes"
    // button.
    sv::accumulate_increase(test.map.town.hero->params, 20);
    test.meet();
    ASSERT_TRUE(test.anna->message_box());
    EXPECT_EQ(test.anna->message_text(), L"Anna needs 13");
    EXPECT_TRUE(test.anna->message_box()->button("ok"));
    EXPECT_FALSE(test.anna->message_box()->button("yes"));
    // Opening the box is enough to end her being a stranger, while introduced() waits for "ok".
    // The two flags therefore differ as long as the box is open.
    EXPECT_FALSE(test.anna->stranger());
    EXPECT_FALSE(test.anna->introduced());
    test.press("ok");
    EXPECT_FALSE(test.anna->message_box());
    EXPECT_TRUE(test.anna->introduced());
    EXPECT_EQ(test.map.town.scene->marks.count("met_anna"), 1u);
    EXPECT_EQ(test.map.count("map_character_complete:anna"), 0u);

    // Clearing the mark makes a second run of the after-introduce actions visible, since they
    // would set it again.
    test.map.town.scene->marks.clear();
    test.meet();
    EXPECT_EQ(test.anna->message_text(), L"Pay Anna 13?");
    // Refusing costs nothing and keeps the request open, so the next meeting can make the same
    // offer.
    test.press("no");
    EXPECT_FLOAT_EQ(test.map.town.hero->params.money, 20);
    EXPECT_EQ(test.map.count("map_character_complete:anna"), 0u);
    // The introduction ran once.
    EXPECT_EQ(test.map.town.scene->marks.count("met_anna"), 0u);

    test.meet();
    test.press("yes");
    // The exact amount is taken, not the rounded one in the text: 20 - 12.5 = 7.5, where paying 13
    // would leave 7.
    EXPECT_FLOAT_EQ(test.map.town.hero->params.money, 7.5f);
    EXPECT_EQ(test.map.count("map_character_complete:anna"), 1u);
    // A further frame must not report the completion again.
    test.map.update();
    EXPECT_EQ(test.map.count("map_character_complete:anna"), 1u);
}

TEST(MapCharacter, TheMoneyPlaceholderRoundsHalvesAwayFromZeroAndExactMoneyIsEnough)
{
    struct Case
    {
        float asked;
        float held;
        const wchar_t* second_text;
    };
    // 12.4 is shown as 12. Holding exactly 12 is enough for 12. Holding 11.5 is not, although it
    // would round to 12, so the held sum is compared unrounded.
    for (const Case& c : {Case{12.4f, 20, L"Pay Anna 12?"}, Case{12.0f, 12, L"Pay Anna 12?"},
                          Case{12.0f, 11.5f, L"Anna needs 12"}}) {
        MapCharacterTown test;
        test.anna->money = c.asked;
        sv::accumulate_increase(test.map.town.hero->params, c.held);
        test.meet();
        test.press("ok");
        test.meet();
        EXPECT_EQ(test.anna->message_text(), c.second_text) << c.asked << " " << c.held;
    }
}

TEST(MapCharacter, AGoodsRequestHandsTheItemOverAndAnsweredCoursesAreKept)
{
    MapCharacterTown test;
    test.anna->set_goods_request("shop", "lamp");
    // Making the request also registers the item with the goods, and settling it has to take that
    // entry away again.
    EXPECT_EQ(test.map.goods->requested_items["shop"].count("lamp"), 1u);
    // The lamp is owned before the first meeting, which shows that the introduction comes first
    // even when the request could be met.
    test.map.goods->add_owned("shop", "lamp");
    test.meet();
    EXPECT_EQ(test.anna->message_text(), L"Anna needs Lamp");
    test.press("ok");
    test.meet();
    EXPECT_EQ(test.anna->message_text(), L"Give Anna Lamp?");
    test.press("yes");
    EXPECT_FALSE(test.map.goods->contains("shop", "lamp"));
    // The whole "shop" group goes with its last requested item, so no empty set is left behind.
    EXPECT_EQ(test.map.goods->requested_items.count("shop"), 0u);
    EXPECT_EQ(test.map.count("map_character_complete:anna"), 1u);

    MapCharacterTown course;
    course.anna->set_skill_course_request("academy", "art");
    EXPECT_EQ(course.map.courses->requested_items["academy"].count("art"), 1u);
    course.map.courses->learn_progress["academy"]["art"] = 10.0f;
    course.meet();
    EXPECT_EQ(course.anna->message_text(), L"Anna needs Art");
    course.press("ok");
    course.meet();
    EXPECT_EQ(course.anna->message_text(), L"Teach Anna Art?");
    course.press("yes");
    // A course is shared rather than handed over: it is still learned afterwards, whereas the lamp
    // is gone.
    EXPECT_TRUE(course.map.courses->is_learned("academy", "art"));
    EXPECT_EQ(course.map.count("map_character_complete:anna"), 1u);
}

TEST(MapCharacter, WithoutARequestAMeetingShowsNothing)
{
    MapCharacterTown test;
    test.meet();
    EXPECT_FALSE(test.anna->message_box());
    EXPECT_TRUE(test.anna->stranger());
    // The arrival is used up even though nothing opens, so she does not go on waiting for the
    // hero.
    EXPECT_TRUE(test.anna->target_point().empty());
}

TEST(MapCharacter, SavedBlocksOfEveryVersionRead)
{
    sv::MapCharacterSceneObject source("anna");
    for (const int version : {0, 1, 2, 3}) {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t(version));
            // The qualified call writes only the base part. A plain write() would put the
            // character's own fields here as well and spoil the hand-made block.
            source.MaterialSceneObject::write(out);
            out.write_float(7.5f);
            // The order is fixed: goods group, goods name, course group, course name, target
            // point.
            for (const char* text : {"shop", "lamp", "academy", "art", "point_2"})
                out.write_string(text);
            // The stranger flag exists from version 1. A version 0 block has no such byte, and the
            // character read from it stays a stranger.
            if (version >= 1)
                out.write_bool(false);
            // The introduced flag exists from version 2; older blocks leave it false. Version 3
            // gets the same fields as 2 and must read alike.
            if (version >= 2)
                out.write_bool(true);
        });
        sv::MapCharacterSceneObject back;
        logic_test::LoadStream load(bytes);
        back.read(load.in);
        EXPECT_TRUE(load.in.good()) << version;
        EXPECT_EQ(back.name(), "anna");
        EXPECT_FLOAT_EQ(back.money, 7.5f);
        EXPECT_EQ(back.goods_name(), "lamp");
        EXPECT_EQ(back.skill_course_group(), "academy");
        EXPECT_EQ(back.target_point(), "point_2");
        EXPECT_EQ(back.stranger(), version < 1) << version;
        EXPECT_EQ(back.introduced(), version >= 2) << version;
    }
    // What the character writes reads back.
    source.money = 3;
    // The goods request does not clear the money set before it; both values are expected back.
    source.set_goods_request("shop", "rug");
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { source.write(out); });
    sv::MapCharacterSceneObject back;
    logic_test::LoadStream load(bytes);
    back.read(load.in);
    EXPECT_FLOAT_EQ(back.money, 3);
    EXPECT_EQ(back.goods_group(), "shop");
    EXPECT_TRUE(back.stranger());
}

TEST(MapCharacter, ThePickerOfNamesIsEmptyWithoutACurrentScene)
{
    boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter> picker;
    // The call fills the pointer it is given. With no scene it still makes a picker, only one
    // without entries, so callers need not handle null.
    sv::map_character_names_selecter(picker);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->count(), 0u);
}

} // namespace
