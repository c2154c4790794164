// The second layer's screens as a player meets them with the pointer, in
// both window modes: every button and cell of every building's tab, of the
// bag holding every kind of item, the spells book (spells known, unknown and
// too dear for the magic left), the home's customising and buying, the HUD
// and the journal, each hovered until its tooltip shows; and every message
// box the content designs or the layer's code opens. None asks the skin
// files for a design they lack, and no drawn text shows a raw "root/..."
// key or a "%name%" the formatting left. Also here: the icons are pictures,
// and the magic the not-enough-magic box promises comes back.

#include "ash_hollow_content/AshHollowContentScreensFixture.h"

#include "ash_hollow/hud/AHInterfaceControl.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "game_tour/TourReview.h"
#include "kiln/fonts/DrawnText.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "properties/PropertyManager.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/PerformancesSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/screens/PanelKit.h"

using namespace ah_content_test;

namespace {

using Point = orvel::math::Point2<int>;

// Each case's control is made, attached over the town, and every point a
// player may rest the pointer on is hovered: the centre of every visible
// control of its tree with a size (buttons, cells, bars), and the `more`
// points a control draws without a control of their own (the bag's cells).
struct HoverCase
{
    std::string name;
    std::function<boost::shared_ptr<orvel::kiln::Control>()> make;
    std::function<std::vector<Point>(orvel::kiln::Control&)> more = {};
    // Frames before the hovers: a building's scroll takes a second to
    // unroll and list its items.
    int frames = 10;
};

class ContentHover
{
public:
    explicit ContentHover(std::set<std::string>& texts) : texts_(texts)
    {
        Kiln::SetDrawnTextObserver(
            [this](const std::wstring& text) { texts_.insert(std::string(text.begin(), text.end())); });
    }
    ~ContentHover() { Kiln::SetDrawnTextObserver({}); }
    ContentHover(const ContentHover&) = delete;
    ContentHover& operator=(const ContentHover&) = delete;

private:
    std::set<std::string>& texts_;
};

// The centres of the visible controls of the tree with a size, within the
// window.
void control_centres(Kiln::Widget* widget, const orvel::math::Dimensions2<int>& window,
                     std::vector<Point>& points)
{
    if (!widget || !widget->IsVisible())
        return;
    if (orvel::kiln::Control* control = orvel::kiln::Control::control_of(widget)) {
        const orvel::math::Dimensions2<int> size = control->dimensions();
        const Point corner = control->absolute_position();
        const Point centre(corner.x + size.width / 2, corner.y + size.height / 2);
        if (size.width > 0 && size.height > 0 && centre.x >= 0 && centre.y >= 0 && centre.x < window.width &&
            centre.y < window.height)
            points.push_back(centre);
    }
    for (Kiln::Widget* child : widget->Children())
        control_centres(child, window, points);
}

} // namespace

