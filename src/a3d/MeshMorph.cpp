/*
 * Stores a morphing mesh as its targets, keys, shared indices, centres and controllers, in that
 * order. The reader follows the same order and fills in what older versions lack.
 */
#include "a3d/MeshMorph.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

namespace orvel::kiln::a3d {

void MeshMorph::write(io::OStream& s) const
{
    s.write_raw32(std::int32_t{3});
    s.write_raw32(static_cast<std::int32_t>(targets.size()));
    for (const auto& t : targets)
        write_vertices(s, t);
    keys.write(s);
    write_indices(s, indices);
    s.write_raw32(static_cast<std::int32_t>(centers.size()));
    for (const auto& c : centers)
        g::write_value(s, c);
    write_controllers(s);
}

void MeshMorph::read(io::IStream& s)
{
    const std::int32_t version = s.read_int();
    // Such a record is its version word alone, so reading on would eat the next part.
    if (version <= 0)
        return;
    targets.clear();
    const std::int32_t count = s.read_count();
    // A failed stream ends the loop whatever the count says, and the target it broke off in is
    // dropped.
    for (std::int32_t i = 0; i < count && s.good(); ++i) {
        std::vector<Mesh::Vertex> target;
        read_vertices(s, target);
        if (s.good())
            targets.push_back(std::move(target));
    }
    keys.read(s);
    read_indices(s, indices, version <= 2);
    centers.clear();
    if (version > 1) {
        const std::int32_t n = s.read_count();
        for (std::int32_t i = 0; i < n && s.good(); ++i) {
            math::Vec3 c;
            g::read_value(s, c);
            if (s.good())
                centers.push_back(c);
        }
    } else {
        // One centre per target, in the same order; a target without vertices gets the origin.
        for (const auto& t : targets)
            centers.push_back(bounding_center(t, {0, 0, 0}));
    }
    read_controllers(s);
}

} // namespace orvel::kiln::a3d
