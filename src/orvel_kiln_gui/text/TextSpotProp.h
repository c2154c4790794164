#pragma once
// orvel::kiln::TextSpotProp: a localised text on a screen. It owns a text
// spot whose rectangle comes from the properties at its path (first manager
// id) and whose style ("font", "color", "align", "chars_per_time",
// "time_appear") comes from the same path under the second manager id; the
// text is the language text store's entry at the text key. The owner calls
// update_typing every frame and draws the spot.
//
// In design mode ("debug/@can_edit_text" with the visual holders overlay)
// the text is edited in place through edit_listener(): the cursor is an
// underscore stored in the text itself, and every change is written to the
// language text store at once. Main thread only.

#include <list>
#include <memory>
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace orvel::properties {
class PropertyValueSelecter;
}

namespace orvel::kiln {

class Control;
class FontLoader;
class KilnPropertyHolder;
class KilnVisualHoldersEventListener;
class RectanglePropertyHolder;
class TextSpot;

class TextSpotProp
{
public:
    // The edit history. Every change pushes the text before it (which
    // clears the redo history); undo gives back the newest pushed text and
    // keeps the text it replaced for redo, so redo brings back exactly what
    // undo took away.
    class UndoRedo
    {
    public:
        void push(const std::wstring& text);
        bool can_undo() const { return !undo_.empty(); }
        bool can_redo() const { return !redo_.empty(); }
        // current: the text shown now (it becomes the redo, or undo, entry).
        std::wstring undo(const std::wstring& current);
        std::wstring redo(const std::wstring& current);
        const std::wstring& last_restored() const { return last_restored_; }
        const std::list<std::wstring>& undo_history() const { return undo_; }
        const std::list<std::wstring>& redo_history() const { return redo_; }

    private:
        std::list<std::wstring> undo_;
        std::list<std::wstring> redo_;
        std::wstring last_restored_;
    };

    TextSpotProp(Control* owner, const std::string& path, const std::string& key, const std::string& manager_id,
                 const std::string& text_manager_id);
    TextSpotProp(Control* owner, const std::string& path, const boost::shared_ptr<FontLoader>& font_loader,
                 const std::string& key, const std::string& manager_id, const std::string& text_manager_id);
    // Removes the edit cursor from the stored text first when editing.
    ~TextSpotProp();
    TextSpotProp(const TextSpotProp&) = delete;
    TextSpotProp& operator=(const TextSpotProp&) = delete;

    const boost::shared_ptr<TextSpot>& spot() const;
    const std::string& key() const;
    void set_key(const std::string& key);
    // Creates a missing entry with an empty text, then shows the stored text.
    void reload_text();

    void set_typing(int chars_per_step, float seconds_per_step);
    void restart_typing();
    void update_typing(float seconds);
    bool typing_done() const;
    int shown_count() const;
    void set_on_text_changed(const boost::function<void()>& callback);

    RectanglePropertyHolder& rectangle_holder();
    KilnPropertyHolder& text_holder();

    // Registered for every later spot's "font" property when set.
    static void set_font_selecter(const boost::shared_ptr<properties::PropertyValueSelecter>& selecter);
    static const boost::shared_ptr<properties::PropertyValueSelecter>& font_selecter();

    // In-place editing: what the overlay calls (keys, characters,
    // selection). The cursor is -1 while no cursor is placed.
    KilnVisualHoldersEventListener& edit_listener();
    int edit_cursor() const;
    bool editing() const;
    UndoRedo& history();

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvel::kiln
