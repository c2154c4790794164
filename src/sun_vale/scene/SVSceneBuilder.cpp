/*
 * Fills a new town scene in a fixed order: the resources object, the logic objects, one map object
 * per top-level resource, and last the tutorial and its companions. Map objects get their type
 * from make_map_object and their placing from place_by_layout. Scene::read uses the second entry
 * point, place_read_map_objects, which applies the same placing to objects that already exist.
 * Nothing is activated here, so the placed values serve as defaults when activation reads the
 * scene description.
 */
#include "sun_vale/scene/SVSceneBuilder.h"

#include "game/gui/resources/LayerPositions.h"
#include "game/gui/resources/ResourcesLoader.h"
#include "game/gui/resources/ResourcesWalker.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/Profiler.h"
#include "orvel/ValueText.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/PerformancesSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/map/MapCharacterSceneObject.h"
#include "sun_vale/map/MapItemSceneObject.h"
#include "sun_vale/map/OpponentActionsVisualizerSceneObject.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HomeUpgradeSceneObject.h"
#include "sun_vale/home/HomeSceneObject.h"
#include "sun_vale/home/EyesSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneObjectsCreatorBase.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>

#include <cstdlib>
#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

void add_if_made(Scene& scene, const boost::shared_ptr<logic::BaseSceneObject>& object)
{
    // Empty results are expected: Scene::create_quests and Scene::create_inventory return none,
    // and the build simply goes on.
    if (object)
        scene.add_object(object);
}

// What the objects creator hands over joins the scene under shared
// ownership.
template <class T> void add_if_made(Scene& scene, std::unique_ptr<T> object)
{
    if (object)
        scene.add_object(boost::shared_ptr<logic::BaseSceneObject>(std::move(object)));
}

// The layout record's placing, as the defaults of the object's own
// properties; the visibility only while it is not the object's own.
void place_by_layout(RenderableSceneObject& object, const NamedProperties& layout)
{
    std::string text;
    orvel::math::Point2<int> position(0, 0);
    if (layout.get_value("position", text)) {
        std::vector<int> numbers;
        orvel::parse_int_list(numbers, text.c_str());
        // Two numbers such as 120 and 45 give (120, 45), and further numbers are ignored. With
        // fewer than two the position stays (0, 0), which is then set like any other and replaces
        // what the object had.
        if (numbers.size() >= 2)
            position = {numbers[0], numbers[1]};
    }
    object.set_position(position);
    std::int32_t level = 0;
    // Text that does not start with a number gives level 0, the same as a missing value.
    if (layout.get_value("deep_level", text))
        level = static_cast<std::int32_t>(std::atoi(text.c_str()));
    object.set_deep_level(level);
    // A loaded object that was activated before carries its own visibility, and the layout must
    // not override it.
    if (object.visible_initialised())
        return;
    bool visible = true;
    // The comparison is exact: "true" shows the object, while "True" or "1" hides it. A missing
    // value leaves it visible.
    if (layout.get_value("visible", text))
        visible = text == "true";
    object.set_visible(visible);
}

} // namespace

