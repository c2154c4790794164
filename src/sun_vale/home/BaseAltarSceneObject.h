#pragma once
// The base of both altar kinds on the town map (AltarSceneObject,
// BloodAltarSceneObject), each owned by its task: the task puts it into the
// scene when its spell is cast and takes it away after its dusk. A click (or
// any action list naming the altar) asks for the hero's walk there, and each
// kind answers the move request its own way; the arrival it counts is the
// visit, told through the task's callback. The callback is held as given;
// the task clears it when it goes. The tooltip shows while the pointer is
// over the altar.
//
// Saved by write: int32 version (the kind's), the material block, the
// altar's fields (AltarSavedFields). Each kind reads its own version.
#include "sun_vale/home/AltarParts.h"
#include "sun_vale/scene/MaterialSceneObject.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
}

namespace orvel::kiln_game::sun_vale {

class HeroSceneObject;

class BaseAltarSceneObject : public MaterialSceneObject
{
public:
    ~BaseAltarSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void activate() override;
    void deactivate() override;
    boost::shared_ptr<SceneObjectRenderableInterface> create_renderable() override;
    void on_over() override;
    void on_leave() override;
    void on_click(const orvel::math::Point2<int>& point) override;

    // An empty callback makes visits only clear the target.
    void set_visit_callback(const boost::function<void()>& callback);
    // Leaves a copy of the current picture fading out on the map.
    void create_fading_copy();

    const std::string& target_point() const { return saved_.target_point; }
    bool complete() const { return saved_.complete; }
    bool tooltip_shown() const { return static_cast<bool>(tooltip_); }

protected:
    // `name`: the scene description's object; `io_version`: what write saves.
    BaseAltarSceneObject(const std::string& name, std::int32_t io_version);

    // A move request of an action list, for this altar or another building.
    virtual void on_move(const AltarMoveRequest& request) = 0;
    // The town's hero, or none.
    HeroSceneObject* town_hero() const;
    // The hero's arrival that is the visit: nothing more without a callback;
    // otherwise the altar shows "altar-complete" when `completes`, then the
    // callback runs (it may replace the callback or drop the altar).
    void report_visit(bool completes);
    // After the version: the material block and the fields of `fields_version`.
    void read_block(orvel::io::IStream& stream, std::int32_t fields_version);

    // Followed from the design's "subject_point" while active: where the hero stops.
    std::string subject_point_;
    AltarSavedFields saved_;

private:
    void hide_tooltip_();

    std::int32_t io_version_;
    boost::function<void()> visit_callback_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
};

} // namespace orvel::kiln_game::sun_vale
