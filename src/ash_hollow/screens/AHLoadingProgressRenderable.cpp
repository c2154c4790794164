/*
 * Draws a black screen with up to two animations on it, then pauses the calling thread. The
 * default constructor only notes the current resource group; loading is left to load_animations,
 * which the getters, progress_time and on_draw go through. The constructor that is given
 * animations leaves loaded_ at its default of true, so nothing replaces them. The first animation
 * follows the base class's progress, the second the time that on_update adds up.
 */
#include "ash_hollow/screens/AHLoadingProgressRenderable.h"

#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "game/logic/GameScreenParts.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "resources/GroupResourceManager.h"
#include "sun_vale/screens/LoadingProgressRenderable.h"

#include <boost/make_shared.hpp>

#include <optional>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const loading_data_folder = "data";
constexpr int loading_pause_milliseconds = 50;

boost::shared_ptr<kiln::a3d::Animation> load_loading_animation(const char* name)
{
    // The name serves as both folder and file: "loading_cyclic" gives
    // "data/loading/loading_cyclic/loading_cyclic.a3d".
    return kiln::a3d::load_animation(std::string(loading_data_folder) + "/loading/" + name + "/" + name +
                                     ".a3d");
}

} // namespace

AHLoadingProgressRenderable::AHLoadingProgressRenderable()
    : loaded_(false), pause_(sun_vale::LoadingProgressRenderable::default_pause())
{
    // Without a manager the group stays empty, and load_animations then opens no scope either.
    if (resources::GroupResourceManager* manager = kiln::app_resource_manager())
        group_ = manager->current_group();
}

void AHLoadingProgressRenderable::load_animations() const
{
    if (loaded_)
        return;
    // Set before the reading, so an animation that comes back empty is not tried again at each
    // picture.
    loaded_ = true;
    orvel::ProfileScope profile("AHLoadingProgressRenderable::load_animations");
    resources::GroupResourceManager* manager = kiln::app_resource_manager();
    // Recorded where they were recorded when the picture read them as it
    // was made, whatever screen has pushed its group since.
    std::optional<resources::GroupResourceManager::ThreadGroupScope> scope;
    // The scope is held in an optional declared outside this test, so that it lasts until both
    // animations are read and not just to the end of the if.
    if (manager && manager->current_group() != group_)
        scope.emplace(*manager, group_);
    progress_animation_ = load_loading_animation("loading_not_cyclic");
    cyclic_animation_ = load_loading_animation("loading_cyclic");
}

const boost::shared_ptr<kiln::a3d::Animation>& AHLoadingProgressRenderable::progress_animation() const
{
    load_animations();
    return progress_animation_;
}

const boost::shared_ptr<kiln::a3d::Animation>& AHLoadingProgressRenderable::cyclic_animation() const
{
    load_animations();
    return cyclic_animation_;
}

AHLoadingProgressRenderable::AHLoadingProgressRenderable(
    const boost::shared_ptr<kiln::a3d::Animation>& progress_animation,
    const boost::shared_ptr<kiln::a3d::Animation>& cyclic_animation, const Pause& pause)
    : progress_animation_(progress_animation), cyclic_animation_(cyclic_animation), pause_(pause)
{
}

AHLoadingProgressRenderable::~AHLoadingProgressRenderable() = default;

float AHLoadingProgressRenderable::progress_time() const
{
    const boost::shared_ptr<kiln::a3d::Animation>& animation = progress_animation();
    // At progress 0.5 an animation of 4 seconds is shown at second 2; without an animation the
    // moment is 0.
    return animation ? progress() * animation->play_time() : 0.0f;
}

void AHLoadingProgressRenderable::on_update(float seconds)
{
    elapsed_ += seconds;
}

void AHLoadingProgressRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (graphics) {
        // The caller's colour is put back after the black fill, so the fill does not change what
        // is drawn later.
        const Kiln::Color colour = graphics->GetColor();
        graphics->SetColor(Kiln::Color(0, 0, 0));
        graphics->FillRect(0, 0, orvel::kiln::app_width(), orvel::kiln::app_height());
        graphics->SetColor(colour);
        // Needed here because the lines below test the fields directly instead of going through
        // the getters.
        load_animations();
        if (progress_animation_)
            progress_animation_->render_at(*graphics, 0, 0, progress_time(), 1.0f, 255, 255, 255, 255, -1);
        if (cyclic_animation_)
            cyclic_animation_->render_at(*graphics, 0, 0, elapsed_, 1.0f, 255, 255, 255, 255, -1);
    }
    // Happens even without graphics. Calling an empty boost::function would throw, hence the test.
    if (pause_)
        pause_(loading_pause_milliseconds);
}

boost::shared_ptr<AHLoadingProgressRenderable> make_loading_progress()
{
    return boost::make_shared<AHLoadingProgressRenderable>();
}

void install_ah_loading_progress_renderable()
{
    sun_vale::game_screen_makers().loading_renderable = [] {
        return boost::shared_ptr<BaseProgressRenderable>(make_loading_progress());
    };
}

} // namespace orvel::kiln_game::ash_hollow
