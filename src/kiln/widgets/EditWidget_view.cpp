/*
 * Covers the visible half of the text field: focus, caret blinking, mouse selection and drawing.
 * Mouse events turn points into cursor and anchor positions through CharIndexAt, and Draw later
 * shows the span between the two. The blinking caret is drawn by the widget itself; on a Tablet PC
 * a system caret is also created with the focus, moved on each update and destroyed when the focus
 * goes.
 */
#include "kiln/widgets/EditWidget.h"

#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/widgets/ButtonWidgetFont.h"
#include "kiln/widgets/WidgetApp.h"
#include "kiln/widgets/WidgetManager.h"

#include "win/caret.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Kiln {

namespace {

constexpr int kCursorArrow = 0;
constexpr int kCursorText = 3;

void SetCursorKindOf(WidgetManager* manager, int kind)
{
    if (manager != nullptr && manager->mApp != nullptr)
        manager->mApp->SetCursorKind(kind);
}

} // namespace

void EditWidget::MarkDirty()
{
    if (mParent == nullptr) {
        mDirty = true;
        return;
    }
    // A see-through background needs whatever lies below drawn again.
    if (ColorAt(0, Color()).mAlpha == 255)
        mParent->MarkChildDirty(this);
    else
        mParent->MarkChildDirtyEntire(this);
}

bool EditWidget::TabletCaret() const
{
    const WidgetApp* app = WidgetApp::Get();
    return app != nullptr && app->IsTabletPC();
}

void EditWidget::PlaceSystemCaret()
{
    const WidgetApp* app = WidgetApp::Get();
    if (app == nullptr)
        return;
    int x = 0;
    int y = 0;
    AbsolutePosition(x, y);
    // Keeps the caret at least 10 pixels inside the window: at a width of 800, x = -5 becomes 10
    // and 900 becomes 790. In a window too small for both margins, 10 wins.
    x = std::max(10, std::min(x, app->GetWindowWidth() - 10));
    y = std::max(10, std::min(y, app->GetWindowHeight() - 10));
    SetCaretPos(x, y);
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus)
        return;
    if (TabletCaret())
        PlaceSystemCaret();
    // With a delay of 40 the caret flips on every 41st update, unless a cursor move resets the
    // counter first.
    if (++mBlinkCounter > mBlinkDelay) {
        mBlinkCounter = 0;
        mCaretShown = !mCaretShown;
        MarkDirty();
    }
}

void EditWidget::SetBounds(int x, int y, int width, int height)
{
    Widget::SetBounds(x, y, width, height);
    // A new width changes how much text fits, so the cursor may have dropped out of view.
    ScrollToCursor(false);
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    if (TabletCaret()) {
        HWND window = WidgetApp::Get()->GetMainWindow();
        // TabletCaret is true only when the application exists, so Get needs no check here. A new
        // system caret starts hidden and has to be shown.
        CreateCaret(window, nullptr, 0, 0);
        PlaceSystemCaret();
        ShowCaret(window);
    }
    mCaretShown = true;
    mBlinkCounter = 0;
    MarkDirty();
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    if (TabletCaret()) {
        HideCaret(WidgetApp::Get()->GetMainWindow());
        DestroyCaret();
    }
    mCaretShown = false;
    MarkDirty();
}

void EditWidget::MouseEntered()
{
    SetCursorKindOf(mManager, kCursorText);
}

void EditWidget::MouseLeft()
{
    SetCursorKindOf(mManager, kCursorArrow);
}

void EditWidget::MousePressed(int x, int y, int, int clicks)
{
    // Dropping the anchor clears the old selection; the first drag event then sets it to the
    // position pressed here.
    mAnchorPos = -1;
    mCursorPos = CharIndexAt(x, y);
    if (clicks > 1) {
        mWordDrag = true;
        SelectWordAtCursor();
    }
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseDragged(int x, int y)
{
    if (mAnchorPos == -1)
        mAnchorPos = mCursorPos;
    mCursorPos = CharIndexAt(x, y);
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseReleased(int x, int y, int, int)
{
    if (mAnchorPos == mCursorPos)
        mAnchorPos = -1;
    // After a multiple click the word at the release point is selected, replacing whatever span
    // the drag had built.
    if (mWordDrag) {
        mAnchorPos = -1;
        mCursorPos = CharIndexAt(x, y);
        mWordDrag = false;
        SelectWordAtCursor();
    }
    MarkDirty();
}

// The visible text is drawn twice: first whole in the text colour, then again clipped to the strip
// of the selection and caret, over a filled background. Each pass has its own Graphics, so its
// clip and colours stay apart from the outline drawn last.
void EditWidget::Draw(Graphics& graphics)
{
    // Without a font maker installed the field draws and measures no text.
    if (!mFont)
        mFont = MakeSystemFont("Arial Unicode MS", 10, 0, false, false, false);
    const Color fallback;
    graphics.SetColor(ColorAt(0, fallback));
    graphics.FillRect(0, 0, mWidth, mHeight);

    const std::wstring& shown = DisplayedText();
    const std::wstring visible = Span(shown, mLeftPos, int(shown.size()));
    const int fontHeight = mFont ? mFont->GetHeight() : 0;
    const int ascent = mFont ? mFont->GetAscent() : 0;
    const int top = (mHeight - fontHeight) / 2;
    const int limit = std::max(mWidth - 8, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<Graphics> g(graphics.Create());
        g->SetFont(mFont);
        if (pass == 0) {
            g->ClipRect(4, 0, mWidth - 8, mHeight);
            g->SetColor(ColorAt(2, fallback));
        } else {
            const int leftWidth = PrefixWidth(shown, mLeftPos);
            const int c = PrefixWidth(shown, mCursorPos) - leftWidth;
            const int caretX = c + 2;
            // The strip runs from the cursor to the anchor or, without a selection, to 2 pixels
            // past the cursor. With the cursor at 30 a shown caret covers 30 to 32; a hidden one
            // gives 32 to 32, an empty strip. The clamp keeps it inside the text area when an end
            // is scrolled out of view.
            int s = mCaretShown ? c : caretX;
            int e = HasSelection() ? PrefixWidth(shown, mAnchorPos) - leftWidth : caretX;
            s = std::clamp(s, 0, limit);
            e = std::clamp(e, 0, limit);
            g->ClipRect(std::min(s, e) + 4, top, std::abs(e - s), fontHeight);
            if (mHasFocus || mShowSelectionUnfocused) {
                g->SetColor(ColorAt(3, fallback));
                g->FillRect(0, 0, mWidth, mHeight);
                g->SetColor(ColorAt(4, fallback));
            } else {
                // Unfocused, the strip is redrawn in the normal text colour without a fill, so no
                // selection shows.
                g->SetColor(ColorAt(2, fallback));
            }
        }
        g->DrawString(visible, 4, top + ascent);
    }
    graphics.SetColor(ColorAt(1, fallback));
    graphics.DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

} // namespace Kiln
