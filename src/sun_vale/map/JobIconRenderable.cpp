/*
 * Looks up the building of the hero's current job at each draw and marks it, either with the
 * loaded animation at a place read from properties or with a text label placed from the building's
 * picture. Updates just advance the animation time. Each draw also records whether and where it
 * put a mark, which last_drawn hands out afterwards.
 */
#include "sun_vale/map/JobIconRenderable.h"

#include "a3d/Animation.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/map/BuildingIconLabels.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

JobIconRenderable::JobIconRenderable(Scene& scene) : scene_(&scene)
{
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene))
        icon_ = resources->animation("icons/job");
}

JobIconRenderable::~JobIconRenderable()
{
    release_job_label_font();
}

void JobIconRenderable::on_update(float seconds)
{
    time_ += seconds;
}

bool JobIconRenderable::last_drawn(orvel::math::Point2<int>& out) const
{
    // out keeps its old value when the last draw made no mark.
    if (drawn_)
        out = drawn_at_;
    return drawn_;
}

void JobIconRenderable::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("JobIconRenderable::on_draw");
    // Cleared before the checks, so an early return leaves last_drawn answering false instead of
    // giving the place of an older mark.
    drawn_ = false;
    // A dead icon's scene may be gone already.
    if (is_dead() || !scene_->hero || !scene_->jobs)
        return;
    const JobsSceneObject::JobPtr job = scene_->jobs->find_job(scene_->hero->params.job);
    if (!job)
        return;
    const boost::shared_ptr<BuildingSceneObject> building = scene_->find_building(job->building).lock();
    if (!building || !building->is_enabled())
        return;
    if (icon_) {
        const std::string& key = building->name();
        // A building gets its property holder the first time it is marked; later draws reuse the
        // entry, which the updater keeps current.
        if (!positions_.count(key)) {
            positions_[key] = {0, 0};
            auto holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>("root/common/work_here_icon/" + key,
                                                                              "common_property_manager_id");
            // The returned value is dropped: the place reaches positions_ through the updater. The
            // key is captured by copy because the updater outlives this call.
            holder->value<orvel::math::Point2<int>>(
                "position", orvel::math::Point2<int>(0, 0),
                orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
                    [this, key](const orvel::math::Point2<int>& at) { positions_[key] = at; }));
            position_holders_.push_back(holder);
        }
        drawn_at_ = positions_[key];
        drawn_ = true;
        if (graphics)
            icon_->render_at(*graphics, static_cast<float>(drawn_at_.x), static_cast<float>(drawn_at_.y), time_,
                             1.0f, 255, 255, 255, 255, -1);
        return;
    }
    orvel::math::Dimensions2<int> size(0, 0);
    if (building->renderable())
        size = building->renderable()->dimensions();
    // A building at (100, 200) with an 80 by 60 picture gives (140, 240). Without a renderable the
    // size stays zero and the point is 10 below the building's position.
    const orvel::math::Point2<int> centre(building->position().x + size.width / 2,
                                          building->position().y + size.height / 2 + 10);
    const boost::shared_ptr<Kiln::MemoryImage> label = make_job_label(L"WORK HERE");
    drawn_at_ = {centre.x - static_cast<int>(static_cast<unsigned>(label->GetWidth()) / 2u),
                 centre.y - static_cast<int>(static_cast<unsigned>(label->GetHeight()) / 2u)};
    drawn_ = true;
    if (graphics)
        orvel::kiln::draw_image(label, graphics, drawn_at_.x, drawn_at_.y);
}

} // namespace orvel::kiln_game::sun_vale
