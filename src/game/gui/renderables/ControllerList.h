#pragma once
// orvel::kiln_game::ControllerList: drives a set of controllers frame by
// frame. Added controllers wait until the next update (so a controller may
// add others while it runs); a finished controller is dropped at the update
// after it finished. Main thread only.

#include <boost/shared_ptr.hpp>

#include <list>

namespace orvel::kiln_game {

class BaseController;

class ControllerList
{
public:
    using Controller = boost::shared_ptr<BaseController>;

    void add(const Controller& controller) { pending_.push_back(controller); }
    // Moves the added controllers in, then drops the finished ones and
    // updates the others, in order.
    void update(float seconds);
    // Moves the added controllers in, finishes every one and drops them all.
    void finish_all();

    size_t size() const { return active_.size() + pending_.size(); }
    bool empty() const { return size() == 0; }

private:
    void take_pending();

    std::list<Controller> active_;
    std::list<Controller> pending_;
};

} // namespace orvel::kiln_game
