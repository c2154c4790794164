/*
 * Keeps a node's children sorted by z-order and runs the recursive walks over them. Adding a
 * widget links it and hands the manager down its subtree; removing one first has the manager
 * forget the subtree, then unlinks it. Update and draw walks go down with flags that each node
 * modifies and restores, while dirty marks climb to the root, which spreads them to overlapping
 * children. The walks keep their position in member iterators, so entries must leave the list
 * through EraseEntry, or a running walk would stand on an erased node.
 */
#include "kiln/widgets/WidgetContainer.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "kiln/widgets/WidgetsFaderEffect.h"

#include <iterator>

namespace Kiln {

namespace {

// Restores both flag sets of a walk (not is-over) when a container is left.
class SavedFlags
{
public:
    explicit SavedFlags(TreeFlags& flags) : mFlags(flags), mOver(flags.mOverFlags), mUnder(flags.mUnderFlags)
    {
    }
    ~SavedFlags()
    {
        mFlags.mOverFlags = mOver;
        mFlags.mUnderFlags = mUnder;
    }
    SavedFlags(const SavedFlags&) = delete;
    SavedFlags& operator=(const SavedFlags&) = delete;

private:
    TreeFlags& mFlags;
    uint32_t mOver;
    uint32_t mUnder;
};

// Both sets are changed because is-over can switch on partway through the children, after which
// Effective reads the other set.
void ApplyMod(TreeFlags& flags, const WidgetFlagsMod& mod)
{
    flags.mOverFlags = mod.Apply(flags.mOverFlags);
    flags.mUnderFlags = mod.Apply(flags.mUnderFlags);
}

} // namespace

WidgetContainer::~WidgetContainer()
{
    for (Widget* child : mChildren)
        child->mParent = nullptr;
}

bool WidgetContainer::IsManager() const
{
    return mManager != nullptr && static_cast<const WidgetContainer*>(mManager) == this;
}

bool WidgetContainer::Intersects(const WidgetContainer& widget) const
{
    const Rect a = Bounds();
    const Rect b = widget.Bounds();
    // Summed in 64 bits so that position plus size cannot overflow. With a at x 0, width 10, and b
    // at x 10, the second test is 10 < 10 and fails.
    return int64_t(a.mX) < int64_t(b.mX) + b.mWidth && int64_t(b.mX) < int64_t(a.mX) + a.mWidth &&
           int64_t(a.mY) < int64_t(b.mY) + b.mHeight && int64_t(b.mY) < int64_t(a.mY) + a.mHeight;
}

WidgetContainer::WidgetList::iterator WidgetContainer::Find(const Widget* widget)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
        if (*it == widget)
            return it;
    return mChildren.end();
}

bool WidgetContainer::HasChild(const Widget* widget) const
{
    for (const Widget* child : mChildren)
        if (child == widget)
            return true;
    return false;
}

// Takes requested as a wish and lets z-order win. The scan goes forward to the first entry whose
// z-order is not lower; an equal one gets the widget directly in front of it. Otherwise the
// position moves back past higher entries. With z-orders 0, 0, 5, a new 0 requested at the end
// steps back over the 5 and lands after both zeros, while a 5 requested at the start lands in
// front of the existing 5.
void WidgetContainer::InsertInZOrder(Widget* widget, WidgetList::iterator requested)
{
    const int z = widget->mZOrder;
    auto it = requested;
    for (; it != mChildren.end(); ++it) {
        if ((*it)->mZOrder >= z) {
            if (it == mChildren.begin() || (*it)->mZOrder == z) {
                mChildren.insert(it, widget);
                return;
            }
            break;
        }
    }
    while (it != mChildren.begin() && (*std::prev(it))->mZOrder > z)
        --it;
    mChildren.insert(it, widget);
}

// Erasing invalidates the iterator, so a walk standing on this entry is moved to the next one. The
// flag tells the walk not to step again, which would skip that next child.
void WidgetContainer::EraseEntry(WidgetList::iterator it)
{
    if (it == mUpdateIterator) {
        ++mUpdateIterator;
        mIteratorMoved = true;
    }
    if (it == mDrawIterator) {
        ++mDrawIterator;
        mDrawIteratorMoved = true;
    }
    mChildren.erase(it);
}

