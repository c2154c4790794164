/*
 * Checks the arithmetic and the record reading of the animation classes. The first tests compare
 * controllers, texture animation, projections and the camera with values worked out by hand. The
 * later ones write a placement or mesh into memory, read it back whole or cut short, and compare
 * the result with an expected object built beside it. They cover two ways of failing: a stream
 * that just turns bad, and one that throws, which may leave different fields behind. Helpers turn
 * objects into strings, so one comparison covers many fields.
 */
#include "A3dTestSupport.h"
#include "a3d/Camera.h"
#include "a3d/controllers/ControlledObj.h"
#include "a3d/Fog.h"
#include "a3d/Map.h"
#include "a3d/Mesh.h"
#include "a3d/Registry.h"
#include "a3d/TextureAnimation.h"
#include "a3d/controllers/TextureControllers.h"
#include "a3d/controllers/TransformationController.h"
#include "orvel/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>

using namespace orvel::g;
using namespace orvel::kiln::a3d;
using orvel::math::Matrix4;
using orvel::math::Vec3;

namespace {

// An update that does nothing leaves the base class behaviour to be tested by itself.
struct Probe : Controller
{
    void update(float) override {}
};

} // namespace

TEST(Controller, LocalTimeRepeatsClampsAndSwings)
{
    struct Case
    {
        int mode;
        float begin, end, speed, time, expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Mode 1 wraps: over 2..4, time 5 is 3 past the begin, 1 after the wrap, so 3; the end itself
    // wraps to 2. Mode 2 swings back: time 7 is 5 past the begin, 1 into the next round trip of 4,
    // so 3. Mode 0 clamps after the speed is applied: 0.25 at speed 2 is 0.5, raised to 1. An
    // endless or empty range must still give a finite time.
    const Case cases[] = {
        {1, 2, 4, 1, 5, 3}, {1, 2, 4, 1, 4, 2},    {1, 2, 4, 1, 1, 3},  {2, 2, 4, 1, 5, 3},
        {2, 2, 4, 1, 7, 3}, {1, 0, inf, 1, -1, 0}, {1, 3, 3, 1, 10, 3}, {0, 1, 3, 2, 0.25f, 1},
        {0, 1, 3, 2, 1, 2}, {0, 1, 3, 2, 5, 3},
    };
    for (const Case& c : cases) {
        Probe p;
        p.repeat_mode = c.mode;
        p.begin_time = c.begin;
        p.end_time = c.end;
        p.speed = c.speed;
        EXPECT_FLOAT_EQ(p.local_time(c.time), c.expected) << c.mode << " " << c.time;
    }
    // A disabled controller answers with the local time it last held and ignores the time passed
    // in.
    Probe off;
    off.enabled = false;
    off.current_local_time = 7;
    EXPECT_EQ(off.local_time(100), 7);
}

TEST(Controller, EveryBaseRecordLayoutReads)
{
    // Old layout without a version word: the first four bytes are the flag.
    a3dtest::MemoryIn old(a3dtest::write_bytes([](orvel::io::OStream& s) {
        s.write_raw32(std::int32_t{0});
        s.write_raw32(std::int32_t{0});
    }));
    Probe a;
    a.read(old.stream);
    // A good stream shows that these eight bytes were enough for the old layout.
    EXPECT_TRUE(old.stream.good());
    EXPECT_FALSE(a.enabled);

    a3dtest::MemoryIn newer(a3dtest::write_bytes([](orvel::io::OStream& s) {
        s.write_raw16(static_cast<std::int16_t>(0xFF07));
        s.write_bool(true);
        s.write_bool(true);
        s.write_raw32(std::int32_t{0});
        // The last int and the last float are the values expected in repeat_mode and speed, so a
        // field of the wrong size before them would shift both.
        s.write_raw32(std::int32_t{2});
        for (float f : {1.0f, 3.0f, 0.5f, 2.0f})
            s.write_float(f);
    }));
    Probe b;
    b.read(newer.stream);
    EXPECT_TRUE(newer.stream.good());
    EXPECT_TRUE(b.dropped);
    EXPECT_EQ(b.repeat_mode, 2);
    EXPECT_EQ(b.speed, 2.0f);
}

TEST(ControlledObj, DroppedControllersAreRemovedAndCopiesReverseTheOrder)
{
    // Both instances count into the same int, so runs tells how many updates ran in total.
    struct Counter : Controller
    {
        int* runs;
        explicit Counter(int* r) : runs(r) {}
        void update(float) override { ++*runs; }
    };
    int runs = 0;
    ControlledObj obj;
    auto dropped = boost::shared_ptr<Controller>(new Counter(&runs));
    dropped->dropped = true;
    obj.add_controller(dropped);
    obj.add_controller(boost::shared_ptr<Controller>(new Counter(&runs)));
    obj.update(0);
    // One run for two controllers: the one marked dropped is removed without being updated.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(obj.controllers.size(), 1u);

    ControlledObj assigned;
    assigned = obj;
    // The pointers compare by address, so assignment shares the controller rather than cloning it.
    EXPECT_EQ(assigned.controllers.front(), obj.controllers.front());
}

TEST(TextureAnimation, SequenceSwitcherAndTransformation)
{
    TextureSequence seq;
    seq.frame_count = 10;
    seq.frame_time = 0.1f;
    seq.start_time = 1.0f;
    // At 0.1 a frame from 1.0, time 1.56 is 5.6 frames in, so frame 5. Time 2.5 would be frame 15
    // and is held at the last, 9. A time before the start counts by its distance: 0.75 is 2.5
    // frames away, so frame 2.
    const std::pair<float, int> times[] = {{1.05f, 0}, {1.56f, 5}, {2.5f, 9}, {0.75f, 2}};
    for (const auto& [t, frame] : times)
        EXPECT_EQ(seq.frame_at(t), frame) << t;

    TextureSwitcher sw;
    sw.frame_count = 5;
    sw.add_frame_key(0, 0);
    sw.add_frame_key(0.5f, 3);
    sw.add_frame_key(1.0f, 7);
    // A key holds until the next one, so 0.7 still shows 3. The key at 1.0 asks for 7, which is
    // limited to the last of 5 frames, 4. Before the first key the answer is 0.
    EXPECT_EQ(sw.frame_at(0.7f), 3);
    EXPECT_EQ(sw.frame_at(1.2f), 4);
    EXPECT_EQ(sw.frame_at(-1), 0);

    // A quarter turn about the middle (0.5, 0.5) takes (1, 0.5) to (0.5, 0); a turn about the
    // origin would not. Below, an offset of 0.25 moves the point by -0.25.
    const Matrix4 rotate = texture_transformation(0, 0, 1, 1, 3.14159265f / 2);
    const Vec3 p = rotate.transform_point({1, 0.5f, 1});
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    const Vec3 q = texture_transformation(0.25f, 0, 1, 1, 0).transform_point({0, 0, 1});
    EXPECT_NEAR(q.x, -0.25f, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
}

TEST(TransformationController, BaseMatrixAndDiscreteForm)
{
    TransformationController t;
    t.set_position({1, 2, 3});
    t.set_scale({2, 2, 2});
    // Scale comes before translation: x is 1 * 2 + 1 = 3. The other order would give 4.
    EXPECT_EQ(t.evaluate(0).transform_point({1, 0, 0}), (Vec3{3, 2, 3}));

    TransformationController linear;
    DiscreteTransformationController discrete;
    linear.set_base(Matrix4::translation(10, 0, 0));
    discrete.set_base(Matrix4::translation(10, 0, 0));
    // With the placement untouched, the linear form yields the inverse of its base, so the origin
    // goes to -10. The discrete form leaves the point where it is, although it has the same base.
    EXPECT_EQ(linear.evaluate(0).transform_point({0, 0, 0}), (Vec3{-10, 0, 0}));
    EXPECT_EQ(discrete.evaluate(0).transform_point({0, 0, 0}), (Vec3{0, 0, 0}));
    // Without keys the range comes back inverted, begin 100000 after end 0, so it must not be
    // taken as a span of time.
    linear.update_key_range();
    EXPECT_EQ(linear.begin_time, 100000.0f);
    EXPECT_EQ(linear.end_time, 0.0f);
}

TEST(Camera, ProjectionsLookAtAndFogColour)
{
    EXPECT_EQ(perspective(1, 101, 3.14159265f / 2, 800.0f / 600).m[0], 1.0f);
    // The angle is horizontal: its half, 45 degrees, gives 1 in x, and the aspect makes y 4/3.
    // Depth uses far / (far - near) = 101 / 100 = 1.01, with -1.01 as the offset, so the near
    // plane lands on depth 0 and the far plane on 1.
    const Matrix4 p = perspective(1, 101, 3.14159265f / 2, 800.0f / 600);
    EXPECT_NEAR(p(1, 1), 4.0f / 3, 1e-5f);
    EXPECT_NEAR(p(2, 2), 1.01f, 1e-5f);
    EXPECT_NEAR(p(3, 2), -1.01f, 1e-5f);
    const Matrix4 o = orthographic(0, 10, 800, 600);
    // 2 / 800 and 2 / 600 scale the width and height; depth is 1 / (10 - 0), with no offset as the
    // near plane is 0.
    EXPECT_FLOAT_EQ(o(0, 0), 0.0025f);
    EXPECT_FLOAT_EQ(o(1, 1), 1.0f / 300);
    EXPECT_FLOAT_EQ(o(2, 2), 0.1f);
    EXPECT_FLOAT_EQ(o(3, 2), 0.0f);

    // The second and third vectors both lie along z, so their cross product is zero. The axes must
    // come out usable all the same.
    const Matrix4 l = look_at({0, 0, 0}, {0, 0, 5}, {0, 0, 1});
    EXPECT_FLOAT_EQ(l(0, 0), 1); // x = (1, 0, 0)
    EXPECT_FLOAT_EQ(l(1, 1), 1); // y = (0, 1, 0)

    Camera cam;
    cam.set_fov(1.0f);
    // The factor is 0.67.
    EXPECT_FLOAT_EQ(cam.scaled_fov(), 0.67f);
    cam.transformation().set_position({0, 10, 0});
    cam.set_viewport({0, 0, 800, 600});
    cam.set_planes(1, 100);
    cam.update(0);
    // The camera looks towards -y: a point at the origin is 10 units ahead.
    EXPECT_NEAR(cam.view().transform_point({0, 0, 0}).z, 10.0f, 1e-5f);

    a3dtest::MemoryIn in(a3dtest::write_bytes([](orvel::io::OStream& s) {
        s.write_raw32(std::int32_t{0});
        s.write_raw32(std::int32_t{0});
        s.write_bool(true);
        s.write_float(0.5f);
        // Alpha is in the top byte and red in the next: 0x80 reads as 128 and 0xFF as 255.
        s.write_raw32(std::uint32_t{0x80FF0000});
    }));
    Fog fog;
    read_fog(in.stream, fog);
    EXPECT_TRUE(fog.is_enabled());
    EXPECT_EQ(fog.color().mRed, 255);
    EXPECT_EQ(fog.color().mGreen, 0);
    EXPECT_EQ(fog.color().mAlpha, 128);
}

namespace {

// The fields of a placement, bit for bit.
std::string fields_of(const TransformationController& c)
{
    // Raw bytes rather than float comparison, so a NaN in a computed inverse equals the same NaN,
    // and 0.0 differs from -0.0.
    std::string bytes;
    auto add = [&bytes](const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); };
    add(&c.position, sizeof c.position);
    add(&c.rotation, sizeof c.rotation);
    add(&c.scale, sizeof c.scale);
    add(c.base.m.data(), sizeof c.base.m);
    add(c.base_inverse.m.data(), sizeof c.base_inverse.m);
    return bytes;
}

std::string written(const TransformationController& c)
{
    std::stringbuf buf;
    orvel::io::OStream out(&buf);
    c.write(out);
    return buf.str();
}

} // namespace

// Placements read back as written, with a base of the identity and others
// (whose inverse is computed); a record cut anywhere leaves each field that
// did not come whole as it was, and the inverse of the base as read.
TEST(Controller, PlacementFieldsReadAsWrittenAndCutRecordsKeepTheRest)
{
    // The fixed seed repeats the same values on each run, so a failing round can be run again.
    std::mt19937 random(31);
    std::uniform_real_distribution<float> any(-5.0f, 5.0f);
    for (int round = 0; round < 20; ++round) {
        TransformationController c;
        c.set_position({any(random), any(random), any(random)});
        // Not normalized, so the reader has to hand back the four numbers as they were stored.
        c.set_rotation({any(random), any(random), any(random), any(random)});
        c.set_scale({any(random), any(random), any(random)});
        Matrix4 base = Matrix4::identity();
        if (round % 2 == 1)
            for (float& f : base.m)
                f = any(random);
        c.set_base(base);
        const std::string bytes = written(c);
        {
            std::stringbuf buf(bytes);
            orvel::io::IStream in(&buf);
            TransformationController back;
            back.read(in);
            ASSERT_TRUE(in.good());
            EXPECT_EQ(fields_of(back), fields_of(c)) << round;
        }
        // The 26 floats of the fields are the record's last 104 bytes.
        for (size_t cut = bytes.size() - 104; cut <= bytes.size(); cut += 3) {
            std::stringbuf buf(bytes.substr(0, cut));
            orvel::io::IStream in(&buf);
            TransformationController back;
            // Values that differ from those in c make it visible which fields the cut record left
            // alone.
            back.set_position({-1, -2, -3});
            back.set_scale({-4, -5, -6});
            back.read(in);
            // Counts the floats that came complete: a cut 42 bytes in gives 10, the placement
            // without any base, and 45 bytes gives 11, one base float more. Steps of 3 put cuts at
            // each offset within a 4-byte float.
            const size_t whole = (cut - (bytes.size() - 104)) / 4;
            TransformationController expected;
            expected.set_position({-1, -2, -3});
            expected.set_scale({-4, -5, -6});
            // The pointers and the source values below must both keep the record's order:
            // position, rotation, scale.
            float* fields[10] = {&expected.position.x, &expected.position.y, &expected.position.z,
                                 &expected.rotation.x, &expected.rotation.y, &expected.rotation.z,
                                 &expected.rotation.w, &expected.scale.x,    &expected.scale.y,
                                 &expected.scale.z};
            const float source[10] = {c.position.x, c.position.y, c.position.z, c.rotation.x, c.rotation.y,
                                      c.rotation.z, c.rotation.w, c.scale.x,    c.scale.y,    c.scale.z};
            for (size_t i = 0; i < whole && i < 10; ++i)
                *fields[i] = source[i];
            for (size_t i = 10; i < whole; ++i)
                expected.base.m[i - 10] = c.base.m[i - 10];
            // Without exceptions the read goes on to compute the inverse even from a partly read
            // base, so the expected one is computed the same way.
            expected.base_inverse = expected.base.inverse();
            EXPECT_EQ(fields_of(back), fields_of(expected)) << round << " cut " << cut;
        }
    }
}

// A placement cut in its fields and read as the loader reads, with the
// failure thrown: the floats of a block that came whole are kept where the
// block is read into (the base itself), the others are left as they were,
// and nothing after the failure runs (the inverse stays the old one).
TEST(Controller, PlacementsCutUnderExceptionsKeepWhatCameBeforeTheFailure)
{
    TransformationController c;
    c.set_position({1, 2, 3});
    c.set_rotation({0.5f, 0.5f, 0.5f, 0.5f});
    c.set_scale({4, 5, 6});
    Matrix4 base = Matrix4::identity();
    for (size_t i = 0; i < 16; ++i)
        base.m[i] = float(i) + 0.5f;
    c.set_base(base);
    const std::string bytes = written(c);
    for (size_t cut = bytes.size() - 104; cut < bytes.size(); cut += 2) {
        std::stringbuf buf(bytes.substr(0, cut));
        orvel::io::IStream in(&buf);
        // From here a failure throws out of read() instead of just marking the stream.
        in.set_exceptions(orvel::io::Stream::failed);
        TransformationController back;
        back.set_position({-1, -2, -3});
        EXPECT_THROW(back.read(in), orvel::io::Failure);
        const size_t whole = (cut - (bytes.size() - 104)) / 4;
        TransformationController expected;
        expected.set_position({-1, -2, -3});
        // The ten placement floats count as one block: 38 bytes hold nine of them and change
        // nothing, 40 bytes set all ten. The base fills float by float, so 46 bytes add its first
        // one.
        if (whole >= 10) {
            expected.set_position(c.position);
            expected.set_rotation(c.rotation);
            expected.set_scale(c.scale);
            for (size_t i = 10; i < whole; ++i)
                expected.base.m[i - 10] = c.base.m[i - 10];
        }
        EXPECT_EQ(fields_of(back), fields_of(expected)) << " cut " << cut;
    }
}

namespace {

// A mesh read field by field: the reading the block reads must match.
void read_mesh_by_field(orvel::io::IStream& s, Mesh& mesh)
{
    const std::int32_t version = s.read_int();
    mesh.indices.clear();
    const std::int32_t indices = s.read_count();
    // Stopping on a bad stream keeps a large count in a cut record from running on, and the check
    // before push_back drops a half-read element.
    for (std::int32_t i = 0; i < indices && s.good(); ++i) {
        std::int16_t v = 0;
        // Read as signed and cast back: 60000 arrives as -5536 and becomes 60000 again.
        s.read_raw16(v);
        if (s.good())
            mesh.indices.push_back(static_cast<std::uint16_t>(v));
    }
    mesh.vertices.clear();
    const std::int32_t vertices = s.read_count();
    for (std::int32_t i = 0; i < vertices && s.good(); ++i) {
        Mesh::Vertex v;
        // Each vertex starts with an int that is read and thrown away; with five floats and the
        // colour that makes 28 bytes.
        s.read_int();
        s.read_float(v.position.x);
        s.read_float(v.position.y);
        s.read_float(v.position.z);
        s.read_float(v.u);
        s.read_float(v.v);
        s.read_raw32(v.color);
        if (s.good())
            mesh.vertices.push_back(v);
    }
    // A record of version 0 has no center, so the mesh keeps the one it had.
    if (version > 0) {
        s.read_float(mesh.center.x);
        s.read_float(mesh.center.y);
        s.read_float(mesh.center.z);
    }
}

std::string mesh_text(const Mesh& m, orvel::io::IStream& s)
{
    // State and position go in front, so two readers must also stop at the same place in the same
    // condition, not just yield equal meshes.
    std::string out = std::to_string(s.state()) + " @" + std::to_string(s.tell()) + ":";
    for (std::uint16_t i : m.indices)
        out += " " + std::to_string(i);
    out += " |";
    for (const Mesh::Vertex& v : m.vertices)
        out += " " + std::to_string(v.position.x) + "," + std::to_string(v.position.y) + "," +
               std::to_string(v.position.z) + "," + std::to_string(v.u) + "," + std::to_string(v.v) + "," +
               std::to_string(v.color);
    return out + " | " + std::to_string(m.center.x);
}

} // namespace

// Meshes read in blocks as field by field, whole and cut at every byte (the
// larger one, which takes two blocks of vertices, at every eleventh).
TEST(Controller, MeshesReadInBlocksAsFieldByField)
{
    for (int count : {9, 100}) {
        Mesh mesh;
        for (int i = 0; i < count; ++i) {
            // Indices from 60000 up lie beyond the signed 16-bit range, and the largest, 60693,
            // still fits unsigned.
            mesh.indices.push_back(std::uint16_t(i * 7 + 60000));
            mesh.vertices.push_back(
                {Vec3{float(i), float(-i), 0.5f * float(i)}, 0.25f * float(i), 1.0f, 0xFF00FF00u + i});
        }
        mesh.center = {1, 2, 3};
        std::stringbuf out_buf;
        orvel::io::OStream out(&out_buf);
        write_mesh(out, mesh);
        const std::string bytes = out_buf.str();
        const size_t step = count > 9 ? 11 : 1;
        std::vector<size_t> cuts;
        for (size_t cut = 0; cut < bytes.size(); cut += step)
            cuts.push_back(cut);
        // The loop stops short of the full size, so the whole record is added here whatever the
        // step.
        cuts.push_back(bytes.size());
        for (size_t cut : cuts) {
            // Two buffers over the same bytes, so neither reader moves the other's position.
            std::stringbuf a(bytes.substr(0, cut)), b(bytes.substr(0, cut));
            orvel::io::IStream blocks(&a), fields(&b);
            blocks.tell();
            fields.tell();
            Mesh read, expected;
            read_mesh(blocks, read);
            read_mesh_by_field(fields, expected);
            // Stops at the first mismatch, since one wrong block would otherwise fail at many
            // cuts.
            ASSERT_EQ(mesh_text(read, blocks), mesh_text(expected, fields)) << count << " cut " << cut;
        }
    }
}

// A mesh whose vertices are cut, read with the failure thrown, keeps none of
// them, however many blocks came whole before the cut.
TEST(Controller, MeshesCutUnderExceptionsKeepNoVertex)
{
    Mesh mesh;
    mesh.indices = {0, 1, 2};
    for (int i = 0; i < 150; ++i)
        mesh.vertices.push_back({Vec3{float(i), 0, 0}, 0, 0, 0});
    std::stringbuf out_buf;
    orvel::io::OStream out(&out_buf);
    write_mesh(out, mesh);
    const std::string bytes = out_buf.str();
    // Starts where the vertices do: the record ends with 150 vertices of 28 bytes and a 12-byte
    // center. The second cut, 97 bytes in, has three whole vertices and part of a fourth, and
    // still none may remain.
    for (size_t cut = bytes.size() - 12 - 150 * 28; cut < bytes.size() - 12; cut += 97) {
        std::stringbuf buf(bytes.substr(0, cut));
        orvel::io::IStream in(&buf);
        in.set_exceptions(orvel::io::Stream::failed);
        Mesh read;
        EXPECT_THROW(read_mesh(in, read), orvel::io::Failure);
        // The indices came before the failure, so they are kept.
        EXPECT_EQ(read.indices.size(), 3u);
        EXPECT_TRUE(read.vertices.empty()) << cut;
    }
}
