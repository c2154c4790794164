/*
 * Moves mesh records between the stream or memory and the Mesh lists. A record runs version,
 * indices, vertices, centre, and the version decides how wide the indices are and whether a centre
 * is stored. read_mesh goes through the stream and copes with old versions, while take_plain_mesh
 * copies newer records out of memory. Both rely on StoredVertex matching what write_vertices puts
 * out, so a change of layout has to reach all three.
 */
#include "a3d/Mesh.h"

#include "a3d/RecordCursor.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <algorithm>
#include <cstring>

namespace orvel::kiln::a3d {

math::Vec3 bounding_center(const std::vector<Mesh::Vertex>& vertices, const math::Vec3& fallback)
{
    if (vertices.empty())
        return fallback;
    // Starting from the first vertex, not from zero, keeps the origin out of the box: x values 2
    // and 6 give a centre of 4.
    math::Vec3 lo = vertices.front().position, hi = lo;
    for (const auto& v : vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
}

namespace {

// A vertex as stored: an unused word, the position, u, v and the colour.
struct StoredVertex
{
    std::int32_t unused;
    float x, y, z, u, v;
    std::uint32_t color;
};
// Whole records are copied at this size, so padding or an added field would shift every vertex
// after the first.
static_assert(sizeof(StoredVertex) == 28);

} // namespace

void read_vertices(io::IStream& s, std::vector<Mesh::Vertex>& vertices)
{
    vertices.clear();
    const std::int32_t count = s.read_count();
    // The records a stack block at a time, each field as the stream stores
    // it: the same vertices and the same failure as field by field, without
    // a second list of the stored records. The list grows by the records
    // that came, never by the stored count; a failure that throws leaves it
    // empty, as it did when the records were gathered first.
    constexpr std::size_t block = 64;
    StoredVertex stored[block];
    try {
        for (std::size_t left = std::size_t(count); left > 0;) {
            const std::size_t want = std::min(left, block);
            // A count of 150 is asked for as 64, 64 and 22; a short answer keeps the records that
            // came and ends the list.
            const std::size_t got = s.read_values(stored, want);
            // At least doubling keeps the copying down: a full list of 128 that needs 192 gets
            // room for 256.
            if (vertices.capacity() < vertices.size() + got)
                vertices.reserve(std::max(vertices.size() + got, 2 * vertices.capacity()));
            for (std::size_t i = 0; i < got; ++i) {
                const StoredVertex& r = stored[i];
                Mesh::Vertex v;
                v.position = {r.x, r.y, r.z};
                v.u = r.u;
                v.v = r.v;
                v.color = r.color;
                vertices.push_back(v);
            }
            if (got < want)
                return;
            left -= want;
        }
    } catch (...) {
        vertices.clear();
        throw;
    }
}

void write_vertices(io::OStream& s, const std::vector<Mesh::Vertex>& vertices)
{
    s.write_raw32(static_cast<std::int32_t>(vertices.size()));
    for (const auto& v : vertices) {
        // The reader drops this word, yet it must be written to keep the 28-byte record.
        s.write_raw32(std::int32_t{0});
        s.write_float(v.position.x);
        s.write_float(v.position.y);
        s.write_float(v.position.z);
        s.write_float(v.u);
        s.write_float(v.v);
        s.write_raw32(v.color);
    }
}

void read_indices(io::IStream& s, std::vector<std::uint16_t>& indices, bool wide)
{
    indices.clear();
    const std::int32_t count = s.read_count();
    if (!wide) {
        s.read_values(indices, std::size_t(count));
        return;
    }
    std::vector<std::int32_t> stored;
    s.read_values(stored, std::size_t(count));
    indices.reserve(stored.size());
    // Only the low 16 bits survive, so a stored 65537 becomes 1.
    for (std::int32_t v : stored)
        indices.push_back(static_cast<std::uint16_t>(v));
}

void write_indices(io::OStream& s, const std::vector<std::uint16_t>& indices)
{
    s.write_raw32(static_cast<std::int32_t>(indices.size()));
    for (std::uint16_t i : indices)
        s.write_raw16(static_cast<std::int16_t>(i));
}

void read_mesh(io::IStream& s, Mesh& mesh)
{
    const std::int32_t version = s.read_int();
    read_indices(s, mesh.indices, version <= 1);
    read_vertices(s, mesh.vertices);
    // Without a stored centre it is computed, which needs the vertices read above; a mesh without
    // vertices keeps the centre it had.
    if (version > 0) {
        s.read_float(mesh.center.x);
        s.read_float(mesh.center.y);
        s.read_float(mesh.center.z);
    } else {
        mesh.center = bounding_center(mesh.vertices, mesh.center);
    }
}

bool take_plain_mesh(RecordCursor& c, Mesh& mesh)
{
    // All takes move this copy. The caller's cursor and mesh are touched only after the last of
    // them succeeded, which is what lets the stream reread the record from its start.
    RecordCursor t = c;
    std::int32_t version = 0, index_count = 0, vertex_count = 0;
    if (!t.take(version) || version < 2 || !t.take_count(index_count))
        return false;
    const char* indices = t.take_bytes(std::size_t(index_count) * sizeof(std::uint16_t));
    if (!indices || !t.take_count(vertex_count))
        return false;
    const char* vertices = t.take_bytes(std::size_t(vertex_count) * sizeof(StoredVertex));
    math::Vec3 center;
    if (!vertices || !t.take(center.x) || !t.take(center.y) || !t.take(center.z))
        return false;
    mesh.indices.clear();
    mesh.indices.resize(std::size_t(index_count));
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (index_count > 0)
        std::memcpy(mesh.indices.data(), indices, std::size_t(index_count) * sizeof(std::uint16_t));
    mesh.vertices.clear();
    mesh.vertices.reserve(std::size_t(vertex_count));
    for (std::int32_t i = 0; i < vertex_count; ++i) {
        StoredVertex r;
        // The bytes may be unaligned for a float, so each record is copied out: with 3 indices the
        // vertices start 4 + 4 + 6 + 4 = 18 bytes into the record.
        std::memcpy(&r, vertices + std::size_t(i) * sizeof(StoredVertex), sizeof r);
        Mesh::Vertex v;
        v.position = {r.x, r.y, r.z};
        v.u = r.u;
        v.v = r.v;
        v.color = r.color;
        mesh.vertices.push_back(v);
    }
    mesh.center = center;
    c = t;
    return true;
}

void write_mesh(io::OStream& s, const Mesh& mesh)
{
    // Version 2 tells the readers to expect 16-bit indices and a stored centre, as written below.
    s.write_raw32(std::int32_t{2});
    write_indices(s, mesh.indices);
    write_vertices(s, mesh.vertices);
    s.write_float(mesh.center.x);
    s.write_float(mesh.center.y);
    s.write_float(mesh.center.z);
}

} // namespace orvel::kiln::a3d
