#pragma once
// Writes a scene object's visibility from a float track: the linear
// controller blends, the discrete one steps. The track is shared.

#include "a3d/controllers/Controller.h"
#include "a3d/controllers/Interpolator.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln::a3d {

template <class TrackT> class VisibilityBase : public g::Controller
{
public:
    using Track = TrackT;
    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;
    void update(float time) override;

    boost::shared_ptr<Track> track;
};

using VisibilityControllerBase = VisibilityBase<g::LinearInterpolator<g::LinearFloatKey>>;
using DiscreteVisibilityControllerBase = VisibilityBase<g::DiscreteInterpolator<g::DiscreteFloatKey>>;

class VisibilityController final : public VisibilityControllerBase
{
};

class DiscreteVisibilityController final : public DiscreteVisibilityControllerBase
{
};

} // namespace orvel::kiln::a3d
