// Inside the second layer's buildings nothing a player needs is covered, in
// both window modes: the tutorial's balloons a building shows stand clear of
// the room's title, of every item's card, of the scroll, of the job box a
// job at another building opens and of the floating message; the cards
// stand clear of the title and of the scroll, inside the area, and hold
// their lines; the atelier's fitting hero stands clear of the scroll
// inside the area; the floating message stands
// clear of the HUD's tooltips; a quest's question and its character stand
// clear of the cards and of the tips a building shows on a first visit.
// Also here: the tavern's button says what a player does with each thing it
// sells, and a task a lesson meets is ticked right after the lesson.

#include "ash_hollow_content/AshHollowContentScreensFixture.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "a3d/Math3D.h"
#include "ash_hollow/hud/TutorialScreenControl.h"
#include "ash_hollow/screens/building/BuildingCharacters.h"
#include "ash_hollow/screens/building/BuildingHelpTooltips.h"
#include "ash_hollow/hud/TutorialBalloonSpot.h"
#include "ash_hollow/hud/TutorialSpot.h"
#include "ash_hollow/screens/building/BuildingBuyButtons.h"
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "ash_hollow/screens/jobs/JobsScrollTreeControl.h"
#include "ash_hollow/screens/schools/SchoolScrollTreeControl.h"
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"
#include "ash_hollow/screens/OperationImpossibleTextControl.h"
#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/dialogs/DialogPageQuestionSpot.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "orvel_kiln_gui/widgets/BasicButton.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/kinds/SkillValueTaskSceneObject.h"

using namespace ah_content_test;

