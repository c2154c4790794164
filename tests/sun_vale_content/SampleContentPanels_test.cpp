// The first layer's building screens as a player meets them, made from the
// sample content's packed archives by the game's own factory: in every state
// a building's window can take (arrived, the work side, a failed shift's
// Sleep, back, the panel beside the work; a shop's inner pages), every button
// and window it shows lies inside the window and clear of the HUD (its bar,
// the current task, the hero's corner, the money and stat bars), which is
// drawn over the building window and takes the clicks over it.

#include "sun_vale_content/FirstLayerScreensTest.h"

#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/logic/AppFileLayout.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "game/logic/GameSession.h"
#include "game/core/User.h"
#include "game/logic/Users.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/characters/SubjectImage.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/app/SunValeHooks.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/shops/ClothingButtonsControl.h"
#include "sun_vale/screens/shops/ColorCustomizerControl.h"
#include "sun_vale/screens/shops/FurnitureButtonsControl.h"
#include "sun_vale/screens/shops/PetButtonsControl.h"
#include "sun_vale/screens/shops/SelectedClothingsControl.h"
#include "sun_vale/screens/shops/ShopPageKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace sv = orvel::kiln_game::sun_vale;

constexpr int panels_width = 1280;
constexpr int panels_height = 768;

struct PanelsRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool overlaps(const PanelsRect& other) const
    {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
    bool off_window() const
    {
        return x >= panels_width || y >= panels_height || x + width <= 0 || y + height <= 0;
    }
    bool inside_window() const { return x >= 0 && y >= 0 && x + width <= panels_width && y + height <= panels_height; }
};

// The building window's picture, which the panels lie on.
constexpr PanelsRect panels_frame{140, 84, 1000, 600};

std::string panels_describe(const PanelsRect& r)
{
    std::ostringstream out;
    out << r.x << ", " << r.y << " (" << r.width << " x " << r.height << ")";
    return out.str();
}

// The shown buttons under `container`, and the windows a shop opens over
// its panel (the colour panel, the clothes picked), hidden branches skipped.
void panels_shown_buttons(Kiln::WidgetContainer& container, std::vector<orvel::kiln::Control*>& out)
{
    for (Kiln::Widget* widget : container.Children()) {
        if (!widget || !widget->IsVisible())
            continue;
        if (orvel::kiln::Control* control = orvel::kiln::Control::control_of(widget)) {
            if (!control->visible())
                continue;
            if (auto* button = dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots*>(control)) {
                if (button->spot_count() > 0)
                    out.push_back(button);
            } else if (dynamic_cast<sv::ColorCustomizerControl*>(control) ||
                       dynamic_cast<sv::SelectedClothingsControl*>(control)) {
                out.push_back(control);
            }
        }
        panels_shown_buttons(*widget, out);
    }
}

// Opens the editor of every shown colour panel, as its Edit button does.
void panels_open_editors(Kiln::WidgetContainer& container)
{
    for (Kiln::Widget* widget : container.Children()) {
        if (!widget || !widget->IsVisible())
            continue;
        orvel::kiln::Control* control = orvel::kiln::Control::control_of(widget);
        if (control && !control->visible())
            continue;
        if (auto* panel = dynamic_cast<sv::ColorCustomizerControl*>(control))
            panel->open_editor();
        panels_open_editors(*widget);
    }
}

std::string panels_name(orvel::kiln::Control& control)
{
    if (auto* button = dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots*>(&control))
        return button->property_path().empty() ? "a button" : button->property_path();
    if (dynamic_cast<sv::ColorCustomizerControl*>(&control))
        return "the colour panel";
    return "the clothes picked";
}

