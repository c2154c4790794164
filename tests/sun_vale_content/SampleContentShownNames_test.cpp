// What the first layer's shops, windows and task list show a player, made
// from the sample content's packed archives by the game's own makers: their
// items are named by language texts and shown by drawings, never by the
// catalogues' internal names (neither drawn as text nor lettered on an
// icon); buttons carry their designed labels; every task of every set has
// its text and icon; no icon a player meets is a word in a square.

#include "sun_vale_content/FirstLayerScreensTest.h"

#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/fonts/DrawnText.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln/XmlText.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/KilnPropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyManager.h"
#include "sun_vale/app/SunValeHooks.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/info/TasksScreenControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/BaseMainBuildingScreenControl.h"
#include "sun_vale/screens/GoodsButtonsControl.h"
#include "sun_vale/screens/HomeScreenControl.h"
#include "sun_vale/screens/NewsPaperScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/SuperMarketButtonsControl.h"
#include "sun_vale/screens/shops/ChangeClothingControl.h"
#include "sun_vale/screens/shops/PetButtonsControl.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace sv = orvel::kiln_game::sun_vale;
namespace gui = orvel::kiln_game::gui;

constexpr int names_width = 1280;

// Pixels of the stand-ins' lettering: near black and without a hue (the
// drawings' outlines are a warm brown, their tile's border lies on the rim).
std::size_t lettering_pixels(Kiln::Image& image)
{
    auto* memory = dynamic_cast<Kiln::MemoryImage*>(&image);
    if (!memory || !memory->GetBits())
        return 0;
    const int width = memory->GetWidth();
    const int height = memory->GetHeight();
    const int rim = std::max(3, width / 16);
    std::size_t count = 0;
    for (int y = rim; y < height - rim; ++y)
        for (int x = rim; x < width - rim; ++x) {
            const std::uint32_t p = memory->GetBits()[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            const int r = int((p >> 16) & 255), g = int((p >> 8) & 255), b = int(p & 255);
            const int high = std::max({r, g, b}), low = std::min({r, g, b});
            count += (p >> 24) > 200 && high < 56 && high - low < 10 ? 1 : 0;
        }
    return count;
}

// Pixels of the drawings' ink: the dark brown outline every item and symbol
// drawing is drawn in. A picture scaled down to a small icon keeps too
// little of it to count; one of 64 pixels or more keeps its outlines.
std::size_t ink_pixels(Kiln::Image& image)
{
    auto* memory = dynamic_cast<Kiln::MemoryImage*>(&image);
    if (!memory || !memory->GetBits())
        return 0;
    std::size_t count = 0;
    const std::size_t size = std::size_t(memory->GetWidth()) * std::size_t(memory->GetHeight());
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint32_t p = memory->GetBits()[i];
        const int r = int((p >> 16) & 255), g = int((p >> 8) & 255), b = int(p & 255);
        count += (p >> 24) > 200 && std::abs(r - 0x3a) <= 16 && std::abs(g - 0x28) <= 16 && std::abs(b - 0x18) <= 16 ? 1 : 0;
    }
    return count;
}

// A picture of the first layer's level folder in the sample content, read
// from its file (the textures of an animation are no scene resource).
boost::shared_ptr<Kiln::Image> level_folder_picture(const std::string& name)
{
    const ImageLib::ImagePtr file =
        ImageLib::LoadImageFile(std::string(SUN_VALE_CONTENT_DIR) + "/data/game/levels/main/" + name, false);
    if (!file || file->mWidth <= 0 || file->mHeight <= 0)
        return nullptr;
    auto picture = boost::make_shared<Kiln::MemoryImage>();
    picture->SetBits(file->mBits.get(), file->mWidth, file->mHeight, true);
    return picture;
}

