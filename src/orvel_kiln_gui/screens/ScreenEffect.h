#pragma once
// orvel::kiln::ScreenEffect: an effect a basic screen may show while it is
// installed or before it closes (its create_effect and create_close_effect
// hooks). While one is installed its screen's effect control covers the
// screen and takes every event. Every operation is empty here; no screen of
// the engine makes one yet. Main thread only.

namespace Kiln {
class Graphics;
}

namespace orvel::kiln {

class BasicScreen;
class ScreenEffectControl;

class ScreenEffect
{
public:
    explicit ScreenEffect(BasicScreen* screen) : screen_(screen) {}
    ScreenEffect(const ScreenEffect&) = delete;
    ScreenEffect& operator=(const ScreenEffect&) = delete;
    virtual ~ScreenEffect() = default;

    // Called when the effect is removed.
    virtual void stop() {}
    // Called when the effect is installed.
    virtual void start() {}
    virtual bool is_running() { return false; }
    virtual void update(float /*seconds*/) {}
    virtual void draw(Kiln::Graphics* /*graphics*/) {}

    BasicScreen* screen() const { return screen_; }
    ScreenEffectControl* control() const { return control_; }
    void set_control(ScreenEffectControl* control) { control_ = control; }
    bool running() const { return running_; }
    void set_running(bool running) { running_ = running; }

private:
    BasicScreen* screen_;
    ScreenEffectControl* control_ = nullptr;
    bool running_ = false;
};

} // namespace orvel::kiln
