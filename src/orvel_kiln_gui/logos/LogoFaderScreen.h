#pragma once
// orvel::kiln::LogoFaderScreen: plays a queue of start-up logos over a
// black window. Each logo fades in, stays and fades out; the logos advance
// one update step per update that follows a drawn frame, so nothing moves
// while no frames are drawn. When the queue runs dry the screen asks
// next_logo for more; with none it calls the finished callback, or closes
// itself when none is set. A click or key press skips all logos once the
// screen is skippable. Main thread only.

#include <memory>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "orvel_kiln_gui/screens/BasicScreen.h"

namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln {

class LogoFaderScreen : public BasicScreen
{
public:
    LogoFaderScreen();
    ~LogoFaderScreen() override;

    void on_open() override;
    void load_resources() override;
    void unload_resources() override;
    void on_calculate() override;
    void draw(Kiln::Graphics* graphics) override;
    // Asked for more logos whenever the queue is empty.
    virtual void next_logo();

    void add_logo(const boost::shared_ptr<a3d::Animation>& animation);
    void add_logo(const boost::shared_ptr<Kiln::MemoryImage>& image);
    // Defaults: show 2 s (also the default fade-in), fade 2 s (the default
    // fade-out and the divisor of both fades' opacity).
    void set_show_time(float seconds);
    void set_fade_time(float seconds);
    float fade_time() const;
    void set_skippable(bool skippable);
    void clear_skippable() { set_skippable(false); }
    void set_finished_callback(const boost::function<void()>& callback);

    // What the tests and tools watch: 0 idle, 1 fading in, 2 showing,
    // 3 fading out; the remaining time of the phase; the queued logos.
    int phase() const;
    float time_left() const;
    std::size_t logo_count() const;
    bool skippable() const;
    // The cancel action (a click or key press).
    void cancel();

    struct Impl;

private:
    void finish();
    void advance();

    std::unique_ptr<Impl> m_impl;
};

} // namespace orvel::kiln
