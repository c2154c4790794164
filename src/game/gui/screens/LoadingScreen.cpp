/*
 * Passes the engine screen's steps, draws and progress reports on to one shared renderable. An
 * empty pointer is allowed: the screen then shows nothing of its own.
 */
#include "game/gui/screens/LoadingScreen.h"

#include "game/gui/screens/AppSize.h"
#include "game/gui/renderables/BaseProgressRenderable.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/common/GuiApp.h"

namespace orvel::kiln_game::gui {

LoadingScreen::LoadingScreen(const boost::shared_ptr<BaseProgressRenderable>& progress_renderable)
    : progress_renderable_(progress_renderable)
{
    control().set_dimensions(app_effective_size());
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::on_calculate()
{
    // The step is in milliseconds and the renderable counts seconds, so a step of 16 arrives as
    // 0.016.
    if (progress_renderable_)
        progress_renderable_->update(static_cast<float>(kiln::app_step_ms()) / 1000.0f);
    kiln::GrmLoadingScreen::on_calculate();
}

void LoadingScreen::draw(Kiln::Graphics* graphics)
{
    // The base class's draw is not called, which keeps the engine's own bar off the screen.
    if (progress_renderable_)
        progress_renderable_->draw(graphics);
}

void LoadingScreen::on_progress(float shown_progress)
{
    if (progress_renderable_)
        progress_renderable_->set_progress(shown_progress);
}

} // namespace orvel::kiln_game::gui
