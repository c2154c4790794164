/*
 * Builds the exit zones once, at construction, and funnels a press on any of them into one shared
 * exit callback. The constructor stores the scene and then loads the zones from their node; each
 * zone is handed to the scene's dispatcher as it is made and is also kept in a list, which later
 * serves enabling, disabling and outside access. The exit callback may be set or replaced at any
 * time after that.
 */
#include "ash_hollow/hud/panels/InterfaceExitZones.h"

#include "ash_hollow/hud/panels/InterfaceExitZoneControl.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

struct InterfaceExitZones::Impl
{
    void load(const std::string& path)
    {
        orvel::kiln::KilnPropertyHolder holder(path, "common_property_manager_id");
        const int count = holder.int_value("n_zones", 0);
        for (int i = 0; i < count; ++i) {
            auto zone =
                boost::make_shared<InterfaceExitZoneControl>(scene, path + "/zone-" + std::to_string(i));
            // The zone calls back into Impl and not into a copy of on_exit, so a callback set
            // after loading still reaches zones already made.
            zone->set_callback([this] { on_zone_pressed(); });
            if (logic::ActionDispatcher* dispatcher =
                    scene ? sun_vale::find_scene_dispatcher(*scene) : nullptr)
                dispatcher->dispatch(AttachControlEvent(zone.get(), 0, 5));
            zones.push_back(zone);
        }
    }

    void on_zone_pressed() const
    {
        // An empty boost::function throws when called, so a press before set_on_exit has to be
        // filtered here.
        if (on_exit)
            on_exit();
    }

    sun_vale::Scene* scene = nullptr;
    boost::function<void()> on_exit;
    std::vector<boost::shared_ptr<InterfaceExitZoneControl>> zones;
};

InterfaceExitZones::InterfaceExitZones(sun_vale::Scene* scene, const std::string& node)
    : impl_(std::make_unique<Impl>())
{
    // Must come before load(), which passes the scene to every zone and looks up the dispatcher
    // through it.
    impl_->scene = scene;
    impl_->load(node);
}

InterfaceExitZones::~InterfaceExitZones() = default;

void InterfaceExitZones::set_enabled(bool enabled)
{
    for (const auto& zone : impl_->zones)
        zone->set_enabled(enabled);
}

void InterfaceExitZones::set_on_exit(const boost::function<void()>& callback)
{
    impl_->on_exit = callback;
}

const std::vector<boost::shared_ptr<InterfaceExitZoneControl>>& InterfaceExitZones::zones() const
{
    return impl_->zones;
}

} // namespace orvel::kiln_game::ash_hollow
