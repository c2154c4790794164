/*
 * Keeps shared renderables in a vector of layers, one linked list per layer, and runs them through
 * update and draw. A renderable given to add waits in pending_ until update moves it into its
 * list, sets its owner_ and calls on_added. The same update then sorts the lists if needed and
 * removes dead members from layers that are not frozen. draw leaves the lists as they are and
 * skips the dead. Members lose their owner_ on the way out, whether through death, resize_layers
 * or clear.
 */
#include "game/gui/renderables/RenderableLayers.h"

#include "game/gui/renderables/BaseRenderable.h"
#include "kiln/graphics/Graphics.h"

#include <algorithm>

namespace orvel::kiln_game {

RenderableLayers::~RenderableLayers()
{
    clear();
}

void RenderableLayers::add(const Renderable& renderable, int32_t layer)
{
    pending_.emplace_back(renderable, layer);
}

void RenderableLayers::grow_to(int32_t index)
{
    // Layers only grow here: index 4 with two layers present makes five, the new ones visible and
    // updating. The index must not be negative, since the cast would turn it into a huge size.
    if (static_cast<size_t>(index) >= layers_.size())
        layers_.resize(static_cast<size_t>(index) + 1);
}

void RenderableLayers::merge_pending()
{
    if (pending_.empty())
        return;
    // Taken out first: an on_added that queues more waits for the next update.
    std::list<std::pair<Renderable, int32_t>> queue;
    queue.swap(pending_);
    for (auto& [renderable, index] : queue) {
        renderable->owner_ = this;
        grow_to(index);
        // Indexed afresh for each entry, because grow_to may move the layers in memory.
        layers_[static_cast<size_t>(index)].renderables.push_back(renderable);
        renderable->on_added();
    }
    needs_sort_ = true;
}

void RenderableLayers::sort_layer(std::list<Renderable>& list)
{
    const auto less = [](const BaseRenderable* a, const BaseRenderable* b) {
        return a->deep_level() < b->deep_level();
    };
    // Most frames change few levels: an ordered layer costs one walk.
    bool ordered = true;
    // Compares neighbours only. Equal levels count as ordered, since less is strict.
    for (auto it = list.begin(), next = it; it != list.end() && ordered; it = next)
        if (++next != list.end() && less(next->get(), it->get()))
            ordered = false;
    if (ordered)
        return;
    // A stable sort of the nodes through a vector (the list's own merge sort
    // chases pointers), then the nodes are relinked in that order.
    std::vector<std::list<Renderable>::iterator> nodes;
    nodes.reserve(list.size());
    for (auto it = list.begin(); it != list.end(); ++it)
        nodes.push_back(it);
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&](const auto& a, const auto& b) { return less(a->get(), b->get()); });
    // Splicing moves a node without copying its pointer or invalidating the stored iterators.
    // Levels 3, 1, 2 become 3, 2, 1, then 3, 1, 2, then 1, 2, 3 as nodes 1, 2 and 3 go to the end
    // in turn.
    for (const auto& node : nodes)
        list.splice(list.end(), list, node);
}

void RenderableLayers::update(float seconds)
{
    merge_pending();
    // Read after the merge, so new members are sorted in this update, and cleared before members
    // run, so a mark_for_sort made during their update is kept for the next one.
    const bool sort = needs_sort_;
    needs_sort_ = false;
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (sort)
            sort_layer(layers_[i].renderables);
        if (!layers_[i].updating)
            continue;
        auto& list = layers_[i].renderables;
        const int32_t minimum = layers_[i].min_deep_level;
        for (auto it = list.begin(); it != list.end();) {
            // Tested before the minimum level, so dead members below it are removed too.
            if ((*it)->is_dead()) {
                (*it)->owner_ = nullptr;
                it = list.erase(it);
                continue;
            }
            if ((*it)->deep_level() >= minimum)
                (*it)->update(seconds);
            ++it;
        }
    }
}

void RenderableLayers::draw(Kiln::Graphics* graphics)
{
    for (Layer& layer : layers_) {
        if (!layer.visible)
            continue;
        // Restored as it was, not through the setter, which would add the
        // Graphics' translation a second time.
        const Kiln::Rect saved = graphics->GetClipRect();
        bool narrowed = false;
        const ClipRange* range = layer.clip_range.get();
        // In a sorted layer the band is one unbroken run, so the clip changes at most twice. With
        // a band of 10 to 20 and levels 5, 10, 15, 30 it narrows before 10 and is restored before
        // 30.
        for (const Renderable& renderable : layer.renderables) {
            const int32_t level = renderable->deep_level();
            const bool inside = range && range->lowest_deep_level <= level && level <= range->highest_deep_level;
            if (inside && !narrowed) {
                graphics->ClipRect(range->x, range->y, range->width, range->height);
                narrowed = true;
            } else if (!inside && narrowed) {
                graphics->mClipRect = saved;
                narrowed = false;
            }
            if (!renderable->is_dead() && level >= layer.min_deep_level)
                renderable->draw(graphics);
        }
        // The band may reach the end of the list; without this the next layer would start with the
        // narrowed clip.
        if (narrowed)
            graphics->mClipRect = saved;
    }
}

void RenderableLayers::set_layer_visible(int32_t layer, bool visible)
{
    grow_to(layer);
    layers_[static_cast<size_t>(layer)].visible = visible;
}

void RenderableLayers::freeze_layer(int32_t layer, bool frozen)
{
    grow_to(layer);
    layers_[static_cast<size_t>(layer)].updating = !frozen;
}

void RenderableLayers::resize_layers(unsigned count)
{
    // Members may outlive their layer through other shared pointers, so their plain owner pointer
    // is cleared first. When the count grows, the loop does not run.
    for (size_t i = count; i < layers_.size(); ++i)
        for (const Renderable& renderable : layers_[i].renderables)
            renderable->owner_ = nullptr;
    layers_.resize(count);
}

void RenderableLayers::clear()
{
    // Queued renderables have not been given an owner_ by this object yet, so there is nothing to
    // detach.
    pending_.clear();
    // Moved out first, so that an on_die which touches the layers finds them empty.
    std::vector<Layer> layers;
    layers.swap(layers_);
    for (Layer& layer : layers)
        for (const Renderable& renderable : layer.renderables) {
            // Detached before die, so whatever die runs finds no owner.
            renderable->owner_ = nullptr;
            renderable->die();
        }
}

} // namespace orvel::kiln_game
