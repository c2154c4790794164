// The town's HUD and titles laid over what a player needs, in both window
// modes, from the packed content: the task list slid in at the bottom left
// (each task set of the content listed in turn) covers no building's
// clickable picture and no task mark in the town, nor the hero standing in
// the atelier's room; its lines stand within its width; a building's hover
// title leaves the building's task mark in view and stands clear of the
// task list; the teleport's prompt band hides no building; every building,
// HUD bar and HUD button stands inside the game area, clear of each other;
// and the HUD's tooltips stand wholly inside the window; every text the
// task line shows stands on one line inside its frame; the furniture
// shop's preview of a piece keeps its Back and the piece's label clear of
// the HUD and the task list. The narrow area (1024 wide) is a mode of its
// own: it shows all of them as the wide one does.

#include "ash_hollow_content/AshHollowContentScreensFixture.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "a3d/Math3D.h"
#include "ash_hollow/home/screen/BuyFurnituresControl.h"
#include "ash_hollow/home/screen/BuyFurnituresInfoControl.h"
#include "ash_hollow/hud/AHInterfaceControl.h"
#include "ash_hollow/hud/AHInterfaceMenuAndButtonsControl.h"
#include "ash_hollow/hud/AHInterfaceMiniWindows.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/hud/panels/InterfaceCurrentTaskControl.h"
#include "ash_hollow/hud/panels/InterfaceMoneyControl.h"
#include "ash_hollow/hud/panels/InterfaceStatBar.h"
#include "ash_hollow/hud/panels/InterfaceStatValueControl.h"
#include "ash_hollow/hud/panels/InterfaceTimeUnitsStatValueControl.h"
#include "ash_hollow/hud/panels/MoneyControl.h"
#include "ash_hollow/map/TeleportInputHandler.h"
#include "ash_hollow/screens/building/MakeCharacterControl.h"
#include "ash_hollow/tasks/AHTasksMarkersRenderable.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/widgets/EditBox.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"
#include "sun_vale/map/BuildingIconPositions.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/PacketRenderables.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <cmath>

using namespace ah_content_test;

namespace {

struct NamedBox
{
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool meets(const NamedBox& other) const
    {
        return !empty() && !other.empty() && x < other.right() && other.x < right() && y < other.bottom() &&
               other.y < bottom();
    }
    bool within(const NamedBox& area) const
    {
        return x >= area.x && y >= area.y && right() <= area.right() && bottom() <= area.bottom();
    }
};

std::ostream& operator<<(std::ostream& out, const NamedBox& box)
{
    return out << box.name << " (" << box.x << ", " << box.y << ", " << box.width << " x " << box.height
               << ")";
}

class TownLayout
{
public:
    TownLayout(ah::AHScene& town, int window_width)
        : town_(town), window_{"the window", 0, 0, window_width, 768}
    {
        marks_.watch(town_);
    }

    const NamedBox& window() const { return window_; }

    // Every building's clickable picture in the window.
    std::vector<NamedBox> buildings() const
    {
        std::vector<NamedBox> found;
        for (const auto& [name, weak] : town_.buildings)
            if (const auto building = weak.lock())
                if (const auto picture = building->renderable()) {
                    const NamedBox box{name, building->position().x, building->position().y,
                                  picture->dimensions().width, picture->dimensions().height};
                    if (box.within(window_))
                        found.push_back(box);
                }
        return found;
    }

    // The building's task mark, as the markers draw it over the mark.
    NamedBox mark(const std::string& building)
    {
        orvel::math::Point2<float> at;
        if (!marks_.find(building, at))
            return {"no mark of " + building};
        const int size = ah::AHTasksMarkersRenderable::marker_size;
        return {building + "'s mark", static_cast<int>(std::lround(at.x)),
                static_cast<int>(std::lround(at.y)), size, size};
    }

private:
    ah::AHScene& town_;
    NamedBox window_;
    sv::BuildingIconPositions marks_{"TownLayout"};
};

// The HUD as the town's game screen makes it once the window's mode is
// set (the town's own was made before the fixture chose the window's width,
// so it read no design): the scene's interface object as its owner.
boost::shared_ptr<ah::AHInterfaceControl> window_hud(ah::AHScene& town)
{
    auto* owner = dynamic_cast<ah::AHInterfaceSceneObject*>(town.interface.get());
    return owner ? boost::make_shared<ah::AHInterfaceControl>(owner)
                 : boost::shared_ptr<ah::AHInterfaceControl>();
}

} // namespace

