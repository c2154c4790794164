/*
 * Feeds raw mouse, wheel and key calls to a screen system's input processor and compares the
 * events that reach a control on the top screen. The fixture pushes one screen, runs calculate,
 * then attaches a recorder, which turns each event into a short line of text in arrival order. The
 * last test needs no screen: it checks the registries that hand out integer ids for edit box and
 * slide bar targets and pass listener calls on to the target behind an id.
 */
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <typeinfo>

#include "orvel_kiln_gui/controls/WidgetRegistries.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

namespace {

using namespace gui_test;
using namespace orvel::kiln;

// Records the class of each event and what the input state said meanwhile.
class Recorder : public Control
{
public:
    AcceptResult accepts(const events::Event&) override { return AcceptResult().set(true); }
    HandleResult handle(const events::Event& event) override
    {
        // The text typeid gives depends on the implementation and may be mangled, so it is
        // searched for a known class name, which then replaces it. An event class not in the list
        // keeps its raw typeid text.
        std::string name = typeid(event).name();
        const size_t at = name.find("Event");
        const std::string classes[] = {"PositionEvent",     "SelectPressEvent",   "SelectReleaseEvent",
                                       "OpenEventA",        "ContextPressEvent",  "ContextReleaseEvent",
                                       "ContextOpenEvent",  "MiddlePressEvent",   "MiddleReleaseEvent",
                                       "WheelEvent",        "KeyPressEvent",      "KeyReleaseEvent",
                                       "CharEvent"};
        (void)at;
        // No listed name contains another, so the order of the list does not change which one is
        // found.
        for (const std::string& c : classes)
            if (name.find(c) != std::string::npos)
                name = c;
        if (auto* position = dynamic_cast<const PositionEvent*>(&event))
            name += " " + std::to_string(position->movement().x) + "," + std::to_string(position->movement().y);
        if (auto* wheel = dynamic_cast<const WheelEvent*>(&event))
            name += " " + std::to_string(wheel->delta());
        // The key state is asked while the event is still being handled. It shows the state before
        // the event: a press reads as up and a release as held.
        if (auto* key = dynamic_cast<const KeyEvent*>(&event))
            name += std::string(" ") + std::to_string(key->key()) + (key->key_down(key->key()) ? " held" : " up");
        if (auto* ch = dynamic_cast<const CharEvent*>(&event))
            name += " " + std::to_string(int(ch->character()));
        seen.push_back(name);
        return HandleResult(false);
    }
    std::vector<std::string> seen;
};

class ProcessorTest : public testing::Test
{
protected:
    ProcessorTest() : system(&app.widgets())
    {
        screen = boost::make_shared<LogScreen>(log, "s");
        system.push(screen);
        system.calculate();
        screen->control().attach(&recorder);
    }
    KilnInputProcessor& input() { return *system.input_processor(); }

    // Declared before system, whose constructor takes this object's widgets; members are
    // initialised in declaration order.
    TestApp app;
    Log log;
    ScreenSystem system;
    boost::shared_ptr<LogScreen> screen;
    Recorder recorder;
};

TEST_F(ProcessorTest, ClickCodesBecomeTheirEvents)
{
    struct Case
    {
        bool press;
        int code;
        std::vector<std::string> events;
    };
    // Events are compared in order, so code -2 must give the press before the open. Code 2 gives
    // the open event without a select press, and releasing 2 or -2 gives nothing, like the unknown
    // code 7.
    const Case cases[] = {
        {true, 1, {"SelectPressEvent"}},
        {true, 2, {"OpenEventA"}},
        {true, 3, {"MiddlePressEvent"}},
        {true, -1, {"ContextPressEvent"}},
        {true, -2, {"ContextPressEvent", "ContextOpenEvent"}},
        {true, 7, {}},
        {false, 1, {"SelectReleaseEvent"}},
        {false, -1, {"ContextReleaseEvent"}},
        {false, 3, {"MiddleReleaseEvent"}},
        {false, 2, {}},
        {false, -2, {}},
    };
    for (const Case& c : cases) {
        recorder.seen.clear();
        if (c.press)
            input().mouse_pressed(0, 0, c.code);
        else
            input().mouse_released(0, 0, c.code);
        EXPECT_EQ(recorder.seen, c.events) << (c.press ? "press " : "release ") << c.code;
    }
}

TEST_F(ProcessorTest, MovesWheelKeysAndCharacters)
{
    // Sets the starting point for the next movement and is then dropped from the record. The move
    // to (15, 7) is reported as 15 - 10 = 5 and 7 - 10 = -3.
    input().mouse_moved(10, 10);
    recorder.seen.clear();
    input().mouse_moved(15, 7);
    // The delta is the argument times 120, sign kept: -1 gives -120 and 2 gives 240.
    input().wheel(-1);
    input().wheel(2);
    input().key_pressed(65);
    input().key_released(65);
    // Only the low byte arrives: 0x141 is 321, and 321 - 256 = 65.
    input().character(L'\x141');
    input().key_pressed(300);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"PositionEvent 5,-3", "WheelEvent -120", "WheelEvent 240",
                                                       "KeyPressEvent 65 up", "KeyReleaseEvent 65 held",
                                                       "CharEvent 65", "KeyPressEvent 300 up"}));
    EXPECT_EQ(system.input().cursor_position(), orvel::math::Point2<int>(15, 7));
    EXPECT_FALSE(system.input().key_pressed(65));
    // Key 300 was pressed and not released, yet it does not read as held, although its event
    // carried the full code.
    EXPECT_FALSE(system.input().key_pressed(300));
}

