#pragma once
// What both layers' town-frame benches need of the game screen: a way to give
// the test application the frame's size, and the screen's three render
// layers filled as the game screen fills them, from the session's
// "add_renderable" actions.

#include "DeviceTestHost.h"
#include "kiln_app/KilnAppTestSupport.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/RenderLayerControl.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/screens/GameGuiActions.h"
#include "kiln/graphics/Graphics.h"

#include <array>
#include <cstddef>
#include <memory>

namespace town_bench {

struct TownBenchWindow : app_test::ClockApp
{
    static void size(app_test::ClockApp& app, int width, int height)
    {
        app.*(&TownBenchWindow::mWidth) = width;
        app.*(&TownBenchWindow::mHeight) = height;
    }
};

struct TownLayers
{
    std::array<orvel::kiln_game::gui::RenderLayerControl, 3> layers;
    std::unique_ptr<orvel::kiln_game::logic::PacketActionRegistrator> registrator;
    int added = 0;

    void listen(orvel::kiln_game::logic::ActionDispatcher& dispatcher)
    {
        using namespace orvel::kiln_game;
        registrator = std::make_unique<logic::PacketActionRegistrator>(&dispatcher);
        registrator->register_action(gui::add_renderable_action, [this](const logic::BaseAction& action) {
            const auto& add = static_cast<const AddRenderableEvent&>(action);
            if (add.group >= 0 && add.group < int(layers.size())) {
                layers[std::size_t(add.group)].add_renderable(add.renderable, add.layer);
                ++added;
            }
        });
    }
    void draw(Kiln::Graphics* graphics, float seconds)
    {
        for (orvel::kiln_game::gui::RenderLayerControl& layer : layers) {
            layer.add_time(seconds);
            layer.on_draw(graphics);
        }
    }
};

} // namespace town_bench
