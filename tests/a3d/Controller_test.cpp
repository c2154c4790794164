#include "A3dTestSupport.h"
#include "a3d/Camera.h"
#include "a3d/ControlledObj.h"
#include "a3d/Fog.h"
#include "a3d/Map.h"
#include "a3d/Registry.h"
#include "a3d/TextureAnimation.h"
#include "a3d/TextureControllers.h"
#include "a3d/TransformationController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvel::g;
using namespace orvel::kiln::a3d;
using orvel::math::Matrix4;
using orvel::math::Vec3;

namespace {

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
    EXPECT_TRUE(old.stream.good());
    EXPECT_FALSE(a.enabled);

    a3dtest::MemoryIn newer(a3dtest::write_bytes([](orvel::io::OStream& s) {
        s.write_raw16(static_cast<std::int16_t>(0xFF07));
        s.write_bool(true);
        s.write_bool(true);
        s.write_raw32(std::int32_t{0});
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
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(obj.controllers.size(), 1u);

    ControlledObj assigned;
    assigned = obj;
    EXPECT_EQ(assigned.controllers.front(), obj.controllers.front());
}

TEST(TextureAnimation, SequenceSwitcherAndTransformation)
{
    TextureSequence seq;
    seq.frame_count = 10;
    seq.frame_time = 0.1f;
    seq.start_time = 1.0f;
    const std::pair<float, int> times[] = {{1.05f, 0}, {1.56f, 5}, {2.5f, 9}, {0.75f, 2}};
    for (const auto& [t, frame] : times)
        EXPECT_EQ(seq.frame_at(t), frame) << t;

    TextureSwitcher sw;
    sw.frame_count = 5;
    sw.add_frame_key(0, 0);
    sw.add_frame_key(0.5f, 3);
    sw.add_frame_key(1.0f, 7);
    EXPECT_EQ(sw.frame_at(0.7f), 3);
    EXPECT_EQ(sw.frame_at(1.2f), 4);
    EXPECT_EQ(sw.frame_at(-1), 0);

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
    EXPECT_EQ(t.evaluate(0).transform_point({1, 0, 0}), (Vec3{3, 2, 3}));

    TransformationController linear;
    DiscreteTransformationController discrete;
    linear.set_base(Matrix4::translation(10, 0, 0));
    discrete.set_base(Matrix4::translation(10, 0, 0));
    EXPECT_EQ(linear.evaluate(0).transform_point({0, 0, 0}), (Vec3{-10, 0, 0}));
    EXPECT_EQ(discrete.evaluate(0).transform_point({0, 0, 0}), (Vec3{0, 0, 0}));
    linear.update_key_range();
    EXPECT_EQ(linear.begin_time, 100000.0f);
    EXPECT_EQ(linear.end_time, 0.0f);
}

TEST(Camera, ProjectionsLookAtAndFogColour)
{
    EXPECT_EQ(perspective(1, 101, 3.14159265f / 2, 800.0f / 600).m[0], 1.0f);
    const Matrix4 p = perspective(1, 101, 3.14159265f / 2, 800.0f / 600);
    EXPECT_NEAR(p(1, 1), 4.0f / 3, 1e-5f);
    EXPECT_NEAR(p(2, 2), 1.01f, 1e-5f);
    EXPECT_NEAR(p(3, 2), -1.01f, 1e-5f);
    const Matrix4 o = orthographic(0, 10, 800, 600);
    EXPECT_FLOAT_EQ(o(0, 0), 0.0025f);
    EXPECT_FLOAT_EQ(o(1, 1), 1.0f / 300);
    EXPECT_FLOAT_EQ(o(2, 2), 0.1f);
    EXPECT_FLOAT_EQ(o(3, 2), 0.0f);

    const Matrix4 l = look_at({0, 0, 0}, {0, 0, 5}, {0, 0, 1});
    EXPECT_FLOAT_EQ(l(0, 0), 1); // x = (1, 0, 0)
    EXPECT_FLOAT_EQ(l(1, 1), 1); // y = (0, 1, 0)

    Camera cam;
    cam.set_fov(1.0f);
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
        s.write_raw32(std::uint32_t{0x80FF0000});
    }));
    Fog fog;
    read_fog(in.stream, fog);
    EXPECT_TRUE(fog.is_enabled());
    EXPECT_EQ(fog.color().mRed, 255);
    EXPECT_EQ(fog.color().mGreen, 0);
    EXPECT_EQ(fog.color().mAlpha, 128);
}
