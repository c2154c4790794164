#pragma once
// The concrete input events the input processor makes. Every one refers to
// the processor's Input (through BasicEvent) and adds only its own values;
// controls tell them apart by dynamic type. Cursor events read the cursor
// position from the Input, which the processor keeps current.

#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Event.h"
#include "orvel_kiln_gui/screens/Input.h"

namespace orvel::kiln {

class BasicEvent
{
public:
    explicit BasicEvent(const Input& input) : input_(&input) {}
    const Input& input() const { return *input_; }
    bool key_down(int key) const { return input_->key_pressed(key); }
    orvel::math::Point2<int> position() const { return input_->cursor_position(); }

private:
    const Input* input_;
};

class CursorEvent : public events::CursorEvent, public BasicEvent
{
public:
    explicit CursorEvent(const Input& input) : BasicEvent(input) {}
};

class PositionEvent : public CursorEvent
{
public:
    PositionEvent(const Input& input, orvel::math::Point2<int> movement) : CursorEvent(input), movement_(movement) {}
    // New position minus the one before.
    orvel::math::Point2<int> movement() const { return movement_; }

private:
    orvel::math::Point2<int> movement_;
};

#define ORVEL_KILN_PLAIN_CURSOR_EVENT(Name)                                                                   \
    class Name : public CursorEvent                                                                         \
    {                                                                                                       \
    public:                                                                                                 \
        explicit Name(const Input& input) : CursorEvent(input) {}                                           \
    };

ORVEL_KILN_PLAIN_CURSOR_EVENT(SelectPressEvent)
ORVEL_KILN_PLAIN_CURSOR_EVENT(SelectReleaseEvent)
ORVEL_KILN_PLAIN_CURSOR_EVENT(OpenEventA)
ORVEL_KILN_PLAIN_CURSOR_EVENT(ContextPressEvent)
ORVEL_KILN_PLAIN_CURSOR_EVENT(ContextReleaseEvent)
ORVEL_KILN_PLAIN_CURSOR_EVENT(ContextOpenEvent)
ORVEL_KILN_PLAIN_CURSOR_EVENT(MiddlePressEvent)
ORVEL_KILN_PLAIN_CURSOR_EVENT(MiddleReleaseEvent)

#undef ORVEL_KILN_PLAIN_CURSOR_EVENT

class WheelEvent : public CursorEvent
{
public:
    WheelEvent(const Input& input, int32_t delta) : CursorEvent(input), delta_(delta) {}
    // Wheel steps times 120.
    int32_t delta() const { return delta_; }

private:
    int32_t delta_;
};

class KeyboardEvent : public events::KeyboardEvent, public BasicEvent
{
public:
    explicit KeyboardEvent(const Input& input) : BasicEvent(input) {}
};

class KeyEvent : public KeyboardEvent
{
public:
    KeyEvent(const Input& input, int32_t key, int32_t value) : KeyboardEvent(input), key_(key), value_(value) {}
    // The framework's key code (27 Escape, 13 Enter).
    int32_t key() const { return key_; }
    int32_t value() const { return value_; }

private:
    int32_t key_;
    int32_t value_;
};

class KeyPressEvent : public KeyEvent
{
public:
    KeyPressEvent(const Input& input, int32_t key) : KeyEvent(input, key, 1) {}
};

class KeyReleaseEvent : public KeyEvent
{
public:
    KeyReleaseEvent(const Input& input, int32_t key) : KeyEvent(input, key, 0) {}
};

class CharEvent : public KeyboardEvent
{
public:
    // Keeps the low byte of the character code.
    CharEvent(const Input& input, int character)
        : KeyboardEvent(input), character_(static_cast<unsigned char>(character & 0xFF))
    {
    }
    unsigned char character() const { return character_; }
    unsigned char second() const { return 1; }

private:
    unsigned char character_;
};

} // namespace orvel::kiln
