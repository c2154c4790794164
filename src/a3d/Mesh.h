#pragma once
// Static triangles of a scene object, and the vertex record shared with the
// morphing mesh. Index lists are 16-bit; older 32-bit lists are narrowed.

#include "a3d/Math3D.h"

#include <cstdint>
#include <vector>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln::a3d {

class RecordCursor;

class Mesh
{
public:
    struct Vertex
    {
        math::Vec3 position;
        float u = 0, v = 0;
        std::uint32_t color = 0;
    };

    virtual ~Mesh() = default;

    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    math::Vec3 center{0, 0, 0};
};

// The midpoint of the vertices' bounding box, or `fallback` without vertices.
math::Vec3 bounding_center(const std::vector<Mesh::Vertex>& vertices, const math::Vec3& fallback);

// Counted lists of the object records: an int32 count (-2: the count
// follows), then the elements; a failed stream or a count of 0 ends the
// list. Elements grow as they are read, never reserved from the count.
void read_vertices(io::IStream& s, std::vector<Mesh::Vertex>& vertices);
void write_vertices(io::OStream& s, const std::vector<Mesh::Vertex>& vertices);
void read_indices(io::IStream& s, std::vector<std::uint16_t>& indices, bool wide);
void write_indices(io::OStream& s, const std::vector<std::uint16_t>& indices);

void read_mesh(io::IStream& s, Mesh& mesh);
// read_mesh from memory, for a record of version 2 or later (16-bit indices
// and a stored centre): true when taken; false, with the cursor and the mesh
// unchanged, for an older record or one the bytes left do not hold whole.
bool take_plain_mesh(RecordCursor& c, Mesh& mesh);
void write_mesh(io::OStream& s, const Mesh& mesh);

} // namespace orvel::kiln::a3d
