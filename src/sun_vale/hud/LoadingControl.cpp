#include "sun_vale/hud/LoadingControl.h"

#include "a3d/AnimationLoader.h"
#include "a3d/AnimationRender.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/BaseScene.h"
#include "game/core/LogicActions.h"
#include "game/core/SetCursorAction.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "resources/GroupResourceManager.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const loading_animation_path = "data/loading/fast-loading/loading.a3d";

void loading_place_animation(kiln::a3d::AnimationRender& render, const orvel::math::Point2<int>& pointer)
{
    const orvel::math::Point2<int> offset = orvel::kiln::app_game_area_offset();
    render.set_position(static_cast<float>(pointer.x + offset.x), static_cast<float>(pointer.y + offset.y));
}

} // namespace

LoadingControl::LoadingControl() = default;

LoadingControl::LoadingControl(logic::BaseScene& owner, const std::string& group)
    : owner_(&owner), group_(group), animation_(boost::make_shared<kiln::a3d::AnimationRender>())
{
    animation_->set_animation(kiln::a3d::load_animation(loading_animation_path));
    orvel::math::Point2<int> pointer(0, 0);
    if (const Kiln::WidgetManager* widgets = orvel::kiln::app_widget_manager())
        pointer = {widgets->mLastMouseX, widgets->mLastMouseY};
    loading_place_animation(*animation_, pointer);
    set_dimensions({orvel::kiln::app_width(), orvel::kiln::app_height()});
    if (orvel::resources::GroupResourceManager* manager = orvel::kiln::app_resource_manager()) {
        manager->wait_group(group_);
        manager->begin_wait(nullptr);
        // The updates this control waits step the game beneath it, and how
        // many there are hangs on how fast the loads run and on what the
        // state file named (nothing without it). A demo that the command
        // line named, recorded or played, waits for the loads here instead,
        // so that it gives the same game; in ordinary play the animation
        // runs while the loaders work.
        if (orvel::kiln::app_demo_named())
            manager->finish_jobs();
    }
    orvel::kiln::set_app_loading_mode(true);
    loading_mode_ = true;
}

LoadingControl::~LoadingControl()
{
    if (loading_mode_)
        orvel::kiln::set_app_loading_mode(false);
}

void LoadingControl::set_callback(const boost::function<void()>& done)
{
    callback_ = done;
}

orvel::kiln::AcceptResult LoadingControl::accepts(const orvel::kiln::events::Event& event)
{
    orvel::kiln::AcceptResult result;
    return result.set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult LoadingControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (!cursor)
        return false;
    if (animation_)
        loading_place_animation(*animation_, cursor->position());
    if (!done_)
        set_cursor("none");
    return true;
}

void LoadingControl::on_update(float seconds)
{
    if (done_ || !owner_)
        return;
    if (animation_)
        animation_->update(seconds);
    if (orvel::resources::GroupResourceManager* manager = orvel::kiln::app_resource_manager())
        if (!manager->is_idle())
            return;
    orvel::reset_profile();
    done_ = true;
    set_cursor("normal");
    if (callback_) {
        // The callback may drop this control; it runs on a copy.
        const boost::function<void()> callback = callback_;
        callback();
    }
}

void LoadingControl::on_draw(Kiln::Graphics* graphics)
{
    if (!done_ && animation_ && graphics)
        animation_->render(*graphics);
}

void LoadingControl::set_cursor(const char* name)
{
    if (!owner_)
        return;
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*owner_))
        dispatcher->dispatch(SetCursorEvent(logic::set_cursor_action, name));
}

} // namespace orvel::kiln_game::sun_vale