class SampleContentShownNamesTest : public sun_vale_test::FirstLayerScreensTest
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(sun_vale_test::pack_content(packages()), ""); }
    static void TearDownTestSuite() { fs::remove_all(packages()); }
    static fs::path packages() { return content_packages("sun_vale_content_shown_names"); }

    void SetUp() override
    {
        set_up_first_layer(packages(), names_width);
        Kiln::SetDrawnTextObserver([this](const std::wstring& text) { drawn_.insert(text); });
    }
    void TearDown() override
    {
        Kiln::SetDrawnTextObserver(nullptr);
        tear_down_screens();
    }

    // Shows the control on the screen for two seconds of frames (windows
    // slide in, panels build their buttons), draws the screen, takes it off.
    void show(const boost::shared_ptr<orvel::kiln::Control>& control)
    {
        ASSERT_TRUE(control);
        if (!control->parent())
            shown_->control().attach(control.get());
        Kiln::WidgetManager* widgets = widget_manager();
        for (int i = 0; i < 200; ++i) {
            town_->update(0.01f);
            system_->calculate();
            widgets->UpdateFrame();
        }
        Kiln::MemoryImage canvas;
        canvas.Create(sv::window_width(), sv::window_height());
        Kiln::Graphics graphics(&canvas);
        shown_->control().draw_to(&graphics, 0, 0);
        control->detach();
    }

    boost::shared_ptr<Kiln::Image> level_picture(const std::string& name)
    {
        return scene().scene_resources ? scene().scene_resources->image(name) : nullptr;
    }

    std::set<std::wstring> drawn_;
};