namespace {

using Box = orvel::math::Box2<int>;
using Point = orvel::math::Point2<int>;

Box box_of(const orvel::kiln::Control& control)
{
    const Point at = control.absolute_position();
    const orvel::math::Dimensions2<int> size = control.dimensions();
    return {at.x, at.y, at.x + size.width, at.y + size.height};
}

bool overlap(const Box& a, const Box& b)
{
    return a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0 && a.x1 < b.x2 && b.x1 < a.x2 &&
           a.y1 < b.y2 && b.y1 < a.y2;
}

bool inside(const Box& inner, const Box& outer)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

std::string text_of(const Box& box)
{
    return "(" + std::to_string(box.x1) + ", " + std::to_string(box.y1) + ")-(" + std::to_string(box.x2) + ", " +
           std::to_string(box.y2) + ")";
}

// The plate of a room's title, in its picture (ah_shops.sh, room).
const Box room_title{120, 100, 470, 180};

// The first control of the tree of the given type.
template <class T> T* find_in(Kiln::Widget* widget)
{
    if (!widget || !widget->IsVisible())
        return nullptr;
    if (auto* found = dynamic_cast<T*>(orvel::kiln::Control::control_of(widget)))
        return found;
    for (Kiln::Widget* child : widget->Children())
        if (T* found = find_in<T>(child))
            return found;
    return nullptr;
}

// The centres of the visible controls of the tree with a size (the items'
// buttons among them), within the window.
void centres(Kiln::Widget* widget, const orvel::math::Dimensions2<int>& window, std::vector<Point>& points)
{
    if (!widget || !widget->IsVisible())
        return;
    if (orvel::kiln::Control* control = orvel::kiln::Control::control_of(widget)) {
        const Box box = box_of(*control);
        const Point centre((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
        if (box.width() > 0 && box.height() > 0 && centre.x >= 0 && centre.y >= 0 && centre.x < window.width &&
            centre.y < window.height)
            points.push_back(centre);
    }
    for (Kiln::Widget* child : widget->Children())
        centres(child, window, points);
}

// Every control of the card's tree lies within the card.
void expect_lines_inside(orvel::kiln::Control& card, const std::string& where)
{
    const Box frame = box_of(card);
    std::vector<orvel::kiln::Control*> open{&card};
    while (!open.empty()) {
        orvel::kiln::Control* control = open.back();
        open.pop_back();
        if (control != &card && control->widget()->IsVisible())
            EXPECT_TRUE(inside(box_of(*control), frame))
                << where << ": a line " << text_of(box_of(*control)) << " leaves its card " << text_of(frame);
        for (Kiln::Widget* child : control->widget()->Children())
            if (orvel::kiln::Control* inner = orvel::kiln::Control::control_of(child))
                open.push_back(inner);
    }
}

// The steps of the tutorial that a building shows: its welcome and a
// counter's tips, what a purchase, a lesson, a job or a shift brings, and
// the steps the tutorial asks for itself wherever the hero is.
const char* const building_steps[] = {
    "building-activated-cityhall", "building-activated-cathedral", "cathedral-visited", "first-job",
    "need-to-eat",                 "work-tab-activated",           "job-2x-appeared",   "food-bought",
    "job-obtained-not-cityhall",   "course-obtained",              "spell-learned",     "first-potion-bought",
    "first-course-complete",       "job-maked"};

// Every dialog a character of the content's quests speaks in a building.
struct Speaker
{
    const char* dialog;
    const char* character; // its placement's name
    const char* look;      // its character's
    const char* building;
};
const Speaker speakers[] = {
    {"quest_1", "quest_1", "gardener", "sad"},
    {"gardener_sorting", "gardener", "gardener", "sad"},
    {"librarian_thanks", "librarian", "librarian", "biblioteka"},
    {"librarian_end", "librarian", "librarian", "biblioteka"},
    {"quest_2", "quest_2", "librarian", "biblioteka"},
    {"quest_3", "quest_3", "mayor", "cityhall"},
    {"quest_4", "quest_4", "teacher", "cathedral"},
    {"teacher_talk", "teacher_talk", "teacher", "cathedral"},
    {"quest_5", "quest_5", "arena_master", "stadion"},
    {"quest_6", "quest_6", "furniture_maker", "mebel"},
};

// The messages a building's counters float (a purchase, a lesson, a job,
// a refusal).
const char* const floated_messages[] = {"root/common/@tasty", "root/common/@relaxy", "root/common/@new_job",
                                        "root/common/@skill_course_complete", "root/common/@not_enough_money",
                                        "root/common/@already_learned"};


// The room a caption keeps from its button's left and right edges: the
// buttons' frames are drawn two or three pixels in, and a caption closer
// than this reads as touching them.
constexpr int caption_room = 8;

// Each caption the button shows, in each state, in the button's pixels.
std::vector<Box> captions_of(orvel::kiln_game::gui::ButtonWithSpots& button)
{
    using State = orvel::kiln::BasicButton::State;
    std::vector<Box> found;
    for (std::size_t i = 0; i < button.spot_count(); ++i)
        if (auto* text = dynamic_cast<orvel::kiln_game::gui::TextButtonSpot*>(button.spot(i).get()))
            for (const State state : {State::normal, State::active, State::selected, State::disabled}) {
                const Point at = text->position(state);
                const orvel::math::Dimensions2<int> size = text->dimensions(state);
                if (size.width > 0 && !text->markup(state).text().empty())
                    found.push_back({at.x, at.y, at.x + size.width, at.y + size.height});
            }
    return found;
}

// Every caption of the button keeps caption_room from both its edges.
void expect_captions_with_room(orvel::kiln_game::gui::ButtonWithSpots& button, const std::string& what)
{
    const std::vector<Box> captions = captions_of(button);
    EXPECT_FALSE(captions.empty()) << what << ": no caption";
    const int width = button.dimensions().width;
    for (const Box& caption : captions)
        EXPECT_TRUE(caption.x1 >= caption_room && caption.x2 <= width - caption_room)
            << what << ": a caption " << text_of(caption) << " on the " << width << " wide button keeps "
            << caption.x1 << " px at its left and " << width - caption.x2 << " at its right";
}

// Each tab of each building that has a screen: the building's name, the
// building and the tab's name.
struct BuildingTab
{
    std::string building_name;
    boost::shared_ptr<sv::BuildingSceneObject> building;
    std::string tab;
};

std::vector<BuildingTab> every_tab(ah::AHScene& town)
{
    std::vector<BuildingTab> found;
    for (const auto& [name, weak] : town.buildings) {
        const boost::shared_ptr<sv::BuildingSceneObject> building = weak.lock();
        if (!building || building->screen_name.empty())
            continue;
        std::vector<std::string> tabs;
        orvel::split_list(tabs, building->screen_name);
        for (const std::string& tab : tabs)
            found.push_back({name, building, tab});
    }
    return found;
}
} // namespace

// A building's screen with one of its tabs chosen, attached over the town.
boost::shared_ptr<ah::AHMainBuildingScreenControl> open_tab(ah::AHScene& town, ah::AHBuildingScreensFactory& factory,
                                                            sv::BuildingSceneObject& building,
                                                            const std::string& tab)
{
    town.current_building = building.name();
    const auto screen = boost::dynamic_pointer_cast<ah::AHMainBuildingScreenControl>(
        factory.create_tab_screen(building.screen_name, building.screen_group, town, building));
    if (screen && screen->scroll().tabs().count(tab))
        screen->scroll().select_tab(tab);
    return screen;
}

TEST_P(AshHollowContentScreensTest, NothingAPlayerNeedsInABuildingIsCovered)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    ASSERT_TRUE(town.hero && town.spells && town.jobs);
    Kiln::WidgetManager* widgets = widget_manager();
    const orvel::math::Dimensions2<int> window(GetParam(), 768);
    const Box whole{0, 0, window.width, window.height};
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            town_->update(0.01f);
            system_->calculate();
            widgets->UpdateFrame();
        }
    };
    const auto hover = [&](const Point& point) {
        widgets->OnMouseMove(point.x, point.y);
        system_->calculate();
        widgets->UpdateFrame();
        widgets->OnMouseHover(point.x, point.y);
        system_->calculate();
        widgets->UpdateFrame();
    };
    // A spell known, so that the HUD shows its spells button.
    if (const auto spell = town.spells->item_at("global", 0))
        town.spells->learn_progress["global"][spell->name] = spell->learn_units;

    // The balloons of the steps, as the tutorial's overlay places them.
    std::map<std::string, Box> balloons;
    {
        auto overlay = boost::make_shared<ah::TutorialScreenControl>(town, resources_);
        shown_->control().attach(overlay.get());
        for (const char* step : building_steps) {
            // Closed first: a step opened over another keeps the spots of
            // the same names as they were.
            overlay->close();
            overlay->open_action(step);
            const auto balloon = overlay->spots().find("balloon");
            if (balloon == overlay->spots().end() || !balloon->second) {
                ADD_FAILURE() << step << ": no balloon";
                continue;
            }
            balloons[step] = box_of(*balloon->second);
            EXPECT_TRUE(inside(balloons[step], whole))
                << step << ": its balloon " << text_of(balloons[step]) << " leaves the window";
        }
        overlay->close();
        overlay->detach();
    }
    ASSERT_FALSE(balloons.empty());

    // The floating message's plate for each message a counter shows.
    std::map<std::string, Box> plates;
    // The scene's own control, made as the messages object makes it, now
    // that the scene's pictures are loaded.
    ah::OperationImpossibleTextControl plate_control(&town, "root/gui/game_screens/operation_impossible",
                                                     "common_property_manager_id");
    const Point plate_centre =
        orvel::kiln::KilnPropertyHolder("root/gui/game_screens/operation_impossible/text", "common_property_manager_id")
            .value<Point>("position", {0, 0});
    for (const char* path : floated_messages) {
        plate_control.show_text(orvel::kiln::Skin::instance()->text(path));
        const boost::shared_ptr<Kiln::MemoryImage>& plate = plate_control.plate_image();
        if (!plate) {
            ADD_FAILURE() << path << ": no plate";
            continue;
        }
        const Point at = plate_control.absolute_position();
        const int x = at.x + plate_centre.x - plate->GetWidth() / 2;
        const int y = at.y + plate_centre.y - plate->GetHeight() / 2;
        plates[path] = {x, y, x + plate->GetWidth(), y + plate->GetHeight()};
    }

    // The HUD's tooltips over the buttons a player points at in a building
    // while a message floats: made as the HUD makes them, placed as the
    // screen system places a tooltip by the pointer resting on the button
    // where the HUD's design puts it (its bottom at the pointer, centred,
    // moved by the tooltip's offset).
    std::map<std::string, Box> hud_tooltips;
    const std::string bar = "root/gui/interface/menu_and_buttons";
    const Point bar_at =
        orvel::kiln::KilnPropertyHolder(bar, "common_property_manager_id").value<Point>("position", {0, 0});
    for (const std::string name : {"spells", "tasks"}) {
        orvel::kiln::KilnPropertyHolder design(bar + "/" + name, "common_property_manager_id");
        const auto tooltip =
            sv::create_tooltip(orvel::kiln::Skin::instance()->text("root/interface/tooltips/@" + name), 1024, town);
        ASSERT_TRUE(tooltip);
        tooltip->set_offset(design.value("tooltip_offset", orvel::math::Vector2<int>(0, 0)));
        const Point button_at = design.value<Point>("position", {0, 0});
        const auto size = design.value<orvel::math::Dimensions2<int>>("dimensions", {0, 0});
        const Point centre{bar_at.x + button_at.x + size.width / 2, bar_at.y + button_at.y + size.height / 2};
        const orvel::math::Dimensions2<int> extent = tooltip->dimensions();
        Point place{std::clamp(centre.x - extent.width / 2, 0, window.width - extent.width),
                    std::max(centre.y + 2 - extent.height, 0)};
        tooltip->correct_position(place);
        hud_tooltips[name] = {place.x, place.y, place.x + extent.width, place.y + extent.height};
    }
    for (const auto& [path, plate] : plates)
        for (const auto& [name, tooltip] : hud_tooltips)
            EXPECT_FALSE(overlap(plate, tooltip)) << "the message " << path << " " << text_of(plate)
                                                  << " under the HUD's " << name << " tooltip " << text_of(tooltip);

    // Every building's tab: its title, the card of each item a player
    // points at and its scroll.
    ah::AHBuildingScreensFactory factory;
    std::size_t cards = 0;
    for (const BuildingTab& each : every_tab(town)) {
        const std::string& tab = each.tab;
        const std::string where = each.building_name + "'s " + tab;
        SCOPED_TRACE(where);
        const auto screen = open_tab(town, factory, *each.building, tab);
        ASSERT_TRUE(screen);
        shown_->control().attach(screen.get());
        frames(100);
        const Box scroll = box_of(screen->scroll());
        // The room's title: the plate its picture paints there, the
        // picture drawn as the whole game area.
        const Point area = orvel::kiln::app_game_area_offset();
        const Box title{room_title.x1 - area.x, room_title.y1 - area.y, room_title.x2 - area.x,
                        room_title.y2 - area.y};
        for (const auto& [step, balloon] : balloons) {
            EXPECT_FALSE(overlap(balloon, title))
                << step << ": its balloon " << text_of(balloon) << " over the title " << text_of(title);
            EXPECT_FALSE(overlap(balloon, scroll))
                << step << ": its balloon " << text_of(balloon) << " over the scroll " << text_of(scroll);
        }
        std::vector<Point> points;
        centres(screen->scroll().widget(), window, points);
        for (const Point& point : points) {
            hover(point);
            orvel::kiln::Tooltip* card = find_in<orvel::kiln::Tooltip>(screen->widget());
            if (!card)
                continue;
            ++cards;
            const Box at = box_of(*card);
            EXPECT_FALSE(overlap(at, title)) << "a card " << text_of(at) << " over the title " << text_of(title);
            // In the narrow area the list stands further left: the
            // cards opened under it, most of their lines hidden.
            EXPECT_FALSE(overlap(at, scroll)) << "a card " << text_of(at) << " under the list " << text_of(scroll);
            EXPECT_TRUE(inside(at, whole)) << "a card " << text_of(at) << " leaves the area";
            expect_lines_inside(*card, where);
            for (const auto& [step, balloon] : balloons)
                EXPECT_FALSE(overlap(balloon, at))
                    << step << ": its balloon " << text_of(balloon) << " over a card " << text_of(at);
            for (const auto& [path, plate] : plates)
                EXPECT_FALSE(overlap(plate, at))
                    << "the message " << path << " " << text_of(plate) << " over a card " << text_of(at);
        }
        widgets->OnMouseMove(window.width - 1, window.height - 1);
        frames(1);
        screen->detach();
    }
    EXPECT_GE(cards, 10u) << "too few cards shown";

    // The job box a job at another building opens, over the town hall's
    // jobs.
    const std::string job_before = town.hero->params.job;
    const auto hall = town.buildings.find("cityhall");
    ASSERT_TRUE(hall != town.buildings.end() && hall->second.lock());
    const auto screen = open_tab(town, factory, *hall->second.lock(), "jobs");
    ASSERT_TRUE(screen);
    shown_->control().attach(screen.get());
    frames(100);
    auto* jobs = dynamic_cast<ah::JobsScrollTreeControl*>(screen->scroll().find_tab("jobs").get());
    ASSERT_TRUE(jobs);
    std::string elsewhere;
    for (const std::string& name : town.jobs->job_names)
        if (const auto job = town.jobs->find_job(name); job && job->building != "cityhall" && elsewhere.empty())
            elsewhere = name;
    ASSERT_FALSE(elsewhere.empty()) << "every job is the town hall's";
    jobs->on_select(elsewhere);
    ASSERT_TRUE(jobs->help_box()) << "no job box";
    const Box box = box_of(*jobs->help_box());
    EXPECT_TRUE(inside(box, whole)) << "the job box " << text_of(box) << " leaves the window";
    // The step the same choice shows with it.
    const Box balloon = balloons["job-obtained-not-cityhall"];
    EXPECT_FALSE(overlap(balloon, box)) << "its balloon " << text_of(balloon) << " over the job box " << text_of(box);
    if (auto* yes = find_in<orvel::kiln::BasicButton>(jobs->help_box()->widget()))
        EXPECT_FALSE(overlap(balloon, box_of(*yes))) << "its balloon over the job box's button";
    screen->detach();
    town.hero->params.job = job_before;
}

