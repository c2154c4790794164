// The task window opened by the real tasks object: one line per active
// task placed by its number in the whole list, the complete design, the
// help box of each kind of task and its answers ("yes" walks the hero to
// the building), and the ways the window closes.

#include "sun_vale/info/InfoTestDesigns.h"
#include "sun_vale/tasks/TasksTown.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/info/SVTaskWindowMakers.h"
#include "sun_vale/info/TasksScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

using orvel::math::Point2;

// A fixture builds a town with one building, activates a task set and has the tasks object open
// the window; the tests then run the line and button callbacks or send input events. What the
// window does is seen from outside: attached controls and hero walks are recorded by bus handlers,
// while dialogs and close actions are read from the town. Actions take effect on an update, so the
// close count is read after one. The three positions below are spaced so that a line's place tells
// which task number it was given.
const char* const tasks_window_common = R"(<root><gui>
<game_screens><tasks>
    <positions>
        <task_1 position="10; 20" dimensions="100; 30"/>
        <task_2 position="10; 60" dimensions="100; 30"/>
        <task_3 position="10; 100" dimensions="100; 30"/>
    </positions>
    <task_line><back normal_image="line"/></task_line>
    <task_line_complete><back normal_image="line_done"/></task_line_complete>
    <exit position="300; 400" dimensions="50; 20"/>
</tasks></game_screens>
<message_box><task_help_dialog>
    <back_panel spots=""/>
    <buttons><yes position="0; 0" dimensions="10; 10"/><no position="20; 0" dimensions="10; 10"/>
        <ok position="40; 0" dimensions="10; 10"/></buttons>
</task_help_dialog></message_box>
</gui></root>)";

// Tasks at the mill (on the map; the second waits for the first), one at a
// building the map does not have, and a spell task.
std::string tasks_window_xml(const std::string& list)
{
    // The list decides which tasks belong to the set and in which order; the elements below only
    // describe them. A task can therefore be described here and still be absent from a test.
    return R"(
<tasks><set_a><tasks tasks=")" +
           list + R"(">
    <wait_for_mark_1 building="mill" mark="m1"/>
    <wait_for_mark_2 building="mill" mark="m2" active_after="wait_for_mark_1"/>
    <wait_for_mark_3 building="tower" mark="m3"/>
    <apply_spell spell_name="rain"/>
</tasks></set_a></tasks>)";
}

// A 200 x 100 window picture whose left column is clear.
fixtures::Pixels tasks_window_picture()
{
    fixtures::Pixels pixels = solid(200, 100);
    // Only column 0 of each row is zeroed, which gives the press tests one clear column inside the
    // picture's bounds.
    for (int y = 0; y < 100; ++y)
        pixels.argb[std::size_t(y) * 200] = 0;
    return pixels;
}