class SampleContentPanelsTest : public sun_vale_test::FirstLayerScreensTest
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(sun_vale_test::pack_content(packages()), ""); }
    static void TearDownTestSuite() { fs::remove_all(packages()); }
    static fs::path packages() { return content_packages("sun_vale_content_panels"); }

    void SetUp() override
    {
        set_up_first_layer(packages(), panels_width);
    }
    void TearDown() override { tear_down_screens(); }

    // A piece of the HUD, from its design.
    static PanelsRect hud_piece(const std::string& name)
    {
        orvel::kiln::KilnPropertyHolder design("root/gui/interface/" + name, "common_property_manager_id");
        const auto at = design.value("position", orvel::math::Point2<int>(0, 0));
        const auto size = design.value("dimensions", orvel::math::Dimensions2<int>(0, 0));
        return {at.x, at.y, size.width, size.height};
    }
    static PanelsRect hud_bar() { return hud_piece("menu_and_buttons"); }
    // What the HUD draws over a building's window: its bar, the current
    // task's plate, the hero's corner, the money and the three stat bars.
    static std::vector<std::pair<std::string, PanelsRect>> hud_pieces()
    {
        std::vector<std::pair<std::string, PanelsRect>> pieces;
        for (const char* name : {"menu_and_buttons", "current_task", "hero_corner", "money", "time_units",
                                 "magic_units", "morale"})
            pieces.emplace_back(name, hud_piece(name));
        return pieces;
    }

    // Every shown button and window of the screen in the window and clear of
    // the HUD; one slid away lies wholly off the window. Returns the faults.
    std::vector<std::string> misplaced(sv::MainBuildingScreenControl& screen)
    {
        std::vector<std::string> faults;
        const auto hud = hud_pieces();
        std::vector<orvel::kiln::Control*> shown;
        if (Kiln::Widget* widget = screen.widget())
            panels_shown_buttons(*widget, shown);
        std::vector<orvel::kiln::Control*> in_panel;
        if (screen.panel() && screen.panel()->widget())
            panels_shown_buttons(*screen.panel()->widget(), in_panel);
        for (orvel::kiln::Control* control : shown) {
            const auto at = control->absolute_position();
            const auto size = control->dimensions();
            const PanelsRect r{at.x, at.y, size.width, size.height};
            if (r.width <= 0 || r.height <= 0 || r.off_window())
                continue;
            if (!r.inside_window())
                faults.push_back(panels_name(*control) + " at " + panels_describe(r) + " crosses the window's edge");
            // What the panel shows lies on the building window's picture.
            const bool panels = std::find(in_panel.begin(), in_panel.end(), control) != in_panel.end();
            if (panels && !(r.x >= panels_frame.x && r.y >= panels_frame.y &&
                            r.x + r.width <= panels_frame.x + panels_frame.width &&
                            r.y + r.height <= panels_frame.y + panels_frame.height))
                faults.push_back(panels_name(*control) + " at " + panels_describe(r) +
                                 " reaches past the building window " + panels_describe(panels_frame));
            for (const auto& [name, piece] : hud)
                if (r.overlaps(piece))
                    faults.push_back(panels_name(*control) + " at " + panels_describe(r) + " lies under the HUD's " +
                                     name + " " + panels_describe(piece));
        }
        return faults;
    }
};

// A state of a building window: what the player did to reach it.
struct PanelsState
{
    const char* name;
    std::function<void(sv::MainBuildingScreenControl&)> reach;
};

