#pragma once
// The two listener registries through which the framework's edit and slider
// widgets report to the engine's edit boxes and slide bars. Each control
// registers itself when it is built (receiving an id counted from 1, never
// reused) and hands the id and the registry's one listener to its framework
// widget; it unregisters in its destructor. A report for an id that is not
// (or no longer) registered is ignored, and the listener's queries answer
// false. One process-wide instance each, made on first use. Main thread
// only.

#include <map>
#include <string>

#include "kiln/widgets/EditListener.h"
#include "kiln/widgets/SliderListener.h"

namespace orvel::kiln {
namespace impl {

// What an edit box offers its listener.
class EditBoxTarget
{
public:
    virtual ~EditBoxTarget() = default;
    // Return was pressed: the enter callback hears the current text.
    virtual void on_enter() = 0;
    virtual bool key_filter(int key) = 0;
    virtual bool char_filter(wchar_t character) = 0;
    virtual bool text_filter(const std::wstring& text) = 0;
};

// What a slide bar offers its listener.
class SlideBarTarget
{
public:
    virtual ~SlideBarTarget() = default;
    // The value callback, when set, with the slider's value x 100.
    virtual void on_slider_value(double percent) = 0;
};

class EBListener : public Kiln::EditListener
{
public:
    void TextEntered(int id, const std::wstring& text) override;
    bool KeyAllowed(int id, int key) override;
    bool CharAllowed(int id, wchar_t character) override;
    bool TextAllowed(int id, const std::wstring& text) override;
};

class Listener : public Kiln::SliderListener
{
public:
    void SliderValueChanged(int id, double value) override;
};

} // namespace impl

class edit_box_registry
{
public:
    static edit_box_registry& instance();
    int register_box(impl::EditBoxTarget* box);
    void unregister(int id);
    impl::EditBoxTarget* find(int id) const;
    impl::EBListener& listener() { return listener_; }

private:
    std::map<int, impl::EditBoxTarget*> boxes_;
    int counter_ = 0;
    impl::EBListener listener_;
};

class slidebar_registry
{
public:
    static slidebar_registry& instance();
    int register_bar(impl::SlideBarTarget* bar);
    void unregister(int id);
    impl::SlideBarTarget* find(int id) const;
    impl::Listener& listener() { return listener_; }

private:
    std::map<int, impl::SlideBarTarget*> bars_;
    int counter_ = 0;
    impl::Listener listener_;
};

} // namespace orvel::kiln
