#pragma once
// The window-sized control a building puts up while the resource group of
// its screen loads: a small looping animation follows the pointer in its
// place, every pointer event is taken, and once the application's resource
// manager has no loading work left the pointer comes back and the
// completion callback runs, once, on the main thread. While a demo that the
// command line named is recorded or played, the construction waits for that
// work instead, so the first update calls back. The application's loading mode lasts from
// construction to destruction. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln::a3d {
class AnimationRender;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

class LoadingControl : public orvel::kiln::Control
{
public:
    // Waits for `group` (the owner scene's dispatcher gets the cursor
    // actions). Without a resource manager there is nothing to wait for.
    LoadingControl(logic::BaseScene& owner, const std::string& group);
    ~LoadingControl() override;

    virtual void set_callback(const boost::function<void()>& done);

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    bool is_done() const { return done_; }
    const std::string& group() const { return group_; }
    const kiln::a3d::AnimationRender* animation() const { return animation_.get(); }

protected:
    // For stand-ins of tests: waits for nothing and shows nothing.
    LoadingControl();

private:
    void set_cursor(const char* name);

    logic::BaseScene* owner_ = nullptr;
    std::string group_;
    boost::function<void()> callback_;
    boost::shared_ptr<kiln::a3d::AnimationRender> animation_;
    bool done_ = false;
    bool loading_mode_ = false;
};

} // namespace orvel::kiln_game::sun_vale
