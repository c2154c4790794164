#pragma once
// orvel::kiln::KilnVisualHoldersManager: the developer overlay for laying out
// screens. While shown it covers the application window as a widget, frames
// the holders whose nodes are selected in the property window, highlights
// the holder under the pointer with its position, name and size, and lets
// the developer pick holders with the mouse, drag them, nudge them
// (Shift+arrows, Shift+drag for the selection), align them (Control+arrows)
// and undo and redo moves (Ctrl+Z, Ctrl+Shift+Z). Every move goes through
// the holder's set-position, so it reaches its "position" property. The
// application owns one and installs it when "app/@use_visual_property_holders"
// is set. Main thread only; nothing is locked.

#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "kiln/widgets/Widget.h"
#include "properties/Forward.h"

namespace orvel::kiln {

class KilnVisualHoldersEventListener;

class KilnVisualHoldersManager
{
public:
    struct MoveRecord
    {
        std::set<RectanglePropertyHolderBase*> holders;
        int dx = 0;
        int dy = 0;
    };
    class Impl;

    KilnVisualHoldersManager();
    // An active overlay stays in the widget manager and is not destroyed.
    ~KilnVisualHoldersManager();
    KilnVisualHoldersManager(const KilnVisualHoldersManager&) = delete;
    KilnVisualHoldersManager& operator=(const KilnVisualHoldersManager&) = delete;

    // A holder registered again becomes the topmost and loses its listeners.
    void register_holder(RectanglePropertyHolderBase* holder);
    void unregister_holder(RectanglePropertyHolderBase* holder);
    void add_listener(RectanglePropertyHolderBase* holder, KilnVisualHoldersEventListener* listener);

    void show();
    void hide();
    bool is_active() const;

    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

class KilnVisualHoldersManager::Impl : public Kiln::Widget
{
public:
    Impl() = default;
    ~Impl() override;

    void Draw(Kiln::Graphics& graphics) override;
    void CharTyped(wchar_t character) override;
    void KeyPressed(int key) override;
    void KeyReleased(int key) override;
    void MouseMoved(int x, int y) override;
    void MousePressed(int x, int y, int button, int clicks) override;
    void MouseReleased(int x, int y, int button, int clicks) override;
    void MouseDragged(int x, int y) override;
    void MouseWheeled(int delta) override;

    // The visible holder under the point, the last registered first.
    RectanglePropertyHolderBase* holder_at(int x, int y) const;
    // The holders of the property window's selection, once per entry that
    // names their node.
    std::vector<RectanglePropertyHolderBase*> selected_holders() const;
    void forget_holder(RectanglePropertyHolderBase* holder);
    void on_shown();
    void on_hidden();
    void save_cursor();
    void restore_cursor();
    void draw_selected(Kiln::Graphics& graphics, RectanglePropertyHolderBase* holder);
    void draw_labels(Kiln::Graphics& graphics, RectanglePropertyHolderBase* holder);
    void undo();
    void redo();

    std::list<RectanglePropertyHolderBase*> holders;
    std::map<RectanglePropertyHolderBase*, std::set<KilnVisualHoldersEventListener*>> listeners;
    bool active = false;
    bool ctrl_down = false;
    bool saved_custom_cursors = false;
    bool saved_cursor_visible = false;
    int saved_cursor_kind = 0;
    int pointer_x = 0;
    int pointer_y = 0;
    RectanglePropertyHolderBase* dragged = nullptr;
    RectanglePropertyHolderBase* hovered = nullptr;
    int anchor_x = 0;
    int anchor_y = 0;
    std::list<MoveRecord> undo_list;
    std::list<MoveRecord> redo_list;
    std::unique_ptr<MoveRecord> current;

private:
    template <class Fn> void for_listeners(RectanglePropertyHolderBase* holder, Fn fn);
    void move_holder(RectanglePropertyHolderBase* holder, int dx, int dy);
    void end_record();
    bool key_down(int key) const;
};

// Installs the process-wide manager (null: none) and answers it.
KilnVisualHoldersManager* set_visual_holders_manager(KilnVisualHoldersManager* manager);
KilnVisualHoldersManager* visual_holders_manager();
// A manager is installed and shown.
bool visual_holders_manager_active();

} // namespace orvel::kiln
