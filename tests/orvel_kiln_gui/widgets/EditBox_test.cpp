/*
 * Tests the edit box and the slide bar without a real keyboard or mouse. Keys go straight into the
 * box through CharTyped and KeyPressed, and its change callback waits for the next Update. Text
 * and slider notifications pass through a shared listener for each kind of widget, which finds the
 * receiver by its id, so two tests call that listener directly. The fixture supplies the
 * application, its widget manager and a system font.
 */
#include "orvel_kiln_gui/widgets/EditBox.h"

#include <gtest/gtest.h>

#include <cwctype>

#include "kiln/fonts/SysFont.h"
#include "orvel_kiln/SystemFont.h"
#include "orvel_kiln_gui/widgets/Slidebar.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

namespace {

using orvel::kiln::EditBox;

constexpr int kReturn = 13;
// Paste and undo arrive as the control characters of Ctrl+V and Ctrl+Z, the 22nd and 26th letters,
// through CharTyped. Return goes through KeyPressed instead.
constexpr wchar_t kPaste = 22;
constexpr wchar_t kUndo = 26;

class EditBoxTest : public testing::Test
{
protected:
    void SetUp() override { font = orvel::kiln::system_font("DejaVu Sans", 12); }
    void TearDown() override
    {
        // The fixture's own reference goes first, or it would keep the font alive after the cache
        // is cleared.
        font.reset();
        // The shared cache must empty before the platform's text tables go.
        orvel::kiln::system_font_cache().clear();
    }
    void type(EditBox& box, const std::wstring& text)
    {
        for (wchar_t c : text)
            box.CharTyped(c);
    }

    gui_test::TestApp app;
    boost::shared_ptr<::Kiln::SysFont> font;
};

TEST_F(EditBoxTest, ChangeCallbackRunsInTheNextUpdateOnly)
{
    ASSERT_TRUE(font);
    EditBox box(&app.widgets());
    box.set_font(font);
    int changes = 0;
    box.set_change_callback([&changes] { ++changes; });
    box.Update();
    EXPECT_EQ(changes, 0);
    box.CharTyped(L'a');
    EXPECT_EQ(changes, 0); // not at the key press
    box.Update();
    // The second update shows that a change is reported once and then forgotten.
    box.Update();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.text(), L"a");
    // A text set before an update raises it once too.
    box.set_text(L"hello");
    box.Update();
    EXPECT_EQ(changes, 2);
}

TEST_F(EditBoxTest, ReturnFilterPasteUndoAndLimits)
{
    EditBox box(&app.widgets());
    box.set_font(font);
    std::vector<std::wstring> entered;
    box.KeyPressed(kReturn); // no callback: nothing changes
    EXPECT_EQ(box.text(), L"");
    box.set_enter_callback([&entered](const std::wstring& t) { entered.push_back(t); });
    // The filter returns true for characters to keep. It is asked for each one, so pasting "x9y"
    // adds "xy" instead of being refused.
    box.set_char_filter([](wchar_t c) { return !std::iswdigit(c); });
    type(box, L"a1b2");
    EXPECT_EQ(box.text(), L"ab");
    ASSERT_TRUE(app.CopyToClipboard("x9y"));
    box.CharTyped(kPaste);
    EXPECT_EQ(box.text(), L"abxy");
    box.KeyPressed(kReturn);
    EXPECT_EQ(entered, (std::vector<std::wstring>{L"abxy"}));

    // set_text is not filtered.
    box.set_text(L"r2d2");
    EXPECT_EQ(box.text(), L"r2d2");

    // Undo brings back the text before the edit; undo again redoes it.
    box.set_char_filter({});
    box.set_text(L"");
    box.CharTyped(L'q');
    const std::wstring after = box.text();
    box.CharTyped(kUndo);
    EXPECT_EQ(box.text(), L"");
    box.CharTyped(kUndo);
    EXPECT_EQ(box.text(), after);

    // At most 12 characters.
    box.set_text(L"");
    box.set_max_chars(12);
    ASSERT_TRUE(app.CopyToClipboard("abcdefghijklmnopqrst"));
    // The 20 pasted letters are cut to the first 12.
    box.CharTyped(kPaste);
    EXPECT_EQ(box.text(), L"abcdefghijkl");
}

TEST_F(EditBoxTest, IdsAreDistinctAndADestroyedBoxHearsNothing)
{
    auto first = std::make_unique<EditBox>(&app.widgets());
    EditBox second(&app.widgets());
    EXPECT_NE(first->id(), second.id());
    EXPECT_GE(first->id(), 1);
    int second_entered = 0;
    second.set_enter_callback([&second_entered](const std::wstring&) { ++second_entered; });
    // Kept before the reset, since the listener is called with this id after the box is gone.
    const int gone = first->id();
    first.reset();
    auto& listener = orvel::kiln::edit_box_registry::instance().listener();
    listener.TextEntered(gone, L"x"); // ignored
    listener.TextEntered(second.id(), L"x");
    EXPECT_EQ(second_entered, 1);
    EXPECT_EQ(second.Manager(), &app.widgets());
}

TEST_F(EditBoxTest, SlidebarPercents)
{
    orvel::kiln::Slidebar bar(&app.widgets(), {}, controls_test::solid_image(8, 8));
    std::vector<int> heard;
    bar.set_callback([&heard](int p) { heard.push_back(p); });
    auto& listener = orvel::kiln::slidebar_registry::instance().listener();
    // Fractions are cut, not rounded: 0.999 gives 99, and 100 needs the full 1.0.
    listener.SliderValueChanged(bar.id(), 0.999);
    listener.SliderValueChanged(bar.id(), 1.0);
    EXPECT_EQ(heard, (std::vector<int>{99, 100}));
    bar.set_percent(35);
    EXPECT_EQ(bar.percent(), 35);
    bar.set_value(0.5f);
    EXPECT_EQ(bar.percent(), 50);
    const int id = bar.id();
    {
        orvel::kiln::Slidebar other(&app.widgets(), {}, controls_test::solid_image(8, 8));
        EXPECT_NE(other.id(), id);
    }
    // Forgets what was heard so far, so only the next call could fill the list. The first bar is
    // still alive and must not receive a value sent to another id.
    heard.clear();
    listener.SliderValueChanged(id + 1, 0.5); // the destroyed one
    EXPECT_TRUE(heard.empty());
}

} // namespace
