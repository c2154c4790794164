/*
 * Keeps the controller list of a scene element: streams it, runs it and copies it. Writing and
 * cloning both go through the type name of a controller's dynamic class, so a class needs a
 * registered name for the first and also a factory for the second. Reading hands ownership of each
 * new object to the list.
 */
#include "a3d/controllers/ControlledObj.h"

#include "orvel/AbstractFactory.h"
#include "orvel/FactoryExc.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "win/type_names.h"

#include <typeinfo>

namespace orvel::g {

void ControlledObjMixin::remove_controller(Controller* controller)
{
    for (auto it = controllers.begin(); it != controllers.end(); ++it)
        if (it->get() == controller) {
            // Erasing drops the list's reference, which destroys the controller if nobody else
            // holds it. The iterator is invalid afterwards, hence the return.
            controllers.erase(it);
            return;
        }
}

void ControlledObjMixin::write_controllers(io::OStream& s) const
{
    // Null entries are counted and written too, so the count matches what follows.
    s.write_raw32(static_cast<std::int32_t>(controllers.size()));
    for (const auto& c : controllers)
        s.write_object(c.get(), controller_type_name(c.get()));
}

void ControlledObjMixin::read_controllers(io::IStream& s)
{
    std::uint32_t count = 0;
    s.read_raw32(count);
    // The stream state is tested on each pass, so a damaged, huge count ends with the data.
    for (std::uint32_t i = 0; i < count && s.good(); ++i) {
        bool is_new = false;
        io::Object* object = s.read_object(nullptr, is_new);
        if (object && !is_new) {
            // The list owns its controllers: a second reference to an object
            // read before would give it two owners.
            s.add_state_text(io::Stream::failed, "A controller list repeats an object read before.");
            return;
        }
        Controller* c = dynamic_cast<Controller*>(object);
        if (object && !c) {
            // Later references in the stream may still name it, so the
            // stream keeps it until it closes.
            s.adopt_object(object);
            s.add_state_text(io::Stream::failed,
                             "A controller list holds an object that is not a controller.");
            return;
        }
        controllers.push_back(boost::shared_ptr<Controller>(c));
    }
}

void ControlledObjMixin::update_controllers(float time, ControlledObj* owner)
{
    for (auto it = controllers.begin(); it != controllers.end();) {
        Controller* c = it->get();
        if (!c) {
            ++it;
            continue;
        }
        if (c->dropped) {
            // A dropped controller is removed before it can run again; erase returns the next
            // entry.
            it = controllers.erase(it);
            continue;
        }
        // Set on each pass because copy assignment lets several owners share a controller:
        // whichever owner updates now is the target.
        c->target = owner;
        c->update(time);
        ++it;
    }
}

ControllerList::iterator ControlledObjMixin::add_controller(const boost::shared_ptr<Controller>& controller,
                                                            ControlledObj* owner)
{
    if (controller)
        controller->target = owner;
    // New controllers go to the front and so run first, while read_controllers appends to keep the
    // stored order.
    controllers.push_front(controller);
    return controllers.begin();
}

ControlledObj::ControlledObj(const ControlledObj& other) : io::Object(other), ControlledObjMixin()
{
    // Adding to the front reverses the list: A, B becomes B, A. During construction the virtual
    // call reaches ControlledObj's own version, not an override in a derived class.
    for (const auto& c : other.controllers)
        add_controller(c ? clone_controller(*c) : boost::shared_ptr<Controller>());
}

ControlledObj& ControlledObj::operator=(const ControlledObj& other)
{
    // Targets are not changed here; the next update sets them.
    if (this != &other)
        controllers = other.controllers;
    return *this;
}

std::string controller_type_name(const Controller* controller)
{
    // typeid of the dereferenced pointer gives the dynamic class. A null entry has none and is
    // given the base class name.
    return controller ? platform::type_name(typeid(*controller)) : platform::type_name(typeid(Controller));
}

boost::shared_ptr<Controller> clone_controller(const Controller& controller)
{
    const std::string name = controller_type_name(&controller);
    AbstractFactory* factory = AbstractFactory::find(name);
    if (!factory)
        throw_factory_exception(("Factory<" + name + "> not found").c_str());
    void* storage = factory->allocate();
    if (!storage)
        throw_factory_exception("o::Factory::allocate(): out of memory");
    try {
        // Copy-constructs into raw storage. If that throws there is no object to destroy, so the
        // storage alone is returned before the exception goes on.
        factory->uninitialized_copy(storage, &controller);
    } catch (...) {
        factory->deallocate(storage);
        throw;
    }
    return boost::shared_ptr<Controller>(dynamic_cast<Controller*>(factory->object_of(storage)));
}

} // namespace orvel::g
