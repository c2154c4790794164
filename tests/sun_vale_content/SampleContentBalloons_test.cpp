// What the sample content lays over the first layer's screens, against the
// controls a player clicks there, from the packed archives: every tutorial
// balloon, placed as the game places it, covers no control that takes
// clicks where it shows (the town's buildings and their tabs, the HUD's
// buttons, the tasks window's rows and OK, a building window's buttons, the
// duel's buttons, drawing field and rival) nor the building or button it
// speaks of, and a click that misses it reaches what lies below; the
// morning paper leaves the HUD's bars in view; the duel's drawing field
// leaves the arena's name in view; the best players' headers stand apart;
// and the sale the paper announces is the price the atelier charges.

#include "sun_vale_content/FirstLayerScreensTest.h"

#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/app/SunValeHooks.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/duel/DuelScreenView.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/NewsControl.h"
#include "sun_vale/info/TasksScreenControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/SkillCoursesButtonsControl.h"
#include "sun_vale/screens/shops/ClothingButtonsControl.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/TutorialSceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace sv = orvel::kiln_game::sun_vale;
namespace gui = orvel::kiln_game::gui;

constexpr int balloons_width = 1280;
constexpr int balloons_height = 768;

struct Box
{
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool meets(const Box& other) const
    {
        return !empty() && !other.empty() && x < other.right() && other.x < right() && y < other.bottom() &&
               other.y < bottom();
    }
    bool within(const Box& area) const
    {
        return x >= area.x && y >= area.y && right() <= area.right() && bottom() <= area.bottom();
    }
    // The larger of the horizontal and vertical gaps between the two; 0
    // when they touch or meet.
    int gap_to(const Box& other) const
    {
        const int dx = std::max({0, other.x - right(), x - other.right()});
        const int dy = std::max({0, other.y - bottom(), y - other.bottom()});
        return std::max(dx, dy);
    }
    orvel::math::Point2<int> middle() const { return {x + width / 2, y + height / 2}; }
};

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << box.name << " (" << box.x << ", " << box.y << ", " << box.width << " x " << box.height << ")";
}

Box control_box(const std::string& name, const orvel::kiln::Control& control)
{
    const auto at = control.absolute_position();
    const auto size = control.dimensions();
    return {name, at.x, at.y, size.width, size.height};
}

// The shown buttons under `container` (hidden branches skipped), by their
// design's path.
void shown_buttons(Kiln::WidgetContainer& container, std::vector<Box>& out)
{
    for (Kiln::Widget* widget : container.Children()) {
        if (!widget || !widget->IsVisible())
            continue;
        if (orvel::kiln::Control* control = orvel::kiln::Control::control_of(widget)) {
            if (!control->visible())
                continue;
            if (auto* button = dynamic_cast<gui::ButtonWithSpots*>(control)) {
                const Box box = control_box(button->property_path(), *button);
                const Box window{"", 0, 0, balloons_width, balloons_height};
                if (button->spot_count() > 0 && box.meets(window))
                    out.push_back(box);
            }
        }
        shown_buttons(*widget, out);
    }
}

// Where a balloon shows: the controls that take clicks there.
enum class Where
{
    first_day,    // the town before the first night: no HUD buttons but the menu
    town,         // the town with the HUD's buttons, the tasks window perhaps over it
    arriving,     // the town with the HUD's buttons as the hero arrives somewhere
    jobs,         // the town hall's jobs
    work,         // a workplace's work side
    college,      // the college's courses
    newspaper,    // the newspaper's office
    duel,         // the duel
};

// How the game places the balloon of a dialog.
enum class Placed
{
    by_design,         // where its page's design puts it
    at_workplace,      // the tutorial's, at the hero's workplace
    at_course,         // the tutorial's, at the course just enrolled in
};

struct BalloonCase
{
    const char* dialog;
    std::vector<Where> where;
    Placed placed = Placed::by_design;
    // The control it speaks of, by name among the controls of where it
    // shows (empty: none, or the text names it).
    const char* speaks_of = "";
    // It faces that control across one of its sides (its middle level with
    // the control's side), not across a corner, where "here" points nowhere.
    bool faces = false;
};

