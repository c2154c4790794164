#pragma once
// orvel::kiln_game::ash_hollow::AHHomeSceneObject ("home-scene-object"): a
// plain scene object of every second-layer scene that remembers the home
// customize interface's toggle across saves.
//
// Saved block "IO" (version 0): int32 version, int32 0 (the scene object's
// version), the toggle as one byte. A newer block is refused with
// orvel::io::IOVersionException. Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class AHHomeSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    AHHomeSceneObject();
    AHHomeSceneObject(const AHHomeSceneObject& other);
    AHHomeSceneObject& operator=(const AHHomeSceneObject&) = delete;
    ~AHHomeSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    // The scene's home object, empty when it holds none.
    static boost::shared_ptr<AHHomeSceneObject> find(const logic::BaseScene* scene);

    bool customize_toggle() const;
    void set_customize_toggle(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