// Each filter refuses something different, so a yes from the listener can be told apart from the
// no that an unknown id gets.
class Box : public impl::EditBoxTarget
{
public:
    void on_enter() override { ++enters; }
    bool key_filter(int key) override { return key != 9; }
    bool char_filter(wchar_t c) override { return c != L'x'; }
    bool text_filter(const std::wstring& text) override { return text.size() < 4; }
    int enters = 0;
};

class Bar : public impl::SlideBarTarget
{
public:
    void on_slider_value(double percent) override { values.push_back(percent); }
    std::vector<double> values;
};

TEST(WidgetRegistries, IdsCountUpAndUnknownIdsAreIgnored)
{
    // The registry is shared by the whole process, so earlier registrations may have moved the
    // counter. Ids are compared only with each other.
    edit_box_registry& boxes = edit_box_registry::instance();
    Box first;
    Box second;
    const int a = boxes.register_box(&first);
    const int b = boxes.register_box(&second);
    EXPECT_EQ(b, a + 1);
    // Freed before the third box registers, so a registry that filled gaps would hand out this id
    // again.
    boxes.unregister(a);
    Box third;
    const int c = boxes.register_box(&third);
    EXPECT_EQ(c, b + 1) << "ids are never reused";

    Kiln::EditListener& listener = boxes.listener();
    listener.TextEntered(b, L"abc");
    EXPECT_EQ(second.enters, 1);
    EXPECT_FALSE(listener.KeyAllowed(b, 9));
    EXPECT_TRUE(listener.KeyAllowed(b, 10));
    EXPECT_FALSE(listener.CharAllowed(b, L'x'));
    EXPECT_TRUE(listener.TextAllowed(b, L"abc"));
    // The first box is gone: nothing happens and every query says no.
    listener.TextEntered(a, L"abc");
    EXPECT_EQ(first.enters, 0);
    EXPECT_FALSE(listener.KeyAllowed(a, 10));
    EXPECT_FALSE(listener.CharAllowed(a, L'a'));
    // The box's own filter would accept an empty text, as 0 is less than 4, so this no comes from
    // the missing id.
    EXPECT_FALSE(listener.TextAllowed(a, L""));
    // The registry was given plain pointers to local objects and outlives them, so each id is
    // removed before the test ends.
    boxes.unregister(b);
    boxes.unregister(c);
    boxes.unregister(c);

    Bar bar;
    const int id = slidebar_registry::instance().register_bar(&bar);
    // The listener gets a fraction and the target a percentage: 0.25 arrives as 25.
    slidebar_registry::instance().listener().SliderValueChanged(id, 0.25);
    slidebar_registry::instance().listener().SliderValueChanged(id + 100, 0.5);
    EXPECT_EQ(bar.values, (std::vector<double>{25.0}));
    slidebar_registry::instance().unregister(id);
}

} // namespace
