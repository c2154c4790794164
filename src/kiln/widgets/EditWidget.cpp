/*
 * Holds the editing half of the text field: text, cursor, selection, scrolling, clipboard and
 * undo. Key presses and typed characters both end in HandleKey, which clamps the positions, saves
 * the old state, applies one edit or cursor move, cuts the text to its limits, scrolls, and then
 * asks the listener whether the result may stand. A refusal restores the saved state, while an
 * accepted edit may turn it into the new undo step. The helpers rely on that order, since several
 * of them index the text without checking the cursor themselves.
 */
#include "kiln/widgets/EditWidget.h"

#include "kiln/base/StringFunctions.h"
#include "kiln/graphics/Font.h"
#include "kiln/widgets/EditListener.h"
#include "kiln/widgets/WidgetApp.h"
#include "kiln/widgets/WidgetManager.h"

#include "windows.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Kiln {

namespace {

// Typed with Ctrl held, these arrive as control characters.
constexpr wchar_t kCharCopy = 3;
constexpr wchar_t kCharPaste = 22;
constexpr wchar_t kCharCut = 24;
constexpr wchar_t kCharUndo = 26;

constexpr int kDefaultColors[5][3] = {
    {255, 255, 255}, // background
    {0, 0, 0},       // outline
    {0, 0, 0},       // text
    {0, 0, 0},       // selection and caret
    {255, 255, 255}, // selected text
};

// The clipboard's narrow text is in the system code page, as copying puts
// it there; widening it byte by byte would turn every character above 0x7F
// (all of Cyrillic) into a different one.
std::wstring AnsiToWide(const std::string& text)
{
    // The Windows call takes its length as an int, so longer text is refused instead of being cut
    // by the cast.
    if (text.empty() || text.size() > size_t(INT32_MAX))
        return std::wstring();
    const int count = int(text.size());
    // The first call only measures, the second fills a buffer of exactly that size. With an
    // explicit length no terminating zero is counted.
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), count, nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring result(size_t(size), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text.data(), count, result.data(), size) != size)
        return std::wstring();
    return result;
}

} // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener)
{
    SetColorsRGB(kDefaultColors, 5);
}

EditWidget::~EditWidget()
{
    // Leaving the tree while still an edit widget: losing the focus here
    // gives back the system caret.
    if (mParent != nullptr)
        mParent->RemoveChild(this);
}

// The mask always has as many characters as the text, so cursor, anchor and scroll positions index
// either one: "abc" with '*' is shown as "***". The reference points at a member, so it follows
// later changes to the text or mask.
const std::wstring& EditWidget::DisplayedText()
{
    if (mPasswordChar == 0)
        return mText;
    if (mMaskedText.size() != mText.size())
        mMaskedText.assign(mText.size(), mPasswordChar);
    // The character itself may have been changed since the cache was made.
    if (!mMaskedText.empty() && mMaskedText[0] != mPasswordChar)
        mMaskedText.assign(mText.size(), mPasswordChar);
    return mMaskedText;
}

// Reversed bounds give an empty string: for "hello", first 3 and end 1 become 3 and 3.
std::wstring EditWidget::Span(const std::wstring& text, int first, int end)
{
    const int length = int(text.size());
    first = std::clamp(first, 0, length);
    end = std::clamp(end, first, length);
    return text.substr(size_t(first), size_t(end - first));
}

int EditWidget::StringWidth(const std::wstring& text) const
{
    return mFont ? mFont->StringWidth(text) : 0;
}

int EditWidget::PrefixWidth(const std::wstring& text, int end) const
{
    return StringWidth(Span(text, 0, end));
}

// The text and positions are public fields, so they may disagree by the time a key arrives. An
// anchor of -1 is kept because it means no selection; clamping it to 0 would select everything
// before the cursor.
void EditWidget::ClampPositions()
{
    const int length = int(mText.size());
    mCursorPos = std::clamp(mCursorPos, 0, length);
    if (mAnchorPos != -1)
        mAnchorPos = std::clamp(mAnchorPos, 0, length);
    mLeftPos = std::clamp(mLeftPos, 0, length);
}

// The Cyrillic range runs from U+0410 to U+044F, so U+0401 and U+0451 (the letter yo) lie outside
// it and end a word.
bool EditWidget::IsWordChar(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           (c >= 0x0410 && c <= 0x044F);
}

// Earlier width checks are dropped. The present text is not measured again here; the new limits
// take effect when HandleKey next runs.
void EditWidget::SetFont(const boost::shared_ptr<Font>& font, const boost::shared_ptr<Font>& widthCheckFont)
{
    mFont = font;
    mWidthChecks.clear();
    if (widthCheckFont) {
        WidthCheck check;
        check.mFont = widthCheckFont;
        mWidthChecks.push_back(check);
    }
}