TEST_F(SampleContentPanelsTest, EveryBuildingsButtonsLieInTheWindowAboveTheHudInEachState)
{
    ASSERT_TRUE(town_ && town_->scene);
    const PanelsRect bar = hud_bar();
    ASSERT_GT(bar.width, 0);
    ASSERT_GT(bar.height, 0);
    // The buildings where a job is worked open on the work and panel choice.
    std::set<std::string> workplaces;
    ASSERT_TRUE(scene().jobs);
    for (const std::string& job : scene().jobs->job_names)
        if (const sv::JobsSceneObject::JobPtr record = scene().jobs->find_job(job))
            workplaces.insert(record->building);
    EXPECT_TRUE(workplaces.count("stadion")) << "the arena is a workplace";
    // Enough for a shop's purchases; the hero's picture as a new game makes
    // it, which the atelier dresses.
    scene().hero->params.money = 1000;
    auto picture = boost::make_shared<sv::SubjectImage>();
    const auto loader = orvel::kiln_game::gui::make_game_resources_image_loader(resources_);
    ASSERT_TRUE(picture->create(sv::character_gui_path("hero"), "hero", "boy_set", loader.get()));
    scene().set_hero_look({"boy_set", "boy_set"}, picture);

    const auto furnitures = [](sv::MainBuildingScreenControl& s) {
        return dynamic_cast<sv::FurnitureButtonsControl*>(s.panel().get());
    };
    const auto pets = [](sv::MainBuildingScreenControl& s) {
        return dynamic_cast<sv::PetButtonsControl*>(s.panel().get());
    };
    const std::vector<PanelsState> work_states{
        {"the work side", [](sv::MainBuildingScreenControl& s) { s.on_work_button(); }},
        {"a refused shift's Sleep", [](sv::MainBuildingScreenControl& s) { s.show_go_sleep(); }},
        {"back from the work side", [](sv::MainBuildingScreenControl& s) { s.on_back_button(); }},
        {"the panel beside the work", [](sv::MainBuildingScreenControl& s) { s.on_shop_button(); }},
    };
    const std::vector<PanelsState> furniture_states{
        {"a group of pieces", [&](sv::MainBuildingScreenControl& s) {
             if (auto* panel = furnitures(s))
                 panel->on_sub_group_button(scene().furnitures->sub_groups("mebel").front());
         }},
        {"a piece chosen", [&](sv::MainBuildingScreenControl& s) {
             if (auto* panel = furnitures(s))
                 panel->on_furniture_button(
                     scene().furnitures->items_of_sub_group("mebel", panel->sub_group()).front());
         }},
        {"its colours", [&](sv::MainBuildingScreenControl& s) {
             if (auto* panel = furnitures(s))
                 panel->on_colorize_button();
         }},
        {"its colours' editor", [](sv::MainBuildingScreenControl& s) { panels_open_editors(*s.widget()); }},
    };
    const auto clothing = [](sv::MainBuildingScreenControl& s) {
        return dynamic_cast<sv::ClothingButtonsControl*>(s.panel().get());
    };
    const std::vector<PanelsState> clothing_states{
        {"a shirt tried on", [&](sv::MainBuildingScreenControl& s) {
             if (auto* panel = clothing(s))
                 panel->select_clothing("shirt_1");
         }},
        {"its colours", [&](sv::MainBuildingScreenControl& s) {
             if (auto* panel = clothing(s))
                 panel->begin_color_edit("shirt_1");
         }},
        {"its colours' editor", [](sv::MainBuildingScreenControl& s) { panels_open_editors(*s.widget()); }},
    };
    const std::vector<PanelsState> pet_states{
        {"a group of pets", [&](sv::MainBuildingScreenControl& s) {
             std::vector<std::string> groups;
             scene().pets->sub_groups("zoopark", groups);
             if (auto* panel = pets(s); panel && !groups.empty())
                 panel->on_sub_group_button(groups.front());
         }},
    };

    sv::SNBuildingScreensFactory factory;
    for (const sun_vale_test::ContentBuilding& building : sun_vale_test::content_buildings()) {
        for (const bool can_work : {false, true}) {
            if (can_work && !workplaces.count(building.name))
                continue;
            SCOPED_TRACE(building.name + (can_work ? " where the hero works" : ""));
            const boost::shared_ptr<sv::BaseMainBuildingScreenControl> made =
                factory.create_building_screen(building.screen_name, building.screen_group, &scene(), can_work, 0);
            auto* screen = dynamic_cast<sv::MainBuildingScreenControl*>(made.get());
            ASSERT_TRUE(screen) << "no building window";
            shown_->control().attach(made.get());
            std::vector<PanelsState> states{{"arrived", [](sv::MainBuildingScreenControl&) {}}};
            if (can_work)
                states.insert(states.end(), work_states.begin(), work_states.end());
            if (building.screen_name == "furnitures")
                states.insert(states.end(), furniture_states.begin(), furniture_states.end());
            if (building.screen_name == "clothing")
                states.insert(states.end(), clothing_states.begin(), clothing_states.end());
            if (building.screen_name == "pets")
                states.insert(states.end(), pet_states.begin(), pet_states.end());
            for (const PanelsState& state : states) {
                SCOPED_TRACE(state.name);
                state.reach(*screen);
                run_frames(300);
                for (const std::string& fault : misplaced(*screen))
                    ADD_FAILURE() << fault;
            }
            made->detach();
            run_frames(5);
        }
    }
}