// The atelier's fitting preview, the hero in the clothes tried on, drawn on
// the room's "character_node" as the screen draws it, stands clear of the
// shop's scroll and inside the area in both areas: in the narrow one the
// scroll hid all of the hero but a hand.
TEST_P(AshHollowContentScreensTest, TheAteliersFittingHeroStandsClearOfTheScrollInsideTheArea)
{
    ASSERT_TRUE(town_ && town_->scene && scene().hero && scene().clothings);
    dress_new_heroine();
    auto [screen, tab] = open_atelier_clothing();
    ASSERT_TRUE(screen && tab) << "no atelier with a clothing tab";
    ASSERT_TRUE(tab->item_buttons().count("hat_1")) << "the girl's atelier sells no hats";
    tab->on_select("hat_1");
    run();
    ASSERT_TRUE(screen->interior() && screen->interior()->animation());
    ASSERT_TRUE(scene().hero->image) << "no hero's picture";
    const boost::shared_ptr<Kiln::Image> hero = scene().hero->image->create_image();
    ASSERT_TRUE(hero && hero->GetWidth() > 0);
    const int width = static_cast<int>(hero->GetWidth());
    const int height = static_cast<int>(hero->GetHeight());
    const orvel::math::Matrix4 place = ah::AHMainBuildingScreenControl::hero_matrix(
        {-(width / 2), -height}, orvel::kiln::app_game_area_offset(),
        screen->interior()->animation()->object_transformation("character_node", screen->interior()->time()));
    const orvel::math::Vec3 a = place.transform_point({0, 0, 0});
    const orvel::math::Vec3 b = place.transform_point({static_cast<float>(width), static_cast<float>(height), 0});
    const Box figure{static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
                     static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y))};
    const Box scroll = box_of(screen->scroll());
    EXPECT_GT(figure.width(), 20) << "no hero drawn";
    EXPECT_TRUE(inside(figure, {0, 0, GetParam(), 768})) << "the hero " << text_of(figure) << " leaves the area";
    EXPECT_FALSE(overlap(figure, scroll)) << "the hero " << text_of(figure) << " under the scroll " << text_of(scroll);
    tab.reset();
    screen->detach();
}