void WidgetContainer::AddChild(Widget* widget)
{
    if (widget == nullptr || HasChild(widget))
        return;
    // A widget lives in one list only: a second entry would outlive its
    // removal from the first parent.
    if (widget->mParent != nullptr)
        widget->mParent->RemoveChild(widget);
    InsertInZOrder(widget, mChildren.end());
    widget->mManager = mManager;
    // Must be set before MarkDirtyEntire, which climbs through the parent and without one would
    // set just the widget's own flag.
    widget->mParent = this;
    if (mManager != nullptr) {
        widget->AttachToManager(mManager);
        widget->MarkDirtyEntire();
        mManager->RefreshHover();
    }
    MarkDirty();
}

// Detaches the children first, then the widget, whose parent and manager stay set until
// ForgetWidget has sent its notifications. The loop steps past a child beforehand because a
// notification may take that child out of the list.
void WidgetContainer::DetachSubtree(Widget* widget, WidgetManager* manager)
{
    for (auto it = widget->mChildren.begin(); it != widget->mChildren.end();) {
        Widget* child = *it++;
        if (child->mManager != nullptr)
            DetachSubtree(child, manager);
    }
    manager->ForgetWidget(widget);
    // Cleared so that PopModal cannot focus a widget that has left or make it modal again. The
    // record itself stays, and a null mPrevModalWidget makes PopModal go on to the record beneath.
    for (ModalRecord& record : manager->mModalRecords) {
        if (record.mPrevModalWidget == widget)
            record.mPrevModalWidget = nullptr;
        if (record.mPrevFocusWidget == widget)
            record.mPrevFocusWidget = nullptr;
    }
    widget->DetachFromManager(manager);
    // Has to run while mParent is still set, so that the mark reaches the root and what overlaps
    // the vacated area.
    widget->MarkChildDirtyEntire(widget);
    widget->mManager = nullptr;
}

void WidgetContainer::RemoveChild(Widget* widget)
{
    if (!HasChild(widget))
        return;
    if (widget->mManager != nullptr)
        DetachSubtree(widget, widget->mManager);
    // The notifications sent while detaching may already have moved it.
    auto it = Find(widget);
    if (it == mChildren.end())
        return;
    widget->mParent = nullptr;
    EraseEntry(it);
}

void WidgetContainer::ForgetWidget(Widget*) {}

