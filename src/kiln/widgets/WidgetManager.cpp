/*
 * Acts as the root of the widget tree and keeps track of which widget is hovered, pressed,
 * focused, modal, popup or tooltip. UpdateFrame and DrawWidgets build the flags for a pass and
 * send it down the tree; FindWidgetAt applies similar flag rules from the topmost widget downward
 * to find what the pointer hits. Widgets leaving the tree go through ForgetWidget. Handlers may
 * call back into the manager, so a pointer is cleared before its widget is told of the loss.
 */
#include "kiln/widgets/WidgetManager.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/widgets/InputProcessorBase.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetApp.h"
#include "kiln/widgets/WidgetsFaderEffect.h"

#include <algorithm>
#include <cstdint>

namespace Kiln {

WidgetManager::WidgetManager(WidgetApp* app) : mApp(app)
{
    mManager = this;
}

WidgetManager::~WidgetManager()
{
    mEffect.reset();
    mInputProcessor.reset();
    mModalRecords.clear();
    // Widgets outlive the manager only detached: their own destructors would
    // otherwise reach for it.
    RemoveAllChildren(false, false);
}

// With no modal widget the whole tree counts as over. The under flags are the over flags after the
// modal modifier: 61 with 48 removed (mouse and focus) leaves 13, which is update, draw and clip.
TreeFlags WidgetManager::TreeFlagsFor() const
{
    TreeFlags flags;
    flags.mIsOver = mModalWidget == nullptr;
    flags.mOverFlags = mHasFocus ? mWidgetFlags : mLostFocusFlagsMod.Apply(mWidgetFlags);
    flags.mUnderFlags = mBelowModalFlagsMod.Apply(flags.mOverFlags);
    return flags;
}

bool WidgetManager::IsInTree(const Widget* widget) const
{
    if (widget == nullptr)
        return false;
    // A pre-order walk meets the widget only when it is in the tree.
    return IsBelow(widget, nullptr);
}

// Modal records keep the widget as their key, so PopModal can still match it after it has left the
// tree.
void WidgetManager::ForgetWidget(Widget* widget)
{
    if (widget == nullptr)
        return;
    if (mOverWidget == widget) {
        mOverWidget = nullptr;
        NotifyMouseLeave(widget);
    }
    if (mLastDownWidget == widget) {
        const int bits = mDownButtons;
        mLastDownWidget = nullptr;
        mDownButtons = 0;
        ReleaseButtons(widget, bits);
    }
    if (mFocusWidget == widget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (mModalWidget == widget)
        mModalWidget = nullptr;
    if (mTooltipWidget == widget)
        mTooltipWidget = nullptr;
    if (mEffectWidget == widget)
        mEffectWidget = nullptr;
    if (mCtrlTabWidget == widget)
        mCtrlTabWidget = nullptr;
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (mFocusWidget == widget)
        return;
    Widget* old = mFocusWidget;
    mFocusWidget = nullptr;
    if (old != nullptr)
        old->LostFocus();
    // A disabled widget never holds the focus.
    if (IsInTree(widget) && !widget->mDisabled) {
        mFocusWidget = widget;
        // Without focus of its own the manager remembers the widget but does not tell it.
        if (mHasFocus)
            widget->GotFocus();
    }
}

bool WidgetManager::UpdateFrame()
{
    TreeFlags flags = TreeFlagsFor();
    if (mEffect) {
        const int frameMs = mApp != nullptr ? mApp->GetFrameTimeMs() : 0;
        const boost::shared_ptr<WidgetsFaderEffect> effect = mEffect;
        effect->Advance(float(frameMs) / 1000.0f);
    }
    ++mUpdateCount;
    // Matching counts make UpdateTree skip the root's own Update, whose base version would raise
    // mUpdateCount a second time in this frame.
    mLastUpdateCount = mUpdateCount;
    UpdateTree(flags);
    return mDirty;
}

bool WidgetManager::UpdateFrameFraction(float fraction)
{
    TreeFlags flags = TreeFlagsFor();
    UpdateTreeWithFraction(flags, fraction);
    return mDirty;
}

bool WidgetManager::DrawToScreen()
{
    Graphics graphics(mScreenImage);
    mCurrentGraphics = &graphics;
    graphics.SetFastStretch(false);
    graphics.SetLinearBlend(true);
    DrawWidgets(graphics);
    mCurrentGraphics = nullptr;
    return true;
}

void WidgetManager::DrawWidgets(Graphics& graphics)
{
    TreeFlags flags = TreeFlagsFor();
    mCurrentGraphics = &graphics;
    if (mEffect) {
        const boost::shared_ptr<WidgetsFaderEffect> effect = mEffect;
        effect->BeginFrame();
    }
    // Starts at the children, so the root's own Draw and clipping are not part of the pass.
    DrawChildren(flags, graphics);
    mCurrentGraphics = nullptr;
}

void WidgetManager::PushModal(Widget* widget)
{
    PushModal(widget, mDefaultBelowModalFlagsMod);
}

void WidgetManager::PushModal(Widget* widget, const WidgetFlagsMod& belowModal)
{
    // Recorded first, because SetModalWidget overwrites the modal state and may take the focus
    // away.
    mModalRecords.push_back(ModalRecord{widget, mModalWidget, mFocusWidget, mBelowModalFlagsMod});
    SetModalWidget(widget, belowModal);
}

// Ignores a widget that is not on top. Normally one record is undone; the loop goes on when the
// previous modal widget is null though more records remain, as after that widget left the tree.
// With A then B pushed and A removed, popping B also undoes A's record and ends with no modal
// widget.
void WidgetManager::PopModal(Widget* widget)
{
    if (mModalRecords.empty() || mModalRecords.back().mWidget != widget)
        return;
    for (;;) {
        // A copy, since the focus handlers called below may change the list and invalidate a
        // reference.
        const ModalRecord record = mModalRecords.back();
        const bool last = record.mPrevModalWidget != nullptr || mModalRecords.size() == 1;
        SetModalWidget(record.mPrevModalWidget, record.mPrevBelowModalFlagsMod);
        if (mFocusWidget == nullptr && record.mPrevFocusWidget != nullptr) {
            mFocusWidget = record.mPrevFocusWidget;
            mFocusWidget->GotFocus();
        }
        if (!mModalRecords.empty())
            mModalRecords.pop_back();
        if (last || mModalRecords.empty())
            break;
    }
}

void WidgetManager::SetModalWidget(Widget* widget, const WidgetFlagsMod& belowModal)
{
    mModalWidget = widget;
    mBelowModalFlagsMod = belowModal;
    if (widget == nullptr)
        return;
    // Hover, pressed buttons and focus are withdrawn just where the modifier takes the matching
    // permission away. IsBelow goes by tree order, so the modal widget's ancestors count as below
    // it.
    if (belowModal.mRemoveFlags & WIDGET_ALLOW_MOUSE) {
        if (mOverWidget != nullptr && IsBelow(mOverWidget, widget)) {
            Widget* over = mOverWidget;
            mOverWidget = nullptr;
            NotifyMouseLeave(over);
        }
        if (mLastDownWidget != nullptr && IsBelow(mLastDownWidget, widget)) {
            Widget* down = mLastDownWidget;
            const int bits = mDownButtons;
            mLastDownWidget = nullptr;
            mDownButtons = 0;
            ReleaseButtons(down, bits);
        }
    }
    if ((belowModal.mRemoveFlags & WIDGET_ALLOW_FOCUS) && mFocusWidget != nullptr &&
        IsBelow(mFocusWidget, widget)) {
        Widget* focus = mFocusWidget;
        mFocusWidget = nullptr;
        focus->LostFocus();
    }
}

void WidgetManager::SetPopupWidget(Widget* widget)
{
    mPopupWidget = widget;
    AddChild(widget);
}

void WidgetManager::RemovePopupWidget()
{
    Widget* popup = mPopupWidget;
    mPopupWidget = nullptr;
    if (popup != nullptr)
        RemoveChild(popup);
}

void WidgetManager::SetTooltipWidget(Widget* widget)
{
    // Also covers setting the same widget again: it is taken out and added anew behind its equals
    // in z-order.
    RemoveTooltipWidget();
    mTooltipWidget = widget;
    if (widget != nullptr)
        AddChild(widget);
}

void WidgetManager::RemoveTooltipWidget()
{
    Widget* tooltip = mTooltipWidget;
    mTooltipWidget = nullptr;
    if (tooltip != nullptr)
        RemoveChild(tooltip);
}

void WidgetManager::SetFaderEffect(Widget* widget, const boost::shared_ptr<WidgetsFaderEffect>& effect)
{
    mEffectWidget = widget;
    mEffect = effect;
}

void WidgetManager::SetInputProcessor(const boost::shared_ptr<InputProcessorBase>& processor)
{
    mInputProcessor = processor;
}

void WidgetManager::SetMouseMapping(const Rect& target, const Rect& source)
{
    // The target's offset counts as a margin on both sides: x 10 and width 800 give a width of
    // 820.
    mWidth = target.mWidth + 2 * target.mX;
    mHeight = target.mHeight + 2 * target.mY;
    mMouseDestRect = target;
    mMouseSourceRect = source;
}

// Scales in 64 bits so the product cannot overflow. With a source 1600 wide and a target 800 wide,
// both at 0, x 400 becomes 200.
void WidgetManager::MapMousePoint(int& x, int& y) const
{
    const Rect& t = mMouseDestRect;
    const Rect& s = mMouseSourceRect;
    // An empty source axis (no mapping set yet) is not scaled.
    int64_t mx = s.mWidth != 0 ? (int64_t(x) - s.mX) * t.mWidth / s.mWidth + t.mX : int64_t(x) - s.mX + t.mX;
    int64_t my =
        s.mHeight != 0 ? (int64_t(y) - s.mY) * t.mHeight / s.mHeight + t.mY : int64_t(y) - s.mY + t.mY;
    // A pointer outside the source sticks to the edge: 1000 becomes 799 for a width of 800. The
    // inner max keeps the upper bound from falling below 0 for an empty target.
    mx = std::clamp<int64_t>(mx, 0, std::max<int64_t>(0, int64_t(t.mWidth) - 1));
    my = std::clamp<int64_t>(my, 0, std::max<int64_t>(0, int64_t(t.mHeight) - 1));
    x = int(mx);
    y = int(my);
}

// Searches from the last child to the first, since later ones draw on top, and tries a child's own
// children before the child. Their search does not depend on the child's rectangle, so a
// grandchild sticking out can still be hit. The inset rectangle is tested in parent coordinates,
// IsPointVisible in the child's own.
Widget* WidgetManager::FindIn(WidgetContainer& container, uint32_t flags, int x, int y, bool& passedModal,
                              int& localX, int& localY)
{
    for (auto it = container.mChildren.rbegin(); it != container.mChildren.rend(); ++it) {
        Widget* child = *it;
        uint32_t childFlags = child->mWidgetFlagsMod.Apply(flags);
        if (passedModal)
            childFlags = mBelowModalFlagsMod.Apply(childFlags);
        if ((childFlags & WIDGET_ALLOW_MOUSE) && child->mVisible) {
            const int cx = x - child->mX;
            const int cy = y - child->mY;
            if (Widget* found = FindIn(*child, childFlags, cx, cy, passedModal, localX, localY))
                return found;
            const Rect inset = child->InsetRect();
            if (child->mMouseVisible && x >= inset.mX && int64_t(x) < int64_t(inset.mX) + inset.mWidth &&
                y >= inset.mY && int64_t(y) < int64_t(inset.mY) + inset.mHeight &&
                child->IsPointVisible(cx, cy)) {
                localX = cx;
                localY = cy;
                return child;
            }
        }
        // Set after the modal widget's subtree was searched, and even if that widget is hidden, so
        // the modifier affects just what is met later.
        if (child == mModalWidget)
            passedModal = true;
    }
    return nullptr;
}

Widget* WidgetManager::FindWidgetAt(int x, int y, int& localX, int& localY)
{
    uint32_t flags = mHasFocus ? mWidgetFlags : mLostFocusFlagsMod.Apply(mWidgetFlags);
    flags = mWidgetFlagsMod.Apply(flags);
    bool passedModal = false;
    localX = 0;
    localY = 0;
    return FindIn(*this, flags, x, y, passedModal, localX, localY);
}

// A disabled widget still blocks the point: the result is null, not the enabled widget beneath it.
Widget* WidgetManager::FindEnabledWidgetAt(int x, int y, int& localX, int& localY)
{
    Widget* widget = FindWidgetAt(x, y, localX, localY);
    return widget != nullptr && !widget->mDisabled ? widget : nullptr;
}

} // namespace Kiln
