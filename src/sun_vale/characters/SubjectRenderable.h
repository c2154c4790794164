#pragma once
// What a walking subject looks like on the map, drawn centred at its
// walker's position: its transport icon (with a pulsing additive overlay
// while it stands), its vehicle's "_normal" picture while it rides, and
// otherwise the figure picture its owner sets in `image`. The pictures come
// from the scene resources under "subjects/" + the subject's name; each
// vehicle picture is looked up once. The subject owns the renderable and
// outlives its use (it kills it before it goes). Main thread only.
#include "game/gui/renderables/BaseRenderable.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::sun_vale {

class SubjectSceneObject;

class SubjectRenderable : public BaseRenderable
{
public:
    explicit SubjectRenderable(SubjectSceneObject* subject);

    // The figure drawn while the subject stands or walks on foot.
    boost::shared_ptr<Kiln::Image> image;

    bool stopped() const { return stopped_; }
    float pulse() const { return pulse_; }
    float pulse_speed() const { return pulse_speed_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    SubjectSceneObject* subject_;
    boost::shared_ptr<Kiln::Image> transport_icon_;
    bool stopped_ = true;
    float pulse_speed_ = 1.0f;
    float pulse_ = 0.0f;
    std::map<std::string, boost::shared_ptr<Kiln::Image>> vehicle_images_;
};

} // namespace orvel::kiln_game::sun_vale