TEST_P(AshHollowContentScreensTest, EveryButtonAndTooltipAPlayerHoversFindsItsDesignAndText)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    ASSERT_TRUE(town.tasks && town.inventory && town.spells && town.furnitures && town.hero);
    Kiln::WidgetManager* widgets = widget_manager();
    const orvel::math::Dimensions2<int> window(GetParam(), 768);

    // A frame as the application runs it; while the pointer rests only the
    // screens' part of it (what a hover changes), which keeps the many
    // hovers quick.
    const auto frame = [&] {
        town_->update(0.01f);
        system_->calculate();
        widgets->UpdateFrame();
    };
    const auto screens_frame = [&] {
        system_->calculate();
        widgets->UpdateFrame();
    };
    // One canvas for every hover: only what is drawn on it counts.
    Kiln::MemoryImage canvas;
    canvas.Create(window.width, window.height);
    const auto draw = [&] {
        Kiln::Graphics graphics(&canvas);
        widgets->DrawWidgets(graphics);
    };

    std::vector<HoverCase> cases;
    // Every building's screen with each of its tabs chosen.
    ah::AHBuildingScreensFactory factory;
    for (const auto& entry : town.buildings) {
        const std::string name = entry.first;
        const boost::shared_ptr<sv::BuildingSceneObject> building = entry.second.lock();
        if (!building || building->screen_name.empty())
            continue;
        std::vector<std::string> tabs;
        orvel::split_list(tabs, building->screen_name);
        for (std::size_t index = 0; index < tabs.size(); ++index)
            cases.push_back({name + "'s " + tabs[index],
                             [&town, &factory, building, name, index] {
                                 town.current_building = name;
                                 const auto screen =
                                     boost::dynamic_pointer_cast<ah::AHMainBuildingScreenControl>(
                                         factory.create_tab_screen(building->screen_name,
                                                                   building->screen_group, town, *building));
                                 if (screen && index < screen->scroll().tabs().size())
                                     screen->scroll().select_tab(std::next(screen->scroll().tabs().begin(),
                                                                           static_cast<std::ptrdiff_t>(index))
                                                                     ->first);
                                 return boost::shared_ptr<orvel::kiln::Control>(screen);
                             },
                             {},
                             100});
    }
    // The bag holding one of every item the content pictures for it.
    cases.push_back({"the bag with every kind of item",
                     [&town] {
                         const fs::path pictures =
                             fs::path(ASH_HOLLOW_CONTENT_DIR) / "data/game/levels/main/inventory_items";
                         std::set<std::string> names;
                         for (const fs::directory_entry& file : fs::directory_iterator(pictures))
                             if (file.path().extension() == ".png")
                                 names.insert(file.path().stem().string());
                         for (const std::string& item : names) {
                             boost::shared_ptr<sv::InventoryItemSceneObject> made;
                             for (const char* shop : {"lavka_chudes_", "lavka_market_", "alchim_"})
                                 if (item.rfind(shop, 0) == 0)
                                     made = boost::make_shared<ah::SuperMarketInventoryItemSceneObject>(
                                         item, item.substr(std::string(shop).size()));
                             if (!made)
                                 made = boost::make_shared<sv::InventoryItemSceneObject>(item, item);
                             town.inventory->add_item(made, false);
                         }
                         return boost::shared_ptr<orvel::kiln::Control>(
                             town.inventory->create_screen_control());
                     },
                     [&town](orvel::kiln::Control& made) {
                         std::vector<Point> cells;
                         auto* bag = dynamic_cast<ah::AHInventoryScreenControl*>(&made);
                         if (!bag) {
                             ADD_FAILURE() << "not the layer's bag";
                             return cells;
                         }
                         const Point corner = made.absolute_position();
                         for (const auto& slot : town.inventory->slots)
                             for (const auto& weak : slot)
                                 if (const auto item = weak.lock()) {
                                     const Point at = bag->cell_position(item.get());
                                     cells.push_back({corner.x + at.x + 20, corner.y + at.y + 20});
                                 }
                         if (cells.empty())
                             ADD_FAILURE() << "the bag shows no item";
                         return cells;
                     }});
    // The spells book: every spell known with magic to spare, known with
    // none left, and none known.
    const auto spells_book = [&town](bool known, float magic) {
        return [&town, known, magic] {
            for (unsigned i = 0; i < town.spells->group_item_count("global"); ++i)
                if (const auto spell = town.spells->item_at("global", i))
                    town.spells->learn_progress["global"][spell->name] = known ? spell->learn_units : 0.0f;
            town.hero->params.magic_units = magic;
            return town.spells->create_screen_control(&town, "global");
        };
    };
    cases.push_back({"the spells book, every spell known", spells_book(true, 1000.0f)});
    cases.push_back({"the spells book without magic", spells_book(true, 0.0f)});
    cases.push_back({"the spells book, no spell known", spells_book(false, 1000.0f)});
    cases.push_back(
        {"the home, customising", [&town] { return ah::building_home_screen_maker()(&town, {}); }});
    // One piece of each part of the home: the pieces of a part share their
    // designs.
    for (const std::string& part : town.furnitures->sub_groups("mebel")) {
        const std::vector<std::string> pieces = town.furnitures->items_of_sub_group("mebel", part);
        if (pieces.empty())
            continue;
        const std::string piece = pieces.front();
        cases.push_back({"the home buying " + piece, [&town, piece] {
                             auto screen = boost::make_shared<ah::AHHomeScreenControl>(&town);
                             screen->set_dimensions(orvel::kiln_game::gui::app_effective_size());
                             auto client = boost::make_shared<ah::AHHomeScreenBuyClient>(screen.get(), &town,
                                                                                         "mebel", piece);
                             client->set_dimensions(screen->dimensions());
                             screen->set_client(client);
                             return boost::shared_ptr<orvel::kiln::Control>(screen);
                         }});
    }
    cases.push_back({"the HUD", [&town] {
                         const auto* hud = dynamic_cast<ah::AHInterfaceSceneObject*>(town.interface.get());
                         if (!hud || !hud->control())
                             ADD_FAILURE() << "no HUD";
                         return hud ? boost::shared_ptr<orvel::kiln::Control>(hud->control())
                                    : boost::shared_ptr<orvel::kiln::Control>();
                     }});
    const auto journal = [&town](void (ah::AHTasksScreenControl::*tab)()) {
        return [&town, tab] {
            town.tasks->activate_task_set("set_1");
            const boost::shared_ptr<orvel::kiln::Control> made = town.tasks->create_screen_control(town);
            if (auto* screen = dynamic_cast<ah::AHTasksScreenControl*>(made.get()))
                (screen->*tab)();
            return made;
        };
    };
    cases.push_back({"the journal's tasks", journal(&ah::AHTasksScreenControl::show_tasks_tab)});
    cases.push_back({"the journal's statistics", journal(&ah::AHTasksScreenControl::show_stats_tab)});

    std::set<std::string> missing;
    std::set<std::string> texts;
    std::size_t hovered = 0;
    {
        const ContentHover listening(texts);
        for (const HoverCase& c : cases) {
            SCOPED_TRACE(c.name);
            const orvel::LogCapture designs("design");
            const boost::shared_ptr<orvel::kiln::Control> control = c.make();
            if (!control) {
                ADD_FAILURE() << "not made";
                continue;
            }
            const bool own = !control->parent();
            if (own)
                shown_->control().attach(control.get());
            for (int i = 0; i < c.frames; ++i)
                frame();
            std::vector<Point> points;
            control_centres(control->widget(), window, points);
            if (c.more)
                for (const Point& point : c.more(*control))
                    points.push_back(point);
            EXPECT_FALSE(points.empty()) << "nothing to hover";
            for (const Point& point : points) {
                widgets->OnMouseMove(point.x, point.y);
                screens_frame();
                widgets->OnMouseHover(point.x, point.y);
                screens_frame();
                draw();
                ++hovered;
            }
            widgets->OnMouseMove(window.width - 1, window.height - 1);
            screens_frame();
            if (own)
                control->detach();
            for (const std::string& path : logged_designs(designs.text()))
                missing.insert("no design for " + path + " (" + c.name + ")");
            for (const std::string& fault : game_tour::review_tour({}, {}, texts))
                missing.insert(fault + " (" + c.name + ")");
            texts.clear();
        }
    }
    EXPECT_GE(hovered, 2 * cases.size()) << "too few places hovered";
    for (const std::string& fault : missing)
        ADD_FAILURE() << fault;
}

