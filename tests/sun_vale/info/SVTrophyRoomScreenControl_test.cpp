// The trophy room: browsing (no ceremony, the exit at once), the ceremony's
// timeline with and without voices, presses moving the clock on, the voice
// paths (the phrase drawn, a place without phrases, names that may not
// become paths), the text tables read once, pointing at trophies (the
// highlight, the tooltip, the new trophy left out while it appears), the
// fade-out after the exit, and the makers of its two owners.

#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "orvel_kiln_gui/skin/AnimationLoader.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/SVTaskWindowMakers.h"
#include "sun_vale/info/SVTrophyRoomMakers.h"
#include "sun_vale/info/SVTrophyRoomScreenControl.h"
#include "win/debug.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>

namespace sun_vale_test {

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// A flat square from (x, y) to (x + side, y + side) in one colour.
boost::shared_ptr<orvel::kiln::a3d::Animation> trophy_room_square(float x, float y, float side)
{
    // A solid opaque texture makes the whole square count as picture, so the tests can work out
    // from x, y and side alone which points hit it.
    auto texture = boost::make_shared<Kiln::MemoryImage>();
    texture->Create(4, 4);
    std::vector<std::uint32_t> bits(16, 0xffc08040u);
    texture->SetBits(bits.data(), 4, 4, true);
    auto o = boost::shared_ptr<orvel::kiln::a3d::Object>(new orvel::kiln::a3d::Object);
    o->set_kind(0);
    // The animation's y axis points up: the square shows from y down.
    o->mesh().vertices = {{{x, -y, 0}, 0, 1, 0},
                          {{x + side, -y, 0}, 1, 1, 0},
                          {{x + side, -y - side, 0}, 1, 0, 0},
                          {{x, -y - side, 0}, 0, 0, 0}};
    // Two triangles share the diagonal from corner 0 to corner 2. The material is two-sided, so
    // the square shows whichever way they are wound.
    o->mesh().indices = {0, 2, 1, 0, 3, 2};
    o->material().set_diffuse_color({1, 1, 1, 1});
    o->material().set_two_sided(true);
    o->material().map().set_image(texture);
    auto animation = boost::make_shared<orvel::kiln::a3d::Animation>();
    animation->objects.push_back(o);
    return animation;
}

class TrophyRoomAnimations : public orvel::kiln::AnimationLoader
{
public:
    // An unknown name gives null, which the room takes as having no such animation. The name is
    // recorded before the lookup, so misses appear in `asked` too.
    boost::shared_ptr<orvel::kiln::a3d::Animation> load(const std::string& name) override
    {
        asked.push_back(name);
        const auto found = animations.find(name);
        return found == animations.end() ? nullptr : found->second;
    }
    std::map<std::string, boost::shared_ptr<orvel::kiln::a3d::Animation>> animations;
    std::vector<std::string> asked;
};

class TrophyRoomImages : public orvel::kiln::ImageLoader
{
public:
    // No load fails here, so a test of the room never depends on image files. The one picture of
    // 640 width is the room's own, all others are 16 x 16.
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override
    {
        auto image = boost::make_shared<Kiln::MemoryImage>();
        image->Create(name == "gui/windows/trophies/trophyroom" ? 640 : 16, 16);
        image->ClearBits();
        // The exit button's image gets opaque pixels, while the other images stay cleared.
        if (name == "exit") {
            std::vector<std::uint32_t> bits(16 * 16, 0xff808080u);
            image->SetBits(bits.data(), 16, 16, true);
        }
        return image;
    }
};

// The room with scripted voices: each loaded path is recorded and plays
// while `playing` says so.
class ScriptedTrophyRoom : public sv::SVTrophyRoomScreenControl
{
public:
    using SVTrophyRoomScreenControl::SVTrophyRoomScreenControl;
    std::vector<std::string> voices;
    bool playing = false;
    // Without voice files every load fails (and nothing holds the clock).
    bool voices_exist = true;
    int stops = 0;
    int releases = 0;

protected:
    // The path is recorded before the outcome is decided, so a test can check which voice was
    // asked for even when no voice exists. Ids count from 1, and -1 reports a failed load.
    int load_voice(const std::string& path) override
    {
        voices.push_back(path);
        return voices_exist ? int(voices.size()) : -1;
    }
    int play_voice(int id) override { return id; }
    // One flag answers for all voices, so a test can hold or end whichever one is current.
    bool voice_playing(int) override { return playing; }
    // Stopping and releasing are counted separately, since a voice that has ended needs both, once
    // each.
    void stop_voice(int) override { ++stops; }
    void release_voice(int) override { ++releases; }
};

// The tests rely on these numbers: the button covers x 500 to 600 and y 400 to 440, so (510, 410)
// hits it and (300, 300) does not. The arrival and tooltip nodes carry no values.
const char* const trophy_room_design = R"(<root>
  <gui><game_screens><trophies>
    <exit position="500; 400" dimensions="100; 40"><back normal_image="exit" active_image="exit" selected_image="exit"/></exit>
    <tooltip><title position="0; 0"/><medal position="0; 0"/></tooltip>
  </trophies></game_screens></gui>
  <common><arrive_controllers><exit_button/></arrive_controllers><tooltips><trophy_room/></tooltips></common>
</root>)";

