#pragma once
// Kiln::WidgetContainer: a node of the framework's widget tree. It keeps an
// ordered list of child widgets (first drawn first, kept in ascending
// z-order) and runs the tree walks: update, fractional update, draw and dirty
// marking. Containers never own their children: whoever creates a widget
// removes it from its parent and deletes it. The root of every tree is the
// WidgetManager. Main thread only; the walks may add and remove widgets.

#include "kiln/base/Rect.h"
#include "kiln/widgets/WidgetFlags.h"

#include <cstdint>

#include <list>

namespace Kiln {

class Graphics;
class Widget;
class WidgetManager;

class WidgetContainer
{
public:
    using WidgetList = std::list<Widget*>;

    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    // Children still in the list lose their parent; they are not deleted.
    virtual ~WidgetContainer();

    virtual Rect Bounds() const { return Rect(mX, mY, mWidth, mHeight); }
    // Both rectangles in parent coordinates; touching edges do not overlap.
    virtual bool Intersects(const WidgetContainer& widget) const;
    // Inserts at the end subject to z-order; a child already present stays.
    virtual void AddChild(Widget* widget);
    // Detaches the widget's subtree from the manager (which forgets every
    // widget of it) and erases it; nothing when it is not a child.
    virtual void RemoveChild(Widget* widget);
    virtual bool HasChild(const Widget* widget) const;
    virtual void ForgetWidget(Widget* widget);
    virtual void RemoveAllChildren(bool deleteChildren, bool recursive);
    virtual void SetFocus(Widget* widget);
    // True when a is met before b in a pre-order walk from this container.
    virtual bool IsBelow(const Widget* a, const Widget* b) const;
    virtual void MarkAllDirty();
    virtual void MoveChildToEnd(Widget* widget);
    virtual void MoveChildToStart(Widget* widget);
    virtual void MoveChildBefore(Widget* widget, Widget* other);
    virtual void MoveChildAfter(Widget* widget, Widget* other);
    virtual void AbsolutePosition(int& x, int& y) const;
    virtual void MarkChildDirty(WidgetContainer* child);
    virtual void MarkDirty();
    virtual void MarkChildDirtyEntire(WidgetContainer* child);
    virtual void MarkDirtyEntire();
    virtual void AttachToManager(WidgetManager* manager);
    virtual void DetachFromManager(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateTree(TreeFlags& flags);
    virtual void UpdateWithFraction(float fraction);
    virtual void UpdateTreeWithFraction(TreeFlags& flags, float fraction);
    virtual void Draw(Graphics& graphics);
    virtual void DrawTree(TreeFlags& flags, Graphics& graphics);
    virtual void SystemColorsChangedTree();
    virtual void SystemColorsChanged();

    const WidgetList& Children() const { return mChildren; }
    WidgetManager* Manager() const { return mManager; }
    WidgetContainer* Parent() const { return mParent; }
    bool IsDirty() const { return mDirty; }
    void SetDirtyFlag(bool dirty) { mDirty = dirty; }
    int UpdateCount() const { return mUpdateCount; }
    bool IsManager() const;

    WidgetList mChildren;
    WidgetManager* mManager = nullptr;
    WidgetContainer* mParent = nullptr;
    bool mIteratorMoved = false;
    WidgetList::iterator mUpdateIterator = mChildren.end();
    int mLastUpdateCount = 0;
    int mUpdateCount = 0;
    bool mDirty = false;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    bool mClip = true;
    WidgetFlagsMod mWidgetFlagsMod;
    int mPriority = 0;
    int mZOrder = 0;

protected:
    // Draws each visible child on a translated copy of the graphics, setting
    // is-over at the manager's modal widget; the manager's draw pass uses it
    // for its own children.
    void DrawChildren(TreeFlags& flags, Graphics& graphics);

private:
    void InsertInZOrder(Widget* widget, WidgetList::iterator requested);
    void Reinsert(Widget* widget, WidgetList::iterator requested);
    void DetachSubtree(Widget* widget, WidgetManager* manager);
    void EraseEntry(WidgetList::iterator it);
    WidgetList::iterator Find(const Widget* widget);
    bool WalkBelow(const Widget* a, const Widget* b, bool& found) const;

    // Position of the draw walk among the children, kept valid like the
    // update iterator when the child it points at is removed.
    WidgetList::iterator mDrawIterator = mChildren.end();
    bool mDrawIteratorMoved = false;
};

} // namespace Kiln
