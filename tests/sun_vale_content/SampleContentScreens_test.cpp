// The first layer's newer screens made from the sample content's packed
// archives alone: every panel, window and box is made by the maker the game
// uses, over the town built from the archives with a first-layer game, then
// updated and drawn. What each reads must be designed in the content: it
// asks the skin files for no layout node they lack (the property holders
// make a missing node, so a new node is a missing design), it shows no text
// the language file lacks (missing texts are made while the test runs, so a
// changed text store is a missing text), and the pictures and animations it
// names load.

#include "sun_vale_content/FirstLayerScreensTest.h"

#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/SceneDialogs.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/logic/AppFileLayout.h"
#include "sun_vale/characters/SubjectImage.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameScreenParts.h"
#include "game/gui/screens/BaseGameScreen.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/GameSession.h"
#include "a3d/AnimationRender.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/KilnPropertyManager.h"
#include "properties/PropertyManager.h"
#include "sun_vale/app/GameMenuScreenControl.h"
#include "sun_vale/app/HighScoresWindowView.h"
#include "sun_vale/app/NewOrContinueGameScreen.h"
#include "sun_vale/app/SVOptionsScreenControl.h"
#include "sun_vale/app/SVNoticeBox.h"
#include "sun_vale/app/SVSaveFailureNotice.h"
#include "sun_vale/app/SunValeHooks.h"
#include "sun_vale/catalogues/SpellScreenServices.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/DuelButtonsControl.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/duel/DuelScreenView.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/InterfaceStatValueControl.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/NewsControl.h"
#include "sun_vale/home/AltarSceneObject.h"
#include "sun_vale/home/AltarTooltip.h"
#include "sun_vale/info/PrepareDuelScreenControl.h"
#include "sun_vale/info/PrepareDuelView.h"
#include "sun_vale/info/SleepScreenControl.h"
#include "sun_vale/info/SpellHintView.h"
#include "sun_vale/info/SpellsBookView.h"
#include "sun_vale/map/BuildingIconPositions.h"
#include "sun_vale/info/TaskWindows.h"
#include "sun_vale/info/TasksScreenControl.h"
#include "sun_vale/map/GatherGoldInputHandler.h"
#include "sun_vale/screens/FoodButtonsControl.h"
#include "sun_vale/screens/GoodsButtonsControl.h"
#include "sun_vale/screens/JobButtonsControl.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/tasks/kinds/MoneyTaskSceneObject.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/info/SpellsBookControl.h"
#include "sun_vale/info/UseSpellScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/SpellButtonsControl.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/TaskFactory.h"
#include "sun_vale/tasks/purchases/SpendMoneyIconRenderable.h"
#include "sun_vale/tasks/purchases/SpendMoneyTaskSceneObject.h"
#include "sun_vale/screens/BaseMainBuildingScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/HomeKitchenControl.h"
#include "sun_vale/screens/HomeScreenControl.h"
#include "sun_vale/screens/SuperMarketButtonsControl.h"
#include "sun_vale/screens/OperationImpossibleTextControl.h"
#include "sun_vale/info/SVTrophyRoomScreenControl.h"
#include "sun_vale/tasks/Trophies.h"
#include "sun_vale/screens/shops/PetButtonsControl.h"
#include "sun_vale/screens/shops/ClothingButtonsControl.h"
#include "sun_vale/screens/shops/ColorCustomizerControl.h"
#include "sun_vale/screens/shops/FurnitureButtonsControl.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <regex>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;
namespace sv = orvel::kiln_game::sun_vale;

// The design nodes of both skin files.
std::set<std::string> screens_content_nodes()
{
    std::set<std::string> nodes;
    for (const char* id : {"common_property_manager_id", "lang_property_manager_id"})
        if (orvel::properties::PropertyManager* manager = orvel::kiln::property_manager(id))
            for (const auto& [path, node] : manager->registry())
                nodes.insert(std::string(id) + ": " + path);
    return nodes;
}

// What a screen reads besides its layout and texts: pictures and 3D
// animations of the level (the scene's resources) and of the application
// (the game's resources).
struct ScreensContentCase
{
    const char* name;
    std::function<boost::shared_ptr<orvel::kiln::Control>()> make;
    std::vector<std::string> level_pictures;
    std::vector<std::string> level_animations;
    std::vector<std::string> game_pictures;
    std::vector<std::string> game_animations;
    // The buttons a building panel shows over the building window's panel
    // place: its catalogue group's items and its own fixed buttons.
    std::optional<std::size_t> panel_buttons = std::nullopt;
};

// The game's screen and the building window's place for the panels (the
// frame picture's panel).
constexpr int screens_width = 1280;
constexpr int screens_height = 768;
constexpr int screens_panel_left = 140;
constexpr int screens_panel_top = 84;
constexpr int screens_panel_right = 1140;
constexpr int screens_panel_bottom = 684;

// The shown buttons under `widget` (hidden branches skipped).
void screens_shown_buttons(Kiln::WidgetContainer& container, std::vector<orvel::kiln_game::gui::ButtonWithSpots*>& out)
{
    for (Kiln::Widget* widget : container.Children()) {
        if (!widget || !widget->IsVisible())
            continue;
        if (orvel::kiln::Control* control = orvel::kiln::Control::control_of(widget)) {
            if (!control->visible())
                continue;
            if (auto* button = dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots*>(control))
                out.push_back(button);
        }
        screens_shown_buttons(*widget, out);
    }
}

// The share of the button's pixels it draws on its own (its pictures).
double screens_drawn_share(orvel::kiln_game::gui::ButtonWithSpots& button)
{
    const auto size = button.dimensions();
    Kiln::MemoryImage canvas;
    canvas.Create(size.width, size.height);
    canvas.ClearBits();
    Kiln::Graphics graphics(&canvas);
    button.draw_to(&graphics, 0, 0);
    const std::uint32_t* bits = canvas.GetBits();
    std::size_t drawn = 0;
    const std::size_t total = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    for (std::size_t i = 0; i < total; ++i)
        drawn += (bits[i] >> 24) != 0 ? 1 : 0;
    return total ? static_cast<double>(drawn) / static_cast<double>(total) : 0.0;
}

class SampleContentScreensTest : public sun_vale_test::FirstLayerScreensTest
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(sun_vale_test::pack_content(packages()), ""); }
    static void TearDownTestSuite() { fs::remove_all(packages()); }
    static fs::path packages() { return content_packages("sun_vale_content_screens"); }

    void SetUp() override
    {
        set_up_first_layer(packages(), screens_width, true);
    }
    void TearDown() override { tear_down_screens(); }

    sv::HeroSceneObject& hero() { return *dynamic_cast<sv::HeroSceneObject*>(town_->scene->hero.get()); }

    // Makes the screen on the shown screen, runs two seconds of it and
    // draws the screen; then checks what it read.
    void check(const ScreensContentCase& c)
    {
        SCOPED_TRACE(c.name);
        const boost::shared_ptr<orvel::kiln::LanguageText> texts = orvel::kiln::Skin::language_text();
        ASSERT_TRUE(texts);
        texts->load(texts->file());
        const std::set<std::string> before = screens_content_nodes();
        const boost::shared_ptr<orvel::kiln::Control> control = c.make();
        ASSERT_TRUE(control) << "not made";
        if (!control->parent())
            shown_->control().attach(control.get());
        run_frames(200); // two seconds
        Kiln::MemoryImage canvas;
        canvas.Create(sv::window_width(), sv::window_height());
        Kiln::Graphics graphics(&canvas);
        shown_->control().draw_to(&graphics, 0, 0);
        if (c.panel_buttons)
            check_panel_buttons(*control, *c.panel_buttons);
        control->detach();

        for (const std::string& node : screens_content_nodes())
            EXPECT_TRUE(before.count(node)) << "no design for " << node;
        EXPECT_FALSE(texts->modified()) << "a text it shows is missing from " << texts->file();
        for (const std::string& name : c.level_pictures)
            EXPECT_TRUE(scene().scene_resources->image(name)) << "level picture " << name;
        for (const std::string& name : c.level_animations)
            EXPECT_TRUE(scene().scene_resources->animation(name)) << "level animation " << name;
        for (const std::string& name : c.game_pictures) {
            boost::shared_ptr<Kiln::Image> image;
            resources_->get_image(image, name);
            EXPECT_TRUE(image) << "game picture " << name;
        }
        for (const std::string& name : c.game_animations) {
            boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
            resources_->get_animation(animation, name);
            EXPECT_TRUE(animation) << "game animation " << name;
        }
    }

    // Every shown button has a place on the screen and draws its pictures;
    // `expected` of them lie over the building window's panel place.
    static void check_panel_buttons(orvel::kiln::Control& control, std::size_t expected)
    {
        std::vector<orvel::kiln_game::gui::ButtonWithSpots*> buttons;
        if (Kiln::Widget* widget = control.widget())
            screens_shown_buttons(*widget, buttons);
        std::size_t inside = 0;
        for (orvel::kiln_game::gui::ButtonWithSpots* button : buttons) {
            // A button not built yet (no spots) shows nothing.
            if (button->spot_count() == 0)
                continue;
            const auto at = button->absolute_position();
            const auto size = button->dimensions();
            SCOPED_TRACE(button->property_path() + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
            EXPECT_GT(size.width, 0);
            EXPECT_GT(size.height, 0);
            // Buttons slid away lie wholly off the screen; none lies across its edge.
            if (at.x >= screens_width || at.y >= screens_height || at.x + size.width <= 0 ||
                at.y + size.height <= 0)
                continue;
            EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.width <= screens_width &&
                        at.y + size.height <= screens_height)
                << "across the screen's edge";
            if (size.width > 0 && size.height > 0) {
                EXPECT_GT(screens_drawn_share(*button), 0.5) << "its pictures are missing";
            }
            inside += at.x >= screens_panel_left && at.y >= screens_panel_top &&
                              at.x + size.width <= screens_panel_right && at.y + size.height <= screens_panel_bottom
                          ? 1
                          : 0;
        }
        EXPECT_EQ(inside, expected) << "buttons over the panel place";
    }

    static boost::shared_ptr<orvel::kiln::Control> as_control(const boost::shared_ptr<orvel::kiln::Control>& c)
    {
        return c;
    }
    boost::shared_ptr<orvel::kiln::Control> box(const std::string& name, const std::string& buttons)
    {
        return sv::create_message_box(buttons, scene(), name, L"A question?", {});
    }

};