// The captions of the buttons a player presses in the buildings keep room
// from the buttons' edges in both areas: the home's strip (About home
// touched its right edge in the narrow area, whose buttons are narrower)
// and every shop's and school's buy button with each item's price, and
// with a price of four digits (the Stable's "117 coins" touched its edge).
TEST_P(AshHollowContentScreensTest, EveryCaptionOfABuildingsButtonsKeepsRoomFromItsEdges)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    {
        const boost::shared_ptr<orvel::kiln::Control> made = ah::building_home_screen_maker()(&town, {});
        auto* home = dynamic_cast<ah::AHHomeScreenControl*>(made.get());
        auto* client = home ? dynamic_cast<ah::AHHomeScreenCustomizeClient*>(home->client().get()) : nullptr;
        ASSERT_TRUE(client) << "not the home with its customising client";
        shown_->control().attach(made.get());
        run();
        expect_captions_with_room(client->bar().furnitures_button(), "the home's Furniture");
        expect_captions_with_room(client->bar().person_button(), "the home's Your hero");
        expect_captions_with_room(client->bar().info_button(), "the home's About home");
        made->detach();
    }
    ah::AHBuildingScreensFactory factory;
    std::size_t buttons = 0;
    for (const BuildingTab& each : every_tab(town)) {
        const std::string& tab_name = each.tab;
        const auto screen = open_tab(town, factory, *each.building, tab_name);
        ASSERT_TRUE(screen);
        const auto tab = boost::dynamic_pointer_cast<ah::ScrollTreeControl>(screen->scroll().find_tab(tab_name));
        const std::size_t row = screen->buy_buttons().row_of(tab_name);
        if (!tab || row >= screen->buy_buttons().row_count())
            continue;
        shown_->control().attach(screen.get());
        run();
        std::vector<std::string> names;
        for (const auto& [name, item] : tab->items())
            names.push_back(name);
        for (const std::string& name : names) {
            const std::string where = each.building_name + "'s " + tab_name + ", " + name;
            tab->on_select(name);
            for (int i = 0; i < 3; ++i) {
                town_->update(0.01f);
                system_->calculate();
                widget_manager()->UpdateFrame();
            }
            const boost::shared_ptr<orvel::kiln_game::gui::ButtonWithSpots> button =
                screen->buy_buttons().button(row);
            if (!button || !button->visible() || screen->buy_buttons().price_text(row).empty())
                continue;
            ++buttons;
            expect_captions_with_room(*button, where);
            // The same price in four digits.
            const std::wstring price = screen->buy_buttons().price_text(row);
            std::wstring longer;
            bool digits = false;
            for (const wchar_t c : price) {
                if (!std::iswdigit(c))
                    longer += c;
                else if (!digits)
                    longer += L"8888";
                digits = std::iswdigit(c);
            }
            for (std::size_t i = 0; i < button->spot_count(); ++i)
                if (auto* text = dynamic_cast<orvel::kiln_game::gui::TextButtonSpot*>(button->spot(i).get()))
                    if (text->markup(orvel::kiln::BasicButton::State::normal).text() == price)
                        text->set_text(longer);
            expect_captions_with_room(*button, where + " at a price of four digits");
        }
        screen->detach();
    }
    EXPECT_GE(buttons, 10u) << "too few buy buttons shown";
}

