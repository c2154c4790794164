#pragma once
// An altar on the town map, owned by its altar task: the task puts it into
// the scene when its spell is cast and takes it away after the dusk. Every
// altar is the scene description's object "altar". A click (or any action
// list naming "altar") walks the hero to its subject point; the arrival is
// the visit: the altar shows "altar-complete" and calls the task's callback.
// The callback is held as given; the task clears it when it goes.
//
// Saved: int32 version (2; any value reads), the material block, target
// point, from 1 complete, from 2 two reserved floats and two reserved flags.
#include "sun_vale/scene/MaterialSceneObject.h"

#include <boost/function.hpp>

#include <memory>

namespace orvel::kiln_game::sun_vale {

class AltarSceneObject : public MaterialSceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    AltarSceneObject();
    ~AltarSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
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

    const std::string& target_point() const;
    bool complete() const;
    bool tooltip_shown() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