// Replaces the text without asking the listener, applying the limits or touching the undo step.
// For empty text the anchor and cursor are both 0, which HasSelection reports as no selection.
void EditWidget::SetText(const std::wstring& text, bool resetScroll)
{
    mText = text;
    mCursorPos = int(mText.size());
    mAnchorPos = 0;
    if (resetScroll)
        mLeftPos = 0;
    else
        ScrollToCursor(true);
    MarkDirty();
}

// Walks the visible characters and keeps the last boundary that x has reached. With 10-pixel
// characters and no scrolling the thresholds are (0 + 10) / 2 + 5 = 10 and (10 + 20) / 2 + 5 = 20,
// so x = 12 gives position 1.
int EditWidget::CharIndexAt(int x, int)
{
    const std::wstring& shown = DisplayedText();
    const int length = int(shown.size());
    // Left of the middle of the first visible character means the start of
    // the text, also when it is scrolled: dragging there scrolls back.
    int result = 0;
    int lo = 0;
    for (int i = std::max(mLeftPos, 0); i < length; ++i) {
        const int hi = StringWidth(Span(shown, mLeftPos, i + 1));
        if (x >= (lo + hi) / 2 + 5)
            result = i + 1;
        lo = hi;
    }
    return result;
}

void EditWidget::ScrollToCursor(bool bigSteps)
{
    const int step = bigSteps ? 10 : 1;
    // Big steps may land left of the cursor: with the cursor at 12, a left position of 25 goes to
    // 15 and then 5.
    while (mCursorPos < mLeftPos && mLeftPos > 0) {
        mLeftPos = std::max(mLeftPos - step, 0);
        MarkDirty();
    }
    // Draw keeps 4 pixels free on each side, so a width of 8 or less has no room for text and the
    // loop below could not succeed.
    if (!mFont || mWidth < 9)
        return;
    const std::wstring& shown = DisplayedText();
    // The left position never passes the cursor (a big step could jump over
    // it in a narrow field) nor the last character; when it can rise no
    // further, the one character left in view is wider than the field.
    const int limit = std::min(int(shown.size()) - 1, mCursorPos);
    // A width of 108 leaves 100 pixels. With 10-pixel characters and the cursor at 15, single
    // steps stop at left position 6 (150 - 60 = 90), while a big step stops at 10.
    while (PrefixWidth(shown, mCursorPos) - PrefixWidth(shown, mLeftPos) >= mWidth - 8) {
        const int next = std::min(mLeftPos + step, limit);
        if (next <= mLeftPos)
            break;
        mLeftPos = next;
        MarkDirty();
    }
}

// Works on the displayed text, so a password field does not reveal where its words end. In "one
// two" with the cursor at 5 the anchor moves back to 4 and the cursor on to 7, selecting "two". At
// the end of the text nothing is selected.
void EditWidget::SelectWordAtCursor()
{
    const std::wstring& shown = DisplayedText();
    const int length = int(shown.size());
    if (mCursorPos >= length)
        return;
    mAnchorPos = mCursorPos;
    while (mAnchorPos > 0 && IsWordChar(shown[size_t(mAnchorPos - 1)]))
        --mAnchorPos;
    while (mCursorPos < length - 1 && IsWordChar(shown[size_t(mCursorPos + 1)]))
        ++mCursorPos;
    if (mCursorPos < length)
        ++mCursorPos;
}

bool EditWidget::ListenerAllowsChar(wchar_t character)
{
    return mListener == nullptr || mListener->CharAllowed(mId, character);
}

// Call only while HasSelection is true: an anchor of -1 would become a huge offset and make erase
// throw.
void EditWidget::DeleteSelection()
{
    const int low = std::min(mCursorPos, mAnchorPos);
    const int high = std::max(mCursorPos, mAnchorPos);
    mText.erase(size_t(low), size_t(high - low));
    mCursorPos = low;
    mAnchorPos = -1;
}

void EditWidget::CopySelection()
{
    WidgetApp* app = WidgetApp::Get();
    if (app == nullptr)
        return;
    const int low = std::min(mCursorPos, mAnchorPos);
    const int high = std::max(mCursorPos, mAnchorPos);
    // A password field hands out its password characters, never the text.
    app->CopyToClipboard(NarrowString(Span(DisplayedText(), low, high)));
}

