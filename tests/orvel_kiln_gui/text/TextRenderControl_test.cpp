/*
 * Tests a control that plays timed phrases and time loops along with an animation, and the binary
 * file that stores them. The constructor derives the phrases file name from the animation path and
 * loads that file if it exists, which is how one control reads what another saved. Tests fill the
 * phrase and loop lists directly; make_phrase_spots turns the phrases into text spots, and updates
 * then move the time and show or hide those spots. Message boxes are diverted into a list, so
 * saving does not wait for a user.
 */
#include "orvel_kiln_gui/text/TextRenderControl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <boost/make_shared.hpp>

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "kiln/fonts/TextSpot.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "win/dialogs.h"

using orvel::kiln::ComicsLoop;
using orvel::kiln::ComicsPhrase;
using orvel::kiln::ComicsPhrases;
using orvel::kiln::ComicsLoops;
using orvel::kiln::TextRenderControl;

namespace {

class ComicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("comics_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The constructor loads a phrases file it finds by name, so files left by an unfinished
        // run with the same process id would change the results.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The chooser captures this fixture. TearDown has to put the previous one back, or a later
        // message box would call into a destroyed object.
        previous_ = platform::set_message_box_chooser([this](const std::wstring& text, const std::wstring& caption,
                                                             UINT) {
            // Each character is narrowed on its own, which is enough for plain ASCII texts. An
            // entry reads as text, bar, caption, for example "Saved|Save".
            boxes_.push_back(std::string(text.begin(), text.end()) + "|" + std::string(caption.begin(), caption.end()));
            return IDOK;
        });
    }
    void TearDown() override
    {
        platform::set_message_box_chooser(previous_);
        std::filesystem::remove_all(folder_);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    void write_bytes(const std::string& name, const std::string& bytes) const
    {
        // Binary mode keeps the bytes as given, without line end conversion. The temporary stream
        // closes at the end of the statement, so the file is complete before a control opens it.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    std::filesystem::path folder_;
    platform::MessageBoxChooser previous_;
    std::vector<std::string> boxes_;
};

// Only the name and the times vary between calls. The round trip test expects the other values set
// here, so a change has to be made in both places.
boost::shared_ptr<ComicsPhrase> phrase(const std::string& name, float start, float end)
{
    auto p = boost::make_shared<ComicsPhrase>();
    p->name = name;
    p->start_time = start;
    p->end_time = end;
    p->color = "255; 0; 0; 255";
    p->chars_per_step = 2;
    p->seconds_per_step = 0.5f;
    p->line_align = 1;
    p->rect_align_hor = 2;
    p->rect_align_ver = 1;
    p->position = {10, 20};
    p->dimensions = {100, 40};
    p->font_name = "fonts/speech";
    return p;
}

boost::shared_ptr<ComicsLoop> loop(float start, float end)
{
    auto l = boost::make_shared<ComicsLoop>();
    l->start = start;
    l->end = end;
    return l;
}

// The bytes of a phrases file: the stream header, then the given ints.
std::string phrases_bytes(std::initializer_list<int32_t> values)
{
    // The stream's scope ends before the buffer is read, so its destructor has run by the time the
    // bytes are taken.
    std::stringbuf buffer;
    {
        orvel::io::OStream out(&buffer);
        out.write_header();
        for (int32_t v : values)
            out.write_int(v);
    }
    return buffer.str();
}

} // namespace

TEST(ComicsPhrasesFile, NameReplacesOnlyTheLastExtension)
{
    // Only the part from the last dot is replaced: "a.b.a3d" keeps "a.b". A name without a dot
    // gives an empty result instead of a name with the suffix added.
    struct Case
    {
        const char* animation;
        const char* phrases;
    } cases[] = {{"intro.a3d", "intro_phrases.bin"},
                 {"a.b.a3d", "a.b_phrases.bin"},
                 {"data/comics/one.a3d", "data/comics/one_phrases.bin"},
                 {"noextension", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(orvel::kiln::phrases_file_name(c.animation), c.phrases) << c.animation;
}

TEST_F(ComicsTest, SavedPhrasesReadBackTheSame)
{
    // A missing phrases file is not an error, so a control can be made for an animation before its
    // phrases are first saved.
    TextRenderControl control(nullptr, {}, path("intro.a3d"), nullptr);
    EXPECT_TRUE(control.phrases().empty()) << "no phrases file";
    control.phrases() = {phrase("comics/one", 1, 3), phrase("comics/two", 2, 1)};
    control.loops() = {loop(3, 5)};
    control.save_phrases(path("intro_phrases.bin"));
    EXPECT_EQ(boxes_, std::vector<std::string>{"Saved|Save"});
    EXPECT_FALSE(std::filesystem::exists(path("intro_phrases.bin.tmp")));

    // A second control on the same animation path: "intro.a3d" leads it to "intro_phrases.bin", so
    // the values below come from the file and not from the first control's objects.
    TextRenderControl back(nullptr, {}, path("intro.a3d"), nullptr);
    ASSERT_EQ(back.phrases().size(), 2u);
    ASSERT_EQ(back.loops().size(), 1u);
    const ComicsPhrase& p = *back.phrases()[0];
    EXPECT_EQ(p.name, "comics/one");
    // The times and the 0.5 step have exact binary forms, so comparing the floats for equality is
    // sound.
    EXPECT_EQ(p.start_time, 1.0f);
    EXPECT_EQ(p.end_time, 3.0f);
    EXPECT_EQ(p.color, "255; 0; 0; 255");
    EXPECT_EQ(p.font_name, "fonts/speech");
    EXPECT_EQ(p.chars_per_step, 2);
    EXPECT_EQ(p.seconds_per_step, 0.5f);
    EXPECT_EQ(p.line_align, 1);
    EXPECT_EQ(p.rect_align_hor, 2);
    EXPECT_EQ(p.rect_align_ver, 1);
    EXPECT_EQ(p.position, orvel::math::Point2<int>(10, 20));
    EXPECT_EQ(p.dimensions, orvel::math::Dimensions2<int>(100, 40));
    EXPECT_EQ(back.loops()[0]->start, 3.0f);
    EXPECT_EQ(back.loops()[0]->end, 5.0f);

    // The spots take the phrase's rectangle and colour, hidden until due.
    ASSERT_EQ(back.phrase_spots().size(), 2u);
    const orvel::kiln::TextSpot& spot = *back.phrase_spots()[0]->spot();
    EXPECT_EQ(spot.position(), orvel::math::Point2<int>(10, 20));
    EXPECT_EQ(spot.dimensions(), orvel::math::Dimensions2<int>(100, 40));
    EXPECT_EQ(spot.color(), Kiln::Color(255, 0, 0, 255));
    EXPECT_FALSE(spot.is_visible());
    // The text key is the phrase name with "/@text" added.
    EXPECT_EQ(back.phrase_spots()[0]->key(), "comics/one/@text");
}

TEST_F(ComicsTest, BrokenPhrasesFilesAreReportedAndChangeNothing)
{
    // After the header the second int is the phrase count and, when there are no phrases, the
    // third is the loop count. So {0, -1, 0} fails on the phrases, {0, 0, -5} on the loops, and
    // {0, 0} ends before the loop count.
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"truncated count", phrases_bytes({0}).substr(0, 23)},
        {"negative phrase count", phrases_bytes({0, -1, 0})},
        {"huge phrase count", phrases_bytes({0, 0x7fffffff, 0})},
        {"negative loop count", phrases_bytes({0, 0, -5})},
        {"huge loop count", phrases_bytes({0, 0, 0x40000000, 0})},
        {"missing loop count", phrases_bytes({0, 0})},
    };
    for (const Case& c : cases) {
        // The name matches "broken.a3d", so the constructor check at the end of this loop reads
        // the same bytes.
        write_bytes("broken_phrases.bin", c.bytes);
        TextRenderControl control(nullptr, {}, path("intro.a3d"), nullptr);
        // One phrase and its spot are in place before the load. A loader that emptied its lists
        // before finding the error would leave 0 instead of 1.
        control.phrases() = {phrase("kept", 0, 1)};
        control.make_phrase_spots();
        // The exception type matters for the huge counts: std::bad_alloc and std::length_error are
        // not runtime errors, so a failed attempt to reserve that much memory would not pass.
        EXPECT_THROW(control.load_phrases(path("broken_phrases.bin")), std::runtime_error) << c.what;
        EXPECT_EQ(control.phrases().size(), 1u) << c.what;
        EXPECT_EQ(control.phrase_spots().size(), 1u) << c.what;
        // The constructor reports it too, rather than showing no phrases.
        EXPECT_THROW(TextRenderControl(nullptr, {}, path("broken.a3d"), nullptr), std::runtime_error) << c.what;
    }
    // An empty but whole file is fine.
    write_bytes("empty_phrases.bin", phrases_bytes({0, 0, 0}));
    TextRenderControl control(nullptr, {}, path("empty.a3d"), nullptr);
    EXPECT_TRUE(control.phrases().empty());
}

TEST_F(ComicsTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    TextRenderControl control(nullptr, {}, path("intro.a3d"), nullptr);
    control.phrases() = {phrase("one", 0, 1)};
    control.save_phrases(path("intro_phrases.bin"));
    const auto saved = std::filesystem::file_size(path("intro_phrases.bin"));

    // The target's name is taken by a folder: the rename fails.
    std::filesystem::create_directories(path("blocked_phrases.bin/inner"));
    // The folder has an entry in it, so a plain remove cannot clear the name either. The failure
    // comes after the temporary file was written, which is why its removal is checked next.
    EXPECT_THROW(control.save_phrases(path("blocked_phrases.bin")), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(path("blocked_phrases.bin.tmp")));
    // A folder that does not exist: nothing can be written.
    EXPECT_ANY_THROW(control.save_phrases(path("missing/intro_phrases.bin")));
    EXPECT_EQ(std::filesystem::file_size(path("intro_phrases.bin")), saved);
    EXPECT_EQ(boxes_.size(), 1u) << "only the good save says Saved";
}

TEST_F(ComicsTest, TimelineShowsPhrasesAndLoopsUntilClicked)
{
    TextRenderControl control(nullptr, {}, path("none.a3d"), nullptr);
    control.set_dimensions({200, 100});
    // The second phrase ends before it starts, at 1 against 2. Such a phrase appears at its start
    // and is not hidden by its end time.
    control.phrases() = {phrase("early", 1, 3), phrase("stays", 2, 1)};
    control.loops() = {loop(3, 5)};
    // The constructor found no phrases file and the list was filled afterwards, so the spots have
    // to be made by hand before the first update.
    control.make_phrase_spots();

    control.on_update(1.0f);
    EXPECT_EQ(control.time(), 0.0f) << "nothing happens without an animation";
    control.set_animation(boost::make_shared<orvel::kiln::a3d::Animation>());
    ASSERT_TRUE(control.animation());

    auto visible = [&](int i) { return control.phrase_spots()[std::size_t(i)]->spot()->is_visible(); };
    control.on_update(1.5f); // 1.5
    EXPECT_TRUE(visible(0));
    EXPECT_FALSE(visible(1));
    control.on_update(1.0f); // 2.5
    EXPECT_TRUE(visible(1));
    control.on_update(1.0f); // 3.5: loop entered, first phrase over
    EXPECT_FALSE(visible(0));
    EXPECT_EQ(control.current_loop(), 0);
    control.on_update(1.0f); // 4.5
    control.on_update(1.0f); // 5.5 -> back to 3
    // 4.5 + 1.0 passes the loop end at 5, and the time becomes exactly the loop start. The 0.5
    // beyond the end is dropped, not carried over to 3.5.
    EXPECT_EQ(control.time(), 3.0f);
    EXPECT_TRUE(visible(1)) << "start after end: stays shown";

    // A click outside does nothing; inside ends the loop.
    orvel::kiln::Input input;
    input.set_cursor_position(250, 50);
    control.handle(orvel::kiln::SelectPressEvent(input));
    EXPECT_FALSE(control.skip_requested());
    // The last point inside a control of 200 by 100, as 200 and 100 themselves lie outside.
    input.set_cursor_position(199, 99);
    // The result converts to false even though the click was acted on, so the effect is read from
    // skip_requested.
    EXPECT_FALSE(bool(control.handle(orvel::kiln::SelectPressEvent(input))));
    EXPECT_TRUE(control.skip_requested());
    control.on_update(2.5f);
    // From 3.0 the update of 2.5 reaches 5.5. This is past the loop end, but the requested skip
    // keeps the time from jumping back.
    EXPECT_EQ(control.time(), 5.5f);

    EXPECT_TRUE(bool(control.accepts(orvel::kiln::KeyPressEvent(input, 32))));
    control.pause();
    control.on_update(1.0f);
    EXPECT_EQ(control.time(), 5.5f);
    control.resume();
    control.restart();
    EXPECT_EQ(control.time(), 0.0f);
    // -1 stands for no current loop. The restart also hides the phrase that otherwise stays shown,
    // since time 0 is before its start.
    EXPECT_EQ(control.current_loop(), -1);
    EXPECT_FALSE(visible(1));
    control.seek(2.5f);
    // Seeking refreshes the spots itself, without an update in between: 2.5 lies between the first
    // phrase's 1 and 3.
    EXPECT_TRUE(visible(0));
}