void WidgetContainer::RemoveAllChildren(bool deleteChildren, bool recursive)
{
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        RemoveChild(child);
        // RemoveChild is virtual and may leave the entry in place; taking it out here keeps the
        // loop from running forever on one child.
        if (!mChildren.empty() && mChildren.front() == child) {
            child->mParent = nullptr;
            EraseEntry(mChildren.begin());
        }
        if (recursive)
            child->RemoveAllChildren(deleteChildren, recursive);
        if (deleteChildren)
            delete child;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

// Stops at the first of a and b it meets, a parent coming before its children; found tells the
// callers up the recursion to stop too, even when the answer is false. A null b matches no child,
// so the result then says whether a is in the tree.
bool WidgetContainer::WalkBelow(const Widget* a, const Widget* b, bool& found) const
{
    for (const Widget* child : mChildren) {
        if (child == a || child == b) {
            found = true;
            return child == a;
        }
        bool result = static_cast<const WidgetContainer*>(child)->WalkBelow(a, b, found);
        if (found)
            return result;
    }
    return false;
}

bool WidgetContainer::IsBelow(const Widget* a, const Widget* b) const
{
    bool found = false;
    return WalkBelow(a, b, found);
}

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (Widget* child : mChildren) {
        // Set before the recursive call so that the child's own MarkDirty returns early instead of
        // climbing to the root once per widget.
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

void WidgetContainer::Reinsert(Widget* widget, WidgetList::iterator requested)
{
    InsertInZOrder(widget, requested);
    widget->OrderChanged();
}

void WidgetContainer::MoveChildToEnd(Widget* widget)
{
    auto it = Find(widget);
    if (it == mChildren.end())
        return;
    EraseEntry(it);
    Reinsert(widget, mChildren.end());
}

void WidgetContainer::MoveChildToStart(Widget* widget)
{
    auto it = Find(widget);
    if (it == mChildren.end())
        return;
    EraseEntry(it);
    Reinsert(widget, mChildren.begin());
}

// The position is looked up after the erase, so an other that is no child, or is the widget
// itself, gives the end. Z-order still wins: with 0, 0, 5, moving the 5 before the first 0 leaves
// it last.
void WidgetContainer::MoveChildBefore(Widget* widget, Widget* other)
{
    auto it = Find(widget);
    if (it == mChildren.end())
        return;
    EraseEntry(it);
    Reinsert(widget, Find(other));
}

void WidgetContainer::MoveChildAfter(Widget* widget, Widget* other)
{
    auto it = Find(widget);
    if (it == mChildren.end())
        return;
    EraseEntry(it);
    auto pos = Find(other);
    if (pos != mChildren.end())
        ++pos;
    Reinsert(widget, pos);
}

void WidgetContainer::AbsolutePosition(int& x, int& y) const
{
    x = mX;
    y = mY;
    if (mParent != nullptr && !IsManager()) {
        int px = 0;
        int py = 0;
        mParent->AbsolutePosition(px, py);
        x += px;
        y += py;
    }
}

void WidgetContainer::MarkChildDirty(WidgetContainer* child)
{
    // This early return also keeps overlapping siblings from marking one another without end.
    if (child->mDirty)
        return;
    MarkDirty();
    child->mDirty = true;
    if (!IsManager())
        return;
    // What lies beneath an alpha child shows through, so siblings below it need marking as well as
    // those above.
    if (child->mHasAlpha) {
        MarkChildDirtyEntire(child);
        return;
    }
    auto it = Find(static_cast<Widget*>(child));
    if (it == mChildren.end())
        return;
    for (++it; it != mChildren.end(); ++it) {
        Widget* above = *it;
        if (above->mVisible && above->Intersects(*child))
            MarkChildDirty(above);
    }
}

void WidgetContainer::MarkDirty()
{
    if (mParent != nullptr)
        mParent->MarkChildDirty(this);
    else
        mDirty = true;
}

// Unlike MarkChildDirty this has no early return, so a widget that is already dirty still gets its
// surroundings marked.
void WidgetContainer::MarkChildDirtyEntire(WidgetContainer* child)
{
    MarkDirtyEntire();
    child->mDirty = true;
    if (!IsManager())
        return;
    const auto pos = Find(static_cast<Widget*>(child));
    if (pos == mChildren.end())
        return;
    const Rect area = Bounds().Intersection(child->Bounds());
    // Looks downward for the nearest opaque widget covering the whole area; nothing under that one
    // can show, so the search ends there. Two opposite corners settle it for a rectangle: an area
    // at (10, 10) of 20 by 20 tests (10, 10) and (29, 29).
    for (auto it = pos; it != mChildren.begin();) {
        Widget* below = *--it;
        if (!below->mVisible)
            continue;
        if (!below->mHasTransparencies && !below->mHasAlpha && below->ContainsPoint(area.mX, area.mY) &&
            below->ContainsPoint(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1)) {
            below->MarkDirty();
            break;
        }
        if (below->Intersects(*child))
            MarkChildDirty(below);
    }
    for (auto it = pos; it != mChildren.end(); ++it) {
        Widget* above = *it;
        if (above->mVisible && above->Intersects(*child))
            MarkChildDirty(above);
    }
}

void WidgetContainer::MarkDirtyEntire()
{
    if (mParent != nullptr)
        mParent->MarkChildDirtyEntire(this);
    else
        mDirty = true;
}

void WidgetContainer::AttachToManager(WidgetManager* manager)
{
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        Widget* child = *it++;
        child->mManager = manager;
        child->AttachToManager(manager);
    }
    MarkDirty();
}

void WidgetContainer::DetachFromManager(WidgetManager* manager)
{
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        Widget* child = *it++;
        manager->ForgetWidget(child);
        child->DetachFromManager(manager);
        child->mManager = nullptr;
    }
    // ForgetWidget does not cover the popup pointer, so it is cleared here.
    if (static_cast<WidgetContainer*>(manager->mPopupWidget) == this)
        manager->mPopupWidget = nullptr;
}

void WidgetContainer::Update()
{
    ++mUpdateCount;
}

void WidgetContainer::UpdateTree(TreeFlags& flags)
{
    SavedFlags saved(flags);
    ApplyMod(flags, mWidgetFlagsMod);
    if (flags.Effective() & WIDGET_MARK_DIRTY)
        MarkDirty();
    if (mManager == nullptr)
        return;
    // A child moved towards the end during the walk can be met twice; the stored count keeps its
    // Update from running again.
    if ((flags.Effective() & WIDGET_UPDATE) && mManager->mUpdateCount != mLastUpdateCount) {
        mLastUpdateCount = mManager->mUpdateCount;
        Update();
        // Its own Update may have taken it out of the tree.
        if (mManager == nullptr)
            return;
    }
    // Kept in a local because a child's update may detach this container and null mManager while
    // the loop still needs the modal widget.
    WidgetManager* manager = mManager;
    mUpdateIterator = mChildren.begin();
    while (mUpdateIterator != mChildren.end()) {
        mIteratorMoved = false;
        Widget* child = *mUpdateIterator;
        if (child == manager->mModalWidget)
            flags.mIsOver = true;
        child->UpdateTree(flags);
        if (!mIteratorMoved)
            ++mUpdateIterator;
    }
    // If a child's update runs this same walk again, for instance by stepping the main loop, the
    // inner walk leaves the iterator at the end and this flag set, so the outer loop does not step
    // past the end.
    mIteratorMoved = true;
}

