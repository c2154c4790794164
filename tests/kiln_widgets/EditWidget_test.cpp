#include "kiln/widgets/EditWidget.h"

#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/FakeFont.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/ButtonWidgetFont.h"
#include "kiln/widgets/EditListener.h"
#include "kiln/widgets/WidgetManager.h"

#include "win/caret.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Kiln::EditWidget;

// Every printable character 10 pixels wide, control characters 0, as a
// glyph font measures them; "W" is 20 wide where a test needs an uneven one.
class EditFont : public font_test::FakeFont
{
public:
    int StringWidth(const std::wstring& text) override
    {
        int width = 0;
        for (wchar_t c : text)
            width += c < 32 ? 0 : c == L'W' ? 20 : 10;
        return width;
    }
    Kiln::Font* Duplicate() override { return new EditFont(*this); }
};

class Listener : public Kiln::EditListener
{
public:
    void TextEntered(int id, const std::wstring& text) override { entered.push_back(std::to_wstring(id) + L":" + text); }
    bool KeyAllowed(int, int key) override
    {
        keysAsked.push_back(key);
        return !vetoedKeys.count(key);
    }
    bool CharAllowed(int, wchar_t c) override { return !vetoedChars.count(c); }
    bool TextAllowed(int, const std::wstring& text) override
    {
        return !vetoedTexts.count(text) && (maxTextLength < 0 || int(text.size()) <= maxTextLength);
    }

    std::vector<std::wstring> entered;
    std::vector<int> keysAsked;
    std::set<int> vetoedKeys;
    std::set<wchar_t> vetoedChars;
    std::set<std::wstring> vetoedTexts;
    int maxTextLength = -1;
};

class EditWidgetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        edit.SetFont(font, nullptr);
        // 100 pixels of text area: ten characters.
        edit.SetBounds(0, 0, 108, 20);
        manager().AddChild(&edit);
        manager().SetFocus(&edit);
    }
    void TearDown() override
    {
        manager().RemoveChild(&edit);
        app.mMainWindow = nullptr;
    }

    Kiln::WidgetManager& manager() { return *app.mWidgetManager; }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            manager().OnKeyChar(c);
    }
    void Press(int key, bool shift = false, bool ctrl = false)
    {
        if (shift)
            manager().OnKeyDown(VK_SHIFT);
        if (ctrl)
            manager().OnKeyDown(VK_CONTROL);
        manager().OnKeyDown(key);
        manager().OnKeyUp(key);
        if (ctrl)
            manager().OnKeyUp(VK_CONTROL);
        if (shift)
            manager().OnKeyUp(VK_SHIFT);
    }
    // Ctrl+letter arrives as the control character of that letter.
    void Control(char letter)
    {
        manager().OnKeyDown(VK_CONTROL);
        manager().OnKeyChar(wchar_t(letter - 'a' + 1));
        manager().OnKeyUp(VK_CONTROL);
    }
    void Set(const std::wstring& text, int cursor, int anchor)
    {
        edit.SetText(text, true);
        edit.mCursorPos = cursor;
        edit.mAnchorPos = anchor;
    }
    int VisibleCursorX() { return 10 * (edit.mCursorPos - edit.mLeftPos); }

    app_test::ClockApp app;
    Listener listener;
    boost::shared_ptr<Kiln::Font> font{new EditFont};
    EditWidget edit{7, &listener};
};

struct MoveCase
{
    const wchar_t* text;
    int cursor;
    int anchor;
    bool shift;
    bool ctrl;
    int key;
    int wantCursor;
    int wantAnchor;
};