// The node without a number is the first place and place_2 the second. Three phrases for the first
// make the draw visible, while the second has one, so its text and voice are certain.
const char* const trophy_room_texts = R"(<root>
  <buttons exit_trophy_room="Leave" exit_trophy_room_home="Back home"/>
  <task_names set_1="First set" set_2="Second set"/>
  <trophy_room>
    <places><place a="Gold!" b="The best!" c="Champion!"/><place_2 a="Silver"/></places>
    <tasks set_1="You finished the first set" set_2="The second one"/>
  </trophy_room>
</root>)";

// Places count from 0, so 0 is the winner and finds the phrases of the node named place.
sv::Trophies::Trophy trophy_room_trophy(const std::string& name, std::int32_t place)
{
    sv::Trophies::Trophy trophy;
    trophy.task_set = name;
    trophy.place = place;
    trophy.task_texts = {L"A task"};
    return trophy;
}

struct TrophyRoom
{
    TrophyRoom()
    {
        // The text tables are kept for the whole process, so those of an earlier test must be
        // dropped for this fixture's texts to be read. The members are set up before this body, so
        // the design is already in place.
        sv::SVTrophyRoomScreenControl::forget_task_texts();
        const std::string folder = "gui/windows/trophies";
        animations->animations[folder + "/dumb_speaking_anim/dumb_speaking"] = trophy_room_square(0, 0, 10);
        animations->animations[folder + "/dumb_speaking_anim/air_dust"] = trophy_room_square(0, 0, 10);
        animations->animations[folder + "/dumb_speaking_anim/painting"] = trophy_room_square(0, 0, 10);
        // The two trophies cover x 100 to 140 and 200 to 240, both with y 100 to 140. They do not
        // overlap, so a point names one trophy at most. The active variants lie on the same spots.
        animations->animations[folder + "/trophies_anim/set_1"] = trophy_room_square(100, 100, 40);
        animations->animations[folder + "/trophies_anim/set_1_active"] = trophy_room_square(100, 100, 40);
        animations->animations[folder + "/trophies_anim/set_2"] = trophy_room_square(200, 100, 40);
        animations->animations[folder + "/trophies_anim/set_2_active"] = trophy_room_square(200, 100, 40);
    }

    // Without `hero_image` the hero picture passed on is null, which is how a room without a
    // painting is made. No new trophy is set here, so the room is in browsing mode until a test
    // adds one.
    boost::shared_ptr<ScriptedTrophyRoom> make(const std::vector<sv::Trophies::Trophy>& trophies,
                                               bool hero_image = true)
    {
        boost::shared_ptr<Kiln::Image> hero;
        if (hero_image) {
            auto picture = boost::make_shared<Kiln::MemoryImage>();
            picture->Create(20, 40);
            hero = picture;
        }
        return boost::make_shared<ScriptedTrophyRoom>(
            trophies, animations, boost::make_shared<TrophyRoomImages>(), nullptr, hero, "boy");
    }

    // The clock's steps of `step` seconds until `until`.
    static void run(sv::SVTrophyRoomScreenControl& room, float until, float step = 0.25f)
    {
        // The loop follows the room's own clock, so jumps of that clock are taken into account.
        // `until` must lie before the point where a playing voice holds the clock, or the loop
        // would not end. The small slack covers rounding of the sum.
        while (room.clock() + step <= until + 1e-4f)
            room.on_update(step);
    }

