#pragma once
// orvel::kiln::KilnVisualHoldersManager: shows the rectangle property holders
// over the screen so that a developer can pick one for editing. The engine
// application owns one and installs it as the process-wide manager when
// "app/@use_visual_property_holders" is set. While it is shown, its overlay
// widget sits in the widget manager and the system arrow replaces the
// game's cursor. Main thread only; nothing is locked.

#include <memory>
#include <vector>

namespace Kiln {
class Graphics;
class Widget;
} // namespace Kiln

namespace orvel::kiln {

class RectanglePropertyHolderBase;

class KilnVisualHoldersManager
{
public:
    class Impl;

    KilnVisualHoldersManager();
    ~KilnVisualHoldersManager();
    KilnVisualHoldersManager(const KilnVisualHoldersManager&) = delete;
    KilnVisualHoldersManager& operator=(const KilnVisualHoldersManager&) = delete;

    bool is_active() const;
    // Adds the overlay widget to the application's widget manager at the
    // application's size and marks the manager active.
    void show();
    // Takes the overlay widget out and marks the manager inactive.
    void hide();

    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

class KilnVisualHoldersManager::Impl
{
public:
    Impl();
    ~Impl();

    // Holders register while they exist and unregister before they go; the
    // list does not own them.
    void add_holder(RectanglePropertyHolderBase* holder);
    void remove_holder(RectanglePropertyHolderBase* holder);

    // Saves the cursor state (shown, the application's custom-cursors flag
    // and cursor kind) and shows the system arrow; give_back_cursor puts the
    // saved state back.
    void take_cursor();
    void give_back_cursor();
    // The visible holder under the screen point, the last registered where
    // holders overlap; null when none.
    RectanglePropertyHolderBase* holder_at(int x, int y) const;

    bool active = false;
    std::vector<RectanglePropertyHolderBase*> holders;
    bool saved_custom_cursors = false;
    bool saved_cursor_shown = false;
    int saved_cursor_kind = 0;
    std::unique_ptr<Kiln::Widget> widget;
};

// Installs the process-wide manager (null: none). The manager stays owned
// by whoever made it.
void set_visual_holders_manager(KilnVisualHoldersManager* manager);
KilnVisualHoldersManager* visual_holders_manager();
// A manager is installed and active.
bool visual_holders_manager_active();

// The holder's rectangle filled with a faint blue and outlined in blue; the
// graphics' colour is kept.
void draw_holder_highlight(Kiln::Graphics& graphics, RectanglePropertyHolderBase& holder);

// Deletes the manager unless it is active: an active manager's widget is in
// the widget tree, which may already have deleted it, so it is left alone.
// The caller uninstalls it first.
void release_visual_holders_manager(std::unique_ptr<KilnVisualHoldersManager> manager);

} // namespace orvel::kiln