// Holds the town together with records of what the window sent out. The bus handlers keep this
// object's address, so it must not be copied or moved while the town can still dispatch actions.
class TasksWindowTown
{
public:
    explicit TasksWindowTown(const std::string& list) : town(tasks_window_xml(list))
    {
        // Only the mill becomes a scene object. The tower of the third task is left out on purpose
        // to give a task whose building is not on the map.
        town.scene->add_object(boost::make_shared<sv::BuildingSceneObject>("mill"));
        register_info_designs(tasks_window_common);
        LevelFolder::picture("main", "gui/windows/task_window", tasks_window_picture());
        LevelFolder::picture("main", "line", solid(20, 10));
        LevelFolder::picture("main", "line_done", solid(30, 12));
        reload_scene_pictures(*town.scene->scene_resources);
        sv::set_task_window_makers(boost::make_shared<sv::SVTaskWindowMakers>());
        // Both handlers are registered before the set is activated and the window opened, so the
        // attachment made on opening is recorded too.
        auto& bus = town.session->dispatcher();
        bus.register_handler(orvel::kiln_game::logic::ActionId("attach_control"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 // The cast relies on the action id: actions sent under
                                 // "attach_control" are taken to be of this type. The control is
                                 // kept as a plain pointer and only compared by address.
                                 const auto& attach = static_cast<const orvel::kiln_game::AttachControlEvent&>(a);
                                 attached.push_back({attach.control, attach.container, attach.order});
                             });
        bus.register_handler(orvel::kiln_game::logic::custom_action_action,
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 const auto& properties = static_cast<const sv::CustomAction&>(a).properties;
                                 // Every custom action arrives here, the opening and closing of
                                 // screens included, so the others are passed over by name.
                                 if (properties.name != "move_hero_to_building")
                                     return;
                                 std::string building, instantly, on_arrive, delay;
                                 properties.get_value("building_name", building);
                                 properties.get_value("instantly", instantly);
                                 properties.get_value("call_on_arrive", on_arrive);
                                 properties.get_value("action_delay", delay);
                                 // Joining the four values lets a test check a whole walk, and the
                                 // number of walks, in one comparison.
                                 walks.push_back(building + " " + instantly + " " + on_arrive + " " + delay);
                             });
        town.custom("activate_task_set", {{"name", "set_a"}});
    }

    boost::shared_ptr<sv::TasksScreenControl> open()
    {
        // The result is null if no window was made or it has another type, so tests assert it
        // first.
        town.custom("open_screen", {{"name", "tasks"}});
        return boost::dynamic_pointer_cast<sv::TasksScreenControl>(town.tasks().tasks_screen());
    }
    // The close actions run, as they are carried out, on the next update.
    std::size_t closes()
    {
        town.update(0.01f);
        return town.count("custom:close_screen");
    }
    orvel::kiln::HandleResult press(sv::TasksScreenControl& window, int x, int y)
    {
        // The event is built from the input object, so the cursor has to be moved before it.
        input.set_cursor_position(x, y);
        return window.handle(orvel::kiln::SelectPressEvent(input));
    }
    void answer(sv::TasksScreenControl& window, const std::string& button)
    {
        // A failed assertion in this helper leaves only the helper, not the test that called it;
        // the caller's own checks still run.
        ASSERT_TRUE(window.help_box());
        const auto pressed = window.help_box()->button(button);
        ASSERT_TRUE(pressed) << button;
        pressed->callback()();
        // The window gets an update after the callback, so the answer has been dealt with before a
        // test looks at the box again.
        window.on_update(0.1f);
    }
    // The window is gone once the tasks object has slid it out.
    bool window_gone()
    {
        for (int i = 0; i < 200 && town.tasks().tasks_screen(); ++i)
            town.update(0.1f);
        return !town.tasks().tasks_screen();
    }

    // One recorded attachment: the control, the container it went into and its order there.
    struct Attached
    {
        orvel::kiln::Control* control;
        std::int32_t container;
        std::int32_t order;
    };
    TasksTown town;
    orvel::kiln::Input input;
    std::vector<Attached> attached;
    std::vector<std::string> walks;
};

TEST(TasksScreenControl, ActiveTasksGetLinesPlacedByTheirNumberInTheWholeList)
{
    TasksWindowTown test("wait_for_mark_1; wait_for_mark_2; wait_for_mark_3");
    const auto window = test.open();
    ASSERT_TRUE(window);
    // The second task is inactive while the first is incomplete, so three listed tasks give two
    // lines.
    ASSERT_EQ(window->task_lines().size(), 2u) << "the second waits for the first";
    EXPECT_EQ(window->task_lines()[0]->position(), (Point2<int>(10, 20)));
    // The third task keeps the third position, y 100, although it is only the second line shown;
    // the gap at y 60 stays.
    EXPECT_EQ(window->task_lines()[1]->position(), (Point2<int>(10, 100)));
    EXPECT_EQ(window->ok_button().position(), (Point2<int>(300, 400)));
    // The window is attached and slid in by the tasks object.
    ASSERT_FALSE(test.attached.empty());
    // Nothing has been attached after the window, so the last record must be the window itself.
    EXPECT_EQ(test.attached.back().control, window.get());
}

TEST(TasksScreenControl, AnEmptyListShowsOnlyTheTitleAndTheOkButton)
{
    TasksWindowTown test("");
    const auto window = test.open();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->task_lines().empty());
    test.town.update();
    // The ok button is asked for its stored callback, which is then run without any pointer input.
    window->ok_button().callback()();
    EXPECT_EQ(test.closes(), 1u);
    EXPECT_TRUE(test.window_gone());
}

TEST(TasksScreenControl, ACompleteTaskUsesTheCompleteDesignAndItsBoxOnlySaysOk)
{
    TasksWindowTown test("wait_for_mark_1; wait_for_mark_3");
    // The mark is set before the window opens, so the first line is built with the complete
    // design.
    test.town.tasks().current_tasks()[0]->set_complete(true);
    const auto window = test.open();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->task_lines().size(), 2u);
    // The two designs are told apart by their picture widths: 30 for the complete line, 20 for the
    // ordinary one.
    EXPECT_EQ(window->task_lines()[0]->spots_bottom_right().x, 30);
    EXPECT_EQ(window->task_lines()[1]->spots_bottom_right().x, 20);

    window->task_lines()[0]->callback()();
    ASSERT_TRUE(window->help_box());
    EXPECT_TRUE(window->help_box()->button("ok"));
    // The mill is on the map, but a finished task no longer offers the walk there.
    EXPECT_FALSE(window->help_box()->button("yes"));
    // Shown above the window, centred on the application window.
    ASSERT_FALSE(test.attached.empty());
    EXPECT_EQ(test.attached.back().control, window->help_box().get());
    EXPECT_EQ(test.attached.back().container, 2);
    EXPECT_EQ(test.attached.back().order, 1);
    // The box's size comes from its design and pictures, so the centre is computed from the actual
    // dimensions; the integer halves round towards zero.
    const auto size = window->help_box()->dimensions();
    EXPECT_EQ(window->help_box()->position(),
              (Point2<int>((sv::window_width() - size.width) / 2, (sv::window_height() - size.height) / 2)));

    test.answer(*window, "ok");
    EXPECT_FALSE(window->help_box());
    EXPECT_EQ(test.closes(), 0u) << "the window stays";
    EXPECT_TRUE(test.walks.empty());
}

