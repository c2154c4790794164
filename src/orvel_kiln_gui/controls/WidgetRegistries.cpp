/*
 * Routes widget reports to controls by id: the listener looks the id up in its registry and
 * forwards the call to the target found there. The registries hold plain pointers and own no
 * control, so a control has to unregister before it is destroyed.
 */
#include "orvel_kiln_gui/controls/WidgetRegistries.h"

namespace orvel::kiln {
namespace impl {

// The reported text is dropped, as on_enter takes no argument and the box supplies its own.
void EBListener::TextEntered(int id, const std::wstring&)
{
    if (EditBoxTarget* box = edit_box_registry::instance().find(id))
        box->on_enter();
}

bool EBListener::KeyAllowed(int id, int key)
{
    EditBoxTarget* box = edit_box_registry::instance().find(id);
    // An unknown id refuses the key, since the filter is consulted only when a box was found.
    return box && box->key_filter(key);
}

bool EBListener::CharAllowed(int id, wchar_t character)
{
    EditBoxTarget* box = edit_box_registry::instance().find(id);
    return box && box->char_filter(character);
}

bool EBListener::TextAllowed(int id, const std::wstring& text)
{
    EditBoxTarget* box = edit_box_registry::instance().find(id);
    return box && box->text_filter(text);
}

void Listener::SliderValueChanged(int id, double value)
{
    // The slider's value is scaled here, so 0.25 arrives at the bar as 25.
    if (SlideBarTarget* bar = slidebar_registry::instance().find(id))
        bar->on_slider_value(value * 100.0);
}

} // namespace impl

edit_box_registry& edit_box_registry::instance()
{
    static edit_box_registry registry;
    return registry;
}

int edit_box_registry::register_box(impl::EditBoxTarget* box)
{
    // The counter only goes up, so a late report for a removed control cannot reach a newer one.
    const int id = ++counter_;
    boxes_[id] = box;
    return id;
}

void edit_box_registry::unregister(int id)
{
    boxes_.erase(id);
}

impl::EditBoxTarget* edit_box_registry::find(int id) const
{
    auto found = boxes_.find(id);
    return found == boxes_.end() ? nullptr : found->second;
}

slidebar_registry& slidebar_registry::instance()
{
    static slidebar_registry registry;
    return registry;
}

int slidebar_registry::register_bar(impl::SlideBarTarget* bar)
{
    const int id = ++counter_;
    bars_[id] = bar;
    return id;
}

void slidebar_registry::unregister(int id)
{
    bars_.erase(id);
}

impl::SlideBarTarget* slidebar_registry::find(int id) const
{
    auto found = bars_.find(id);
    return found == bars_.end() ? nullptr : found->second;
}

} // namespace orvel::kiln
