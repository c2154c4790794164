#pragma once
// Loads the intro of the main menu, on the calling thread (load) or on a
// thread of its own (start). The owner polls is_loaded on the main thread,
// takes result once it is true and then calls reset; it calls reset (or
// stop) before it lets the loader go, so no loading thread outlives it.
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::gui {

class BaseIntro;

class MainIntroLoader
{
public:
    virtual ~MainIntroLoader() = default;
    virtual void load() = 0;
    virtual void start() = 0;
    virtual void reset() = 0;
    virtual void stop() = 0;
    virtual bool is_loaded() = 0;
    virtual void result(boost::shared_ptr<BaseIntro>& intro) = 0;
};

} // namespace orvel::kiln_game::gui