void WidgetContainer::UpdateWithFraction(float) {}

void WidgetContainer::UpdateTreeWithFraction(TreeFlags& flags, float fraction)
{
    SavedFlags saved(flags);
    ApplyMod(flags, mWidgetFlagsMod);
    if (mManager == nullptr)
        return;
    if (flags.Effective() & WIDGET_UPDATE) {
        UpdateWithFraction(fraction);
        if (mManager == nullptr)
            return;
    }
    WidgetManager* manager = mManager;
    mUpdateIterator = mChildren.begin();
    while (mUpdateIterator != mChildren.end()) {
        mIteratorMoved = false;
        Widget* child = *mUpdateIterator;
        if (child == manager->mModalWidget)
            flags.mIsOver = true;
        child->UpdateTreeWithFraction(flags, fraction);
        if (!mIteratorMoved)
            ++mUpdateIterator;
    }
    mIteratorMoved = true;
}

void WidgetContainer::Draw(Graphics&) {}

void WidgetContainer::DrawTree(TreeFlags& flags, Graphics& graphics)
{
    SavedFlags saved(flags);
    ApplyMod(flags, mWidgetFlagsMod);
    const uint32_t effective = flags.Effective();
    if (mClip && (effective & WIDGET_CLIP))
        graphics.ClipRect(0, 0, mWidth, mHeight);
    WidgetManager* manager = mManager;
    // Holding a reference keeps the effect alive through this draw even if the manager's is
    // replaced meanwhile.
    const boost::shared_ptr<WidgetsFaderEffect> effect =
        manager != nullptr ? manager->mEffect : boost::shared_ptr<WidgetsFaderEffect>();
    if (effect && effect->IsPending() && static_cast<WidgetContainer*>(manager->mEffectWidget) == this &&
        manager->mEffectWidget->mVisible) {
        graphics.PushState();
        effect->DrawBackdrop(graphics);
        graphics.PopState();
    }
    if (effective & WIDGET_DRAW) {
        if (effect && effect->IsPending() && manager->mEffectWidget != nullptr &&
            manager->mEffectWidget->mVisible) {
            effect->CaptureWidget(*this);
        } else if (!mChildren.empty()) {
            // The children draw on copies of this same graphics, so state changed by Draw is
            // restored before they follow.
            graphics.PushState();
            Draw(graphics);
            graphics.PopState();
        } else {
            Draw(graphics);
        }
    }
    DrawChildren(flags, graphics);
}

// Draws in list order, so later children cover earlier ones. Each child has its own copy, so its
// translation and clipping end with it: inside a child at (10, 20), a grandchild at (5, 5) draws
// at (15, 25). Dirty flags are not consulted; a drawn child's is cleared afterwards and a hidden
// child keeps its own.
void WidgetContainer::DrawChildren(TreeFlags& flags, Graphics& graphics)
{
    mDrawIterator = mChildren.begin();
    while (mDrawIterator != mChildren.end()) {
        mDrawIteratorMoved = false;
        Widget* child = *mDrawIterator;
        const bool drawn = child->mVisible;
        if (drawn) {
            if (mManager != nullptr && child == mManager->mModalWidget)
                flags.mIsOver = true;
            Graphics copy(graphics);
            copy.Translate(child->mX, child->mY);
            child->EnsurePrepared();
            child->DrawTree(flags, copy);
        }
        // A child taken out of the list while it drew may be gone already.
        if (!mDrawIteratorMoved) {
            if (drawn)
                child->mDirty = false;
            ++mDrawIterator;
        }
    }
    mDrawIteratorMoved = true;
}

void WidgetContainer::SystemColorsChangedTree()
{
    SystemColorsChanged();
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        Widget* child = *it++;
        child->SystemColorsChangedTree();
    }
}

void WidgetContainer::SystemColorsChanged() {}

} // namespace Kiln
