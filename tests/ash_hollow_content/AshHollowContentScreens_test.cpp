// The second layer's screens made from its packed archives alone, in both
// window modes (1024 x 768 and the wide 1280 x 768, whose designs carry
// "_wide"): the town built by the second layer's builder, every building's
// screen made by the layer's factory with each of its tabs chosen in turn,
// and the HUD, updated and drawn; the main menu with each window it opens;
// and every screen, panel and window the town opens through the layer's
// makers and scene objects (the journal's tabs, the bag, the spells book,
// the duel, the cut-scenes, the character making, the home and its
// windows, the game menu, the boxes). None of them asks the skin files for
// a design they lack: the property holders log each such path on the
// "design" channel before they make the node empty.

#include "AshHollowContentLayer.h"
#include "ash_hollow_content/AshHollowContentScreensFixture.h"

#include "ash_hollow/scene/SceneObjectLookup.h"
#include "ash_hollow/screens/building/CharacterHead.h"
#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "a3d/Object.h"
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "properties/KilnPropertyHolder.h"
#include "orvel/ListText.h"
#include "game/logic/SceneResourcesObject.h"
#include "game/logic/SceneLookups.h"
#include "sun_vale/tasks/QuestsSceneObject.h"

#include <cmath>
#include <map>

using namespace ah_content_test;

namespace {

TEST_P(AshHollowContentScreensTest, EveryBuildingScreenAndTabFindsItsDesigns)
{
    ASSERT_TRUE(town_ && town_->scene);
    ASSERT_NE(dynamic_cast<ah::AHScene*>(town_->scene.get()), nullptr);
    ah::AHBuildingScreensFactory factory;
    std::set<std::string> missing;
    std::size_t screens = 0;
    std::size_t tabs = 0;
    for (const auto& [name, weak] : scene().buildings) {
        const boost::shared_ptr<sv::BuildingSceneObject> building = weak.lock();
        if (!building || building->screen_name.empty())
            continue;
        SCOPED_TRACE(name);
        const orvel::LogCapture designs("design");
        scene().current_building = name;
        const auto screen = boost::dynamic_pointer_cast<ah::AHMainBuildingScreenControl>(
            factory.create_tab_screen(building->screen_name, building->screen_group, scene(), *building));
        ASSERT_TRUE(screen) << "no screen";
        ++screens;
        shown_->control().attach(screen.get());
        run();
        std::vector<std::string> names;
        for (const auto& [tab, data] : screen->scroll().tabs())
            names.push_back(tab);
        for (const std::string& tab : names) {
            screen->scroll().select_tab(tab);
            ++tabs;
            run();
        }
        screen->detach();
        for (const std::string& path : logged_designs(designs.text()))
            missing.insert(path + " (" + name + ")");
    }
    EXPECT_GE(screens, 10u) << "the town's buildings";
    EXPECT_GE(tabs, screens) << "every building has a tab";
    for (const std::string& path : missing)
        ADD_FAILURE() << "no design for " << path;
}

// The girl's atelier sells the felt hat as the boy's does: a new game's
// heroine has none; bought, it is owned and worn, its band drawn over her
// brow, and a saved game read back keeps it so.
TEST_P(AshHollowContentScreensTest, TheGirlsAtelierSellsAHatSheWearsAndKeeps)
{
    ASSERT_TRUE(town_ && town_->scene && scene().hero && scene().clothings);
    const auto image = dress_new_heroine();
    EXPECT_EQ(image->part_set("hat"), -1) << "a new game's heroine wears no hat";
    scene().hero->params.money = 100;

    auto [screen, tab] = open_atelier_clothing();
    ASSERT_TRUE(screen && tab) << "no atelier with a clothing tab";
    ASSERT_TRUE(tab->item_buttons().count("hat_1")) << "the girl's atelier sells no hats";
    tab->on_select("hat_1");
    EXPECT_EQ(image->part_set("hat"), 0) << "not tried on";
    const float price = tab->price();
    EXPECT_GT(price, 0.0f);
    tab->on_buy();
    run();
    tab.reset();
    screen->detach();
    screen.reset();
    run();

    EXPECT_FLOAT_EQ(scene().hero->params.money, 100 - price);
    const int owned = scene().clothings->item_index("atelie", "hat_1");
    ASSERT_NE(owned, -1) << "not bought";
    std::vector<sv::PartColor> colours;
    ASSERT_TRUE(image->part_colors("hat", colours));
    EXPECT_EQ(scene().clothings->owned_colors_at("atelie", unsigned(owned)), colours);
    ASSERT_EQ(image->part_set("hat"), 0) << "the look before the shop came back";
    auto* figure = dynamic_cast<Kiln::MemoryImage*>(image->create_image().get());
    ASSERT_TRUE(figure && figure->GetWidth() > 40 && figure->GetHeight() > 10);
    EXPECT_EQ(figure->GetBits()[9 * figure->GetWidth() + 40], 0xff302018u) << "the hat is not drawn on her";
    // The atelier turns the felt's own pixels (its hue slider), so the felt
    // must have a colour to turn: a white one stays white.
    const std::uint32_t felt = figure->GetBits()[4 * figure->GetWidth() + 30];
    const int red = int(felt >> 16 & 0xff);
    const int blue = int(felt & 0xff);
    EXPECT_GT(red - blue, 40) << std::hex << felt << ": the felt shows no colour";

    // A player's save read back, as the next start reads it.
    add_player(L"Hatter");
    sv::GameSession& session = *boost::dynamic_pointer_cast<sv::GameSession>(menu_system().session());
    const auto back =
        boost::dynamic_pointer_cast<sv::Game>(session.load(session.users().load_user(L"Hatter")));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->scenes().size(), 1u);
    const auto* read = dynamic_cast<const orvel::kiln_game::logic::BaseScene*>(back->scenes().front().get());
    const auto read_hero = ah::find_scene_object<sv::HeroSceneObject>(read);
    const auto wardrobe = ah::find_scene_object<sv::ClothingsSceneObject>(read);
    ASSERT_TRUE(read_hero && read_hero->image && wardrobe);
    EXPECT_EQ(read_hero->image->part_set("hat"), 0);
    std::vector<sv::PartColor> kept;
    ASSERT_TRUE(read_hero->image->part_colors("hat", kept));
    EXPECT_EQ(kept, colours);
    EXPECT_NE(wardrobe->item_index("atelie", "hat_1"), -1);
}

