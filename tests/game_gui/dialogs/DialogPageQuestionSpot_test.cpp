/*
 * Exercises a question spot, which lists answers under a dialog text, highlights the one under the
 * pointer and dispatches its actions on a press. Each listed name goes through the dispatcher's
 * condition check, and names that pass have their actions read and join the list that layout, hit
 * testing and drawing share. The tests put fakes at the edges: fonts with fixed widths make the
 * rectangles computable, while the reader, the dispatcher and the sound override log their calls.
 * Position comes before press, as a press acts on the highlight and not on its own point.
 */
#include "game/gui/dialogs/DialogPageQuestionSpot.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/dialogs/DialogPageActionDispatcher.h"
#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/common/NamedProperties.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/ListText.h"
#include "orvel_kiln/SystemFont.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/game_gui/GameGuiTestSupport.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::NamedProperties;
using orvel::kiln_game::gui::DialogPage;
using orvel::kiln_game::gui::DialogPageActionDispatcher;
using orvel::kiln_game::gui::DialogPageQuestionSpot;
using orvel::kiln_game::gui::DialogResources;
using orvel::math::Box2;
using orvel::math::Point2;

const std::string kQuestionPath = "root/scenes/test/dialogs/d/page_1/question";
const std::string kQuestionManager = orvel::kiln::kCommonPropertyManagerId;
// State fonts and colours are written under the language manager, while the rest of the question's
// keys use the common one.
const std::string kQuestionLang = orvel::kiln::kLangPropertyManagerId;

// Fonts and images by name.
using FakeResources = dialog_test::MapResources;
using FakeDispatcher = dialog_test::RecordingDispatcher;

// Widths by text (10 pixels a character otherwise); remembers its draws.
class FakeFont : public Kiln::Font
{
public:
    explicit FakeFont(int height, int ascent)
    {
        mHeight = height;
        mAscent = ascent;
    }
    int StringWidth(const std::wstring& text) override
    {
        const auto found = widths.find(text);
        return found != widths.end() ? found->second : int(text.size()) * 10;
    }
    void DrawString(Kiln::Graphics*, int x, int y, const std::wstring& text, const Kiln::Color& color,
                    const Kiln::Rect&) override
    {
        // Alpha alone is kept of the colour, since that is where the spot's own fade shows.
        draws.push_back({text, x, y, color.mAlpha});
    }
    // The copy takes along the widths and the draws recorded so far, and from then on records
    // apart from its source.
    Kiln::Font* Duplicate() override { return new FakeFont(*this); }

    struct Draw
    {
        std::wstring text;
        int x, y, alpha;
    };
    std::map<std::wstring, int> widths;
    std::vector<Draw> draws;
};

// One record per listed name; remembers where it read.
struct RecordingReader
{
    // The call is const, so the log is reached through a pointer; copies of the reader then write
    // to the same vector. The path is logged before the list is split, so a read of an empty
    // action list is recorded too.
    void operator()(const std::string& text, const std::string& path, const std::string& manager,
                    DialogPageQuestionSpot::ActionList& out) const
    {
        reads->push_back(path + "|" + manager);
        out.clear();
        std::vector<std::string> names;
        orvel::split_list(text, names);
        for (const auto& name : names)
            if (!name.empty())
                out.push_back(boost::make_shared<NamedProperties>(name));
    }
    // Not owned: the vector has to outlive any spot that holds the reader.
    std::vector<std::string>* reads;
};

// Makes add_content and on_draw callable from the tests and catches sounds at the last step, where
// the path already has its %state% replaced.
class SoundLoggingQuestion : public DialogPageQuestionSpot
{
public:
    using DialogPageQuestionSpot::DialogPageQuestionSpot;
    using DialogPageQuestionSpot::add_content;
    using DialogPageQuestionSpot::on_draw;
    std::vector<std::string> sounds;

protected:
    void play_sound_file(const std::string& path) override { sounds.push_back(path); }
};