    LevelFolder level{"trophy_room"};
    ScreensDesign design{trophy_room_design, trophy_room_texts};
    boost::shared_ptr<TrophyRoomAnimations> animations = boost::make_shared<TrophyRoomAnimations>();
    orvel::kiln::Input input;
};

bool trophy_room_exit_moving_or_shown(sv::SVTrophyRoomScreenControl& room)
{
    // Both states count, because the tests ask whether the button has been sent in, not how far
    // its slide has come.
    return room.exit_controller().is_showing("exit_button") || room.exit_controller().is_shown("exit_button");
}

TEST(SVTrophyRoom, BrowsingAnEmptyListShowsTheRoomAndTheExitAtOnce)
{
    TrophyRoom test;
    const auto room = test.make({});
    EXPECT_TRUE(room->has_painting());
    EXPECT_TRUE(room->trophy_animations().empty());
    // The button's design position is y = 400, but it starts at 480, the height of the window, and
    // slides up from there.
    EXPECT_EQ(room->exit_button().position(), (orvel::math::Point2<int>(500, 480)))
        << "waits below the window";
    room->on_update(0.1f);
    EXPECT_FALSE(room->ceremony());
    EXPECT_TRUE(trophy_room_exit_moving_or_shown(*room));
    EXPECT_FALSE(room->first_text_shown());
    EXPECT_TRUE(room->voices.empty());
    // Without the hero's picture there is no painting.
    EXPECT_FALSE(test.make({}, false)->has_painting());
}

TEST(SVTrophyRoom, TheTrophiesStandAtTheirEndInListOrder)
{
    TrophyRoom test;
    // The list is deliberately not sorted, and the entry without an animation stands in the
    // middle, so leaving it out must not disturb the order of the others.
    const auto room = test.make(
        {trophy_room_trophy("set_2", 1), trophy_room_trophy("nothing", 0), trophy_room_trophy("set_1", 0)});
    ASSERT_EQ(room->trophy_animations().size(), 2u) << "a trophy without animation is left out";
    EXPECT_EQ(room->trophy_animations()[0].first, "set_2");
    EXPECT_EQ(room->trophy_animations()[1].first, "set_1");
    // A time equal to the play time means that old trophies stand finished from the start. The
    // appearing is kept for a new one.
    for (const auto& [name, player] : room->trophy_animations())
        EXPECT_EQ(player->time(), player->play_time()) << name;
}

TEST(SVTrophyRoom, TheCeremonyFollowsItsDefaultTimelineWithoutVoices)
{
    TrophyRoom test;
    // The new trophy has no animation to play, so nothing but the default times moves the
    // timeline. It still counts as shown from 5 s on.
    test.animations->animations.erase("gui/windows/trophies/trophies_anim/set_2");
    const auto room = test.make({trophy_room_trophy("set_1", 0)});
    room->set_new_trophy(trophy_room_trophy("set_2", 7));
    room->voices_exist = false;
    struct Step
    {
        float at;
        bool trophy;
        bool first;
        bool second;
        bool exit;
    };
    // The pairs stand one step before a change and right on it: first talk from 3 to 10 s, trophy
    // from 5 s, second talk from 11 to 30 s, and the exit at 30 s. Multiples of 0.25 are exact, so
    // the borders are hit precisely.
    const Step steps[] = {
        {2.75f, false, false, false, false}, {3.0f, false, true, false, false},
        {4.75f, false, true, false, false},  {5.0f, true, true, false, false},
        {9.75f, true, true, false, false},   {10.0f, true, false, false, false},
        {10.75f, true, false, false, false}, {11.0f, true, false, true, false},
        {29.75f, true, false, true, false},  {30.0f, true, false, false, true},
    };
    // One room runs through the whole table, so the times have to rise from row to row.
    for (const Step& s : steps) {
        TrophyRoom::run(*room, s.at);
        EXPECT_FLOAT_EQ(room->clock(), s.at);
        EXPECT_EQ(room->trophy_shown(), s.trophy) << s.at;
        EXPECT_EQ(room->first_text_shown(), s.first) << s.at;
        EXPECT_EQ(room->second_text_shown(), s.second) << s.at;
        EXPECT_EQ(trophy_room_exit_moving_or_shown(*room), s.exit) << s.at;
    }
    // Place 7 has no phrases: no text, no voice; the talk of set_2 has its own.
    EXPECT_EQ(room->first_text(), L"");
    EXPECT_EQ(room->second_text(), L"The second one");
    // The path is asked for although the load fails. The first talk adds none, because without a
    // phrase there is no number to build a path from.
    EXPECT_EQ(room->voices, (std::vector<std::string>{"data_en/voices/trophy_room/tasks/set_2"}));
}

