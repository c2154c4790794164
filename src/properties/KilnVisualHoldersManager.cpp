/*
 * Puts a full-window overlay over the application in which registered property holders are picked,
 * dragged, nudged, aligned and restacked. The manager keeps the list of holders and their
 * listeners in its Impl, which is also the widget that receives mouse and key input while shown.
 * The order of that list decides hits: a later holder wins over an earlier one. Selection is not
 * stored here but asked of PropertyWnd each time, then mapped back to holders. A move gathers in
 * one open record, which goes to the undo list when the drag or key press ends; hiding the overlay
 * empties the undo and redo lists.
 */
#include "properties/KilnVisualHoldersManager.h"

#include <algorithm>

#include "kiln/app/KilnAppBase.h"
#include "kiln/widgets/WidgetManager.h"
#include "properties/KilnVisualHoldersEventListener.h"
#include "properties/Properties.h"
#include "properties/PropertyWnd.h"
#include "properties/RectanglePropertyHolderBase.h"

#include "windows.h"
#include "win/cursor_info.h"

namespace orvel::kiln {
namespace {

// Not owned: set_visual_holders_manager stores it, and the destructor clears it if it still points
// to the manager being destroyed.
KilnVisualHoldersManager* g_manager = nullptr;

constexpr int kShift = 16;
constexpr int kControl = 17;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
// Control+Z arrives as a typed character with code 26, not as the letter, so CharTyped compares
// with this.
constexpr wchar_t kCtrlZ = 26;

bool async_down(int key)
{
    // The high bit of the returned SHORT means that the key is down now, which makes the value
    // negative.
    return GetAsyncKeyState(key) < 0;
}

// Left and top edges are inside, right and bottom edges outside: a holder at x 10 with width 5
// covers 10 to 14, so two holders side by side never both claim a pixel.
bool contains(RectanglePropertyHolderBase* holder, int x, int y)
{
    const orvel::math::Point2<int> at = holder->absolute_position();
    const orvel::math::Dimensions2<int> size = holder->dimensions();
    return at.x <= x && x < at.x + size.width && at.y <= y && y < at.y + size.height;
}

} // namespace

KilnVisualHoldersManager::KilnVisualHoldersManager() : impl_(std::make_unique<Impl>()) {}

KilnVisualHoldersManager::~KilnVisualHoldersManager()
{
    if (g_manager == this)
        g_manager = nullptr;
    // An active overlay is a child of the widget manager, which may still
    // reach it; it is left alone.
    if (impl_ && impl_->active)
        (void)impl_.release();
}

void KilnVisualHoldersManager::register_holder(RectanglePropertyHolderBase* holder)
{
    // Registering a holder again moves it to the end of the list, where it wins hits, and drops
    // its listeners and its part in the undo records. For a holder not yet in the list this does
    // nothing, so listeners added before the registration stay.
    unregister_holder(holder);
    impl_->holders.push_back(holder);
}

void KilnVisualHoldersManager::unregister_holder(RectanglePropertyHolderBase* holder)
{
    auto found = std::find(impl_->holders.begin(), impl_->holders.end(), holder);
    if (found == impl_->holders.end())
        return;
    impl_->forget_holder(holder);
    impl_->holders.erase(found);
}

void KilnVisualHoldersManager::add_listener(RectanglePropertyHolderBase* holder,
                                            KilnVisualHoldersEventListener* listener)
{
    if (!listener)
        return;
    // Control changes are broadcast only when the key goes down or up, so a listener added while
    // it is held must be given the present state here.
    listener->set_ctrl_down(impl_->ctrl_down);
    impl_->listeners[holder].insert(listener);
}

void KilnVisualHoldersManager::show()
{
    if (impl_->active)
        return;
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get()) {
        // The overlay covers the whole application area, so that mouse positions anywhere in it
        // reach the handlers below. It must be a child of the widget manager before it can take
        // the focus, which brings it the keys.
        impl_->SetBounds(0, 0, app->mWidth, app->mHeight);
        if (app->mWidgetManager) {
            app->mWidgetManager->AddChild(impl_.get());
            impl_->active = true;
            app->mWidgetManager->SetFocus(impl_.get());
        }
    }
    impl_->active = true;
    impl_->on_shown();
}

void KilnVisualHoldersManager::hide()
{
    if (!impl_->active)
        return;
    // There is no parent when show found no application or no widget manager to attach to.
    if (impl_->mParent)
        impl_->mParent->RemoveChild(impl_.get());
    impl_->active = false;
    impl_->on_hidden();
}

bool KilnVisualHoldersManager::is_active() const
{
    return impl_->active;
}

KilnVisualHoldersManager::Impl::~Impl()
{
    // Detaches the widget first, so that the parent does not keep a pointer to a destroyed child.
    if (mParent)
        mParent->RemoveChild(this);
}