TEST_F(EditWidgetTest, CursorMovesAndSelections)
{
    const MoveCase cases[] = {
        {L"hello", 2, -1, false, false, VK_LEFT, 1, -1},
        {L"hello", 0, -1, false, false, VK_LEFT, 0, -1},
        {L"hello", 2, -1, false, false, VK_RIGHT, 3, -1},
        {L"hello", 5, -1, false, false, VK_RIGHT, 5, -1},
        {L"hello", 3, -1, false, false, VK_HOME, 0, -1},
        {L"hello", 1, -1, false, false, VK_END, 5, -1},
        // Shift starts a selection at the cursor and keeps it.
        {L"hello", 2, -1, true, false, VK_RIGHT, 3, 2},
        {L"hello", 3, 2, true, false, VK_RIGHT, 4, 2},
        {L"hello", 2, -1, true, false, VK_HOME, 0, 2},
        {L"hello", 2, -1, true, false, VK_END, 5, 2},
        // Shrinking a selection back to nothing drops the anchor.
        {L"hello", 3, 2, true, false, VK_LEFT, 2, -1},
        // Without Shift an arrow collapses the selection to its near end.
        {L"hello", 4, 1, false, false, VK_LEFT, 1, -1},
        {L"hello", 1, 4, false, false, VK_RIGHT, 4, -1},
        {L"hello", 1, 4, false, false, VK_HOME, 0, -1},
        // Word moves work on the text: to the start of this or the last
        // word, to the start of the next word or the end.
        {L"ab cd_9 ef", 10, -1, false, true, VK_LEFT, 8, -1},
        {L"ab cd_9 ef", 8, -1, false, true, VK_LEFT, 3, -1},
        {L"ab cd_9 ef", 5, -1, false, true, VK_LEFT, 3, -1},
        {L"ab  cd", 4, -1, false, true, VK_LEFT, 0, -1},
        {L"ab cd_9 ef", 0, -1, false, true, VK_RIGHT, 3, -1},
        {L"ab cd_9 ef", 3, -1, false, true, VK_RIGHT, 8, -1},
        {L"ab cd_9 ef", 8, -1, false, true, VK_RIGHT, 10, -1},
        {L"\x0416\x0438\x0442\x044C \x0431", 0, -1, false, true, VK_RIGHT, 5, -1},
        // Shift+Ctrl+Left right after the first word selects it.
        {L"ab cd", 2, -1, true, true, VK_LEFT, 0, 2},
        {L"ab cd", 0, -1, true, true, VK_RIGHT, 3, 0},
    };
    for (const MoveCase& c : cases) {
        Set(c.text, c.cursor, c.anchor);
        Press(c.key, c.shift, c.ctrl);
        EXPECT_EQ(edit.mCursorPos, c.wantCursor) << "text " << edit.mText.size() << " from " << c.cursor
                                                 << " key " << c.key << " shift " << c.shift << " ctrl " << c.ctrl;
        EXPECT_EQ(edit.mAnchorPos, c.wantAnchor) << "from " << c.cursor << " key " << c.key;
        EXPECT_EQ(edit.mText, c.text);
    }
}

struct EditCase
{
    const wchar_t* text;
    int cursor;
    int anchor;
    int key;
    wchar_t character;
    const wchar_t* wantText;
    int wantCursor;
};

TEST_F(EditWidgetTest, TypingAndDeleting)
{
    const EditCase cases[] = {
        {L"hello", 5, -1, 0, L'!', L"hello!", 6},
        {L"hello", 0, -1, 0, L'>', L">hello", 1},
        {L"hello", 1, 4, 0, L'a', L"hao", 2},
        {L"hello", 4, 1, 0, L'a', L"hao", 2},
        {L"hello", 2, -1, VK_BACK, 0, L"hllo", 1},
        {L"hello", 0, -1, VK_BACK, 0, L"hello", 0},
        {L"hello", 1, 4, VK_BACK, 0, L"ho", 1},
        {L"hello", 2, -1, VK_DELETE, 0, L"helo", 2},
        {L"hello", 5, -1, VK_DELETE, 0, L"hello", 5},
        {L"hello", 4, 1, VK_DELETE, 0, L"ho", 1},
        {L"", 0, -1, VK_BACK, 0, L"", 0},
        {L"", 0, -1, VK_DELETE, 0, L"", 0},
        // Control characters have no width: nothing is inserted and the
        // selection stays.
        {L"hello", 1, 4, 0, L'\t', L"hello", 1},
        // The character of the backspace key is not a second backspace.
        {L"hello", 5, -1, 0, L'\b', L"hello", 5},
    };
    for (const EditCase& c : cases) {
        Set(c.text, c.cursor, c.anchor);
        if (c.key != 0)
            Press(c.key);
        else
            Type(std::wstring(1, c.character));
        EXPECT_EQ(edit.mText, c.wantText) << "key " << c.key << " char " << int(c.character);
        EXPECT_EQ(edit.mCursorPos, c.wantCursor) << "key " << c.key << " char " << int(c.character);
    }
    Set(L"hello", 1, 4);
    Type(L"\t");
    EXPECT_EQ(edit.mAnchorPos, 4);
}

