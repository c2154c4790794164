#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "a3d/Camera.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvel::kiln::a3d;
namespace math = orvel::math;

namespace {

boost::shared_ptr<Kiln::Image> solid(int w, int h, std::uint32_t argb)
{
    Kiln::InitTriangleRasterizers();
    auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage);
    image->Create(w, h);
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w * h), argb);
    image->SetBits(bits.data(), w, h, true);
    return image;
}

// A square of `size` around the origin with `triangles` triangles (pairs
// of degenerate ones beyond the first two), textured with `image`.
boost::shared_ptr<Object> square(const std::string& name, float size,
                                 const boost::shared_ptr<Kiln::Image>& image, int triangles = 2)
{
    auto o = boost::shared_ptr<Object>(new Object);
    o->set_name(name);
    o->set_kind(0);
    const float h = size / 2;
    o->mesh().vertices = {
        {{-h, -h, 0}, 0, 1, 0}, {{h, -h, 0}, 1, 1, 0}, {{h, h, 0}, 1, 0, 0}, {{-h, h, 0}, 0, 0, 0}};
    o->mesh().indices = {0, 2, 1, 0, 3, 2};
    for (int i = 2; i < triangles; ++i)
        o->mesh().indices.insert(o->mesh().indices.end(), {0, 0, 0});
    o->material().set_diffuse_color({1, 1, 1, 1});
    o->material().set_two_sided(true);
    o->material().map().set_image(image);
    return o;
}

std::uint32_t pixel(Kiln::MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x];
}

} // namespace

TEST(Render, TransformedPathDrawsATexturedQuadAtItsPlace)
{
    Animation a;
    a.objects.push_back(square("q", 20, solid(64, 64, 0xFFFF0000)));
    Kiln::MemoryImage dest;
    dest.Create(64, 64);
    {
        Kiln::Graphics g(&dest);
        a.render_at(g, 32, 32, 0, 1, 255, 255, 255, 255, -1);
    }
    EXPECT_GT((pixel(dest, 32, 32) >> 16) & 255, 240u);
    EXPECT_EQ(pixel(dest, 32, 32) & 0xFFFF, 0u);
    EXPECT_EQ(pixel(dest, 5, 5), 0u);
    // The rectangle the animation covers, before the caller's transformation.
    ASSERT_EQ(a.render_chunks.size(), 1u);
    float left = 1e9f, right = -1e9f;
    for (const auto& v : a.render_chunks.front()->vertices) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
    }
    EXPECT_FLOAT_EQ(left, -10.5f);
    EXPECT_FLOAT_EQ(right, 9.5f);
}

TEST(Render, LargeChunksDrawAndTheCacheIsBuiltOncePerTime)
{
    Animation a;
    a.objects.push_back(square("big", 20, solid(64, 64, 0xFF00FF00), 5001));
    Kiln::MemoryImage dest;
    dest.Create(64, 64);
    {
        Kiln::Graphics g(&dest);
        a.render_at(g, 32, 32, 0, 1, 255, 255, 255, 255, -1);
    }
    EXPECT_GT((pixel(dest, 32, 32) >> 8) & 255, 240u); // a chunk of 5,001 triangles draws
    // The first chunk is held, so a rebuilt one cannot reuse its address.
    const auto first = a.get_render_chunks(0).front();
    EXPECT_EQ(a.get_render_chunks(0).front(), first);
    EXPECT_NE(a.get_render_chunks(0.001f).front(), first);
}

namespace {

std::string chunk_text(const Animation::RenderChunk& c)
{
    std::string text = std::to_string(reinterpret_cast<std::uintptr_t>(c.material)) + " " +
                       std::to_string(c.depth) + " " + std::to_string(c.alpha) + ":";
    for (const auto& v : c.vertices)
        for (float f : {v.x, v.y, v.z, v.w, v.s1, v.t1, v.s2, v.t2, float(v.color)})
            text += " " + std::to_string(f);
    return text;
}

} // namespace