TEST_F(SampleContentScreensTest, EveryNewerScreenOpensWithItsDesignTextsAndPictures)
{
    ASSERT_TRUE(town_ && town_->scene);
    const std::vector<std::string> buttons{"gui/buttons/button_normal", "gui/buttons/button_active",
                                           "gui/buttons/button_selected"};
    const std::vector<std::string> box_pictures{"gui/message_box/back", "gui/message_box/button_normal"};
    const std::vector<std::string> scroll_bar{"buttons/scroll_bar/scroll_up_normal",
                                              "buttons/scroll_bar/scroll_down_normal",
                                              "buttons/scroll_bar/scroll_normal"};
    sv::GameSession high_scores_session(fs::absolute("profiles").string());
    high_scores_session.set_game_resources(resources_);
    sv::SVSaveFailureNotice save_failure;
    sv::SNBuildingScreensFactory factory;
    const auto building = [&](const char* screen, const char* group) {
        return as_control(factory.create_building_screen(screen, group, &scene(), false, 0));
    };
    // The hero's picture, as a new game makes it: the atelier lists the
    // clothes of its set, the statistics window and the arena dress it.
    auto picture = boost::make_shared<sv::SubjectImage>();
    const auto loader = orvel::kiln_game::gui::make_game_resources_image_loader(resources_);
    ASSERT_TRUE(picture->create(sv::character_gui_path("hero"), "hero", "boy_set", loader.get()));
    scene().set_hero_look({"boy_set", "boy_set"}, picture);
    // The home's windows open on the home panel as its buttons open them.
    const auto home_window = [&](void (sv::HomeScreenControl::*open)()) {
        auto home = boost::make_shared<sv::HomeScreenControl>(&scene());
        ((*home).*open)();
        return as_control(home);
    };
    const std::vector<std::string> home_pictures{"gui/buttons/wide_normal", "gui/icons/home/sleep_normal"};
    // What each panel lists, from the catalogues read from the archives.
    const std::size_t courses = scene().skill_courses->group_item_count("colledge");
    const std::size_t spells = scene().spells->group_item_count("global") + scene().spells->group_item_count("duel");
    const std::size_t goods = scene().goods->group_item_count("lavka");
    const std::size_t foods = scene().foods->group_item_count("taverna");
    const auto* performances = dynamic_cast<sv::SVPerformancesSceneObject*>(scene().performances.get());
    const std::size_t shows = performances ? performances->group_item_count("teatr") : 0;
    const std::size_t potions = scene().super_market->group_item_count("alchim");
    const std::size_t vehicles = scene().vehicles->group_item_count("konushnya");
    std::vector<std::string> names;
    scene().pets->sub_groups("zoopark", names);
    const std::size_t pet_groups = names.size();
    std::vector<std::string> small;
    scene().pets->sub_group_items("zoopark", "small", small);
    const std::size_t small_pets = small.size();
    const std::size_t furniture_groups = scene().furnitures->sub_groups("mebel").size();
    const std::size_t lamps = scene().furnitures->items_of_sub_group("mebel", "lamp").size();
    std::vector<std::string> clothing_groups_list;
    scene().clothings->distinct_item_values("atelie", clothing_groups_list);
    ASSERT_FALSE(clothing_groups_list.empty());
    const std::size_t clothing_groups = clothing_groups_list.size();
    std::vector<std::string> first_group;
    scene().clothings->items_of_sub_group("atelie", clothing_groups_list.front(), first_group);
    const std::size_t first_group_clothes = first_group.size();
    const std::size_t home_upgrades = 2;
    const std::size_t repair_parts = 2;
    // A home window's Back stands over the panel's place too, clear of the
    // HUD's bar.
    const std::size_t home_back = 1;
    const std::vector<ScreensContentCase> cases{
        {"the home", [&] { return building("home", "dom"); }, home_pictures, {}, {}, {}, 6},
        {"the home's upgrade window", [&] { return home_window(&sv::HomeScreenControl::show_upgrade); },
         {"gui/windows/home_window_back", "gui/icons/home_upgrade/level_1/roof_normal"}, {}, {}, {},
         home_upgrades + home_back},
        {"the home's kitchen",
         [&] {
             // The kitchen serves the potions bought in the wonder shop.
             sv::SuperMarketButtonsControl market("alchim", &scene());
             for (const auto& item : market.item_controls())
                 item->buy(1);
             return home_window(&sv::HomeScreenControl::show_kitchen);
         },
         {"gui/windows/home_potionbox", "gui/windows/kitchen/green_potion_normal"}, {}, {}, {}, potions + home_back},
        {"the home's repair window", [&] { return home_window(&sv::HomeScreenControl::show_repair); },
         {"gui/windows/home_repair_back", "gui/icons/home_repair/stena_normal"}, {}, {}, {}, repair_parts + home_back},
        {"the college", [&] { return building("skill_courses", "colledge"); },
         {"gui/buttons/cell_normal", "gui/icons/skill_courses/colledge/letters_normal"}, {}, {}, {}, courses},
        {"the magic tower", [&] { return building("spells", "bashnya"); },
         {"gui/buttons/cell_normal", "gui/windows/title_back", "gui/icons/spells/global/vezun_normal"}, {}, {}, {},
         spells},
        {"the goods shop", [&] { return building("goods", "lavka"); },
         {"gui/buttons/cell_normal", "gui/icons/goods/lavka/vase_normal"}, {}, {}, {}, goods},
        {"the tavern", [&] { return building("foods", "taverna"); },
         {"gui/buttons/cell_normal", "gui/icons/food/taverna/soup_normal"}, {}, {}, {}, foods},
        {"the theatre", [&] { return building("performances", "teatr"); },
         {"gui/icons/performance/teatr/comedy_normal"}, {}, {}, {}, shows},
        {"the wonder shop", [&] { return building("super_market", "alchim"); },
         {"gui/windows/super_market_item", "gui/icons/super_market/alchim/green_potion"}, {}, {}, {}, 2 * potions},
        {"the stable", [&] { return building("vehicles", "konushnya"); },
         {"gui/windows/vehicle_card", "gui/icons/vehicles/pony_normal"}, {}, {}, {}, vehicles + 1},
        {"the pet shop", [&] { return building("pets", "zoopark"); },
         {"gui/windows/pets_back", "gui/icons/pets/sub_groups/small"}, {}, {}, {}, pet_groups},
        {"the pet shop's pets",
         [&] {
             auto panel = boost::make_shared<sv::PetButtonsControl>("zoopark", &scene());
             panel->on_sub_group_button("small");
             panel->on_pet_button("small1");
             return as_control(panel);
         },
         {"gui/buttons/object_zoom", "gui/icons/pets/pets/small/small1"}, {}, {"color_customizer/slider_thumb"}, {},
         small_pets + 3},
        {"the furniture shop", [&] { return building("furnitures", "mebel"); },
         {"gui/windows/furnitures_back", "gui/icons/furnitures/bed_normal"}, {}, {}, {}, furniture_groups},
        {"the furniture shop's pieces",
         [&] {
             auto panel = boost::make_shared<sv::FurnitureButtonsControl>("mebel", &scene());
             panel->on_sub_group_button("lamp");
             panel->on_furniture_button("lamp1");
             return as_control(panel);
         },
         {"gui/icons/furnitures/lamp1_normal", "gui/icons/furnitures/lamp2_normal"}, {}, {}, {}, lamps + 2},
        {"the salon", [&] { return building("character_modifications", "morf"); },
         {"gui/windows/salon_mirror", "gui/icons/char_mod/hair_normal"}, {}, {"color_customizer/back"}, {}, 3},
        {"the atelier", [&] { return building("clothing", "atelie"); },
         {"gui/windows/clothing_groups_back", "gui/icons/clothings/groups/shirt_normal",
          "gui/icons/clothings/boy_set/hat_1_normal"},
         {}, {}, {}, clothing_groups + first_group_clothes},
        {"the newspaper", [&] { return building("news_paper", "gazeta"); },
         // Subscribing is offered once the town's discounts are on.
         {"gui/windows/newspaper/newspaper_back", "gui/icons/news/read_normal"}, {}, {}, {}, 1},
        {"the newspaper page",
         [&] {
             return as_control(sv::layer_control_makers().make_news_control(
                 scene(), "root/gui/game_screens/news_paper/news_screen", "common_property_manager_id"));
         },
         {"gui/windows/newspaper/news_name", "gui/windows/newspaper/discount_images/taverna"}, {}, {}, {}, 1},
        {"the arena's panel", [&] { return building("duel", "stadion"); }, buttons, {}, scroll_bar, {}},
        {"the jobs panel", [&] { return building("jobs", "ratusha"); },
         {"gui/buttons/job_row_normal", "gui/buttons/job_row_deny_normal", "gui/buttons/job_progress",
          "gui/buttons/job_your", "gui/icons/job/ratusha_normal", "gui/icons/job/taverna_normal",
          "gui/icons/job/stadion_normal"},
         {}, scroll_bar, {}},
        {"the duel preparation", [&] { return as_control(sv::prepare_duel_screen_maker()(&scene(), "duel")); },
         {"gui/windows/prepare_duel_back", "gui/windows/prepare_duel_items_back", "gui/windows/prepare_duel_slot"},
         {}, {}, {}},
        {"the spells book",
         [&] {
             return as_control(sv::spells_book_maker()(&scene(), false, "common_property_manager_id",
                                                       "root/gui/game_screens/spells_book", "global", {}));
         },
         {"gui/windows/spells_book/spells_book_back", "gui/windows/spells_book/row_deny_normal",
          "gui/windows/spells_book/icons/vezun_normal", "gui/windows/spells_book/icons/pir_disabled"},
         {}, scroll_bar, {}},
        {"the global spell window",
         [&] { return sv::spell_screen_services().make_use_spell_screen(&scene(), "global"); },
         {"gui/windows/use_global_spell_back", "spells/global/vezun", "spells/global/vezun_mask"}, {}, {}, {}},
        {"the duel screen", [&] { return sv::duel_screen_maker()(&scene()); },
         {"gui/windows/duel/draw_spell_mask", "gui/windows/duel/bar_morale", "gui/windows/duel/bar_magic",
          "gui/windows/duel/icon_morale", "gui/windows/duel/circle_back"},
         {"gui/windows/duel/draw_spell_back", "gui/windows/duel/background", "gui/windows/duel/enemy_idle",
          "gui/windows/duel/damage_value",
          "gui/windows/duel/hero_fire_attack", "gui/windows/duel/opponent_wind_attack"},
         {},
         {}},
        {"the duel's result box", [&] { return box("duel_result", "ok"); }, box_pictures, {}, {}, {}},
        {"the duel refusal box", [&] { return box("cant_continue", "yes; no"); }, box_pictures, {}, {}, {}},
        {"the notice box", [&] { return box("cant_continue", "ok"); }, box_pictures, {}, {}, {}},
        {"the special duel box", [&] { return box("special_duel", "yes; no"); }, box_pictures, {}, {}, {}},
        {"the task help box", [&] { return box("task_help_dialog", "yes; no"); }, box_pictures, {}, {}, {}},
        {"the shop's shortage box", [&] { return box("not_enough_dialog", "ok"); }, box_pictures, {}, {}, {}},
        {"the tasks window", [&] { return as_control(sv::task_window_makers().make_tasks_screen(scene())); },
         {"gui/windows/task_window", "gui/windows/task_line", "gui/icons/job/lavka_normal",
          "gui/icons/job/bashnya_normal"},
         {}, {}, {}},
        {"the task progress window",
         [&] { return as_control(sv::task_window_makers().make_task_progress_screen(scene())); },
         {"gui/windows/task_progress/back", "gui/windows/task_progress/green_progress",
          "gui/windows/task_progress/pink_ball"},
         {}, {}, {}},
        {"the task winner window",
         [&] { return as_control(sv::task_window_makers().make_task_winner_screen(scene())); }, {},
         {"gui/windows/task_winner/anims/task_winner"}, {}, {}},
        // The room's picture is drawn under everything (without it the room
        // is a blank window); a won set's cup and its highlight are
        // animations, one pair for each of the nine sets a winner window ends.
        {"the trophy room", [&] { return as_control(sv::task_window_makers().make_trophy_room(scene(), {})); },
         {"gui/windows/trophies/trophyroom"},
         [] {
             std::vector<std::string> animations{"gui/windows/trophies/dumb_speaking_anim/dumb_speaking",
                                                 "gui/windows/trophies/dumb_speaking_anim/air_dust"};
             for (int set = 1; set <= 9; ++set)
                 for (const char* kind : {"", "_active"})
                     animations.push_back("gui/windows/trophies/trophies_anim/set_" + std::to_string(set) + kind);
             return animations;
         }(),
         {}, {}},
        {"the final screen", [&] { return as_control(sv::task_window_makers().make_final_screen(scene())); }, {},
         {"gui/windows/final/congratulation"},
         {"credits/credits_image", "credits/final_frame_cup", "credits/final_frame_flowers"}, {"credits/credits"}},
        {"the sleep screen",
         [&] {
             return as_control(
                 sv::layer_control_makers().make_sleep_screen(scene(), sv::SleepValues{5, 0, 2, 0, 3, 4, 1}));
         },
         {"gui/windows/stats/icons/health"}, {"gui/windows/sleep/anims/sleep"}, {}, {}},
        {"the statistics window", [&] { return sv::layer_control_makers().make_stat_screen(scene()); },
         {"gui/windows/stats/stats_background", "gui/windows/stats/icons/charm", "gui/windows/stats/progress"}, {},
         {}, {}},
        {"the options window",
         [&] { return as_control(boost::make_shared<sv::SVOptionsScreenControl>(scene().owner(), resources_)); },
         {}, {}, {"options/background", "options/slider", "buttons/checkbox_normal", "buttons/checkbox_checked_normal"},
         {}},
        {"the high scores window", [&] { return as_control(sv::make_high_scores_window(high_scores_session)); }, {},
         {}, {"highscores/window_highscore", "highscores/player_passive", "highscores/medal_1"}, {}},
        {"the game menu", [&] { return as_control(boost::make_shared<sv::GameMenuScreenControl>(scene().owner())); },
         {}, {}, {"game_menu/background"}, {}},
        {"the new-or-continue question",
         [&] { return as_control(boost::make_shared<sv::NewOrContinueGameScreen>(scene().owner(), resources_)); }, {},
         {}, {"new_or_continue_game/background"}, {}},
        {"the save failure notice",
         [&] {
             save_failure.save_failed("disk full");
             system_->calculate();
             save_failure.show_pending(*system_, resources_);
             return as_control(save_failure.box());
         },
         {}, {}, {"message_box/back", "message_box/button_normal"}, {}},
    };
    for (const ScreensContentCase& c : cases)
        check(c);
}

