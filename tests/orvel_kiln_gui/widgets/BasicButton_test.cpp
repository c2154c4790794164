/*
 * Tests a push button from pointer events down to its notifications, cursor and sounds. A Pointer
 * offers each event to a list of controls in order, so a Cover listed first can take it before the
 * button does. LogButton writes down each notification as it comes, and most tests compare that
 * log with the expected order. The sound tests use a function that collects the paths, or a real
 * sound manager in a temporary folder. The skin test reads the sound path from XML files, and must
 * set up the shared skin before making a button.
 */
#include "orvel_kiln_gui/widgets/BasicButton.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestFiles.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/sound/DSoundManager.h"
#include "orvel_kiln_gui/controls/Control_Impl_.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"
#include "tests/orvel_kiln_gui/SkinTestSupport.h"
#include "win/audio_mixer.h"

namespace {

using controls_test::Pointer;
using orvel::kiln::BasicButton;
using orvel::kiln::Control;
using Log = std::vector<std::string>;

// Each override writes its line before calling the base method, so the log keeps the order of the
// notifications even if the base method raises another. The rectangle covers x 10 to 29 and y 10
// to 19, which the coordinates in the tests rely on.
class LogButton : public BasicButton
{
public:
    explicit LogButton(Log& log, std::string name = "b") : log_(log), name_(std::move(name))
    {
        set_position({10, 10});
        set_dimensions({20, 10});
    }
    void on_selected() override { note("selected"), BasicButton::on_selected(); }
    void on_deselected() override
    {
        // Records whether selected() still holds during the notification. It does when the pointer
        // is released, but not when deselect() is called in code.
        note(std::string("deselected") + (selected() ? "(still selected)" : ""));
        BasicButton::on_deselected();
    }
    void on_activated() override { note("activated"), BasicButton::on_activated(); }
    void on_deactivated() override { note("deactivated"), BasicButton::on_deactivated(); }
    void on_press() override { note("press"), BasicButton::on_press(); }
    void on_alternate_press() override { note("alternate"), BasicButton::on_alternate_press(); }

private:
    void note(const std::string& what) { log_.push_back(name_ + "." + what); }
    // Held by reference, so the log must outlive the button; the tests declare it first.
    Log& log_;
    std::string name_;
};

// Takes every cursor event it is handed.
class Cover : public Control
{
public:
    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event&) override
    {
        return orvel::kiln::AcceptResult().set(true);
    }
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event&) override { return true; }
};

// Gives the tests an application object in which they can read the cursor kind or place a sound
// manager.
class TestApp : public Kiln::KilnAppBase
{
};