// Every message box the content designs, with the buttons its design places,
// and every box the layer's code opens, with its buttons and text: each finds
// its design, its buttons' and its pictures, and draws no raw key.
TEST_P(AshHollowContentScreensTest, EveryMessageBoxTheContentNamesOrTheLayerOpensFindsItsDesign)
{
    ASSERT_TRUE(town_ && town_->scene);
    struct BoxCase
    {
        std::string name;
        std::string buttons;
        std::wstring text;
    };
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    ASSERT_TRUE(skin);
    std::vector<BoxCase> boxes;
    // What the content designs: each box below "root/gui/message_box" with
    // the buttons below its "buttons".
    const orvel::properties::PropertyManager* common =
        orvel::kiln::find_property_manager("common_property_manager_id");
    ASSERT_TRUE(common);
    const std::string base = "root/gui/message_box/";
    std::map<std::string, std::set<std::string>> designed;
    for (const auto& [path, node] : common->registry()) {
        if (path.rfind(base, 0) != 0)
            continue;
        std::vector<std::string> parts;
        std::string rest = path.substr(base.size());
        for (std::size_t at; (at = rest.find('/')) != std::string::npos; rest.erase(0, at + 1))
            parts.push_back(rest.substr(0, at));
        parts.push_back(rest);
        std::set<std::string>& buttons = designed[parts[0]];
        if (parts.size() >= 3 && parts[1] == "buttons")
            buttons.insert(parts[2]);
    }
    EXPECT_GE(designed.size(), 15u) << "the content's message boxes";
    for (const auto& [name, buttons] : designed) {
        std::string list;
        for (const std::string& button : buttons)
            list += (list.empty() ? "" : "; ") + button;
        boxes.push_back({name, list, L"A question?"});
    }
    // What the layer's code opens, with its own buttons and texts (which
    // the code formats: only their keys are checked here).
    const auto text = [skin](const char* path) {
        const std::wstring found = skin->text(path);
        EXPECT_FALSE(found.empty() || found.rfind(L"root/", 0) == 0) << "no text for " << path;
        return found;
    };
    for (const BoxCase& opened : std::vector<BoxCase>{
             {"not_enough_mana", "yes; no", text("root/messages/@not_enough_mana_spells")},
             {"game_over_dialog", "ok", text("root/messages/@game_is_over")},
             {"task_help_dialog", "yes; no", text("root/messages/@new_job_help")},
             {"task_help_dialog", "ok", text("root/messages/@new_job_help")},
             {"skill_value_task_help_dialog", "yes; no", text("root/messages/@new_job_help")},
             {"spend_money_task_help_dialog", "yes; no", text("root/messages/@new_job_help")},
             {"map_items_task_help_dialog", "ok", text("root/messages/@new_job_help")},
             {"performance_skill_gained", "ok", text("root/messages/@performance_skill_gained")},
             {"cant_continue", "ok", text("root/messages/@not_enough_mana")},
             {"cant_continue", "yes; no", text("root/messages/@not_enough_mana")},
             {"furniture_bought", "ok", text("root/messages/@furniture_bought")},
             {"inventory_item_added", "ok", text("root/messages/@inventory_item_added")},
         })
        boxes.push_back({opened.name, opened.buttons, L"A question?"});
    // The boxes of the menu and of the application itself take their
    // pictures from the game's resources, the others from the town's.
    const std::set<std::string> menu_boxes{"confirm_new_game", "confirm_remove_profile", "leave_unsaved",
                                           "save_failed", "save_unreadable"};

    Kiln::WidgetManager* widgets = widget_manager();
    std::set<std::string> texts;
    {
        const ContentHover listening(texts);
        for (const BoxCase& c : boxes) {
            SCOPED_TRACE(c.name + " (" + c.buttons + ")");
            const orvel::LogCapture designs("design");
            boost::shared_ptr<orvel::kiln_game::gui::MessageBoxControl> box;
            if (menu_boxes.count(c.name)) {
                box = boost::make_shared<orvel::kiln_game::gui::MessageBoxControl>();
                box->set_parameter("text", c.text);
                box->build("root/gui/message_box/" + c.name, "common_property_manager_id", c.buttons,
                           orvel::kiln_game::gui::make_game_resources_image_loader(resources_),
                           orvel::kiln_game::gui::make_game_resources_font_loader(resources_), false);
            } else {
                box = sv::create_message_box(c.buttons, scene(), c.name, c.text, nullptr);
            }
            ASSERT_TRUE(box);
            for (const std::string& missing : box->missing())
                ADD_FAILURE() << "missing " << missing;
            EXPECT_GT(box->content_size().width, 0);
            shown_->control().attach(box.get());
            widgets->UpdateFrame();
            Kiln::MemoryImage canvas;
            canvas.Create(GetParam(), 768);
            Kiln::Graphics graphics(&canvas);
            widgets->DrawWidgets(graphics);
            box->detach();
            for (const std::string& path : logged_designs(designs.text()))
                ADD_FAILURE() << "no design for " << path;
        }
    }
    for (const std::string& fault : game_tour::review_tour({}, {}, texts))
        ADD_FAILURE() << fault;
}