TEST(TasksScreenControl, ATaskOnTheMapAsksAndYesWalksTheHeroThereAndCloses)
{
    TasksWindowTown test("wait_for_mark_1");
    const auto window = test.open();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->task_lines().size(), 1u);

    window->task_lines()[0]->callback()();
    ASSERT_TRUE(window->help_box());
    EXPECT_TRUE(window->help_box()->button("yes"));
    EXPECT_TRUE(window->help_box()->button("no"));
    // Refusing removes the box and nothing else, so the same line can be used again below to open
    // a new one.
    test.answer(*window, "no");
    EXPECT_FALSE(window->help_box());
    EXPECT_EQ(test.closes(), 0u);

    window->task_lines()[0]->callback()();
    test.answer(*window, "yes");
    EXPECT_EQ(test.closes(), 1u);
    // Exactly one walk is sent: to the mill, not instant, with the arrival call on and a delay of
    // -1.00.
    EXPECT_EQ(test.walks, (std::vector<std::string>{"mill false true -1.00"}));
    EXPECT_TRUE(test.window_gone());
}

TEST(TasksScreenControl, TasksOffTheMapGetTextHelpOrADialogOrNothing)
{
    TasksWindowTown test("wait_for_mark_3; apply_spell");
    const auto window = test.open();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->task_lines().size(), 2u);
    // The count from opening is the baseline; it must stay the same when a line brings up no box.
    const std::size_t attached = test.attached.size();

    // A building the map lacks and no help text of its own: no box.
    window->task_lines()[0]->callback()();
    EXPECT_FALSE(window->help_box());
    EXPECT_EQ(test.attached.size(), attached);

    window->task_lines()[1]->callback()();
    EXPECT_FALSE(window->help_box());
    // The spell task has no building to walk to: it asks for a dialog and closes the window
    // instead of showing a box.
    EXPECT_EQ(test.town.dialogs, (std::vector<std::string>{"global_spell_task_help"}));
    EXPECT_EQ(test.closes(), 1u);
}

TEST(TasksScreenControl, PressesOutsideOrOnClearPixelsAndEscapeClose)
{
    TasksWindowTown test("wait_for_mark_1");
    const auto window = test.open();
    ASSERT_TRUE(window);
    test.town.update();
    const Point2<int> origin = window->absolute_position();

    // Column 50 is away from the clear column 0, so the press is taken by the window and closes
    // nothing.
    EXPECT_TRUE(bool(test.press(*window, origin.x + 50, origin.y + 50)));
    EXPECT_EQ(test.closes(), 0u) << "an opaque pixel";
    EXPECT_TRUE(bool(window->handle(orvel::kiln::KeyPressEvent(test.input, 13))));
    EXPECT_EQ(test.closes(), 0u);

    // This point is inside the picture's rectangle but in its clear column, so the pixel and not
    // the rectangle decides.
    test.press(*window, origin.x, origin.y + 50);
    EXPECT_EQ(test.closes(), 1u) << "a clear pixel";
    // The picture is 200 wide, so 500 to the right of its origin is beyond it.
    test.press(*window, origin.x + 500, origin.y + 50);
    EXPECT_EQ(test.closes(), 2u) << "outside the picture";
    window->handle(orvel::kiln::KeyPressEvent(test.input, 27));
    EXPECT_EQ(test.closes(), 3u);

    // A press a line already handled is left alone.
    orvel::kiln::SelectPressEvent handled(test.input);
    handled.set_handled(1);
    // The cursor is still outside the picture, where an unhandled press closed the window above,
    // so only the handled mark keeps the count at 3.
    EXPECT_FALSE(bool(window->handle(handled)));
    EXPECT_EQ(test.closes(), 3u);
    EXPECT_TRUE(test.window_gone());
}

} // namespace

} // namespace sun_vale_test