TEST_P(AshHollowContentScreensTest, TheTownsTaskListCoversNoBuildingMarkNorTheHeroInTheAtelier)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    const boost::shared_ptr<ah::AHInterfaceControl> made = window_hud(town);
    ASSERT_TRUE(made && made->menu && made->menu->tasks_window);
    ah::AHInterfaceControl& hud = *made;
    ah::AHInterfaceControl::MenuAndButtonsControl& menu = *hud.menu;
    ah::TasksMiniWindowControl& list = *menu.tasks_window;
    shown_->control().attach(&hud);
    const auto hud_frame = [&hud] { hud.update(0.01f); };
    TownLayout layout(town, GetParam());

    // What the list must leave in view: every building's picture and mark,
    // and the hero as the atelier's clothing tab stands him in its room.
    std::vector<NamedBox> needed = layout.buildings();
    EXPECT_EQ(needed.size(), 15u) << "the town's buildings in the window";
    for (const NamedBox& building : std::vector<NamedBox>(needed))
        needed.push_back(layout.mark(building.name));
    {
        const auto atelier = town.buildings.find("atelie");
        ASSERT_NE(atelier, town.buildings.end());
        const boost::shared_ptr<sv::BuildingSceneObject> building = atelier->second.lock();
        ASSERT_TRUE(building);
        town.current_building = "atelie";
        ah::AHBuildingScreensFactory factory;
        const auto screen = boost::dynamic_pointer_cast<ah::AHMainBuildingScreenControl>(
            factory.create_tab_screen(building->screen_name, building->screen_group, town, *building));
        ASSERT_TRUE(screen && screen->interior() && screen->interior()->animation());
        shown_->control().attach(screen.get());
        run();
        ASSERT_TRUE(town.hero && town.hero->image) << "no hero's picture";
        const boost::shared_ptr<Kiln::Image> hero = town.hero->image->create_image();
        ASSERT_TRUE(hero && hero->GetWidth() > 0);
        const int width = static_cast<int>(hero->GetWidth());
        const int height = static_cast<int>(hero->GetHeight());
        const orvel::math::Matrix4 place = ah::AHMainBuildingScreenControl::hero_matrix(
            {-(width / 2), -height}, orvel::kiln::app_game_area_offset(),
            screen->interior()->animation()->object_transformation("character_node",
                                                                   screen->interior()->time()));
        const orvel::math::Vec3 top_left = place.transform_point({0, 0, 0});
        const orvel::math::Vec3 bottom_right =
            place.transform_point({static_cast<float>(width), static_cast<float>(height), 0});
        const NamedBox hero_box{"the hero in the atelier", static_cast<int>(std::min(top_left.x, bottom_right.x)),
                           static_cast<int>(std::min(top_left.y, bottom_right.y)),
                           static_cast<int>(std::fabs(bottom_right.x - top_left.x)),
                           static_cast<int>(std::fabs(bottom_right.y - top_left.y))};
        EXPECT_TRUE(hero_box.within(layout.window())) << hero_box;
        needed.push_back(hero_box);
        screen->detach();
        town.current_building.clear();
    }

    std::size_t listed = 0;
    for (const std::string& set : task_sets()) {
        SCOPED_TRACE(set);
        town.tasks->activate_task_set(set);
        menu.windows_mover.hide("tasks_mini_window");
        run(hud_frame);
        menu.show_tasks_mini_window();
        run(hud_frame);
        ASSERT_TRUE(menu.windows_mover.is_shown("tasks_mini_window")) << "the list did not slide in";
        if (list.lines.empty())
            continue;
        listed += list.lines.size();
        const orvel::math::Point2<int> corner = list.absolute_position();
        const NamedBox drawn{"the task list", corner.x, corner.y + list.dimensions().height - list.content_height,
                        list.content_width, list.content_height};
        EXPECT_TRUE(drawn.within(layout.window())) << drawn;
        // Each line (its check box, text and crossing) stands within the
        // list's width, clear of its right margin.
        for (const auto& line : list.lines) {
            orvel::math::Point2<int> right;
            line->spots_bottom_right(right);
            EXPECT_LE(line->position().x + right.x, list.dimensions().width - list.first_pos.x)
                << "a line runs past the list's edge";
            EXPECT_LE(line->position().y + right.y, list.dimensions().height) << "a line below the list";
        }
        for (const NamedBox& box : needed)
            EXPECT_FALSE(drawn.meets(box)) << drawn << " covers " << box;
    }
    EXPECT_GE(listed, 10u) << "the content's sets listed too few tasks";
    hud.detach();
}