// A spell's "not enough magic" box names what gives magic back, and that
// keeps its word: a piece the furniture shop sells (not a new home's own)
// gives magic at each night's rest at home, the same amount that About home
// counts for it and its tooltips promise after sleep, and the box names it.
// Without it a player who spent the magic on teleports could never cast the
// teacher's spell again.
TEST_P(AshHollowContentScreensTest, SpentMagicComesBackFromWhatTheNotEnoughMagicBoxNames)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    const auto hero = boost::dynamic_pointer_cast<ah::AHHeroSceneObject>(town.hero);
    ASSERT_TRUE(hero && town.furnitures);
    const auto lower = [](std::wstring text) {
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(std::towlower(c));
        return text;
    };
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    ASSERT_TRUE(skin);
    const std::wstring box = lower(skin->text("root/messages/@not_enough_mana_spells"));
    std::vector<std::pair<std::string, sv::FurnituresSceneObject::FurniturePtr>> wells;
    for (const std::string& group : town.furnitures->group_names())
        for (unsigned i = 0; i < town.furnitures->group_item_count(group); ++i) {
            const auto piece = town.furnitures->item_at(group, i);
            if (!piece)
                continue;
            const auto gives = piece->skills.find("magic_units");
            if (gives == piece->skills.end() || !(gives->second > 0))
                continue;
            SCOPED_TRACE(piece->name);
            EXPECT_FALSE(town.furnitures->contains(group, piece->name))
                << "a new home has it: no one buys it";
            EXPECT_EQ(piece->magic, gives->second) << "About home counts another amount for the night";
            const auto promised = piece->skills_sleep.find("magic_units");
            EXPECT_TRUE(promised != piece->skills_sleep.end() && promised->second == gives->second)
                << "its tooltips promise another amount after sleep";
            if (box.find(lower(skin->text("root/furniture_names/@" + piece->name))) != std::wstring::npos)
                wells.emplace_back(group, piece);
        }
    ASSERT_FALSE(wells.empty()) << "the box names no piece that gives magic: "
                                << std::string(box.begin(), box.end());
    const auto& [group, piece] = wells.front();
    town.furnitures->add_owned(group, piece->name);
    hero->params.magic_units = 0;
    hero->relax();
    EXPECT_FLOAT_EQ(hero->params.magic_units, std::min(piece->magic, hero->effective_max_magic_units()))
        << "a night at home gives back no magic";
}

