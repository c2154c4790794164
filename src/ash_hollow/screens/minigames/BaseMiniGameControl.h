#pragma once
// orvel::kiln_game::ash_hollow::BaseMiniGameControl: the control that shows
// a mini-game and receives its input. It wants every event and offers each
// to its callback; on_start runs once the callback is set. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::ash_hollow {

class BaseMiniGameCallback;

class BaseMiniGameControl : public orvel::kiln::Control
{
public:
    BaseMiniGameControl();
    ~BaseMiniGameControl() override;

    // Stores the callback, then calls on_start.
    void set_callback(const boost::shared_ptr<BaseMiniGameCallback>& callback);
    const boost::shared_ptr<BaseMiniGameCallback>& callback() const { return callback_; }

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    // The callback's answer; not handled without a callback.
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

protected:
    virtual void on_start() {}

private:
    boost::shared_ptr<BaseMiniGameCallback> callback_;
};

} // namespace orvel::kiln_game::ash_hollow
