#pragma once
// A still image on the town map, its top-left corner at the position. Hit
// only on pixels whose alpha is above 0.
#include "game/gui/renderables/ImageRenderable.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::sun_vale {

class ImageSceneObjectRenderable : public SceneObjectRenderableInterface
{
public:
    explicit ImageSceneObjectRenderable(const boost::shared_ptr<Kiln::Image>& image);

    void set_position(const orvel::math::Point2<int>& position) override;
    orvel::math::Point2<int> position() const override;
    // The image's size; (0, 0) without an image.
    orvel::math::Dimensions2<int> dimensions() const override;
    bool inside(const orvel::math::Point2<int>& point) const override;

    const boost::shared_ptr<Kiln::Image>& image() const { return image_renderable_.image(); }

protected:
    void on_draw(Kiln::Graphics* graphics) override;

private:
    ImageRenderable image_renderable_;
};

} // namespace orvel::kiln_game::sun_vale
