#pragma once
// The eyes spell: applying the spell named by the object's "spell_name" (or
// any "enable_eyes" with "enable" "true") opens a full-window overlay with a
// close button and switches every building of the scene to remote visits and
// views, so a building opens its screen without the hero walking there; the
// hero stays on the way point he stood on when the overlay was made. Closing
// (the button, or "enable_eyes" with another text) hides the overlay, switches
// the buildings back, and the close button also closes the open building
// screen; the hidden overlay is released at the next update.
//
// Saved: int32 version (0; not compared), the scene object's block, whether
// the overlay was open (byte). A game saved open reopens at activation.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game::sun_vale {

class EyesControl;

class EyesSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    EyesSceneObject();
    ~EyesSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    // The overlay while it exists (open, or closed until the next update).
    const boost::shared_ptr<EyesControl>& eyes_control() const;
    bool is_open() const;
    const std::string& return_point() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
