#pragma once
// The control behind the main menu: plays an intro, then shows the
// background renderable over which the menu is drawn. A mouse press skips
// the intro when the intro allows it; the control swallows every event that
// reaches it unhandled. on_finished reports the end of the intro (played,
// skipped, or a background set while no intro runs). Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game {
class BaseProgressRenderable;
class BaseRenderable;
} // namespace orvel::kiln_game

namespace orvel::kiln_game::gui {

class BaseIntro;

class MenuIntroBackgoundControl : public kiln::Control
{
public:
    MenuIntroBackgoundControl() = default;
    ~MenuIntroBackgoundControl() override;

    void set_intro(const boost::shared_ptr<BaseIntro>& intro) { intro_ = intro; }
    void set_on_finished(const boost::function<void()>& callback) { on_finished_ = callback; }
    // Stores it, reports the end at once when no intro runs, and drops the
    // progress renderable.
    void set_background(const boost::shared_ptr<BaseRenderable>& background);
    // Shown instead of the background while its progress is above 0.
    void set_progress_renderable(const boost::shared_ptr<BaseProgressRenderable>& progress)
    {
        progress_renderable_ = progress;
    }
    void advance(float seconds);
    // No progress renderable, no intro, and a background set.
    bool is_idle() const;

    const boost::shared_ptr<BaseIntro>& intro() const { return intro_; }
    const boost::shared_ptr<BaseRenderable>& background() const { return background_; }

    kiln::AcceptResult accepts(const kiln::events::Event& event) override;
    kiln::HandleResult handle(const kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    // on_finished (when set and no progress renderable), then the intro goes.
    void end_intro();

    boost::shared_ptr<BaseProgressRenderable> progress_renderable_;
    boost::shared_ptr<BaseIntro> intro_;
    boost::shared_ptr<BaseRenderable> background_;
    boost::function<void()> on_finished_;
    bool first_frame_ = true;
};

} // namespace orvel::kiln_game::gui
