// Renderables in layers: merging, stable sorting by deep level, freezing,
// hiding, minimum levels, clearing, and drawing with clip bands through the
// software Direct3D device.

#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/renderables/RenderableLayers.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvel::kiln_game::BaseRenderable;
using orvel::kiln_game::RenderableLayers;
using Log = std::vector<std::string>;

// Writes every call into a shared log; may fill a rectangle when drawn.
class Probe : public BaseRenderable
{
public:
    Probe(Log& log, std::string name, int32_t level = 0) : log_(log), name_(std::move(name))
    {
        set_deep_level(level);
    }
    // Runs inside on_update, after the log entry, so a test can change levels or add renderables
    // in the middle of the walk.
    std::function<void()> on_update_hook;
    // A zero width means the probe only logs its draw and paints nothing.
    Kiln::Rect rect{0, 0, 0, 0};
    Kiln::Color color{255, 255, 255, 255};

protected:
    void on_update(float) override
    {
        log_.push_back("u:" + name_);
        if (on_update_hook)
            on_update_hook();
    }
    // The exclamation mark flags the unusual case: here an add callback that runs before the owner
    // is set.
    void on_added() override { log_.push_back(std::string("a:") + name_ + (owner() ? "" : "!")); }
    // Here the mark means the renderable still had an owner when it died. A death before merging,
    // or through clear, logs without it.
    void on_die() override { log_.push_back(std::string("d:") + name_ + (owner() ? "!" : "")); }
    void on_visibility_changed() override { log_.push_back("v:" + name_); }
    void on_draw(Kiln::Graphics* graphics) override
    {
        log_.push_back("w:" + name_);
        if (graphics && rect.mWidth > 0) {
            graphics->SetColor(color);
            graphics->FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
        }
    }

private:
    Log& log_;
    std::string name_;
};

boost::shared_ptr<Probe> probe(Log& log, const std::string& name, int32_t level = 0)
{
    return boost::shared_ptr<Probe>(new Probe(log, name, level));
}

struct LayersTest : ::testing::Test
{
    // Declared before the layers because their destructor kills the remaining probes, which still
    // write to this log.
    Log log;
    RenderableLayers layers;

    // Draws into a tiny throwaway image; only the order of the log entries matters.
    void draw_all()
    {
        Kiln::MemoryImage image;
        image.Create(4, 4);
        Kiln::Graphics graphics(&image);
        layers.draw(&graphics);
    }
};

TEST_F(LayersTest, AdditionsWaitForTheNextUpdateAndSortStablyByDeepLevel)
{
    auto a = probe(log, "a", 5), b = probe(log, "b", 1), c = probe(log, "c", 5), d = probe(log, "d", 1);
    for (const auto& r : {a, b, c, d})
        layers.add(r, 0);
    // add only queues: there is no owner, and not even a layer, until update merges the queue.
    EXPECT_EQ(a->owner(), nullptr);
    EXPECT_EQ(layers.layer_count(), 0u);
    layers.update(0.1f);
    EXPECT_EQ(a->owner(), &layers);
    // The add callbacks come in queue order, all before the first update. The walk then goes by
    // level, with b before d and a before c as they were added.
    EXPECT_EQ(log, (Log{"a:a", "a:b", "a:c", "a:d", "u:b", "u:d", "u:a", "u:c"}));

    // A level changed during the walk reorders the layer only at the next update.
    log.clear();
    // Raising b's level while the layer is being walked must not disturb the walk, so this frame
    // keeps the old order.
    b->on_update_hook = [&] { b->set_deep_level(9); };
    layers.update(0.1f);
    EXPECT_EQ(log, (Log{"u:b", "u:d", "u:a", "u:c"}));
    log.clear();
    b->on_update_hook = nullptr;
    layers.update(0.1f);
    draw_all();
    // The next update sorts before it walks, and drawing follows the same order, so the highest
    // level is painted last and ends on top.
    EXPECT_EQ(log, (Log{"u:d", "u:a", "u:c", "u:b", "w:d", "w:a", "w:c", "w:b"}));

    // The sort is stable over the list as it stands: equal levels keep
    // their current relative order.
    log.clear();
    a->set_deep_level(2);
    c->set_deep_level(2);
    d->set_deep_level(2);
    layers.update(0.1f);
    // The order is now d, a, c, although they were added as a, c, d: the sort starts from the
    // current list, not from the order of adding.
    EXPECT_EQ(log, (Log{"u:d", "u:a", "u:c", "u:b"}));
}