// Keeps the clipboard text up to the first line break, since the field has one line, and leaves
// out characters that have no width in the font or that the listener refuses. The cursor must
// already lie within the text, or insert throws.
bool EditWidget::PasteClipboard()
{
    WidgetApp* app = WidgetApp::Get();
    const std::wstring clip = app != nullptr ? AnsiToWide(app->GetClipboard()) : std::wstring();
    if (clip.empty())
        return false;
    std::wstring pasted;
    for (wchar_t c : clip) {
        if (c == L'\r' || c == L'\n')
            break;
        if (StringWidth(std::wstring(1, c)) != 0 && ListenerAllowsChar(c))
            pasted.push_back(c);
    }
    if (HasSelection())
        DeleteSelection();
    mText.insert(size_t(mCursorPos), pasted);
    mCursorPos += int(pasted.size());
    mAnchorPos = -1;
    return true;
}

// Cuts characters from the end until the text fits. With width checks present each font is tried
// in turn on what the previous one left, and the widget's own font is not measured. The real text
// is measured, not its mask.
void EditWidget::ApplyWidthLimit()
{
    if (mMaxPixelWidth <= 0 && mWidthChecks.empty())
        return;
    if (mWidthChecks.empty()) {
        if (!mFont)
            return;
        while (!mText.empty() && mFont->StringWidth(mText) > mMaxPixelWidth)
            mText.pop_back();
        return;
    }
    for (const WidthCheck& check : mWidthChecks) {
        if (!check.mFont)
            continue;
        const int limit = check.mWidth > 0 ? check.mWidth : mMaxPixelWidth;
        if (limit <= 0)
            continue;
        while (!mText.empty() && check.mFont->StringWidth(mText) > limit)
            mText.pop_back();
    }
}

