/*
 * Shows the hero's vehicle over a background with a title, and explains it in a tooltip. The
 * constructor does all the lookups: first the background, then the vehicle's picture, which falls
 * back to a default, and last the tooltip, which is made only when the catalogue has a record.
 * After that only the two picture positions change, written by the updaters of the nodes in
 * child_holders and read again at each draw.
 */
#include "sun_vale/info/StatsVehicleControl.h"

#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

using orvel::math::Point2;

const std::string vehicle_manager_id = "common_property_manager_id";

orvel::kiln::Control* seeded_vehicle_control(orvel::kiln::Control& control)
{
    control.set_position({0, 0});
    control.set_dimensions({window_width(), window_height()});
    return &control;
}

} // namespace

// The record holds both the positions and the nodes whose updaters write to them, so the nodes
// must be released before the positions go. Either picture may be null, and on_draw tests each one
// separately.
struct StatsVehicleControl::Impl
{
    Impl(StatsVehicleControl& control, Scene& town, const std::string& path)
        : scene(&town),
          holder(seeded_vehicle_control(control), path, Point2<int>(0, 0),
                 orvel::math::Dimensions2<int>(window_width(), window_height()), vehicle_manager_id),
          title(&control, path + "/title", game_font_loader(town), "root/common/@vehicle_title", vehicle_manager_id,
                "lang_property_manager_id")
    {
    }

    Scene* scene;
    orvel::kiln::PropertyControlHolder holder;
    boost::shared_ptr<Kiln::Image> background;
    Point2<int> background_position{0, 0};
    boost::shared_ptr<Kiln::Image> vehicle;
    Point2<int> vehicle_position{0, 0};
    orvel::kiln::TextSpotProp title;
    std::vector<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> child_holders;
    std::wstring tooltip_text;
};

StatsVehicleControl::StatsVehicleControl(const std::string& path, Scene& scene)
    : impl_(std::make_unique<Impl>(*this, scene, path))
{
    using orvel::properties::make_value_updater;
    Impl& impl = *impl_;
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);

    auto back = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path + "/background", vehicle_manager_id);
    // The first value comes back from the call and later ones arrive through the updater, for as
    // long as the node is kept. The picture's name below has no updater and is read once.
    impl.background_position =
        back->value("position", Point2<int>(0, 0), make_value_updater(&impl.background_position));
    const std::string back_name = back->value("path", std::string());
    if (resources && !back_name.empty())
        impl.background = resources->image(back_name);
    impl.child_holders.push_back(back);

    const HeroSceneObject* hero = scene.hero.get();
    auto picture = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path + "/vehicle", vehicle_manager_id);
    impl.vehicle_position =
        picture->value("position", Point2<int>(0, 0), make_value_updater(&impl.vehicle_position));
    // Empty both without a hero and for a hero without a vehicle, so the two cases share the
    // default picture.
    const std::string vehicle_name = hero ? hero->vehicle_name() : std::string();
    // A vehicle named "cart" would give "gui/icons/vehicles/tower/cart_big". The name alone
    // decides, so the picture does not depend on the catalogue knowing the vehicle.
    if (resources)
        impl.vehicle = resources->image(vehicle_name.empty() ? "gui/icons/vehicles/tower/default_vehicle"
                                                             : "gui/icons/vehicles/tower/" + vehicle_name + "_big");
    impl.child_holders.push_back(picture);

    // Needed only while the tooltip is built, so this node is not kept and a later change of the
    // width has no effect on the panel.
    orvel::kiln::KilnPropertyHolder tooltip(path + "/tooltip", vehicle_manager_id);
    const int max_width = tooltip.int_value("max_width", 1024);
    // A record can come only from a lookup that had a hero, so the test for a missing record also
    // guards the uses of hero below it.
    const VehiclesSceneObject::VehiclePtr record =
        hero && scene.vehicles ? scene.vehicles->find_item(hero->vehicle_group(), vehicle_name)
                               : VehiclesSceneObject::VehiclePtr();
    // The pictures and the title are already in place here; only the tooltip is left out and its
    // text stays empty.
    if (!record)
        return;
    // The bonus is a multiplier applied before rounding: a speed of 40 with a factor of 1.25 is
    // shown as 50. Comfort is passed as it stands, neither scaled nor rounded here.
    const float factor = hero->skill_bonus_factor("discipline", "hero_speed_max_percent");
    orvel::TextParams params;
    params.set_text(L"%name%", screen_text("root/vehicle_names/@" + record->name));
    params.set_int(L"%speed%", round_for_text(record->speed * factor));
    params.set_float(L"%comfort%", record->fun_factor);
    impl.tooltip_text = screen_text("root/stats-control/vehicle/@tooltip", params);
    set_tooltip(create_tooltip(impl.tooltip_text, max_width, scene));
}

StatsVehicleControl::~StatsVehicleControl()
{
    // The property updaters point into the record: they go first.
    impl_->child_holders.clear();
}

// Painted from back to front: the vehicle covers the background, and the title lies over both.
void StatsVehicleControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (impl_->background)
        graphics->DrawImage(impl_->background.get(), impl_->background_position.x, impl_->background_position.y);
    if (impl_->vehicle)
        graphics->DrawImage(impl_->vehicle.get(), impl_->vehicle_position.x, impl_->vehicle_position.y);
    if (impl_->title.spot() && impl_->title.spot()->visible())
        impl_->title.spot()->on_draw(*graphics);
}

// Null when the scene has no resources or they give no picture for the name.
const boost::shared_ptr<Kiln::Image>& StatsVehicleControl::vehicle_picture() const
{
    return impl_->vehicle;
}

// The present position, including layout changes since the panel was built.
Point2<int> StatsVehicleControl::vehicle_position() const
{
    return impl_->vehicle_position;
}

const std::wstring& StatsVehicleControl::tooltip_text() const
{
    return impl_->tooltip_text;
}

} // namespace orvel::kiln_game::sun_vale