TEST(BasicButton, ClickTraces)
{
    struct Case
    {
        const char* name;
        // Only a move uses its coordinates; the other steps happen where the last move left the
        // pointer, so their pair stays empty.
        std::vector<std::pair<char, std::pair<int, int>>> steps; // m(ove), p(ress), r(elease), d(ouble)
        Log trace;
    };
    // A press is reported on release, just before the deselection, and only if the pointer is
    // still on the button. In a double click the second press arrives as 'd': it raises the
    // alternate notification without selecting again, so the last release logs nothing. The right
    // edge is 10 + 20 = 30, so x = 29 is inside and x = 30 is outside.
    const Case cases[] = {
        {"click", {{'m', {15, 15}}, {'p', {}}, {'r', {}}},
         {"b.activated", "b.selected", "b.press", "b.deselected(still selected)"}},
        {"release outside", {{'m', {15, 15}}, {'p', {}}, {'m', {50, 50}}, {'r', {}}},
         {"b.activated", "b.selected", "b.deactivated", "b.deselected(still selected)"}},
        {"double click", {{'m', {15, 15}}, {'p', {}}, {'r', {}}, {'d', {}}, {'r', {}}},
         {"b.activated", "b.selected", "b.press", "b.deselected(still selected)", "b.alternate"}},
        {"press outside", {{'m', {5, 5}}, {'p', {}}, {'r', {}}}, {}},
        {"last pixel", {{'m', {29, 19}}, {'m', {30, 19}}}, {"b.activated", "b.deactivated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        LogButton button(log);
        Pointer pointer;
        for (const auto& [kind, at] : c.steps) {
            if (kind == 'm')
                pointer.move({&button}, at.first, at.second);
            else if (kind == 'p')
                pointer.press({&button});
            else if (kind == 'r')
                pointer.release({&button});
            else
                pointer.double_click({&button});
        }
        EXPECT_EQ(log, c.trace);
        EXPECT_FALSE(button.selected());
    }
}

TEST(BasicButton, HandledEventsAndResults)
{
    Log log;
    LogButton button(log);
    Cover cover;
    Pointer pointer;
    // Covered: entering stays normal.
    pointer.move({&cover, &button}, 15, 15);
    EXPECT_FALSE(button.active());
    EXPECT_EQ(button.state(), BasicButton::State::normal);
    // Active, then covered: deactivated.
    pointer.move({&button}, 16, 15);
    EXPECT_EQ(button.state(), BasicButton::State::active);
    EXPECT_TRUE(button.touched());
    pointer.move({&cover, &button}, 17, 15);
    EXPECT_FALSE(button.active());
    EXPECT_FALSE(button.touched());
    // One pair only: the first move, taken by the cover, raised nothing.
    EXPECT_EQ(log, (Log{"b.activated", "b.deactivated"}));

    // A release that someone else handled deselects without a press.
    log.clear();
    pointer.move({&button}, 15, 15);
    pointer.press({&button});
    EXPECT_EQ(button.state(), BasicButton::State::selected);
    // The button still hears of this release although the cover took it, otherwise it would stay
    // selected.
    pointer.release({&cover, &button});
    EXPECT_EQ(log, (Log{"b.activated", "b.selected", "b.deselected(still selected)"}));

    // A release outside answers handled.
    Pointer other;
    other.input.set_cursor_position(15, 15);
    // These events go straight to the button, without a Pointer choosing who gets them. The press
    // comes first so that the release at (90, 90) ends a press begun inside.
    button.handle(orvel::kiln::SelectPressEvent(other.input));
    other.input.set_cursor_position(90, 90);
    EXPECT_TRUE(bool(button.handle(orvel::kiln::SelectReleaseEvent(other.input))));
    // Keyboard events are not wanted; other cursor events are not handled.
    EXPECT_FALSE(bool(button.accepts(orvel::kiln::KeyPressEvent(other.input, 13))));
    // Accepting and handling are separate answers: the button wants the wheel event but reports it
    // as not handled.
    EXPECT_TRUE(bool(button.accepts(orvel::kiln::WheelEvent(other.input, 120))));
    EXPECT_FALSE(bool(button.handle(orvel::kiln::WheelEvent(other.input, 120))));
}

TEST(BasicButton, SelectionInCodeCallbacksAndStates)
{
    Log log;
    LogButton button(log);
    int presses = 0;
    std::vector<bool> activations;
    button.set_callback([&presses] { ++presses; });
    button.set_activation_callback([&activations](bool on) { activations.push_back(on); });
    // Selecting in code counts as a full press and runs the callback at once. Repeating it changes
    // nothing, so the count stays at 1.
    button.set_selected(true);
    button.set_selected(true);
    EXPECT_EQ(presses, 1);
    button.deselect();
    button.deselect();
    EXPECT_EQ(log, (Log{"b.selected", "b.press", "b.deselected"}));
    // Calls the stored function directly, so the count rises without another "b.press".
    button.callback()();
    EXPECT_EQ(presses, 2);

    Pointer pointer;
    pointer.move({&button}, 15, 15);
    pointer.move({&button}, 0, 0);
    EXPECT_EQ(activations, (std::vector<bool>{true, false}));

    // The numbers 0 to 3 follow the order of the names here, and 4 gets an empty name.
    for (int s = 0; s <= 4; ++s)
        EXPECT_EQ(BasicButton::state_name(BasicButton::State(s)),
                  (std::vector<std::string>{"normal", "active", "selected", "disabled", ""}[s]));

    // Empty callbacks are skipped.
    BasicButton plain;
    plain.set_selected(true);
    plain.on_alternate_press();
    // The button checks for an empty callback before calling it, but a caller who takes it from
    // callback() gets it unchecked.
    EXPECT_THROW(plain.callback()(), boost::bad_function_call);
}

TEST(BasicButton, DisablingAndHiding)
{
    Log log;
    LogButton button(log);
    Pointer pointer;
    pointer.move({&button}, 15, 15);
    pointer.press({&button});
    button.disable();
    EXPECT_EQ(button.state(), BasicButton::State::disabled);
    EXPECT_TRUE(button.selected()); // a pending selection stays
    EXPECT_FALSE(button.active());
    // Enabling does not activate the button again, although the pointer has not left it; that
    // takes the next move.
    button.set_enabled(true);
    EXPECT_EQ(log, (Log{"b.activated", "b.selected", "b.deactivated"}));

    log.clear();
    pointer.move({&button}, 16, 15);
    // Unlike disable(), which reported the deactivation above, hide() clears both flags without
    // any notification.
    button.hide();
    EXPECT_FALSE(button.active());
    EXPECT_FALSE(button.selected());
    EXPECT_EQ(log, (Log{"b.activated"})); // quietly
}

TEST(BasicButton, MaskTooltipAndOwnHandCursor)
{
    TestApp app;
    Log log;
    LogButton button(log);
    auto mask = controls_test::solid_image(10, 10, 0xFF000000u);
    // Pixels lie row by row, so row 2, column 3 is index 2 * 10 + 3 = 23. The mask starts at the
    // button's corner (10, 10), which puts this hole at (13, 12) in the pointer's coordinates.
    mask->GetBits()[2 * 10 + 3] = 0x00FFFFFFu; // transparent at (3, 2)
    mask->MarkBitsChanged();
    EXPECT_TRUE(button.impl().mShowFinger);
    button.set_input_mask(mask);
    // With a mask the button switches the hand cursor itself, because the widget's own finger
    // would show over the whole rectangle, holes included.
    EXPECT_FALSE(button.impl().mShowFinger);
    EXPECT_TRUE(button.inside({10, 10}));
    EXPECT_FALSE(button.inside({13, 12}));  // transparent mask pixel
    EXPECT_FALSE(button.inside({25, 15}));  // beyond the mask, inside the rectangle
    EXPECT_FALSE(button.inside({5, 5}));

    button.set_tooltip(boost::shared_ptr<Control>(new Control));
    // The tooltip is given out only while the pointer is on the button.
    EXPECT_FALSE(button.tooltip());

    Pointer pointer;
    pointer.move({&button}, 11, 11);
    EXPECT_TRUE(button.tooltip());
    EXPECT_EQ(app.GetCursorKind(), 1);
    pointer.move({&button}, 13, 12); // over the hole
    EXPECT_EQ(app.GetCursorKind(), 0);
    pointer.move({&button}, 11, 11);
    EXPECT_EQ(app.GetCursorKind(), 1);
    button.hide();
    // No move follows hide(), so hiding itself must put the normal cursor back.
    EXPECT_EQ(app.GetCursorKind(), 0);

    button.set_input_mask({});
    EXPECT_TRUE(button.impl().mShowFinger);
    button.use_widget_hand_cursor();
    // The later call wins: the button takes the hand cursor over from the widget again, this time
    // without a mask.
    button.enable_hand_cursor();
    EXPECT_FALSE(button.impl().mShowFinger);
    {
        LogButton doomed(log, "d");
        doomed.enable_hand_cursor();
        pointer.move({&doomed}, 12, 12);
        EXPECT_EQ(app.GetCursorKind(), 1);
    }
    EXPECT_EQ(app.GetCursorKind(), 0); // destroying restores the pointer
}

TEST(BasicButton, EventSoundsGoThroughTheFunctionWithStateNames)
{
    Log log;
    LogButton button(log);
    std::vector<std::string> played;
    button.set_sound_function([&played](const std::string& p) { played.push_back(p); });
    Pointer pointer;
    pointer.move({&button}, 15, 15);
    // Set after the first move on purpose: without a path the function gets the bare state name,
    // and with one it gets the path with %state% filled in.
    button.set_sound("data/sounds/default_button_%state%");
    pointer.press({&button});
    pointer.release({&button});
    pointer.move({&button}, 0, 0);
    EXPECT_EQ(played, (std::vector<std::string>{"activated", "data/sounds/default_button_selected",
                                                "data/sounds/default_button_deselected",
                                                "data/sounds/default_button_deactivated"}));
}

// Sound paths come from skin content: a missing one is only looked up.
TEST(BasicButton, MissingSoundsAreNotCreated)
{
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    const fs::path work = fs::temp_directory_path() / ("gui_button_sound_" + std::to_string(::getpid()));
    // The sound folder must exist, or an unwanted file could fail to be created and the test would
    // pass for the wrong reason.
    fs::create_directories(work / "data" / "sounds");
    // Sound paths are relative, so the working folder decides where a stray file would land. It is
    // set back before the folder is removed.
    fs::current_path(work);
    {
        platform::audio::use_virtual_clock(true);
        TestApp app;
        app.mSoundManager =
            std::make_unique<Kiln::DSoundManager>(reinterpret_cast<HWND>(uintptr_t(0x1000)), false);
        Log log;
        LogButton button(log);
        button.set_sound("data/sounds/none_%state%");
        Pointer pointer;
        pointer.move({&button}, 15, 15);
        pointer.press({&button});
        pointer.release({&button});
        // Leaving the button would look for "../outside_deactivated", beside the work folder,
        // which is why the parent is searched too.
        button.set_sound("../outside_%state%");
        pointer.move({&button}, 0, 0);
        // The manager goes before the search, so files written as late as its destruction would be
        // found.
        app.mSoundManager.reset();
    }
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(work))
        if (entry.is_regular_file())
            written.push_back(entry.path().string());
    for (const auto& entry : fs::directory_iterator(work.parent_path()))
        if (entry.path().filename().string().rfind("outside_", 0) == 0)
            written.push_back(entry.path().string());
    fs::current_path(old);
    fs::remove_all(work);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(written.empty()) << written.front();
}

} // namespace