TEST_F(EditWidgetTest, UndoExchangesOneStep)
{
    Type(L"abc");
    Control('z');
    EXPECT_EQ(edit.mText, L"");
    EXPECT_EQ(edit.mCursorPos, 0);
    Control('z');
    EXPECT_EQ(edit.mText, L"abc");
    EXPECT_EQ(edit.mCursorPos, 3);

    // Consecutive backspaces are one step.
    Set(L"hello", 5, -1);
    Press(VK_BACK);
    Press(VK_BACK);
    EXPECT_EQ(edit.mText, L"hel");
    Control('z');
    EXPECT_EQ(edit.mText, L"hello");
    EXPECT_EQ(edit.mCursorPos, 5);

    // So are consecutive deletes at one place.
    Set(L"hello", 0, -1);
    Press(VK_DELETE);
    Press(VK_DELETE);
    EXPECT_EQ(edit.mText, L"llo");
    Control('z');
    EXPECT_EQ(edit.mText, L"hello");

    // Typing over a selection is its own step and undo brings the selection back.
    Set(L"hello", 1, 4);
    Type(L"i");
    EXPECT_EQ(edit.mText, L"hio");
    Control('z');
    EXPECT_EQ(edit.mText, L"hello");
    EXPECT_EQ(edit.mCursorPos, 1);
    EXPECT_EQ(edit.mAnchorPos, 4);
}

TEST_F(EditWidgetTest, BackspaceAtTheStartKeepsTheUndoStep)
{
    Type(L"ab");
    Press(VK_HOME);
    Press(VK_BACK);
    Control('z');
    EXPECT_EQ(edit.mText, L"");
}

TEST_F(EditWidgetTest, CopyCutAndPasteUseTheApplicationClipboard)
{
    Set(L"hello", 1, 4);
    Control('c');
    EXPECT_EQ(app.GetClipboard(), "ell");
    EXPECT_EQ(edit.mText, L"hello");
    EXPECT_EQ(edit.mAnchorPos, 4);

    Control('x');
    EXPECT_EQ(app.GetClipboard(), "ell");
    EXPECT_EQ(edit.mText, L"ho");
    EXPECT_EQ(edit.mCursorPos, 1);
    EXPECT_EQ(edit.mAnchorPos, -1);

    // Only up to the first line break, without vetoed or zero-width characters.
    listener.vetoedChars = {L'#'};
    ASSERT_TRUE(app.CopyToClipboard("a#b\tc\nsecond line"));
    Control('v');
    EXPECT_EQ(edit.mText, L"habco");
    EXPECT_EQ(edit.mCursorPos, 4);
    Control('z');
    EXPECT_EQ(edit.mText, L"ho");

    // Pasting over a selection replaces it.
    ASSERT_TRUE(app.CopyToClipboard("XY\r\nZ"));
    Set(L"hello", 4, 1);
    Control('v');
    EXPECT_EQ(edit.mText, L"hXYo");
    EXPECT_EQ(edit.mCursorPos, 3);

    // An empty clipboard changes nothing, not even the selection.
    ASSERT_TRUE(app.CopyToClipboard(""));
    Set(L"hello", 1, 4);
    Control('v');
    EXPECT_EQ(edit.mText, L"hello");
    EXPECT_EQ(edit.mAnchorPos, 4);

    // Copy without a selection leaves the clipboard alone.
    ASSERT_TRUE(app.CopyToClipboard("kept"));
    Set(L"hello", 2, -1);
    Control('c');
    Control('x');
    EXPECT_EQ(app.GetClipboard(), "kept");
    EXPECT_EQ(edit.mText, L"hello");
}

TEST_F(EditWidgetTest, ClipboardTextIsInTheSystemCodePage)
{
    // Cyrillic copies as windows-1251 bytes and pastes back unchanged.
    Set(L"\x0416\x0438\x0442\x044C", 0, 4);
    Control('c');
    EXPECT_EQ(app.GetClipboard(), "\xC6\xE8\xF2\xFC");
    Set(L"", 0, -1);
    Control('v');
    EXPECT_EQ(edit.mText, L"\x0416\x0438\x0442\x044C");

    ASSERT_TRUE(app.CopyToClipboard("\xC0\xFF \xB9"));
    Set(L"", 0, -1);
    Control('v');
    EXPECT_EQ(edit.mText, L"\x0410\x044F \x2116");

    // A character the code page lacks cannot be copied: the clipboard gets
    // an empty text rather than a wrong one.
    Set(L"a\x00E9", 0, 2);
    Control('c');
    EXPECT_EQ(app.GetClipboard(), "");
}

TEST_F(EditWidgetTest, PasswordFieldShowsAndCopiesOnlyItsCharacter)
{
    edit.mPasswordChar = L'*';
    Set(L"hello", 1, 4);
    Control('c');
    EXPECT_EQ(app.GetClipboard(), "***");
    Control('x');
    EXPECT_EQ(app.GetClipboard(), "***");
    EXPECT_EQ(edit.mText, L"ho");
    Type(L"ab");
    EXPECT_EQ(edit.DisplayedText(), L"****");

    Kiln::MemoryImage image;
    image.Create(108, 20);
    Kiln::Graphics g(&image);
    auto* fake = static_cast<EditFont*>(font.get());
    fake->calls.clear();
    edit.Draw(g);
    ASSERT_EQ(fake->calls.size(), 2u);
    for (const std::string& call : fake->calls)
        EXPECT_NE(call.find(" **** "), std::string::npos) << call;
}

TEST_F(EditWidgetTest, CharacterAndPixelLimits)
{
    edit.mMaxChars = 5;
    Type(L"abcdef");
    EXPECT_EQ(edit.mText, L"abcde");
    EXPECT_EQ(edit.mCursorPos, 5);
    ASSERT_TRUE(app.CopyToClipboard("123"));
    Press(VK_HOME);
    Control('v');
    EXPECT_EQ(edit.mText, L"123ab");
    EXPECT_EQ(edit.mCursorPos, 3);

    // The widget's own font against the maximum pixel width.
    edit.mMaxChars = -1;
    edit.mMaxPixelWidth = 45;
    Set(L"", 0, -1);
    Type(L"abcdef");
    EXPECT_EQ(edit.mText, L"abcd");
    Type(L"W");
    EXPECT_EQ(edit.mText, L"abcd");
    Set(L"ab", 2, -1);
    Type(L"W");
    EXPECT_EQ(edit.mText, L"abW");

    // A width-check font takes the maximum pixel width in place of the
    // widget's font; an entry's own limit wins over it.
    struct WideFont : EditFont
    {
        int StringWidth(const std::wstring& text) override { return 20 * int(text.size()); }
    };
    edit.SetFont(font, boost::shared_ptr<Kiln::Font>(new WideFont));
    Set(L"", 0, -1);
    Type(L"abcdef");
    EXPECT_EQ(edit.mText, L"ab");
    edit.mWidthChecks[0].mWidth = 60;
    Type(L"cdef");
    EXPECT_EQ(edit.mText, L"abc");
}

TEST_F(EditWidgetTest, ScrollingKeepsTheCursorInView)
{
    Type(L"abcdefghijklmnopqrst");
    EXPECT_GT(edit.mLeftPos, 0);
    EXPECT_LT(VisibleCursorX(), 100);
    EXPECT_GE(VisibleCursorX(), 0);
    Press(VK_HOME);
    EXPECT_EQ(edit.mLeftPos, 0);
    Press(VK_END);
    EXPECT_LT(VisibleCursorX(), 100);
    for (int i = 0; i < 20; ++i) {
        Press(VK_LEFT);
        EXPECT_LE(edit.mLeftPos, edit.mCursorPos);
        EXPECT_LT(VisibleCursorX(), 100);
    }
    // A click left of the first visible character goes to the text's start.
    Press(VK_END);
    edit.MousePressed(0, 10, 0, 1);
    EXPECT_EQ(edit.mCursorPos, 0);
    EXPECT_EQ(edit.mLeftPos, 0);
    edit.MouseReleased(0, 10, 0, 1);

    // Narrow fields, even ones narrower than one character, always come to
    // rest with the left position at or before the cursor.
    for (int width : {9, 10, 12, 18, 19, 25}) {
        edit.SetBounds(0, 0, width, 20);
        Set(L"", 0, -1);
        Type(L"abcdefghijklmnopqrstuvwxyz");
        EXPECT_LE(edit.mLeftPos, edit.mCursorPos) << width;
        EXPECT_GE(edit.mLeftPos, edit.mCursorPos - 1) << width;
        Press(VK_HOME);
        EXPECT_EQ(edit.mLeftPos, 0) << width;
        edit.SetText(L"abcdefghijklmnopqrstuvwxyz", false);
        EXPECT_LE(edit.mLeftPos, edit.mCursorPos) << width;
    }
}