// The shops say how to buy: the furniture shop's button that opens a
// chosen piece's colours (its Buy comes with them) says so, and the
// atelier's buy button carries its label beside the price; its window of
// picked clothes, which a purchase empties, is not called what the hero
// wears.
TEST_F(SampleContentPanelsTest, TheShopsButtonsSayHowToBuy)
{
    ASSERT_TRUE(town_ && town_->scene);
    const std::wstring colours = sv::screen_text("root/common/@colorize");
    EXPECT_NE(colours.find(L"buy"), std::wstring::npos) << "the furniture's Colours hides its Buy";
    orvel::kiln::KilnPropertyHolder buy(sv::game_screen_path("clothing") + "/buy_button/text",
                                        "common_property_manager_id");
    const std::string key = buy.value("text_key", std::string());
    EXPECT_EQ(key, "root/buttons/@buy");
    EXPECT_FALSE(sv::screen_text(key).empty());
    EXPECT_EQ(sv::screen_text("root/screens/titles/@building_clothing_selected_clothing").find(L"wear"),
              std::wstring::npos);
}

// The atelier sells its felt hat as it sells a shirt: a new game's hero
// has none; tried on, the hero wears it and the buy button shows its price;
// its colours offer the hat's four presets, the hero taking the one picked;
// bought, it is owned and worn in that colour, drawn over the hero's head,
// and a saved game read back keeps it so.
TEST_F(SampleContentPanelsTest, TheAteliersHatIsTriedOnColouredBoughtAndKept)
{
    ASSERT_TRUE(town_ && town_->scene && scene().hero && scene().hero->image && scene().clothings);
    const boost::shared_ptr<sv::SubjectImage> hero = scene().hero->image;
    EXPECT_EQ(hero->part_set("hat"), -1) << "a new game's hero wears no hat";
    EXPECT_FALSE(scene().clothings->is_owned("atelie", "hat_1"));
    scene().hero->params.money = 100;

    sv::SNBuildingScreensFactory factory;
    const boost::shared_ptr<sv::BaseMainBuildingScreenControl> made =
        factory.create_building_screen("clothing", "atelie", &scene(), false, 0);
    auto* screen = dynamic_cast<sv::MainBuildingScreenControl*>(made.get());
    ASSERT_TRUE(screen);
    shown_->control().attach(made.get());
    run_frames(300);
    auto* panel = dynamic_cast<sv::ClothingButtonsControl*>(screen->panel().get());
    ASSERT_TRUE(panel);

    panel->select_clothing("hat_1");
    run_frames(300);
    EXPECT_EQ(hero->part_set("hat"), 0) << "tried on";
    EXPECT_TRUE(panel->buy_button().visible()) << "no buy control for the hat";
    EXPECT_NE(panel->buy_price_text().find(L"15"), std::wstring::npos);

    panel->begin_color_edit("hat_1");
    run_frames(300);
    sv::ColorCustomizerControl& colours = panel->color_customizer();
    ASSERT_EQ(colours.color_sets().size(), 4u) << "the colour panel offers no presets";
    std::set<std::string> distinct;
    for (std::size_t k = 0; k < colours.color_sets().size(); ++k) {
        const sv::ColorSet& preset = colours.color_sets()[k];
        ASSERT_EQ(preset.size(), 1u) << "the felt, the hat's one recolourable piece";
        distinct.insert(preset.front().color.to_text());
        const auto& button = colours.color_set_buttons()[k];
        EXPECT_TRUE(button->visible() && button->dimensions().width > 0 && button->dimensions().height > 0)
            << "preset " << k << " has no button to press";
    }
    EXPECT_EQ(distinct.size(), 4u) << "the presets are one colour";
    colours.select_color_set(2);
    run_frames(300);
    const std::vector<sv::PartColor> picked = hero->default_part_colors("hat", 0, 2);
    std::vector<sv::PartColor> worn;
    ASSERT_TRUE(hero->part_colors("hat", worn));
    EXPECT_EQ(worn, picked) << "the hero does not show the colour picked";
    panel->apply_color_edit();
    panel->buy();
    run_frames(300);
    EXPECT_FLOAT_EQ(scene().hero->params.money, 85.0f);
    made->detach();
    run_frames(5);

    // Bought and worn in its colour, its band drawn over the brow.
    const int owned = scene().clothings->item_index("atelie", "hat_1");
    ASSERT_NE(owned, -1) << "not bought";
    EXPECT_EQ(scene().clothings->owned_colors_at("atelie", unsigned(owned)), picked);
    ASSERT_EQ(hero->part_set("hat"), 0) << "the look before the shop came back";
    const auto* figure = dynamic_cast<Kiln::MemoryImage*>(hero->create_image().get());
    ASSERT_TRUE(figure && figure->GetWidth() > 40 && figure->GetHeight() > 10);
    const std::uint32_t band = const_cast<Kiln::MemoryImage*>(figure)->GetBits()[9 * figure->GetWidth() + 40];
    EXPECT_EQ(band, 0xff302018u) << "the hat is not drawn on the hero";

    // A player's save read back, as the next start reads it.
    sv::GameSession session(fs::absolute("profiles").string());
    session.set_game_resources(resources_);
    const boost::shared_ptr<orvel::kiln_game::logic::User> player = session.users().add_user(L"Hatter");
    session.users().save_user(player);
    ASSERT_TRUE(session.save(town_->running.game, player));
    const auto back = boost::dynamic_pointer_cast<sv::Game>(session.load(player));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->scenes().size(), 1u);
    const auto read = boost::dynamic_pointer_cast<sv::Scene>(back->scenes().front());
    ASSERT_TRUE(read);
    boost::shared_ptr<sv::HeroSceneObject> read_hero;
    boost::shared_ptr<sv::ClothingsSceneObject> wardrobe;
    for (const auto& object : read->objects()) {
        if (!read_hero)
            read_hero = boost::dynamic_pointer_cast<sv::HeroSceneObject>(object);
        if (!wardrobe)
            wardrobe = boost::dynamic_pointer_cast<sv::ClothingsSceneObject>(object);
    }
    ASSERT_TRUE(read_hero && read_hero->image && wardrobe);
    EXPECT_EQ(read_hero->image->part_set("hat"), 0);
    std::vector<sv::PartColor> kept;
    ASSERT_TRUE(read_hero->image->part_colors("hat", kept));
    EXPECT_EQ(kept, picked);
    const int kept_owned = wardrobe->item_index("atelie", "hat_1");
    ASSERT_NE(kept_owned, -1);
    EXPECT_EQ(wardrobe->owned_colors_at("atelie", unsigned(kept_owned)), picked);
    ASSERT_NE(wardrobe->worn_count("atelie"), 0u);
    bool hat_worn = false;
    for (unsigned i = 0; i < wardrobe->worn_count("atelie"); ++i)
        hat_worn = hat_worn || wardrobe->worn_at("atelie", i) == "hat_1";
    EXPECT_TRUE(hat_worn) << "the hat is no longer worn";
}