class SampleContentBalloonsTest : public sun_vale_test::FirstLayerScreensTest
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(sun_vale_test::pack_content(packages()), ""); }
    static void TearDownTestSuite() { fs::remove_all(packages()); }
    static fs::path packages() { return content_packages("sun_vale_content_balloons"); }

    void SetUp() override
    {
        set_up_first_layer(packages(), balloons_width);
    }
    void TearDown() override { tear_down_screens(); }

    // The town's buildings: each card and the tab below it.
    std::vector<Box> buildings()
    {
        std::vector<Box> found;
        for (const sun_vale_test::ContentBuilding& building : sun_vale_test::content_buildings()) {
            const boost::shared_ptr<sv::BuildingSceneObject> object = scene().find_building(building.name).lock();
            if (!object)
                continue;
            if (const auto& card = object->renderable())
                found.push_back({building.name, object->position().x, object->position().y,
                                 card->dimensions().width, card->dimensions().height});
            if (const auto& tab = object->icon_renderable; tab && tab->image())
                found.push_back({building.name + "'s tab", tab->position().x, tab->position().y,
                                 static_cast<int>(tab->image()->GetWidth()),
                                 static_cast<int>(tab->image()->GetHeight())});
        }
        return found;
    }

    // The HUD's buttons from their design; on the first day only the menu.
    static std::vector<Box> hud_buttons(bool first_day)
    {
        std::vector<Box> found;
        orvel::kiln::KilnPropertyHolder bar("root/gui/interface/menu_and_buttons", "common_property_manager_id");
        const auto corner = bar.value("position", orvel::math::Point2<int>(0, 0));
        for (const char* key : {"stat", "spells", "tasks", "read_news", "task_progress", "inventory", "menu"}) {
            if (first_day && std::string(key) != "menu")
                continue;
            orvel::kiln::KilnPropertyHolder design(std::string("root/gui/interface/menu_and_buttons/") + key,
                                                   "common_property_manager_id");
            const auto at = design.value("position", orvel::math::Point2<int>(0, 0));
            const auto size = design.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
            found.push_back({std::string("the HUD's ") + key + " button", corner.x + at.x, corner.y + at.y,
                             size.width, size.height});
        }
        orvel::kiln::KilnPropertyHolder line("root/gui/interface/current_task", "common_property_manager_id");
        const auto at = line.value("position", orvel::math::Point2<int>(0, 0));
        const auto size = line.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
        if (!first_day)
            found.push_back({"the HUD's current task", at.x, at.y, size.width, size.height});
        return found;
    }

    // The tasks window over the content's longest set: its rows and OK.
    std::vector<Box> tasks_window()
    {
        std::vector<Box> found;
        scene().tasks->activate_task_set("set_4");
        town_->update(0.01f);
        auto window = boost::make_shared<sv::TasksScreenControl>(scene());
        shown_->control().attach(window.get());
        window->on_update(0.01f);
        if (Kiln::Widget* widget = window->widget())
            shown_buttons(*widget, found);
        for (Box& box : found)
            box.name = "the tasks window's " + box.name;
        window->detach();
        return found;
    }

    // A building's window as the player meets it: its shown buttons.
    std::vector<Box> building_window(const std::string& screen_name, const std::string& group, bool work,
                                     const std::function<void(sv::MainBuildingScreenControl&)>& then = {})
    {
        std::vector<Box> found;
        sv::SNBuildingScreensFactory factory;
        const boost::shared_ptr<sv::BaseMainBuildingScreenControl> made =
            factory.create_building_screen(screen_name, group, &scene(), work, 0);
        auto* screen = dynamic_cast<sv::MainBuildingScreenControl*>(made.get());
        if (!screen)
            return found;
        shown_->control().attach(made.get());
        run_frames(200);
        if (work)
            screen->on_work_button();
        if (then)
            then(*screen);
        run_frames(200);
        if (Kiln::Widget* widget = made->widget())
            shown_buttons(*widget, found);
        made->detach();
        run_frames(5);
        return found;
    }

    // The duel: its buttons, its drawing field and the rival on his
    // pedestal (where the duel's stand animation puts him, screens.sh).
    std::vector<Box> duel()
    {
        std::vector<Box> found;
        const boost::shared_ptr<orvel::kiln::Control> made = sv::duel_screen_maker()(&scene());
        if (!made)
            return found;
        shown_->control().attach(made.get());
        run_frames(100);
        if (Kiln::Widget* widget = made->widget())
            shown_buttons(*widget, found);
        made->detach();
        orvel::kiln::KilnPropertyHolder field("root/gui/game_screens/duel_2/draw_spell", "common_property_manager_id");
        const auto at = field.value("position", orvel::math::Point2<int>(0, 0));
        const auto size = field.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
        found.push_back({"the drawing field", at.x, at.y, size.width, size.height});
        // The round's buttons, shown while the player may cast.
        for (const char* button : {"spells_book", "skip", "menu"}) {
            const std::string path = std::string("root/gui/game_screens/duel_2/") + button;
            orvel::kiln::KilnPropertyHolder design(path, "common_property_manager_id");
            const auto button_at = design.value("position", orvel::math::Point2<int>(0, 0));
            const auto button_size = design.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
            found.push_back({path, button_at.x, button_at.y, button_size.width, button_size.height});
        }
        found.push_back({"the rival", 930, 340, 240, 280});
        for (const char* bar : {"opponent_morale", "hero_morale", "opponent_mana", "hero_mana"}) {
            orvel::kiln::KilnPropertyHolder frame(std::string("root/gui/game_screens/duel_2/") + bar + "/frame",
                                                  "common_property_manager_id");
            const auto bar_at = frame.value("position", orvel::math::Point2<int>(0, 0));
            const std::string name = frame.value("image", std::string());
            boost::shared_ptr<Kiln::Image> image = scene().scene_resources->image(name);
            if (!image)
                resources_->get_image(image, name);
            if (image)
                found.push_back({std::string("the ") + bar + " bar", bar_at.x, bar_at.y,
                                 static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight())});
        }
        // The spells book, which the duel opens over the middle.
        orvel::kiln::KilnPropertyHolder book("root/gui/game_screens/spells_book", "common_property_manager_id");
        const auto book_at = book.value("position", orvel::math::Point2<int>(0, 0));
        const auto book_size = book.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
        found.push_back({"the spells book", book_at.x, book_at.y, book_size.width, book_size.height});
        return found;
    }

    std::map<Where, std::vector<Box>> places()
    {
        std::map<Where, std::vector<Box>> found;
        const std::vector<Box> town = buildings();
        found[Where::first_day] = town;
        for (const Box& box : hud_buttons(true))
            found[Where::first_day].push_back(box);
        const std::vector<Box> hud = hud_buttons(false);
        found[Where::arriving] = town;
        found[Where::arriving].insert(found[Where::arriving].end(), hud.begin(), hud.end());
        found[Where::town] = found[Where::arriving];
        for (const Box& box : tasks_window())
            found[Where::town].push_back(box);
        found[Where::jobs] = building_window("jobs", "ratusha", false);
        found[Where::work] = building_window("jobs", "ratusha", true);
        found[Where::college] = building_window("skill_courses", "colledge", false);
        found[Where::newspaper] = building_window("news_paper", "gazeta", false);
        // The HUD lies over a building's window and takes the clicks there.
        for (const Where where : {Where::jobs, Where::work, Where::college, Where::newspaper})
            found[where].insert(found[where].end(), hud.begin(), hud.end());
        found[Where::duel] = duel();
        return found;
    }
};

const char* where_name(Where where)
{
    switch (where) {
    case Where::first_day:
        return "the first day's town";
    case Where::town:
        return "the town";
    case Where::arriving:
        return "the town as the hero arrives";
    case Where::jobs:
        return "the jobs";
    case Where::work:
        return "the work side";
    case Where::college:
        return "the college";
    case Where::newspaper:
        return "the newspaper";
    case Where::duel:
        return "the duel";
    }
    return "";
}

} // namespace

// Every page of every tutorial dialog: its balloon, placed as the game
// places it, lies in the window and covers none of the controls that take
// clicks where it shows, nor the building or button it speaks of, which it
// stands beside; a click on any of those controls passes the dialog to the
// control, and a click on the balloon stays with the balloon.
TEST_F(SampleContentBalloonsTest, EveryBalloonLeavesTheControlsBelowItToTheirClicks)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tutorial);
    const std::map<Where, std::vector<Box>> controls = places();
    for (const auto& [where, found] : controls) {
        EXPECT_FALSE(found.empty()) << "nothing found in " << where_name(where);
        if (std::getenv("BALLOONS_PRINT"))
            for (const Box& b : found)
                std::cout << where_name(where) << ": " << b << "\n";
    }
    const Box window{"the window", 0, 0, balloons_width, balloons_height};
    const std::vector<Where> later{Where::town};
    const std::vector<BalloonCase> cases{
        {"tutorial/task_panel", {Where::first_day}},
        {"tutorial/visit_ratusha", {Where::first_day}, Placed::by_design, "ratusha"},
        {"tutorial/select_job", {Where::jobs}},
        {"tutorial/earn_money", {Where::first_day}, Placed::at_workplace},
        {"tutorial/go_work", {Where::first_day}, Placed::at_workplace},
        {"tutorial/do_work", {Where::work}},
        {"tutorial/after_work_want_eat", {Where::first_day}, Placed::by_design, "taverna"},
        {"tutorial/go_sleep", {Where::first_day, Where::town}, Placed::by_design, "dom"},
        {"tutorial/dont_forget_eat_today", later},
        {"tutorial/morale_desc", later},
        {"tutorial/mana_desc", later},
        {"tutorial/task_button_help_desc", {Where::first_day, Where::town}},
        {"tutorial/skill_course_enrolled", {Where::college}, Placed::at_course},
        {"tutorial/cant_work_low_morale", {Where::work}},
        {"tutorial/not_eat_alarm", {Where::work, Where::town}},
        {"global_spell_task_help", later},
        {"new_global_spell_dialog", later},
        {"remove_storm_clouds", later},
        {"newsgirl_talk", {Where::newspaper, Where::arriving}},
        {"heal_river", later},
        {"tutorial/duel/spells_book_button", {Where::duel}, Placed::by_design, "root/gui/game_screens/duel_2/spells_book"},
        {"tutorial/duel/select_spell", {Where::duel}},
        {"tutorial/duel/draw_spell", {Where::duel}, Placed::by_design, "the drawing field", true},
        {"tutorial/duel/opponent_morale", {Where::duel}, Placed::by_design, "the opponent_morale bar"},
        {"tutorial/duel/opponent_spell", {Where::duel}},
        {"tutorial/duel/skip_button", {Where::duel}, Placed::by_design, "root/gui/game_screens/duel_2/skip"},
    };
    // The workplaces of the content's jobs, where the tutorial points.
    const std::vector<std::string> workplaces{"ratusha", "taverna", "stadion"};
    // A course button of the college for the tutorial's balloon.
    Box course;
    for (const Box& box : controls.at(Where::college))
        if (box.bottom() < 600) {
            course = box;
            break;
        }
    ASSERT_FALSE(course.empty()) << "no course button";

    std::size_t pages = 0;
    for (const BalloonCase& c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::vector<std::string> at_places =
            c.placed == Placed::at_workplace ? workplaces : std::vector<std::string>{""};
        for (const std::string& workplace : at_places) {
            SCOPED_TRACE(workplace);
            scene().dialogs().clear();
            if (c.placed == Placed::at_course) {
                // The college's own record, as its first lesson sends it.
                scene().tutorial->on_action(sv::make_skill_course_enrolled_action(
                    "colledge", "course", orvel::math::Box2<int>(course.x, course.y, course.right(), course.bottom())));
            } else {
                sv::show_dialog(c.dialog, scene(), 0.0f);
                scene().dialogs().update(0.0f);
            }
            boost::shared_ptr<gui::DialogControl> dialog = scene().dialogs().current_dialog_control();
            ASSERT_TRUE(dialog) << "not shown";
            ASSERT_NE(dialog->base_path().find(std::string("dialogs/") + c.dialog), std::string::npos)
                << dialog->base_path();
            dialog->set_dimensions({balloons_width, balloons_height});
            std::size_t page = 0;
            while (dialog->current_page() && page < 8) {
                ++page;
                SCOPED_TRACE("page " + std::to_string(page));
                const auto found = dialog->current_page()->spots().find("baloon");
                ASSERT_NE(found, dialog->current_page()->spots().end());
                auto* balloon = dynamic_cast<gui::DialogPageBaloonSpot*>(found->second.get());
                ASSERT_TRUE(balloon);
                if (c.placed == Placed::at_workplace) {
                    // Where the tutorial puts it for that workplace, the
                    // mirrorings it forces at the atelier and the tavern.
                    orvel::kiln::KilnPropertyHolder place("root/common/tutorial/building_baloon_pos/" + workplace,
                                                          "common_property_manager_id");
                    balloon->place_at(place.value("position", orvel::math::Point2<int>(0, 0)));
                    if (workplace == "atelie" || workplace == "taverna") {
                        balloon->set_flip_horizontal(false);
                        balloon->set_flip_vertical(workplace == "taverna");
                    }
                }
                // Shown, as the page's show action fades it in.
                for (int frame = 0; frame < 40; ++frame)
                    dialog->update(0.01f);
                const boost::shared_ptr<Kiln::MemoryImage> picture = balloon->image();
                ASSERT_TRUE(picture);
                const Box drawn{"the balloon", balloon->position().x, balloon->position().y,
                                static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight())};
                if (std::getenv("BALLOONS_PRINT"))
                    std::cout << c.dialog << " " << workplace << " page " << page << ": " << drawn << "\n";
                EXPECT_TRUE(drawn.within(window)) << drawn;
                const std::string speaks_of = c.placed == Placed::at_workplace ? workplace : c.speaks_of;
                bool spoken_of = speaks_of.empty();
                int nearest = balloons_width;
                for (const Where where : c.where) {
                    SCOPED_TRACE(where_name(where));
                    for (const Box& control : controls.at(where)) {
                        EXPECT_FALSE(drawn.meets(control)) << drawn << " covers " << control;
                        if (!speaks_of.empty() && (control.name == speaks_of || control.name == speaks_of + "'s tab")) {
                            spoken_of = true;
                            nearest = std::min(nearest, drawn.gap_to(control));
                            if (c.faces) {
                                const auto middle = drawn.middle();
                                EXPECT_TRUE((middle.y >= control.y && middle.y < control.bottom()) ||
                                            (middle.x >= control.x && middle.x < control.right()))
                                    << drawn << " stands off a corner of " << control;
                            }
                        }
                        if (drawn.meets(control))
                            continue;
                        // A click on the control goes on to it.
                        orvel::kiln::Input input;
                        input.set_cursor_position(control.middle().x, control.middle().y);
                        EXPECT_FALSE(bool(dialog->handle(orvel::kiln::PositionEvent(input, {0, 0}))))
                            << "the dialog keeps the cursor over " << control;
                        if (c.placed == Placed::at_course && control.name == course.name)
                            continue;
                    }
                }
                EXPECT_TRUE(spoken_of) << "no " << speaks_of << " where it shows";
                if (!speaks_of.empty())
                    EXPECT_LE(nearest, 60) << drawn << " stands far from " << speaks_of;
                // A click on the balloon stays with it and turns its page
                // where the page may be turned.
                orvel::kiln::Input on_it;
                on_it.set_cursor_position(drawn.middle().x, drawn.middle().y);
                const bool can_skip = dialog->current_page()->can_skip();
                EXPECT_TRUE(bool(dialog->handle(orvel::kiln::SelectPressEvent(on_it))))
                    << "a click on the balloon went through";
                ++pages;
                if (!can_skip || dialog->finished() || dialog->page_index() == static_cast<int>(page - 1))
                    break;
                dialog->update(0.01f);
            }
            scene().dialogs().clear();
        }
    }
    EXPECT_GE(pages, 28u);
}

// The tip to eat stands where the town's later tips stand, right of the
// HUD's bar, where a building's window has its leave button: a hero who
// works in the arena late in a day without a meal meets no balloon over
// that window's buttons (the tip waits for the town), and back in the town
// the tip shows.
TEST_F(SampleContentBalloonsTest, TheEatTipLeavesABuildingWindowsButtonsToTheirClicks)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tutorial && scene().hero);
    {
        // The tutorial's saved block after its first night, every other
        // step and tip done: only the tip to eat is still to come.
        std::ostringstream bytes;
        orvel::io::OStream out(bytes.rdbuf());
        out.write_raw32(std::int32_t{12});
        out.write_raw32(std::int32_t{0});
        for (int i = 0; i < 7; ++i)
            out.write_bool(true);
        out.write_bool(false);
        out.write_bool(true);
        out.write_raw32(std::int32_t{0});
        for (int i = 0; i < 6; ++i)
            out.write_bool(true);
        out.write_string(std::string());
        out.write_bool(true);
        out.write_string(std::string());
        out.write_raw32(std::int32_t{0});
        for (int i = 0; i < 9; ++i)
            out.write_bool(true);
        std::istringstream in_bytes(bytes.str());
        orvel::io::IStream in(in_bytes.rdbuf());
        scene().tutorial->read(in);
        ASSERT_TRUE(in.good());
    }
    // Once the tip is given the tutorial has nothing left and leaves the scene.
    const auto tutorial = scene().tutorial;
    ASSERT_TRUE(tutorial->slept());
    ASSERT_FALSE(tutorial->eat_reminder_shown());
    scene().dialogs().clear();
    scene().days = 1;
    // The arena, the hero's workplace, open on its choice of work or duel.
    sv::SNBuildingScreensFactory factory;
    const boost::shared_ptr<sv::BaseMainBuildingScreenControl> made =
        factory.create_building_screen("duel", "stadion", &scene(), true, 0);
    ASSERT_TRUE(made);
    shown_->control().attach(made.get());
    scene().current_building = "stadion";
    run_frames(200);
    std::vector<Box> found;
    if (Kiln::Widget* widget = made->widget())
        shown_buttons(*widget, found);
    ASSERT_FALSE(found.empty()) << "no button in the arena's window";
    // Late in the day, not fed.
    scene().hero->params.ate_today = false;
    scene().hero->params.time_units = 40.0f;
    run_frames(50);
    if (boost::shared_ptr<gui::DialogControl> dialog = scene().dialogs().current_dialog_control()) {
        SCOPED_TRACE(dialog->base_path());
        dialog->set_dimensions({balloons_width, balloons_height});
        for (int frame = 0; frame < 40; ++frame)
            dialog->update(0.01f);
        ASSERT_TRUE(dialog->current_page());
        const auto balloon_spot = dialog->current_page()->spots().find("baloon");
        ASSERT_NE(balloon_spot, dialog->current_page()->spots().end());
        auto* balloon = dynamic_cast<gui::DialogPageBaloonSpot*>(balloon_spot->second.get());
        ASSERT_TRUE(balloon && balloon->image());
        const Box drawn{"the balloon", balloon->position().x, balloon->position().y,
                        static_cast<int>(balloon->image()->GetWidth()),
                        static_cast<int>(balloon->image()->GetHeight())};
        for (const Box& control : found)
            EXPECT_FALSE(drawn.meets(control)) << drawn << " covers the arena's " << control;
    }
    made->detach();
    scene().current_building.clear();
    scene().dialogs().clear();
    run_frames(50);
    EXPECT_TRUE(tutorial->eat_reminder_shown()) << "no tip to eat in the town";
}

// The morning paper that the HUD brings down stands below the band of the
// money and the bars, which stay in view while it is read; the office's
// page stands above the HUD's bar.
TEST_F(SampleContentBalloonsTest, TheNewspaperLeavesTheHudsBarsInView)
{
    ASSERT_TRUE(town_ && town_->scene);
    sv::NewsControl page(scene(), sv::game_screen_path("news_paper") + "/news_screen", "common_property_manager_id");
    const auto at = page.position();
    const auto size = page.dimensions();
    Box drawn{"the morning paper", at.x, at.y, size.width, size.height};
    const boost::shared_ptr<Kiln::Image> back =
        scene().scene_resources->image("gui/windows/newspaper/newspaper_back");
    ASSERT_TRUE(back);
    drawn.width = std::max(drawn.width, static_cast<int>(back->GetWidth()));
    drawn.height = std::max(drawn.height, static_cast<int>(back->GetHeight()));
    for (const char* piece : {"money", "time_units", "magic_units", "morale"}) {
        orvel::kiln::KilnPropertyHolder design(std::string("root/gui/interface/") + piece, "common_property_manager_id");
        const auto piece_at = design.value("position", orvel::math::Point2<int>(0, 0));
        const auto piece_size = design.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
        const Box hud{std::string("the HUD's ") + piece, piece_at.x, piece_at.y, piece_size.width, piece_size.height};
        EXPECT_FALSE(drawn.meets(hud)) << drawn << " covers " << hud;
    }
    // In the office the page lies in the building's panel.
    orvel::kiln::KilnPropertyHolder office(sv::game_screen_path("news_paper"), "common_property_manager_id");
    const auto panel = office.value("position", orvel::math::Point2<int>(0, 0));
    const Box in_office{"the office's page", panel.x + drawn.x, panel.y + drawn.y, drawn.width, drawn.height};
    orvel::kiln::KilnPropertyHolder bar("root/gui/interface/menu_and_buttons", "common_property_manager_id");
    const auto bar_at = bar.value("position", orvel::math::Point2<int>(0, 0));
    const auto bar_size = bar.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
    const Box hud_bar{"the HUD's bar", bar_at.x, bar_at.y, bar_size.width, bar_size.height};
    EXPECT_FALSE(in_office.meets(hud_bar)) << in_office << " runs under " << hud_bar;
}

// The arena's name, which the duel's backdrop shows, stands clear of the
// drawing field that every duel lays over the middle.
TEST_F(SampleContentBalloonsTest, TheDuelsDrawingFieldLeavesTheArenasNameInView)
{
    ASSERT_TRUE(town_ && town_->scene);
    const fs::path backdrop =
        sun_vale_test::content_folder() / "data/game/levels/main/gui/windows/duel/anims/duel_backdrop.png";
    const ImageLib::ImagePtr picture = ImageLib::LoadImageFile(backdrop.string(), false);
    ASSERT_TRUE(picture) << backdrop;
    orvel::kiln::KilnPropertyHolder field("root/gui/game_screens/duel_2/draw_spell", "common_property_manager_id");
    const auto at = field.value("position", orvel::math::Point2<int>(0, 0));
    const auto size = field.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
    ASSERT_GT(size.width, 0);
    // The name is lettered in its own light ink (#f0e0c0), nowhere else.
    std::size_t under = 0;
    std::size_t shown = 0;
    const std::uint32_t* bits = picture->mBits.get();
    for (int y = 0; y < picture->mHeight; ++y)
        for (int x = 0; x < picture->mWidth; ++x) {
            if ((bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->mWidth) + static_cast<std::size_t>(x)] &
                 0xffffffu) != 0xf0e0c0u)
                continue;
            const bool covered = x >= at.x && x < at.x + size.width && y >= at.y && y < at.y + size.height;
            (covered ? under : shown) += 1;
        }
    EXPECT_GT(shown, 200u) << "the arena's name is not drawn";
    EXPECT_EQ(under, 0u) << "the drawing field covers the arena's name";
}

// The best players' headers, each drawn in the content's font where its
// design puts it, stand apart: the name's ends before the days', the days'
// before the points'.
TEST_F(SampleContentBalloonsTest, TheBestPlayersHeadersStandApart)
{
    ASSERT_TRUE(town_ && town_->scene);
    const boost::shared_ptr<orvel::kiln::FontLoader> fonts = gui::make_game_resources_font_loader(resources_);
    std::vector<Box> headers;
    for (const char* key : {"name", "days", "points"}) {
        gui::SpotsPanel header;
        header.add_spot(gui::make_spots_panel_text_spot(
            sv::screen_text(std::string("root/screens/highscores/@") + key + "_header"),
            std::string("root/gui/highscores/header/") + key, "common_property_manager_id", fonts));
        orvel::math::Point2<int> top_left;
        orvel::math::Point2<int> bottom_right;
        header.spots_top_left(top_left);
        header.spots_bottom_right(bottom_right);
        headers.push_back({key, top_left.x, top_left.y, bottom_right.x - top_left.x, bottom_right.y - top_left.y});
        EXPECT_GT(headers.back().width, 20) << headers.back() << ": no text drawn";
    }
    for (std::size_t i = 1; i < headers.size(); ++i)
        EXPECT_LE(headers[i - 1].right() + 12, headers[i].x) << headers[i - 1] << " runs into " << headers[i];
}

// The sale the morning paper announces is the atelier's price that day, and
// no other day's: the hat's 15 coins (after the new hero's charm) cost 10
// on the sale day (30 % off, rounded half away from zero) and 15 on the
// tavern's day.
TEST_F(SampleContentBalloonsTest, TheSaleThePaperAnnouncesIsWhatTheAtelierCharges)
{
    ASSERT_TRUE(town_ && town_->scene && scene().discounts && scene().hero && scene().hero->image);
    town_->custom("enable_discounts", {{"enable", "true"}});
    sv::DiscountsSceneObject& discounts = *scene().discounts;
    const auto day_of = [&](const std::string& place) {
        for (std::int32_t day = scene().days + 1; day < scene().days + 60; ++day) {
            scene().days = day;
            if (discounts.todays_discounts()->place == place)
                return true;
        }
        return false;
    };
    struct Day
    {
        const char* place;
        const wchar_t* paper_says;
        bool sale_sign;
        float hat_price;
    };
    for (const Day& day : {Day{"atelie", L"30%", true, 10.0f}, Day{"taverna", L"20%", true, 15.0f}}) {
        SCOPED_TRACE(day.place);
        ASSERT_TRUE(day_of(day.place)) << "no day of its discount";
        const sv::NewsControl paper(scene(), sv::game_screen_path("news_paper") + "/news_screen",
                                    "common_property_manager_id");
        EXPECT_NE(paper.news_text().find(day.paper_says), std::wstring::npos) << std::string(
            paper.news_text().begin(), paper.news_text().end());
        EXPECT_EQ(paper.shows_sales(), day.sale_sign);

        scene().hero->params.money = 100;
        sv::SNBuildingScreensFactory factory;
        const boost::shared_ptr<sv::BaseMainBuildingScreenControl> made =
            factory.create_building_screen("clothing", "atelie", &scene(), false, 0);
        auto* screen = dynamic_cast<sv::MainBuildingScreenControl*>(made.get());
        ASSERT_TRUE(screen);
        shown_->control().attach(made.get());
        run_frames(200);
        auto* panel = dynamic_cast<sv::ClothingButtonsControl*>(screen->panel().get());
        ASSERT_TRUE(panel);
        panel->select_clothing("hat_1");
        run_frames(200);
        const std::wstring price = std::to_wstring(static_cast<int>(day.hat_price));
        EXPECT_NE(panel->buy_price_text().find(price), std::wstring::npos)
            << std::string(panel->buy_price_text().begin(), panel->buy_price_text().end());
        panel->buy();
        run_frames(200);
        EXPECT_FLOAT_EQ(scene().hero->params.money, 100.0f - day.hat_price) << "charged otherwise";
        made->detach();
        run_frames(5);
        scene().clothings->remove_owned("atelie", "hat_1");
    }
}