TEST(SVTrophyRoom, APressMovesTheClockToTheNextTalk)
{
    TrophyRoom test;
    struct Case
    {
        float at;
        float after;
    };
    // A press goes to the next start: 3 s before the first talk, 11 s during it, and 30 s during
    // the second. At 4 s this also skips the trophy's moment at 5 s. After 30 s there is nothing
    // left to skip.
    for (const Case c : {Case{1.0f, 3.0f}, Case{4.0f, 11.0f}, Case{12.0f, 30.0f}, Case{31.0f, 31.0f}}) {
        const auto room = test.make({});
        room->set_new_trophy(trophy_room_trophy("set_1", 0));
        room->voices_exist = false;
        TrophyRoom::run(*room, c.at);
        EXPECT_TRUE(bool(room->handle(orvel::kiln::SelectPressEvent(test.input))));
        EXPECT_FLOAT_EQ(room->clock(), c.after) << c.at;
    }
}

TEST(SVTrophyRoom, AVoiceStillPlayingKeepsItsTextAndAnEarlyEndJumpsTheClock)
{
    TrophyRoom test;
    const auto room = test.make({});
    room->set_new_trophy(trophy_room_trophy("set_1", 1));
    // Set before the run so that the first voice, loaded at 3 s, is playing when the talk's
    // default end comes near.
    room->playing = true;
    TrophyRoom::run(*room, 9.75f);
    ASSERT_EQ(room->voices.size(), 1u);
    // Place 1 counted from zero becomes place_2 in the path. With a single phrase the draw can
    // give nothing but phrase_1.
    EXPECT_EQ(room->voices[0], "data_en/voices/trophy_room/places/place_2/phrase_1");
    EXPECT_EQ(room->first_text(), L"Silver");
    // Eight steps are 2 s and would carry a free clock from 9.75 to 11.75 s. The playing voice
    // holds it below 10 s.
    for (int i = 0; i < 8; ++i)
        room->on_update(0.25f);
    EXPECT_TRUE(room->first_text_shown()) << "held while the voice plays";
    EXPECT_LT(room->clock(), 10.0f);
    // With the voice over, one update ends the talk and both stops and releases the voice.
    room->playing = false;
    room->on_update(0.25f);
    EXPECT_FALSE(room->first_text_shown());
    EXPECT_EQ(room->stops, 1);
    EXPECT_EQ(room->releases, 1);
    // The second voice stops early: the clock jumps to the talk's end.
    TrophyRoom::run(*room, 11.0f);
    ASSERT_TRUE(room->second_text_shown());
    EXPECT_EQ(room->voices.back(), "data_en/voices/trophy_room/tasks/set_1");
    // `playing` is still false, so this update finds the second voice already over and moves the
    // clock to 30 s instead of waiting out the talk.
    room->on_update(0.25f);
    EXPECT_GE(room->clock(), 30.0f);
    EXPECT_FALSE(room->second_text_shown());
}

TEST(SVTrophyRoom, ThePhraseIsDrawnAndItsVoiceNumberedFromOne)
{
    TrophyRoom test;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // The first draw predicts the index, and seeding again hands the room the same draw. This
        // holds as long as the room takes no other random number before choosing its phrase, so an
        // added draw in its construction would break the test.
        platform::srand(seed);
        const std::size_t index = static_cast<std::size_t>(platform::rand()) % 3;
        platform::srand(seed);
        const auto room = test.make({});
        room->set_new_trophy(trophy_room_trophy("set_1", 0));
        TrophyRoom::run(*room, 3.0f);
        const std::wstring phrases[] = {L"Gold!", L"The best!", L"Champion!"};
        EXPECT_EQ(room->first_text(), phrases[index]) << seed;
        ASSERT_FALSE(room->voices.empty());
        // The index counts from 0 and the files from 1: index 2 is the third phrase and asks for
        // phrase_3.
        EXPECT_EQ(room->voices[0],
                  "data_en/voices/trophy_room/places/place_1/phrase_" + std::to_string(index + 1))
            << seed;
    }
}

