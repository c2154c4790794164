// The new-or-continue question: its default size, its three answers,
// Escape cancelling unless another control took it, and its title's style.

#include "sun_vale/SunValeTestSupport.h"

#include "game/gui/spots/MenuButton.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/StringPushButton.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/app/NewOrContinueGameScreen.h"

#include <gtest/gtest.h>

namespace {

using orvel::kiln_game::sun_vale::NewOrContinueGameScreen;

// An empty design file for the question, while the object lives.
class QuestionDesigns
{
public:
    QuestionDesigns()
    {
        auto selecter = boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        for (const char* id : {"common_property_manager_id", "lang_property_manager_id"}) {
            const std::string file = std::filesystem::absolute(std::string("question_") + id + ".xml").string();
            test_files::write_file(file, "<root/>");
            selecter->register_property_manager(id, file);
        }
        selecter->close_files();
    }
    ~QuestionDesigns() { orvel::kiln::PropertyManagerSelecter::set_instance({}); }
    QuestionDesigns(const QuestionDesigns&) = delete;
    QuestionDesigns& operator=(const QuestionDesigns&) = delete;
};

TEST(NewOrContinueGameScreen, WithoutPropertiesItIs640By480AndFollowsItsNode)
{
    QuestionDesigns designs;
    NewOrContinueGameScreen question(nullptr);
    EXPECT_EQ(question.dimensions(), (orvel::math::Dimensions2<int>(640, 480)));
    EXPECT_FALSE(question.background());
    EXPECT_EQ(question.choice(), 0);
    question.holder().write("dimensions", "500; 300");
    EXPECT_EQ(question.dimensions(), (orvel::math::Dimensions2<int>(500, 300)));
    // Without game resources a named background stays empty and the size
    // is kept.
    question.set_background("windows/question");
    EXPECT_FALSE(question.background());
    EXPECT_EQ(question.dimensions(), (orvel::math::Dimensions2<int>(500, 300)));
}

TEST(NewOrContinueGameScreen, EachButtonRecordsItsAnswer)
{
    QuestionDesigns designs;
    for (int answer : {1, 2, 3}) {
        SCOPED_TRACE(answer);
        NewOrContinueGameScreen question(nullptr);
        orvel::kiln_game::gui::MenuButton& button = answer == 1   ? question.new_button()
                                                    : answer == 2 ? question.continue_button()
                                                                  : question.cancel_button();
        button.push_button().set_selected(true);
        EXPECT_EQ(question.choice(), answer);
    }
}

TEST(NewOrContinueGameScreen, EscapeCancelsUnlessAlreadyHandled)
{
    QuestionDesigns designs;
    orvel::kiln::Input input;
    NewOrContinueGameScreen question(nullptr);
    // Only key presses are wanted; the rest goes to the buttons below.
    EXPECT_FALSE(bool(question.accepts(orvel::kiln::SelectPressEvent(input))));
    EXPECT_TRUE(bool(question.accepts(orvel::kiln::KeyPressEvent(input, 27))));

    const orvel::kiln::KeyPressEvent taken(input, 27);
    taken.set_handled(7);
    EXPECT_FALSE(bool(question.handle(taken)));
    EXPECT_FALSE(bool(question.handle(orvel::kiln::KeyPressEvent(input, 13))));
    EXPECT_FALSE(bool(question.handle(orvel::kiln::KeyReleaseEvent(input, 27))));
    EXPECT_EQ(question.choice(), 0);

    EXPECT_TRUE(bool(question.handle(orvel::kiln::KeyPressEvent(input, 27))));
    EXPECT_EQ(question.choice(), 3);
}

// The title's font and colour are the title text style's, not a style at
// the title's own node (a holder makes the node it reads).
TEST(NewOrContinueGameScreen, TheTitleTakesItsLookFromTheTitleTextStyle)
{
    QuestionDesigns designs;
    NewOrContinueGameScreen question(nullptr);
    orvel::properties::PropertyManager* texts = orvel::kiln::find_property_manager("lang_property_manager_id");
    ASSERT_TRUE(texts);
    const auto nodes = texts->registry();
    EXPECT_TRUE(nodes.count("root/common/text_styles/title"));
    EXPECT_FALSE(nodes.count("root/gui/new_or_continue_game/title/text"));
}

} // namespace
