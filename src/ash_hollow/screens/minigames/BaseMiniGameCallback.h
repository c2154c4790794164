#pragma once
// orvel::kiln_game::ash_hollow::BaseMiniGameCallback: what a running
// mini-game calls back into: it reports completion or leaving, reaches its
// resources, its property holder and its name, and is offered the input its
// control receives. Main thread only.

#include "orvel_kiln_gui/controls/Event.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}

namespace orvel::kiln_game::ash_hollow {

class BaseMiniGameResources;

class BaseMiniGameCallback
{
public:
    BaseMiniGameCallback() = default;
    virtual ~BaseMiniGameCallback() = default;
    BaseMiniGameCallback(const BaseMiniGameCallback&) = delete;
    BaseMiniGameCallback& operator=(const BaseMiniGameCallback&) = delete;

    virtual void set_complete(bool complete) = 0;
    virtual void set_leave(bool leave) = 0;
    virtual void set_available(bool available) = 0;
    virtual void set_design_mode(bool design_mode) = 0;
    virtual const boost::shared_ptr<BaseMiniGameResources>& resources() const = 0;
    virtual orvel::kiln::KilnPropertyHolder* property_holder() = 0;
    virtual std::string name() const = 0;
    virtual bool is_complete() const = 0;
    virtual bool is_leave() const = 0;
    virtual bool is_available() const = 0;
    virtual bool is_design_mode() const = 0;
    virtual orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) = 0;
};

} // namespace orvel::kiln_game::ash_hollow
