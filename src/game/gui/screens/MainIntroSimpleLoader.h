#pragma once
// Loads one 3D animation and makes a SimpleIntro of it. The loading thread
// writes the intro and only then publishes `loaded` (release); the main
// thread reads the intro only after it has seen `loaded` (acquire). A load
// cannot be interrupted, so stop asks the thread to drop its result and
// waits for it: a stopped loader never reports loaded, and no thread is
// ever killed. A load that throws on the thread is logged and the loader
// stays not loaded. The destructor stops a running thread.
#include "game/gui/screens/MainIntroLoader.h"
#include <atomic>
#include <boost/shared_ptr.hpp>
#include <string>
#include <thread>

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln_game::gui {

class MainIntroSimpleLoader : public MainIntroLoader
{
public:
    explicit MainIntroSimpleLoader(const std::string& animation_name);
    ~MainIntroSimpleLoader() override;
    MainIntroSimpleLoader(const MainIntroSimpleLoader&) = delete;
    MainIntroSimpleLoader& operator=(const MainIntroSimpleLoader&) = delete;

    // Loads the animation through the application's resource manager, makes
    // the intro and sets loaded (unless a stop was asked meanwhile).
    void load() override;
    // Starts the loading thread unless one is known.
    void start() override;
    // Joins a finished thread, stops an unfinished one, then clears
    // everything (thread, loaded, intro, name).
    void reset() override;
    // Asks a running thread to drop its result and waits for it to end.
    void stop() override;
    bool is_loaded() override { return loaded_.load(std::memory_order_acquire); }
    // The intro once loaded, else empty.
    void result(boost::shared_ptr<BaseIntro>& intro) override;

    virtual boost::shared_ptr<BaseIntro> create_intro(const boost::shared_ptr<kiln::a3d::Animation>& animation);

    bool has_thread() const { return thread_.joinable(); }
    const std::string& animation_name() const { return animation_name_; }

private:
    // The thread's body: load, with whatever it throws logged.
    void run() noexcept;

    std::string animation_name_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> stop_requested_{false};
    std::thread thread_;
    boost::shared_ptr<BaseIntro> intro_;
};

} // namespace orvel::kiln_game::gui
