// Cut-scenes from real ".a3d" files and phrase files made by the phrase
// writer: nothing to play finishes at once, the camera named for the
// application's width, the skip flow and its single statistics event, the
// watched-to-the-end event, Escape swallowed, phrases shown, hidden and held
// by a loop, and damaged phrase files refused whole.
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "ash_hollow/screens/cutscene/Animation3dControl.h"
#include "ash_hollow/screens/cutscene/PhraseFileReader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/fonts/TextSpot.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextRenderControl.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "phrases/PhrasesWriter.h"
#include "webstats/WebStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// A quad morphing for `seconds`, with the cameras named.
void write_cut_scene(const std::string& name, float seconds, const std::vector<std::string>& cameras)
{
    // The quad is changed as a copy and only then pushed into the scene, so its morph keys have to
    // be set before the push_back. Its keys and the track's both end at `seconds`, which sets how
    // long the scene plays.
    a3dwriter::Scene animation;
    a3dwriter::Object quad = a3dwriter::two_target_morph(animation, "body", "t.png", 8);
    quad.morph_keys = {{0.0f, 0}, {seconds, 1}};
    // two_target_morph has just given the scene the track it drives, so back() is that track.
    // Moving this line above the call would take back() of a list without it.
    animation.tracks.back().keys = {{0.0f, {0, 0, 0, 0}}, {seconds, {1, 0, 0, 0}}};
    animation.objects.push_back(quad);
    for (const std::string& camera : cameras) {
        a3dwriter::Camera made;
        made.name = camera;
        animation.cameras.push_back(made);
    }
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    // The path comes from the control's own function, so a test gives the same name here and to
    // the control. The folder is made first because a name such as "cuts/talk.a3d" lies in a
    // subfolder that need not exist yet.
    const std::string path = ah::Animation3dControl::animation_path(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // ASSERT leaves only this helper, which is why it returns void; the calling test runs on with
    // the failure recorded.
    ASSERT_TRUE(a3dwriter::write_file(path, bytes.str()));
}

void write_phrases(const std::string& name, const std::string& description)
{
    // The phrase file's path is derived from the animation's, so it lands beside the scene under
    // the name the control looks for. The tests call write_cut_scene first, which makes the
    // folder.
    std::istringstream in(description);
    phraseswriter::write_file(
        ah::Animation3dControl::phrase_path(ah::Animation3dControl::animation_path(name)),
        phraseswriter::phrase_file_bytes(phraseswriter::parse_description(in)));
}

// The queue belongs to a single statistics instance, so events are picked by a part of their text
// that is unique to the test's scene. The match is case-sensitive and scene ids are reported in
// lower case, so `id` must be lower case too. What is returned starts after the six characters of
// "value=".
std::vector<std::string> events_about(const std::string& id)
{
    std::vector<std::string> out;
    for (const std::string& event : WebStatistics::instance().queued_events())
        if (event.find(id) != std::string::npos)
            out.push_back(event.substr(event.find("value=") + 6));
    return out;
}

// One Input serves all the events made here and outlives them; a cursor position set by press()
// stays for later events.
orvel::kiln::Input& input()
{
    static orvel::kiln::Input made;
    return made;
}

orvel::kiln::SelectPressEvent press(int x, int y)
{
    input().set_cursor_position(x, y);
    return orvel::kiln::SelectPressEvent(input());
}

// One flag per phrase, in the order of the phrase file, so the result compares directly with a
// list such as {true, false}.
std::vector<bool> shown(const ah::Animation3dControl& control)
{
    std::vector<bool> out;
    for (const auto& prop : control.text_render_control()->phrase_spots())
        out.push_back(prop->spot()->is_visible());
    return out;
}

// Gives each test a level folder and an application 1024 wide, and clears away the cut-scenes it
// wrote. The width has to be set before a control is made, as the camera is chosen by it.
class CutSceneTest : public ::testing::Test
{
protected:
    CutSceneTest() { level.app.mWidth = 1024; }
    ~CutSceneTest() override
    {
        // The tests write under both spellings, which are two folders where file names are
        // case-sensitive. Where they are one, the second removal finds nothing, which is no error.
        for (const char* folder : {"/cuts", "/Cuts"})
            std::filesystem::remove_all(sv::language_data_folder() + folder);
    }
    sun_vale_test::LevelFolder level{"town"};
};

TEST_F(CutSceneTest, NothingToPlayFinishesAtOnceAndPostsNothing)
{
    const ah::Animation3dControl empty("", true, nullptr);
    EXPECT_TRUE(empty.is_finished());
    EXPECT_FALSE(empty.text_render_control());
    // A name without a file behind it must finish just as the empty name does, or whoever waits
    // for the scene's end would wait forever.
    const ah::Animation3dControl missing("cuts/Missing_One.a3d", true, nullptr);
    EXPECT_TRUE(missing.is_finished());
    EXPECT_TRUE(events_about("missing_one").empty());
}

TEST_F(CutSceneTest, WatchedToTheEndReportsOnceWithALowerCaseIdAndTheWidthsCamera)
{
    // The camera for 1024 comes second on purpose: a control that simply took the first one would
    // fail the check below.
    write_cut_scene("Cuts/Watch.a3d", 1.0f, {"camera_800", "camera_1024"});
    ah::Animation3dControl control("Cuts/Watch.a3d", false, nullptr);
    ASSERT_FALSE(control.is_finished());
    EXPECT_EQ(control.statistics_id(), "play_animation_cuts/watch.a3d");
    EXPECT_EQ(control.animation()->current_camera, control.animation()->cameras.at("camera_1024").get());
    // Presses never show the button when skipping is not allowed.
    EXPECT_TRUE(control.handle(press(5, 5)).value);
    EXPECT_FALSE(control.skip_button().visible());
    // 30 steps of 0.05 s make 1.5 s, well past the scene's one second. The text control has its
    // own clock and is advanced by hand beside the scene.
    for (int step = 0; step < 30; ++step) {
        control.on_update(0.05f);
        control.text_render_control()->on_update(0.05f);
    }
    EXPECT_TRUE(control.is_finished());
    // An update after the end must not report again; the list compared below holds exactly one
    // event.
    control.on_update(0.05f);
    EXPECT_EQ(events_about("cuts/watch.a3d"),
              std::vector<std::string>{"play_animation&file=play_animation_cuts/watch.a3d&skipped=false"});
}

TEST_F(CutSceneTest, TheSkipButtonEndsTheSceneAndReportsOnceEscapeNever)
{
    write_cut_scene("cuts/skip.a3d", 5.0f, {});
    ah::Animation3dControl control("cuts/skip.a3d", true, nullptr);
    // 27 is the Escape key: it is handled, yet the scene goes on and no button appears. 32, the
    // space bar, is left for others to handle.
    EXPECT_TRUE(control.handle(orvel::kiln::KeyPressEvent(input(), 27)).value);
    EXPECT_FALSE(control.handle(orvel::kiln::KeyPressEvent(input(), 32)).value);
    EXPECT_FALSE(control.skip_button().visible());
    // Only the text clock is advanced here, never the control itself, so the "time=0.50" in the
    // skip event is the phrase clock's.
    control.text_render_control()->on_update(0.5f);
    control.handle(press(5, 5));
    EXPECT_TRUE(control.skip_button().visible());
    EXPECT_FALSE(control.is_finished());
    // The second call stands for a repeated press while the scene is closing; it must add no
    // second event.
    control.on_skip_pressed();
    control.on_skip_pressed();
    EXPECT_TRUE(control.is_finished());
    EXPECT_EQ(
        events_about("cuts/skip.a3d"),
        std::vector<std::string>{"play_animation&skipped=true&file=play_animation_cuts/skip.a3d&time=0.50"});
}

TEST_F(CutSceneTest, PhrasesShowHideAndLoopUntilContinued)
{
    write_cut_scene("cuts/talk.a3d", 10.0f, {});
    // The last two numbers of a phrase are the times it appears and goes: "a" is there from 1 to
    // 2. An end of 0, as "b" has, does not hide the phrase: it still shows at 2.25.
    write_phrases("cuts/talk.a3d", "phrase a 10 20 100 50 0 1 2 - 255,0,0 1 0 1 2\n"
                                   "phrase b 0 0 10 10 0 0 0 - - 1 0.5 1.5 0\n"
                                   "loop 3 4\n");
    ah::Animation3dControl control("cuts/talk.a3d", false, nullptr);
    orvel::kiln::TextRenderControl& text = *control.text_render_control();
    ASSERT_EQ(text.phrases().size(), 2u);
    EXPECT_EQ(text.phrases()[0]->position, (orvel::math::Point2<int>{10, 20}));
    EXPECT_EQ(text.phrases()[0]->color, "255,0,0");
    const struct
    {
        float step;
        std::vector<bool> shown;
    } steps[] = {{0.5f, {false, false}}, {0.75f, {true, false}}, {0.5f, {true, true}}, {0.5f, {false, true}}};
    // The steps add up to clock times 0.5, 1.25, 1.75 and 2.25. At 2.25 "a" is gone, which shows
    // that its 2 is an end time and not a length, as 1 + 2 would keep it until 3.
    for (const auto& step : steps) {
        text.on_update(step.step);
        EXPECT_EQ(shown(control), step.shown) << text.time();
    }
    // The loop holds the phrase clock between 3 and 4 until a press.
    for (int i = 0; i < 6; ++i)
        text.on_update(0.5f);
    // Without the loop the clock would stand at 2.25 + 6 × 0.5 = 5.25.
    EXPECT_LT(text.time(), 4.0f);
    text.handle(press(1, 1));
    // Two updates add one second, the loop's whole length, so the clock passes 4 from wherever in
    // the loop the press found it.
    text.on_update(0.5f);
    text.on_update(0.5f);
    EXPECT_GE(text.time(), 4.0f);
}

TEST_F(CutSceneTest, PhrasesTypeTheirCharactersStepByStepOnceShown)
{
    // The phrases name text entries here, so the texts must be in place before the control is made
    // and looks them up.
    sun_vale_test::ScreensDesign design{"<root/>", R"(<root><cuts><a text="Hello"/><b text="Hi"/></cuts></root>)"};
    write_cut_scene("cuts/typing.a3d", 10.0f, {});
    // "a" types two characters every half second from 0.25 s; "b" shows
    // whole at once (no typing time).
    write_phrases("cuts/typing.a3d", "phrase root/cuts/a 0 0 100 50 0 0 0 - - 2 0.5 0.25 5\n"
                                     "phrase root/cuts/b 0 0 100 50 0 0 0 - - 2 0 0.25 5\n");
    ah::Animation3dControl control("cuts/typing.a3d", false, nullptr);
    orvel::kiln::TextRenderControl& text = *control.text_render_control();
    ASSERT_EQ(text.phrase_spots().size(), 2u);
    const orvel::kiln::TextSpotProp& a = *text.phrase_spots()[0];
    const orvel::kiln::TextSpotProp& b = *text.phrase_spots()[1];
    ASSERT_EQ(a.spot()->text(), L"Hello");
    // Updates of a quarter second. A phrase shown in an update starts typing
    // in the next one; a step adds its characters once the time collected
    // exceeds the step's time.
    const struct
    {
        float clock;
        bool shown;
        int typed;
        bool done;
    } steps[] = {{0.25f, true, 0, false}, {0.5f, true, 0, false}, {0.75f, true, 0, false},
                 {1.0f, true, 2, false},  {1.25f, true, 2, false}, {1.5f, true, 4, false},
                 {1.75f, true, 4, false}, {2.0f, true, 6, true}};
    // "a" appears at 0.25 and collects time from the next update: 0.25 at 0.5, then 0.5 at 0.75,
    // which does not yet exceed the step. At 1.0 it has 0.75, types two and carries 0.25 over, so
    // the next pairs come at 1.5 and 2.0. The count ends at 6 although "Hello" has five
    // characters: it is not cut to the length. Quarters are exact in binary, so the comparison at
    // exactly 0.5 is dependable.
    for (const auto& step : steps) {
        text.on_update(0.25f);
        ASSERT_FLOAT_EQ(text.time(), step.clock);
        EXPECT_EQ(a.spot()->is_visible(), step.shown) << step.clock;
        EXPECT_EQ(a.shown_count(), step.typed) << step.clock;
        EXPECT_EQ(a.typing_done(), step.done) << step.clock;
        EXPECT_TRUE(b.spot()->is_visible()) << step.clock;
        EXPECT_EQ(b.shown_count(), 0) << "no typing: the whole text shows";
    }
}

TEST_F(CutSceneTest, EachPhraseFontIsLoadedByItsNameAndAMissingOneIsNone)
{
    write_cut_scene("cuts/fonts.a3d", 5.0f, {});
    // "a" and "d" name the same font and must end up with the same object, while "cuts_missing"
    // gets no file and must give a null font without spoiling its neighbours.
    write_phrases("cuts/fonts.a3d", "phrase a 0 0 10 10 0 0 0 cuts_a - 1 0 0 1\n"
                                    "phrase b 0 0 10 10 0 0 0 cuts_b - 1 0 0 1\n"
                                    "phrase c 0 0 10 10 0 0 0 cuts_missing - 1 0 0 1\n"
                                    "phrase d 0 0 10 10 0 0 0 cuts_a - 1 0 0 1\n");
    const std::string fonts = sv::language_data_folder() + "/fonts/";
    std::filesystem::create_directories(fonts);
    for (const char* name : {"cuts_a", "cuts_b"})
        ASSERT_TRUE(
            a3dwriter::write_file(fonts + name + ".txt", "Define Chars ('A');\nSetDefaultPointSize 12;\n"));
    const ah::Animation3dControl control("cuts/fonts.a3d", false, nullptr);
    // Plain pointers are enough, since the control lives to the end of the test and its spots hold
    // the fonts.
    std::vector<Kiln::Font*> used;
    for (const auto& prop : control.text_render_control()->phrase_spots())
        used.push_back(prop->spot()->font().get());
    // The fixture clears only the cut-scene folders, so the font files go here, before the first
    // ASSERT that could leave the test early.
    for (const char* name : {"cuts_a", "cuts_b"})
        std::filesystem::remove(fonts + name + ".txt");
    ASSERT_EQ(used.size(), 4u);
    EXPECT_NE(used[0], nullptr);
    EXPECT_NE(used[1], nullptr);
    EXPECT_NE(used[0], used[1]);
    EXPECT_EQ(used[2], nullptr);
    EXPECT_EQ(used[3], used[0]);
}

TEST_F(CutSceneTest, ADamagedPhraseFilePlaysTheSceneWithoutPhrases)
{
    write_cut_scene("cuts/broken.a3d", 5.0f, {});
    // The string below is given its length, 12, because a literal holding zero bytes would
    // otherwise end at the first of them.
    const std::string path =
        ah::Animation3dControl::phrase_path(ah::Animation3dControl::animation_path("cuts/broken.a3d"));
    // A reserved word, then two billion phrases in eight bytes.
    ASSERT_TRUE(a3dwriter::write_file(path, std::string("\0\0\0\0\xff\xff\xff\x7f\0\0\0\0", 12)));
    const ah::Animation3dControl control("cuts/broken.a3d", true, nullptr);
    EXPECT_FALSE(control.is_finished());
    EXPECT_TRUE(control.text_render_control()->phrases().empty());
    // An empty phrase list could also mean that no file was found, so the same file is read once
    // more directly to see that it was found and refused.
    EXPECT_EQ(ah::load_phrase_file(path, control.text_render_control()->phrases(),
                                   control.text_render_control()->loops()),
              ah::PhraseFileResult::damaged);
}

TEST(CutScenePhraseFile, DamagedFilesAreRefusedWhole)
{
    phraseswriter::PhraseFile file;
    file.phrases.push_back({"a", 1, 2, 3, 4, 0, 0, 0, "font", "1,2,3", 1, 0.1f, 0, 1});
    file.loops.push_back({1, 2});
    const std::string good = phraseswriter::phrase_file_bytes(file);
    orvel::kiln::ComicsPhrases phrases;
    orvel::kiln::ComicsLoops loops;
    std::string error;
    // The intact file is read first, both to show that the bytes are good before they are damaged
    // and to leave one phrase in the list for the refused reads to preserve.
    ASSERT_TRUE(ah::read_phrase_bytes(good, phrases, loops, error)) << error;
    ASSERT_EQ(phrases.size(), 1u);
    EXPECT_EQ(phrases[0]->font_name, "font");
    // Returns a copy of the good bytes with four of them replaced. The phrase count lies at 4 and
    // the first name's length at 12; the loop count is found 16 bytes before the end, which holds
    // only while the file has exactly one loop.
    const auto with = [&](std::size_t at, std::int32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {{"huge phrase count", with(4, 0x7FFFFFFF)},
                 {"negative phrase count", with(4, -2)},
                 {"name past the end", with(12, 1000)},
                 {"negative name length", with(12, -5)},
                 {"huge loop count", with(good.size() - 16, 100000)},
                 {"cut short", good.substr(0, good.size() - 1)},
                 {"empty", std::string()}};
    for (const auto& c : cases) {
        // Cleared each time, so that a message found afterwards comes from this case and not from
        // the one before.
        error.clear();
        EXPECT_FALSE(ah::read_phrase_bytes(c.bytes, phrases, loops, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A refused file leaves the list read earlier as it was, neither emptied nor partly
        // filled.
        EXPECT_EQ(phrases.size(), 1u) << c.what;
    }
}

TEST(CutScenePhraseFile, PhrasePathsCutTheFileNamesExtensionOnly)
{
    // The second name has a dot in its folder only and so loses nothing; the third has two dots
    // and backslashes, and loses just the last ".a3d".
    const std::pair<std::string, std::string> cases[] = {
        {"data_en/a/intro.a3d", "data_en/a/intro_phrases.bin"},
        {"data_en/a.b/intro", "data_en/a.b/intro_phrases.bin"},
        {"x\\y.z.a3d", "x\\y.z_phrases.bin"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ah::Animation3dControl::phrase_path(in), out);
    // Paths far beyond 260 characters stay whole.
    const std::string name = std::string(400, 'n') + ".a3d";
    EXPECT_EQ(ah::Animation3dControl::animation_path(name), sv::language_data_folder() + "/" + name);
}

} // namespace
