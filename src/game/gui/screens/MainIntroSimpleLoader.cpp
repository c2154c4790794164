/*
 * Turns an animation name into an intro, with load doing the work on the caller's thread or, by
 * way of start and run, on a thread the loader owns. The owner signals the thread through
 * stop_requested_; the thread answers through intro_ and loaded_.
 */
#include "game/gui/screens/MainIntroSimpleLoader.h"

#include "a3d/ResourceA3d.h"
#include "game/gui/screens/SimpleIntro.h"
#include "orvel/Exception.h"
#include "orvel/LogChannel.h"

#include <exception>

namespace orvel::kiln_game::gui {

MainIntroSimpleLoader::MainIntroSimpleLoader(const std::string& animation_name) : animation_name_(animation_name) {}

MainIntroSimpleLoader::~MainIntroSimpleLoader()
{
    // Destroying a std::thread that is still joinable ends the program, so it must be joined here
    // first.
    stop();
}

void MainIntroSimpleLoader::load()
{
    // A stop leaves the flag set, so a direct load returns at once until start or reset clears it.
    if (stop_requested_.load(std::memory_order_acquire))
        return;
    boost::shared_ptr<BaseIntro> intro = create_intro(kiln::load_a3d_animation(animation_name_));
    if (stop_requested_.load(std::memory_order_acquire))
        return;
    intro_ = intro;
    loaded_.store(true, std::memory_order_release);
}

void MainIntroSimpleLoader::start()
{
    // A thread that has finished stays joinable until it is joined, so a second start does nothing
    // before stop or reset.
    if (thread_.joinable())
        return;
    stop_requested_.store(false, std::memory_order_release);
    thread_ = std::thread([this] { run(); });
}

void MainIntroSimpleLoader::run() noexcept
{
    // An exception leaving this thread would end the program; an intro that
    // cannot be loaded is reported and the loader simply never reports loaded.
    std::string reason;
    try {
        load();
        return;
    } catch (...) {
        reason = orvel::current_exception_reason();
    }
    if (LogMessage m = default_error_log().message(); m.stream)
        *m.stream << "Intro " << animation_name_ << " not loaded: " << reason << std::endl;
}

void MainIntroSimpleLoader::stop()
{
    if (!thread_.joinable())
        return;
    stop_requested_.store(true, std::memory_order_release);
    thread_.join();
}

void MainIntroSimpleLoader::reset()
{
    if (is_loaded()) {
        // The thread has done its work; only its end is waited for.
        if (thread_.joinable())
            thread_.join();
    } else {
        stop();
    }
    // The thread is joined by now, so the members it reads and writes can be cleared without a
    // lock.
    loaded_.store(false, std::memory_order_release);
    stop_requested_.store(false, std::memory_order_release);
    intro_.reset();
    animation_name_.clear();
}

void MainIntroSimpleLoader::result(boost::shared_ptr<BaseIntro>& intro)
{
    // Asking too early empties the caller's pointer, so an older intro is not mistaken for this
    // one.
    if (is_loaded())
        intro = intro_;
    else
        intro.reset();
}

boost::shared_ptr<BaseIntro>
MainIntroSimpleLoader::create_intro(const boost::shared_ptr<kiln::a3d::Animation>& animation)
{
    return boost::shared_ptr<BaseIntro>(new SimpleIntro(animation));
}

} // namespace orvel::kiln_game::gui
