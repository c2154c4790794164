#pragma once
// Flags that decide, per widget and per walk of the widget tree, which work
// is done, and the record a walk passes down by reference.

#include <cstdint>

namespace Kiln {

enum WidgetFlag : uint32_t
{
    WIDGET_UPDATE = 1,
    WIDGET_MARK_DIRTY = 2,
    WIDGET_DRAW = 4,
    WIDGET_CLIP = 8,
    WIDGET_ALLOW_MOUSE = 16,
    WIDGET_ALLOW_FOCUS = 32,
};

// Applied to flags f as (f | add) & ~remove.
struct WidgetFlagsMod
{
    uint32_t mAddFlags = 0;
    uint32_t mRemoveFlags = 0;

    WidgetFlagsMod() = default;
    WidgetFlagsMod(uint32_t add, uint32_t remove) : mAddFlags(add), mRemoveFlags(remove) {}

    uint32_t Apply(uint32_t flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
};

// Widgets from the modal widget upward use the over flags, those below it the
// under flags; a walk sets is-over when it reaches the modal widget and it
// stays set for the rest of that walk.
struct TreeFlags
{
    uint32_t mOverFlags = 0;
    uint32_t mUnderFlags = 0;
    bool mIsOver = false;

    uint32_t Effective() const { return mIsOver ? mOverFlags : mUnderFlags; }
};

} // namespace Kiln
