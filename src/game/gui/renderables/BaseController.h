#pragma once
// orvel::kiln_game::BaseController: a time-driven object. Its owner calls
// on_update once a frame and drops it once it reports finished. Main thread
// only.

namespace orvel::kiln_game {

class BaseController
{
public:
    BaseController() = default;
    virtual ~BaseController() = default;
    BaseController(const BaseController&) = delete;
    BaseController& operator=(const BaseController&) = delete;

    virtual void on_update(float seconds) = 0;

    void finish() { finished_ = true; }
    bool is_finished() const { return finished_; }

private:
    bool finished_ = false;
};

} // namespace orvel::kiln_game
