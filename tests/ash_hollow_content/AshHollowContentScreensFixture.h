#pragma once
// What the second layer's screens tests share (AshHollowContentScreens_test,
// AshHollowContentScreensHover_test): the content packed once per test
// program, the town built by the layer's builder in a window of each mode
// (1024 x 768 and the wide 1280 x 768), the main menu's screen system over a
// session of players, and the designs the "design" channel named.
#include <gtest/gtest.h>

#include "sun_vale_content/ContentScreensFixture.h"

#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/hero/AHHeroSceneObject.h"
#include "ash_hollow/home/screen/AHHomeInterfaceControl.h"
#include "ash_hollow/home/screen/AHHomeScreenBuyClient.h"
#include "ash_hollow/home/screen/AHHomeScreenControl.h"
#include "ash_hollow/home/screen/AHHomeScreenCustomizeClient.h"
#include "ash_hollow/home/SuperMarketInventoryItemSceneObject.h"
#include "ash_hollow/menu/AHMainMenuScreen.h"
#include "ash_hollow/menu/AHProfilesScreenControl.h"
#include "ash_hollow/menu/HeroOutfitBuilder.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "ash_hollow/screens/spells/AHSpellsBookControl.h"
#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "ash_hollow/screens/building/AHMakeCharacterScreenControl.h"
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"
#include "ash_hollow/screens/building/BuildingScreenMakers.h"
#include "ash_hollow/screens/inventory/AHInventoryScreenControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/screens/TabSelectorControl.h"
#include "ash_hollow/screens/tasks/AHTasksScreenControl.h"
#include "game/core/User.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/logic/GameScreenParts.h"
#include "game/logic/GameSession.h"
#include "game/logic/SceneResourcesObject.h"
#include "game/logic/Users.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/ListText.h"
#include "orvel/LogCapture.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/app/NewOrContinueGameScreen.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/home/InventoryScreenControl.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/info/SpellsBookControl.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"

#include "ash_hollow_content/AshHollowContentLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

