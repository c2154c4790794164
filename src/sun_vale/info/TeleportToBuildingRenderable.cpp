/*
 * Plays the teleport animation twice, first where the hero stands and then at the building's
 * point. on_update() advances time_ and moves phase_ from 0 to 1, calling show_hero() partway
 * through each run to hide the hero and later bring him back. on_draw() renders the animation at
 * the position move_to_point() last set. The object marks itself dead after the second run.
 */
#include "sun_vale/info/TeleportToBuildingRenderable.h"

#include "a3d/Animation.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/logic/SceneResourcesObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/info/TeleportToBuildingView.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

TeleportToBuildingRenderable::TeleportToBuildingRenderable(Scene& scene, const std::string& building)
    : scene_(&scene)
{
    const boost::shared_ptr<BuildingSceneObject> target = scene.find_building(building).lock();
    if (!target) {
        // Without the building there is no target; on_update() returns at once for a dead object,
        // so neither phase runs.
        die();
        return;
    }
    if (scene.hero)
        move_to_point(scene.hero->subject_walker().current_point());
    target_point_ = target->subject_point;
    if (scene.scene_resources)
        animation_ = scene.scene_resources->animation("gui/common/teleport");
    play_sound("teleport_hide", scene, false);
}

TeleportToBuildingRenderable::~TeleportToBuildingRenderable() = default;

void TeleportToBuildingRenderable::move_to_point(const std::string& name)
{
    const Scene::Ways& ways = scene_->current_ways();
    if (!ways)
        return;
    // An unknown point name leaves the former coordinates unchanged.
    if (const auto point = ways->find_point(name)) {
        x_ = point->position().x;
        y_ = point->position().y;
    }
}

void TeleportToBuildingRenderable::show_hero(bool shown)
{
    hero_shown_ = shown;
    HeroSceneObject* hero = scene_->hero.get();
    if (!hero)
        return;
    // The walker is sent to the target before the renderable is made visible again.
    if (shown)
        hero->subject_walker().go_to_point(target_point_, true);
    if (const auto& renderable = hero->subject_renderable())
        renderable->set_visible(shown);
}

void TeleportToBuildingRenderable::on_update(float seconds)
{
    if (!animation_ || is_dead())
        return;
    time_ += seconds;
    if (phase_ == 0) {
        // The time test stays true on later frames; hero_shown_ makes the switch happen once.
        if (hero_shown_ && time_ >= hero_switch_time)
            show_hero(false);
        if (animation_->play_time() <= time_) {
            move_to_point(target_point_);
            // The second run starts from zero, since time_ drives both the drawn frame and the
            // hero switch.
            time_ = 0;
            phase_ = 1;
            play_sound("teleport_show", *scene_, false);
        }
        return;
    }
    if (!hero_shown_ && time_ >= hero_switch_time)
        show_hero(true);
    if (animation_->play_time() <= time_)
        die();
}

void TeleportToBuildingRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (animation_ && graphics)
        animation_->render_at(*graphics, static_cast<float>(x_), static_cast<float>(y_), time_, 1.0f, 255,
                              255, 255, 255, -1);
}

namespace {

boost::shared_ptr<BaseRenderable> make_teleport_to_building(Scene* scene, const std::string& building)
{
    if (!scene)
        return {};
    return boost::make_shared<TeleportToBuildingRenderable>(*scene, building);
}

} // namespace

void install_teleport_to_building_maker()
{
    teleport_to_building_maker() = &make_teleport_to_building;
}

} // namespace orvel::kiln_game::sun_vale