TEST_F(LayersTest, AddedAndKilledInOneFrameIsMergedAndRemovedBeforeAnyUpdate)
{
    auto a = probe(log, "a");
    layers.add(a, 2);
    a->die();
    layers.update(0.1f);
    // The death is logged first and without a mark, as a had no owner yet. The merge still calls
    // on_added, then removal comes before the update walk, so there is no u:a.
    EXPECT_EQ(log, (Log{"d:a", "a:a"}));
    EXPECT_EQ(a->owner(), nullptr);
    // Merging into layer 2 creates layers 0 and 1 as well.
    EXPECT_EQ(layers.layer_count(), 3u);
    EXPECT_TRUE(layers.layer(2).renderables.empty());
    EXPECT_EQ(a.use_count(), 1);

    // die runs on_die once; revive before the update keeps a renderable.
    auto b = probe(log, "b");
    layers.add(b, 0);
    layers.update(0.1f);
    log.clear();
    b->die();
    b->die();
    b->revive();
    layers.update(0.1f);
    // The second die call adds no entry. Since b never left its layer, reviving it brings no
    // second add callback either.
    EXPECT_EQ(log, (Log{"d:b!", "u:b"}));
}

TEST_F(LayersTest, FrozenLayersKeepTheirDeadAndHiddenLayersStillUpdate)
{
    auto a = probe(log, "a"), b = probe(log, "b");
    layers.add(a, 0);
    layers.add(b, 1);
    layers.update(0.1f);
    layers.freeze_layer(0, true);
    layers.set_layer_visible(1, false);
    log.clear();
    layers.update(0.1f);
    draw_all();
    // Frozen layer 0 is drawn but not updated; hidden layer 1 is updated but not drawn.
    EXPECT_EQ(log, (Log{"u:b", "w:a"}));

    log.clear();
    a->die();
    layers.update(0.1f);
    draw_all();
    // a is dead but still a member of the frozen layer, and being dead is enough to keep it from
    // being drawn.
    EXPECT_EQ(log, (Log{"d:a!", "u:b"}));
    EXPECT_EQ(a->owner(), &layers);
    EXPECT_EQ(layers.layer(0).renderables.size(), 1u);

    layers.freeze_layer(0, false);
    // Once the layer is thawed, the next update removes the dead member.
    layers.update(0.1f);
    EXPECT_EQ(a->owner(), nullptr);
    EXPECT_TRUE(layers.layer(0).renderables.empty());

    // Hiding layer 5 of an empty layers object makes six default layers.
    RenderableLayers other;
    other.set_layer_visible(5, false);
    ASSERT_EQ(other.layer_count(), 6u);
    EXPECT_TRUE(other.layer(0).visible);
    EXPECT_TRUE(other.layer(0).updating);
    EXPECT_EQ(other.layer(0).min_deep_level, INT32_MIN);
    EXPECT_FALSE(other.layer(5).visible);
}

TEST_F(LayersTest, BelowTheMinimumIsKeptButNeitherUpdatedNorDrawn)
{
    auto low = probe(log, "low", -3), high = probe(log, "high", 4);
    // Leaves low visible after two changes, so the later absence of a draw comes from its level
    // and not from its visibility.
    low->set_visible(false);
    low->set_visible(true);
    layers.add(low, 0);
    layers.add(high, 0);
    layers.update(0.1f);
    // The layer exists only after the merge, so the minimum is set after the first update.
    layers.layer(0).min_deep_level = 0;
    log.clear();
    layers.update(0.1f);
    draw_all();
    EXPECT_EQ(log, (Log{"u:high", "w:high"}));
    EXPECT_EQ(low->owner(), &layers);

    // An invisible renderable is updated but not drawn.
    log.clear();
    high->hide();
    layers.update(0.1f);
    draw_all();
    // hide calls back at once, before the update that follows it.
    EXPECT_EQ(log, (Log{"v:high", "u:high"}));
}

TEST_F(LayersTest, ClearKillsMembersWithTheirOwnerGoneAndDropsTheQueue)
{
    auto a = probe(log, "a"), b = probe(log, "b"), queued = probe(log, "queued");
    layers.add(a, 0);
    layers.add(b, 3);
    layers.update(0.1f);
    layers.add(queued, 0);
    log.clear();
    layers.clear();
    // No marks: clear detaches each member before killing it, unlike a direct die call on a
    // member. The queued renderable is dropped without dying.
    EXPECT_EQ(log, (Log{"d:a", "d:b"}));
    EXPECT_EQ(layers.layer_count(), 0u);
    EXPECT_EQ(layers.pending_count(), 0u);
    EXPECT_FALSE(queued->is_dead());
    EXPECT_EQ(a.use_count(), 1);

    // The destructor clears too; shrinking releases members without die.
    auto c = probe(log, "c"), e = probe(log, "e");
    {
        RenderableLayers scoped;
        scoped.add(c, 0);
        scoped.add(e, 1);
        scoped.update(0.1f);
        log.clear();
        // Cutting down to one layer detaches e and drops the reference to it, but does not call
        // on_die.
        scoped.resize_layers(1);
        EXPECT_EQ(e->owner(), nullptr);
        EXPECT_EQ(e.use_count(), 1);
        EXPECT_TRUE(log.empty());
    }
    // The log was emptied inside the block, so this entry can only come from the destructor
    // killing c.
    EXPECT_EQ(log, (Log{"d:c"}));
}

