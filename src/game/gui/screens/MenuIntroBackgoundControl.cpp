/*
 * Chooses among three renderables: a running intro comes first, then the progress renderable, then
 * the background. Both advance and a mouse press can end the intro, and both do so through
 * end_intro, which reports the end or leaves that to set_background.
 */
#include "game/gui/screens/MenuIntroBackgoundControl.h"

#include "game/gui/screens/BaseIntro.h"
#include "game/gui/renderables/BaseProgressRenderable.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

namespace orvel::kiln_game::gui {

MenuIntroBackgoundControl::~MenuIntroBackgoundControl() = default;

void MenuIntroBackgoundControl::set_background(const boost::shared_ptr<BaseRenderable>& background)
{
    background_ = background;
    // Also makes up for the report that end_intro holds back while a progress renderable is set.
    // The callback runs before that renderable is dropped, so is_idle is still false inside it.
    if (on_finished_ && !intro_)
        on_finished_();
    progress_renderable_.reset();
}

void MenuIntroBackgoundControl::advance(float seconds)
{
    if (!intro_) {
        if (progress_renderable_)
            progress_renderable_->update(seconds);
        else if (background_)
            background_->update(seconds);
        return;
    }
    intro_->update(seconds);
    // Time past the intro's end goes to the background: an intro of 3 seconds that has reached 3.1
    // starts it 0.1 seconds in.
    float overshoot = 0;
    if (intro_->finished(&overshoot)) {
        if (background_)
            background_->update(overshoot);
        end_intro();
    }
}

bool MenuIntroBackgoundControl::is_idle() const
{
    return !progress_renderable_ && !intro_ && background_;
}

kiln::AcceptResult MenuIntroBackgoundControl::accepts(const kiln::events::Event& event)
{
    return kiln::AcceptResult().set(dynamic_cast<const kiln::events::CursorEvent*>(&event) != nullptr);
}

kiln::HandleResult MenuIntroBackgoundControl::handle(const kiln::events::Event& event)
{
    if (event.handled())
        return false;
    // The intro is told whether a background is there to take its place, and may refuse the skip.
    if (dynamic_cast<const kiln::SelectPressEvent*>(&event) && intro_ && intro_->skip(background_ != nullptr))
        end_intro();
    return true;
}

void MenuIntroBackgoundControl::on_draw(Kiln::Graphics* graphics)
{
    if (intro_) {
        // The background is drawn under the intro once, on the first intro frame that has one. The
        // flag is not set again, so a later intro goes without.
        if (first_frame_ && background_) {
            first_frame_ = false;
            background_->draw(graphics);
        }
        intro_->draw(graphics);
        return;
    }
    if (progress_renderable_ && progress_renderable_->progress() > 0)
        progress_renderable_->draw(graphics);
    else if (background_)
        background_->draw(graphics);
}

void MenuIntroBackgoundControl::end_intro()
{
    // The intro goes first, so that a callback that looks finds it over.
    const boost::shared_ptr<BaseIntro> ended = intro_;
    // The local pointer keeps the intro alive until the callback has returned.
    intro_.reset();
    if (on_finished_ && !progress_renderable_)
        on_finished_();
}

} // namespace orvel::kiln_game::gui