TEST(SVTrophyRoom, OnlyAPlainTrophyNameNamesAVoice)
{
    TrophyRoom test;
    struct Case
    {
        const char* name;
        bool voice;
    };
    // Slashes, backslashes and double dots keep a name from becoming part of a path. The talk
    // itself still runs, and just the voice is left out.
    for (const Case c : {Case{"set_1", true}, Case{"../../secret", false}, Case{"a/b", false},
                         Case{"a\\b", false}, Case{"a..b", false}}) {
        const auto room = test.make({});
        // Place 9 has no phrases, so the first talk asks for no voice and the count below belongs
        // to the task's voice alone.
        room->set_new_trophy(trophy_room_trophy(c.name, 9));
        TrophyRoom::run(*room, 11.0f);
        EXPECT_TRUE(room->second_text_shown()) << c.name;
        EXPECT_EQ(room->voices.size(), c.voice ? 1u : 0u) << c.name;
    }
}

TEST(SVTrophyRoom, TheTextTablesAreReadOncePerProcess)
{
    TrophyRoom test;
    // Asking for the tables reads them if that has not happened yet, so `before` already includes
    // the first read and must not rise again.
    const int before = sv::SVTrophyRoomScreenControl::task_texts().reads;
    for (int i = 0; i < 2; ++i) {
        const auto room = test.make({});
        room->set_new_trophy(trophy_room_trophy("set_1", 0));
        TrophyRoom::run(*room, 11.0f);
    }
    EXPECT_EQ(sv::SVTrophyRoomScreenControl::task_texts().reads, before);
    const auto& texts = sv::SVTrophyRoomScreenControl::task_texts();
    // The tables are keyed from 0: place is stored under 0 and place_2 under 1.
    ASSERT_EQ(texts.place_phrases.count(0), 1u) << "a name without a number is the first place";
    EXPECT_EQ(texts.place_phrases.at(0).size(), 3u);
    EXPECT_EQ(texts.place_phrases.at(1), std::vector<std::wstring>{L"Silver"});
}

TEST(SVTrophyRoom, PointingAtATrophyHighlightsItAndGrowsItsTooltip)
{
    TrophyRoom test;
    const auto room = test.make({trophy_room_trophy("set_1", 0), trophy_room_trophy("set_2", 1)});
    room->on_update(0.1f);
    // (120, 120) is the middle of the first square. The event alone sets the hovered name and asks
    // for the active animation, while the tooltip waits for the next update.
    test.input.set_cursor_position(120, 120);
    EXPECT_TRUE(bool(room->handle(orvel::kiln::PositionEvent(test.input, {0, 0}))));
    EXPECT_EQ(room->hovered_name(), "set_1");
    EXPECT_EQ(test.animations->asked.back(), "gui/windows/trophies/trophies_anim/set_1_active");
    room->on_update(0.1f);
    ASSERT_TRUE(room->trophy_tooltip());
    EXPECT_EQ(room->trophy_tooltip()->trophy_name(), "set_1");
    EXPECT_EQ(room->trophy_tooltip()->anchor(), (orvel::math::Point2<int>(120, 120)));
    EXPECT_EQ(room->trophy_tooltip()->scale(), 0.0f) << "made this frame, grown from the next";
    // Two updates of 0.1 s are enough to take the tooltip from scale 0 to its full size.
    room->on_update(0.1f);
    room->on_update(0.1f);
    EXPECT_EQ(room->trophy_tooltip()->state(), sv::TrophyTooltipRenderable::shown);
    // Off every trophy: the tooltip shrinks away, then goes.
    test.input.set_cursor_position(5, 300);
    room->handle(orvel::kiln::PositionEvent(test.input, {0, 0}));
    EXPECT_EQ(room->hovered_name(), "");
    // The tooltip outlives the pointer's leaving by one update, in which it is hiding, and the
    // update after that removes it.
    room->on_update(0.1f);
    ASSERT_TRUE(room->trophy_tooltip());
    EXPECT_EQ(room->trophy_tooltip()->state(), sv::TrophyTooltipRenderable::hiding);
    room->on_update(0.1f);
    EXPECT_FALSE(room->trophy_tooltip());
    // This is the last pixel inside the second square, whose far edges are 240 and 140.
    test.input.set_cursor_position(239, 139);
    room->handle(orvel::kiln::PositionEvent(test.input, {0, 0}));
    EXPECT_EQ(room->hovered_name(), "set_2");
}