TEST_F(SampleContentScreensTest, TheGoldGameRaisesItsItemsAndCountsDown)
{
    ASSERT_TRUE(town_ && town_->scene);
    const boost::shared_ptr<orvel::kiln::LanguageText> texts = orvel::kiln::Skin::language_text();
    texts->load(texts->file());
    const std::set<std::string> before = screens_content_nodes();
    auto game = boost::make_shared<sv::GatherGoldInputHandler>("vezun");
    scene().add_object(game);
    bool animated = false;
    for (int i = 0; i < 40 && !animated; ++i) {
        town_->update(0.1f);
        for (const auto& item : game->falling_items)
            animated = animated || (item.animation && item.animation->has_animation());
    }
    EXPECT_EQ(game->item_kinds.size(), 2u);
    EXPECT_TRUE(animated) << "no item rose with its animation";
    EXPECT_GT(game->countdown_builds(), 0u);
    EXPECT_TRUE(game->time_panel());
    EXPECT_TRUE(scene().scene_resources->animation("gui/common/gather_gold_float_value"));
    for (const std::string& node : screens_content_nodes())
        EXPECT_TRUE(before.count(node)) << "no design for " << node;
    EXPECT_FALSE(texts->modified()) << "a text it shows is missing";
}

TEST_F(SampleContentScreensTest, TheSpellHintRevealsTheSpellsPicture)
{
    ASSERT_TRUE(town_ && town_->scene);
    const boost::shared_ptr<Kiln::Image> picture = scene().scene_resources->image("spells/global/vezun");
    ASSERT_TRUE(picture);
    const boost::shared_ptr<sv::SpellHintView> hint = sv::spell_hint_maker()(picture, 0.5f);
    ASSERT_TRUE(hint);
    hint->activate();
    EXPECT_TRUE(hint->is_active());
    for (int i = 0; i < 30 && !hint->is_finished(); ++i)
        hint->update(0.1f);
    EXPECT_TRUE(hint->is_finished());
}