// Chunks rebuilt in the storage of the last build are the chunks a fresh
// build makes, while objects come and go and change their vertex counts;
// a chunk someone still holds keeps what it had.
TEST(Render, RebuiltChunksAreTheChunksBuiltAfresh)
{
    Animation a;
    const auto image = solid(8, 8, 0xFFFFFFFF);
    for (int i = 0; i < 6; ++i) {
        a.objects.push_back(square("o" + std::to_string(i), float(4 + i), image, 2 + 3 * i));
        a.objects.back()->transformation().set_position({float(i), float(-i), float(i % 3)});
    }
    boost::shared_ptr<Animation::RenderChunk> held;
    std::string held_text;
    for (int round = 0; round < 12; ++round) {
        // Objects hidden, shown, grown and shrunk between builds.
        for (int i = 0; i < 6; ++i) {
            Object& o = *a.objects[std::size_t(i)];
            o.visibility = (i + round) % 4 == 0 ? 0.0f : 0.5f;
            o.mesh().indices.resize(std::size_t(3 * (1 + (i * 7 + round * 5) % 9)), 1);
        }
        const auto& chunks = a.get_render_chunks(float(round) + 0.5f);
        std::vector<std::string> fresh, rebuilt;
        for (const auto& o : a.objects)
            if (auto c = a.build_chunk(*o))
                fresh.push_back(chunk_text(*c));
        for (const auto& c : chunks)
            rebuilt.push_back(chunk_text(*c));
        std::sort(fresh.begin(), fresh.end());
        std::sort(rebuilt.begin(), rebuilt.end());
        EXPECT_EQ(rebuilt, fresh) << round;
        if (held) {
            EXPECT_EQ(chunk_text(*held), held_text) << round;
        }
        if (round % 3 == 0 && !chunks.empty()) {
            held = chunks.front();
            held_text = chunk_text(*held);
        }
    }
}

TEST(Render, ChunkAlphaAndDrawModeFilter)
{
    Animation a;
    auto o = square("q", 20, solid(64, 64, 0xFFFFFFFF));
    o->visibility = 0.5f;
    a.objects.push_back(o);
    Kiln::MemoryImage dest;
    dest.Create(64, 64);
    {
        Kiln::Graphics g(&dest);
        // Alpha 1 x chunk alpha 0.5 is 0: nothing is drawn.
        a.render_at(g, 32, 32, 0, 1, 255, 255, 255, 1, -1);
        a.render(g, orvel::math::Matrix4::translation(32, 32, 0), 0, 255, 255, 255, 255, -1, 1);
    }
    EXPECT_EQ(pixel(dest, 32, 32), 0u);
}

TEST(Measure, DimensionsPixelsAndPickingThroughTransparentTexels)
{
    Animation a;
    auto clear = square("glass", 20, solid(8, 8, 0x00FFFFFF));
    auto wall = square("wall", 20, solid(8, 8, 0xFF0000FF));
    wall->transformation().set_position({0, 0, 10});
    a.objects = {clear, wall};
    const Animation::Rect r = a.dimensions(0);
    EXPECT_FLOAT_EQ(r.left, -10.5f);
    EXPECT_FLOAT_EQ(r.right, 9.5f);
    const Animation::Rect only = a.dimensions(0, "wall");
    EXPECT_FLOAT_EQ(only.top, -10.5f);
    EXPECT_EQ(a.get_pixel(9.5f, 0, 0, true, 1), 0u); // the right edge is outside
    EXPECT_NE(a.get_pixel(0, 0, 0, true, 1) >> 24, 0u);

    EXPECT_EQ(a.pick(0, {0, 0, -10000}, {0, 0, 10000}, {}), wall.get());
    int offered = 0;
    EXPECT_EQ(a.pick(0, {0, 0, -10000}, {0, 0, 10000},
                     [&](const Object*, const Kiln::Color&) { return ++offered == 1; }),
              clear.get());
    EXPECT_EQ(a.pick(0, {50, 50, -10000}, {50, 50, 10000}, {}), nullptr);
}

TEST(Measure, SampleTextureClampsNonPowerOfTwoTextures)
{
    auto image = solid(100, 64, 0xFF000000);
    static_cast<Kiln::MemoryImage*>(image.get())->GetBits()[99] = 0xFFFFFFFF;
    const auto identity = orvel::math::Matrix4::identity();
    // u = 1.5 wraps to 0.5 on a power-of-two texture, but clamps to 1 here.
    EXPECT_EQ(sample_texture(identity, image.get(), 1.5f, 0, true, true).mRed, 255);
}