// The tavern's button, one caption for all it sells, names what a player
// does with each: a meal is eaten, a drink (a relaxation) is not.
TEST_P(AshHollowContentScreensTest, TheTavernsButtonSaysWhatAPlayerDoesWithEachThing)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    ASSERT_TRUE(town.foods);
    const std::wstring caption = orvel::kiln::Skin::instance()->text("root/common/@buy_foods");
    ASSERT_FALSE(caption.empty() || caption.rfind(L"root/", 0) == 0) << "no caption";
    // Words that fit only one kind: a meal's, a drink's.
    const std::map<bool, std::set<std::wstring>> unfit{{false, {L"Eat", L"Eat it", L"Dine"}},
                                                       {true, {L"Drink", L"Sip"}}};
    std::set<bool> kinds;
    for (unsigned i = 0; i < town.foods->group_item_count("taverna"); ++i)
        if (const auto food = town.foods->item_at("taverna", i)) {
            kinds.insert(food->food);
            EXPECT_FALSE(unfit.at(food->food).count(caption))
                << "the button says \"" << std::string(caption.begin(), caption.end()) << "\" for the "
                << (food->food ? "meal " : "drink ") << food->name;
        }
    EXPECT_EQ(kinds.size(), 2u) << "the tavern sells no meal or no drink";
}

// The teacher's task asks for more intellect than the hero has; the college's
// course raises it: one lesson that finishes the course meets the task, and
// the task is ticked in the frame after the lesson, inside the college.
TEST_P(AshHollowContentScreensTest, ALessonThatMeetsASkillTaskTicksItRightAway)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    ASSERT_TRUE(town.tasks && town.hero && town.skill_courses);
    std::string set;
    boost::shared_ptr<sv::SkillValueTaskSceneObject> task;
    for (const std::string& name : task_sets()) {
        set = name;
        town.tasks->activate_task_set(set);
        town_->update(0.01f);
        for (const auto& current : town.tasks->current_tasks())
            if (auto found = boost::dynamic_pointer_cast<sv::SkillValueTaskSceneObject>(current))
                task = found;
        if (task)
            break;
    }
    ASSERT_TRUE(task) << "no task set asks for a skill";
    SCOPED_TRACE(set);
    const float before = town.hero->skill_value(task->skill_name());
    ASSERT_LT(before, task->value()) << "met before any lesson";
    EXPECT_FALSE(task->is_complete());

    // The college's course that raises the skill, taken to its end.
    const auto college = town.buildings.find("cathedral");
    ASSERT_TRUE(college != town.buildings.end() && college->second.lock());
    ah::AHBuildingScreensFactory factory;
    const auto screen = open_tab(town, factory, *college->second.lock(), "skill_courses");
    ASSERT_TRUE(screen);
    shown_->control().attach(screen.get());
    run();
    auto* school = dynamic_cast<ah::SchoolScrollTreeControl*>(screen->scroll().find_tab("skill_courses").get());
    ASSERT_TRUE(school);
    std::string course;
    float promised = 0;
    for (unsigned i = 0; i < town.skill_courses->group_item_count("cathedral") && course.empty(); ++i)
        if (const auto item = town.skill_courses->item_at("cathedral", i)) {
            const auto raises = item->improved_skills.find(task->skill_name());
            if (raises != item->improved_skills.end() && item->learn_units <= 1.0f) {
                course = item->name;
                promised = raises->second.value;
            }
        }
    ASSERT_FALSE(course.empty()) << "no one-lesson course raises " << task->skill_name();
    SCOPED_TRACE(course);
    town.hero->params.money = 1000;
    school->on_select(course);
    school->on_buy_item(course);
    EXPECT_FLOAT_EQ(town.hero->skill_value(task->skill_name()), before + promised)
        << "the lesson raised the skill by another amount than its card tells";
    run();
    EXPECT_TRUE(task->is_complete()) << "not ticked after the lesson: " << task->skill_name() << " "
                                     << town.hero->skill_value(task->skill_name()) << " of " << task->value();
    screen->detach();
}

