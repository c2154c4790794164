#pragma once
// A first-layer scene object with a picture on the town map. Its name keys
// both its entry in the scene description ("root/scenes/<scene>/objects/
// <name>", read at every activation: "position", "deep_level" and, until
// the object has been activated once, "visible") and its picture in the
// scene's resources: an image of that name, else a 3D animation. Once the
// resources are loaded (on_ready) the picture is made, placed and sent to
// the game screen with "add_renderable" (render-layer control 0, layer 0);
// deactivation kills it.
//
// Stored block: int32 version (2; not compared), the scene-object block,
// the name, from version 1 the "visibility initialised" flag, from version 2
// the visibility. Position and deep level come from the description.
#include "orvel/Math2D.h"
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace orvel::kiln {
class RectanglePropertyHolder;
}

namespace orvel::kiln_game::sun_vale {

class SceneObjectRenderableInterface;

class RenderableSceneObject : public SceneObject
{
public:
    RenderableSceneObject() = default;
    explicit RenderableSceneObject(const std::string& name);
    ~RenderableSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    // The picture from the scene's resources: an image renderable when the
    // resources hold an image of the name, else an a3d renderable over an
    // animation of the name, else empty.
    virtual boost::shared_ptr<SceneObjectRenderableInterface> create_renderable();
    // After the picture has been placed and announced.
    virtual void on_renderable_created() {}

    void set_position(const orvel::math::Point2<int>& position);
    // Keeps the scene's clickable objects in deep-level order.
    void set_deep_level(std::int32_t level);
    void set_visible(bool visible);

    // Makes a fresh picture (the body of on_ready). Without one, in design
    // mode a red placeholder after a message box; otherwise nothing.
    void rebuild_renderable();

    const boost::shared_ptr<SceneObjectRenderableInterface>& renderable() const { return renderable_; }
    const std::string& name() const { return name_; }
    const orvel::math::Point2<int>& position() const { return position_; }
    std::int32_t deep_level() const { return deep_level_; }
    bool visible() const { return visible_; }
    bool visible_initialised() const { return visible_initialised_; }
    const boost::shared_ptr<orvel::kiln::RectanglePropertyHolder>& properties() const { return properties_; }
    // The object's path in the scene description; empty outside a scene.
    std::string property_path() const;

private:
    std::string name_;
    orvel::math::Point2<int> position_;
    std::int32_t deep_level_ = 0;
    bool visible_ = true;
    bool visible_initialised_ = false;
    boost::shared_ptr<SceneObjectRenderableInterface> renderable_;
    boost::shared_ptr<orvel::kiln::RectanglePropertyHolder> properties_;
};

} // namespace orvel::kiln_game::sun_vale
