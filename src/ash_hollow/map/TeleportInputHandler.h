#pragma once
// orvel::kiln_game::ash_hollow::TeleportInputHandler: the input mode of the
// global spell "teleport". While it is in the scene the map's own input is
// locked, the HUD's menu is off, a hint panel ("root/common/teleport")
// shows, the building under the cursor is outlined, and a click on a
// building moves the hero there (the first layer's TeleportToBuildingRenderable,
// src/sun_vale/info/TeleportToBuildingRenderable.h); then it removes itself
// from the scene. A press before the first update (before the hint shows)
// chooses nothing. In the task set "task13" the first teleport of a game
// plays the full-screen cut-scene "teleport/teleport.a3d" first (the
// scene's teleport flag is saved with the scene) and every teleport there
// asks for the survey screen. Hidden and locked (not enabled) buildings are
// never outlined or chosen; among overlapping ones the one that joined the
// scene first wins.
//
// Deactivation gives back exactly the lock its activation took, so the
// map's lock count after the spell is the one before it. Saved: the version
// word (0) only. Main thread only.
#include "game/core/BaseInputHandler.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>

namespace Kiln {
class MemoryImage;
}
namespace orvel::kiln_game {
class ImageRenderable;
}
namespace orvel::kiln_game::sun_vale {
class BuildingSceneObject;
class Scene;
class SceneObjectRenderableInterface;
class SpotsPanelRenderable;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class CutSceneView;

class TeleportInputHandler : public logic::BaseInputHandler
{
public:
    static constexpr std::int32_t io_version = 0;
    // Where the outline lies relative to the building's picture.
    static constexpr int outline_width = 5;

    TeleportInputHandler();
    ~TeleportInputHandler() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_cursor_moved(bool handled) override;
    void on_mouse_down(bool handled) override;
    void on_mouse_up(bool /*handled*/) override {}

    // The first building of the scene's list that exists, is visible, is
    // enabled and holds the point; empty when none does.
    static boost::shared_ptr<sun_vale::BuildingSceneObject> find_building_at(const sun_vale::Scene& scene,
                                                                            const orvel::math::Point2<int>& point);

    // The outline of the picture as drawn now, and in `offset` where it lies
    // relative to the picture's position; empty for a picture without size.
    static boost::shared_ptr<Kiln::MemoryImage> outline_image(sun_vale::SceneObjectRenderableInterface& picture,
                                                              orvel::math::Point2<int>& offset);

    const boost::shared_ptr<sun_vale::SpotsPanelRenderable>& hint_panel() const { return hint_panel_; }
    const boost::shared_ptr<ImageRenderable>& highlight() const { return highlight_; }
    boost::shared_ptr<sun_vale::BuildingSceneObject> target() const { return target_.lock(); }
    const boost::shared_ptr<CutSceneView>& animation() const { return animation_; }

private:
    sun_vale::Scene* town() const;
    bool animation_due() const;
    void announce_animation(bool active);
    void outline(const sun_vale::BuildingSceneObject& building);
    void complete();
    void set_cursor(const char* name);

    boost::shared_ptr<sun_vale::SpotsPanelRenderable> hint_panel_;
    boost::shared_ptr<ImageRenderable> highlight_;
    boost::weak_ptr<sun_vale::BuildingSceneObject> target_;
    boost::shared_ptr<CutSceneView> animation_;
    bool locked_map_ = false;
};

} // namespace orvel::kiln_game::ash_hollow