bool KilnVisualHoldersManager::Impl::key_down(int key) const
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app && app->mWidgetManager && app->mWidgetManager->IsKeyDown(key);
}

template <class Fn>
void KilnVisualHoldersManager::Impl::for_listeners(RectanglePropertyHolderBase* holder, Fn fn)
{
    auto found = listeners.find(holder);
    if (found == listeners.end())
        return;
    // Iterates over a copy, because a callback may add or remove listeners of this holder, which
    // would otherwise invalidate the iteration.
    const std::set<KilnVisualHoldersEventListener*> copy = found->second;
    for (KilnVisualHoldersEventListener* listener : copy)
        fn(listener);
}

RectanglePropertyHolderBase* KilnVisualHoldersManager::Impl::holder_at(int x, int y) const
{
    // Searched from the back, so that of overlapping visible holders the one latest in the list is
    // found; null when none is under the point.
    for (auto it = holders.rbegin(); it != holders.rend(); ++it)
        if ((*it)->visible() && contains(*it, x, y))
            return *it;
    return nullptr;
}

// The result follows the order of the selected nodes, not of the holder list; KeyPressed relies on
// this when it takes the first as the reference for alignment. A node without a registered holder
// adds nothing, and one with several adds each of them.
std::vector<RectanglePropertyHolderBase*> KilnVisualHoldersManager::Impl::selected_holders() const
{
    std::vector<RectanglePropertyHolderBase*> selected;
    std::list<properties::Properties*> nodes;
    if (!PropertyWnd::instance()->selected_nodes(nodes))
        return selected;
    for (properties::Properties* node : nodes)
        for (RectanglePropertyHolderBase* holder : holders)
            if (holder->properties() == node)
                selected.push_back(holder);
    return selected;
}

void KilnVisualHoldersManager::Impl::forget_holder(RectanglePropertyHolderBase* holder)
{
    if (hovered == holder)
        hovered = nullptr;
    if (dragged == holder)
        dragged = nullptr;
    for (std::list<MoveRecord>* list : {&undo_list, &redo_list}) {
        for (auto it = list->begin(); it != list->end();) {
            it->holders.erase(holder);
            // A record left without holders would make an undo step that moves nothing, so it is
            // removed as well.
            it = it->holders.empty() ? list->erase(it) : std::next(it);
        }
    }
    listeners.erase(holder);
}

void KilnVisualHoldersManager::Impl::move_holder(RectanglePropertyHolderBase* holder, int dx, int dy)
{
    const orvel::math::Point2<int> at = holder->position();
    holder->set_position(orvel::math::Point2<int>(at.x + dx, at.y + dy));
}

void KilnVisualHoldersManager::Impl::end_record()
{
    // A move that ends where it began, such as one step right and one step left, leaves no undo
    // step and keeps the redo list. A real move clears the redo list, since its records no longer
    // follow from the present positions.
    if (current->dx != 0 || current->dy != 0) {
        undo_list.push_back(*current);
        redo_list.clear();
    }
    current.reset();
}

void KilnVisualHoldersManager::Impl::MouseMoved(int x, int y)
{
    pointer_x = x;
    pointer_y = y;
    hovered = holder_at(x, y);
}

void KilnVisualHoldersManager::Impl::MousePressed(int x, int y, int button, int)
{
    if (button == 0) {
        // While a record is still open, for example during a nudge with the arrow key held, a
        // press must not start another over it.
        if (current)
            return;
        anchor_x = x;
        anchor_y = y;
        if (!async_down(VK_SHIFT))
            dragged = holder_at(x, y);
        if (dragged) {
            current = std::make_unique<MoveRecord>();
            current->holders.insert(dragged);
            // For a drag, dx and dy hold the press point until MouseReleased turns them into the
            // distance: pressed at x 100 and released at x 130 gives 130 - 100 = 30.
            current->dx = x;
            current->dy = y;
        }
        return;
    }
    if (button != 1)
        return;
    // The old selection is told before it changes and the new one after, so a holder that stays
    // selected gets on_deselected and then on_selected.
    for (RectanglePropertyHolderBase* holder : selected_holders())
        for_listeners(holder,
                      [&](KilnVisualHoldersEventListener* listener) { listener->on_deselected(holder); });
    PropertyWnd* window = PropertyWnd::instance();
    if (RectanglePropertyHolderBase* picked = holder_at(x, y)) {
        POINT origin{0, 0};
        if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get(); app && app->mMainWindow)
            ClientToScreen(app->mMainWindow, &origin);
        int wx = 0, wy = 0;
        AbsolutePosition(wx, wy);
        if (async_down(VK_CONTROL)) {
            window->add_node_to_selection(picked->properties());
        } else {
            window->select_node(picked->properties());
            // The window is placed in screen coordinates: with the client area at (200, 100), the
            // overlay at (0, 0) and a click at (30, 40), it is shown at (230, 140).
            window->show_node_at(picked->properties(), origin.x + wx + x, origin.y + wy + y);
        }
    } else {
        window->clear_selection();
    }
    for (RectanglePropertyHolderBase* holder : selected_holders())
        for_listeners(holder,
                      [&](KilnVisualHoldersEventListener* listener) { listener->on_selected(holder); });
}

