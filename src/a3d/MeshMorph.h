#pragma once
// A morphing mesh: vertex lists (targets) sharing one index list, and a track
// of target indices over the morph time, which its method controller sets.

#include "a3d/controllers/ControlledObj.h"
#include "a3d/controllers/Interpolator.h"
#include "a3d/Mesh.h"

namespace orvel::kiln::a3d {

class MeshMorph : public g::ControlledObj
{
public:
    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;

    void set_morph_time(float t) { morph_time = t; }

    std::vector<std::vector<Mesh::Vertex>> targets;
    g::LinearInterpolator<g::LinearKey<int>> keys;
    std::vector<std::uint16_t> indices;
    std::vector<math::Vec3> centers;
    float morph_time = 0.0f;
};

} // namespace orvel::kiln::a3d