namespace {

// The hue (0..1) that most of a picture's bright, strong pixels share, in
// twentieths; -1 when it has none. The shop tiles and the ink are weaker.
float dominant_hue(Kiln::Image* picture)
{
    auto* bits = dynamic_cast<Kiln::MemoryImage*>(picture);
    if (!bits)
        return -1.0f;
    std::map<int, int> counts;
    for (int i = 0; i < bits->GetWidth() * bits->GetHeight(); ++i) {
        const std::uint32_t c = bits->GetBits()[i];
        const float r = float(c >> 16 & 0xff) / 255, g = float(c >> 8 & 0xff) / 255,
                    b = float(c & 0xff) / 255;
        const float most = std::max({r, g, b}), least = std::min({r, g, b});
        if ((c >> 24) < 200 || most < 0.5f || most - least < 0.5f * most)
            continue;
        float hue = most == r   ? (g - b) / (most - least)
                    : most == g ? 2 + (b - r) / (most - least)
                                : 4 + (r - g) / (most - least);
        hue = std::fmod(hue / 6 + 1, 1.0f);
        ++counts[int(hue * 20 + 0.5f) % 20];
    }
    const auto top = std::max_element(counts.begin(), counts.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    return top == counts.end() ? -1.0f : float(top->first) / 20;
}

} // namespace

// A shirt tried on at the atelier shows on the hero in the colour its icon
// in the list has: a player buys the colour shown.
TEST_P(AshHollowContentScreensTest, EveryAteliersShirtIsWornInItsIconsColour)
{
    ASSERT_TRUE(town_ && town_->scene && scene().hero && scene().clothings);
    const auto image = dress_new_heroine();
    auto [screen, tab] = open_atelier_clothing();
    ASSERT_TRUE(screen && tab) << "no atelier with a clothing tab";
    for (const char* shirt : {"shirt_1", "shirt_2"}) {
        SCOPED_TRACE(shirt);
        ASSERT_TRUE(tab->item_buttons().count(shirt));
        tab->on_select(shirt);
        run();
        const auto icon =
            scene().scene_resources->image(std::string("gui/icons/clothings/girl_set/") + shirt + "_normal");
        ASSERT_TRUE(icon);
        const float shown = dominant_hue(icon.get());
        const float worn = dominant_hue(image->create_image().get());
        ASSERT_GE(shown, 0.0f) << "the icon has no colour";
        const float apart = std::fabs(shown - worn);
        EXPECT_LE(std::min(apart, 1 - apart), 0.05f) << "icon hue " << shown << ", worn " << worn;
    }
    tab.reset();
    screen->detach();
    screen.reset();
    run();
}

TEST_P(AshHollowContentScreensTest, TheMainMenuAndEveryWindowItOpensFindTheirDesigns)
{
    const auto with_player = [this](const std::function<void(ah::AHMainMenuScreen&)>& open) {
        return [this, open] {
            add_player(L"Mira");
            return main_menu(open);
        };
    };
    const std::function<void()> calculate = [this] { calculate_menu(); };
    const auto shown = [this](auto window) {
        return [this, window] { return menu_ && ((*menu_).*window)() != nullptr; };
    };
    const std::vector<WindowCase> cases{
        {"the main menu of a first start", [this] { return main_menu(); }, calculate,
         [this] { return menu_ && menu_->idle(); }},
        // Without a player Start asks the new player's set. The cases below
        // add a player, who stays.
        {"the boy or girl choice",
         [this] { return main_menu([](ah::AHMainMenuScreen& m) { m.on_start(); }); }, calculate,
         shown(&ah::AHMainMenuScreen::character_set_selector)},
        {"the main menu with a player", with_player({}), calculate,
         [this] { return menu_ && menu_->idle() && menu_->last_game_info(); }},
        {"the new or continue question", with_player([](ah::AHMainMenuScreen& m) { m.on_start(); }),
         calculate, shown(&ah::AHMainMenuScreen::question)},
        {"the new game's confirmation", with_player([](ah::AHMainMenuScreen& m) {
             m.on_start();
             if (m.question())
                 m.question()->set_choice(sv::NewOrContinueGameScreen::new_game);
         }),
         calculate, shown(&ah::AHMainMenuScreen::confirm_box)},
        {"the players window", with_player([](ah::AHMainMenuScreen& m) { m.on_logoff(); }), calculate,
         shown(&ah::AHMainMenuScreen::profiles)},
        {"the players window's delete question", with_player([](ah::AHMainMenuScreen& m) {
             m.on_logoff();
             if (m.profiles())
                 m.profiles()->on_delete();
         }),
         calculate, [this] { return menu_ && menu_->profiles() && menu_->profiles()->confirmation(); }},
        {"the options window", with_player([](ah::AHMainMenuScreen& m) { m.on_options(); }), calculate,
         shown(&ah::AHMainMenuScreen::options)},
        {"the credits", with_player([](ah::AHMainMenuScreen& m) { m.on_credits(); }), calculate,
         shown(&ah::AHMainMenuScreen::credits)},
        {"the high scores", with_player([](ah::AHMainMenuScreen& m) { m.on_high_scores(); }), calculate,
         shown(&ah::AHMainMenuScreen::high_scores)},
        {"the unreadable saved game's notice", with_player([this](ah::AHMainMenuScreen& m) {
             const auto session = boost::dynamic_pointer_cast<sv::GameSession>(menu_system().session());
             std::ofstream(session->game_save_path(*session->user()), std::ios::binary | std::ios::trunc)
                 << "no saved game";
             m.continue_game();
         }),
         calculate, shown(&ah::AHMainMenuScreen::unreadable_save_notice)},
    };
    for (const std::string& path : missing_designs(cases))
        ADD_FAILURE() << "no design for " << path;
}

TEST_P(AshHollowContentScreensTest, EveryScreenAndWindowOfTheTownFindsItsDesigns)
{
    ASSERT_TRUE(town_ && town_->scene);
    const std::vector<WindowCase> cases = town_windows();
    for (const std::string& path : missing_designs(cases))
        ADD_FAILURE() << "no design for " << path;
}

// A slot's count stands on its item's picture, where the player looks for
// it, not in the gap between two cells.
TEST_P(AshHollowContentScreensTest, TheBagsCountStandsOnItsItemsPicture)
{
    ASSERT_TRUE(town_ && town_->scene && scene().inventory && scene().scene_resources);
    two_potions_in_the_bag(scene());
    const auto bag = boost::dynamic_pointer_cast<ah::AHInventoryScreenControl>(
        boost::shared_ptr<sv::InventoryScreenControl>(scene().inventory->create_screen_control()));
    ASSERT_TRUE(bag);
    const auto picture = scene().scene_resources->image("inventory_items/lavka_chudes_blue_potion");
    ASSERT_TRUE(picture);
    const auto labels = bag->labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels.front().text, L"2");
    const orvel::math::Point2<int> cell =
        bag->cell_position(scene().inventory->slots.back().back().lock().get());
    const orvel::math::Point2<int> at = labels.front().position;
    // Room for a digit of the count's small font below and right of its
    // corner.
    EXPECT_GE(at.x, cell.x);
    EXPECT_GE(at.y, cell.y);
    EXPECT_LE(at.x + 8, cell.x + picture->GetWidth());
    EXPECT_LE(at.y + 14, cell.y + picture->GetHeight());
}