TEST_P(AshHollowContentScreensTest, ABuildingsHoverTitleLeavesItsTaskMarkAndTheTaskListInView)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    TownLayout layout(town, GetParam());
    const boost::shared_ptr<ah::AHInterfaceControl> made = window_hud(town);
    ASSERT_TRUE(made && made->menu && made->menu->tasks_window);
    ah::AHInterfaceControl& hud = *made;
    ah::AHInterfaceControl::MenuAndButtonsControl& menu = *hud.menu;
    ah::TasksMiniWindowControl& list = *menu.tasks_window;
    shown_->control().attach(&hud);
    const auto hud_frame = [&hud] { hud.update(0.01f); };
    std::size_t titles = 0;
    for (const std::string& set : task_sets()) {
        SCOPED_TRACE(set);
        town.tasks->activate_task_set(set);
        menu.windows_mover.hide("tasks_mini_window");
        run(hud_frame);
        menu.show_tasks_mini_window();
        run(hud_frame);
        const orvel::math::Point2<int> corner = list.absolute_position();
        const NamedBox listed{"the task list", corner.x, corner.y + list.dimensions().height - list.content_height,
                              list.content_width, list.content_height};
        for (const NamedBox& building : layout.buildings()) {
            SCOPED_TRACE(building.name);
            const boost::shared_ptr<sv::BuildingSceneObject> object = town.buildings[building.name].lock();
            ASSERT_TRUE(object);
            object->on_over();
            const auto* title =
                dynamic_cast<sv::ImageSceneObjectRenderable*>(object->tooltip_renderable.get());
            ASSERT_TRUE(title) << "no hover title";
            const NamedBox drawn{"the hover title", title->position().x, title->position().y,
                            title->dimensions().width, title->dimensions().height};
            const NamedBox mark = layout.mark(building.name);
            EXPECT_FALSE(drawn.meets(mark)) << drawn << " hides " << mark;
            EXPECT_FALSE(drawn.meets(listed)) << drawn << " lies over " << listed;
            EXPECT_TRUE(drawn.within(layout.window())) << drawn;
            object->on_leave();
            ++titles;
        }
    }
    EXPECT_GE(titles, 24u);
    hud.detach();
}

TEST_P(AshHollowContentScreensTest, TheHudsTooltipsStandInsideTheWindow)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    const boost::shared_ptr<ah::AHInterfaceControl> made = window_hud(town);
    ASSERT_TRUE(made);
    ah::AHInterfaceControl& hud = *made;
    shown_->control().attach(&hud);
    const auto hud_frame = [&hud] { hud.update(0.01f); };
    Kiln::WidgetManager* widgets = widget_manager();
    const NamedBox window{"the window", 0, 0, GetParam(), 768};
    // A long text for each: the magic and morale at three digits, the
    // time's day at its longest.
    town.hero->params.magic_units = 100;
    town.hero->params.morale = 100;

    struct Hovered
    {
        const char* name;
        orvel::kiln::Control* control;
        std::function<NamedBox()> tooltip;
    };
    const auto bar_tooltip = [](ah::InterfaceStatBar* bar) {
        return [bar]() -> NamedBox {
            const auto& shown = bar->tooltip_renderable();
            if (!shown)
                return {};
            orvel::math::Point2<int> top_left;
            orvel::math::Point2<int> bottom_right;
            shown->panel.spots_top_left(top_left);
            shown->panel.spots_bottom_right(bottom_right);
            const orvel::math::Point2<int> at = shown->panel.position();
            return {"the tooltip", at.x + top_left.x, at.y + top_left.y, bottom_right.x - top_left.x,
                    bottom_right.y - top_left.y};
        };
    };
    std::vector<Hovered> cases{{"the magic bar", hud.magic_bar.get(), bar_tooltip(hud.magic_bar.get())},
                               {"the morale bar", hud.morale_bar.get(), bar_tooltip(hud.morale_bar.get())},
                               {"the time bar", hud.time_bar.get(), bar_tooltip(hud.time_bar.get())},
                               {"the money", hud.money.get(), [&hud]() -> NamedBox {
                                    const ah::MoneyControl& money = hud.money->money();
                                    if (!money.tooltip || !money.tooltip_image)
                                        return {};
                                    const orvel::math::Point2<int> at = money.tooltip->position();
                                    return {"the tooltip", at.x, at.y,
                                            static_cast<int>(money.tooltip_image->GetWidth()),
                                            static_cast<int>(money.tooltip_image->GetHeight())};
                                }}};
    std::size_t shown = 0;
    for (const Hovered& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.control);
        const orvel::math::Point2<int> corner = c.control->absolute_position();
        const orvel::math::Point2<int> centre(corner.x + c.control->dimensions().width / 2,
                                              corner.y + c.control->dimensions().height / 2);
        widgets->OnMouseMove(centre.x, centre.y);
        run(hud_frame);
        const NamedBox tooltip = c.tooltip();
        EXPECT_FALSE(tooltip.empty()) << "no tooltip at " << centre.x << ", " << centre.y;
        EXPECT_TRUE(tooltip.within(window)) << tooltip;
        shown += tooltip.empty() ? 0 : 1;
        widgets->OnMouseMove(window.width / 2, window.height / 2);
        run(hud_frame);
    }
    EXPECT_EQ(shown, 4u);
    hud.detach();
}