// The names of the dialogs the tutorial shows, read from its sources, so a
// dialog added there without content fails here.
std::set<std::string> screens_tutorial_dialog_names()
{
    std::set<std::string> names;
    const fs::path folder = sun_vale_test::content_folder().parent_path() / "src" / "sun_vale" / "tasks";
    for (const char* file : {"TutorialSceneObject.cpp", "TutorialSceneObject_actions.cpp"}) {
        std::ifstream in(folder / file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::regex shown(R"(show\("([a-z_/]+)\")");
        for (std::sregex_iterator it(text.begin(), text.end(), shown), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

TEST_F(SampleContentScreensTest, EveryTutorialDialogSpeaksOnEachPage)
{
    ASSERT_TRUE(town_ && town_->scene);
    const std::set<std::string> names = screens_tutorial_dialog_names();
    ASSERT_GE(names.size(), 15u) << "the tutorial's sources were not read";
    const boost::shared_ptr<orvel::kiln::LanguageText> texts = orvel::kiln::Skin::language_text();
    ASSERT_TRUE(texts);
    texts->load(texts->file());
    const std::set<std::string> before = screens_content_nodes();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        scene().dialogs().clear();
        sv::push_scene_dialog(scene().dialogs(), town_->scene, name);
        scene().dialogs().update(0.0f);
        const boost::shared_ptr<orvel::kiln_game::gui::DialogControl> dialog =
            scene().dialogs().current_dialog_control();
        ASSERT_TRUE(dialog);
        const auto& pages = dialog->pages();
        ASSERT_FALSE(pages.empty());
        orvel::kiln::KilnPropertyHolder description(dialog->base_path(), "main");
        EXPECT_EQ(description.int_value("pages_count", 0), static_cast<int>(pages.size()))
            << "no description at " << dialog->base_path();
        for (const auto& page : pages) {
            ASSERT_TRUE(page);
            const auto found = page->spots().find("baloon");
            ASSERT_NE(found, page->spots().end()) << "a page without its balloon";
            auto* balloon = dynamic_cast<orvel::kiln_game::gui::DialogPageBaloonSpot*>(found->second.get());
            ASSERT_TRUE(balloon);
            const boost::shared_ptr<Kiln::MemoryImage> picture = balloon->image();
            ASSERT_TRUE(picture) << "the balloon has no frame design";
            EXPECT_GT(picture->GetWidth(), 200);
            EXPECT_GT(picture->GetHeight(), 30) << "the balloon holds no text";
        }
    }
    scene().dialogs().clear();
    for (const std::string& node : screens_content_nodes())
        EXPECT_TRUE(before.count(node)) << "no design for " << node;
    EXPECT_FALSE(texts->modified()) << "a text a dialog shows is missing from " << texts->file();
}

TEST_F(SampleContentScreensTest, TheStartingHeroMayEnterTheArenasDuel)
{
    ASSERT_TRUE(town_ && town_->scene);
    // The opponents' lists are read once the game is idle.
    ASSERT_TRUE(scene().duel_opponents);
    EXPECT_GT(scene().duel_opponents->opponent_count(), 0u);
    EXPECT_GE(hero().param("morale"), sv::DuelButtonsControl::least_morale);
    EXPECT_GE(hero().param("magic_units"), sv::DuelButtonsControl::least_magic_units);
    // One lesson of the magic tower teaches the duel spell and the gold game's spell.
    ASSERT_TRUE(scene().spells);
    for (const auto& [group, spell] :
         std::vector<std::pair<std::string, std::string>>{{"duel", "stone"}, {"global", "vezun"}}) {
        const auto record = scene().spells->find_item(group, spell);
        ASSERT_TRUE(record) << spell;
        EXPECT_LE(record->price, hero().money()) << spell;
        EXPECT_GT(record->learn_time, 0.0f) << spell;
        EXPECT_LE(record->learn_units, record->learn_time) << spell;
    }
}

// The first day as the tutorial leads it: the jobs panel offers every job
// as a designed row, the first (cheapest) job is taken, a few shifts of it
// meet the first set's money task (the tutorial waits for such a task to
// move on, and counts from the second shift), and a soup is the meal; then
// the set's result is presented.
TEST_F(SampleContentScreensTest, TheFirstDaysSetIsMetByAFewShiftsOfTheFirstJobAndAMeal)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tasks && scene().jobs);
    EXPECT_EQ(scene().tasks->current_task_set(), "set_1");
    const sv::MoneyTaskSceneObject* money = nullptr;
    for (const auto& task : scene().tasks->current_tasks())
        if (const auto* found = dynamic_cast<const sv::MoneyTaskSceneObject*>(task.get()))
            money = found;
    ASSERT_TRUE(money) << "the tutorial moves on only at a money task of the first set";
    EXPECT_GT(money->value(), hero().money()) << "met before any work";

    auto jobs = boost::make_shared<sv::JobButtonsControl>(&scene());
    shown_->control().attach(jobs.get());
    jobs->on_update(0.01f);
    ASSERT_EQ(jobs->buttons().size(), scene().jobs->job_names.size());
    for (const auto& row : jobs->buttons()) {
        SCOPED_TRACE(row->name);
        EXPECT_TRUE(row->enabled);
        // The row's picture gives its size: more than the icon alone.
        EXPECT_GT(row->button->dimensions().width, 100);
        EXPECT_GT(row->button->dimensions().height, 40);
    }
    const std::string first = jobs->buttons().front()->name;
    EXPECT_EQ(first, "clerk");
    jobs->on_job_button(first, true);
    jobs->on_update(0.01f);
    jobs->detach();
    EXPECT_EQ(hero().params.job, first);
    const auto job = scene().jobs->find_job(first);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->building, "ratusha") << "the first job is done in the town hall itself";

    // The program's start configuration walks the hero at 100 a second; a
    // still hero would trip the hunger alarm, which refuses the shift.
    hero().subject_walker().set_speed(100.0f);
    auto frame = boost::make_shared<sv::MainBuildingScreenControl>(&scene());
    frame->create(L"Jobs", boost::shared_ptr<sv::ButtonsBuildingScreenControl>(), true);
    int shifts = 0;
    while (hero().money() < money->value() && shifts < 10) {
        const float before = hero().money();
        frame->do_work();
        ++shifts;
        ASSERT_GT(hero().money(), before) << "shift " << shifts << " refused; time " << hero().params.time_units
                                          << ", speed " << hero().subject_walker().speed() << ", alarm day "
                                          << scene().not_eat_alarm_day;
    }
    EXPECT_GE(shifts, 2) << "the tutorial looks at the money from the second shift on";
    EXPECT_LE(shifts, 3);
    // The task sees the money in the town's next frame; a later purchase
    // does not undo it.
    town_->update(0.01f);
    EXPECT_GE(hero().params.time_units, 50.0f) << "the day has room for the walks and the meal";

    auto tavern = boost::make_shared<sv::FoodButtonsControl>("taverna", &scene());
    shown_->control().attach(tavern.get());
    tavern->on_update(0.01f);
    tavern->buy("soup");
    tavern->on_update(0.01f);
    tavern->detach();
    EXPECT_TRUE(hero().params.ate_today) << "the soup was not sold";
    town_->update(0.01f);
    for (const auto& task : scene().tasks->current_tasks())
        EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(scene().days, 0);
    bool presented = false;
    for (int i = 0; i < 300 && !presented; ++i) {
        town_->update(0.01f);
        presented = scene().tasks->presenting_result();
    }
    EXPECT_TRUE(presented);
}

// The later sets are played on later days: the goods shop sells the vase
// and one lesson of the magic tower teaches the gold game's spell.
TEST_F(SampleContentScreensTest, TheSecondSetIsDoneByAPurchaseAndALesson)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tasks);
    scene().tasks->activate_task_set("set_2");
    town_->update(0.01f);
    ASSERT_EQ(scene().tasks->current_tasks().size(), 2u);
    // Bread first: a fed hero gets no hunger warning at the lesson.
    auto tavern = boost::make_shared<sv::FoodButtonsControl>("taverna", &scene());
    shown_->control().attach(tavern.get());
    tavern->on_update(0.01f);
    tavern->buy("bread");
    tavern->on_update(0.01f);
    tavern->detach();
    auto goods = boost::make_shared<sv::GoodsButtonsControl>("lavka", &scene());
    shown_->control().attach(goods.get());
    goods->on_update(0.01f);
    goods->add_to_cart("vase");
    goods->buy();
    goods->on_update(0.01f);
    goods->detach();
    auto tower = boost::make_shared<sv::SpellButtonsControl>(&scene());
    shown_->control().attach(tower.get());
    tower->on_update(0.01f);
    tower->on_spell_button("global", "vezun", true);
    tower->on_update(0.01f);
    tower->detach();
    EXPECT_TRUE(scene().spells->is_learned("global", "vezun"));
    town_->update(0.01f);
    for (const auto& task : scene().tasks->current_tasks())
        EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(hero().money(), 50.0f - 3.0f - 12.0f - 5.0f);
    bool presented = false;
    for (int i = 0; i < 300 && !presented; ++i) {
        town_->update(0.01f);
        presented = scene().tasks->presenting_result();
    }
    EXPECT_TRUE(presented);
    // The town spell brings the HUD's spells button and, beside the time
    // and the morale, the bar of the magic it spends.
    ASSERT_TRUE(scene().interface);
    EXPECT_TRUE(scene().interface->mana_panel_visible()) << "the HUD shows no magic bar";
}

// Magic spent on spells comes back: the tip on magic names the wonder
// shop's red potion, and the potion, served in the home's kitchen, gives
// back enough for a duel.
TEST_F(SampleContentScreensTest, TheRedPotionBringsMagicBackAsTheTipSays)
{
    ASSERT_TRUE(town_ && town_->scene && scene().super_market);
    const auto potion = scene().super_market->find_item("alchim", "red_potion");
    ASSERT_TRUE(potion);
    EXPECT_GE(potion->magic_units, 30.0f) << "the red potion gives no magic back";
    const std::wstring tip = sv::screen_text("root/dialogs/tutorial/mana_desc/@text");
    EXPECT_NE(tip.find(L"red potion"), std::wstring::npos) << "the tip does not say what brings magic back";
    EXPECT_EQ(tip.find(L"while you sleep"), std::wstring::npos) << "a night brings no magic without magic furniture";
    // Four gold rains and a storm spent: too little magic for a duel.
    hero().params.money = 100.0f;
    hero().params.magic_units = 10.0f;
    hero().params.ate_today = false;
    sv::SuperMarketButtonsControl market("alchim", &scene());
    for (const auto& item : market.item_controls())
        if (item->name() == "red_potion")
            item->buy(1);
    auto home = boost::make_shared<sv::HomeScreenControl>(&scene());
    home->show_kitchen();
    ASSERT_TRUE(home->kitchen_control());
    home->kitchen_control()->drink_potion("alchim", "red_potion");
    EXPECT_GE(hero().param("magic_units"), 50.0f) << "still too little magic for a duel";
}

// A spell's line on magic, in the magic tower's and the spells book's
// tooltips, gives the spell's own price and what a cast of a spell chosen in
// the book takes beyond it (every duel's cast, and the town's from the
// book), so that the magic a cast takes is the one the player was told.
TEST_F(SampleContentScreensTest, ASpellsMagicLineTellsWhatACastChosenInTheBookTakes)
{
    ASSERT_TRUE(town_ && town_->scene);
    const std::wstring line = sv::SpellsBookControl::need_mana_text(10.0f);
    EXPECT_NE(line.find(L"10"), std::wstring::npos) << "no price in the line";
    const long more = std::lround((sv::UseSpellScreenControl::hinted_cost_factor - 1.0f) * 100.0f);
    EXPECT_NE(line.find(std::to_wstring(more) + L"%"), std::wstring::npos)
        << "the line does not say a cast chosen in the book takes " << more << "% more";
    EXPECT_NE(line.find(L"book"), std::wstring::npos);
}

// The refusals a player meets say what to do next: when one may eat again,
// where money comes from; and the box the HUD's newspaper button opens for
// a player with no newspaper speaks to one who may never have subscribed.
TEST_F(SampleContentScreensTest, TheRefusalsSayWhatToDoNext)
{
    ASSERT_TRUE(town_ && town_->scene);
    std::wstring eaten = sv::screen_text("root/common/@already_eaten");
    std::transform(eaten.begin(), eaten.end(), eaten.begin(), ::towlower);
    EXPECT_NE(eaten.find(L"tomorrow"), std::wstring::npos) << "the tavern's refusal does not say when to eat again";
    std::wstring money = sv::screen_text("root/common/@not_enough_money");
    std::transform(money.begin(), money.end(), money.begin(), ::towlower);
    EXPECT_NE(money.find(L"work"), std::wstring::npos) << "the refusal does not say that work pays";
    EXPECT_NE(money.find(L"town hall"), std::wstring::npos) << "the refusal does not say where jobs are";
    std::wstring news = sv::screen_text("root/messages/@news_not_subscribed");
    std::transform(news.begin(), news.end(), news.begin(), ::towlower);
    for (const wchar_t* past : {L"again", L"stopped", L"yesterday", L"ran out"})
        EXPECT_EQ(news.find(past), std::wstring::npos) << "the box speaks of an earlier subscription";
    EXPECT_NE(news.find(L"subscribe"), std::wstring::npos);
}

// A potion is the day's meal: after the day's pie a click on a potion in
// the home's kitchen drinks nothing, and the home's window says why on its
// message line, which stands on the window's paper clear of the HUD (whose
// bar and plates lie over a building's window) and of the window's own
// buttons; on a morning before any meal the same click drinks it.
TEST_F(SampleContentScreensTest, APotionRefusedAfterAMealSaysWhyInView)
{
    ASSERT_TRUE(town_ && town_->scene && scene().super_market);
    hero().params.money = 100.0f;
    hero().params.magic_units = 8.0f;
    hero().params.time_units = hero().param_max("time_units");
    sv::SuperMarketButtonsControl market("alchim", &scene());
    for (const auto& item : market.item_controls())
        if (item->name() == "red_potion")
            item->buy(1);
    ASSERT_EQ(scene().super_market->stock_count("alchim", "red_potion"), 1);
    hero().params.ate_today = true;

    sv::SNBuildingScreensFactory factory;
    const boost::shared_ptr<sv::BaseMainBuildingScreenControl> made =
        factory.create_building_screen("home", "dom", &scene(), false, 0);
    auto* screen = dynamic_cast<sv::MainBuildingScreenControl*>(made.get());
    ASSERT_TRUE(screen);
    auto* home = dynamic_cast<sv::HomeScreenControl*>(screen->panel().get());
    ASSERT_TRUE(home);
    shown_->control().attach(made.get());
    Kiln::WidgetManager* widgets = widget_manager();
    const auto run = [this](int frames) { run_frames(frames); };
    run(200);
    home->show_kitchen();
    run(200);
    ASSERT_TRUE(home->kitchen_control());
    const auto click_red_potion = [&] {
        const sv::HomeKitchenControl& kitchen = *home->kitchen_control();
        auto button = kitchen.buttons().begin();
        for (const auto& [name, count] : kitchen.counts()) {
            if (name == "red_potion")
                break;
            ++button;
        }
        ASSERT_NE(button, kitchen.buttons().end()) << "no red potion in the kitchen";
        const auto at = (*button)->absolute_position();
        const auto size = (*button)->dimensions();
        const int x = at.x + size.width / 2;
        const int y = at.y + size.height / 2;
        widgets->OnMouseMove(x, y);
        widgets->OnMouseDown(x, y, 1);
        widgets->OnMouseUp(x, y, 1);
        run(100);
    };

    click_red_potion();
    EXPECT_EQ(scene().super_market->stock_count("alchim", "red_potion"), 1);
    EXPECT_FLOAT_EQ(hero().params.magic_units, 8.0f);
    const boost::shared_ptr<sv::OperationImpossibleTextControl>& line = screen->message_line();
    ASSERT_TRUE(line);
    std::wstring said = line->text();
    std::transform(said.begin(), said.end(), said.begin(), ::towlower);
    EXPECT_NE(said.find(L"eaten"), std::wstring::npos) << "the refusal does not say the hero has eaten";
    EXPECT_NE(said.find(L"meal"), std::wstring::npos) << "the refusal does not say a potion is the day's meal";
    ASSERT_TRUE(line->image()) << "nothing drawn";
    const auto corner = line->absolute_position();
    const int left = corner.x + line->text_position().x;
    const int top = corner.y + line->text_position().y;
    const int right = left + static_cast<int>(line->image()->GetWidth());
    const int bottom = top + static_cast<int>(line->image()->GetHeight());
    EXPECT_TRUE(left >= screens_panel_left && top >= screens_panel_top && right <= screens_panel_right &&
                bottom <= screens_panel_bottom)
        << "the message stands off the window's paper: " << left << ", " << top << " to " << right << ", "
        << bottom;
    const auto meets = [&](const std::string& path) {
        orvel::kiln::KilnPropertyHolder design(path, "common_property_manager_id");
        const auto at = design.value("position", orvel::math::Point2<int>(0, 0));
        const auto size = design.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
        return left < at.x + size.width && at.x < right && top < at.y + size.height && at.y < bottom;
    };
    for (const char* hud : {"root/gui/interface/menu_and_buttons", "root/gui/interface/current_task"})
        EXPECT_FALSE(meets(hud)) << "the HUD's " << hud << " hides the message";
    // The kitchen's own paper, whose border line the message keeps inside.
    orvel::kiln::KilnPropertyHolder inner(sv::game_screen_path("home") + "/kitchen_screen/info/back",
                                          "common_property_manager_id");
    const auto inner_at = inner.value("position", orvel::math::Point2<int>(0, 0));
    const boost::shared_ptr<Kiln::Image> inner_picture =
        scene().scene_resources->image(inner.value("image", std::string()));
    ASSERT_TRUE(inner_picture) << "no kitchen paper";
    const auto home_at = home->absolute_position();
    const int inner_left = home_at.x + inner_at.x;
    const int inner_right = inner_left + static_cast<int>(inner_picture->GetWidth());
    EXPECT_TRUE(left >= inner_left && right <= inner_right)
        << "the message crosses the kitchen paper's border: " << left << " to " << right << ", the paper "
        << inner_left << " to " << inner_right;
    std::vector<orvel::kiln_game::gui::ButtonWithSpots*> shown;
    screens_shown_buttons(*made->widget(), shown);
    EXPECT_FALSE(shown.empty());
    for (auto* button : shown) {
        const auto at = button->absolute_position();
        const auto size = button->dimensions();
        EXPECT_FALSE(left < at.x + size.width && at.x < right && top < at.y + size.height && at.y < bottom)
            << "the message covers the button " << button->property_path();
    }

    // The next morning, before a meal.
    hero().params.ate_today = false;
    click_red_potion();
    EXPECT_EQ(scene().super_market->stock_count("alchim", "red_potion"), 0);
    EXPECT_GT(hero().params.magic_units, 8.0f) << "the potion was not drunk";
    EXPECT_TRUE(hero().params.ate_today) << "the potion is the day's meal";
    made->detach();
}

// What brings magic back, as each text on magic tells it, agrees with the
// kitchen's rule: the town spell's refusal for too little magic names the
// red potion, the wonder shop and the kitchen as the duel's does, and each
// of them, the magic tip and the kitchen itself say that a potion is the
// day's meal.
TEST_F(SampleContentScreensTest, EveryTextOnMagicNamesThePotionAndItsRule)
{
    for (const char* key : {"root/messages/@not_enough_mana", "root/messages/@very_few_mana_for_duel",
                            "root/dialogs/tutorial/mana_desc/@text", "root/home_kitchen/@info",
                            "root/home_kitchen/@already_eaten"}) {
        SCOPED_TRACE(key);
        std::wstring text = sv::screen_text(key);
        std::transform(text.begin(), text.end(), text.begin(), ::towlower);
        EXPECT_NE(text.find(L"meal"), std::wstring::npos) << "does not say a potion is the day's meal";
        if (std::string(key).find("root/messages/") == 0)
            for (const wchar_t* where : {L"red potion", L"wonder shop", L"kitchen"})
                EXPECT_NE(text.find(where), std::wstring::npos) << "does not say where magic comes from";
    }
}

// Pointing at a won cup in the trophy room grows its tooltip: the set's
// name, its medal or its place, and the set's tasks with their check marks,
// each from a design of the content (none is missing) and pictures that load.
TEST_F(SampleContentScreensTest, PointingAtATrophyShowsItsTooltip)
{
    const boost::shared_ptr<orvel::kiln::LanguageText> texts = orvel::kiln::Skin::language_text();
    texts->load(texts->file());
    const std::set<std::string> before = screens_content_nodes();
    std::vector<sv::Trophies::Trophy> trophies(2);
    trophies[0].task_set = "set_1";
    trophies[0].place = 0;
    trophies[0].task_texts = {L"Earn 70 coins", L"Eat a soup"};
    trophies[1].task_set = "set_2";
    trophies[1].place = 4;
    trophies[1].task_texts = {L"Buy a vase"};
    const boost::shared_ptr<orvel::kiln::Control> made =
        as_control(sv::task_window_makers().make_trophy_room(scene(), trophies));
    auto* room = dynamic_cast<sv::SVTrophyRoomScreenControl*>(made.get());
    ASSERT_TRUE(room);
    shown_->control().attach(made.get());
    Kiln::WidgetManager* widgets = widget_manager();
    const auto run = [this](int frames) { run_frames(frames); };
    run(100);
    for (const auto& trophy : trophies) {
        SCOPED_TRACE(trophy.task_set);
        std::optional<orvel::math::Point2<int>> over;
        for (int y = 0; y < screens_height && !over; y += 8)
            for (int x = 0; x < screens_width && !over; x += 8)
                if (room->trophy_at({x, y}) == trophy.task_set)
                    over = orvel::math::Point2<int>(x, y);
        ASSERT_TRUE(over) << "the cup stands nowhere";
        widgets->OnMouseMove(over->x, over->y);
        run(100);
        EXPECT_EQ(room->hovered_name(), trophy.task_set);
        ASSERT_TRUE(room->trophy_tooltip()) << "no tooltip over the cup";
        ASSERT_TRUE(room->trophy_tooltip()->picture());
        Kiln::MemoryImage canvas;
        canvas.Create(sv::window_width(), sv::window_height());
        Kiln::Graphics graphics(&canvas);
        shown_->control().draw_to(&graphics, 0, 0);
        widgets->OnMouseMove(1, 1);
        run(100);
    }
    made->detach();
    for (const std::string& node : screens_content_nodes())
        EXPECT_TRUE(before.count(node)) << "no design for " << node;
    EXPECT_FALSE(texts->modified()) << "a text it shows is missing";
    for (const char* picture : {"gui/windows/trophies/medals/medal_1", "gui/windows/task_check",
                                "gui/windows/tooltip_frame"})
        EXPECT_TRUE(scene().scene_resources->image(picture)) << "level picture " << picture;
}

