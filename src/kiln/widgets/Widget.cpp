/*
 * Supplies the default behaviour that widgets inherit: bounds, colours, focus, tab order and mouse
 * hooks. Changes to what is shown mark the widget dirty, and changes that can alter what lies
 * under the pointer also make the manager work out the hover again. Button events arrive as click
 * codes, which are translated here into a button and a click count for the simpler hooks. The
 * manager may be null, and the code that uses it checks for that.
 */
#include "kiln/widgets/Widget.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/widgets/WidgetApp.h"
#include "kiln/widgets/WidgetManager.h"

#include <cstdint>
#include <memory>

namespace Kiln {

// Leaves the parent's list, so that the parent keeps no pointer to a destroyed widget.
Widget::~Widget()
{
    if (mParent != nullptr)
        mParent->RemoveChild(this);
}

void Widget::Update()
{
    EnsurePrepared();
    WidgetContainer::Update();
}

void Widget::EnsurePrepared()
{
    if (!mPrepared) {
        // Set before the call, so that a nested EnsurePrepared does not prepare this widget twice.
        // The flag covers this widget alone; the children's Prepare is called on each pass.
        mPrepared = true;
        Prepare();
    }
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        Widget* child = *it++;
        child->Prepare();
    }
}

void Widget::OrderChanged() {}

void Widget::SetVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    if (visible)
        MarkDirty();
    else
        MarkDirtyEntire();
    // Comes after the flag has changed, so the manager judges the hover by the new visibility.
    if (mManager != nullptr)
        mManager->RefreshHover();
}

void Widget::SetColorsRGBA(const int (*table)[4], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        mColors.emplace_back(table[i][0], table[i][1], table[i][2], table[i][3]);
    MarkDirty();
}

void Widget::SetColorsRGB(const int (*table)[3], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        mColors.emplace_back(table[i][0], table[i][1], table[i][2], 255);
    MarkDirty();
}

void Widget::SetColorAt(int index, const Color& color)
{
    if (index < 0)
        return;
    // Entries skipped over become opaque black: setting index 4 in a table of two also fills 2 and
    // 3. ColorAt then returns that black for them, not its fallback.
    if (mColors.size() < size_t(index) + 1)
        mColors.resize(size_t(index) + 1, Color(0, 0, 0, 255));
    mColors[size_t(index)] = color;
    MarkDirty();
}

Color Widget::ColorAt(int index, const Color& fallback) const
{
    if (index < 0 || size_t(index) >= mColors.size())
        return fallback;
    return mColors[size_t(index)];
}

Color Widget::StoredColor(int index) const
{
    return ColorAt(index, Color(0, 0, 0, 255));
}

void Widget::SetDisabled(bool disabled)
{
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    // Called once the widget is already marked disabled.
    if (disabled && mManager != nullptr)
        mManager->ForgetWidget(this);
    MarkDirty();
    if (!disabled && mManager != nullptr) {
        // The manager's last position is in manager coordinates.
        int ax = 0;
        int ay = 0;
        AbsolutePosition(ax, ay);
        const int px = mManager->mLastMouseX;
        const int py = mManager->mLastMouseY;
        // The pointer may be resting on the widget as it is enabled, and no mouse move would come
        // to tell the manager. The far edges are excluded: x 100 with width 50 covers 100 to 149.
        if (px >= ax && px - ax < mWidth && py >= ay && py - ay < mHeight)
            mManager->UpdateHover(px, py);
    }
}

void Widget::SetCursorKindFlag(bool finger)
{
    if (mManager != nullptr && mManager->mApp != nullptr)
        mManager->mApp->SetCursorKind(finger ? 1 : 0);
}