// Every bar, button and panel of the HUD inside the game area, and the
// ones of the top strip and of the board clear of each other and of every
// building's picture: a player of either area reaches all of them.
TEST_P(AshHollowContentScreensTest, EveryHudBarAndButtonStandsInsideTheArea)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    const boost::shared_ptr<ah::AHInterfaceControl> made = window_hud(town);
    ASSERT_TRUE(made && made->menu);
    ah::AHInterfaceControl& hud = *made;
    shown_->control().attach(&hud);
    run([&hud] { hud.update(0.01f); });
    TownLayout layout(town, GetParam());

    const auto box_of = [](const char* name, const orvel::kiln::Control* control) {
        if (!control)
            return NamedBox{std::string("no ") + name};
        const orvel::math::Point2<int> at = control->absolute_position();
        return NamedBox{name, at.x, at.y, control->dimensions().width, control->dimensions().height};
    };
    ah::AHInterfaceControl::MenuAndButtonsControl& menu = *hud.menu;
    // The hourglass of a running bonus: its node is the same in both areas.
    orvel::kiln::KilnPropertyHolder bonus("root/gui/active-bonus-control", "common_property_manager_id");
    const orvel::math::Point2<int> bonus_at = bonus.value("position", orvel::math::Point2<int>(-1, -1));
    const orvel::math::Dimensions2<int> bonus_size =
        bonus.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
    const std::vector<NamedBox> top{
        box_of("the money", hud.money.get()),
        box_of("the current task", hud.current_task.get()),
        box_of("the time bar", hud.time_bar.get()),
        box_of("the morale bar", hud.morale_bar.get()),
        box_of("the magic bar", hud.magic_bar.get()),
        NamedBox{"the bonus hourglass", bonus_at.x, bonus_at.y, bonus_size.width, bonus_size.height},
    };
    const std::vector<NamedBox> board{
        box_of("the spells button", &menu.spells_button), box_of("the tasks button", &menu.tasks_button),
        box_of("the bag button", &menu.inventory_button), box_of("the menu button", &menu.menu_button),
        box_of("the leave button", &menu.exit_button),
    };
    std::vector<NamedBox> all = top;
    all.insert(all.end(), board.begin(), board.end());
    all.push_back(box_of("the button board", &menu));
    for (const NamedBox& box : all) {
        EXPECT_FALSE(box.empty()) << box;
        EXPECT_TRUE(box.within(layout.window())) << box << " outside the " << GetParam() << " wide area";
    }
    for (std::size_t i = 0; i < top.size(); ++i)
        for (std::size_t j = i + 1; j < top.size(); ++j)
            EXPECT_FALSE(top[i].meets(top[j])) << top[i] << " over " << top[j];
    // The leave button stands in the spells' place, in the hidden-object
    // scenes only: the others must keep apart.
    for (std::size_t i = 0; i + 1 < board.size(); ++i)
        for (std::size_t j = i + 1; j + 1 < board.size(); ++j)
            EXPECT_FALSE(board[i].meets(board[j])) << board[i] << " over " << board[j];
    const std::vector<NamedBox> buildings = layout.buildings();
    EXPECT_EQ(buildings.size(), 15u) << "the town's buildings in the area";
    for (const NamedBox& building : buildings)
        for (const NamedBox& box : all)
            EXPECT_FALSE(box.meets(building)) << box << " over " << building;
    hud.detach();
}

// Every text the task line shows stands on one line inside the line's
// frame in both areas: the words when no task runs
// ("root/tasks/@all_complete") and the text of every task of every task set
// (a gathering task's text for each thing still to gather among them),
// each drawn in the content's font where the line's design puts it. The
// frame is the plain node's picture in both (the line's background is never
// widened). The longer texts wrapped onto a second line the frame cut off in
// the narrow area, and ran past the frame's right end in the wide one.
TEST_P(AshHollowContentScreensTest, EveryTaskLineTextStandsOnOneLineInsideItsFrame)
{
    namespace gui = orvel::kiln_game::gui;
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    ASSERT_TRUE(town.tasks);
    orvel::kiln::KilnPropertyHolder background(sv::interface_path() + "/current_task/background_normal",
                                               "common_property_manager_id");
    const std::string picture = background.value("path", std::string());
    ASSERT_TRUE(town.scene_resources) << "no scene resources";
    const boost::shared_ptr<Kiln::Image> frame = town.scene_resources->image(picture);
    ASSERT_TRUE(frame) << "no frame picture " << picture;
    const std::string node = sv::wide_resource_name(sv::interface_path() + "/current_task");
    const auto state = gui::ButtonWithSpots::State::normal;
    const auto spot = [&](const std::wstring& text, const std::string& design) {
        return gui::make_text_button_spot(text, node + "/" + design, "common_property_manager_id",
                                          gui::make_game_resources_font_loader(resources_));
    };
    const boost::shared_ptr<gui::ButtonWithSpots::BaseSpot> one_line = spot(L"Ag", "text");
    ASSERT_TRUE(one_line);
    const int line_height = one_line->dimensions(state).height;
    ASSERT_GT(line_height, 0);

    // The texts with the design each is drawn with.
    std::vector<std::pair<std::wstring, std::string>> texts{
        {sv::screen_text("root/tasks/@all_complete"), "all_complete_text"}};
    std::size_t tasks = 0;
    for (const std::string& set : task_sets()) {
        town.tasks->activate_task_set(set);
        for (const auto& task : town.tasks->current_tasks()) {
            if (!task)
                continue;
            ++tasks;
            texts.emplace_back(task->text(), "text");
            if (const auto* gather = dynamic_cast<const sv::GatherItemsTaskSceneObject*>(task.get())) {
                std::vector<std::string> items;
                gather->copy_items(100, items);
                for (const std::string& item : items)
                    texts.emplace_back(sv::screen_text("root/tasks/@gather_items_" + item), "text");
            }
        }
    }
    EXPECT_GE(tasks, 10u) << "the content's sets hold too few tasks";
    for (const auto& [text, design] : texts) {
        const std::string shown(text.begin(), text.end());
        const boost::shared_ptr<gui::ButtonWithSpots::BaseSpot> words = spot(text, design);
        ASSERT_TRUE(words) << shown;
        const orvel::math::Point2<int> at = words->position(state);
        const orvel::math::Dimensions2<int> size = words->dimensions(state);
        EXPECT_GT(size.width, 20) << "no words drawn for \"" << shown << "\"";
        EXPECT_LE(at.x + size.width, frame->GetWidth() - 8)
            << "\"" << shown << "\" ends at " << at.x + size.width << " over a frame " << frame->GetWidth()
            << " wide (" << GetParam() << " wide area)";
        EXPECT_EQ(size.height, line_height) << "\"" << shown << "\" takes more than one line (" << GetParam()
                                            << " wide area)";
        EXPECT_LE(at.y + size.height, frame->GetHeight()) << "\"" << shown << "\" below the frame";
    }
}

// Once the story is told every task of the last set is done and the HUD's
// task line shows the no-task words for the rest of the game: it draws
// them, inside the line's frame ("No task now: enjoy the town, or look for a
// marked building." ran past the frame's right edge there).
TEST_P(AshHollowContentScreensTest, TheTaskLineAfterTheLastSetShowsTheNoTaskWordsInsideItsFrame)
{
    namespace gui = orvel::kiln_game::gui;
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    orvel::kiln::KilnPropertyHolder background(sv::interface_path() + "/current_task/background_normal",
                                               "common_property_manager_id");
    ASSERT_TRUE(town.scene_resources) << "no scene resources";
    const boost::shared_ptr<Kiln::Image> frame =
        town.scene_resources->image(background.value("path", std::string()));
    ASSERT_TRUE(frame) << "no frame picture";
    const std::string node = sv::wide_resource_name(sv::interface_path() + "/current_task");
    const boost::shared_ptr<gui::ButtonWithSpots::BaseSpot> words = gui::make_text_button_spot(
        sv::screen_text("root/tasks/@all_complete"), node + "/all_complete_text", "common_property_manager_id",
        gui::make_game_resources_font_loader(resources_));
    ASSERT_TRUE(words);
    const int width = words->dimensions(gui::ButtonWithSpots::State::normal).width;

    ASSERT_TRUE(town.tasks);
    town.tasks->activate_task_set("set_7");
    town_->update(0.01f);
    ASSERT_FALSE(town.tasks->current_tasks().empty()) << "the last set has no tasks";
    for (const auto& task : town.tasks->current_tasks())
        if (task)
            task->set_complete(true);
    const boost::shared_ptr<ah::AHInterfaceControl> hud = window_hud(town);
    ASSERT_TRUE(hud && hud->current_task);
    shown_->control().attach(hud.get());
    run([&hud] { hud->update(0.01f); });
    hud->detach();
    EXPECT_FALSE(hud->current_task->current_task()) << "a task still shows";
    gui::ButtonWithSpots& line = hud->current_task->button();
    const int drawn_left = line.position().x + line.spots_top_left().x;
    const int drawn_right = line.position().x + line.spots_bottom_right().x;
    EXPECT_EQ(drawn_right - drawn_left, width) << "the line shows other words";
    EXPECT_LE(drawn_right, frame->GetWidth() - 8) << "the line's words end at " << drawn_right << " over a frame "
                                                   << frame->GetWidth() << " wide (" << GetParam() << " wide area)";
}

// The teleport's prompt band, drawn on the map while the player picks a
// building to go to, where the spell's input mode draws it: it hides no
// building's picture (it lay over the top row's name plates), lies under
// none of the HUD's panels (they are drawn over the map) and stands inside
// the window, in the middle of its width (it stood right of the narrow
// area's middle).
TEST_P(AshHollowContentScreensTest, TheTeleportsPromptHidesNoBuilding)
{
    ASSERT_TRUE(town_ && town_->scene);
    TownLayout layout(scene(), GetParam());
    const boost::shared_ptr<ah::AHInterfaceControl> hud = window_hud(scene());
    ASSERT_TRUE(hud);
    shown_->control().attach(hud.get());
    run([&hud] { hud->update(0.01f); });
    std::vector<NamedBox> panels;
    for (Kiln::Widget* child : hud->widget()->Children())
        if (const orvel::kiln::Control* panel = orvel::kiln::Control::control_of(child);
            panel && child->IsVisible()) {
            const orvel::math::Point2<int> corner = panel->absolute_position();
            const NamedBox box{"a HUD panel", corner.x, corner.y, panel->dimensions().width,
                               panel->dimensions().height};
            // The HUD's own frame spans the window: only its panels count.
            if (box.width < layout.window().width / 2 || box.height < layout.window().height / 2)
                panels.push_back(box);
        }
    hud->detach();
    EXPECT_GE(panels.size(), 3u) << "the money, the task line, the board";

    const auto teleport = boost::make_shared<ah::TeleportInputHandler>();
    scene().add_object(teleport);
    town_->update(0.01f);
    ASSERT_TRUE(teleport->hint_panel()) << "no prompt";
    const orvel::kiln_game::gui::SpotsPanel& prompt = teleport->hint_panel()->panel;
    orvel::math::Point2<int> low;
    orvel::math::Point2<int> high;
    prompt.spots_top_left(low);
    prompt.spots_bottom_right(high);
    const NamedBox band{"the teleport's prompt", prompt.position().x + low.x, prompt.position().y + low.y,
                        high.x - low.x, high.y - low.y};
    teleport->deactivate();
    scene().remove_object(teleport.get());
    ASSERT_FALSE(band.empty()) << "no band";
    EXPECT_TRUE(band.within(layout.window())) << band;
    const int left = band.x;
    const int right = layout.window().right() - band.right();
    EXPECT_LE(std::abs(left - right), 2) << band << " off the middle: " << left << " px left, " << right
                                         << " px right";
    const std::vector<NamedBox> buildings = layout.buildings();
    EXPECT_EQ(buildings.size(), 15u);
    for (const NamedBox& building : buildings)
        EXPECT_FALSE(band.meets(building)) << band << " hides " << building;
    for (const NamedBox& panel : panels)
        EXPECT_FALSE(band.meets(panel)) << band << " lies under " << panel;
}

// The hero's name on the button board, the name a new hero bears and a
// longer one: drawn beside the board's buttons, under none of them (in the
// narrow area it stood centred on its place, under the bag's), and on the
// board.
TEST_P(AshHollowContentScreensTest, TheHerosNameStandsClearOfTheBoardsButtons)
{
    ASSERT_TRUE(town_ && town_->scene && scene().hero);
    const boost::shared_ptr<ah::AHInterfaceControl> made = window_hud(scene());
    ASSERT_TRUE(made && made->menu);
    ah::AHInterfaceControl& hud = *made;
    ah::AHInterfaceControl::MenuAndButtonsControl& menu = *hud.menu;
    shown_->control().attach(&hud);
    const auto box_of = [](const char* name, const orvel::kiln::Control& control) {
        const orvel::math::Point2<int> at = control.absolute_position();
        return NamedBox{name, at.x, at.y, control.dimensions().width, control.dimensions().height};
    };
    const std::wstring recommended = ah::AHMakeCharacterScreenControl::recommended_name();
    EXPECT_FALSE(recommended.empty()) << "no name for a new hero";
    for (const std::wstring& name : {recommended, std::wstring(L"Rosalind")}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        scene().hero->name = name;
        run([&hud] { hud.update(0.01f); });
        orvel::math::Point2<int> low;
        orvel::math::Point2<int> high;
        menu.name_panel.spots_top_left(low);
        menu.name_panel.spots_bottom_right(high);
        const orvel::math::Point2<int> board = menu.absolute_position();
        const NamedBox drawn{"the hero's name", board.x + low.x, board.y + low.y, high.x - low.x, high.y - low.y};
        ASSERT_FALSE(drawn.empty()) << "no name drawn";
        EXPECT_TRUE(drawn.within(box_of("the button board", menu))) << drawn;
        // The leave button shows in the buildings, where the name shows too.
        for (const NamedBox& button :
             {box_of("the spells button", menu.spells_button), box_of("the tasks button", menu.tasks_button),
              box_of("the bag button", menu.inventory_button), box_of("the menu button", menu.menu_button),
              box_of("the leave button", menu.exit_button)})
            EXPECT_FALSE(drawn.meets(button)) << drawn << " under " << button;
    }
    hud.detach();
}

// A name typed into the character making's field with letters beyond ASCII,
// character by character as the window's keyboard gives them: the field
// keeps every letter, and the board draws the name as wide as the same name
// without its accents (none of its letters is left out).
TEST_P(AshHollowContentScreensTest, ANameTypedWithAccentsIsKeptAndShownWhole)
{
    ASSERT_TRUE(town_ && town_->scene && scene().hero);
    Kiln::WidgetManager* manager = widget_manager();
    ASSERT_TRUE(manager);
    const auto window = boost::make_shared<ah::AHMakeCharacterScreenControl>(
        ah::AHMakeCharacterScreenControl::recommended_name(), "girl_set", &scene(), resources_);
    shown_->control().attach(window.get());
    run([&window] { window->on_update(0.01f); });
    ah::MakeCharacterControl& character = *window->character();
    character.set_name_text(L"");
    manager->SetFocus(character.name_field());
    const std::wstring typed = L"\u00d1and\u00fa \u00c9\u0451";
    for (wchar_t unit : typed)
        manager->OnKeyChar(unit);
    run([&window] { window->on_update(0.01f); });
    EXPECT_EQ(character.name_text(), typed);
    manager->SetFocus(nullptr);
    window->detach();

    const boost::shared_ptr<ah::AHInterfaceControl> made = window_hud(scene());
    ASSERT_TRUE(made && made->menu);
    ah::AHInterfaceControl& hud = *made;
    shown_->control().attach(&hud);
    const auto drawn_width = [&](const std::wstring& name) {
        scene().hero->name = name;
        run([&hud] { hud.update(0.01f); });
        orvel::math::Point2<int> low;
        orvel::math::Point2<int> high;
        hud.menu->name_panel.spots_top_left(low);
        hud.menu->name_panel.spots_bottom_right(high);
        return high.x - low.x;
    };
    const int plain = drawn_width(L"Nandu");
    EXPECT_GT(plain, 0);
    EXPECT_EQ(drawn_width(L"\u00d1and\u00fa"), plain);
    hud.detach();
}

// The furniture shop's preview of each piece on the home's picture: its
// Back button, the piece's label, its price and marker stand inside the
// game area; Back and the label lie under none of the HUD's panels nor
// under the task list, which slides in at the bottom left after a purchase
// that meets a task; the label covers no piece of the room.
TEST_P(AshHollowContentScreensTest, TheFurniturePreviewLiesClearOfTheTaskListAndThePieces)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    ASSERT_TRUE(town.furnitures);
    const boost::shared_ptr<ah::AHInterfaceControl> made = window_hud(town);
    ASSERT_TRUE(made && made->menu && made->menu->tasks_window);
    ah::AHInterfaceControl& hud = *made;
    shown_->control().attach(&hud);
    const auto hud_frame = [&hud] { hud.update(0.01f); };
    TownLayout layout(town, GetParam());
    const auto box_of = [](const std::string& name, const orvel::kiln::Control* control) {
        if (!control)
            return NamedBox{"no " + name};
        const orvel::math::Point2<int> at = control->absolute_position();
        return NamedBox{name, at.x, at.y, control->dimensions().width, control->dimensions().height};
    };

    // What the preview must keep clear of: the task list slid in, the
    // HUD's panels at the top and its board.
    ah::AHInterfaceControl::MenuAndButtonsControl& menu = *hud.menu;
    town.tasks->activate_task_set(task_sets().front());
    menu.show_tasks_mini_window();
    run(hud_frame);
    ASSERT_TRUE(menu.windows_mover.is_shown("tasks_mini_window")) << "the list did not slide in";
    const std::vector<NamedBox> hud_boxes{
        box_of("the task list", menu.tasks_window.get()), box_of("the money", hud.money.get()),
        box_of("the current task", hud.current_task.get()), box_of("the time bar", hud.time_bar.get()),
        box_of("the morale bar", hud.morale_bar.get()),  box_of("the magic bar", hud.magic_bar.get()),
        box_of("the button board", &menu)};
    for (const NamedBox& box : hud_boxes)
        ASSERT_FALSE(box.empty()) << box;

    std::size_t previews = 0;
    for (const std::string& part : town.furnitures->sub_groups("mebel"))
        for (const std::string& piece : town.furnitures->items_of_sub_group("mebel", part)) {
            SCOPED_TRACE(piece);
            auto screen = boost::make_shared<ah::AHHomeScreenControl>(&town);
            screen->set_dimensions(orvel::kiln_game::gui::app_effective_size());
            auto client = boost::make_shared<ah::AHHomeScreenBuyClient>(screen.get(), &town, "mebel", piece);
            client->set_dimensions(screen->dimensions());
            screen->set_client(client);
            shown_->control().attach(screen.get());
            run(hud_frame);
            ah::BuyFurnituresControl& preview = client->buy_control();

            std::vector<NamedBox> shown{box_of("Back", &client->back_button())};
            if (preview.item_tooltip())
                shown.push_back(box_of("the label", preview.item_tooltip().get()));
            else
                ADD_FAILURE() << "no label";
            if (preview.info().visible())
                shown.push_back(box_of("the price", &preview.info()));
            for (const auto& [name, pivot] : preview.pivots())
                if (pivot && pivot->visible())
                    shown.push_back(box_of(name + "'s marker", pivot.get()));
            for (const NamedBox& box : shown)
                EXPECT_TRUE(!box.empty() && box.within(layout.window()))
                    << box << " outside the " << GetParam() << " wide area";
            for (std::size_t i = 0; i < 2 && i < shown.size(); ++i)
                for (const NamedBox& covering : hud_boxes)
                    EXPECT_FALSE(shown[i].meets(covering)) << shown[i] << " under " << covering;
            if (shown.size() > 1) {
                const NamedBox& label = shown[1];
                for (std::size_t i = 0; i < shown.size(); ++i)
                    if (i != 1)
                        EXPECT_FALSE(label.meets(shown[i])) << label << " over " << shown[i];
                // Every piece of the room, each variant as the picture
                // places it (the picture's own choice put back after).
                std::size_t measured = 0;
                sv::SubjectImage& room = preview.home_image();
                for (const std::string& room_part : town.furnitures->sub_groups("mebel")) {
                    const std::int32_t chosen = room.part_set(room_part);
                    for (std::int32_t set = 0; set < room.part_set_count(room_part); ++set) {
                        room.set_part_set(room_part, set);
                        boost::shared_ptr<Kiln::Image> drawn;
                        room.compose_image(drawn, {room_part}, false);
                        auto* pixels = dynamic_cast<Kiln::MemoryImage*>(drawn.get());
                        if (!pixels)
                            continue;
                        ++measured;
                        int left = pixels->GetWidth(), top = pixels->GetHeight(), right = -1, bottom = -1;
                        const std::uint32_t* bits = pixels->GetBits();
                        for (int y = 0; y < pixels->GetHeight(); ++y)
                            for (int x = 0; x < pixels->GetWidth(); ++x)
                                if (bits[y * pixels->GetWidth() + x] >> 24) {
                                    left = std::min(left, x), top = std::min(top, y);
                                    right = std::max(right, x), bottom = std::max(bottom, y);
                                }
                        if (right < 0)
                            continue;
                        const NamedBox room_piece{room_part + " " + std::to_string(set + 1), left, top,
                                                  right - left + 1, bottom - top + 1};
                        EXPECT_FALSE(label.meets(room_piece)) << label << " over " << room_piece;
                    }
                    room.set_part_set(room_part, chosen);
                }
                EXPECT_GE(measured, 6u) << "the room's pieces not measured";
            }
            ++previews;
            screen->detach();
        }
    EXPECT_GE(previews, 3u) << "the furniture shop's pieces";
    hud.detach();
}