void EditWidget::HandleKey(int key, wchar_t character)
{
    // Backspace is handled as the key VK_BACK, so its character is dropped here, and a modifier
    // pressed alone does nothing.
    if (character == 8 || key == VK_SHIFT || key == VK_CONTROL)
        return;
    ClampPositions();
    const bool shift = mManager != nullptr && mManager->IsKeyDown(VK_SHIFT);
    const bool ctrl = mManager != nullptr && mManager->IsKeyDown(VK_CONTROL);
    bool dropSelection = !shift;
    bool changed = false;
    // Shift fixes the anchor before the cursor moves, so the move stretches a selection. If
    // nothing moves, the anchor is cleared again near the end.
    if (shift && mAnchorPos == -1)
        mAnchorPos = mCursorPos;

    // Taken after clamping and before any edit: this state serves both a veto and the next undo
    // step.
    const std::wstring savedText = mText;
    const int savedCursor = mCursorPos;
    const int savedAnchor = mAnchorPos;
    // A vetoed undo must leave the undo step where it was.
    const std::wstring savedUndoText = mUndoText;
    const int savedUndoCursor = mUndoCursor;
    const int savedUndoAnchor = mUndoAnchor;
    const int length = int(mText.size());
    // Without a selection the anchor is -1 and so is low; the branches that use these two check
    // the anchor first.
    const int low = std::min(mCursorPos, mAnchorPos);
    const int high = std::max(mCursorPos, mAnchorPos);

    if (character == kCharCopy && HasSelection()) {
        CopySelection();
        dropSelection = false;
    } else if (character == kCharCut && HasSelection()) {
        CopySelection();
        DeleteSelection();
        changed = true;
    } else if (character == kCharPaste) {
        if (PasteClipboard())
            changed = true;
        else
            dropSelection = false;
    } else if (character == kCharUndo) {
        mLastEditPos = -1;
        // Swapping leaves the replaced state as the next undo step, so a second undo brings it
        // back and changed can stay false.
        std::swap(mText, mUndoText);
        std::swap(mCursorPos, mUndoCursor);
        std::swap(mAnchorPos, mUndoAnchor);
        dropSelection = false;
    } else if (key == VK_LEFT) {
        // From the end of "ab cd" the first jump goes from 5 to 3, the next over the space and
        // "ab" to 0. Both loops test for 0 before reading the character to the left.
        if (ctrl) {
            while (mCursorPos > 0 && !IsWordChar(mText[size_t(mCursorPos - 1)]))
                --mCursorPos;
            while (mCursorPos > 0 && IsWordChar(mText[size_t(mCursorPos - 1)]))
                --mCursorPos;
        } else if (!shift && mAnchorPos != -1) {
            mCursorPos = low;
        } else {
            // This may give -1 at the start of the text, just as moving right may pass the end;
            // the clamp after the edit corrects both.
            --mCursorPos;
        }
    } else if (key == VK_RIGHT) {
        // In "ab cd" from 0 the loops stop at 2, and the increment below then puts the cursor at
        // 3, before "cd". The bound length - 1 keeps the look-ahead inside the text.
        if (ctrl) {
            while (mCursorPos < length - 1 && IsWordChar(mText[size_t(mCursorPos + 1)]))
                ++mCursorPos;
            while (mCursorPos < length - 1 && !IsWordChar(mText[size_t(mCursorPos + 1)]))
                ++mCursorPos;
        }
        if (!shift && mAnchorPos != -1)
            mCursorPos = high;
        else
            ++mCursorPos;
    } else if (key == VK_BACK && length > 0) {
        if (HasSelection()) {
            DeleteSelection();
            changed = true;
        } else {
            const bool removed = mCursorPos > 0;
            if (removed)
                mText.erase(size_t(mCursorPos - 1), 1);
            --mCursorPos;
            mAnchorPos = -1;
            // Nothing removed: the undo step stays what it was.
            if (removed && mCursorPos != mLastEditPos)
                changed = true;
            // Backspace from 5 leaves the cursor at 4 and stores 3, which is where the next
            // backspace will end, so a run of them shares one undo step.
            mLastEditPos = mCursorPos - 1;
        }
    } else if (key == VK_DELETE && length > 0) {
        if (HasSelection()) {
            DeleteSelection();
            changed = true;
        } else {
            const bool removed = mCursorPos < length;
            if (removed)
                mText.erase(size_t(mCursorPos), 1);
            if (removed && mCursorPos != mLastEditPos)
                changed = true;
            // Delete leaves the cursor in place, so a repeated delete finds the same position and
            // joins the step.
            mLastEditPos = mCursorPos;
        }
    } else if (key == VK_HOME) {
        mCursorPos = 0;
    } else if (key == VK_END) {
        mCursorPos = length;
    } else if (key == VK_RETURN) {
        // The listener must not destroy the widget during this call, because the steps below still
        // use its fields.
        if (mListener != nullptr)
            mListener->TextEntered(mId, mText);
    } else {
        const std::wstring typed = character != 0 ? std::wstring(1, character) : std::wstring();
        // Unhandled keys come with character 0 and give an empty string, which is not inserted.
        // Without a font every width is 0, so nothing can be typed.
        if (StringWidth(typed) >= 1 && ListenerAllowsChar(character)) {
            if (!HasSelection()) {
                mText.insert(size_t(mCursorPos), typed);
                // A character typed at 3 stores 3, so the next one at 4 continues the same undo
                // step; typing elsewhere starts a new one.
                if (mCursorPos != mLastEditPos + 1)
                    changed = true;
                mLastEditPos = mCursorPos;
            } else {
                mText.erase(size_t(low), size_t(high - low));
                mText.insert(size_t(low), typed);
                mCursorPos = low;
                changed = true;
            }
            ++mCursorPos;
            mAnchorPos = -1;
            ScrollToCursor(false);
        } else {
            dropSelection = false;
        }
    }

    // The end of the text is cut, wherever the typing took place: with a limit of 5, typing X
    // before "abcde" leaves "Xabcd".
    if (mMaxChars >= 0 && size_t(mMaxChars) < mText.size())
        mText.resize(size_t(mMaxChars));
    ApplyWidthLimit();

    const int newLength = int(mText.size());
    mCursorPos = std::clamp(mCursorPos, 0, newLength);
    if (mAnchorPos != -1)
        mAnchorPos = std::clamp(mAnchorPos, 0, newLength);
    if (mCursorPos != savedCursor) {
        mBlinkCounter = 0;
        mCaretShown = true;
    }
    ScrollToCursor(true);
    if (dropSelection || mAnchorPos == mCursorPos)
        mAnchorPos = -1;

    // Asked last, so the listener sees the text already cut to the limits. Plain cursor moves come
    // through here too, and a refusal takes them back as well.
    if (mListener != nullptr && !mListener->TextAllowed(mId, mText)) {
        mText = savedText;
        mCursorPos = savedCursor;
        mAnchorPos = savedAnchor;
        mUndoText = savedUndoText;
        mUndoCursor = savedUndoCursor;
        mUndoAnchor = savedUndoAnchor;
        ScrollToCursor(true);
    } else if (changed) {
        mUndoText = savedText;
        mUndoCursor = savedCursor;
        mUndoAnchor = savedAnchor;
    }
    MarkDirty();
}

void EditWidget::KeyPressed(int key)
{
    if ((key < 'A' || key >= 'Z') && (mListener == nullptr || mListener->KeyAllowed(mId, key)))
        HandleKey(key, 0);
    // The base class hears the key even if the listener refused it or it was left to CharTyped.
    Widget::KeyPressed(key);
}

void EditWidget::CharTyped(wchar_t character)
{
    HandleKey(0, character);
}

} // namespace Kiln
