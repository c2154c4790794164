/*
 * Keeps a map from building name to icon position, filled by property updaters and read by the
 * drawing code. watch binds an updater to the offset of each live building; the updater calls
 * on_offset, which adds the offset to the building's position and stores the sum. find reads that
 * map and does not ask the scene. The updaters capture this object's address, so it has to stay
 * where it is while they are bound.
 */
#include "sun_vale/map/BuildingIconPositions.h"

#include "orvel/LogChannel.h"
#include "orvel/ValueText.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/AnyValueUpdater.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

orvel::LogChannel building_icon_positions_log("SunVale.BuildingIcons", orvel::LogChannel::info, 0);

} // namespace

BuildingIconPositions::BuildingIconPositions(const char* owner) : owner_(owner) {}

void BuildingIconPositions::watch(Scene& scene)
{
    scene_ = &scene;
    for (const std::string& name : scene.building_names) {
        // A building that is not alive is skipped without entering watched_, so a later call tries
        // it again.
        if (watched_.count(name) || !scene.find_building(name).lock())
            continue;
        watched_.insert(name);
        auto holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>("root/common/current_task/" + name,
                                                                          "common_property_manager_id");
        auto updater = make_any_value_updater<std::string>(name);
        updater->function = [this](const std::string& building, const std::string& text) {
            on_offset(building, text);
        };
        // The returned offset is dropped: positions_ is written through the updater alone.
        holder->value<orvel::math::Vector2<int>>("offset", orvel::math::Vector2<int>(0, 0), updater);
        holders_.push_back(holder);
    }
}

void BuildingIconPositions::on_offset(const std::string& building, const std::string& text)
{
    if (!scene_)
        return;
    const boost::shared_ptr<BuildingSceneObject> found = scene_->find_building(building).lock();
    if (!found)
        return;
    // Text that does not hold two numbers counts as no offset.
    orvel::math::Point2<int> offset(0, 0);
    if (!orvel::parse_value(text, offset))
        offset = {0, 0};
    // A building at (300, 200) with the offset (10, -40) gets its icon at (310, 160).
    positions_[building] = {static_cast<float>(found->position().x + offset.x),
                            static_cast<float>(found->position().y + offset.y)};
    reported_.erase(building);
}

bool BuildingIconPositions::find(const std::string& building, orvel::math::Point2<float>& out)
{
    const auto found = positions_.find(building);
    if (found != positions_.end()) {
        out = found->second;
        return true;
    }
    // insert reports true for a new name only, which keeps a search repeated on every draw from
    // filling the log. out stays untouched.
    if (reported_.insert(building).second)
        if (orvel::LogMessage m = building_icon_positions_log.message(); m.stream)
            *m.stream << owner_ << ": no icon position for the building \"" << building
                      << "\"; its icon is left out" << std::endl;
    return false;
}

} // namespace orvel::kiln_game::sun_vale