namespace {

// The sound path comes from the language skin's "<path>/sound" element.
TEST(BasicButtonSkin, SoundPathFromTheSkin)
{
    // The skin settings are shared by the whole process, so they are cleared before and after the
    // test.
    skin_test::reset_skin_configuration();
    const std::filesystem::path folder = skin_test::temp_folder("button_skin");
    test_files::write_file(folder / "en.xml", "<root/>");
    test_files::write_file(folder / "properties.xml", "<menu><ok><sound path=\"sounds/btn_%state%\"/></ok></menu>");
    orvel::kiln::Skin::set_text_file((folder / "en.xml").string());
    orvel::kiln::Skin::set_language("en");
    orvel::kiln::Skin::set_values_file((folder / "properties.xml").string());
    Kiln::ResourceManager manifests(nullptr);
    orvel::kiln::Skin::create(&manifests);
    {
        BasicButton button(nullptr, "menu/ok", "lang_property_manager_id");
        // The path in the file is "sounds/btn_%state%"; the button puts "data/" in front.
        EXPECT_EQ(button.sound(), "data/sounds/btn_%state%");
        EXPECT_FALSE(button.input_mask());
        std::vector<std::string> played;
        button.set_sound_function([&played](const std::string& p) { played.push_back(p); });
        button.set_selected(true);
        EXPECT_EQ(played, (std::vector<std::string>{"data/sounds/btn_selected"}));
        BasicButton plain(nullptr, "menu/other", "lang_property_manager_id");
        EXPECT_EQ(plain.sound(), "");
    }
    skin_test::reset_skin_configuration();
    std::filesystem::remove_all(folder);
}

} // namespace