// The magic tower, the tavern, the theatre, the goods and wonder shops, the
// stable, the pet shop, the college and the home's upgrade window and
// kitchen: no text drawn is an item's internal name, and every item's icon
// (in each state the panels show) is a drawing without lettering.
TEST_F(SampleContentShownNamesTest, ShopsNameTheirItemsByTextsAndShowThemByDrawings)
{
    ASSERT_TRUE(town_ && town_->scene);
    dynamic_cast<sv::HeroSceneObject*>(scene().hero.get())->params.money = 1000.0f;
    sv::SNBuildingScreensFactory factory;
    const auto building = [&](const char* screen, const char* group) {
        return boost::shared_ptr<orvel::kiln::Control>(factory.create_building_screen(screen, group, &scene(), false, 0));
    };
    std::set<std::string> internal;
    std::vector<std::string> icons;
    const auto states = [&icons](const std::string& stem, bool with_disabled) {
        for (const char* state : {"_normal", "_active", "_selected"})
            icons.push_back(stem + state);
        if (with_disabled)
            icons.push_back(stem + "_disabled");
    };
    for (const char* group : {"global", "duel"})
        for (unsigned i = 0; i < scene().spells->group_item_count(group); ++i) {
            const std::string name = scene().spells->item_at(group, i)->name;
            internal.insert(name);
            states("gui/icons/spells/" + std::string(group) + "/" + name, true);
        }
    for (unsigned i = 0; i < scene().foods->group_item_count("taverna"); ++i) {
        const std::string name = scene().foods->item_at("taverna", i)->name;
        internal.insert(name);
        states("gui/icons/food/taverna/" + name, true);
    }
    const auto* performances = dynamic_cast<sv::SVPerformancesSceneObject*>(scene().performances.get());
    ASSERT_TRUE(performances);
    for (unsigned i = 0; i < performances->group_item_count("teatr"); ++i) {
        const std::string name = performances->item_at("teatr", i)->name;
        internal.insert(name);
        states("gui/icons/performance/teatr/" + name, true);
    }
    for (unsigned i = 0; i < scene().goods->group_item_count("lavka"); ++i) {
        const std::string name = scene().goods->item_at("lavka", i)->name;
        internal.insert(name);
        states("gui/icons/goods/lavka/" + name, true);
    }
    for (unsigned i = 0; i < scene().super_market->group_item_count("alchim"); ++i) {
        const std::string name = scene().super_market->item_at("alchim", i)->name;
        internal.insert(name);
        icons.push_back("gui/icons/super_market/alchim/" + name);
        states("gui/windows/kitchen/" + name, true);
    }
    for (unsigned i = 0; i < scene().vehicles->group_item_count("konushnya"); ++i) {
        const std::string name = scene().vehicles->item_at("konushnya", i)->name;
        internal.insert(name);
        states("gui/icons/vehicles/" + name, true);
    }
    for (unsigned i = 0; i < scene().skill_courses->group_item_count("colledge"); ++i) {
        const std::string name = scene().skill_courses->item_at("colledge", i)->name;
        internal.insert(name);
        states("gui/icons/skill_courses/colledge/" + name, true);
    }
    std::vector<std::string> pet_groups;
    scene().pets->sub_groups("zoopark", pet_groups);
    for (const std::string& group : pet_groups) {
        internal.insert(group);
        icons.push_back("gui/icons/pets/sub_groups/" + group);
        std::vector<std::string> pets;
        scene().pets->sub_group_items("zoopark", group, pets);
        for (const std::string& pet : pets) {
            internal.insert(pet);
            icons.push_back("gui/icons/pets/pets/" + group + "/" + pet);
        }
    }
    const boost::shared_ptr<sv::SVHomeUpgradeSceneObject> home = sv::to_sv_home_upgrade(scene().home_upgrade);
    ASSERT_TRUE(home);
    for (const std::string& item : home->item_names) {
        internal.insert(item);
        states("gui/icons/home_upgrade/level_1/" + item, true);
    }
    ASSERT_GE(internal.size(), 20u);
    // The items' names for the player; a name wrapped in a narrow cell is
    // drawn a line at a time ("Fire stone" as "Fire" and "stone").
    std::vector<std::wstring> names;
    for (const char* list : {"spell_names", "food_names", "performance_names", "goods_names",
                             "super_market_item_names", "vehicle_names", "skill_courses_names", "pet_names",
                             "pet_group_names", "home_upgrades"})
        for (const std::string& name : internal)
            if (orvel::kiln::Skin::instance()->text_exists(std::string("root/") + list, name))
                names.push_back(L" " + sv::screen_text(std::string("root/") + list + "/@" + name) + L" ");
    const auto part_of_a_name = [&names](const std::wstring& line) {
        for (const std::wstring& name : names)
            if (name.find(L" " + line + L" ") != std::wstring::npos)
                return true;
        return false;
    };
    // What the panel just shown drew.
    const auto no_internal_name_drawn = [&] {
        EXPECT_FALSE(drawn_.empty());
        for (const std::wstring& text : drawn_)
            EXPECT_TRUE(internal.count(orvel::kiln::xml::to_utf8(text)) == 0 || part_of_a_name(text))
                << "drawn: " << orvel::kiln::xml::to_utf8(text);
        drawn_.clear();
    };

    for (const auto& [screen, group] : std::vector<std::pair<const char*, const char*>>{
             {"spells", "bashnya"},
             {"foods", "taverna"},
             {"performances", "teatr"},
             {"goods", "lavka"},
             {"super_market", "alchim"},
             {"vehicles", "konushnya"},
             {"skill_courses", "colledge"},
             {"pets", "zoopark"}}) {
        SCOPED_TRACE(screen);
        show(building(screen, group));
        no_internal_name_drawn();
    }
    for (const std::string& group : pet_groups) {
        SCOPED_TRACE(group);
        auto pets = boost::make_shared<sv::PetButtonsControl>("zoopark", &scene());
        pets->on_sub_group_button(group);
        show(pets);
        no_internal_name_drawn();
    }
    {
        SCOPED_TRACE("the home's upgrades");
        auto window = boost::make_shared<sv::HomeScreenControl>(&scene());
        window->show_upgrade();
        show(window);
        no_internal_name_drawn();
    }
    {
        // The kitchen serves the potions bought in the wonder shop.
        sv::SuperMarketButtonsControl market("alchim", &scene());
        for (const auto& item : market.item_controls())
            item->buy(1);
        SCOPED_TRACE("the kitchen");
        auto window = boost::make_shared<sv::HomeScreenControl>(&scene());
        window->show_kitchen();
        show(window);
        no_internal_name_drawn();
    }
    for (const std::string& icon : icons) {
        SCOPED_TRACE(icon);
        const boost::shared_ptr<Kiln::Image> picture = level_picture(icon);
        ASSERT_TRUE(picture);
        EXPECT_LT(lettering_pixels(*picture), 6u) << "lettered, not drawn";
    }
}