void Widget::SetBoundsRect(const Rect& rect)
{
    SetBounds(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Widget::SetBounds(int x, int y, int width, int height)
{
    if (mX == x && mY == y && mWidth == width && mHeight == height)
        return;
    // Marked once with the old bounds and again with the new ones, since both the area left and
    // the area taken need painting.
    MarkDirtyEntire();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mManager != nullptr)
        mManager->RefreshHover();
}

void Widget::SetPosition(int x, int y)
{
    SetBounds(x, y, mWidth, mHeight);
}

bool Widget::WantsFocus()
{
    return mWantsFocus;
}

void Widget::DrawOverlayAt(Graphics& graphics, int)
{
    DrawOverlay(graphics);
}

void Widget::DrawOverlay(Graphics&) {}

void Widget::GotFocus()
{
    mHasFocus = true;
}

void Widget::LostFocus()
{
    mHasFocus = false;
}

void Widget::CharTyped(wchar_t) {}

void Widget::KeyPressed(int key)
{
    if (key != VK_TAB || mManager == nullptr)
        return;
    // Shift reverses the direction. A missing neighbour leaves the focus where it is.
    Widget* target = mManager->IsKeyDown(VK_SHIFT) ? mTabPrev : mTabNext;
    if (target != nullptr)
        mManager->SetFocus(target);
}

void Widget::KeyReleased(int) {}
void Widget::MouseEntered() {}
void Widget::MouseLeft() {}
void Widget::MouseMoved(int, int) {}
void Widget::MousePressed(int, int, int, int) {}

// Code -2 becomes button 1 with two clicks, 3 becomes button 2 with one, and 2 becomes button 0
// with two. An override that does not call this version, such as the slider's, gets no
// MousePressed.
void Widget::MousePressedCount(int x, int y, int clickCode)
{
    if (clickCode == 3)
        MousePressed(x, y, 2, 1);
    else if (clickCode < 0)
        MousePressed(x, y, 1, -clickCode);
    else
        MousePressed(x, y, 0, clickCode);
}

void Widget::MouseReleased(int, int, int, int) {}

// Both release hooks run, the one without a button first, so a subclass may override whichever
// suits it.
void Widget::MouseReleasedCount(int x, int y, int clickCode)
{
    MouseReleasedAt(x, y);
    if (clickCode == 3)
        MouseReleased(x, y, 2, 1);
    else if (clickCode < 0)
        MouseReleased(x, y, 1, -clickCode);
    else
        MouseReleased(x, y, 0, clickCode);
}

void Widget::MouseReleasedAt(int, int) {}
void Widget::MouseDragged(int, int) {}
void Widget::MouseWheeled(int) {}

bool Widget::IsPointVisible(int, int)
{
    return true;
}

// Zero has one digit, and so does any negative number, because the loop is not entered: 305 gives
// 3, -305 gives 1.
int Widget::DigitCount(int number) const
{
    int count = 1;
    for (int64_t n = number; n >= 10; n /= 10)
        ++count;
    return count;
}

void Widget::DrawNumberFromStrip(Graphics& graphics, int number, int x, int y, Image* strip, int spacing)
{
    if (strip == nullptr)
        return;
    // The strip has no minus sign: a negative number is drawn as its size.
    int64_t value = number < 0 ? -int64_t(number) : int64_t(number);
    int digits = 1;
    int64_t divisor = 1;
    // Finds the divisor of the leading digit: 305 ends with divisor 100 and 3 digits. The 64-bit
    // value lets the lowest int be negated without overflow.
    while (value / divisor >= 10) {
        divisor *= 10;
        ++digits;
    }
    // The strip holds ten cells of equal width, 0 to 9 from left to right.
    const int digitWidth = strip->GetWidth() / 10;
    const int height = strip->GetHeight();
    int offset = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = int((value / divisor) % 10);
        divisor /= 10;
        std::unique_ptr<Graphics> cell(graphics.Create());
        cell->ClipRect(x + offset, y, digitWidth, height);
        // The whole strip is shifted left until the wanted cell lies in the clip: digit 3 with
        // cells 12 wide moves it by 36. Each digit has its own Graphics, so the clips do not add
        // up.
        cell->DrawImage(strip, x + offset - digitWidth * digit, y);
        offset += digitWidth + spacing;
    }
}

bool Widget::ContainsPoint(int x, int y) const
{
    // The sums are made in 64 bits, so a widget near the largest int does not wrap round. The
    // right and bottom edges lie outside.
    return x >= mX && int64_t(x) < int64_t(mX) + mWidth && y >= mY && int64_t(y) < int64_t(mY) + mHeight;
}

Rect Widget::InsetRect() const
{
    // Each size loses the insets of both sides: width 100 with insets 5 and 10 leaves 85. Nothing
    // stops large insets from making it negative.
    return Rect(mX + mMouseInsetLeft, mY + mMouseInsetTop, mWidth - mMouseInsetLeft - mMouseInsetRight,
                mHeight - mMouseInsetTop - mMouseInsetBottom);
}

void Widget::Prepare() {}
void Widget::Unprepare() {}

} // namespace Kiln
