#pragma once
// The blood dusk's vision over the town: one animation
// ("animations/blood_dusk/vision_hq") on the town map whose opacity fades in
// when the scripts switch the blood dusk on ("enable_blood_dusk" true) and
// out when they switch it off, "alpha_speed" per second (0.5 by default;
// "render_level" sorts it, both in the scene's "objects/blood_dusk" node).
// While it is on the hero's walk listener is off, so walking costs nothing.
// Switching it off while it is already off does nothing.
//
// Stored block ("IO", version 0; a newer one throws IOVersionException):
// the version, a reserved int32 (0), the opacity and the fading-in and
// fading-out flags. A loaded blood dusk continues its fade and puts the
// hero's walk listener in the state its switch left it in. The opacity is
// read into 0..1 (a NaN as 0); a flag byte other than 0 or 1 fails the
// stream as a damaged block. A fade speed that is NaN or infinite ends the
// fade at once.
//
// A copy (the class factory copies) takes the opacity, fades and settings,
// and makes its own registration and renderable when activated. Main thread
// only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace orvel::kiln_game::sun_vale {
class A3dSceneObjectRenderable;
}

namespace orvel::kiln_game::ash_hollow {

class BloodDuskSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    BloodDuskSceneObject();
    BloodDuskSceneObject(const BloodDuskSceneObject& other);
    BloodDuskSceneObject& operator=(const BloodDuskSceneObject&) = delete;
    ~BloodDuskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    float alpha() const;
    float alpha_speed() const;
    int render_level() const;
    bool fading_in() const;
    bool fading_out() const;
    // Switched on by the scripts (fading in, or shown and not fading out).
    bool is_on() const;
    const boost::shared_ptr<sun_vale::A3dSceneObjectRenderable>& renderable() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
