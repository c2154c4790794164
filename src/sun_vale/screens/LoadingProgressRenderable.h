#pragma once
// The game screen's picture while a game loads: black, a looping animation
// running on its own clock and above it a second animation whose moment
// follows the loading progress from its start (0) to its end (1). After
// each picture the drawing thread pauses (50 ms unless another pause is
// installed), leaving time to the game screen's loading thread.
#include "game/gui/renderables/BaseProgressRenderable.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln_game::sun_vale {

class LoadingProgressRenderable : public BaseProgressRenderable
{
public:
    using Pause = boost::function<void(int milliseconds)>;

    LoadingProgressRenderable();
    // Given animations (either may be empty) and pause, for tests.
    LoadingProgressRenderable(const boost::shared_ptr<kiln::a3d::Animation>& not_cyclic,
                              const boost::shared_ptr<kiln::a3d::Animation>& cyclic, const Pause& pause);
    ~LoadingProgressRenderable() override;

    float clock() const { return clock_; }
    // The moment of the not-cyclic animation shown at the current progress.
    float not_cyclic_time() const;
    const boost::shared_ptr<kiln::a3d::Animation>& not_cyclic() const { return not_cyclic_; }
    const boost::shared_ptr<kiln::a3d::Animation>& cyclic() const { return cyclic_; }

    // The pause of every new renderable (the second layer's loading picture
    // takes it too); an empty one restores 50 ms of sleep.
    static void set_default_pause(const Pause& pause);
    // The installed pause, else the sleep.
    static Pause default_pause();

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    float clock_ = 0;
    boost::shared_ptr<kiln::a3d::Animation> not_cyclic_;
    boost::shared_ptr<kiln::a3d::Animation> cyclic_;
    Pause pause_;
};

boost::shared_ptr<LoadingProgressRenderable> make_loading_progress_renderable();
// Makes the first layer's game screen show this picture while it loads.
void install_loading_progress_renderable();

} // namespace orvel::kiln_game::sun_vale