// The "not enough magic" notices, the spells book's and the duel's, name
// every shop whose wares give magic back, not the canopy bed's only: each
// market's potions and the library's map (the notices named the bed, and a
// player with coins but no night to wait never learned of the potions).
TEST_P(AshHollowContentScreensTest, TheNotEnoughMagicNoticesNameEveryShopWhoseWaresGiveMagic)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHScene& town = scene();
    ASSERT_TRUE(town.super_market && town.goods);
    const auto lower = [](std::wstring text) {
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(std::towlower(c));
        return text;
    };
    // The buildings whose tabs sell the group, by their names on the map.
    const auto sellers = [&](const std::string& group) {
        std::vector<std::wstring> names;
        for (const auto& [name, weak] : town.buildings) {
            const auto building = weak.lock();
            std::vector<std::string> groups;
            orvel::split_list(groups, building ? building->screen_group : std::string());
            if (std::find(groups.begin(), groups.end(), group) != groups.end())
                names.push_back(sv::screen_text("root/building_names/@" + name));
        }
        return names;
    };
    // What gives magic: each market's records, and each good whose use
    // changes the magic.
    std::vector<std::pair<std::string, std::wstring>> wares;
    for (const std::string& group : town.super_market->group_names())
        for (unsigned i = 0; i < town.super_market->group_item_count(group); ++i)
            if (const auto record = town.super_market->item_at(group, i); record && record->magic_units > 0)
                wares.emplace_back(group, sv::screen_text("root/super_market_item_names/@" + record->name));
    for (const std::string& group : town.goods->group_names())
        for (unsigned i = 0; i < town.goods->group_item_count(group); ++i) {
            const auto record = town.goods->item_at(group, i);
            for (const auto& action : record ? record->actions : sv::ActionVector{}) {
                std::string stat, value;
                if (action && action->name == "change_skills" && action->get_value("name", stat) &&
                    stat == "magic_units" && action->get_value("value", value) && std::atof(value.c_str()) > 0)
                    wares.emplace_back(group, sv::screen_text("root/goods_names/@" + record->name));
            }
        }
    std::size_t sold = 0;
    for (const char* notice :
         {"root/messages/@not_enough_mana_spells", "root/messages/@not_enough_mana", "root/common/@not_enough_mana"}) {
        const std::wstring text = lower(sv::screen_text(notice));
        for (const auto& [group, ware] : wares) {
            const std::vector<std::wstring> shops = sellers(group);
            if (shops.empty())
                continue; // a group of the first layer's no building here sells
            ++sold;
            bool named = false;
            for (const std::wstring& shop : shops)
                named = named || text.find(lower(shop)) != std::wstring::npos;
            EXPECT_TRUE(named) << notice << " names no shop that sells " << testing::PrintToString(ware) << ": "
                               << testing::PrintToString(text);
        }
    }
    EXPECT_GE(sold, 9u) << "the two markets' potions and the library's map, in each notice";
}