// Every piece the atelier sells offers four presets of its colours, no two
// alike, each a button of its own; picking one dresses the hero in it (the
// shirts' once offered their own colour four times, white squares that
// changed nothing).
TEST_F(SampleContentPanelsTest, EveryPieceOfTheAtelierOffersFourColoursToChooseFrom)
{
    ASSERT_TRUE(town_ && town_->scene && scene().hero && scene().hero->image && scene().clothings);
    const boost::shared_ptr<sv::SubjectImage> hero = scene().hero->image;
    scene().hero->params.money = 1000;
    std::vector<std::string> groups;
    scene().clothings->distinct_item_values("atelie", groups);
    std::size_t pieces = 0;
    for (const std::string& group : groups) {
        std::vector<std::string> names;
        scene().clothings->items_of_sub_group("atelie", group, names);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            ++pieces;
            sv::SNBuildingScreensFactory factory;
            const boost::shared_ptr<sv::BaseMainBuildingScreenControl> made =
                factory.create_building_screen("clothing", "atelie", &scene(), false, 0);
            auto* screen = dynamic_cast<sv::MainBuildingScreenControl*>(made.get());
            ASSERT_TRUE(screen);
            shown_->control().attach(made.get());
            run_frames(300);
            auto* panel = dynamic_cast<sv::ClothingButtonsControl*>(screen->panel().get());
            ASSERT_TRUE(panel);
            panel->select_clothing(name);
            panel->begin_color_edit(name);
            run_frames(300);
            sv::ColorCustomizerControl& colours = panel->color_customizer();
            ASSERT_EQ(colours.color_sets().size(), 4u) << "the colour panel offers no presets";
            std::set<std::string> distinct;
            for (std::size_t k = 0; k < colours.color_sets().size(); ++k) {
                std::string text;
                for (const sv::ColorElement& element : colours.color_sets()[k])
                    text += element.color.to_text() + " ";
                distinct.insert(text);
                const auto& button = colours.color_set_buttons()[k];
                EXPECT_TRUE(button->visible() && button->dimensions().width > 0 && button->dimensions().height > 0)
                    << "preset " << k << " has no button to press";
            }
            EXPECT_EQ(distinct.size(), 4u) << "presets alike: the squares show one colour and change nothing";
            const std::string part = name.substr(0, name.find_last_not_of("0123456789_") + 1);
            const int set = hero->part_set(part);
            ASSERT_NE(set, -1) << "not tried on";
            colours.select_color_set(3);
            run_frames(300);
            std::vector<sv::PartColor> worn;
            ASSERT_TRUE(hero->part_colors(part, worn));
            EXPECT_EQ(worn, hero->default_part_colors(part, set, 3)) << "the hero does not show the colour picked";
            made->detach();
            run_frames(5);
        }
    }
    EXPECT_GE(pieces, 3u) << "the atelier sells less than a hat and two shirts";
}

