#pragma once
// A control that owns renderable layers and draws them. Time given through
// add_time is only spent when the control draws: the layers are updated by
// the whole time since the last draw, so a hidden control keeps its
// renderables still and catches up in one step when it is drawn again.
// Main thread only.
#include "game/gui/renderables/RenderableLayers.h"
#include "orvel_kiln_gui/controls/Control.h"
#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace orvel::kiln_game::gui {

class RenderLayerControl : public kiln::Control
{
public:
    RenderLayerControl() = default;
    ~RenderLayerControl() override;

    void add_time(float seconds) { pending_time_ += seconds; }
    void add_renderable(const boost::shared_ptr<BaseRenderable>& renderable, std::int32_t layer);
    void set_layer_visible(std::int32_t layer, bool visible);
    void freeze_layer(std::int32_t layer, bool frozen);

    RenderableLayers& layers() { return layers_; }
    float pending_time() const { return pending_time_; }

    // Updates the layers by the pending time, clears it, then draws them.
    void on_draw(Kiln::Graphics* graphics) override;

private:
    RenderableLayers layers_;
    float pending_time_ = 0.0f;
};

} // namespace orvel::kiln_game::gui
