/*
 * Plays queued logos one after another, each through fade-in, show and fade-out. Updates and
 * drawing share the work: on_calculate counts time_left down, while draw works out the opacity and
 * then lets advance change the phase. The drawn flag ties them together, so time passes only after
 * a frame was drawn. An empty queue, or a cancel from the input control, leads to finish.
 */
#include "orvel_kiln_gui/logos/LogoFaderScreen.h"

#include <list>

#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/logos/A3DLogoFaderObject.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/logos/ImageLogoFaderObject.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

namespace {

// Catches the clicks and key presses that skip the logos.
class CancelControl : public Control
{
public:
    CancelControl(Control* parent, const boost::function<void()>& action)
        : Control(parent, std::string(), kLangPropertyManagerId), action_(action)
    {
    }
    // Other events are not accepted; handle relies on this filter and does not look at the event.
    AcceptResult accepts(const events::Event& event) override
    {
        return AcceptResult().set(dynamic_cast<const SelectPressEvent*>(&event) != nullptr ||
                                  dynamic_cast<const KeyPressEvent*>(&event) != nullptr);
    }
    HandleResult handle(const events::Event&) override
    {
        action_(); // an empty action raises boost::bad_function_call
        return HandleResult(true);
    }

private:
    boost::function<void()> action_;
};

} // namespace

// The screen's m_impl is destroyed before its base, so cancel_control goes while the root control
// it was given as parent still exists.
struct LogoFaderScreen::Impl
{
    Impl(LogoFaderScreen* owner, Control* root)
        : screen(owner), root_control(root), cancel_control(root, [owner] { owner->cancel(); })
    {
        background.Create(app_width(), app_height());
        background.ClearBits();
        background.FillRect(Kiln::Rect(0, 0, background.GetWidth(), background.GetHeight()),
                            Kiln::Color(0, 0, 0, 255), 0);
    }

    std::list<boost::shared_ptr<LogoFaderObject>> logos;
    Kiln::MemoryImage background{nullptr};
    float show_time = 2.0f;
    float fade_time = 2.0f;
    float time_left = 0;
    // Starts true so that the first update can start the first logo before anything was drawn.
    bool drawn = true;
    int phase = 0;
    bool skippable = true;
    // Overwritten from app_step_ms at each update before it is used.
    float step = 0.032f;
    boost::function<void()> finished_callback;
    LogoFaderScreen* screen;
    Control* root_control;
    CancelControl cancel_control;
};

LogoFaderScreen::LogoFaderScreen() : m_impl(std::make_unique<Impl>(this, &control()))
{
    control().set_position({0, 0});
    control().set_dimensions({app_width(), app_height()});
}

LogoFaderScreen::~LogoFaderScreen() = default;

void LogoFaderScreen::on_open()
{
    if (m_impl->logos.empty())
        next_logo();
    // The logos show while resources load: no loading screen over them.
    activate();
}

void LogoFaderScreen::load_resources()
{
    // Suspended before the base pushes its resource group; unload_resources lifts the suspension
    // again.
    if (Kiln::KilnAppBase* app = gui_app())
        app->SetDemoSuspended(true);
    BasicScreen::load_resources();
}

void LogoFaderScreen::unload_resources()
{
    if (Kiln::KilnAppBase* app = gui_app())
        app->SetDemoSuspended(false);
    BasicScreen::unload_resources();
}

// Adds nothing, so a dry queue ends the screen; an override keeps it going by calling add_logo.
void LogoFaderScreen::next_logo() {}

void LogoFaderScreen::on_calculate()
{
    BasicScreen::on_calculate();
    Impl& impl = *m_impl;
    impl.step = float(app_step_ms()) / 1000.0f;
    if (impl.logos.empty())
        next_logo();
    if (impl.logos.empty()) {
        finish();
        return;
    }
    if (!impl.drawn)
        return;
    impl.drawn = false;
    LogoFaderObject& logo = *impl.logos.front();
    // Only the first logo after an idle state starts here; advance starts the ones that follow.
    // With 2 s and a 32 ms step, time_left reaches zero or less after about 63 updates.
    if (impl.phase == 0) {
        impl.phase = 1;
        const float fade_in = logo.fade_in_time();
        impl.time_left = fade_in < 0 ? impl.show_time : fade_in;
    }
    logo.update(impl.step);
    impl.time_left -= impl.step;
}