// The speaker's character, placed as its building's screen places it;
// empty when it cannot be placed.
Box character_of(ah::AHScene& town, ah::AHBuildingScreensFactory& factory, const Speaker& speaker)
{
    const boost::shared_ptr<sv::BuildingSceneObject> building = town.buildings.at(speaker.building).lock();
    if (!building)
        return {};
    const auto screen = open_tab(town, factory, *building, "");
    if (!screen || !screen->characters())
        return {};
    ah::BuildingCharacters::CharacterRecord record;
    screen->characters()->set_up_character(record, speaker.character, speaker.look);
    if (!record.spot)
        return {};
    return {record.spot->position().x, record.spot->position().y,
            record.spot->position().x + record.spot->dimensions().width,
            record.spot->position().y + record.spot->dimensions().height};
}

// The speaker's question, shown and faded in as the game shows it in a
// window of the given size, with its answers; empty when it is not shown.
// The town's dialogs are cleared after.
Box question_of(ah::AHScene& town, const Speaker& speaker, const orvel::math::Dimensions2<int>& window)
{
    town.dialogs().clear();
    sv::show_dialog(speaker.dialog, town, 0.0f);
    town.dialogs().update(0.0f);
    Box asked;
    const boost::shared_ptr<orvel::kiln_game::gui::DialogControl> dialog = town.dialogs().current_dialog_control();
    if (dialog && dialog->current_page()) {
        dialog->set_dimensions(window);
        for (int frame = 0; frame < 40; ++frame)
            dialog->update(0.01f);
        const auto question = dialog->current_page()->spots().find("question");
        auto* balloon = question == dialog->current_page()->spots().end()
                            ? nullptr
                            : dynamic_cast<orvel::kiln_game::gui::DialogPageBaloonSpot*>(question->second.get());
        if (const boost::shared_ptr<Kiln::MemoryImage> picture = balloon ? balloon->image() : nullptr)
            asked = {balloon->position().x, balloon->position().y,
                     balloon->position().x + static_cast<int>(picture->GetWidth()),
                     balloon->position().y + static_cast<int>(picture->GetHeight())};
    }
    town.dialogs().clear();
    return asked;
}

// A quest's dialog in the building where its character stands: the
// question's balloon and the character stand clear of every card the
// building's tabs show (the garden's question lay over the Cherry tart's
// card, the Letters course's card over the teacher's face) and inside the
// window.
TEST_P(AshHollowContentScreensTest, AQuestsDialogAndItsCharacterStandClearOfTheCards)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    Kiln::WidgetManager* widgets = widget_manager();
    const orvel::math::Dimensions2<int> window(GetParam(), 768);
    const Box whole{0, 0, window.width, window.height};
    ah::AHBuildingScreensFactory factory;
    // The cards of every tab of a building, each item pointed at in turn.
    std::map<std::string, std::vector<Box>> cards;
    const auto cards_of = [&](const std::string& name) -> const std::vector<Box>& {
        if (cards.count(name))
            return cards[name];
        std::vector<Box>& found = cards[name];
        const boost::shared_ptr<sv::BuildingSceneObject> building = town.buildings.at(name).lock();
        if (!building)
            return found;
        std::vector<std::string> tabs;
        orvel::split_list(tabs, building->screen_name);
        for (const std::string& tab : tabs) {
            const auto screen = open_tab(town, factory, *building, tab);
            if (!screen)
                continue;
            shown_->control().attach(screen.get());
            run();
            std::vector<Point> points;
            centres(screen->scroll().widget(), window, points);
            for (const Point& point : points) {
                widgets->OnMouseMove(point.x, point.y);
                system_->calculate();
                widgets->UpdateFrame();
                widgets->OnMouseHover(point.x, point.y);
                system_->calculate();
                widgets->UpdateFrame();
                if (orvel::kiln::Tooltip* card = find_in<orvel::kiln::Tooltip>(screen->widget()))
                    found.push_back(box_of(*card));
            }
            widgets->OnMouseMove(window.width - 1, window.height - 1);
            screen->detach();
        }
        return found;
    };

    std::size_t all_cards = 0;
    for (const Speaker& speaker : speakers) {
        SCOPED_TRACE(std::string(speaker.dialog) + " at " + speaker.building);
        const std::vector<Box>& shown_cards = cards_of(speaker.building);
        all_cards += shown_cards.size();

        const Box character = character_of(town, factory, speaker);
        EXPECT_TRUE(character.width() > 0 && inside(character, whole))
            << "the character " << text_of(character) << " leaves the window";
        const Box asked = question_of(town, speaker, window);
        ASSERT_GT(asked.width(), 0) << "not shown";
        EXPECT_TRUE(inside(asked, whole)) << "the question " << text_of(asked) << " leaves the window";
        EXPECT_FALSE(overlap(asked, character)) << "the question " << text_of(asked) << " over its character "
                                                << text_of(character);
        for (const Box& card : shown_cards) {
            EXPECT_FALSE(overlap(asked, card)) << "the question " << text_of(asked) << " over a card "
                                               << text_of(card);
            EXPECT_FALSE(overlap(character, card)) << "a card " << text_of(card) << " over the character "
                                                   << text_of(character);
        }
    }
    EXPECT_GE(all_cards, 20u) << "too few cards shown";
}