// The bag's way out besides a press beside it is its close mark: the mask's
// closing pixels stand wholly on the bag's picture, clear of the items'
// grid, and over a mark drawn on the picture, so that the player sees where
// to press.
TEST_P(AshHollowContentScreensTest, TheBagsCloseMarkIsDrawnWhereItsMaskCloses)
{
    ASSERT_TRUE(town_ && town_->scene && scene().inventory && scene().scene_resources);
    const auto bag = boost::dynamic_pointer_cast<ah::AHInventoryScreenControl>(
        boost::shared_ptr<sv::InventoryScreenControl>(scene().inventory->create_screen_control()));
    ASSERT_TRUE(bag);
    orvel::kiln::KilnPropertyHolder design(sv::game_screen_path("inventory"), "common_property_manager_id");
    // Where the bag stands its picture in the area, the grid moved with it.
    const auto back_at = bag->picture_position();
    const int shift = back_at.x - design.value("back_position", orvel::math::Point2<int>(0, 0)).x;
    auto items_at = design.value("items_rect_pos", orvel::math::Point2<int>(0, 0));
    items_at.x += shift;
    const auto items_size = design.value("items_rect_dim", orvel::math::Dimensions2<int>(0, 0));
    const auto back = boost::dynamic_pointer_cast<Kiln::MemoryImage>(
        scene().scene_resources->image("gui/interface/inventory"));
    ASSERT_TRUE(back);
    std::size_t closing = 0;
    std::size_t marked = 0;
    for (int y = back_at.y; y < back_at.y + back->GetHeight(); ++y)
        for (int x = back_at.x; x < back_at.x + back->GetWidth(); ++x) {
            if (!bag->close_mask_hit({x, y}))
                continue;
            ++closing;
            EXPECT_FALSE(x >= items_at.x && x < items_at.x + items_size.width && y >= items_at.y &&
                         y < items_at.y + items_size.height)
                << x << ", " << y << " closes inside the items' grid";
            // The mark (its disc, rim and cross), not the paper's cream.
            const std::uint32_t pixel = back->GetBits()[(y - back_at.y) * back->GetWidth() + (x - back_at.x)];
            const int red = int(pixel >> 16 & 0xff);
            const int green = int(pixel >> 8 & 0xff);
            const bool paper =
                red >= 0xd0 && red <= 0xf4 && green <= 0xe8 && red - green >= 8 && red - green <= 24;
            if (!paper)
                ++marked;
        }
    ASSERT_GT(closing, 400u) << "no close mark the player can hit";
    EXPECT_GE(marked * 10, closing * 9) << "the mask closes where no mark is drawn";
    // Nothing beside the picture counts: the mask ends on it.
    for (int x = back_at.x - 60; x < back_at.x + back->GetWidth() + 60; ++x)
        for (const int y : {back_at.y - 1, back_at.y + back->GetHeight()})
            EXPECT_FALSE(bag->close_mask_hit({x, y})) << x << ", " << y;
}

// The garden's beds and the fruit its quest has the player gather lie in
// the room where the player sees and reaches them: inside the window and
// clear of the paper scroll that stands over the room's right part, in
// both window modes.
TEST_P(AshHollowContentScreensTest, TheGardensBedsAndFruitStandClearOfTheScroll)
{
    const boost::shared_ptr<sv::BuildingSceneObject> garden = scene().buildings.at("sad").lock();
    ASSERT_TRUE(garden);
    scene().current_building = "sad";
    ah::AHBuildingScreensFactory factory;
    const auto screen = boost::dynamic_pointer_cast<ah::AHMainBuildingScreenControl>(
        factory.create_tab_screen(garden->screen_name, garden->screen_group, scene(), *garden));
    ASSERT_TRUE(screen);
    shown_->control().attach(screen.get());
    run();
    ASSERT_TRUE(screen->scroll().visible()) << "the garden shows no scroll";
    const orvel::math::Point2<int> at = screen->scroll().absolute_position();
    const orvel::math::Dimensions2<int> size = screen->scroll().dimensions();
    ASSERT_TRUE(screen->interior() && screen->interior()->animation());
    orvel::kiln::a3d::Animation& room = *screen->interior()->animation();
    const float time = screen->interior()->time();
    // The room fills the window from its corner (its pixels' centres on
    // whole numbers), so its rectangles are the screen's.
    const orvel::kiln::a3d::Animation::Rect whole = room.dimensions(time, "room");
    EXPECT_NEAR(whole.left, 0.0f, 0.5f);
    EXPECT_NEAR(whole.top, 0.0f, 0.5f);
    for (const char* name : {"bed_1", "bed_2", "apple", "cherry", "pear", "plum"}) {
        SCOPED_TRACE(name);
        // The fruit shows only while the quest asks for it: measured shown.
        std::vector<boost::shared_ptr<orvel::kiln::a3d::Object>> found;
        room.find_objects(name, found);
        for (const auto& object : found)
            object->visibility = 1.0f;
        const orvel::kiln::a3d::Animation::Rect r = room.dimensions(time, name);
        ASSERT_GT(r.right, r.left) << "not in the room";
        EXPECT_GE(r.left, 0.0f);
        EXPECT_GE(r.top, 0.0f);
        EXPECT_LE(r.right, float(GetParam()));
        EXPECT_LE(r.bottom, 768.0f);
        const bool apart = r.right <= float(at.x) || r.left >= float(at.x + size.width) ||
                           r.bottom <= float(at.y) || r.top >= float(at.y + size.height);
        EXPECT_TRUE(apart) << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom
                           << ") under the scroll at (" << at.x << ", " << at.y << ") " << size.width << " x "
                           << size.height;
    }
    screen->detach();
}