// Colouring a piece of furniture shows which piece it is: its picture and
// its name stand in the zoom beside the colours, clear of them and of the
// Buy button. A one-piece group goes straight to its colours, past the page
// that would have shown them; a picked piece of a larger group shows them
// there too. Going back takes the zoom away.
TEST_F(SampleContentPanelsTest, TheFurnitureBeingColouredIsShownByItsPictureAndName)
{
    ASSERT_TRUE(town_ && town_->scene && scene().furnitures);
    scene().hero->params.money = 1000;
    const auto rect_of = [](orvel::kiln::Control& control) {
        const auto at = control.absolute_position();
        return PanelsRect{at.x, at.y, control.dimensions().width, control.dimensions().height};
    };
    const auto apart = [](const PanelsRect& a, const PanelsRect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    };
    std::size_t single = 0;
    for (const std::string& sub_group : scene().furnitures->sub_groups("mebel")) {
        const std::vector<std::string> pieces = scene().furnitures->items_of_sub_group("mebel", sub_group);
        SCOPED_TRACE(sub_group);
        sv::SNBuildingScreensFactory factory;
        const boost::shared_ptr<sv::BaseMainBuildingScreenControl> made =
            factory.create_building_screen("furnitures", "mebel", &scene(), false, 0);
        auto* screen = dynamic_cast<sv::MainBuildingScreenControl*>(made.get());
        ASSERT_TRUE(screen);
        shown_->control().attach(made.get());
        run_frames(300);
        auto* panel = dynamic_cast<sv::FurnitureButtonsControl*>(screen->panel().get());
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->zoom().visible()) << "the zoom stands over the groups' page";
        panel->on_sub_group_button(sub_group);
        if (pieces.size() == 1)
            ++single;
        else
            panel->on_furniture_button(pieces.back());
        if (!panel->coloring())
            panel->on_colorize_button();
        run_frames(300);
        ASSERT_TRUE(panel->coloring());
        const std::string piece = panel->furniture_name();
        EXPECT_TRUE(panel->zoom().visible()) << "the colours of an unnamed, unseen piece";
        EXPECT_TRUE(panel->zoom_content().image()) << "no picture of " << piece;
        EXPECT_EQ(panel->zoom_name(), sv::screen_text("root/furniture_names/@" + piece));
        EXPECT_FALSE(panel->zoom_name().empty());
        const PanelsRect zoom = rect_of(const_cast<orvel::kiln::StaticImage&>(panel->zoom()));
        EXPECT_TRUE(apart(zoom, rect_of(panel->color_customizer())))
            << "the zoom " << panels_describe(zoom) << " lies over the colours";
        EXPECT_TRUE(apart(zoom, rect_of(panel->buy_button()))) << "the zoom lies over Buy";
        panel->on_back_button();
        run_frames(300);
        EXPECT_FALSE(panel->zoom().visible()) << "the zoom stays after going back";
        panel->on_close();
        made->detach();
        run_frames(5);
    }
    EXPECT_GE(single, 1u) << "the shop has no one-piece group";
}

// The tasks window's help box for a task whose place is not a building on
// the map says what to do, in the language's words rather than its key.
TEST_F(SampleContentPanelsTest, EveryOffMapTasksHelpIsWritten)
{
    ASSERT_TRUE(town_ && town_->scene);
    for (const char* task : {"spend_money", "skill_value", "remove_clouds", "heal_river", "map_character",
                             "map_items"}) {
        const std::string key = std::string("root/messages/@") + task + "_task_help";
        const std::wstring text = sv::screen_text(key);
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(text.find(L"root/"), std::wstring::npos) << key;
    }
}

// Every pet of the pet shop is seen: its name is a part and a design, the
// shop's zoom shows the pressed pet's picture, and once bought the pet stays
// in the home's picture, its part drawn there.
TEST_F(SampleContentPanelsTest, EveryPetIsDrawnInTheZoomAndAtHomeOnceBought)
{
    ASSERT_TRUE(town_ && town_->scene && scene().pets);
    run_frames(5);
    scene().hero->params.money = 1000;
    std::vector<std::string> groups;
    scene().pets->sub_groups("zoopark", groups);
    ASSERT_FALSE(groups.empty());
    sv::SNBuildingScreensFactory factory;
    for (const std::string& group : groups) {
        std::vector<std::string> names;
        scene().pets->sub_group_items("zoopark", group, names);
        ASSERT_FALSE(names.empty()) << group;
        for (const std::string& pet : names) {
            SCOPED_TRACE(pet);
            const boost::shared_ptr<sv::BaseMainBuildingScreenControl> made =
                factory.create_building_screen("pets", "zoopark", &scene(), false, 0);
            auto* screen = dynamic_cast<sv::MainBuildingScreenControl*>(made.get());
            ASSERT_TRUE(screen);
            shown_->control().attach(made.get());
            auto* panel = dynamic_cast<sv::PetButtonsControl*>(screen->panel().get());
            ASSERT_TRUE(panel);
            panel->on_sub_group_button(group);
            panel->on_pet_button(pet);
            EXPECT_GE(panel->part_set(), 0) << "the pet's name carries no design number";
            const boost::shared_ptr<Kiln::Image> zoom = panel->zoom_content().image;
            EXPECT_TRUE(zoom && zoom->GetWidth() > 0 && zoom->GetHeight() > 0) << "the zoom is blank";
            const std::string part = panel->part_name();
            const int set = panel->part_set();
            panel->on_buy_button();
            EXPECT_TRUE(scene().pets->contains("zoopark", pet));
            made->detach();
            run_frames(5);
            sv::SubjectImage* home = sv::sv_home_picture(&scene());
            ASSERT_TRUE(home);
            EXPECT_EQ(home->part_set(part), set) << "the bought pet left the home's picture";
            boost::shared_ptr<Kiln::Image> drawn;
            home->compose_image(drawn, {part}, true);
            EXPECT_TRUE(drawn && drawn->GetWidth() > 0) << "the home's picture has no piece of " << part;
        }
    }
}

// A box's buttons stand on its picture, whichever of them it shows: the
// duel's refusal, a task's help and the newspaper's notice show OK alone
// where their questions show Yes and No.
TEST_F(SampleContentPanelsTest, EveryBoxsButtonsStandOnItsPicture)
{
    ASSERT_TRUE(town_ && town_->scene);
    const boost::shared_ptr<Kiln::Image> back = scene().scene_resources->image("gui/message_box/back");
    ASSERT_TRUE(back);
    const struct
    {
        const char* name;
        const char* buttons;
    } boxes[] = {{"cant_continue", "ok"},      {"cant_continue", "yes; no"},    {"duel_result", "ok"},
                 {"special_duel", "yes; no"}, {"task_help_dialog", "yes; no"},  {"task_help_dialog", "ok"},
                 {"subscribe_news", "yes; no"}, {"subscribe_news", "ok"},       {"not_enough_dialog", "ok"}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(std::string(box.name) + ": " + box.buttons);
        const boost::shared_ptr<orvel::kiln_game::gui::MessageBoxControl> made =
            sv::create_message_box(box.buttons, scene(), box.name, L"A question?", {});
        ASSERT_TRUE(made);
        std::vector<std::string> names;
        std::string list = box.buttons;
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t next = list.find(';', at);
            std::string name = list.substr(at, next == std::string::npos ? next : next - at);
            name.erase(0, name.find_first_not_of(' '));
            names.push_back(name);
            at = next == std::string::npos ? next : next + 1;
        }
        for (const std::string& name : names) {
            const boost::shared_ptr<orvel::kiln_game::gui::ButtonWithSpots> button = made->button(name);
            ASSERT_TRUE(button) << name;
            const auto at = button->position();
            const auto size = button->dimensions();
            EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.width <= back->GetWidth() &&
                        at.y + size.height <= back->GetHeight())
                << name << " at " << at.x << ", " << at.y << " leaves the box's picture " << back->GetWidth()
                << " x " << back->GetHeight();
        }
    }
}

} // namespace