// The wonder shop as a new player meets it: pointing at a potion's card
// shows its tooltip, built from the shop's own designs (none is missing),
// named by what the potion gives, and standing clear of the cards' buy
// buttons; the arena's refusal for too little magic names the potion.
TEST_F(SampleContentScreensTest, TheWonderShopsPotionsAreNamedByWhatTheyGive)
{
    ASSERT_TRUE(town_ && town_->scene && scene().super_market);
    const boost::shared_ptr<orvel::kiln::LanguageText> texts = orvel::kiln::Skin::language_text();
    texts->load(texts->file());
    const std::set<std::string> before = screens_content_nodes();
    auto market = boost::make_shared<sv::SuperMarketButtonsControl>("alchim", &scene());
    shown_->control().attach(market.get());
    ASSERT_EQ(market->item_controls().size(), scene().super_market->group_item_count("alchim"));
    std::vector<std::pair<orvel::math::Point2<int>, orvel::math::Dimensions2<int>>> buttons;
    for (const auto& item : market->item_controls()) {
        std::vector<orvel::kiln_game::gui::ButtonWithSpots*> shown;
        screens_shown_buttons(*item->widget(), shown);
        EXPECT_EQ(shown.size(), 2u) << item->name() << ": buy one and buy seven";
        for (auto* button : shown)
            buttons.emplace_back(button->absolute_position(), button->dimensions());
    }
    for (const auto& item : market->item_controls()) {
        SCOPED_TRACE(item->name());
        const auto record = scene().super_market->find_item("alchim", item->name());
        ASSERT_TRUE(record);
        orvel::kiln::Input input;
        const orvel::math::Point2<int> corner = item->absolute_position();
        input.set_cursor_position(corner.x + 20, corner.y + 20);
        orvel::kiln::PositionEvent over(input, {0, 0});
        item->handle(over);
        const auto tooltip = item->info_tooltip();
        ASSERT_TRUE(tooltip) << "no tooltip over the card";
        const auto at = tooltip->position();
        const auto size = tooltip->dimensions();
        EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.width <= screens_width &&
                    at.y + size.height <= screens_height)
            << "across the screen's edge";
        for (const auto& [place, extent] : buttons)
            EXPECT_FALSE(at.x < place.x + extent.width && place.x < at.x + size.width &&
                         at.y < place.y + extent.height && place.y < at.y + size.height)
                << "the tooltip covers a buy button at " << place.x << ", " << place.y;
        std::wstring name = sv::screen_text("root/super_market_item_names/@" + item->name());
        std::transform(name.begin(), name.end(), name.begin(), ::towlower);
        const bool gives_magic = record->magic_units > record->morale;
        EXPECT_NE(name.find(gives_magic ? L"magic" : L"mood"), std::wstring::npos)
            << "the name does not say what the potion gives";
    }
    market->detach();
    for (const std::string& node : screens_content_nodes())
        EXPECT_TRUE(before.count(node)) << "no design for " << node;
    EXPECT_FALSE(texts->modified()) << "a text it shows is missing";
    std::wstring refusal = sv::screen_text("root/messages/@very_few_mana_for_duel");
    std::transform(refusal.begin(), refusal.end(), refusal.begin(), ::towlower);
    for (const wchar_t* where : {L"red potion", L"wonder shop", L"kitchen"})
        EXPECT_NE(refusal.find(where), std::wstring::npos) << "the refusal does not say where magic comes from";
}

// The third day's spend-money task of the sample town marks each of its
// buildings on the map with the coins still to spend there, the wonder shop
// too, and a potion bought in the wonder shop counts off the sum under the
// mark that stands on it.
TEST_F(SampleContentScreensTest, TheSpendMoneyTaskMarksTheWonderShopWhereItsPurchasesCount)
{
    ASSERT_TRUE(town_ && town_->scene && scene().super_market);
    const auto spend = boost::dynamic_pointer_cast<sv::SpendMoneyTaskSceneObject>(sv::create_task("spend_money", "set_4"));
    ASSERT_TRUE(spend);
    scene().add_object(spend);
    for (int i = 0; i < 3 && !spend->icon(); ++i)
        town_->update();
    const auto icon = boost::dynamic_pointer_cast<sv::SpendMoneyIconRenderable>(spend->icon());
    ASSERT_TRUE(icon) << "the task shows no marks";
    icon->on_update(0.1f);
    ASSERT_FALSE(spend->buildings().empty());
    for (const std::string& building : spend->buildings()) {
        SCOPED_TRACE(building);
        EXPECT_TRUE(icon->building_position(building)) << "no place on the map for its mark";
        EXPECT_TRUE(icon->labels().count(building)) << "no \"coins to spend\" mark";
    }
    hero().params.money = 1000.0f;
    auto market = boost::make_shared<sv::SuperMarketButtonsControl>("alchim", &scene());
    ASSERT_FALSE(market->item_controls().empty());
    const float before = spend->remaining_money(market->building_name());
    ASSERT_GT(before, 0.0f) << "the wonder shop is not one of the task's buildings";
    market->item_controls().front()->buy(1);
    icon->on_update(0.1f);
    EXPECT_LT(spend->remaining_money(market->building_name()), before) << "the purchase did not count";
    const auto label = icon->labels().find(market->building_name());
    if (spend->remaining_money(market->building_name()) > 0.0f) {
        ASSERT_NE(label, icon->labels().end());
        EXPECT_FLOAT_EQ(label->second->money, spend->remaining_money(market->building_name()));
    } else {
        EXPECT_EQ(label, icon->labels().end()) << "a used-up building keeps its mark";
    }
    scene().remove_object(spend.get());
}

// A click where a gold item of the sample content is drawn catches it: the
// hit test asks the item's own picture, drawn where the game draws it.
TEST_F(SampleContentScreensTest, TheGoldGameCatchesAnItemWhereItIsDrawn)
{
    ASSERT_TRUE(town_ && town_->scene);
    auto game = boost::make_shared<sv::GatherGoldInputHandler>("vezun");
    scene().add_object(game);
    for (int i = 0; i < 60 && (game->falling_items.empty() || !game->falling_items.front().animation); ++i)
        town_->update(0.05f);
    ASSERT_FALSE(game->falling_items.empty());
    ASSERT_TRUE(game->icons());
    // Only the first item is drawn, on a clear canvas, and so found.
    game->falling_items.resize(1);
    const sv::GatherGoldInputHandler::FallingItem item = game->falling_items.front();
    Kiln::MemoryImage canvas;
    canvas.Create(sv::window_width(), sv::window_height());
    canvas.ClearBits();
    {
        Kiln::Graphics graphics(&canvas);
        game->icons()->draw(&graphics);
    }
    long sum_x = 0, sum_y = 0, drawn = 0;
    const std::uint32_t* bits = canvas.GetBits();
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x)
            // The counter's dark box lies in the screen's corner, far from
            // where items come up.
            if ((bits[y * canvas.GetWidth() + x] >> 24) == 0xFF && x < 1000) {
                sum_x += x;
                sum_y += y;
                ++drawn;
            }
    ASSERT_GT(drawn, 100) << "the item is not drawn";
    const orvel::math::Point2<int> middle(static_cast<int>(sum_x / drawn), static_cast<int>(sum_y / drawn));
    SCOPED_TRACE("drawn around " + std::to_string(middle.x) + ", " + std::to_string(middle.y) + " for " +
                 std::to_string(item.x) + ", " + std::to_string(item.y));
    const float money = hero().params.money;
    game->move_to(middle, false);
    game->on_mouse_down(false);
    EXPECT_TRUE(game->falling_items.empty()) << "the click where it is drawn missed it";
    EXPECT_FLOAT_EQ(hero().params.money, money + item.gold);
    scene().remove_object(game.get());
}

// The same catch as a player makes it: the item as the game screen's render
// layer draws it, and the press given to the game screen's input control,
// which hands the window's clicks to the town's input handlers, at the
// middle of what was drawn.
TEST_F(SampleContentScreensTest, TheGoldGameCatchesAPressOnTheGameScreenWhereTheItemIsDrawn)
{
    ASSERT_TRUE(town_ && town_->scene);
    namespace gui = orvel::kiln_game::gui;
    // The screens of the running town's session.
    struct TownScreens : gui::GameScreenSystem
    {
        explicit TownScreens(boost::shared_ptr<orvel::kiln_game::logic::BaseGameSession> town)
            : gui::GameScreenSystem(nullptr), town(std::move(town))
        {
        }
        boost::shared_ptr<orvel::kiln_game::logic::BaseGameSession> create_game_session() override { return town; }
        boost::shared_ptr<orvel::kiln_game::logic::BaseGameSession> town;
    } screens(town_->running.session);
    screens.start();
    auto screen = boost::make_shared<gui::BaseGameScreen>(screens);
    screen->attach_game(screens);
    auto game = boost::make_shared<sv::GatherGoldInputHandler>("vezun");
    scene().add_object(game);
    const auto& handlers = screen->input_handler().handlers();
    ASSERT_NE(std::find(handlers.begin(), handlers.end(), game.get()), handlers.end())
        << "the game screen does not hand its clicks to the gold game";
    for (int i = 0; i < 60 && (game->falling_items.empty() || !game->falling_items.front().animation); ++i)
        town_->update(0.05f);
    ASSERT_FALSE(game->falling_items.empty());
    game->falling_items.resize(1);
    const sv::GatherGoldInputHandler::FallingItem item = game->falling_items.front();
    // The screen drawn with the item and without it: the item is what differs.
    const auto draw = [&] {
        auto canvas = std::make_unique<Kiln::MemoryImage>();
        canvas->Create(sv::window_width(), sv::window_height());
        canvas->ClearBits();
        Kiln::Graphics graphics(canvas.get());
        screen->control().draw_to(&graphics, 0, 0);
        return canvas;
    };
    const auto with_item = draw();
    game->falling_items.clear();
    const auto without_item = draw();
    game->falling_items = {item};
    long sum_x = 0, sum_y = 0, drawn = 0;
    const int width = with_item->GetWidth();
    for (int y = 0; y < with_item->GetHeight(); ++y)
        for (int x = 0; x < width; ++x)
            if (with_item->GetBits()[y * width + x] != without_item->GetBits()[y * width + x] &&
                (with_item->GetBits()[y * width + x] >> 24) == 0xFF) {
                sum_x += x;
                sum_y += y;
                ++drawn;
            }
    ASSERT_GT(drawn, 100) << "the game screen does not draw the item";
    const int x = static_cast<int>(sum_x / drawn), y = static_cast<int>(sum_y / drawn);
    SCOPED_TRACE("drawn around " + std::to_string(x) + ", " + std::to_string(y) + " for " + std::to_string(item.x) +
                 ", " + std::to_string(item.y));
    const float money = hero().params.money;
    orvel::kiln::Input input;
    input.set_cursor_position(x, y);
    screen->input_handler().handle_event(orvel::kiln::PositionEvent(input, {0, 0}));
    screen->input_handler().handle_event(orvel::kiln::SelectPressEvent(input));
    screen->input_handler().handle_event(orvel::kiln::SelectReleaseEvent(input));
    EXPECT_TRUE(game->falling_items.empty()) << "the press where it is drawn missed it";
    EXPECT_FLOAT_EQ(hero().params.money, money + item.gold);
    scene().remove_object(game.get());
    screen->detach_game();
}

