/*
 * Passes renderables and layer settings on to its layers and spends the gathered time when drawn.
 * Three add_time calls of 0.02 before a draw become one update of 0.06.
 */
#include "game/gui/renderables/RenderLayerControl.h"

namespace orvel::kiln_game::gui {

RenderLayerControl::~RenderLayerControl() = default;

void RenderLayerControl::add_renderable(const boost::shared_ptr<BaseRenderable>& renderable, std::int32_t layer)
{
    layers_.add(renderable, layer);
}

void RenderLayerControl::set_layer_visible(std::int32_t layer, bool visible)
{
    layers_.set_layer_visible(layer, visible);
}

void RenderLayerControl::freeze_layer(std::int32_t layer, bool frozen)
{
    layers_.freeze_layer(layer, frozen);
}

void RenderLayerControl::on_draw(Kiln::Graphics* graphics)
{
    layers_.update(pending_time_);
    // Cleared so that the next draw does not spend the same time again.
    pending_time_ = 0.0f;
    layers_.draw(graphics);
}

} // namespace orvel::kiln_game::gui
