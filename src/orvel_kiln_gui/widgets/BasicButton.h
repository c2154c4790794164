#pragma once
// orvel::kiln::BasicButton: the base of every button. It draws nothing: it
// turns the cursor events the screen system hands it into a small state
// machine (active while hovered, selected while the select button is held
// on it), fires the virtual notifications and the stored callbacks on each
// change, plays an event sound whose path may hold "%state%", shows the hand
// cursor while hovered, narrows its hit area to an optional input mask and
// offers its tooltip only while hovered. Image, text and animation buttons
// override the notifications to switch what they draw. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "orvel_kiln_gui/controls/Control.h"

namespace Kiln {
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln {

class BasicButton : public Control
{
public:
    // Scoped: the names are also the button's flag readers.
    enum class State
    {
        normal = 0,
        active = 1,
        selected = 2,
        disabled = 3,
    };
    using Callback = boost::function<void()>;
    using ActivationCallback = boost::function<void(bool)>;
    using SoundFunction = boost::function<void(const std::string&)>;

    BasicButton();
    // Reads the skin's input mask and sound under the path.
    BasicButton(Control* parent, const std::string& property_path, const std::string& property_manager_id);
    ~BasicButton() override;

    bool inside(const orvel::math::Point2<int>& point) override;
    boost::shared_ptr<Control> tooltip() override;
    AcceptResult accepts(const events::Event& event) override;
    HandleResult handle(const events::Event& event) override;
    void on_visibility_changed() override;
    void on_enabled_changed() override;

    // Notifications: the first four play the event sound of their name.
    virtual void on_selected();
    virtual void on_deselected();
    // Then the activation callback with true (false).
    virtual void on_activated();
    virtual void on_deactivated();
    virtual void on_press();
    virtual void on_alternate_press();

    void set_callback(const Callback& callback);
    void set_alternate_callback(const Callback& callback);
    void set_activation_callback(const ActivationCallback& callback);
    void set_sound_function(const SoundFunction& function);
    // The stored press callback, for owners that press the button in code.
    Callback& callback();
    void set_sound(const std::string& path);
    const std::string& sound() const;
    // A mask switches the button to its own hand cursor; none gives the hand
    // back to the widget.
    void set_input_mask(const boost::shared_ptr<Kiln::MemoryImage>& mask);
    const boost::shared_ptr<Kiln::MemoryImage>& input_mask() const;
    void enable_hand_cursor();
    void use_widget_hand_cursor();

    bool selected() const;
    bool active() const;
    State state() const;
    // True selects (on_selected, then on_press); false deselects.
    void set_selected(bool selected);
    void deselect();
    void set_touched(bool touched);
    void reset_touched() { set_touched(false); }
    bool touched() const;
    static std::string state_name(State state);

protected:
    // The sound of the event: the path with "%state%" replaced, through the
    // sound function when set, else the sound service.
    void play_event_sound(const std::string& event_name);

private:
    void load_skin_(const std::string& path);
    void restore_pointer_();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln
