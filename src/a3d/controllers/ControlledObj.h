#pragma once
// Scene elements that own an ordered list of controllers. Copy construction
// clones the controllers through their factories (the clones target the new
// object, in reverse order); copy assignment shares the same controllers.

#include "a3d/controllers/Controller.h"
#include "orvel/Object.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace orvel::g {

using ControllerList = std::list<boost::shared_ptr<Controller>>;

class ControlledObjMixin
{
public:
    ControlledObjMixin() = default;
    virtual void remove_controller(Controller* controller);
    virtual ~ControlledObjMixin() = default;

    void write_controllers(io::OStream& stream) const;
    // Appends the controllers read (a skipped type leaves a null entry).
    void read_controllers(io::IStream& stream);
    // Runs the list: null entries are skipped, dropped ones erased.
    void update_controllers(float time, ControlledObj* owner);
    ControllerList::iterator add_controller(const boost::shared_ptr<Controller>& controller,
                                            ControlledObj* owner);

    ControllerList controllers;
};

class ControlledObj : public io::Object, public ControlledObjMixin
{
public:
    ControlledObj() = default;
    ControlledObj(const ControlledObj& other);
    ControlledObj& operator=(const ControlledObj& other);

    void write(io::OStream& stream) const override { write_controllers(stream); }
    void read(io::IStream& stream) override { read_controllers(stream); }
    virtual ControllerList::iterator add_controller(const boost::shared_ptr<Controller>& controller)
    {
        return ControlledObjMixin::add_controller(controller, this);
    }
    virtual void update(float time) { update_controllers(time, this); }
};

// The registered type name of the controller's dynamic class.
std::string controller_type_name(const Controller* controller);

// A copy of the controller made by the factory registered under its type
// name; throws orvel::FactoryExc when there is none.
boost::shared_ptr<Controller> clone_controller(const Controller& controller);

} // namespace orvel::g