void SVSceneBuilder::build_scene(boost::shared_ptr<logic::BaseScene>& scene, const std::string& name,
                                 const SceneFactory& factory)
{
    // Tested first so that an empty factory fails before the level's properties are registered.
    if (!factory)
        throw boost::bad_function_call();
    register_level_properties(name);
    scene = factory(name);
    auto* town = dynamic_cast<Scene*>(scene.get());
    if (!town)
        return;

    // The pointer is kept beside the one given to the scene because the loader is asked for the
    // resource list further down.
    auto resources = boost::make_shared<SceneResourcesObject>();
    add_if_made(*town, resources);
    SceneObjectsCreatorBase* creator = town->objects_creator().get();
    // Without a creator the scene gets no interface, home upgrade or performances object, and
    // make_map_object makes no buildings.
    if (creator) {
        add_if_made(*town, creator->create_interface());
        add_if_made(*town, creator->create_home_upgrade());
    }
    add_if_made(*town, boost::make_shared<JobsSceneObject>());
    add_if_made(*town, boost::make_shared<SkillCoursesSceneObject>());
    add_if_made(*town, town->create_spells());
    add_if_made(*town, boost::make_shared<FoodsSceneObject>());
    add_if_made(*town, boost::make_shared<SuperMarketSceneObject>());
    add_if_made(*town, boost::make_shared<ClothingsSceneObject>());
    add_if_made(*town, boost::make_shared<PetsSceneObject>());
    add_if_made(*town, boost::make_shared<FurnituresSceneObject>());
    add_if_made(*town, boost::make_shared<GoodsSceneObject>());
    add_if_made(*town, boost::make_shared<VehiclesSceneObject>());
    if (creator)
        add_if_made(*town, creator->create_performances());
    add_if_made(*town, town->create_hero());
    add_if_made(*town, town->create_quests());
    add_if_made(*town, town->create_tasks());
    add_if_made(*town, boost::make_shared<OpponentsSceneObject>());
    add_if_made(*town, town->create_duel_opponents());
    add_if_made(*town, boost::make_shared<OpponentActionsVisualizerSceneObject>());
    add_if_made(*town, boost::make_shared<DiscountsSceneObject>());
    add_if_made(*town, town->create_inventory());

    std::vector<ResourcesWalker::Entry> entries;
    // Without a loader the list stays empty and the scene gets its logic objects but no map
    // objects.
    if (resources->loader())
        resources->loader()->list_entries(entries);
    {
        orvel::ProfileScope profile("erase_inner_folders");
        // A resource named "house" is kept, while "house/door" is dropped, so the contents of
        // folders do not become map objects of their own.
        std::erase_if(entries, [](const ResourcesWalker::Entry& entry) {
            return entry.name.find('/') != std::string::npos;
        });
    }
    LayerPositions layout;
    layout.load(level_path(name), true);
    for (const ResourcesWalker::Entry& entry : entries) {
        // A fresh record for each entry keeps one entry's values from reaching the next. An empty
        // record gives an "image" at (0, 0), level 0 and visible, unless the description names
        // another type.
        NamedProperties record;
        layout.get(entry.name, record);
        add_if_made(*town, make_map_object(*town, entry.name, record));
    }

    add_if_made(*town, town->create_tutorial());
    add_if_made(*town, boost::make_shared<EyesSceneObject>());
    add_if_made(*town, boost::make_shared<RequirementsHelperSceneObject>());
}

void SVSceneBuilder::place_read_map_objects(Scene& scene)
{
    LayerPositions layout;
    // When the layout cannot be loaded, the objects are left as they were read.
    if (!layout.load(level_path(scene.name()), true))
        return;
    for (const logic::BaseScene::Entry& entry : scene.objects()) {
        auto* object = dynamic_cast<RenderableSceneObject*>(entry.get());
        NamedProperties record;
        // Objects without a layout record are skipped here, whereas a new build places them at the
        // defaults. Logic objects fail the cast and are skipped as well.
        if (object && layout.get(object->name(), record))
            place_by_layout(*object, record);
    }
}

boost::shared_ptr<logic::BaseSceneObject> SVSceneBuilder::make_map_object(Scene& scene, const std::string& name,
                                                                          const NamedProperties& layout)
{
    const std::string path = scene_object_path(scene.name(), name);
    orvel::kiln::KilnPropertyHolder holder(path, scene.name());
    // Offers the known types as choices for the property where a registry exists. A new branch
    // below needs its name in this list too.
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(
            *registry, path, "object_type",
            orvel::properties::make_strings_selecter("image; material; building; home; map_character; map_item",
                                                     false, false, false));
    // The default is built in two steps: "image", then the record's type if it has one. With
    // "material" in the record and "home" in the description the result is "home"; without the
    // description's value it is "material".
    std::string fallback = "image";
    layout.get_value("object_type", fallback);
    const std::string type = holder.value("object_type", fallback);

    boost::shared_ptr<RenderableSceneObject> object;
    if (type == "image")
        object = boost::make_shared<RenderableSceneObject>(name);
    else if (type == "material")
        object = boost::make_shared<MaterialSceneObject>(name);
    else if (type == "building" && scene.objects_creator())
        object = boost::shared_ptr<RenderableSceneObject>(scene.objects_creator()->create_building(name));
    else if (type == "home")
        object = boost::make_shared<HomeSceneObject>(name);
    else if (type == "map_character")
        object = boost::make_shared<MapCharacterSceneObject>(name);
    else if (type == "map_item")
        object = boost::make_shared<MapItemSceneObject>(name);
    // Any other type makes none.
    if (object)
        place_by_layout(*object, layout);
    // May be empty; build_scene passes the result through add_if_made, which skips it.
    return object;
}

} // namespace orvel::kiln_game::sun_vale