namespace {

// A camera at `eye` looking along world +z (its local -y turned onto +z).
boost::shared_ptr<Camera> camera_towards_z(const math::Vec3& eye, bool ortho, const Viewport& viewport)
{
    auto camera = boost::shared_ptr<Camera>(new Camera);
    camera->transformation().set_position(eye);
    // The base enters the placement inverted: take the quarter turn that
    // brings the camera's view onto +z.
    for (float angle : {-1.5707964f, 1.5707964f}) {
        camera->transformation().set_base(math::Matrix4::rotation_x(angle));
        const math::Matrix4 t = camera->transformation().evaluate(0);
        if ((t.transform_point({0, -1, 0}) - t.transform_point({0, 0, 0})).z > 0)
            break;
    }
    camera->set_fov(1.5707964f);
    camera->set_planes(1, 1000);
    camera->set_viewport(viewport);
    camera->set_orthographic(ortho);
    camera->update(0);
    return camera;
}

// Where the drawing puts a world point: view, the y flip, projection, viewport.
math::Vec3 screen_point(const Camera& camera, const math::Vec3& p)
{
    return (camera.view() * math::Matrix4::scale(1, -1, 1) * camera.projection() * camera.viewport_matrix())
        .transform_point(p);
}

// The distance of q from the line through a and b.
float distance_from_line(const math::Vec3& a, const math::Vec3& b, const math::Vec3& q)
{
    const math::Vec3 d = b - a, c = math::cross(d, q - a);
    return std::sqrt(math::dot(c, c) / math::dot(d, d));
}

} // namespace

TEST(CameraRay, TheRayThroughAScreenPointMeetsTheWorldPointDrawnThere)
{
    // The ray comes in the picking space, whose y is the world's negated.
    struct Case
    {
        bool ortho;
        Viewport viewport;
    };
    for (const Case c :
         {Case{false, {0, 0, 800, 600}}, Case{true, {0, 0, 800, 600}}, Case{true, {20, 10, 420, 310}}}) {
        SCOPED_TRACE(testing::Message() << c.ortho << " " << c.viewport.left);
        auto camera = camera_towards_z({10, -20, -300}, c.ortho, c.viewport);
        for (const math::Vec3 p :
             {math::Vec3{10, -20, 0}, math::Vec3{60, 25, 40}, math::Vec3{-90, 70, 200}}) {
            const math::Vec3 s = screen_point(*camera, p);
            const auto [start, second] = camera_ray(*camera, s.x, s.y);
            EXPECT_LT(distance_from_line(start, second, {p.x, -p.y, p.z}), 0.05f)
                << p.x << "," << p.y << "," << p.z << " at " << s.x << "," << s.y;
            // The second point lies one unit of view depth along the ray, away from the eye.
            EXPECT_GT(second.z, start.z);
        }
    }
    // A perspective ray starts at the eye; through the viewport's centre it
    // runs straight ahead.
    auto camera = camera_towards_z({10, -20, -300}, false, {0, 0, 800, 600});
    const auto [start, second] = camera_ray(*camera, 400, 300);
    EXPECT_NEAR(start.x, 10, 1e-3);
    EXPECT_NEAR(start.y, 20, 1e-3);
    EXPECT_NEAR(start.z, -300, 1e-3);
    EXPECT_NEAR(second.x - start.x, 0, 1e-5);
    EXPECT_NEAR(second.y - start.y, 0, 1e-5);
    EXPECT_NEAR(second.z - start.z, 1, 1e-5);
    // An orthographic ray keeps the direction of view wherever it starts.
    auto flat = camera_towards_z({10, -20, -300}, true, {0, 0, 800, 600});
    const auto [a, b] = camera_ray(*flat, 100, 50);
    EXPECT_NEAR(b.x - a.x, 0, 1e-5);
    EXPECT_NEAR(b.y - a.y, 0, 1e-5);
    EXPECT_NEAR(b.z - a.z, 1, 1e-5);
}

TEST(CameraRay, APlayerPicksThroughItsAnimationsCamera)
{
    auto a = boost::shared_ptr<Animation>(new Animation);
    auto near_quad = square("near", 20, solid(8, 8, 0xFF00FF00));
    auto far_quad = square("far", 400, solid(8, 8, 0xFFFF0000));
    far_quad->transformation().set_position({0, 0, 100});
    a->objects = {near_quad, far_quad};
    a->cameras["cam"] = camera_towards_z({0, 0, -100}, false, {0, 0, 200, 200});
    a->select_camera("cam");
    ASSERT_TRUE(a->current_camera);
    AnimationRender player;
    player.set_animation(a);
    const Camera& camera = *a->current_camera;
    const math::Vec3 on_near = screen_point(camera, {5, 3, 0});
    const math::Vec3 beside = screen_point(camera, {15, -12, 0});
    EXPECT_EQ(player.pick(on_near.x, on_near.y), near_quad.get());
    EXPECT_EQ(player.pick(beside.x, beside.y), far_quad.get());
    EXPECT_EQ(player.pick(-5000, -5000), nullptr);
}

