#pragma once
// orvel::kiln_game::gui::LoadingScreen: the engine's resource-group loading
// screen whose progress is shown by a progress renderable instead of the
// engine's own bar. Main thread only.
#include "orvel_kiln_gui/screens/GrmLoadingScreen.h"
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game {
class BaseProgressRenderable;
}

namespace orvel::kiln_game::gui {

class LoadingScreen : public kiln::GrmLoadingScreen
{
public:
    explicit LoadingScreen(const boost::shared_ptr<BaseProgressRenderable>& progress_renderable);
    ~LoadingScreen() override;

    // Advances the renderable by the frame time, then the engine's step.
    void on_calculate() override;
    void draw(Kiln::Graphics* graphics) override;
    void on_progress(float shown_progress) override;

    const boost::shared_ptr<BaseProgressRenderable>& progress_renderable() const { return progress_renderable_; }

private:
    boost::shared_ptr<BaseProgressRenderable> progress_renderable_;
};

} // namespace orvel::kiln_game::gui