TEST(SVTrophyRoom, TheNewTrophyIsLeftOutWhileItAppears)
{
    TrophyRoom test;
    const auto room = test.make({trophy_room_trophy("set_1", 0)});
    room->set_new_trophy(trophy_room_trophy("set_2", 1));
    TrophyRoom::run(*room, 5.0f);
    ASSERT_TRUE(room->trophy_shown());
    ASSERT_TRUE(room->trophy_appearing());
    EXPECT_EQ(room->trophy_animations().back().first, "set_2");
    // The point is in the middle of the new trophy's square and would name set_2 if it were
    // already standing there.
    test.input.set_cursor_position(220, 120);
    room->handle(orvel::kiln::PositionEvent(test.input, {0, 0}));
    EXPECT_EQ(room->hovered_name(), "");
    // The tooltip is built in the update, so it takes one to show that none comes.
    room->on_update(0.25f);
    EXPECT_FALSE(room->trophy_tooltip());
}

TEST(SVTrophyRoom, AnEventHandledElsewhereIsLeftAlone)
{
    TrophyRoom test;
    const auto room = test.make({});
    room->set_new_trophy(trophy_room_trophy("set_1", 0));
    // An unhandled press would move the clock to 3 s, so the untouched 0 shows that the event had
    // no effect. The false result tells the caller that the room did not take it.
    orvel::kiln::SelectPressEvent press(test.input);
    press.set_handled(1);
    EXPECT_FALSE(bool(room->handle(press)));
    EXPECT_EQ(room->clock(), 0.0f);
}

TEST(SVTrophyRoom, TheExitFadesTheRoomOutInOneSecondAndReportsItClosed)
{
    TrophyRoom test;
    const auto room = test.make({trophy_room_trophy("set_1", 0)});
    int exits = 0;
    room->set_on_close([&exits] { ++exits; });
    room->on_update(0.1f);
    // The close call comes at once, while closed() turns true when the fade is over. An owner that
    // needs the picture gone has to wait for the second.
    room->on_exit_pressed();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(room->closing());
    EXPECT_TRUE(room->exit_controller().is_hiding("exit_button") ||
                room->exit_controller().is_hidden("exit_button"));
    // Two halves make up the one second of the fade: 0.5 is left after the first and 0 after the
    // second.
    room->on_update(0.5f);
    EXPECT_FLOAT_EQ(room->fade(), 0.5f);
    EXPECT_FALSE(room->closed());
    room->on_update(0.5f);
    EXPECT_EQ(room->fade(), 0.0f);
    EXPECT_TRUE(room->closed());
    // A further press after closing must not call the owner again.
    room->on_exit_pressed();
    EXPECT_EQ(exits, 1) << "the room closes once";
}

TEST(SVTrophyRoom, TheFinalSetModeStartsAtTheSecondTalk)
{
    TrophyRoom test;
    const auto room = test.make({});
    room->set_new_trophy(trophy_room_trophy("set_1", 0));
    room->enter_final_set_mode();
    EXPECT_TRUE(room->final_set_mode());
    // The clock starts where the second talk does, past the trophy's usual 5 s. Its moment is
    // therefore moved to 11 + 5 = 16 s, so that it still comes after the talk has begun.
    EXPECT_FLOAT_EQ(room->clock(), 11.0f);
    EXPECT_FLOAT_EQ(room->time_to_show_trophy(), 16.0f);
    room->on_update(0.25f);
    EXPECT_FALSE(room->first_text_shown()) << "the first talk is over already";
    EXPECT_TRUE(room->second_text_shown());
    EXPECT_FALSE(room->trophy_shown());
}