// Every thing a hidden-object search of the content asks for lies wholly
// inside the game area, in both areas, and clear of the search's panel: a
// player sees and clicks each, and the hint's star, which flies to the
// thing's own rectangle, ends where the player sees it. (The library's
// quill and the archive's fourth page lay past the narrow area's 1024
// pixels, so neither search could be finished there.)
TEST_P(AshHollowContentScreensTest, EveryHiddenThingLiesInsideTheAreaClearOfThePanel)
{
    ASSERT_TRUE(town_ && town_->scene);
    const boost::shared_ptr<sv::SceneResourcesObject> resources = sv::scene_resources(scene());
    ASSERT_TRUE(resources);
    orvel::kiln::KilnPropertyHolder panel_design(sv::game_screen_path("hos_panel"), "common_property_manager_id");
    const orvel::math::Point2<int> panel_at = panel_design.value("position", orvel::math::Point2<int>(0, 0));
    const orvel::math::Dimensions2<int> panel_size =
        panel_design.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
    ASSERT_GT(panel_size.height, 0) << "the search's panel has no design";
    const std::string sets = sv::tasks_path("main");
    std::size_t searches = 0;
    std::size_t things = 0;
    for (const std::string& name : ah_content_test::task_sets()) {
        orvel::kiln::KilnPropertyHolder tasks(sets + "/" + name + "/tasks", "main");
        const std::string kinds = tasks.value("tasks", std::string());
        std::vector<std::string> names;
        orvel::split_list(kinds, names);
        for (const std::string& task : names) {
            orvel::kiln::KilnPropertyHolder search(sets + "/" + name + "/tasks/" + task, "main");
            const std::string room_name = search.value("interior_name", std::string());
            const std::string list = search.value("items", std::string());
            if (room_name.empty() || list.empty())
                continue;
            SCOPED_TRACE(name + "/" + task + " in " + room_name);
            ++searches;
            const boost::shared_ptr<orvel::kiln::a3d::Animation> room =
                resources->animation("buildings/interiors/" + room_name);
            ASSERT_TRUE(room) << "no room";
            // The room's picture stands at the window's corner, so its
            // rectangles are the screen's.
            const orvel::kiln::a3d::Animation::Rect whole = room->dimensions(0.0f, "room");
            EXPECT_NEAR(whole.left, 0.0f, 0.5f);
            EXPECT_NEAR(whole.top, 0.0f, 0.5f);
            std::vector<std::string> items;
            orvel::split_list(list, items);
            for (const std::string& item : items) {
                SCOPED_TRACE(item);
                ++things;
                const orvel::kiln::a3d::Animation::Rect r = room->dimensions(0.0f, item);
                ASSERT_GT(r.right, r.left) << "not in the room";
                EXPECT_TRUE(r.left >= 0.0f && r.top >= 0.0f && r.right <= float(GetParam()) && r.bottom <= 768.0f)
                    << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom
                    << ") not wholly inside the " << GetParam() << " wide area";
                const bool apart = r.right <= float(panel_at.x) || r.left >= float(panel_at.x + panel_size.width) ||
                                   r.bottom <= float(panel_at.y) || r.top >= float(panel_at.y + panel_size.height);
                EXPECT_TRUE(apart) << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom
                                   << ") under the panel";
            }
        }
    }
    EXPECT_GE(searches, 2u) << "the library's two searches";
    EXPECT_GE(things, 15u);
}

