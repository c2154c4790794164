#pragma once
// orvel::kiln_game::ash_hollow::DuskSceneObject: the dusk the content can
// fade over the town. The custom action "enable_dusk" ("enable" "true")
// fades the overlay "animations/dusk/vision_hq" of the scene's resources in
// from transparent, any other "enable" fades it out from opaque and then
// hides it (its sounds stopped); "enable_dusk" off while no dusk is shown
// or fading in changes nothing. While the dusk is on the hero walks for
// free (HeroSceneObject::set_free_walk). The overlay's sort key
// "render_level" (0) and fade speed "alpha_speed" (0.5 opacity per second)
// are read from the scene object's node "dusk" and follow the property
// window.
//
// Saved block "IO" (version 2): int32 version, int32 0, then (since 1) the
// opacity (float) and the fading-in and fading-out flags, and (since 2)
// whether the hero walks for free, which activation gives back to the hero:
// a game saved during a dusk loads with free walking. A newer block is
// refused with orvel::io::IOVersionException. The opacity is read into 0..1
// (a NaN as 0); a flag byte other than 0 or 1 fails the stream as a damaged
// block. A fade speed that is NaN or infinite ends the fade at once.
// Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace orvel::kiln_game::sun_vale {
class A3dSceneObjectRenderable;
}

namespace orvel::kiln_game::ash_hollow {

class DuskSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    DuskSceneObject();
    // A copy keeps the fade and not the overlay or the registrations.
    DuskSceneObject(const DuskSceneObject& other);
    DuskSceneObject& operator=(const DuskSceneObject&) = delete;
    ~DuskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    // The switch of "enable_dusk".
    void enable(bool on);

    float alpha() const;
    bool fading_in() const;
    bool fading_out() const;
    bool free_walk() const;
    // Present while active.
    const boost::shared_ptr<sun_vale::A3dSceneObjectRenderable>& overlay() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