TEST_F(EditWidgetTest, ListenerVetoesKeysCharactersAndTexts)
{
    Type(L"abc");
    listener.vetoedKeys = {VK_BACK};
    Press(VK_BACK);
    EXPECT_EQ(edit.mText, L"abc");

    listener.vetoedChars = {L'x'};
    Type(L"xd");
    EXPECT_EQ(edit.mText, L"abcd");

    // A vetoed text undoes the whole key, cursor and selection included.
    listener.maxTextLength = 4;
    Type(L"e");
    EXPECT_EQ(edit.mText, L"abcd");
    EXPECT_EQ(edit.mCursorPos, 4);
    Set(L"abcd", 1, 3);
    listener.maxTextLength = 2;
    Type(L"z");
    EXPECT_EQ(edit.mText, L"abcd");
    EXPECT_EQ(edit.mCursorPos, 1);
    EXPECT_EQ(edit.mAnchorPos, 3);

    // A vetoed undo keeps the undo step for later.
    listener.maxTextLength = -1;
    Set(L"", 0, -1);
    Type(L"ab");
    listener.vetoedTexts = {L""};
    Control('z');
    EXPECT_EQ(edit.mText, L"ab");
    listener.vetoedTexts.clear();
    Control('z');
    EXPECT_EQ(edit.mText, L"");

    Set(L"done", 4, -1);
    Press(VK_RETURN);
    EXPECT_EQ(listener.entered, std::vector<std::wstring>{L"7:done"});

    // Letters "A" to "Y" come as characters: the key is not even offered.
    listener.keysAsked.clear();
    Press('A');
    Press('Y');
    Press('Z');
    Press(VK_LEFT);
    EXPECT_EQ(listener.keysAsked, (std::vector<int>{'Z', VK_LEFT}));
    EXPECT_EQ(edit.mText, L"done");
}

TEST_F(EditWidgetTest, MouseClicksDragsAndWords)
{
    edit.SetText(L"ab cd", true);
    // Characters are 10 wide from x = 4: a click goes to the nearer gap.
    const int clicks[][2] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {54, 5}, {300, 5}};
    for (const auto& c : clicks) {
        edit.MousePressed(c[0], 10, 0, 1);
        edit.MouseReleased(c[0], 10, 0, 1);
        EXPECT_EQ(edit.mCursorPos, c[1]) << c[0];
        EXPECT_EQ(edit.mAnchorPos, -1);
    }
    edit.MousePressed(10, 10, 0, 1);
    edit.MouseDragged(40, 10);
    edit.MouseReleased(40, 10, 0, 1);
    EXPECT_EQ(edit.mAnchorPos, 1);
    EXPECT_EQ(edit.mCursorPos, 4);

    // A double click inside the second word selects it; past the end nothing.
    edit.MousePressed(42, 10, 0, 2);
    edit.MouseReleased(42, 10, 0, 2);
    EXPECT_EQ(edit.mAnchorPos, 3);
    EXPECT_EQ(edit.mCursorPos, 5);
    edit.MousePressed(90, 10, 0, 2);
    edit.MouseReleased(90, 10, 0, 2);
    EXPECT_EQ(edit.mAnchorPos, -1);
    EXPECT_EQ(edit.mCursorPos, 5);

    edit.SetText(L"abc", true);
    EXPECT_EQ(edit.mCursorPos, 3);
    EXPECT_EQ(edit.mAnchorPos, 0);

    edit.MouseEntered();
    EXPECT_EQ(app.GetCursorKind(), 3);
    edit.MouseLeft();
    EXPECT_EQ(app.GetCursorKind(), 0);
}

