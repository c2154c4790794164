/*
 * Keeps one process-wide observer, built on first use, and passes it every non-empty text while
 * one is installed.
 */
#include "kiln/fonts/DrawnText.h"

namespace Kiln {

namespace {

DrawnTextObserver& observer()
{
    static DrawnTextObserver installed;
    return installed;
}

} // namespace

void SetDrawnTextObserver(DrawnTextObserver observer_)
{
    observer() = std::move(observer_);
}

void NoteDrawnText(const std::wstring& text)
{
    if (observer() && !text.empty())
        observer()(text);
}

} // namespace Kiln