// Every icon a player meets beyond the shops' items is a picture of what it
// stands for, not a word or a letter in a square: the furniture shop's
// groups and pieces, the atelier's groups and clothes of both sets, the
// night screen's lines, the spells book's spells, the stats' skills, the
// HUD's buttons and budgets, the buildings' icons on the map, the tasks
// window's icon of every task of every set, the mark of a spell learned, the
// icons of the home's, the salon's and the newspaper office's buttons, the
// home's repairable parts and their designs. The morning paper's picture of
// every place a discount names and the gold game's coin and bag are
// drawings too, in the drawings' ink (a lettered stand-in has none).
TEST_F(SampleContentShownNamesTest, EveryIconAPlayerMeetsIsAPictureNotAWordInASquare)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tasks && scene().furnitures && scene().clothings &&
                scene().discounts);
    std::set<std::string> icons{"gui/windows/galka"};
    const auto states = [&icons](const std::string& stem, std::initializer_list<const char*> suffixes) {
        for (const char* state : suffixes)
            icons.insert(stem + state);
    };
    const auto four = {"_normal", "_active", "_selected", "_disabled"};
    for (const std::string& sub_group : scene().furnitures->sub_groups("mebel")) {
        states("gui/icons/furnitures/" + sub_group, four);
        for (const std::string& piece : scene().furnitures->items_of_sub_group("mebel", sub_group))
            states("gui/icons/furnitures/" + piece, four);
    }
    std::vector<std::string> clothing_groups;
    scene().clothings->distinct_item_values("atelie", clothing_groups);
    EXPECT_FALSE(clothing_groups.empty()) << "the atelier sells nothing";
    for (const std::string& sub_group : clothing_groups) {
        states("gui/icons/clothings/groups/" + sub_group, four);
        std::vector<std::string> clothes;
        scene().clothings->items_of_sub_group("atelie", sub_group, clothes);
        for (const std::string& piece : clothes)
            for (const char* set : {"boy_set", "girl_set"})
                states("gui/icons/clothings/" + std::string(set) + "/" + piece, four);
    }
    for (const char* line : {"auto_relax_morale", "auto_relax_mana", "not_eat_time_penalty", "morale_time_penalty",
                             "pets_morale", "furnitures_mana", "not_eat"}) {
        const std::string image =
            orvel::kiln::KilnPropertyHolder(sv::game_screen_path("sleep") + "/info/" + line + "_icon",
                                            "common_property_manager_id")
                .value("image", std::string());
        EXPECT_FALSE(image.empty()) << "the night's line " << line << " has no icon";
        if (!image.empty())
            icons.insert(image);
    }
    for (const char* group : {"global", "duel"})
        for (unsigned i = 0; i < scene().spells->group_item_count(group); ++i)
            states("gui/windows/spells_book/icons/" + scene().spells->item_at(group, i)->name, four);
    for (const char* skill : {"charm", "intellect", "health"})
        icons.insert("gui/windows/stats/icons/" + std::string(skill));
    for (const char* button : {"stat", "spells", "tasks", "task_progress", "news", "inventory", "menu"})
        states("gui/interface/buttons/" + std::string(button), {"_normal", "_active", "_selected"});
    for (const char* budget : {"time", "magic", "morale"})
        icons.insert("gui/interface/bars/icon_" + std::string(budget));
    for (const auto& [name, building] : scene().buildings)
        icons.insert("building_icons/" + name);
    for (const char* button : {"home/sleep", "home/relax", "home/upgrade", "home/kitchen", "home/repair",
                               "home/trophy", "char_mod/skin", "char_mod/hair", "char_mod/eye", "char_mod/cancel",
                               "char_mod/pay", "news/read", "news/subscribe"})
        states("gui/icons/" + std::string(button), four);
    for (const char* part : {"stena", "okno"}) {
        states("gui/icons/home_repair/" + std::string(part), four);
        for (const char* design : {"_1", "_2", "_3"})
            states("gui/icons/home_repair/" + std::string(part) + design, four);
    }
    // The morning paper's picture of each place, and the gold game's pieces:
    // textures of its animations, read from the level folder.
    std::map<std::string, boost::shared_ptr<Kiln::Image>> drawings;
    for (const auto& discount : scene().discounts->records())
        if (discount && !discount->place.empty()) {
            const std::string name = "gui/windows/newspaper/discount_images/" + discount->place;
            drawings[name] = level_picture(name);
        }
    EXPECT_GE(drawings.size(), 2u) << "the paper names no place";
    for (const char* piece : {"gui/common/gather_gold_coin", "gui/common/gather_gold_bag"})
        drawings[piece] = level_folder_picture(std::string(piece) + ".png");
    for (int n = 1; n <= 10; ++n) {
        scene().tasks->activate_task_set("set_" + std::to_string(n));
        town_->update(0.01f);
        for (const auto& task : scene().tasks->current_tasks())
            if (task)
                states("gui/icons/job/" + task->target_building(), {"_normal", "_active", "_selected"});
    }

    for (const std::string& icon : icons) {
        SCOPED_TRACE(icon);
        const boost::shared_ptr<Kiln::Image> picture = level_picture(icon);
        if (!picture) {
            ADD_FAILURE() << "no picture";
            continue;
        }
        EXPECT_LT(lettering_pixels(*picture), 6u) << "a word in a square, not a picture";
    }
    for (const auto& [drawing, picture] : drawings) {
        SCOPED_TRACE(drawing);
        if (!picture) {
            ADD_FAILURE() << "no picture";
            continue;
        }
        EXPECT_LT(lettering_pixels(*picture), 6u) << "a word in a square, not a picture";
        EXPECT_GE(ink_pixels(*picture) * 50, std::size_t(picture->GetWidth()) * std::size_t(picture->GetHeight()))
            << "not drawn: a shape with a letter or a word";
    }
}