TEST_F(LayersTest, AddingWhileUpdatingWaitsForTheNextFrame)
{
    auto a = probe(log, "a"), b = probe(log, "b");
    a->on_update_hook = [&] {
        // Adds b once only: after the first frame it is either waiting in the queue or already
        // owned.
        if (b->owner() == nullptr && layers.pending_count() == 0)
            layers.add(b, 0);
    };
    layers.add(a, 0);
    layers.update(0.1f);
    // b joined the queue during the walk, so it gets neither an add callback nor an update in this
    // frame.
    EXPECT_EQ(log, (Log{"a:a", "u:a"}));
    log.clear();
    layers.update(0.1f);
    // The second update merges b before walking the layer, and equal levels keep a first.
    EXPECT_EQ(log, (Log{"a:b", "u:a", "u:b"}));
}

// The framework's Direct3D interface on the software device.


TEST(RenderableLayersDrawing, DepthOrderHiddenLayersAndClipBandsOnTheDevice)
{
    Log log;
    device_test::FixedHost host(64, 48);
    auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
    ASSERT_TRUE(d3d->Init(nullptr, true));
    RenderableLayers layers;

    // Layer 0: a red square drawn over by a green one of higher level,
    // though the green one joined first.
    auto green = probe(log, "green", 2), red = probe(log, "red", 1);
    green->rect = {10, 10, 20, 20};
    green->color = {0, 255, 0, 255};
    red->rect = {0, 0, 20, 20};
    red->color = {255, 0, 0, 255};
    layers.add(green, 0);
    layers.add(red, 0);
    // Layer 1: a blue bar whose level lies in the clip band, clipped to
    // x 40..49 (in the coordinates before the translation), then a white bar
    // outside the band, which draws unclipped.
    auto blue = probe(log, "blue", 5), white = probe(log, "white", 6);
    blue->rect = {30, 30, 30, 4};
    blue->color = {0, 0, 255, 255};
    white->rect = {30, 40, 30, 4};
    layers.add(blue, 1);
    layers.add(white, 1);
    // Layer 2 is hidden.
    auto hidden = probe(log, "hidden", 0);
    // White over the whole screen and in the last layer, so if it were drawn it would overwrite
    // every pixel checked below.
    hidden->rect = {0, 0, 64, 48};
    layers.add(hidden, 2);
    layers.set_layer_visible(2, false);
    layers.update(0.0f);
    // The fields are x, y, width and height, then the lowest and highest level that get clipped.
    // Level 5 is the inclusive upper end and 6 lies outside. The layer must exist first, hence the
    // update before this.
    layers.layer(1).clip_range.reset(new RenderableLayers::ClipRange{40, 0, 10, 48, 3, 5});

    d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
    Kiln::Rect clip_after;
    {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.Translate(2, 1);
        // Taken after the translation, so the comparison below shows only what drawing the layers
        // does to the clip.
        const Kiln::Rect clip_before = g.GetClipRect();
        layers.draw(&g);
        clip_after = g.GetClipRect();
        // The clip band must not leak: the caller gets back the clip rectangle it had before.
        EXPECT_EQ(clip_after.mX, clip_before.mX);
        EXPECT_EQ(clip_after.mY, clip_before.mY);
        EXPECT_EQ(clip_after.mWidth, clip_before.mWidth);
        EXPECT_EQ(clip_after.mHeight, clip_before.mHeight);
    }
    int width = 0;
    const std::vector<uint32_t> screen = device_test::read_back_rgb(*d3d, &width);
    // Rows are indexed by the width the read-back reports, not by the host's 64.
    auto at = [&](int x, int y) { return screen[size_t(y) * width + size_t(x)]; };
    // Translated by (2, 1).
    EXPECT_EQ(at(2 + 5, 1 + 5), 0xFF0000u);
    // The squares overlap at 10..19, where the higher level wins although it was added first.
    EXPECT_EQ(at(2 + 15, 1 + 15), 0x00FF00u);
    EXPECT_EQ(at(2 + 25, 1 + 25), 0x00FF00u);
    // The translated red square starts at (2, 1), so the pixel just outside it stays black.
    EXPECT_EQ(at(1, 0), 0u);
    // 35 and 51 are on the blue bar, which runs 30..59, but outside the clip band, while 41 and 49
    // are inside it. The white bar is visible at 35 and 55, so the clip was lifted after blue.
    EXPECT_EQ(at(2 + 35, 1 + 31), 0u);
    EXPECT_EQ(at(2 + 41, 1 + 31), 0x0000FFu);
    EXPECT_EQ(at(2 + 49, 1 + 31), 0x0000FFu);
    EXPECT_EQ(at(2 + 51, 1 + 31), 0u);
    EXPECT_EQ(at(2 + 35, 1 + 41), 0xFFFFFFu);
    EXPECT_EQ(at(2 + 55, 1 + 41), 0xFFFFFFu);
    EXPECT_EQ(std::count(log.begin(), log.end(), "w:hidden"), 0);
    // The layers are emptied while the device still exists; their destructor runs only after the
    // reset below.
    layers.clear();
    d3d.reset();
}

} // namespace