// The journal lists a set's tasks one line under another between its tabs
// and its quest texts and exit button: every task of every set of the
// content has a place of its own there, and the lines shown for each set at
// its start stand in them.
TEST_P(AshHollowContentScreensTest, TheJournalsTaskLinesStandBetweenItsTabsAndItsButton)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tasks);
    const std::string journal = "root/gui/game_screens/tasks";
    using Box = std::pair<orvel::math::Point2<int>, orvel::math::Dimensions2<int>>;
    const auto box = [&](const std::string& path) {
        orvel::kiln::KilnPropertyHolder design(path.empty() ? journal : journal + "/" + path,
                                               "common_property_manager_id");
        return Box(design.value("position", orvel::math::Point2<int>(0, 0)),
                   design.value("dimensions", orvel::math::Dimensions2<int>(0, 0)));
    };
    const auto overlap = [](const Box& a, const Box& b) {
        return a.first.x < b.first.x + b.second.width && b.first.x < a.first.x + a.second.width &&
               a.first.y < b.first.y + b.second.height && b.first.y < a.first.y + a.second.height;
    };
    const Box window = box("");
    ASSERT_GT(window.second.height, 0);
    // What the lines must leave clear, in the window's own coordinates.
    std::vector<std::pair<std::string, Box>> clear;
    for (const char* part :
         {"tab_button/tasks", "tab_button/stat", "text_quest_progress", "text_quest_failed", "exit"}) {
        clear.emplace_back(part, box(part));
        ASSERT_GT(clear.back().second.second.height, 0) << part;
    }
    const auto check_line = [&](const Box& line, const std::vector<Box>& others) {
        EXPECT_GT(line.second.height, 0);
        EXPECT_TRUE(line.first.x >= 0 && line.first.y >= 0 &&
                    line.first.x + line.second.width <= window.second.width &&
                    line.first.y + line.second.height <= window.second.height)
            << "outside the window";
        for (const auto& [name, part] : clear)
            EXPECT_FALSE(overlap(line, part)) << "under the " << name;
        for (const Box& other : others)
            EXPECT_FALSE(overlap(line, other)) << "over another line";
    };

    const std::string sets = sv::tasks_path("main");
    std::size_t most = 0;
    for (int set = 1;; ++set) {
        const std::string name = "set_" + std::to_string(set);
        orvel::kiln::KilnPropertyHolder tasks(sets + "/" + name + "/tasks", "main");
        const std::string kinds = tasks.value("tasks", std::string());
        if (kinds.empty())
            break;
        SCOPED_TRACE(name);
        most = std::max<std::size_t>(most, std::count(kinds.begin(), kinds.end(), ';') + 1);
        scene().tasks->activate_task_set(name);
        town_->update(0.01f);
        const auto screen =
            boost::dynamic_pointer_cast<ah::AHTasksScreenControl>(ah::make_tasks_screen(scene()));
        ASSERT_TRUE(screen);
        shown_->control().attach(screen.get());
        run();
        std::vector<Box> shown;
        for (const ah::AHTasksScreenControl::Line& line : screen->lines()) {
            SCOPED_TRACE(line.place);
            const Box at(line.button->position(), line.button->dimensions());
            check_line(at, shown);
            shown.push_back(at);
        }
        screen->detach();
    }
    ASSERT_GE(most, 5u) << "the content's longest set";
    // A set shows more lines as its later tasks start: a place for each.
    std::vector<Box> places;
    for (std::size_t n = 1; n <= most; ++n) {
        SCOPED_TRACE("task_" + std::to_string(n));
        const Box place = box("positions/task_" + std::to_string(n));
        check_line(place, places);
        places.push_back(place);
    }
}

