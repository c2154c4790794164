#pragma once
// Kiln::EditWidget: the framework's one-line text field. It keeps a cursor
// and a selection (the span between the anchor and the cursor), scrolls
// horizontally to keep the cursor in view, can show a password character in
// place of every character, limits the text by character count and pixel
// width, copies, cuts and pastes through the application's clipboard, keeps
// one level of undo and asks its listener before keys, characters and new
// texts take effect. Positions are character indices (0 = before the first).
// The engine's edit box derives from it and relies on the slot order.
// Main thread only.

#include "kiln/widgets/Widget.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace Kiln {

class EditListener;
class Font;

class EditWidget : public Widget
{
public:
    // A font that, besides the widget's own, must fit the text into a width.
    struct WidthCheck
    {
        boost::shared_ptr<Font> mFont;
        // Above 0: the limit for this font; otherwise the maximum pixel width.
        int mWidth = -1;
    };

    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    void MarkDirty() override;
    // While focused: moves the system caret along (Tablet PC) and blinks.
    void Update() override;
    void Draw(Graphics& graphics) override;
    void SetBounds(int x, int y, int width, int height) override;
    bool WantsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void CharTyped(wchar_t character) override;
    // Letters "A" to "Y" arrive as characters and are not handled here.
    void KeyPressed(int key) override;
    void MouseEntered() override;
    void MouseLeft() override;
    void MousePressed(int x, int y, int button, int clicks) override;
    void MouseReleased(int x, int y, int button, int clicks) override;
    void MouseDragged(int x, int y) override;

    // One key (key, 0) or one typed character (0, character).
    virtual void HandleKey(int key, wchar_t character);
    // Widens the selection from the cursor to the word around it.
    virtual void SelectWordAtCursor();
    // An empty width-check font leaves the width checks empty, so that the
    // maximum pixel width applies to the widget's own font.
    virtual void SetFont(const boost::shared_ptr<Font>& font, const boost::shared_ptr<Font>& widthCheckFont);
    // Selects the whole new text with the cursor at its end.
    virtual void SetText(const std::wstring& text, bool resetScroll);
    // Latin letters, digits, '_' and the basic Cyrillic letters.
    virtual bool IsWordChar(wchar_t character);
    // The cursor position for a point in widget coordinates.
    virtual int CharIndexAt(int x, int y);
    virtual void ScrollToCursor(bool bigSteps);

    // The text as shown: a run of password characters, or the text itself.
    const std::wstring& DisplayedText();
    const std::wstring& Text() const { return mText; }
    bool HasSelection() const { return mAnchorPos != -1 && mAnchorPos != mCursorPos; }

    int mId = 0;
    std::wstring mText;
    std::wstring mMaskedText;
    boost::shared_ptr<Font> mFont;
    std::vector<WidthCheck> mWidthChecks;
    EditListener* mListener = nullptr;
    bool mCaretShown = false;
    bool mShowSelectionUnfocused = false;
    bool mWordDrag = false;
    int mCursorPos = 0;
    // -1: no selection.
    int mAnchorPos = -1;
    int mBlinkCounter = 0;
    int mBlinkDelay = 40;
    int mLeftPos = 0;
    // -1 (or any negative value): unlimited.
    int mMaxChars = -1;
    // 0 or below: unlimited.
    int mMaxPixelWidth = -1;
    wchar_t mPasswordChar = 0;
    std::wstring mUndoText;
    int mUndoCursor = 0;
    int mUndoAnchor = 0;
    // Where the last typing or deletion happened; groups them into one undo
    // step.
    int mLastEditPos = 0;

private:
    // Width of characters [0, end) of the text, with the widget's font (0
    // without one); end is clamped to the text.
    int PrefixWidth(const std::wstring& text, int end) const;
    int StringWidth(const std::wstring& text) const;
    // Characters [first, end) with both clamped to the text.
    static std::wstring Span(const std::wstring& text, int first, int end);
    void ClampPositions();
    void DeleteSelection();
    bool ListenerAllowsChar(wchar_t character);
    void ApplyWidthLimit();
    void CopySelection();
    // False, changing nothing, when the clipboard holds no text.
    bool PasteClipboard();
    void PlaceSystemCaret();
    bool TabletCaret() const;
};

} // namespace Kiln
