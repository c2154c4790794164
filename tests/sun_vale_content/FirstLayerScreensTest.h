#pragma once
// The first layer's screens tests (balloons, panels, screens, shown names):
// the content fixture over the first layer's own hooks and game, and frames
// run as the application runs them.
#include "sun_vale_content/ContentScreensFixture.h"

#include "game/logic/Game.h"
#include "sun_vale/app/SunValeHooks.h"
#include "sun_vale/scene/Scene.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

class FirstLayerScreensTest : public ContentScreensFixture<::testing::Test>
{
protected:
    // In SetUp, over content packed into `packages`: a window `width` x 768.
    void set_up_first_layer(const std::filesystem::path& packages, int width,
                            bool create_missing_texts = false)
    {
        ContentScreensLayer layer;
        layer.install_hooks = &orvel::kiln_game::sun_vale::install_game_layer_hooks;
        layer.make_game = [] { return boost::make_shared<orvel::kiln_game::sun_vale::Game>(); };
        layer.create_missing_texts = create_missing_texts;
        set_up_screens(packages, layer, width);
    }

    // Frames of 10 ms of game time each, so that windows slide in, balloons
    // fall in and panels build their buttons.
    void run_frames(int frames)
    {
        Kiln::WidgetManager* widgets = widget_manager();
        for (int i = 0; i < frames; ++i) {
            town_->update(0.01f);
            system_->calculate();
            widgets->UpdateFrame();
        }
    }

    orvel::kiln_game::sun_vale::Scene& scene() { return *town_->scene; }
};

} // namespace sun_vale_test