// Every townsfolk a building shows for the quests wears a head of its set:
// a look names its head by the set's part index, counted from 0, and an
// index past the set's heads drops the head from the picture.
TEST_P(AshHollowContentScreensTest, EveryQuestCharacterWearsAHeadOfItsSet)
{
    ASSERT_TRUE(town_ && town_->scene && scene().quests);
    ah::AHScene& town = scene();
    std::set<std::string> looks;
    for (const auto& [quest, record] : town.quests->quests())
        looks.insert(record->character);
    std::vector<std::string> others(
        static_cast<std::size_t>(std::max(town.quests->character_subject_count(), 0)));
    town.quests->character_subjects(others.data(), others.size());
    looks.insert(others.begin(), others.end());
    ASSERT_FALSE(looks.empty());
    for (const std::string& look : looks) {
        SCOPED_TRACE(look);
        const ah::CharacterLookDesign design = ah::read_character_look(look, town.name());
        if (design.char_set.empty())
            continue; // a look of its own pictures, not a made character
        const sv::SubjectImage& image = town.character_generator.constuct_subject_image(look, town.name());
        EXPECT_TRUE(image.has_part_set("head", design.head))
            << design.char_set << " has " << image.part_set_count("head") << " heads, the look names head "
            << design.head;
    }
}

INSTANTIATE_TEST_SUITE_P(BothWindowModes, AshHollowContentScreensTest, ::testing::Values(1024, 1280),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1024 ? std::string("Window1024") : std::string("Wide1280");
                         });

} // namespace