namespace {

// Overlapping squares at several depths, some tied and some moved off their
// depth, so that the order the pick tries them in decides the answer.
Animation overlapping_squares()
{
    Animation a;
    const auto opaque = solid(8, 8, 0xFF00FF00);
    const auto clear = solid(8, 8, 0x00FFFFFF);
    for (int i = 0; i < 12; ++i) {
        a.objects.push_back(
            square("o" + std::to_string(i), float(10 + 6 * (i % 4)), i % 5 == 2 ? clear : opaque));
        a.objects.back()->transformation().set_position(
            {float(i % 3) * 7 - 7, float(i % 4) * 5 - 8, float(i % 2) * 10});
        a.objects.back()->set_depth_offset(i % 3 == 1 ? 5 : 0);
    }
    return a;
}

} // namespace

// A pick with another ray at the same time reuses the chunks it built and
// measures their depths again: it answers as a build made afresh for that
// ray, also after drawing sorted the chunks its own way, and a new time
// builds again.
TEST(Measure, PicksOnTheChunksOfTheLastTimeAnswerAsAFreshBuild)
{
    Animation cached = overlapping_squares();
    Animation fresh = overlapping_squares();
    Kiln::MemoryImage dest;
    dest.Create(64, 64);
    for (float time : {0.0f, 0.5f}) {
        std::vector<const Animation::RenderChunkUT*> built;
        for (int y = -24; y <= 24; y += 3)
            for (int x = -24; x <= 24; x += 3) {
                if (x == 0 && y == 0) {
                    // Drawing sorts the chunks in place, far ones first.
                    Kiln::Graphics g(&dest);
                    cached.render_ut(g, orvel::math::Matrix4::translation(32, 32, 0), time, 255, 255, 255,
                                     255, -1, -1);
                }
                // A ray slanting a little, so that views differ in more than
                // their place.
                const math::Vec3 start{float(x), float(y), -10000},
                    end{float(x) + float(y) * 0.01f, float(y), 10000};
                auto index = [](const Animation& a, const Object* o) {
                    for (std::size_t i = 0; i < a.objects.size(); ++i)
                        if (a.objects[i].get() == o)
                            return int(i);
                    return -1;
                };
                fresh.reset_render_caches();
                const int expected = index(fresh, fresh.pick(time, start, end, {}));
                EXPECT_EQ(index(cached, cached.pick(time, start, end, {})), expected) << x << " " << y;
                int expected_second = -1, second = -1, offered = 0;
                fresh.pick(time, start, end, [&](const Object* o, const Kiln::Color&) {
                    return ++offered == 2 && (expected_second = index(fresh, o)) >= 0;
                });
                offered = 0;
                cached.pick(time, start, end, [&](const Object* o, const Kiln::Color&) {
                    return ++offered == 2 && (second = index(cached, o)) >= 0;
                });
                EXPECT_EQ(second, expected_second) << x << " " << y;
                ASSERT_EQ(cached.render_chunks_ut.size(), fresh.render_chunks_ut.size());
                for (std::size_t i = 0; i < fresh.render_chunks_ut.size(); ++i) {
                    EXPECT_EQ(index(cached, cached.render_chunks_ut[i]->object),
                              index(fresh, fresh.render_chunks_ut[i]->object));
                    EXPECT_FLOAT_EQ(cached.render_chunks_ut[i]->depth, fresh.render_chunks_ut[i]->depth);
                }
                // Nothing was built again while the time stood still.
                std::vector<const Animation::RenderChunkUT*> now;
                for (const auto& c : cached.chunks_ut_built)
                    now.push_back(c.get());
                if (built.empty())
                    built = now;
                EXPECT_EQ(now, built);
            }
    }
    const auto* before = cached.chunks_ut_built.front().get();
    cached.pick(1.0f, {0, 0, -10000}, {0, 0, 10000}, {});
    EXPECT_EQ(cached.render_chunks_ut.size(), cached.chunks_ut_built.size());
    EXPECT_NE(cached.chunks_ut_built.front().get(), before);
}