void KilnVisualHoldersManager::Impl::MouseDragged(int x, int y)
{
    pointer_x = x;
    pointer_y = y;
    const bool shift = key_down(kShift);
    if (dragged && !shift) {
        // Moves by the step since the last event, then advances the anchor; the record is left
        // alone here because the release works out the whole distance from the press point.
        move_holder(dragged, x - anchor_x, y - anchor_y);
        anchor_x = x;
        anchor_y = y;
        return;
    }
    if (!shift)
        return;
    const int dx = x - anchor_x;
    const int dy = y - anchor_y;
    anchor_x = x;
    anchor_y = y;
    if ((dx == 0 && dy == 0) || dragged)
        return;
    if (!current)
        current = std::make_unique<MoveRecord>();
    for (RectanglePropertyHolderBase* holder : selected_holders()) {
        current->holders.insert(holder);
        move_holder(holder, dx, dy);
    }
    // A Shift drag moves the whole selection and has no press point in its record, so the steps
    // are summed: 3 and then 4 give 7.
    current->dx += dx;
    current->dy += dy;
}

void KilnVisualHoldersManager::Impl::MouseReleased(int x, int y, int button, int)
{
    if (button != 0)
        return;
    // Only a drag of a single holder is closed here; the record of a Shift drag stays open until
    // KeyReleased ends it.
    if (current && dragged) {
        current->dx = x - current->dx;
        current->dy = y - current->dy;
        end_record();
    }
    dragged = nullptr;
}

// Restacks the holders under the pointer. Wheeling up sends the one that now wins the hit to the
// front of the list, so the next one below it is reached; wheeling down takes the lowest one and
// puts it on top.
void KilnVisualHoldersManager::Impl::MouseWheeled(int delta)
{
    if (delta > 0) {
        for (auto it = holders.rbegin(); it != holders.rend(); ++it) {
            if ((*it)->visible() && contains(*it, pointer_x, pointer_y)) {
                RectanglePropertyHolderBase* holder = *it;
                // A reverse iterator's base lies one element further on, so the next one's base is
                // what points to this same element.
                holders.erase(std::next(it).base());
                holders.push_front(holder);
                break;
            }
        }
    } else if (delta < 0) {
        for (auto it = holders.begin(); it != holders.end(); ++it) {
            if ((*it)->visible() && contains(*it, pointer_x, pointer_y)) {
                RectanglePropertyHolderBase* holder = *it;
                holders.erase(it);
                holders.push_back(holder);
                break;
            }
        }
    }
    // The pointer has not moved, but the new order may have put another holder under it.
    hovered = holder_at(pointer_x, pointer_y);
}

void KilnVisualHoldersManager::Impl::KeyPressed(int key)
{
    if (key == kControl) {
        ctrl_down = true;
        for (auto& [holder, set] : listeners)
            for (KilnVisualHoldersEventListener* listener : set)
                listener->set_ctrl_down(true);
    }
    const bool shift = key_down(kShift);
    const bool control = key_down(kControl);
    for (auto& [holder, set] : listeners)
        for (KilnVisualHoldersEventListener* listener : set)
            listener->set_shift_down(shift);
    const bool arrow = key == kLeft || key == kRight || key == kUp || key == kDown;
    // Control with an arrow aligns the other selected holders to the same edge of the first one,
    // which stays in place.
    if (arrow && control && !dragged) {
        const std::vector<RectanglePropertyHolderBase*> selected = selected_holders();
        if (!current)
            current = std::make_unique<MoveRecord>();
        if (!selected.empty()) {
            RectanglePropertyHolderBase* reference = selected.front();
            const orvel::math::Point2<int> r = reference->position();
            const orvel::math::Dimensions2<int> rs = reference->dimensions();
            current->holders.insert(reference);
            for (size_t i = 1; i < selected.size(); ++i) {
                RectanglePropertyHolderBase* holder = selected[i];
                current->holders.insert(holder);
                const orvel::math::Point2<int> own = holder->position();
                const orvel::math::Dimensions2<int> size = holder->dimensions();
                orvel::math::Point2<int> to = own;
                // For the right edge, a reference at x 100 with width 50 and a holder of width 20
                // give 100 + 50 - 20 = 130, so both end at 150. The bottom edge works the same way
                // with heights.
                if (key == kLeft)
                    to.x = r.x;
                else if (key == kRight)
                    to.x = r.x + rs.width - size.width;
                else if (key == kUp)
                    to.y = r.y;
                else
                    to.y = r.y + rs.height - size.height;
                holder->set_position(to);
            }
        }
    } else if (arrow && !control && shift && !dragged) {
        const int dx = key == kLeft ? -1 : key == kRight ? 1 : 0;
        const int dy = key == kUp ? -1 : key == kDown ? 1 : 0;
        if (!current)
            current = std::make_unique<MoveRecord>();
        for (RectanglePropertyHolderBase* holder : selected_holders()) {
            current->holders.insert(holder);
            move_holder(holder, dx, dy);
        }
        // Key repeat keeps adding to the same open record: three repeats to the right make dx 3,
        // which one undo takes back.
        current->dx += dx;
        current->dy += dy;
    }
    for (RectanglePropertyHolderBase* holder : selected_holders())
        for_listeners(
            holder, [&](KilnVisualHoldersEventListener* listener) { listener->on_key_pressed(holder, key); });
}