// Every piece the furniture shop sells is a design of a part of the home's
// picture: pressing it previews it there, Colours opens the customiser with
// the Buy button and colours to choose from (four presets of the piece's
// recolourable parts, not all alike, each a button of its own), and buying
// it keeps it in the picture and owned.
TEST_F(SampleContentScreensTest, EveryPieceOfTheFurnitureShopIsBoughtIntoTheHomesPicture)
{
    ASSERT_TRUE(town_ && town_->scene && scene().furnitures);
    const boost::shared_ptr<sv::SVHomeUpgradeSceneObject> home = sv::to_sv_home_upgrade(scene().home_upgrade);
    ASSERT_TRUE(home);
    hero().params.money = 1000.0f;
    std::size_t pieces = 0;
    for (const std::string& sub_group : scene().furnitures->sub_groups("mebel"))
        for (const std::string& piece : scene().furnitures->items_of_sub_group("mebel", sub_group)) {
            SCOPED_TRACE(piece);
            ++pieces;
            auto shop = boost::make_shared<sv::FurnitureButtonsControl>("mebel", &scene());
            shown_->control().attach(shop.get());
            shop->on_sub_group_button(sub_group);
            shop->on_furniture_button(piece);
            shop->on_colorize_button();
            EXPECT_TRUE(shop->coloring()) << "Colours did nothing";
            const sv::ColorCustomizerControl& colours = shop->color_customizer();
            EXPECT_EQ(colours.color_sets().size(), 4u) << "the colour panel offers no presets";
            EXPECT_EQ(colours.color_set_buttons().size(), colours.color_sets().size());
            EXPECT_FALSE(colours.colors().empty()) << "nothing to colour";
            bool alike = true;
            for (const sv::ColorSet& set : colours.color_sets()) {
                EXPECT_EQ(set.size(), colours.colors().size());
                const sv::ColorSet& first = colours.color_sets().front();
                alike = alike && set.size() == first.size() &&
                        std::equal(set.begin(), set.end(), first.begin(),
                                   [](const sv::ColorElement& a, const sv::ColorElement& b) {
                                       return a.color == b.color;
                                   });
            }
            EXPECT_FALSE(alike) << "every preset is the same colour";
            shop->on_buy_button();
            shop->on_update(0.01f);
            shop->on_close();
            shop->detach();
            EXPECT_TRUE(scene().furnitures->contains("mebel", piece)) << "not bought";
            const std::string part = piece.substr(0, piece.find_last_not_of("0123456789") + 1);
            EXPECT_EQ(part, sub_group) << "the piece is no design of its sub-group's part";
            EXPECT_TRUE(home->home_image.has_part_set(part, std::atoi(piece.c_str() + part.size()) - 1));
            EXPECT_EQ(home->home_image.part_set(part), std::atoi(piece.c_str() + part.size()) - 1)
                << "not in the home's picture";
        }
    EXPECT_GE(pieces, 3u);
}

// The home's repair window: its colour panel lies clear of the hero's
// corner, which the interface draws over the building screens, and its own
// back button (to the parts) reads otherwise than the home's Back (which
// closes the window).
TEST_F(SampleContentScreensTest, TheRepairWindowsPanelAndButtonsStandApart)
{
    ASSERT_TRUE(town_ && town_->scene);
    const auto rectangle = [](const std::string& path) {
        orvel::kiln::KilnPropertyHolder design(path, "common_property_manager_id");
        return std::make_pair(design.value("position", orvel::math::Point2<int>(0, 0)),
                              design.value("dimensions", orvel::math::Dimensions2<int>(0, 0)));
    };
    const std::string repair = sv::game_screen_path("home") + "/repair_screen";
    const auto [panel_at, panel_size] = rectangle(repair + "/color_customizer");
    const auto [corner_at, corner_size] = rectangle("root/gui/interface/hero_corner");
    ASSERT_GT(panel_size.width, 0);
    ASSERT_GT(corner_size.width, 0);
    EXPECT_FALSE(panel_at.x < corner_at.x + corner_size.width && corner_at.x < panel_at.x + panel_size.width &&
                 panel_at.y < corner_at.y + corner_size.height && corner_at.y < panel_at.y + panel_size.height)
        << "the colour panel lies under the hero's corner";
    EXPECT_LE(panel_at.x + panel_size.width, screens_panel_right) << "the colour panel leaves the window's panel";
    orvel::kiln::KilnPropertyHolder back(repair + "/groups/back/text", "common_property_manager_id");
    const std::string key = back.value("text_key", std::string());
    EXPECT_FALSE(key.empty());
    EXPECT_NE(sv::screen_text(key), sv::screen_text("root/common/@back"))
        << "two buttons read Back";
}

// A task's map mark that falls under the HUD's hero corner cannot be seen,
// and the player does not learn where the task is.
TEST_F(SampleContentScreensTest, EveryTaskMarkStandsClearOfTheHerosCorner)
{
    ASSERT_TRUE(town_ && town_->scene);
    orvel::kiln::KilnPropertyHolder corner("root/gui/interface/hero_corner", "common_property_manager_id");
    // The marks' places are read from the same manager as the corner.
    ASSERT_TRUE(corner.attached());
    const auto at = corner.value("position", orvel::math::Point2<int>(0, 0));
    const auto size = corner.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
    ASSERT_GT(size.width, 0);
    ASSERT_GT(size.height, 0);
    // The mark is drawn centred on its place; its picture is 32 pixels wide.
    const float reach = 16;
    sv::BuildingIconPositions positions("test");
    positions.watch(scene());
    for (const sun_vale_test::ContentBuilding& expected : sun_vale_test::content_buildings()) {
        SCOPED_TRACE(expected.name);
        orvel::math::Point2<float> mark;
        ASSERT_TRUE(positions.find(expected.name, mark));
        const bool under = mark.x + reach > at.x && mark.x - reach < at.x + size.width && mark.y + reach > at.y &&
                           mark.y - reach < at.y + size.height;
        EXPECT_FALSE(under) << "the mark at " << mark.x << "; " << mark.y << " lies under the hero's corner";
    }
}

// The duel screen shows the hero facing the rival from the left: the hero's
// blue stands on the sand before the left pedestal, where the opponent's
// figure never comes.
TEST_F(SampleContentScreensTest, TheDuelScreenShowsTheHeroOnTheLeft)
{
    ASSERT_TRUE(town_ && town_->scene);
    const boost::shared_ptr<orvel::kiln::Control> duel = sv::duel_screen_maker()(&scene());
    ASSERT_TRUE(duel);
    shown_->control().attach(duel.get());
    run_frames(100);
    Kiln::MemoryImage canvas;
    canvas.Create(sv::window_width(), sv::window_height());
    Kiln::Graphics graphics(&canvas);
    shown_->control().draw_to(&graphics, 0, 0);
    duel->detach();
    std::size_t blue = 0;
    const std::uint32_t* bits = canvas.GetBits();
    for (int y = 400; y < 580; ++y)
        for (int x = 200; x < 400; ++x) {
            const std::uint32_t pixel = bits[static_cast<std::size_t>(y) * canvas.GetWidth() + x];
            const int red = static_cast<int>((pixel >> 16) & 0xff);
            const int b = static_cast<int>(pixel & 0xff);
            blue += b > red + 60 ? 1 : 0;
        }
    EXPECT_GT(blue, 5000u) << "no hero before the left pedestal";
}

// The duel's "Get ready" page shows the hero whole: the clothes changer
// clips what it draws to its own rectangle, so the hero's figure must lie
// inside it where the design centres it.
TEST_F(SampleContentScreensTest, TheGetReadyPageShowsTheHeroWhole)
{
    ASSERT_TRUE(town_ && town_->scene && scene().hero && scene().hero->image);
    const boost::shared_ptr<Kiln::Image> figure = scene().hero->image->create_image();
    ASSERT_TRUE(figure);
    const boost::shared_ptr<orvel::kiln::Control> made = sv::prepare_duel_screen_maker()(&scene(), "duel");
    auto* prepare = dynamic_cast<sv::PrepareDuelScreenControl*>(made.get());
    ASSERT_TRUE(prepare);
    const sv::ChangeClothingControl& changer = prepare->clothing_changer();
    const orvel::math::Point2<int> at = changer.subject_pos();
    const orvel::math::Dimensions2<int> room = changer.dimensions();
    SCOPED_TRACE("the figure at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                 std::to_string(figure->GetWidth()) + " x " + std::to_string(figure->GetHeight()) +
                 " in the changer's " + std::to_string(room.width) + " x " + std::to_string(room.height));
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + figure->GetWidth() <= room.width &&
                at.y + figure->GetHeight() <= room.height)
        << "the changer cuts the hero off";
}

