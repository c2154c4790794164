#pragma once
// orvel::kiln_game::RenderableLayers: renderables in numbered layers, updated
// and drawn layer by layer, each layer in ascending deep level (a stable
// sort: equal levels keep the order in which they joined). Additions wait in
// a queue until the next update, so a renderable may add others while it is
// updated. A hidden layer is still updated; a frozen layer is drawn but
// neither updated nor cleaned of its dead members. Renderables below a
// layer's minimum deep level are kept but neither updated nor drawn. A
// layer's clip range narrows the clip rectangle for one band of deep levels.
// Embedded by value in its owner; each member keeps a plain pointer to it,
// cleared when the member leaves. Main thread only.

#include <boost/shared_ptr.hpp>

#include <climits>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace Kiln {
class Graphics;
}

namespace orvel::kiln_game {

class BaseRenderable;

class RenderableLayers
{
public:
    using Renderable = boost::shared_ptr<BaseRenderable>;

    // Given in the coordinates of the layer's Graphics before its translation;
    // both deep levels are inclusive.
    struct ClipRange
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t lowest_deep_level = 0;
        int32_t highest_deep_level = 0;
    };

    struct Layer
    {
        std::list<Renderable> renderables;
        bool visible = true;
        bool updating = true;
        int32_t min_deep_level = INT32_MIN;
        boost::shared_ptr<ClipRange> clip_range;
    };

    RenderableLayers() = default;
    // Runs clear.
    ~RenderableLayers();
    RenderableLayers(const RenderableLayers&) = delete;
    RenderableLayers& operator=(const RenderableLayers&) = delete;

    // Queues the renderable; it joins the layer (made when missing) at the next update.
    void add(const Renderable& renderable, int32_t layer);
    // Merges the queue, sorts when asked, then updates every non-frozen layer
    // and drops its dead members.
    void update(float seconds);
    void draw(Kiln::Graphics* graphics);

    void set_layer_visible(int32_t layer, bool visible);
    void freeze_layer(int32_t layer, bool frozen);
    // Fewer layers release the members of the dropped ones without die.
    void resize_layers(unsigned count);
    // Drops the queue without die, then clears every member's owner and calls
    // its die, and destroys the layers.
    void clear();
    void mark_for_sort() { needs_sort_ = true; }

    // Layer access for owners that set a minimum deep level or a clip range.
    // The index must exist.
    Layer& layer(size_t index) { return layers_.at(index); }
    const Layer& layer(size_t index) const { return layers_.at(index); }
    size_t layer_count() const { return layers_.size(); }
    size_t pending_count() const { return pending_.size(); }

private:
    void merge_pending();
    // Ascending deep level; equal levels keep their order.
    static void sort_layer(std::list<Renderable>& list);
    void grow_to(int32_t index);

    std::vector<Layer> layers_;
    std::list<std::pair<Renderable, int32_t>> pending_;
    bool needs_sort_ = false;
};

} // namespace orvel::kiln_game
