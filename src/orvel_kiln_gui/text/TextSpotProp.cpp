/*
 * Binds a text spot to properties and to a key in the language text store, and reveals its text
 * step by step. The constructor creates the spot, holders and listener, then read_properties
 * connects each property to a setter that changes the spot or the typing values. Text travels from
 * the store to the spot through reload_text, which the editor also calls after each write. Typing
 * needs restart_typing to begin at zero and regular update_typing calls to advance.
 */
#include "orvel_kiln_gui/text/TextSpotProp.h"

#include <cstdlib>

#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/common/AlignmentCode.h"
#include "orvel_kiln_gui/common/GuiConfigValues.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextEditing.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "orvel_kiln_gui/text/TextSpotProp_Impl.h"
#include "orvel_kiln_gui/skin/UniversalFontLoader.h"
#include "properties/KilnVisualHoldersManager.h"
#include "properties/PropertyValueSelecter.h"

namespace orvel::kiln {

namespace {

// One selecter is shared by all spots. It is registered while a spot is being built, so setting it
// later does not reach spots that already exist.
boost::shared_ptr<properties::PropertyValueSelecter>& font_selecter_slot()
{
    static boost::shared_ptr<properties::PropertyValueSelecter> selecter;
    return selecter;
}

boost::shared_ptr<properties::PropertyValueSelecter> alignment_selecter(bool vertical)
{
    return properties::make_strings_selecter(vertical ? "top;center;bottom" : "left;center;right", false, false,
                                             false);
}

void read_properties(TextSpotProp& owner, TextSpotProp::Impl& impl, const std::string& path)
{
    if (!impl.font_loader)
        impl.font_loader.reset(new UniversalFontLoader());
    // The setters below hold the spot and the owner as raw pointers, so they must not run once the
    // TextSpotProp is gone. The loader is captured as a shared pointer and lives as long as its
    // setter.
    TextSpot* spot = impl.spot.get();
    KilnPropertyHolder& text = *impl.text_holder;
    RectanglePropertyHolder& rect = *impl.rectangle_holder;

    const boost::shared_ptr<FontLoader> loader = impl.font_loader;
    text.value("font", "", TextPropertyUpdater::make([spot, loader](const std::string& name) {
        boost::shared_ptr<Kiln::Font> font;
        loader->load_font(font, name);
        // A name that yields no font leaves the spot's present font in place.
        if (font)
            spot->set_font(font);
    }));
    text.value("color", to_property_text(Kiln::Color(0, 0, 0, 255)),
               TextPropertyUpdater::make([spot](const std::string& value) {
                   Kiln::Color color(0, 0, 0, 255);
                   if (!from_property_text(value, color))
                       color = Kiln::Color();
                   spot->set_color(color);
               }));
    text.value("align", "left", TextPropertyUpdater::make([spot](const std::string& value) {
        const int code = alignment_code(value, false);
        // A negative code changes nothing, so the last valid alignment stays; the two rectangle
        // alignments do the same.
        if (code >= 0)
            spot->set_line_align(code);
    }));
    rect.value("rect_alignment_hor", "left", TextPropertyUpdater::make([spot](const std::string& value) {
        const int code = alignment_code(value, false);
        if (code >= 0)
            spot->set_rect_align_hor(code);
    }));
    rect.value("rect_alignment_ver", "top", TextPropertyUpdater::make([spot](const std::string& value) {
        const int code = alignment_code(value, true);
        if (code >= 0)
            spot->set_rect_align_ver(code);
    }));

    if (KilnVisualHoldersManager* manager = visual_holders_manager()) {
        // The setting is read once, here; switching it later does not add or remove this spot's
        // listener.
        if (gui_config::can_edit_text.get()) {
            manager->add_listener(&rect, impl.listener.get());
            impl.listener_registered = true;
        }
    }
    if (properties::ValueSelecters* selecters = properties::value_selecters()) {
        if (font_selecter_slot())
            properties::value_selecters_register(*selecters, path, "font", font_selecter_slot());
        properties::value_selecters_register(*selecters, path, "rect_alignment_hor", alignment_selecter(false));
        properties::value_selecters_register(*selecters, path, "rect_alignment_ver", alignment_selecter(true));
        properties::value_selecters_register(*selecters, path, "align", alignment_selecter(false));
    }

    TextSpotProp* self = &owner;
    text.value("chars_per_time", "0", TextPropertyUpdater::make([self](const std::string& value) {
        TextSpotProp::Impl& state = self->impl();
        state.chars_per_step = std::atoi(value.c_str());
        // Only the step time decides whether typing is on. Both setters restart it, because
        // restart_typing copies chars_per_step into the fading count. Text that is not a number
        // reads as 0, which for time_appear turns typing off.
        state.typing_enabled = state.seconds_per_step != 0;
        if (state.typing_enabled)
            self->restart_typing();
    }));
    text.value("time_appear", "0", TextPropertyUpdater::make([self](const std::string& value) {
        TextSpotProp::Impl& state = self->impl();
        state.seconds_per_step = float(std::atof(value.c_str()));
        state.typing_enabled = state.seconds_per_step != 0;
        if (state.typing_enabled)
            self->restart_typing();
    }));
    owner.reload_text();
}

} // namespace

void TextSpotProp::UndoRedo::push(const std::wstring& text)
{
    // The newest text is at the front. A new edit drops the redo list, whose texts followed from a
    // state that has now been left.
    undo_.push_front(text);
    redo_.clear();
}

std::wstring TextSpotProp::UndoRedo::undo(const std::wstring& current)
{
    // Needs a non-empty list, so callers ask can_undo first. With "a" and "ab" pushed and "abc"
    // current, undo returns "ab" and keeps "abc" for redo.
    last_restored_ = undo_.front();
    undo_.pop_front();
    redo_.push_front(current);
    return last_restored_;
}

std::wstring TextSpotProp::UndoRedo::redo(const std::wstring& current)
{
    // The mirror of undo, with the same need for can_redo first. It adds to the undo list
    // directly, since push would clear the remaining redo texts.
    last_restored_ = redo_.front();
    redo_.pop_front();
    undo_.push_front(current);
    return last_restored_;
}

TextSpotProp::TextSpotProp(Control* owner, const std::string& path, const std::string& key,
                           const std::string& manager_id, const std::string& text_manager_id)
    : TextSpotProp(owner, path, boost::shared_ptr<FontLoader>(), key, manager_id, text_manager_id)
{
}

TextSpotProp::TextSpotProp(Control* owner, const std::string& path, const boost::shared_ptr<FontLoader>& font_loader,
                           const std::string& key, const std::string& manager_id,
                           const std::string& text_manager_id)
    : m_impl(std::make_unique<Impl>())
{
    Impl& impl = *m_impl;
    // The order matters: the holders need the spot, and read_properties at the end uses the
    // holders, the listener and the key.
    impl.language_text = Skin::language_text();
    impl.spot.reset(new TextSpot());
    impl.font_loader = font_loader;
    impl.rectangle_holder = std::make_unique<PropertySpotHolder>(impl.spot.get(), owner, path, false, manager_id);
    impl.text_holder = std::make_unique<KilnPropertyHolder>(path, text_manager_id);
    impl.key = key;
    impl.history.reset(new UndoRedo());
    impl.listener = std::make_unique<TextSpotPropEventListener>(this);
    read_properties(*this, impl, path);
}

TextSpotProp::~TextSpotProp()
{
    try {
        // Writes the text back without the marker, which would otherwise stay in the language
        // store as part of the text. The members are still alive in the destructor's body, as the
        // editor needs them.
        TextEditing(*this).remove_marker();
    } catch (const std::exception&) {
        // A destructor must not throw; the marker stays in the unsaved text.
    }
    // The overlay drops the rectangle holder's listeners when the holder
    // unregisters in its destructor.
}

const boost::shared_ptr<TextSpot>& TextSpotProp::spot() const
{
    return m_impl->spot;
}

const std::string& TextSpotProp::key() const
{
    return m_impl->key;
}

void TextSpotProp::set_key(const std::string& key)
{
    Impl& impl = *m_impl;
    // The same key keeps the cursor, the marker and the typing progress.
    if (key == impl.key)
        return;
    // Must run before the key changes, because the editor saves under the current key. The cursor
    // then goes back to -1, so the next selection starts at the end of the new text.
    if (impl.editing && !impl.key.empty())
        TextEditing(*this).remove_marker();
    impl.editing = false;
    impl.edit_cursor = -1;
    impl.key = key;
    reload_text();
    restart_typing();
}

void TextSpotProp::reload_text()
{
    Impl& impl = *m_impl;
    // Without a key or a store the spot keeps the text it has.
    if (impl.key.empty() || !impl.language_text)
        return;
    // A missing key is created with an empty text. During editing the stored text contains the
    // marker, which is how the cursor becomes visible in the spot.
    if (!impl.language_text->exists(impl.key))
        impl.language_text->set_text(impl.key, std::wstring());
    impl.spot->set_text(impl.language_text->text(impl.key));
}

void TextSpotProp::set_typing(int chars_per_step, float seconds_per_step)
{
    m_impl->chars_per_step = chars_per_step;
    m_impl->seconds_per_step = seconds_per_step;
    // Stores the pace only; progress and visible count stay until restart_typing is called. A step
    // time of 0 switches typing off.
    m_impl->typing_enabled = seconds_per_step != 0;
}

void TextSpotProp::restart_typing()
{
    Impl& impl = *m_impl;
    if (!impl.typing_enabled)
        return;
    impl.accumulated = 0;
    impl.fraction = 0;
    impl.shown_count = 0;
    // The characters of one step fade in together, starting from fraction 0.
    impl.fading_count = impl.chars_per_step;
    impl.spot->set_fading(impl.fading_count, 0);
    impl.spot->set_visible_count(0);
}

void TextSpotProp::update_typing(float seconds)
{
    Impl& impl = *m_impl;
    if (!impl.typing_enabled)
        return;
    impl.accumulated += seconds;
    // One long update can complete several steps: 2 characters per 0.5 seconds and an update of
    // 1.25 from the start give two steps, 4 characters, 0.25 left over and a fraction of 0.5. Time
    // equal to exactly one step waits for the next update.
    while (impl.seconds_per_step < impl.accumulated) {
        impl.accumulated -= impl.seconds_per_step;
        impl.shown_count += impl.chars_per_step;
        // A negative step would never end the loop.
        if (impl.seconds_per_step <= 0)
            break;
    }
    impl.fraction = impl.seconds_per_step != 0 ? impl.accumulated / impl.seconds_per_step : 0;
    impl.spot->set_visible_count(impl.shown_count);
    impl.spot->set_fading(impl.fading_count, impl.fraction);
}

bool TextSpotProp::typing_done() const
{
    // The count is not capped at the text length, hence the comparison with >=. An empty text is
    // done at count 0.
    return m_impl->shown_count >= int(m_impl->spot->text().size());
}

int TextSpotProp::shown_count() const
{
    return m_impl->shown_count;
}

void TextSpotProp::set_on_text_changed(const boost::function<void()>& callback)
{
    m_impl->spot->set_on_text_changed(callback);
}

RectanglePropertyHolder& TextSpotProp::rectangle_holder()
{
    return *m_impl->rectangle_holder;
}

KilnPropertyHolder& TextSpotProp::text_holder()
{
    return *m_impl->text_holder;
}

void TextSpotProp::set_font_selecter(const boost::shared_ptr<properties::PropertyValueSelecter>& selecter)
{
    font_selecter_slot() = selecter;
}

const boost::shared_ptr<properties::PropertyValueSelecter>& TextSpotProp::font_selecter()
{
    return font_selecter_slot();
}

KilnVisualHoldersEventListener& TextSpotProp::edit_listener()
{
    return *m_impl->listener;
}

int TextSpotProp::edit_cursor() const
{
    // An index into the text without the marker, or -1 when the spot is not selected.
    return m_impl->edit_cursor;
}

bool TextSpotProp::editing() const
{
    // True while the marker is in the stored text; the cursor can outlast it after remove_marker.
    return m_impl->editing;
}

TextSpotProp::UndoRedo& TextSpotProp::history()
{
    return *m_impl->history;
}

} // namespace orvel::kiln