TEST_F(EditWidgetTest, CaretBlinksAndDrawsWhereTheCursorIs)
{
    EXPECT_TRUE(edit.mCaretShown);
    for (int i = 0; i < 40; ++i)
        edit.Update();
    EXPECT_TRUE(edit.mCaretShown);
    edit.Update();
    EXPECT_FALSE(edit.mCaretShown);

    // Typing moves the cursor and shows the caret at once.
    Type(L"ab");
    EXPECT_TRUE(edit.mCaretShown);
    Kiln::MemoryImage image;
    image.Create(108, 20);
    auto pixel = [&](int x, int y) { return image.GetBits()[size_t(y) * 108 + size_t(x)] & 0xFFFFFFu; };
    {
        Kiln::Graphics g(&image);
        edit.Draw(g);
    }
    // The caret: two pixels after the text of two characters (x 24, 25).
    EXPECT_EQ(pixel(23, 10), 0xFFFFFFu);
    EXPECT_EQ(pixel(24, 10), 0u);
    EXPECT_EQ(pixel(25, 10), 0u);
    EXPECT_EQ(pixel(26, 10), 0xFFFFFFu);
    EXPECT_EQ(pixel(0, 0), 0u);

    // A selection is filled in colour 3 and its text drawn in colour 4.
    edit.SetColorAt(3, Kiln::Color(0, 0, 200));
    Set(L"hello", 1, 3);
    auto* fake = static_cast<EditFont*>(font.get());
    fake->calls.clear();
    {
        Kiln::Graphics g(&image);
        edit.Draw(g);
    }
    EXPECT_EQ(pixel(13, 10), 0xFFFFFFu);
    EXPECT_EQ(pixel(14, 10), 200u);
    EXPECT_EQ(pixel(33, 10), 200u);
    EXPECT_EQ(pixel(34, 10), 0xFFFFFFu);
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0], "4,13 hello 0,0,0,255");
    EXPECT_EQ(fake->calls[1], "4,13 hello 255,255,255,255");

    manager().SetFocus(nullptr);
    EXPECT_FALSE(edit.mCaretShown);
    edit.Update();
    EXPECT_FALSE(edit.mCaretShown);
}

TEST_F(EditWidgetTest, TabletPcCaretFollowsTheField)
{
    manager().SetFocus(nullptr);
    app.mTabletPC = true;
    app.mMainWindow = reinterpret_cast<HWND>(&app);
    edit.SetBounds(3, 900, 108, 20);
    manager().SetFocus(&edit);
    POINT at{0, 0};
    ASSERT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, app.mHeight - 10);
    EXPECT_TRUE(IsCaretVisibleHere());
    edit.SetBounds(50, 60, 108, 20);
    edit.Update();
    ASSERT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.y, 60);
    manager().SetFocus(nullptr);
    EXPECT_FALSE(GetCaretPos(&at));
    EXPECT_FALSE(IsCaretVisibleHere());

    // A field deleted while focused gives the caret back too.
    {
        EditWidget other(2, nullptr);
        manager().AddChild(&other);
        manager().SetFocus(&other);
        EXPECT_TRUE(IsCaretVisibleHere());
    }
    EXPECT_FALSE(GetCaretPos(&at));
    EXPECT_EQ(manager().mFocusWidget, nullptr);
}

TEST(EditWidgetAlone, WorksWithoutFontApplicationOrListener)
{
    EditWidget edit(1, nullptr);
    edit.SetBounds(0, 0, 50, 20);
    // Without a font nothing has width, so nothing can be typed.
    edit.HandleKey(0, L'a');
    EXPECT_EQ(edit.mText, L"");
    edit.SetText(L"abc", false);
    edit.HandleKey(VK_END, 0);
    edit.HandleKey(VK_BACK, 0);
    EXPECT_EQ(edit.mText, L"ab");
    edit.mAnchorPos = 0;
    edit.HandleKey(0, 3);
    edit.HandleKey(0, 22);
    edit.HandleKey(VK_RETURN, 0);
    EXPECT_EQ(edit.mText, L"ab");
    Kiln::MemoryImage image;
    image.Create(50, 20);
    Kiln::Graphics g(&image);
    edit.Draw(g);
}

TEST(EditWidgetAlone, DrawMakesTheSystemFontOnce)
{
    std::vector<std::string> made;
    Kiln::SetSystemFontMaker([&](const std::string& face, int points, int script, bool bold, bool italic,
                                       bool underline) {
        made.push_back(face + " " + std::to_string(points) + " " + std::to_string(script) + " " +
                       std::to_string(bold + italic + underline));
        return boost::shared_ptr<Kiln::Font>(new EditFont);
    });
    EditWidget edit(1, nullptr);
    edit.SetBounds(0, 0, 50, 20);
    Kiln::MemoryImage image;
    image.Create(50, 20);
    Kiln::Graphics g(&image);
    edit.Draw(g);
    edit.Draw(g);
    Kiln::SetSystemFontMaker(Kiln::SystemFontMaker());
    EXPECT_EQ(made, std::vector<std::string>{"Arial Unicode MS 10 0 0"});
    edit.HandleKey(0, L'a');
    EXPECT_EQ(edit.mText, L"a");
}

} // namespace
