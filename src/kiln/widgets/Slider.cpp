/*
 * Turns mouse positions into a value from 0 to 1 and draws a track and thumb from it. The thumb's
 * place is computed from mValue whenever it is needed, so drawing and hit testing agree. A press
 * on the thumb records the grip offset and sets mDragging, drags then change the value and report
 * it, and the release ends the drag and reports once more.
 */
#include "kiln/widgets/Slider.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/widgets/SliderListener.h"
#include "kiln/widgets/WidgetApp.h"
#include "kiln/widgets/WidgetManager.h"

#include <algorithm>
#include <memory>

namespace Kiln {

namespace {

constexpr int kCursorArrow = 0;
constexpr int kCursorDragging = 2;

} // namespace

Slider::Slider(const boost::shared_ptr<Image>& trackImage, const boost::shared_ptr<Image>& thumbImage, int id,
               SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage)
{
}

Slider::~Slider() = default;

void Slider::SetValue(double value)
{
    // Written so that a value that is not a number becomes 0.
    mValue = value > 0 ? std::min(value, 1.0) : 0.0;
    MarkDirtyEntire();
}

// The value scales the free travel, not the whole width: width 200, thumb 20 and value 0.5 give
// 90. A vertical slider centres the thumb here instead.
int Slider::ThumbX() const
{
    const int thumbWidth = mThumbImage ? mThumbImage->GetWidth() : 0;
    if (mHorizontal)
        return int((mWidth - thumbWidth) * mValue);
    return (mWidth - thumbWidth) / 2;
}

int Slider::ThumbY() const
{
    const int thumbHeight = mThumbImage ? mThumbImage->GetHeight() : 0;
    if (mHorizontal)
        return (mHeight - thumbHeight) / 2;
    return int((mHeight - thumbHeight) * mValue);
}

// Only the position along the track is tested, so a point beside a thin thumb still counts as on
// it.
bool Slider::IsOverThumb(int x, int y) const
{
    if (!mThumbImage)
        return false;
    if (mHorizontal) {
        const int left = ThumbX();
        return x >= left && x < left + mThumbImage->GetWidth();
    }
    const int top = ThumbY();
    return y >= top && y < top + mThumbImage->GetHeight();
}

void Slider::MousePressedCount(int x, int y, int)
{
    if (!mThumbImage)
        return;
    if (IsOverThumb(x, y)) {
        if (mManager != nullptr && mManager->mApp != nullptr)
            mManager->mApp->SetCursorKind(kCursorDragging);
        // Keeping the grip offset stops the thumb from jumping to the pointer when the drag
        // begins.
        mDragOffsetX = x - ThumbX();
        mDragOffsetY = y - ThumbY();
        mDragging = true;
        return;
    }
    // A slider of no length has no place on it to jump to.
    const int length = mHorizontal ? mWidth : mHeight;
    if (length <= 0)
        return;
    // The jump divides by the full length and puts no thumb centre under the pointer: a click at
    // 50 of 200 gives 0.25, which puts a 20 wide thumb at 45. The listener first hears of it on
    // release.
    SetValue(double(mHorizontal ? x : y) / length);
}

void Slider::MouseMoved(int x, int y)
{
    if (!mThumbImage || mManager == nullptr || mManager->mApp == nullptr)
        return;
    mManager->mApp->SetCursorKind(IsOverThumb(x, y) ? kCursorDragging : kCursorArrow);
}

void Slider::MouseDragged(int x, int y)
{
    if (!mThumbImage || !mDragging)
        return;
    // The distance the thumb can travel; a track no longer than its thumb
    // gives it none, and dragging leaves the value alone.
    const int travel = mHorizontal ? mWidth - mThumbImage->GetWidth() : mHeight - mThumbImage->GetHeight();
    if (travel <= 0)
        return;
    // With width 200, thumb 20 and a grip offset of 5, the pointer at 113 gives 108 / 180 = 0.6.
    const int along = mHorizontal ? x - mDragOffsetX : y - mDragOffsetY;
    const double value = std::clamp(double(along) / travel, 0.0, 1.0);
    // Dragging on past an end clamps to the same value and reports nothing new.
    if (value == mValue)
        return;
    mValue = value;
    if (mListener != nullptr)
        mListener->SliderValueChanged(mId, mValue);
    MarkDirtyEntire();
}

// Reports even when no drag took place, which is how a click on the track reaches the listener.
void Slider::MouseReleasedAt(int, int)
{
    if (!mThumbImage)
        return;
    mDragging = false;
    if (mManager != nullptr && mManager->mApp != nullptr)
        mManager->mApp->SetCursorKind(kCursorArrow);
    if (mListener != nullptr)
        mListener->SliderValueChanged(mId, mValue);
}

void Slider::MouseLeft()
{
    // A drag keeps its cursor while the pointer is off the widget.
    if (!mDragging && mManager != nullptr && mManager->mApp != nullptr)
        mManager->mApp->SetCursorKind(kCursorArrow);
}

void Slider::Draw(Graphics& graphics)
{
    Image* track = mTrackImage.get();
    if (track != nullptr) {
        if (mHorizontal) {
            const int a = track->GetWidth() / 3;
            const int b = track->GetHeight();
            const int y0 = (mHeight - b) / 2;
            // An image narrower than three pixels has no cells to draw.
            if (a > 0) {
                graphics.DrawImage_src(track, 0, y0, Rect(0, 0, a, b));
                // The clip is set on a separate Graphics, so it does not cut off the end cap and
                // thumb drawn with the original.
                std::unique_ptr<Graphics> middle(graphics.Create());
                middle->ClipRect(a, y0, mWidth - 2 * a, b);
                // Rounds up, so the copies fill the gap between the caps and the clip trims the
                // last one. With cells of 10 and width 95 the gap is 75 and (95 - 10 - 1) / 10
                // gives 8 copies.
                const int copies = (mWidth - a - 1) / a;
                for (int i = 0; i < copies; ++i)
                    middle->DrawImage_src(track, a * (i + 1), y0, Rect(a, 0, a, b));
                graphics.DrawImage_src(track, mWidth - a, y0, Rect(2 * a, 0, a, b));
            }
        } else {
            const int a = track->GetWidth();
            const int b = track->GetHeight() / 3;
            if (b > 0) {
                graphics.DrawImage_src(track, 0, 0, Rect(0, 0, a, b));
                std::unique_ptr<Graphics> middle(graphics.Create());
                // The same layout turned on its side, except that the track stays at x 0 and is
                // not centred across the widget.
                middle->ClipRect(0, b, a, mHeight - 2 * b);
                const int copies = (mHeight - b - 1) / b;
                for (int i = 0; i < copies; ++i)
                    middle->DrawImage_src(track, 0, b * (i + 1), Rect(0, b, a, b));
                graphics.DrawImage_src(track, 0, mHeight - b, Rect(0, 2 * b, a, b));
            }
        }
    }
    if (mThumbImage)
        graphics.DrawImage(mThumbImage.get(), ThumbX(), ThumbY());
}

} // namespace Kiln