// On a shown screen, driven through the input processor and the screen
// system: the pointer highlights a trophy, a press on the room moves the
// clock, the exit button (a child, so served first) closes the room, and
// nothing reaches the screen below.
TEST(SVTrophyRoom, OnAScreenThePointerAndTheExitButtonReachIt)
{
    TrophyRoom test;
    orvel::kiln::ScreenSystem system(test.level.app.mWidgetManager.get());
    auto screen = boost::make_shared<orvel::kiln::BasicScreen>();
    system.push(screen);
    system.calculate();
    screen->control().set_dimensions({640, 480});
    const auto room = test.make({trophy_room_trophy("set_1", 0)});
    room->set_new_trophy(trophy_room_trophy("set_2", 1));
    // The screen is given a raw pointer, and `room` is destroyed before `screen`, so the test
    // takes the room out by hand at its end.
    screen->control().attach(room.get());
    int exits = 0;
    room->set_on_close([&exits] { ++exits; });
    orvel::kiln::KilnInputProcessor& input = *system.input_processor();

    input.mouse_moved(120, 120);
    EXPECT_EQ(room->hovered_name(), "set_1");
    // (300, 300) is on neither a trophy nor the exit button, so the press reaches the room itself.
    input.mouse_pressed(300, 300, 1);
    input.mouse_released(300, 300, 1);
    EXPECT_FLOAT_EQ(room->clock(), 3.0f) << "a press moves the clock to the first talk";
    // Up to 100 s in steps of 0.5, enough for the timeline's 30 s and the button's slide.
    for (int i = 0; i < 200 && !room->exit_controller().is_shown("exit_button"); ++i)
        room->on_update(0.5f);
    ASSERT_TRUE(room->exit_controller().is_shown("exit_button"));
    // Kept to show that the press on the button does not reach the room as well and change its
    // clock.
    const float clock = room->clock();
    input.mouse_moved(510, 410);
    input.mouse_pressed(510, 410, 1);
    input.mouse_released(510, 410, 1);
    EXPECT_EQ(exits, 1) << "the exit button took the press";
    EXPECT_TRUE(room->closing());
    EXPECT_FLOAT_EQ(room->clock(), clock);
    room->on_update(1.0f);
    EXPECT_TRUE(room->closed());
    room->detach();
}

TEST(SVTrophyRoom, TheHomeMakerIsInstalledWithoutReplacingTheWindowSet)
{
    // An empty set of its own type lets the test recognise by address whether the installed set
    // was replaced.
    struct OtherMakers : sv::TaskWindowMakers
    {
    };
    const auto own = boost::make_shared<OtherMakers>();
    sv::set_task_window_makers(own);
    // This installs the maker for the home's room alone. The tasks object's room comes from the
    // window set, which the other install call does replace.
    sv::install_trophy_room_makers();
    EXPECT_TRUE(sv::trophy_room_maker());
    EXPECT_EQ(&sv::task_window_makers(), own.get());
    sv::install_task_window_makers();
    EXPECT_TRUE(dynamic_cast<sv::SVTaskWindowMakers*>(&sv::task_window_makers()))
        << "the layer's window set makes the tasks object's room";
    // Both installations are process-wide, so they are cleared for the tests that follow.
    sv::set_task_window_makers({});
    sv::trophy_room_maker() = {};
}

TEST(SVTrophyRoom, TheMakersBuildItForTheTownAndNothingElse)
{
    HeroTown town;
    const auto room = sv::make_sv_trophy_room(*town.scene, {trophy_room_trophy("set_1", 0)});
    ASSERT_TRUE(room);
    EXPECT_FALSE(room->ceremony());
    TableScene other("other");
    // A scene that is not the town's gives a null room, so callers must check the result.
    EXPECT_FALSE(sv::make_sv_trophy_room(other, {}));
    sv::install_trophy_room_makers();
    // The first pair of parentheses fetches the installed maker and the second calls it with the
    // scene.
    const boost::shared_ptr<sv::TrophyRoomView> view = sv::trophy_room_maker()(*town.scene);
    EXPECT_TRUE(dynamic_cast<sv::TrophyRoomHomeView*>(view.get()));
    sv::set_task_window_makers({});
    sv::trophy_room_maker() = {};
}

TEST(SVTrophyRoom, TheHomesViewHoldsTheRoomAndClosesWithIt)
{
    TrophyRoom test;
    const auto room = test.make({trophy_room_trophy("set_1", 0)});
    // The view takes the room in as its child and passes its closing on, so a home can use it
    // through the plain view interface.
    sv::TrophyRoomHomeView view(room);
    EXPECT_EQ(room->parent(), &view);
    int closes = 0;
    view.set_close_callback([&closes] { ++closes; });
    room->on_update(0.1f);
    room->on_exit_pressed();
    // The callback follows the press at once, but is_closed() stays false until the room has
    // faded. An owner that drops the view on the callback would cut the fade off.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(view.is_closed());
    room->on_update(1.0f);
    EXPECT_TRUE(view.is_closed());
}

} // namespace

} // namespace sun_vale_test