// The arrows that change the hero's clothes (the stats window, the arena's
// "Get ready") of a part the hero owns nothing of are disabled, and look it:
// their arrow is another picture than a pressable one's.
TEST_F(SampleContentShownNamesTest, AClothesArrowThatCannotBePressedDoesNotLookPressable)
{
    ASSERT_TRUE(town_ && town_->scene && scene().clothings);
    sv::ChangeClothingControl changer(scene().clothings.get(), "atelie", "root/gui/change_clothing",
                                      "common_property_manager_id");
    ASSERT_FALSE(changer.parts().empty());
    using State = gui::ButtonWithSpots::State;
    std::size_t disabled = 0;
    for (const auto& part : changer.parts())
        for (gui::ButtonWithSpots* arrow : {&part->left_button, &part->right_button}) {
            SCOPED_TRACE(part->part);
            if (arrow->enabled())
                continue;
            ++disabled;
            ASSERT_EQ(arrow->spot_count(), 2u);
            auto* icon = dynamic_cast<gui::ImageButtonSpot*>(arrow->spot(1).get());
            ASSERT_TRUE(icon);
            ASSERT_TRUE(icon->image(State::disabled) && icon->image(State::normal));
            EXPECT_NE(icon->image(State::disabled).get(), icon->image(State::normal).get())
                << "a disabled arrow drawn as a pressable one";
        }
    EXPECT_GT(disabled, 0u) << "a new hero owns no clothes of the atelier: some arrows are disabled";
}

// The goods shop's buy button, under the cart's sum, says what it does: its
// label is the one its design names.
TEST_F(SampleContentShownNamesTest, TheGoodsShopsBuyButtonCarriesItsLabel)
{
    ASSERT_TRUE(town_ && town_->scene);
    auto goods = boost::make_shared<sv::GoodsButtonsControl>("lavka", &scene());
    shown_->control().attach(goods.get());
    goods->on_update(0.01f);
    goods->add_to_cart("vase");
    goods->on_update(0.01f);
    const boost::shared_ptr<gui::ButtonWithSpots>& buy = goods->buy_button();
    ASSERT_TRUE(buy && buy->visible());
    std::vector<std::wstring> texts;
    for (std::size_t i = 0; i < buy->spot_count(); ++i)
        if (auto* text = dynamic_cast<gui::TextButtonSpot*>(buy->spot(i).get()))
            texts.push_back(text->markup(gui::ButtonWithSpots::BaseSpot::State::normal).text());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], sv::screen_text("root/buttons/@buy"));
    EXPECT_EQ(texts[0], L"Buy");
    EXPECT_EQ(texts[1], L"12 coins");
    goods->detach();
}