// A purchase plays the "-$" sign from the game area's corner: in every
// frame it stands wholly inside the area, clear of the HUD's coins and sum
// (it stood on the area's corner, cut by its left and top edges, over the
// coins).
TEST_P(AshHollowContentScreensTest, APurchasesMoneySignStandsInsideTheAreaClearOfTheMoney)
{
    ASSERT_TRUE(town_ && town_->scene && scene().hero && scene().flying_texts());
    ah::AHScene& town = scene();
    const NamedBox area{"the area", 0, 0, GetParam(), 768};
    const auto design_box = [](const char* name, const std::string& node) {
        orvel::kiln::KilnPropertyHolder design(sv::wide_resource_name("root/gui/interface/" + node),
                                               "common_property_manager_id");
        const auto at = design.value("position", orvel::math::Point2<int>(-1, -1));
        const auto size = design.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
        return NamedBox{name, at.x, at.y, size.width, size.height};
    };
    const std::vector<NamedBox> money{design_box("the coins", "money_icon"), design_box("the sum", "money")};
    for (const NamedBox& box : money)
        ASSERT_FALSE(box.empty()) << box;
    // A purchase's spending, as the scene announces it.
    orvel::kiln_game::logic::ActionDispatcher* dispatcher = sv::find_scene_dispatcher(town);
    ASSERT_TRUE(dispatcher);
    dispatcher->dispatch(sv::NameValueAction(orvel::kiln_game::logic::ActionId("money_spent"), "", 10.0f));
    const auto& flying = town.flying_texts()->renderables();
    ASSERT_FALSE(flying.empty()) << "no sign";
    const auto sign = boost::dynamic_pointer_cast<orvel::kiln_game::Animation3DRenderable>(flying.back());
    ASSERT_TRUE(sign && sign->play_time() > 0) << "no sign played";
    int frames = 0;
    for (float t = 0; t < sign->play_time(); t += 0.05f, ++frames) {
        sign->set_time(t);
        const orvel::kiln::a3d::FloatRect drawn = sign->render().out_box();
        const NamedBox box{"the sign at " + std::to_string(t) + " s", static_cast<int>(std::floor(drawn.left)),
                           static_cast<int>(std::floor(drawn.top)),
                           static_cast<int>(std::ceil(drawn.right) - std::floor(drawn.left)),
                           static_cast<int>(std::ceil(drawn.bottom) - std::floor(drawn.top))};
        EXPECT_FALSE(box.empty()) << box;
        EXPECT_TRUE(box.within(area)) << box << " outside the " << GetParam() << " wide area";
        for (const NamedBox& part : money)
            EXPECT_FALSE(box.meets(part)) << box << " over " << part;
    }
    EXPECT_GE(frames, 4);
}