// The tips a building shows on a player's first visit: its welcome (the
// town hall's as its screen opens, the college's at the first sight of its
// counters), the counters' first tip, the tab selector's and the
// hidden-object room's. A quest's character met in a building speaks as its
// screen opens, so each of those tips stands clear of the question with its
// answers and of the character that asks it (the town hall's welcome lay
// over the first lines of the mayor's question, unreadable until the tip
// was clicked away).
TEST_P(AshHollowContentScreensTest, AFirstVisitsTutorialTipsStandClearOfTheQuestDialogsThere)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    const orvel::math::Dimensions2<int> window(GetParam(), 768);
    ah::AHBuildingScreensFactory factory;
    auto overlay = boost::make_shared<ah::TutorialScreenControl>(town, resources_);
    shown_->control().attach(overlay.get());
    // The tip's balloon as the overlay places it, with the picture its text
    // makes there (a picture larger than the balloon's box covers what the
    // box does not); empty when the content has no such step.
    const auto balloon_of = [&](const std::string& step) {
        // Closed first: a step opened over another keeps the spots of the
        // same names as they were.
        overlay->close();
        overlay->open_action(step);
        const auto found = overlay->spots().find("balloon");
        if (found == overlay->spots().end() || !found->second)
            return Box{};
        Box balloon = box_of(*found->second);
        if (auto* spot = dynamic_cast<ah::TutorialBalloonSpot*>(found->second.get()))
            if (const boost::shared_ptr<Kiln::MemoryImage> picture = spot->render()) {
                balloon.x2 = std::max(balloon.x2, balloon.x1 + static_cast<int>(picture->GetWidth()));
                balloon.y2 = std::max(balloon.y2, balloon.y1 + static_cast<int>(picture->GetHeight()));
            }
        return balloon;
    };
    std::size_t checked = 0;
    for (const Speaker& speaker : speakers) {
        SCOPED_TRACE(std::string(speaker.dialog) + " at " + speaker.building);
        const Box character = character_of(town, factory, speaker);
        ASSERT_GT(character.width(), 0) << "no character";
        const Box asked = question_of(town, speaker, window);
        ASSERT_GT(asked.width(), 0) << "no question";
        const std::string welcome = "building-activated-" + std::string(speaker.building);
        for (const std::string& step :
             {welcome, std::string("first-job"), std::string("tab-selector-activated"), std::string("hos-activated")}) {
            const Box balloon = balloon_of(step);
            if (balloon.width() <= 0)
                continue;
            ++checked;
            EXPECT_FALSE(overlap(balloon, asked))
                << step << ": its balloon " << text_of(balloon) << " over the question " << text_of(asked);
            EXPECT_FALSE(overlap(balloon, character))
                << step << ": its balloon " << text_of(balloon) << " over the character " << text_of(character);
        }
    }
    // The counters', the tab selector's and the hidden-object room's tips
    // in every speaker's building; the welcome of the town hall (one
    // speaker) and of the college (two).
    EXPECT_EQ(checked, 3 * std::size(speakers) + 3) << "tips missing";
    overlay->close();
    overlay->detach();
}

// A talk with someone in a building that leaves the player inside gives the
// building's list back as it ends: the list (or, for a building of several
// tabs, the tab selector) slides in again. The room opens without it while
// its character speaks, and nothing else brings it back but leaving and
// coming in again (the college after the teacher's thanks, the library
// after the question whether to end the story, answered "go on").
TEST_P(AshHollowContentScreensTest, ATalkThatLeavesThePlayerInsideGivesTheListBackAsItEnds)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    ASSERT_TRUE(town.quests);
    const std::set<std::string> characters = town.quests->active_characters;
    ah::AHBuildingScreensFactory factory;
    struct Talk
    {
        const char* character;
        const char* building;
        const char* dialog;
        std::vector<std::string> answers;
    };
    const Talk talks[] = {
        {"teacher_talk", "cathedral", "teacher_talk", {"thanks"}},
        {"librarian", "biblioteka", "librarian_thanks", {"rest", "go_on"}},
        {"librarian", "biblioteka", "librarian_thanks", {"garden"}},
        {"gardener", "sad", "gardener_sorting", {"later"}},
    };
    // The librarian thanks the hero once the library's search is done: the
    // search is over before she speaks.
    if (town.tasks)
        for (const auto& task : town.tasks->current_tasks())
            if (const auto search = boost::dynamic_pointer_cast<sv::HOSTaskSceneObject>(task))
                search->set_complete(true);
    for (const Talk& talk : talks) {
        SCOPED_TRACE(std::string(talk.dialog) + " at " + talk.building + ", answered " + talk.answers.back());
        town.dialogs().clear();
        town.quests->active_characters = {talk.character};
        const boost::shared_ptr<sv::BuildingSceneObject> building = town.buildings.at(talk.building).lock();
        ASSERT_TRUE(building);
        const auto screen = open_tab(town, factory, *building, "");
        ASSERT_TRUE(screen && screen->characters());
        shown_->control().attach(screen.get());
        run();
        const auto list_shown = [&screen] {
            return (screen->scroll().visible() && screen->interior_scroll_mover().is_shown("scroll_control")) ||
                   (screen->tab_selector() && screen->tab_selector_mover().is_shown("tab_selector_control"));
        };
        EXPECT_FALSE(list_shown()) << "the list stands beside the character as the room opens";
        // The character speaks by itself as the room opens; it is asked
        // here when it did not.
        if (!town.dialogs().has_dialog())
            sv::show_dialog(talk.dialog, town, 0.0f);
        for (const std::string& answer : talk.answers) {
            run();
            const boost::shared_ptr<orvel::kiln_game::gui::DialogControl> dialog =
                town.dialogs().current_dialog_control();
            ASSERT_TRUE(dialog && dialog->current_page()) << "no question before " << answer;
            const auto question = dialog->current_page()->spots().find("question");
            ASSERT_TRUE(question != dialog->current_page()->spots().end());
            auto* asked = dynamic_cast<orvel::kiln_game::gui::DialogPageQuestionSpot*>(question->second.get());
            ASSERT_TRUE(asked);
            asked->on_answer_selected(answer);
        }
        run();
        EXPECT_FALSE(town.dialogs().has_dialog()) << "the talk goes on";
        EXPECT_TRUE(list_shown()) << "the talk ended and the room shows no list";
        screen->detach();
    }
    town.dialogs().clear();
    town.quests->active_characters = characters;
    town.current_building.clear();
}

