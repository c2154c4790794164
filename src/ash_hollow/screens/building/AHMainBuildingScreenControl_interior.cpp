// The building screen's interior: loading it by name, its entering and
// regular cameras, drawing it behind the controls and the hero standing in
// it while the clothing view shows.
#include "ash_hollow/screens/building/AHMainBuildingScreenControl_impl.h"

#include "a3d/Animation.h"
#include "a3d/Camera.h"
#include "a3d/Math3D.h"
#include "a3d/Object.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

// Falls back to the shared window width when no application object exists, so the camera names can
// still be built.
int interior_window_width()
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? app->GetWindowWidth() : sun_vale::window_width();
}

// Gives null when the scene, its hero or the hero's image is absent; on_draw then leaves the room
// without a hero.
Kiln::Image* composed_hero_image(sun_vale::Scene* scene)
{
    sun_vale::HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
    if (!hero || !hero->image)
        return nullptr;
    return hero->image->create_image().get();
}

} // namespace

// Replaces the room by name. The old interior goes first, so a missing scene or animation leaves
// it null, which the camera and drawing methods test for. The hidden-object task must be set
// before this call, because its found items are hidden here.
void AHMainBuildingScreenControl::load_interior(const std::string& name)
{
    Impl& d = *impl_;
    d.interior.reset();
    d.parallax_enabled = true;
    if (!d.scene)
        return;
    orvel::kiln::KilnPropertyHolder parallax("root/scenes/main/interiors-parallax/" + name, d.scene->name());
    // Only the exact text "false" turns parallax off; a missing property counts as "true".
    d.parallax_enabled = parallax.value("enabled", std::string("true")) != "false";
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(*d.scene);
    const boost::shared_ptr<orvel::kiln::a3d::Animation> animation =
        resources ? resources->animation("buildings/interiors/" + name) : nullptr;
    if (!animation)
        return;
    d.interior = boost::make_shared<orvel::kiln::a3d::AnimationRender>();
    d.interior->set_animation(animation);
    // Needs the animation set on the render just above, since choose_camera reads it back from
    // there.
    choose_camera();
    if (!d.hos_task)
        return;
    // Items taken on an earlier visit are not offered again.
    for (const std::string& item : d.hos_task->found_items()) {
        std::vector<boost::shared_ptr<orvel::kiln::a3d::Object>> found;
        animation->find_objects(item, found);
        if (!found.empty())
            d.hidden_objects.set_visible(animation.get(), found.front().get(), false);
    }
}

// Picks the camera by window width: at 1024 it tries "camera_enter_1024" and, where the room has
// none, takes "camera_1024" at once. An entering camera also restarts the timer that
// update_camera_ counts up before it changes to the regular one.
void AHMainBuildingScreenControl::choose_camera()
{
    Impl& d = *impl_;
    orvel::kiln::a3d::Animation* animation = d.interior ? d.interior->animation().get() : nullptr;
    if (!animation)
        return;
    const std::string width = std::to_string(interior_window_width());
    if (animation->has_camera("camera_enter_" + width)) {
        animation->select_camera("camera_enter_" + width);
        d.camera_timer = 0;
        d.camera_switch_pending = true;
    } else {
        animation->select_camera("camera_" + width);
    }
    // The centre is the x of the camera's own origin at the animation's last time, with a negative
    // time taken as 0. Without a current camera it is half the window, so 512 for a width of 1024.
    if (orvel::kiln::a3d::Camera* camera = animation->current_camera)
        d.camera_center_x = camera->transformation()
                                .evaluate(std::max(0.0f, animation->last_time))
                                .transform_point({0, 0, 0})
                                .x;
    else
        d.camera_center_x = interior_window_width() * 0.5f;
}

void AHMainBuildingScreenControl::update_camera_(float seconds)
{
    Impl& d = *impl_;
    if (!d.interior)
        return;
    // The timer runs only while a switch is pending. The call that brings it to the limit selects
    // the regular camera before the interior advances below, so that same update already runs with
    // it.
    if (d.camera_switch_pending && d.camera_timer < entering_camera_seconds) {
        d.camera_timer += seconds;
        if (d.camera_timer >= entering_camera_seconds) {
            if (orvel::kiln::a3d::Animation* animation = d.interior->animation().get())
                animation->select_camera("camera_" + std::to_string(interior_window_width()));
            d.camera_switch_pending = false;
        }
    }
    d.interior->update(seconds);
}

void AHMainBuildingScreenControl::on_draw(Kiln::Graphics* graphics)
{
    Impl& d = *impl_;
    // The room is not drawn in these three states, nor before an interior has loaded.
    if (!graphics || d.state == cover_in || d.state == uncover_out || d.state == closed || !d.interior)
        return;
    d.interior->render(*graphics);
    // The hero is drawn only into an empty room: a single quest or simple character is enough to
    // keep him out.
    const bool nobody_else =
        !d.characters || (d.characters->quest_characters().empty() && d.characters->simple_characters().empty());
    if (d.clothing_view && nobody_else)
        if (Kiln::Image* hero = composed_hero_image(d.scene))
            draw_hero_in_room(*graphics, *hero);
}

void AHMainBuildingScreenControl::set_hos_task(const boost::shared_ptr<sun_vale::HOSTaskSceneObject>& task)
{
    // Only stores the task. An interior that is already loaded is not changed; load_interior reads
    // the found items the next time it runs.
    impl_->hos_task = task;
}

orvel::math::Matrix4 AHMainBuildingScreenControl::hero_matrix(const orvel::math::Point2<int>& offset,
                                                              const orvel::math::Point2<int>& area_offset,
                                                              const orvel::math::Matrix4& node)
{
    using orvel::math::Matrix4;
    return Matrix4::translation(static_cast<float>(offset.x), static_cast<float>(offset.y), 0) *
           Matrix4::translation(static_cast<float>(area_offset.x), static_cast<float>(area_offset.y), 0) * node;
}

void AHMainBuildingScreenControl::draw_hero_in_room(Kiln::Graphics& graphics, Kiln::Image& image) const
{
    const Impl& d = *impl_;
    orvel::kiln::a3d::Animation* animation = d.interior ? d.interior->animation().get() : nullptr;
    if (!animation)
        return;
    // The offset is the picture's own, so that a picture that changed size
    // (new clothes) still stands on its feet.
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // The node is read at the interior's current time, so the hero follows it if the room's
    // animation moves it.
    const orvel::math::Matrix4 node = animation->object_transformation("character_node", d.interior->time());
    // The offset puts the picture's bottom middle on the node: 200 by 300 gives (-100, -300). An
    // odd width rounds down, so 201 also gives -100.
    orvel::kiln::draw_image_transformed(&graphics, &image, Kiln::Rect(0, 0, width, height),
                                        hero_matrix({-(width / 2), -height}, orvel::kiln::app_game_area_offset(), node));
}

} // namespace orvel::kiln_game::ash_hollow