void KilnVisualHoldersManager::Impl::KeyReleased(int key)
{
    // The release of any key ends a nudge or a Shift drag as one undo step; during a single-holder
    // drag the record is left for MouseReleased.
    if (!dragged && current)
        end_record();
    if (key == kControl) {
        ctrl_down = false;
        for (auto& [holder, set] : listeners)
            for (KilnVisualHoldersEventListener* listener : set)
                listener->set_ctrl_down(false);
    }
}

void KilnVisualHoldersManager::Impl::CharTyped(wchar_t character)
{
    if (character == kCtrlZ) {
        if (key_down(kShift))
            redo();
        else
            undo();
    }
    // Control+Z is passed on to the listeners too, after the undo or redo.
    for (RectanglePropertyHolderBase* holder : selected_holders())
        for_listeners(holder, [&](KilnVisualHoldersEventListener* listener) {
            listener->on_char_typed(holder, character);
        });
}

void KilnVisualHoldersManager::Impl::undo()
{
    if (undo_list.empty())
        return;
    // Copied before the pop destroys it. The record then goes to the redo list directly, not
    // through end_record, which would clear that list.
    MoveRecord record = undo_list.back();
    undo_list.pop_back();
    for (RectanglePropertyHolderBase* holder : record.holders)
        if (std::find(holders.begin(), holders.end(), holder) != holders.end())
            move_holder(holder, -record.dx, -record.dy);
    redo_list.push_back(record);
}

void KilnVisualHoldersManager::Impl::redo()
{
    if (redo_list.empty())
        return;
    MoveRecord record = redo_list.back();
    redo_list.pop_back();
    for (RectanglePropertyHolderBase* holder : record.holders)
        if (std::find(holders.begin(), holders.end(), holder) != holders.end())
            move_holder(holder, record.dx, record.dy);
    undo_list.push_back(record);
}

void KilnVisualHoldersManager::Impl::on_shown()
{
    for (RectanglePropertyHolderBase* holder : selected_holders())
        for_listeners(holder,
                      [&](KilnVisualHoldersEventListener* listener) { listener->on_selected(holder); });
    // Must come before any restore_cursor, which puts back the values kept here.
    save_cursor();
}

void KilnVisualHoldersManager::Impl::on_hidden()
{
    restore_cursor();
    for (RectanglePropertyHolderBase* holder : selected_holders())
        for_listeners(holder,
                      [&](KilnVisualHoldersEventListener* listener) { listener->on_deselected(holder); });
    undo_list.clear();
    redo_list.clear();
}

void KilnVisualHoldersManager::Impl::save_cursor()
{
    CURSORINFO info{};
    // GetCursorInfo fails unless the size is filled in; a failure counts as a hidden cursor.
    info.cbSize = sizeof info;
    saved_cursor_visible = GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING) != 0;
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get()) {
        // The application's cursor settings are read before the two calls below overwrite them.
        saved_custom_cursors = app->mCustomCursors;
        saved_cursor_kind = app->GetCursorKind();
        app->SetCursorKind(0);
        app->SetCustomCursorsEnabled(false);
    }
    ShowCursor(TRUE);
}

void KilnVisualHoldersManager::Impl::restore_cursor()
{
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get()) {
        app->SetCursorKind(saved_cursor_kind);
        app->SetCustomCursorsEnabled(saved_custom_cursors);
    }
    ShowCursor(saved_cursor_visible ? TRUE : FALSE);
}

// The manager is not taken over, and null is accepted: visual_holders_manager_active then returns
// false.
KilnVisualHoldersManager* set_visual_holders_manager(KilnVisualHoldersManager* manager)
{
    g_manager = manager;
    return manager;
}

KilnVisualHoldersManager* visual_holders_manager()
{
    return g_manager;
}

bool visual_holders_manager_active()
{
    return g_manager && g_manager->is_active();
}

} // namespace orvel::kiln