// The selected item's card comes up where the cards stand, in the band left
// of the list, and not wherever the pointer rests on the room: in the
// garden, with the pointer on its fruit being gathered, the Apple juice's
// card stood over the room however far the pointer was from the list.
TEST_P(AshHollowContentScreensTest, TheSelectedItemsCardComesUpBesideTheListNotOverTheRoom)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    Kiln::WidgetManager* widgets = widget_manager();
    ah::AHBuildingScreensFactory factory;
    const auto point_at = [&](const Point& p) {
        // Twice, a pixel apart: a move to where the pointer already is
        // tells nothing.
        for (int i = 0; i < 2; ++i) {
            widgets->OnMouseMove(p.x, p.y + i);
            system_->calculate();
            widgets->UpdateFrame();
        }
    };
    for (const char* name : {"sad", "taverna"}) {
        SCOPED_TRACE(name);
        const boost::shared_ptr<sv::BuildingSceneObject> building = town.buildings.at(name).lock();
        ASSERT_TRUE(building);
        const auto screen = open_tab(town, factory, *building, "foods");
        ASSERT_TRUE(screen);
        shown_->control().attach(screen.get());
        run();
        // The list slid in as the tab selector's choice brings it, where the
        // room opened with the selector.
        if (!screen->interior_scroll_mover().is_shown("scroll_control")) {
            screen->select_tab_from_selector("foods");
            run();
        }
        auto* foods = dynamic_cast<ah::FoodsScrollTreeControl*>(screen->scroll().find_tab("foods").get());
        ASSERT_TRUE(foods);
        ASSERT_FALSE(foods->selected_item_name().empty()) << "no food chosen as the counter opens";
        const Point list = screen->scroll().absolute_position();
        // The room's left, below the cards' band, far from the list.
        point_at({std::max(10, list.x - 450), 650});
        EXPECT_FALSE(screen->helps().info_tooltip()) << "a card over the room, the pointer far from the list";
        // Beside the list, where its cards stand: the chosen food's card.
        point_at({list.x - 20, 450});
        EXPECT_TRUE(screen->helps().info_tooltip()) << "no card beside the list";
        point_at({std::max(10, list.x - 450), 650});
        EXPECT_FALSE(screen->helps().info_tooltip()) << "the card stays with the pointer gone to the room";
        widgets->OnMouseMove(GetParam() - 1, 767);
        screen->detach();
    }
    town.current_building.clear();
}

// Every answer a quest's question offers stands in its balloon's text
// column, at least as far in from the balloon's left and right edges as the
// question's lines start: "I have done enough: let my story end here."
// started 3 pixels from its balloon's edge.
TEST_P(AshHollowContentScreensTest, EveryAnswerOfAQuestsQuestionStandsInsideItsBalloon)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    const orvel::math::Dimensions2<int> window(GetParam(), 768);
    std::size_t answers = 0;
    for (const Speaker& speaker : speakers) {
        SCOPED_TRACE(speaker.dialog);
        town.dialogs().clear();
        sv::show_dialog(speaker.dialog, town, 0.0f);
        town.dialogs().update(0.0f);
        const boost::shared_ptr<orvel::kiln_game::gui::DialogControl> dialog = town.dialogs().current_dialog_control();
        ASSERT_TRUE(dialog && dialog->current_page()) << "not shown";
        dialog->set_dimensions(window);
        for (int frame = 0; frame < 40; ++frame)
            dialog->update(0.01f);
        const auto found = dialog->current_page()->spots().find("question");
        auto* question = found == dialog->current_page()->spots().end()
                             ? nullptr
                             : dynamic_cast<orvel::kiln_game::gui::DialogPageQuestionSpot*>(found->second.get());
        ASSERT_TRUE(question) << "no question";
        const boost::shared_ptr<Kiln::MemoryImage> picture = question->image();
        ASSERT_TRUE(picture) << "no balloon";
        const Box balloon{question->position().x, question->position().y,
                          question->position().x + static_cast<int>(picture->GetWidth()),
                          question->position().y + static_cast<int>(picture->GetHeight())};
        const int margin = question->content_position().x;
        EXPECT_GT(margin, 6) << "the question's lines start at the balloon's frame";
        for (std::size_t i = 0; i < question->answers().size(); ++i) {
            const Box answer = question->answer_rect(i);
            ASSERT_GT(answer.width(), 0) << "answer " << i << " not drawn";
            ++answers;
            EXPECT_GE(answer.x1 - balloon.x1, margin)
                << "the answer " << text_of(answer) << " starts " << answer.x1 - balloon.x1
                << " px from the left of its balloon " << text_of(balloon) << ", its lines " << margin;
            EXPECT_GE(balloon.x2 - answer.x2, margin)
                << "the answer " << text_of(answer) << " ends " << balloon.x2 - answer.x2
                << " px from the right of its balloon " << text_of(balloon) << ", its lines " << margin;
        }
    }
    town.dialogs().clear();
    EXPECT_GE(answers, std::size(speakers)) << "too few answers";
}
