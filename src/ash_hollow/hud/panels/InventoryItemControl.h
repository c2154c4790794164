#pragma once
// The full-screen overlay of the scene's "show_inventory_item_screen": the
// item's 3D animation ("path") centred on the screen, on a rectangle at
// "root/gui/game_screens/inventory_item" (by default the whole screen). It
// takes every cursor event while open and is closed by a click outside the
// animation's box; the scene drops it then. A missing animation leaves an
// empty overlay that any click closes. Main thread only.
#include "ash_hollow/scene/LayerScreenMakers.h"

#include <memory>
#include <string>

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class InventoryItemControl : public ItemScreenView
{
public:
    InventoryItemControl(const std::string& animation, sun_vale::Scene& scene);
    ~InventoryItemControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    bool closed() const override;
    // The click area: left, top, right, bottom.
    orvel::math::Box2<int> box() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The scene's maker (ItemScreenMaker) for this overlay.
boost::shared_ptr<ItemScreenView> make_inventory_item_control(const std::string& path,
                                                              sun_vale::Scene& scene);

} // namespace orvel::kiln_game::ash_hollow