namespace ah_content_test {

namespace fs = std::filesystem;
namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// The paths the "design" channel named; a design asked by an empty path (a
// name the content or the code left empty) is named "(empty path)".
inline std::set<std::string> logged_designs(const std::string& log)
{
    static const std::regex line(R"(missing design: ([^\s]*))");
    std::set<std::string> paths;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        paths.insert((*it)[1].length() ? (*it)[1].str() : std::string("(empty path)"));
    return paths;
}

// Two of the wonder shop's blue potions in the town's bag, as its tab puts
// them there.
inline void two_potions_in_the_bag(sv::Scene& town)
{
    for (int i = 0; i < 2; ++i)
        town.inventory->add_item(boost::make_shared<ah::SuperMarketInventoryItemSceneObject>(
                                     "lavka_chudes_blue_potion", "blue_potion"),
                                 false);
}

// The screen system the main menu and the game's own windows are made over,
// as the program's is: its session keeps the players in the working
// folder's "profiles" and holds the content's game resources.
class ContentMenuSystem : public orvel::kiln_game::gui::GameScreenSystem
{
public:
    explicit ContentMenuSystem(boost::shared_ptr<sv::GameSession> session)
        : GameScreenSystem(nullptr), session_(std::move(session))
    {
        start();
    }
    boost::shared_ptr<orvel::kiln_game::logic::BaseGameSession> create_game_session() override
    {
        return session_;
    }

private:
    boost::shared_ptr<sv::GameSession> session_;
};

// One screen, panel or window as the program opens it: `make` returns the
// control to show (attached to the shown screen unless it has a parent),
// `each_frame` runs once per frame as its owner's calculation does, and
// `opened` tells, after the frames, that the window asked for is there.
struct WindowCase
{
    const char* name;
    std::function<boost::shared_ptr<orvel::kiln::Control>()> make;
    std::function<void()> each_frame = {};
    std::function<bool()> opened = {};
};

class AshHollowContentScreensTest : public sun_vale_test::ContentScreensFixture<::testing::TestWithParam<int>>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(sun_vale_test::pack_content(packages(), "ash_hollow"), ""); }
    static void TearDownTestSuite() { fs::remove_all(packages()); }
    static fs::path packages() { return content_packages("ash_hollow_content_screens"); }

    void SetUp() override
    {
        const sun_vale_test::ContentScreensLayer layer = second_layer_screens();
        // The window mode of the case: 4:3, or the wide window whose
        // designs carry "_wide".
        set_up_screens(packages(), layer, GetParam());
    }
    void TearDown() override
    {
        menu_.reset();
        if (menu_session_) {
            menu_session_->set_user({});
            menu_system_.reset();
            menu_session_.reset();
        }
        tear_down_screens();
    }

    // A second of frames as the application runs them, then a draw.
    void run(const std::function<void()>& each_frame = {})
    {
        Kiln::WidgetManager* widgets = widget_manager();
        for (int i = 0; i < 100; ++i) {
            town_->update(0.01f);
            system_->calculate();
            widgets->UpdateFrame();
            if (each_frame)
                each_frame();
        }
        Kiln::MemoryImage canvas;
        canvas.Create(GetParam(), 768);
        Kiln::Graphics graphics(&canvas);
        shown_->control().draw_to(&graphics, 0, 0);
    }

    ah::AHScene& scene() { return *dynamic_cast<ah::AHScene*>(town_->scene.get()); }

    // The heroine as a new game of the girl makes her, worn by the scene's
    // hero; the image is the one the atelier's try-ons change.
    boost::shared_ptr<sv::SubjectImage> dress_new_heroine()
    {
        auto image = boost::make_shared<sv::SubjectImage>();
        const auto loader = orvel::kiln_game::gui::make_game_resources_image_loader(resources_);
        ah::apply_default_clothing_set("girl_set", loader.get(), *image);
        scene().set_hero_look({"girl_set", "girl_set"}, image);
        scene().clothings->reload();
        return image;
    }

    // The atelier's screen shown on its clothing tab: what a player sees
    // on choosing clothes. The test detaches the screen when done.
    struct AtelierClothing
    {
        boost::shared_ptr<ah::AHMainBuildingScreenControl> screen;
        boost::shared_ptr<ah::ClothingsScrollTreeControl> tab;
    };
    AtelierClothing open_atelier_clothing()
    {
        AtelierClothing shown;
        const boost::shared_ptr<sv::BuildingSceneObject> atelier = scene().buildings.at("atelie").lock();
        if (!atelier)
            return shown;
        scene().current_building = "atelie";
        ah::AHBuildingScreensFactory factory;
        shown.screen = boost::dynamic_pointer_cast<ah::AHMainBuildingScreenControl>(
            factory.create_tab_screen(atelier->screen_name, atelier->screen_group, scene(), *atelier));
        if (!shown.screen)
            return shown;
        shown_->control().attach(shown.screen.get());
        run();
        shown.tab = boost::dynamic_pointer_cast<ah::ClothingsScrollTreeControl>(
            shown.screen->scroll().find_tab("clothing"));
        shown.screen->scroll().select_tab("clothing");
        run();
        return shown;
    }

    // The screen system over the players' session, made once per test.
    ContentMenuSystem& menu_system()
    {
        if (!menu_system_) {
            menu_session_ = boost::make_shared<sv::GameSession>(fs::absolute("profiles").string());
            menu_session_->set_game_resources(resources_);
            menu_system_ = std::make_unique<ContentMenuSystem>(menu_session_);
        }
        return *menu_system_;
    }

    // A player with the summary of the town's game saved for it, the last
    // one logged in, as a player who played once has.
    void add_player(const std::wstring& name)
    {
        sv::GameSession& session = *boost::dynamic_pointer_cast<sv::GameSession>(menu_system().session());
        const boost::shared_ptr<orvel::kiln_game::logic::User> user = session.users().add_user(name);
        session.users().save_user(user);
        ASSERT_TRUE(session.save(town_->running.game, user));
        session.users().set_last_user(name);
    }

    // The main menu as the program builds it once its screen is active,
    // shown, with `open` run on it; the menu's own calculation runs every
    // frame. The returned control keeps the menu.
    boost::shared_ptr<orvel::kiln::Control>
    main_menu(const std::function<void(ah::AHMainMenuScreen&)>& open = {})
    {
        menu_.reset();
        menu_ = boost::make_shared<ah::AHMainMenuScreen>(menu_system());
        menu_->build_menu(menu_->menu_control());
        menu_->menu_control().set_visible(true);
        if (open)
            open(*menu_);
        return boost::shared_ptr<orvel::kiln::Control>(menu_, &menu_->control());
    }
    void calculate_menu()
    {
        if (menu_)
            menu_->on_calculate();
    }

    // Makes, shows and runs each case; the designs each read that the skin
    // files lack.
    std::set<std::string> missing_designs(const std::vector<WindowCase>& cases)
    {
        std::set<std::string> missing;
        for (const WindowCase& c : cases) {
            SCOPED_TRACE(c.name);
            const orvel::LogCapture designs("design");
            const boost::shared_ptr<orvel::kiln::Control> control = c.make();
            EXPECT_TRUE(control) << "not made";
            if (control && !control->parent())
                shown_->control().attach(control.get());
            run(c.each_frame);
            if (c.opened)
                EXPECT_TRUE(c.opened()) << "the window did not open";
            if (control && control->parent() == &shown_->control())
                control->detach();
            menu_.reset();
            for (const std::string& path : logged_designs(designs.text()))
                missing.insert(path + " (" + c.name + ")");
        }
        return missing;
    }

    // Every screen and window a player opens in the town, each made as the
    // game makes it.
    std::vector<WindowCase> town_windows()
    {
        ah::AHScene& town = scene();
        EXPECT_TRUE(town.tasks && town.inventory && town.spells && town.duel_opponents && town.furnitures);
        const auto journal = [&town](void (ah::AHTasksScreenControl::*tab)()) {
            return [&town, tab] {
                const boost::shared_ptr<orvel::kiln::Control> made = town.tasks->create_screen_control(town);
                if (auto* screen = dynamic_cast<ah::AHTasksScreenControl*>(made.get()))
                    (screen->*tab)();
                else
                    ADD_FAILURE() << "not the layer's journal";
                return made;
            };
        };
        const auto home = [&town](bool about) {
            return [&town, about] {
                const boost::shared_ptr<orvel::kiln::Control> made = ah::building_home_screen_maker()(&town, {});
                const auto* screen = dynamic_cast<ah::AHHomeScreenControl*>(made.get());
                auto* client =
                    screen ? dynamic_cast<ah::AHHomeScreenCustomizeClient*>(screen->client().get()) : nullptr;
                if (!client)
                    ADD_FAILURE() << "not the home with its customising client";
                else if (about)
                    client->bar().on_info_toggled(true);
                return made;
            };
        };
        // The furniture shop's first piece, bought at home as the shop's list opens it.
        const std::vector<std::string> pieces = [&town] {
            for (const std::string& part : town.furnitures->sub_groups("mebel"))
                for (const std::string& piece : town.furnitures->items_of_sub_group("mebel", part))
                    return std::vector<std::string>{piece};
            return std::vector<std::string>{};
        }();
        EXPECT_FALSE(pieces.empty()) << "the furniture shop sells nothing";
        const auto make_character = [&town, this](const char* set) {
            return [&town, set, this] {
                return boost::shared_ptr<orvel::kiln::Control>(
                    boost::make_shared<ah::AHMakeCharacterScreenControl>(
                        ah::AHMakeCharacterScreenControl::recommended_name(), set, &town, resources_));
            };
        };
        const auto cut_scene = [&town](const char* path) {
            return [&town, path] {
                return boost::shared_ptr<orvel::kiln::Control>(ah::cut_scene_maker()(path, true, town));
            };
        };
        // The tab selector a building screen of several tabs opens, with the
        // tabs of the first such building.
        const auto tab_selector = [&town] {
            ah::AHBuildingScreensFactory factory;
            for (const auto& [name, weak] : town.buildings) {
                const boost::shared_ptr<sv::BuildingSceneObject> building = weak.lock();
                if (!building || building->screen_name.empty())
                    continue;
                town.current_building = name;
                const auto screen = boost::dynamic_pointer_cast<ah::AHMainBuildingScreenControl>(
                    factory.create_tab_screen(building->screen_name, building->screen_group, town, *building));
                if (!screen || screen->scroll().tabs().size() < 2)
                    continue;
                std::vector<std::string> tabs;
                for (const auto& [tab, data] : screen->scroll().tabs())
                    tabs.push_back(tab);
                return boost::shared_ptr<orvel::kiln::Control>(
                    boost::make_shared<ah::TabSelectorControl>(&town, name, tabs.data(), tabs.size()));
            }
            return boost::shared_ptr<orvel::kiln::Control>();
        };
        const std::vector<WindowCase> cases{
            {"a building's tab selector", tab_selector},
            {"the journal's tasks", journal(&ah::AHTasksScreenControl::show_tasks_tab)},
            {"the journal's statistics", journal(&ah::AHTasksScreenControl::show_stats_tab)},
            {"the bag",
             [&town] {
                 return boost::shared_ptr<orvel::kiln::Control>(town.inventory->create_screen_control());
             }},
            {"the spells book", [&town] { return town.spells->create_screen_control(&town, "global"); }},
            {"the duel", [&town] { return town.duel_opponents->create_screen_control(); }},
            {"the outro", cut_scene("cutscenes/outro.a3d")},
            {"the garden's cut-scene", cut_scene("cutscenes/harvest.a3d")},
            {"the boy's character making", make_character("boy_set")},
            {"the girl's character making", make_character("girl_set")},
            {"the home", home(false)},
            {"the home's About home", home(true)},
            {"the home buying a piece",
             [&town, pieces] {
                 auto screen = boost::make_shared<ah::AHHomeScreenControl>(&town);
                 screen->set_dimensions(orvel::kiln_game::gui::app_effective_size());
                 auto client = boost::make_shared<ah::AHHomeScreenBuyClient>(screen.get(), &town, "mebel",
                                                                              pieces.empty() ? "" : pieces.front());
                 client->set_dimensions(screen->dimensions());
                 screen->set_client(client);
                 return boost::shared_ptr<orvel::kiln::Control>(screen);
             }},
            {"the game menu",
             [this] {
                 return boost::shared_ptr<orvel::kiln::Control>(
                     sv::game_screen_makers().game_menu(menu_system()));
             }},
            {"the game's options",
             [this] {
                 return boost::shared_ptr<orvel::kiln::Control>(sv::game_screen_makers().options(menu_system()));
             }},
            {"the game-over box",
             [&town] {
                 const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
                 return boost::shared_ptr<orvel::kiln::Control>(
                     sv::create_message_box("ok", town, "game_over_dialog",
                                            skin ? skin->text("root/messages/@game_is_over") : L"", nullptr));
             }},
            {"the bag with an item's tooltip",
             [&town] {
                 two_potions_in_the_bag(town);
                 const boost::shared_ptr<sv::InventoryScreenControl> made =
                     town.inventory->create_screen_control();
                 if (auto* bag = dynamic_cast<ah::AHInventoryScreenControl*>(made.get()))
                     bag->show_tooltip(town.inventory->slots.back().back().lock(), {0, 0});
                 else
                     ADD_FAILURE() << "not the layer's bag";
                 return boost::shared_ptr<orvel::kiln::Control>(made);
             }},
        };
        return cases;
    }

    boost::shared_ptr<sv::GameSession> menu_session_;
    std::unique_ptr<ContentMenuSystem> menu_system_;
    boost::shared_ptr<ah::AHMainMenuScreen> menu_;
};

} // namespace ah_content_test