// Every task of every set the content chains is listed in the tasks window
// with its text and an icon: no row is blank or without its picture.
TEST_F(SampleContentShownNamesTest, EveryTaskOfEverySetHasItsTextAndIconInTheTasksWindow)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tasks);
    for (int n = 1; n <= 10; ++n) {
        const std::string set = "set_" + std::to_string(n);
        SCOPED_TRACE(set);
        scene().tasks->activate_task_set(set);
        town_->update(0.01f);
        for (const auto& task : scene().tasks->current_tasks()) {
            ASSERT_TRUE(task);
            SCOPED_TRACE(task->task_name());
            EXPECT_FALSE(task->text().empty()) << "a row without text";
            EXPECT_TRUE(level_picture("gui/icons/job/" + task->target_building() + "_normal"))
                << "a row without an icon: " << task->target_building();
        }
        auto window = boost::make_shared<sv::TasksScreenControl>(scene());
        shown_->control().attach(window.get());
        window->on_update(0.01f);
        EXPECT_EQ(window->task_lines().size(), scene().tasks->current_tasks().size());
        window->detach();
    }
}

// At the errands' first call at the newspaper its girl greets the hero in
// a balloon that names her; her talk task is ticked when that balloon is
// read, not before, and so is the news she tells.
TEST_F(SampleContentShownNamesTest, TheNewspaperGirlIsMetInHerBalloonBeforeHerTalkIsTicked)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tasks);
    scene().tasks->activate_task_set("set_4");
    town_->update(0.01f);
    const auto task = [this](const std::string& name) {
        for (const auto& t : scene().tasks->current_tasks())
            if (t && t->task_name() == name)
                return t;
        return boost::shared_ptr<sv::BaseTaskSceneObject>();
    };
    ASSERT_TRUE(task("visit_building") && task("talk_to_subject") && task("wait_for_mark"));
    EXPECT_EQ(task("talk_to_subject")->text(), L"Talk to Nell at the Newspaper");
    auto* hero = dynamic_cast<sv::HeroSceneObject*>(scene().hero.get());
    // The tutorial's first balloon, which the new game shows, read.
    scene().dialogs().clear();
    const std::string door =
        orvel::kiln::KilnPropertyHolder(sv::scene_object_path("main", "gazeta"), "main").value("subject_point", std::string());
    ASSERT_FALSE(door.empty());
    hero->subject_walker().go_to_point(door, true);
    for (int frame = 0; frame < 8; ++frame)
        town_->update(0.1f);
    EXPECT_TRUE(task("visit_building")->is_complete());
    EXPECT_FALSE(task("talk_to_subject")->is_complete()) << "ticked before she is seen";
    const boost::shared_ptr<gui::DialogControl>& balloon = scene().dialogs().current_dialog_control();
    ASSERT_TRUE(balloon);
    EXPECT_NE(balloon->base_path().find("dialogs/newsgirl_talk"), std::string::npos) << balloon->base_path();
    EXPECT_NE(sv::screen_text("root/dialogs/newsgirl_talk/@text").find(L"Nell"), std::wstring::npos);
    orvel::kiln::Input input;
    input.set_cursor_position(640, 400);
    balloon->handle(orvel::kiln::SelectPressEvent(input));
    for (int frame = 0; frame < 3; ++frame)
        town_->update(0.1f);
    EXPECT_FALSE(scene().dialogs().has_dialog());
    EXPECT_TRUE(task("talk_to_subject")->is_complete());
    EXPECT_TRUE(task("wait_for_mark")->is_complete());
}

// The newspaper's page slides in by the speeds its design gives: reading
// the news asks the skin for no design it lacks.
TEST_F(SampleContentShownNamesTest, TheNewspapersPageSlidesInByItsDesign)
{
    ASSERT_TRUE(town_ && town_->scene);
    orvel::properties::PropertyManager* common = orvel::kiln::property_manager("common_property_manager_id");
    ASSERT_TRUE(common);
    std::set<std::string> before;
    for (const auto& [path, node] : common->registry())
        before.insert(path);
    EXPECT_TRUE(before.count("root/common/arrive_controllers/simple"));
    auto news = boost::make_shared<sv::NewsPaperScreenControl>(&scene());
    shown_->control().attach(news.get());
    news->on_update(0.01f);
    news->on_read_news_button();
    show(news);
    for (const auto& [path, node] : common->registry())
        EXPECT_TRUE(before.count(path)) << "no design for " << path;
}

} // namespace