class QuestionSpot : public controls_test::PropertyFixture
{
protected:
    void SetUp() override
    {
        controls_test::PropertyFixture::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("question_spot_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // The question is an attribute, reached by root/q/@ask, and the answer texts are
        // attributes of the answers element beside it, named as in the answers key.
        std::ofstream(folder_ / "en.xml")
            << "<root><q ask=\"Well?\"><answers yes=\"Yes\" no=\"No\" later=\"Later\"/></q></root>";
        orvel::kiln::Skin::set_text_file((folder_ / "en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests_);
        font->widths = {{L"Yes", 100}, {L"No", 360}, {L"Later", 50}};
        // Equal widths in both fonts keep an answer's rectangle the same when it turns from normal
        // to active.
        bold->widths = font->widths;
        resources.fonts["plain"] = font;
        resources.fonts["bold"] = bold;
        set("text_key", "root/q/@ask");
        lang("font", "plain", "normal");
        lang("font", "bold", "active");
    }
    void TearDown() override
    {
        // Skins go while manifests_, whose address they were created with, still exists.
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::system_font_cache().clear();
        fs::remove_all(folder_);
        controls_test::PropertyFixture::TearDown();
    }
    void set(const std::string& key, const std::string& text, const std::string& path = kQuestionPath)
    {
        orvel::kiln::KilnPropertyHolder holder(path, kQuestionManager);
        holder.write(key, text);
    }
    void lang(const std::string& key, const std::string& text, const std::string& state)
    {
        orvel::kiln::KilnPropertyHolder holder(kQuestionPath + "/answer_states/" + state, kQuestionLang);
        holder.write(key, text);
    }
    std::unique_ptr<SoundLoggingQuestion> make(DialogPageActionDispatcher* dispatcher,
                                               const std::string& path = kQuestionPath)
    {
        return std::make_unique<SoundLoggingQuestion>(&resources, dispatcher, RecordingReader{&reads}, nullptr,
                                                      path, kQuestionManager, false);
    }
    static std::vector<std::string> names(const DialogPageQuestionSpot& spot)
    {
        std::vector<std::string> result;
        for (const auto& answer : spot.answers())
            result.push_back(answer->name);
        return result;
    }

    fs::path folder_;
    Kiln::ResourceManager manifests_{nullptr};
    boost::shared_ptr<FakeFont> font = boost::make_shared<FakeFont>(20, 15);
    boost::shared_ptr<FakeFont> bold = boost::make_shared<FakeFont>(20, 15);
    FakeResources resources;
    FakeDispatcher dispatcher;
    std::vector<std::string> reads;
};

TEST_F(QuestionSpot, AnswersComeTrimmedInOrderWithTextsActionsAndHeldConditions)
{
    set("answers", " yes ;no;  later");
    set("actions", "give_coin; close", kQuestionPath + "/actions/yes");
    // The condition of an answer sits in the active node under its actions; this entry makes the
    // second answer fail.
    dispatcher.failing.insert(kQuestionPath + "/actions/no/active");
    auto spot = make(&dispatcher);
    EXPECT_EQ(spot->answers_text_key_base(), "root/q/answers");
    EXPECT_EQ(names(*spot), (std::vector<std::string>{"yes", "later"}));
    EXPECT_EQ(spot->answers()[0]->text, L"Yes");
    EXPECT_EQ(spot->answers()[1]->text, L"Later");
    // All three conditions are asked, in list order, but actions are read for yes and later alone:
    // an answer that fails is dropped without its actions being read.
    EXPECT_EQ(dispatcher.checked,
              (std::vector<std::string>{kQuestionPath + "/actions/yes/active", kQuestionPath + "/actions/no/active",
                                        kQuestionPath + "/actions/later/active"}));
    EXPECT_EQ(reads, (std::vector<std::string>{kQuestionPath + "/actions/yes|" + kQuestionManager,
                                               kQuestionPath + "/actions/later|" + kQuestionManager}));
    ASSERT_EQ(spot->answers()[0]->actions.size(), 2u);
    // later has no actions written; it is offered all the same, with an empty list.
    EXPECT_TRUE(spot->answers()[1]->actions.empty());

    // Availability is decided when the list is read, not later.
    dispatcher.failing.clear();
    EXPECT_EQ(names(*spot), (std::vector<std::string>{"yes", "later"}));
    set("answers", "no");
    EXPECT_EQ(names(*spot), (std::vector<std::string>{"no"}));

    // A changed action list of an answer is read again.
    set("answers", "yes");
    set("actions", "close", kQuestionPath + "/actions/yes");
    ASSERT_EQ(spot->answers()[0]->actions.size(), 1u);
    EXPECT_EQ(spot->answers()[0]->actions.front()->name, "close");
}

TEST_F(QuestionSpot, TextKeyBaseDefaults)
{
    // The key is cut at its first @ and answers put in its place, so root/a/@b@c gives
    // root/a/answers. A key without an @ falls back to root/dialogs/answers.
    const std::pair<const char*, const char*> cases[] = {
        {"root/q/@ask", "root/q/answers"},
        {"root/a/@b@c", "root/a/answers"},
        {"root/q/ask", "root/dialogs/answers"},
        {"", "root/dialogs/answers"},
    };
    // A fresh node each: the default read is kept in the node.
    int n = 0;
    for (const auto& [key, base] : cases) {
        const std::string path = kQuestionPath + std::to_string(++n);
        set("text_key", key, path);
        EXPECT_EQ(make(nullptr, path)->answers_text_key_base(), base) << key;
    }
    set("answers_text_key_base", "root/other", kQuestionPath + "_x");
    // A base written in the node is used as it stands, with no key to derive it from.
    EXPECT_EQ(make(nullptr, kQuestionPath + "_x")->answers_text_key_base(), "root/other");
}

TEST_F(QuestionSpot, WithoutDispatcherEveryAnswerIsOfferedAndNothingRuns)
{
    set("answers", "yes;no");
    set("sound", "data/sounds/dialog_button_%state%", "root/common/dialog/button");
    auto spot = make(nullptr);
    EXPECT_EQ(names(*spot), (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ(spot->sound(), "data/sounds/dialog_button_%state%") << "inherited from the shared button node";
    spot->on_position({spot->answer_rect(0).x1, spot->answer_rect(0).y1});
    // The highlight left by on_position decides the press, so the point given here does not
    // matter.
    EXPECT_TRUE(spot->on_select_press({0, 0}));
    EXPECT_EQ(spot->sounds, (std::vector<std::string>{"data/sounds/dialog_button_activated",
                                                      "data/sounds/dialog_button_selected"}));
}

TEST_F(QuestionSpot, AnswerLinesAreCentredOnTheQuestionTextAndSpacedByTheOffset)
{
    set("answers", "yes;no");
    set("lines_offset", "4");
    set("position", "0, 0");
    auto spot = make(&dispatcher);
    // A question text box 300 wide and 50 high.
    orvel::kiln::StaticTextMarkup box;
    box.set_dimensions({300, 50});
    spot->add_content(box);
    EXPECT_EQ(spot->text_size(), (orvel::math::Dimensions2<int>{300, 50}));
    // Width is the larger of the text's 300 and the widest answer's 360. Height grows by two lines
    // of 20 and one offset of 4, so 44; there is no offset after the last line.
    EXPECT_EQ(box.dimensions(), (orvel::math::Dimensions2<int>{360, 50 + 44}));

    const Point2<int> origin{spot->position().x + spot->content_position().x,
                             spot->position().y + spot->content_position().y};
    const Box2<int> first = spot->answer_rect(0);
    const Box2<int> second = spot->answer_rect(1);
    // Yes is 100 wide: (300 - 100) / 2 puts it 100 from the left of the text, and its top is right
    // below the 50 of the text. No is 360 wide, and (300 - 360) / 2 = -30 lets it stick out to the
    // left.
    EXPECT_EQ(first, (Box2<int>{origin.x + 100, origin.y + 50, origin.x + 200, origin.y + 70}));
    EXPECT_EQ(second.x1, origin.x - 30);
    EXPECT_EQ(second.y1 - first.y1, 24);
    EXPECT_EQ(spot->answers_extent(), (orvel::math::Dimensions2<int>{360, 44}));

    // A state without a font hides and disables its answers.
    lang("font", "missing", "normal");
    auto hidden = make(&dispatcher);
    EXPECT_EQ(hidden->answer_rect(0), Box2<int>());
    // The point falls inside the first answer of the spot above; with no font there is no
    // rectangle to hit.
    EXPECT_FALSE(hidden->on_position({origin.x + 150, origin.y + 60}));
    EXPECT_EQ(hidden->highlighted(), nullptr);
    EXPECT_EQ(hidden->answers_extent().width, 0);
}

TEST_F(QuestionSpot, HighlightPlaysEventSoundsAndSelectionDispatchesTheAnswer)
{
    set("answers", "yes;no");
    set("actions", "give_coin", kQuestionPath + "/actions/no");
    set("sound", "snd/%state%/%state%");
    auto spot = make(&dispatcher);
    // Nothing highlighted: a press does nothing.
    EXPECT_FALSE(spot->on_select_press({0, 0}));
    EXPECT_TRUE(spot->sounds.empty());
    EXPECT_TRUE(dispatcher.dispatched.empty());

    const Box2<int> yes = spot->answer_rect(0);
    const Box2<int> no = spot->answer_rect(1);
    // on_position returns false even when it moves the highlight; the change shows in
    // highlighted() and in the states, 0 for normal and 1 for active.
    EXPECT_FALSE(spot->on_position({yes.x1, yes.y1}));
    EXPECT_EQ(spot->highlighted(), spot->answers()[0].get());
    EXPECT_EQ(spot->answers()[0]->state, 1);
    EXPECT_FALSE(spot->on_position({no.x1 + 1, no.y1 + 1}));
    EXPECT_FALSE(spot->on_position({no.x2 - 1, no.y2 - 1})) << "moving within the answer plays nothing";
    EXPECT_EQ(spot->answers()[0]->state, 0);
    EXPECT_EQ(spot->answers()[1]->state, 1);
    // Going from the first answer to the second plays deactivated for the old one before activated
    // for the new one. Both %state% marks in the path are replaced.
    EXPECT_EQ(spot->sounds, (std::vector<std::string>{"snd/activated/activated", "snd/deactivated/deactivated",
                                                      "snd/activated/activated"}));
    spot->sounds.clear();
    EXPECT_TRUE(spot->on_select_press({-100, -100}));
    EXPECT_EQ(spot->sounds, std::vector<std::string>{"snd/selected/selected"});
    EXPECT_EQ(dispatcher.dispatched, std::vector<std::vector<std::string>>{{"give_coin"}});

    // Leaving every answer drops the highlight; right edges are outside.
    EXPECT_FALSE(spot->on_position({no.x2, no.y1}));
    EXPECT_EQ(spot->highlighted(), nullptr);
    EXPECT_EQ(spot->answers()[1]->state, 0);
}

TEST_F(QuestionSpot, OverlappingAnswersGoToTheLaterOne)
{
    set("answers", "yes;later");
    set("lines_offset", "-20");
    auto spot = make(&dispatcher);
    // An offset of -20 cancels the line height of 20, so both answers share one line. Later, 50
    // wide, is centred inside yes, 100 wide, so its corner belongs to both.
    ASSERT_EQ(spot->answer_rect(0).y1, spot->answer_rect(1).y1);
    const Box2<int> later = spot->answer_rect(1);
    spot->on_position({later.x1, later.y1});
    EXPECT_EQ(spot->highlighted(), spot->answers()[1].get());
}

TEST_F(QuestionSpot, AnswersAreDrawnWithTheirStateFontAndTheSpotAlpha)
{
    set("answers", "yes;no");
    lang("color", "10, 20, 30, 255", "normal");
    auto spot = make(&dispatcher);
    // Highlighting the second answer leaves one in each state, so each font gets exactly one draw.
    spot->on_position({spot->answer_rect(1).x1, spot->answer_rect(1).y1});
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(8, 8);
    Kiln::Graphics graphics(image.get());
    spot->set_alpha(0.5f);
    spot->on_draw(&graphics);
    ASSERT_EQ(font->draws.size(), 1u);
    ASSERT_EQ(bold->draws.size(), 1u);
    EXPECT_EQ(font->draws[0].text, L"Yes");
    // 255 * 0.5 = 127.5, rounded up.
    EXPECT_EQ(font->draws[0].alpha, 128);
    EXPECT_EQ(font->draws[0].y, spot->answer_rect(0).y1 + 15) << "baseline at the top plus the ascent";
    EXPECT_EQ(bold->draws[0].text, L"No");
    spot->set_alpha(0.0f);
    spot->on_draw(&graphics);
    EXPECT_EQ(font->draws.size(), 1u);
}

TEST_F(QuestionSpot, AnswerFontsOutliveTheResourcesThatGaveThem)
{
    set("answers", "yes");
    auto spot = make(&dispatcher);
    boost::weak_ptr<FakeFont> watched = font;
    font.reset();
    bold.reset();
    resources.fonts.clear();
    ASSERT_FALSE(watched.expired()) << "the spot shares the font";
    const Box2<int> yes = spot->answer_rect(0);
    EXPECT_EQ(yes.width(), 100);
    spot->on_position({yes.x1, yes.y1});
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(8, 8);
    Kiln::Graphics graphics(image.get());
    // Both fonts are used after the resources dropped them: the normal one for the rectangle, the
    // active one for this draw.
    spot->on_draw(&graphics);
    spot.reset();
    EXPECT_TRUE(watched.expired()) << "and lets it go with itself";
}

TEST_F(QuestionSpot, ThePageMakesQuestionsByName)
{
    set("answers", "yes");
    // The copy carries the two fonts registered in SetUp; the dispatcher starts with an empty log,
    // so its one check below comes from this spot.
    auto shared_resources = boost::make_shared<FakeResources>(resources);
    auto shared_dispatcher = boost::make_shared<FakeDispatcher>();
    const auto made = DialogPage::create_spot("question", kQuestionPath, kQuestionManager, nullptr, shared_resources, nullptr,
                                              shared_dispatcher, RecordingReader{&reads}, false);
    auto* spot = dynamic_cast<DialogPageQuestionSpot*>(made.get());
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(names(*spot), std::vector<std::string>{"yes"});
    EXPECT_EQ(shared_dispatcher->checked, std::vector<std::string>{kQuestionPath + "/actions/yes/active"});
}

} // namespace
