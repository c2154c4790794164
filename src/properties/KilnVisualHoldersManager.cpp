#include "properties/KilnVisualHoldersManager.h"

#include <algorithm>

#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "properties/RectanglePropertyHolderBase.h"

#include "windows.h"
#include "win/cursor_info.h"

namespace orvel::kiln {
namespace {

KilnVisualHoldersManager* g_manager = nullptr;

} // namespace

KilnVisualHoldersManager::KilnVisualHoldersManager() : impl_(std::make_unique<Impl>()) {}

KilnVisualHoldersManager::~KilnVisualHoldersManager()
{
    if (g_manager == this)
        g_manager = nullptr;
}

bool KilnVisualHoldersManager::is_active() const
{
    return impl_->active;
}

void KilnVisualHoldersManager::show()
{
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get()) {
        impl_->widget->SetBounds(0, 0, app->mWidth, app->mHeight);
        if (!impl_->widget->mParent)
            app->mWidgetManager->AddChild(impl_->widget.get());
    }
    impl_->active = true;
}

void KilnVisualHoldersManager::hide()
{
    if (impl_->widget->mParent)
        impl_->widget->mParent->RemoveChild(impl_->widget.get());
    impl_->active = false;
}

KilnVisualHoldersManager::Impl::Impl() : widget(std::make_unique<Kiln::Widget>()) {}

KilnVisualHoldersManager::Impl::~Impl() = default;

void KilnVisualHoldersManager::Impl::add_holder(RectanglePropertyHolderBase* holder)
{
    holders.push_back(holder);
}

void KilnVisualHoldersManager::Impl::remove_holder(RectanglePropertyHolderBase* holder)
{
    holders.erase(std::remove(holders.begin(), holders.end(), holder), holders.end());
}

void KilnVisualHoldersManager::Impl::take_cursor()
{
    CURSORINFO info{};
    info.cbSize = sizeof info;
    saved_cursor_shown = GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING) != 0;
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get()) {
        saved_custom_cursors = app->mCustomCursors;
        saved_cursor_kind = app->GetCursorKind();
        app->SetCursorKind(0);
        app->SetCustomCursorsEnabled(false);
    }
    ShowCursor(TRUE);
}

void KilnVisualHoldersManager::Impl::give_back_cursor()
{
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get()) {
        app->SetCursorKind(saved_cursor_kind);
        app->SetCustomCursorsEnabled(saved_custom_cursors);
    }
    ShowCursor(saved_cursor_shown ? TRUE : FALSE);
}

RectanglePropertyHolderBase* KilnVisualHoldersManager::Impl::holder_at(int x, int y) const
{
    for (auto it = holders.rbegin(); it != holders.rend(); ++it) {
        RectanglePropertyHolderBase* holder = *it;
        if (!holder->is_visible())
            continue;
        int px = 0, py = 0, w = 0, h = 0;
        holder->absolute_position(px, py);
        holder->dimensions(w, h);
        if (px <= x && x < px + w && py <= y && y < py + h)
            return holder;
    }
    return nullptr;
}

void set_visual_holders_manager(KilnVisualHoldersManager* manager)
{
    g_manager = manager;
}

KilnVisualHoldersManager* visual_holders_manager()
{
    return g_manager;
}

bool visual_holders_manager_active()
{
    return g_manager && g_manager->is_active();
}

void draw_holder_highlight(Kiln::Graphics& graphics, RectanglePropertyHolderBase& holder)
{
    const Kiln::Color saved = graphics.GetColor();
    int x = 0, y = 0, w = 0, h = 0;
    holder.absolute_position(x, y);
    holder.dimensions(w, h);
    graphics.SetColor(Kiln::Color(155, 155, 255, 25));
    graphics.FillRect(x, y, w - 1, h - 1);
    graphics.SetColor(Kiln::Color(0, 0, 255, 255));
    graphics.DrawRect(x, y, w - 1, h - 1);
    graphics.SetColor(saved);
}

void release_visual_holders_manager(std::unique_ptr<KilnVisualHoldersManager> manager)
{
    // An active manager is deliberately not deleted: see the header.
    if (manager && manager->is_active())
        (void)manager.release();
}

} // namespace orvel::kiln
