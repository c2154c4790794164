#pragma once
// The first layer's scene builder as the game sees it: it makes a scene of a
// name through the scene factory it is given and fills it from the scene's
// description. The first layer's builder (and the second layer's, derived
// from it) implement it; the game holds one through a shared pointer.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

class SceneBuilderBase
{
public:
    using SceneFactory = boost::function<boost::shared_ptr<logic::BaseScene>(const std::string&)>;

    virtual ~SceneBuilderBase() = default;
    // Sets `scene` to the new scene of that name (empty when none was made).
    virtual void build_scene(boost::shared_ptr<logic::BaseScene>& scene, const std::string& name,
                             const SceneFactory& factory) = 0;
};

} // namespace orvel::kiln_game::sun_vale
