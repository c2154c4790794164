#pragma once
// orvel::kiln_game::ash_hollow::AHLoadingProgressRenderable: the second
// layer's picture while a screen loads: black, an animation whose moment
// follows the loading progress from its first frame (0) to its last (1),
// and above it a second animation running on the renderable's own clock.
// After each picture the main thread pauses (50 ms unless another pause is
// installed, with sun_vale::LoadingProgressRenderable::set_default_pause, for
// both layers' pictures), which leaves the processor to the loading threads.
//
// The animations are read when the picture is first drawn or asked about,
// not when it is made: the main menu makes one for every start and most
// starts load too little to show it, and its pictures cost the start a
// fifth of its time. They record into the resource group that was current
// when the picture was made, as they did when it read them at once.
#include "game/gui/renderables/BaseProgressRenderable.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>

namespace orvel::kiln::a3d {
class Animation;
}
namespace orvel::resources {
class Group;
}

namespace orvel::kiln_game::ash_hollow {

class AHLoadingProgressRenderable : public BaseProgressRenderable
{
public:
    using Pause = boost::function<void(int milliseconds)>;

    // Loads both animations from the data folder when first needed.
    AHLoadingProgressRenderable();
    // Given animations (either may be empty) and pause, for tests.
    AHLoadingProgressRenderable(const boost::shared_ptr<kiln::a3d::Animation>& progress_animation,
                                const boost::shared_ptr<kiln::a3d::Animation>& cyclic_animation,
                                const Pause& pause);
    ~AHLoadingProgressRenderable() override;

    float elapsed() const { return elapsed_; }
    // The moment of the progress animation shown at the current progress.
    float progress_time() const;
    const boost::shared_ptr<kiln::a3d::Animation>& progress_animation() const;
    const boost::shared_ptr<kiln::a3d::Animation>& cyclic_animation() const;
    // Whether the animations have been read (given ones count as read).
    bool animations_loaded() const { return loaded_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    void load_animations() const;

    float elapsed_ = 0;
    // Read on first use (load_animations), hence mutable.
    mutable boost::shared_ptr<kiln::a3d::Animation> progress_animation_;
    mutable boost::shared_ptr<kiln::a3d::Animation> cyclic_animation_;
    mutable bool loaded_ = true;
    // The resource group current when the picture was made.
    std::shared_ptr<resources::Group> group_;
    Pause pause_;
};

boost::shared_ptr<AHLoadingProgressRenderable> make_loading_progress();
// Makes the game screens show this picture while they load.
void install_ah_loading_progress_renderable();

} // namespace orvel::kiln_game::ash_hollow