// The tasks window shows every task of the content's longest set (the
// errands, nine of them), each line within the window and none over another.
TEST_F(SampleContentScreensTest, TheTasksWindowShowsEveryTaskOfTheLongestSet)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tasks);
    scene().tasks->activate_task_set("set_4");
    town_->update(0.01f);
    const std::size_t count = scene().tasks->current_tasks().size();
    ASSERT_EQ(count, 9u);
    auto window = boost::make_shared<sv::TasksScreenControl>(scene());
    shown_->control().attach(window.get());
    window->on_update(0.01f);
    ASSERT_EQ(window->task_lines().size(), count);
    const auto frame = window->dimensions();
    std::vector<std::pair<orvel::math::Point2<int>, orvel::math::Dimensions2<int>>> placed;
    for (const auto& line : window->task_lines()) {
        const auto at = line->position();
        const auto size = line->dimensions();
        SCOPED_TRACE(line->property_path() + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
        EXPECT_GT(size.width, 0);
        EXPECT_GT(size.height, 0);
        EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.width <= frame.width && at.y + size.height <= frame.height)
            << "outside the window";
        for (const auto& [other_at, other_size] : placed)
            EXPECT_FALSE(at.x < other_at.x + other_size.width && other_at.x < at.x + size.width &&
                         at.y < other_at.y + other_size.height && other_at.y < at.y + size.height)
                << "over another line";
        placed.emplace_back(at, size);
    }
    window->detach();
}

TEST_F(SampleContentScreensTest, TheHudsMenuButtonsHaveTheirPlacesAndPictures)
{
    ASSERT_TRUE(town_ && town_->scene);
    // The buttons that open the statistics, the global spell window, the
    // tasks, the newspaper, the race, the inventory and the game menu.
    std::set<std::pair<int, int>> places;
    for (const char* key : {"stat", "spells", "tasks", "read_news", "task_progress", "inventory", "menu"}) {
        SCOPED_TRACE(key);
        const std::string path = std::string("root/gui/interface/menu_and_buttons/") + key;
        orvel::kiln::KilnPropertyHolder design(path, "common_property_manager_id");
        const auto size = design.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
        EXPECT_GT(size.width, 0);
        EXPECT_GT(size.height, 0);
        const auto at = design.value("position", orvel::math::Point2<int>(0, 0));
        EXPECT_TRUE(places.insert({at.x, at.y}).second) << "two buttons share a place";
        orvel::kiln::KilnPropertyHolder back(path + "/back", "common_property_manager_id");
        for (const char* state : {"normal_image", "active_image", "selected_image"})
            EXPECT_TRUE(scene().scene_resources->image(back.value(state, std::string()))) << state;
    }
}

// The cursor over each bar of the HUD brings its hover text: the language's
// line with the bar's value, drawn in the content's font inside the frame.
TEST_F(SampleContentScreensTest, TheHudsBarsShowTheirValuesWhenHovered)
{
    ASSERT_TRUE(town_ && town_->scene);
    // A dialog up keeps the hover texts away.
    scene().dialogs().clear();
    for (const char* name : {"time_units", "magic_units", "morale"}) {
        SCOPED_TRACE(name);
        sv::InterfaceControl::StatValueControl bar("root/gui/interface", name, scene().scene_resources,
                                                   "common_property_manager_id");
        bar.set_value(40.0f, 100.0f, true);
        ASSERT_GT(bar.dimensions().width, 20);
        ASSERT_GT(bar.dimensions().height, 10);
        const orvel::math::Point2<int> at = bar.absolute_position();
        orvel::kiln::Input input;
        input.set_cursor_position(at.x + 20, at.y + 10);
        bar.handle(orvel::kiln::PositionEvent(input, {0, 0}));
        bar.update(0.01f);
        ASSERT_TRUE(bar.hover_text());
        EXPECT_EQ(bar.hover_value(), 40);
        const orvel::kiln_game::gui::SpotsPanel& panel = bar.hover_text()->panel;
        ASSERT_EQ(panel.spot_count(), 2u) << "the frame and the line";
        orvel::math::Point2<int> corner;
        panel.spots_bottom_right(corner);
        // The frame's padding alone is 20 x 16: the line's text widens it.
        EXPECT_GT(corner.x, 120) << "the line has no width: no font for it";
        EXPECT_GT(corner.y, 24);
        // Hovered again once the value has a digit more, the frame still
        // holds the whole line.
        input.set_cursor_position(at.x - 10, at.y - 10);
        bar.handle(orvel::kiln::PositionEvent(input, {0, 0}));
        ASSERT_FALSE(bar.hover_text());
        bar.set_value(100.0f, 100.0f, true);
        input.set_cursor_position(at.x + 20, at.y + 10);
        bar.handle(orvel::kiln::PositionEvent(input, {0, 0}));
        bar.update(0.01f);
        ASSERT_TRUE(bar.hover_text());
        EXPECT_EQ(bar.hover_value(), 100);
        ASSERT_TRUE(bar.hover_back());
        orvel::math::Point2<int> wider;
        bar.hover_text()->panel.spots_bottom_right(wider);
        EXPECT_GE(static_cast<int>(bar.hover_back()->GetWidth()), wider.x) << "the line runs past its frame";
        EXPECT_GE(static_cast<int>(bar.hover_back()->GetHeight()), wider.y) << "the line runs below its frame";
    }
}

TEST_F(SampleContentScreensTest, TheMainMenusButtonsHaveTheirPlacesAndLabels)
{
    ASSERT_TRUE(town_ && town_->scene);
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    std::set<std::pair<int, int>> places;
    for (const char* name : {"new_game", "continue", "high_scores", "options", "exit"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string("root/gui/main_menu/") + name;
        const auto at = skin->position(path);
        EXPECT_TRUE(at.x > 0 && at.y > 0);
        EXPECT_TRUE(places.insert({at.x, at.y}).second) << "two buttons share a place";
        EXPECT_TRUE(skin->text_exists(path + "/@label"));
    }
    EXPECT_GT(skin->color("root/gui/main_menu/button_style/normal").mRed, 0);
}

// The atelier's item tooltip: a piece's bonus lines stand under its title,
// which keeps its rows as it draws them alone, and each line is drawn.
TEST_F(SampleContentScreensTest, TheClothingTooltipsLinesStandUnderItsTitle)
{
    ASSERT_TRUE(town_ && town_->scene && scene().clothings);
    const std::vector<std::string> skills = hero().skill_names();
    ASSERT_FALSE(skills.empty());
    const sv::ClothingsSceneObject::ClothingDataProp* piece = scene().clothings->find_item("atelie", "shirt_2");
    ASSERT_TRUE(piece);
    const auto picture = [&](const sv::ClothingsSceneObject::ClothingDataProp& item) {
        const boost::shared_ptr<orvel::kiln::Tooltip> tooltip = sv::create_tooltip_info(scene(), item);
        auto* content = tooltip ? dynamic_cast<orvel::kiln::StaticImage*>(tooltip->content()) : nullptr;
        return content ? content->image() : boost::shared_ptr<Kiln::Image>();
    };
    const boost::shared_ptr<Kiln::Image> title = picture(*piece);
    ASSERT_TRUE(title);
    sv::ClothingsSceneObject::ClothingDataProp with_lines = *piece;
    with_lines.skills[skills.front()] = 2.0f;
    with_lines.defence["fire"] = 1.5f;
    const boost::shared_ptr<Kiln::Image> full = picture(with_lines);
    ASSERT_TRUE(full);
    auto* alone = dynamic_cast<Kiln::MemoryImage*>(title.get());
    auto* both = dynamic_cast<Kiln::MemoryImage*>(full.get());
    ASSERT_TRUE(alone && both);
    ASSERT_GE(both->GetWidth(), alone->GetWidth());
    std::size_t differing = 0;
    for (int y = 0; y < alone->GetHeight(); ++y)
        for (int x = 0; x < both->GetWidth(); ++x) {
            const std::uint32_t expected = x < alone->GetWidth() ? alone->GetBits()[y * alone->GetWidth() + x] : 0u;
            differing += both->GetBits()[y * both->GetWidth() + x] != expected;
        }
    EXPECT_EQ(differing, 0u) << "a line is drawn over the title's rows";
    // Below the title, each of the two lines has ink.
    std::size_t inked_rows = 0;
    for (int y = alone->GetHeight(); y < both->GetHeight(); ++y) {
        bool ink = false;
        for (int x = 0; x < both->GetWidth() && !ink; ++x)
            ink = (both->GetBits()[y * both->GetWidth() + x] >> 24) != 0;
        inked_rows += ink;
    }
    EXPECT_GE(inked_rows, 2u * 6u) << "the lines are not drawn under the title";
}

// The altar's hover tooltip shows its line of text in every state of its
// content: a tooltip with an undrawn line is an empty plate.
TEST_F(SampleContentScreensTest, TheAltarsTooltipDrawsItsText)
{
    ASSERT_TRUE(town_ && town_->scene);
    auto altar = boost::make_shared<sv::AltarSceneObject>();
    scene().add_object(altar);
    const boost::shared_ptr<orvel::kiln::Tooltip> tooltip = sv::show_altar_tooltip(*altar);
    ASSERT_TRUE(tooltip);
    auto* content = dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots*>(tooltip->content());
    ASSERT_TRUE(content);
    ASSERT_GT(content->dimensions().width, 0);
    ASSERT_GT(content->dimensions().height, 0);
    EXPECT_GT(screens_drawn_share(*content), 0.0) << "the altar's tooltip draws no text";
    if (tooltip->parent())
        tooltip->detach();
}

} // namespace
