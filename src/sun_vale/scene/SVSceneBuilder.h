#pragma once
// The first layer's scene builder: makes the scene through the caller's
// factory, adds the scene's fixed logic objects and then one map object per
// top-level resource of the level, typed and placed by the level's layout
// ("layer_positions.xml") unless the scene description's "object_type"
// says otherwise. Every object joins through add_object, so the scene's
// table fills itself. The second layer's builder runs this build first.
#include "game/logic/SceneBuilderBase.h"

#include "game/gui/common/NamedProperties.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::logic {
class BaseSceneObject;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class SVSceneBuilder : public SceneBuilderBase
{
public:
    // An empty factory throws boost::bad_function_call before anything is
    // built. A factory that makes no first-layer scene leaves `scene` as it
    // made it, with nothing added.
    void build_scene(boost::shared_ptr<logic::BaseScene>& scene, const std::string& name,
                     const SceneFactory& factory) override;

    // The map object for a resource name with its layout record: typed by
    // the description's "object_type" (default the record's, else "image"),
    // placed by the record. Empty for an unknown type.
    static boost::shared_ptr<logic::BaseSceneObject> make_map_object(Scene& scene, const std::string& name,
                                                                     const NamedProperties& layout);
    // Places the map objects of a scene read from a saved game as a build
    // places them. Their positions and deep levels are not saved: the level's
    // description gives them at activation, with the layout's values as
    // defaults, so without this a level placed by its layout alone came
    // back with every picture at (0, 0) (and the property tree kept those
    // for the rest of the process). A saved visibility stays.
    static void place_read_map_objects(Scene& scene);
};

} // namespace orvel::kiln_game::sun_vale
