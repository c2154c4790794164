/*
 * Draws the loading picture from two animations, one timed by a clock and one by the loading
 * progress, and then holds up the drawing thread for a moment. Updates advance the clock and draws
 * read it together with the base class's progress. One shared default pause is copied into each
 * renderable made by the default constructor.
 */
#include "sun_vale/screens/LoadingProgressRenderable.h"

#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "game/logic/GameScreenParts.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/common/GuiApp.h"

#include <boost/make_shared.hpp>

#include <chrono>
#include <thread>

namespace orvel::kiln_game::sun_vale {

namespace {

LoadingProgressRenderable::Pause& loading_default_pause()
{
    // A local static is built on first use, so a pause can be installed even during static
    // initialisation.
    static LoadingProgressRenderable::Pause pause;
    return pause;
}

void loading_sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

LoadingProgressRenderable::Pause loading_current_pause()
{
    return loading_default_pause() ? loading_default_pause() : LoadingProgressRenderable::Pause(&loading_sleep);
}

} // namespace

// The pause is copied here, so installing another default later leaves existing renderables
// unchanged.
LoadingProgressRenderable::LoadingProgressRenderable()
    : not_cyclic_(kiln::a3d::load_animation("data/loading/loading_not_cyclic/loading_not_cyclic.a3d")),
      cyclic_(kiln::a3d::load_animation("data/loading/loading_cyclic/loading_cyclic.a3d")),
      pause_(loading_current_pause())
{
}

LoadingProgressRenderable::LoadingProgressRenderable(const boost::shared_ptr<kiln::a3d::Animation>& not_cyclic,
                                                     const boost::shared_ptr<kiln::a3d::Animation>& cyclic,
                                                     const Pause& pause)
    : not_cyclic_(not_cyclic), cyclic_(cyclic), pause_(pause)
{
}

LoadingProgressRenderable::~LoadingProgressRenderable() = default;

void LoadingProgressRenderable::set_default_pause(const Pause& pause)
{
    loading_default_pause() = pause;
}

LoadingProgressRenderable::Pause LoadingProgressRenderable::default_pause()
{
    return loading_current_pause();
}

float LoadingProgressRenderable::not_cyclic_time() const
{
    // Scales progress to the animation's length: 0.25 of an 8 second animation gives second 2.
    return not_cyclic_ ? progress() * not_cyclic_->play_time() : 0.0f;
}

void LoadingProgressRenderable::on_update(float seconds)
{
    clock_ += seconds;
}

void LoadingProgressRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (graphics) {
        // The colour is restored after the black fill so that later drawing keeps the caller's
        // colour.
        const Kiln::Color colour = graphics->GetColor();
        graphics->SetColor(Kiln::Color(0, 0, 0));
        graphics->FillRect(0, 0, orvel::kiln::app_width(), orvel::kiln::app_height());
        graphics->SetColor(colour);
        if (cyclic_)
            cyclic_->render_at(*graphics, 0, 0, clock_, 1.0f, 255, 255, 255, 255, -1);
        if (not_cyclic_)
            not_cyclic_->render_at(*graphics, 0, 0, not_cyclic_time(), 1.0f, 255, 255, 255, 255, -1);
    }
    // Runs even without graphics. The check matters because calling an empty boost::function
    // throws.
    if (pause_)
        pause_(50);
}

boost::shared_ptr<LoadingProgressRenderable> make_loading_progress_renderable()
{
    return boost::make_shared<LoadingProgressRenderable>();
}

void install_loading_progress_renderable()
{
    // Each call makes a new renderable, which takes the default pause in force at that moment.
    game_screen_makers().loading_renderable = [] {
        return boost::shared_ptr<BaseProgressRenderable>(make_loading_progress_renderable());
    };
}

} // namespace orvel::kiln_game::sun_vale
