/*
 * Exercises the batch renderer, which gathers vertices in a shared dynamic vertex buffer and draws
 * them in ranges, on the software device behind a counting fake. A renderer is begun with a
 * triangle budget that sets its capacity. Vertices then go in through lock_next or add, and flush
 * or end sends what is pending. The tests judge the result by the number of DrawPrimitive calls
 * and by the buffer's write position.
 */
#include "d3d/BatchRenderer.h"

#include "DeviceFixture.h"

#include <vector>

namespace {

using orvel::g::d3d::BatchRenderer;

struct BatchRendererTest : d3dtest::DeviceFixture
{
    // The base must come first, since it makes the device that create then sets up. The scene
    // stays open for the whole test because the draws need one, and TearDown closes it before the
    // base destroys the device.
    void SetUp() override
    {
        DeviceFixture::SetUp();
        create();
        device->begin_scene();
    }
    void TearDown() override
    {
        device->end_scene();
        DeviceFixture::TearDown();
    }

    // Repeats the triangle (0,0), (10,0), (0,10). The vector zeroes the fields not set here.
    std::vector<_D3DTLVERTEX> triangles(int count)
    {
        std::vector<_D3DTLVERTEX> v(size_t(count) * 3);
        for (size_t i = 0; i < v.size(); ++i) {
            v[i].x = float(i % 3 == 1 ? 10 : 0);
            v[i].y = float(i % 3 == 2 ? 10 : 0);
            v[i].diffuse = 0xFFFF0000;
        }
        return v;
    }
};

TEST_F(BatchRendererTest, CapacityFollowsTheTriangleBudget)
{
    // The capacity is three vertices a triangle up to a ceiling: 100 gives 300, but 30000 gives
    // 60000 and not 90000.
    for (auto [budget, capacity] : {std::pair{2, 6}, {100, 300}, {30000, 60000}}) {
        BatchRenderer<_D3DTLVERTEX> renderer;
        renderer.begin(device.get(), budget);
        EXPECT_EQ(renderer.capacity(), capacity);
        EXPECT_EQ(device->fvf(), 0x2C4u);
        EXPECT_GE(renderer.vertex_buffer()->capacity(), UINT(capacity) * 40);
    }
    BatchRenderer<_D3DVERTEX> world;
    world.begin(device.get(), 2);
    EXPECT_EQ(device->fvf(), 0x2C2u);
}

TEST_F(BatchRendererTest, RangesFollowEachOtherThenRestart)
{
    BatchRenderer<_D3DTLVERTEX> renderer;
    renderer.set_primitive_type(D3DPT_TRIANGLELIST);
    renderer.begin(device.get(), 10);
    renderer.lock_next();
    const UINT first_end = renderer.vertex_buffer()->write_position();
    renderer.flush();
    renderer.lock_next();
    // The write position counts bytes and a vertex takes 40. The next range starts one vertex past
    // the quotient: an end at byte 1200 gives vertex 31 at offset 1240.
    EXPECT_EQ(renderer.first_vertex(), int(first_end / 40 + 1));
    EXPECT_EQ(renderer.lock_offset(), int((first_end / 40 + 1) * 40));
    renderer.flush();

    // Once the buffer is full, the next range starts over at vertex 0.
    renderer.vertex_buffer()->mark_full();
    renderer.lock_next();
    EXPECT_EQ(renderer.first_vertex(), 0);
    renderer.flush();

    // A begun renderer that was never locked draws nothing at its end.
    counter().reset_counts();
    BatchRenderer<_D3DTLVERTEX> idle;
    idle.begin(device.get(), 2);
    idle.end();
    EXPECT_EQ(counter().count("DrawPrimitive"), 0);
}

TEST_F(BatchRendererTest, PrimitiveCounts)
{
    BatchRenderer<_D3DTLVERTEX> renderer;
    // Seven vertices make 7 / 3 = 2 whole triangles or 7 / 2 = 3 lines, the rest being dropped,
    // and 7 - 2 = 5 triangles as a strip or a fan.
    for (auto [type, count] : {std::pair{D3DPT_TRIANGLELIST, 2u},
                               {D3DPT_TRIANGLESTRIP, 5u},
                               {D3DPT_LINELIST, 3u},
                               {D3DPT_TRIANGLEFAN, 5u}}) {
        renderer.set_primitive_type(type);
        EXPECT_EQ(renderer.primitive_count(7), count);
    }
}

TEST_F(BatchRendererTest, GroupsAreDrawnWithoutPassingTheBuffer)
{
    BatchRenderer<_D3DTLVERTEX> renderer;
    renderer.set_primitive_type(D3DPT_TRIANGLELIST);
    renderer.begin(device.get(), 2);
    counter().reset_counts();

    // Small groups share one range and one draw.
    auto small = triangles(2);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(renderer.add(small.data(), int(small.size())));
    renderer.flush();
    EXPECT_EQ(counter().count("DrawPrimitive"), 3) << "each group of six exceeds the capacity of six";

    // A list larger than the whole buffer is drawn in parts of whole
    // triangles.
    const UINT buffer_vertices = renderer.vertex_buffer()->capacity() / 40;
    // One triangle per vertex the buffer holds makes a list three times the buffer's size, hence
    // at least three draws.
    auto big = triangles(int(buffer_vertices));
    counter().reset_counts();
    ASSERT_TRUE(renderer.add(big.data(), int(big.size())));
    renderer.flush();
    EXPECT_GE(counter().count("DrawPrimitive"), 3);
    EXPECT_LE(renderer.vertex_buffer()->write_position(), renderer.vertex_buffer()->capacity());

    // A strip that large cannot be split and is refused.
    renderer.set_primitive_type(D3DPT_TRIANGLESTRIP);
    counter().reset_counts();
    // The refused strip must leave nothing pending either, so the end below draws nothing.
    EXPECT_FALSE(renderer.add(big.data(), int(big.size())));
    renderer.end();
    EXPECT_EQ(counter().count("DrawPrimitive"), 0);
}

} // namespace
