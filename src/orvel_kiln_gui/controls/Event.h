#pragma once
// The base of the GUI's input events and the two answers a control gives
// about one. An event carries a shared handled mark: 0 while no control has
// handled it, afterwards the identity of the first control whose handle
// answered yes. The identity is pointer-sized, so it names a control on any
// platform. Main thread only; an event lives for one dispatch.

#include <cstdint>
#include <memory>

namespace orvel::kiln {

class Control;

// The identity a control is recorded under in the handled mark.
using ControlId = std::uintptr_t;
ControlId control_id(const Control* control);

struct AcceptResult
{
    bool value = false;
    AcceptResult() = default;
    AcceptResult& set(bool accepted)
    {
        value = accepted;
        return *this;
    }
    explicit operator bool() const { return value; }
};

struct HandleResult
{
    bool value = false;
    HandleResult() = default;
    HandleResult(bool handled) : value(handled) {}
    HandleResult& set(bool handled)
    {
        value = handled;
        return *this;
    }
    explicit operator bool() const { return value; }
};

namespace events {

class Event
{
public:
    explicit Event(ControlId handled = 0) : handled_(std::make_shared<ControlId>(handled)) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    virtual ~Event() = default;

    // 0 while unhandled; else the first handling control's identity.
    ControlId handled() const { return *handled_; }
    // The mark is shared by the dispatch, so a const event can be marked.
    void set_handled(ControlId id) const { *handled_ = id; }

private:
    std::shared_ptr<ControlId> handled_;
};

// Classifying bases of the cursor and keyboard events.
class CursorEvent : public Event
{
};

class KeyboardEvent : public Event
{
};

} // namespace events
} // namespace orvel::kiln