void LogoFaderScreen::draw(Kiln::Graphics* graphics)
{
    Impl& impl = *m_impl;
    impl.drawn = true;
    if (graphics)
        graphics->DrawImage(&impl.background, 0, 0);
    // In phase 0 the front logo has had no update yet, so only the black background shows.
    if (impl.phase == 0 || impl.logos.empty())
        return;
    // With a fade_time of 2 and 0.5 s left, the fade-in gives (2 - 0.5) / 2 = 0.75 and the
    // fade-out 1 - 0.75 = 0.25. The last step can take time_left below zero, which the cap and the
    // test against zero absorb.
    float opacity = 1.0f;
    if (impl.phase == 1)
        opacity = (impl.fade_time - impl.time_left) / impl.fade_time;
    else if (impl.phase == 3)
        opacity = 1.0f - (impl.fade_time - impl.time_left) / impl.fade_time;
    if (opacity > 1.0f)
        opacity = 1.0f;
    if (opacity > 0.0f)
        impl.logos.front()->draw(graphics, opacity);
    // Comes last because it may remove the logo just drawn or finish the screen.
    advance();
}

void LogoFaderScreen::advance()
{
    Impl& impl = *m_impl;
    // Time overshot in one phase is not carried over; the next phase starts with its full length.
    if (impl.logos.empty() || impl.time_left > 0)
        return;
    switch (impl.phase) {
    case 1: {
        impl.phase = 2;
        const float show = impl.logos.front()->show_time();
        impl.time_left = show < 0 ? impl.show_time : show;
        break;
    }
    case 2: {
        impl.phase = 3;
        const float fade_out = impl.logos.front()->fade_out_time();
        impl.time_left = fade_out < 0 ? impl.fade_time : fade_out;
        break;
    }
    case 3: {
        impl.logos.pop_front();
        if (impl.logos.empty())
            next_logo();
        if (impl.logos.empty()) {
            // Back to idle before finish, so that the callback already sees phase 0.
            impl.phase = 0;
            finish();
            return;
        }
        impl.phase = 1;
        const float fade_in = impl.logos.front()->fade_in_time();
        impl.time_left = fade_in < 0 ? impl.show_time : fade_in;
        break;
    }
    default:
        break;
    }
}

void LogoFaderScreen::finish()
{
    // With a callback set the screen does not close itself; the callback has to see to that.
    if (m_impl->finished_callback)
        m_impl->finished_callback();
    else
        close();
}

void LogoFaderScreen::cancel()
{
    Impl& impl = *m_impl;
    if (!impl.skippable)
        return;
    // The rest of the queue is dropped and finish runs directly, without asking next_logo first.
    impl.logos.clear();
    impl.phase = 0;
    finish();
}

void LogoFaderScreen::add_logo(const boost::shared_ptr<a3d::Animation>& animation)
{
    m_impl->logos.push_back(boost::shared_ptr<LogoFaderObject>(new A3DLogoFaderObject(animation)));
}

void LogoFaderScreen::add_logo(const boost::shared_ptr<Kiln::MemoryImage>& image)
{
    m_impl->logos.push_back(boost::shared_ptr<LogoFaderObject>(new ImageLogoFaderObject(image)));
}

// Read when a phase begins, so a change does not touch the phase already running.
void LogoFaderScreen::set_show_time(float seconds)
{
    m_impl->show_time = seconds;
}

// Also divides the opacity of a fade already running, so a change shows in the next frame. Keep it
// above zero.
void LogoFaderScreen::set_fade_time(float seconds)
{
    m_impl->fade_time = seconds;
}

float LogoFaderScreen::fade_time() const
{
    return m_impl->fade_time;
}

void LogoFaderScreen::set_skippable(bool skippable)
{
    m_impl->skippable = skippable;
}

void LogoFaderScreen::set_finished_callback(const boost::function<void()>& callback)
{
    m_impl->finished_callback = callback;
}

int LogoFaderScreen::phase() const
{
    return m_impl->phase;
}

float LogoFaderScreen::time_left() const
{
    return m_impl->time_left;
}

std::size_t LogoFaderScreen::logo_count() const
{
    return m_impl->logos.size();
}

bool LogoFaderScreen::skippable() const
{
    return m_impl->skippable;
}

} // namespace orvel::kiln
