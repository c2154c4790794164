#pragma once
// orvel::kiln_game::sun_vale::SceneResourcesObject: the scene object that
// owns a first-layer scene's pictures, 3D animations and sounds. When it
// first joins its scene (or is activated without a loader) it walks the
// scene's level folder "data/game/levels/<scene>" once, with its counterpart
// under the language's data folder, and hands the files to a
// ResourcesLoader; "layer_positions.xml" is never an entry. Afterwards it
// answers lookups by resource name: the file's path below the level folder,
// "/" between folders, without its extension, in any letter case. An
// unknown name gives an empty pointer (sound: -1). Lookups work for every
// listed name at any time after the walk; the game screen's loading thread
// only steps the loader through load_next, and the stepped count is read on
// the main thread meanwhile (kept atomic).
//
// Stored block: int32 version (0, not examined). The loader is not stored: a
// read object walks the folders again when it is added or activated.
// Deactivation keeps the loader. Main thread only, but for load_next and the
// counts.

#include "game/core/BaseSceneObject.h"
#include "game/logic/GameScreenParts.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln {
class Sound;
namespace a3d {
class Animation;
}
} // namespace orvel::kiln

namespace orvel::kiln_game {
class ResourcesLoader;
}

namespace orvel::kiln_game::sun_vale {

class SceneResourcesObject : public logic::BaseSceneObject, public SceneResourcesLoading
{
public:
    SceneResourcesObject();
    ~SceneResourcesObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    void on_added() override;
    void activate() override;

    // Walks the scene's folders and installs a new loader over the entries.
    // Does nothing outside a scene.
    void load();
    void set_loader(const boost::shared_ptr<ResourcesLoader>& loader);
    const boost::shared_ptr<ResourcesLoader>& loader() const { return loader_; }

    // Loaded from the resource manager on every call; the entry keeps none.
    boost::shared_ptr<Kiln::Image> image(const std::string& name) const;
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation(const std::string& name) const;
    // The id of the entry's sound, valid while this object lives; -1 when no
    // entry has the name.
    std::int32_t sound(const std::string& name);

    std::int32_t loaded_count() const override { return stepped_.load(); }
    std::int32_t total_count() const override;
    bool load_next() override;

private:
    boost::shared_ptr<ResourcesLoader> loader_;
    // The loading thread's progress, read by the main thread.
    std::atomic<std::int32_t> stepped_{0};
    // Sounds whose ids were handed out stay loaded.
    std::map<std::string, boost::shared_ptr<orvel::kiln::Sound>> sounds_;
};

} // namespace orvel::kiln_game::sun_vale