// Every icon a player meets is a picture of what it stands for, not a word
// in a square: the stand-in form of the content scripts (a rounded tile
// with its label in the ink "#101010", lib.sh's label_box and word_box),
// which reads as a picture that failed. The icons are those the town
// shows: each building's (the map's tooltip, the jobs, the journal) and its
// doorstep, the journal's icon of every task of every set, every award of
// every quest, every tab of every building's scroll, every show's card,
// every course and the walk.
TEST_P(AshHollowContentScreensTest, EveryIconIsAPictureNotAWordInASquare)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tasks && scene().scene_resources);
    ah::AHScene& town = scene();
    std::set<std::string> icons{"gui/icons/vehicles/tower/default_vehicle",
                                "gui/icons/vehicles/tower/foot_big"};
    for (const char* award : {"money", "max_morale", "max_mana", "max_morale_mana"})
        icons.insert(std::string("gui/interface/awards/") + award + "_normal");
    for (const auto& [name, weak] : town.buildings) {
        icons.insert("gui/icons/job/" + name + "_normal");
        icons.insert("building_icons/" + name);
        const boost::shared_ptr<sv::BuildingSceneObject> building = weak.lock();
        std::vector<std::string> tabs;
        orvel::split_list(tabs, building ? building->screen_name : std::string());
        for (const std::string& tab : tabs)
            icons.insert("gui/interface/scroll/buttons/" + tab + "_normal");
    }
    for (const std::string& name : task_sets()) {
        town.tasks->activate_task_set(name);
        town_->update(0.01f);
        for (const auto& task : town.tasks->current_tasks()) {
            if (!task)
                continue;
            const std::string word =
                dynamic_cast<const sv::GatherItemsTaskSceneObject*>(task.get()) ? "gather_items"
                : dynamic_cast<const sv::HOSTaskSceneObject*>(task.get())       ? "hos"
                                                                                : task->target_building();
            icons.insert("gui/icons/job/" + word + "_normal");
        }
    }
    for (int quest = 1;; ++quest) {
        const std::string base = "root/scenes/main/quests/quests/quest_" + std::to_string(quest);
        if (orvel::kiln::KilnPropertyHolder(base, "main").value("building", std::string()).empty())
            break;
        const std::string item = orvel::kiln::KilnPropertyHolder(base + "/awards/add_inventory_item", "main")
                                     .value("name", std::string());
        if (!item.empty())
            icons.insert("gui/interface/awards/" + item + "_normal");
    }
    // Every show of every stage: its card in the list (all groups share
    // one folder) and its big picture.
    ASSERT_TRUE(town.performances);
    for (const std::string& group : town.performances->group_names())
        for (unsigned i = 0; i < town.performances->group_item_count(group); ++i)
            if (const auto* show = town.performances->item_at(group, i))
                for (const char* state : {"_normal", "_active", "_selected", "_disabled", "_big"})
                    icons.insert("gui/icons/performance/circus/" + show->name + state);
    std::vector<std::string> courses;
    orvel::split_list(courses,
                      orvel::kiln::KilnPropertyHolder("root/scenes/main/skill_courses/cathedral", "main")
                          .value("skill_courses", std::string()));
    EXPECT_FALSE(courses.empty()) << "the college teaches nothing";
    for (const std::string& course : courses)
        icons.insert("gui/icons/skill_courses/cathedral/" + course + "_normal");

    for (const std::string& path : icons) {
        SCOPED_TRACE(path);
        const boost::shared_ptr<Kiln::Image> picture = town.scene_resources->image(path);
        if (!picture) {
            ADD_FAILURE() << "no picture";
            continue;
        }
        Kiln::MemoryImage canvas;
        canvas.Create(picture->GetWidth(), picture->GetHeight());
        {
            Kiln::Graphics graphics(&canvas);
            graphics.DrawImage(picture.get(), 0, 0);
        }
        const std::uint32_t* bits = canvas.GetBits();
        const std::size_t size = std::size_t(picture->GetWidth()) * std::size_t(picture->GetHeight());
        const auto ink = std::count(bits, bits + size, 0xff101010u);
        EXPECT_EQ(ink, 0) << "a word in a square (pixels of the stand-ins' ink)";
    }
}

