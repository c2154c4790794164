/*
 * Supplies the HUD controls through one replaceable set of makers. layer_control_makers returns
 * the installed set, or a plain LayerControlMakers when there is none, so callers always get an
 * object to ask. The stat screen's maker is kept separately and can be set on its own. A maker may
 * answer with null, which callers must expect.
 */
#include "sun_vale/hud/LayerControlMakers.h"

#include "game/gui/renderables/BaseRenderable.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/hud/InterfaceControl.h"
#include "sun_vale/hud/LoadingControl.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/hud/NewsControl.h"
#include "sun_vale/hud/SVInterfaceControl.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/map/HomeIconRenderable.h"
#include "sun_vale/map/JobIconRenderable.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

boost::shared_ptr<LayerControlMakers>& installed()
{
    static boost::shared_ptr<LayerControlMakers> makers;
    return makers;
}

StatScreenMaker& stat_screen_maker()
{
    static StatScreenMaker maker;
    return maker;
}

} // namespace

// The cast is done on the address, so an owner of another class gives null instead of an
// exception. The control receives the owner as its first-layer type.
boost::shared_ptr<InterfaceControl> LayerControlMakers::make_interface_control(InterfaceSceneObject& owner)
{
    auto* first_layer = dynamic_cast<SVInterfaceSceneObject*>(&owner);
    if (!first_layer)
        return {};
    return boost::make_shared<SVInterfaceControl>(first_layer);
}

boost::shared_ptr<LoadingControl> LayerControlMakers::make_loading_control(logic::BaseScene& scene,
                                                                         const std::string& group)
{
    return boost::make_shared<LoadingControl>(scene, group);
}

boost::shared_ptr<NewsControl> LayerControlMakers::make_news_control(logic::BaseScene& scene, const std::string& path,
                                                                     const std::string& manager_id)
{
    return boost::make_shared<NewsControl>(scene, path, manager_id);
}

// An unset maker is tested before the call, so without one there is simply no stat screen.
boost::shared_ptr<orvel::kiln::Control> LayerControlMakers::make_stat_screen(logic::BaseScene& scene)
{
    return stat_screen_maker() ? stat_screen_maker()(scene) : boost::shared_ptr<orvel::kiln::Control>();
}

// The base set has no sleep screen and answers null whatever the arguments.
boost::shared_ptr<SleepScreenControl> LayerControlMakers::make_sleep_screen(logic::BaseScene&,
                                                                            const SleepValues&)
{
    return {};
}

std::unique_ptr<MoveControlsController> LayerControlMakers::make_move_controls(const std::string& path,
                                                                               const std::string& manager_id)
{
    return std::make_unique<MoveControlsController>(path, manager_id);
}

// The icon needs a Scene; for another kind of scene the result is null.
boost::shared_ptr<BaseRenderable> LayerControlMakers::make_job_icon(logic::BaseScene& scene)
{
    auto* town = dynamic_cast<Scene*>(&scene);
    return town ? boost::make_shared<JobIconRenderable>(*town) : boost::shared_ptr<BaseRenderable>();
}

boost::shared_ptr<BaseRenderable> LayerControlMakers::make_home_icon(logic::BaseScene& scene)
{
    auto* town = dynamic_cast<Scene*>(&scene);
    return town ? boost::make_shared<HomeIconRenderable>(*town) : boost::shared_ptr<BaseRenderable>();
}

// The reference points into the installed set, so it should be fetched anew after
// set_layer_control_makers, which can destroy the earlier set.
LayerControlMakers& layer_control_makers()
{
    static LayerControlMakers none;
    return installed() ? *installed() : none;
}

// Passing null removes the installed set and brings back the plain one. The stat screen's maker is
// not touched.
void set_layer_control_makers(const boost::shared_ptr<LayerControlMakers>& makers)
{
    installed() = makers;
}

void set_stat_screen_maker(const StatScreenMaker& maker)
{
    stat_screen_maker() = maker;
}

} // namespace orvel::kiln_game::sun_vale