// The spells book's OK button carries its caption in the middle of its
// picture, as every other text button of the layer: the caption's ink
// (what the button draws over its picture alone) is centred on it.
TEST_P(AshHollowContentScreensTest, TheSpellsBooksButtonCaptionIsCentredOnItsPicture)
{
    ASSERT_TRUE(town_ && town_->scene && scene().spells);
    const boost::shared_ptr<orvel::kiln::Control> made = scene().spells->create_screen_control(&scene(), "global");
    auto* book = dynamic_cast<ah::AHSpellsBookControl*>(made.get());
    ASSERT_TRUE(book) << "not the layer's spells book";
    shown_->control().attach(made.get());
    run();
    orvel::kiln_game::gui::ButtonWithSpots& button = book->exit_button();
    const auto size = button.dimensions();
    ASSERT_GT(button.spot_count(), 1u);
    ASSERT_TRUE(size.width > 0 && size.height > 0);
    const auto draw = [&](bool whole) {
        auto canvas = boost::make_shared<Kiln::MemoryImage>();
        canvas->Create(size.width, size.height);
        Kiln::Graphics graphics(canvas.get());
        if (whole)
            button.on_draw(&graphics);
        else
            button.spot(0)->draw(&graphics, orvel::kiln_game::gui::ButtonWithSpots::State::normal);
        return canvas;
    };
    const auto whole = draw(true);
    const auto picture = draw(false);
    int left = size.width;
    int right = -1;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (whole->GetBits()[y * size.width + x] != picture->GetBits()[y * size.width + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    made->detach();
    ASSERT_GE(right, left) << "no caption drawn";
    EXPECT_NEAR(left + right, size.width, 8) << "caption from " << left << " to " << right << " on a picture "
                                             << size.width << " wide";
}

// The use-spell page's frame is rounded: its picture is clear beyond the
// frame's corners, so that no square of paper stands out past the frame
// over the book.
TEST_P(AshHollowContentScreensTest, TheSpellPagesCornersAreClearBeyondItsFrame)
{
    ASSERT_TRUE(town_ && town_->scene && scene().scene_resources);
    const auto page = boost::dynamic_pointer_cast<Kiln::MemoryImage>(
        scene().scene_resources->image("gui/windows/spells_book/paper"));
    ASSERT_TRUE(page);
    const int right = page->GetWidth() - 1;
    const int bottom = page->GetHeight() - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, bottom}, std::pair{right, bottom}})
        EXPECT_EQ(page->GetBits()[y * page->GetWidth() + x] >> 24, 0u) << "corner " << x << ", " << y;
}

// The spells book's tooltip over each spell it lists, every spell of the
// book's group learned: each finds the design of its lines.
TEST_P(AshHollowContentScreensTest, TheSpellsBooksTooltipOverEachSpellFindsItsDesign)
{
    ASSERT_TRUE(town_ && town_->scene && scene().spells);
    ah::AHScene& town = scene();
    for (unsigned i = 0; i < town.spells->group_item_count("global"); ++i)
        if (const auto spell = town.spells->item_at("global", i))
            town.spells->learn_progress["global"][spell->name] = spell->learn_units;
    const boost::shared_ptr<orvel::kiln::Control> made = town.spells->create_screen_control(&town, "global");
    auto* book = dynamic_cast<ah::AHSpellsBookControl*>(made.get());
    ASSERT_TRUE(book) << "not the layer's spells book";
    shown_->control().attach(made.get());
    run();
    const orvel::LogCapture designs("design");
    std::size_t hovered = 0;
    for (const sv::SpellsBookControl::Entry& entry : book->list().entries()) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(entry.button);
        const orvel::math::Point2<int> corner = entry.button->absolute_position();
        orvel::kiln::Input input;
        input.set_cursor_position(corner.x + entry.button->dimensions().width / 2,
                                  corner.y + entry.button->dimensions().height / 2);
        book->list().handle(orvel::kiln::PositionEvent(input, {0, 0}));
        run();
        EXPECT_TRUE(book->list().info_tooltip()) << "no tooltip over the spell";
        hovered += book->list().info_tooltip() ? 1 : 0;
    }
    made->detach();
    EXPECT_GE(hovered, 2u) << "the book's spells";
    for (const std::string& path : logged_designs(designs.text()))
        ADD_FAILURE() << "no design for " << path;
}
