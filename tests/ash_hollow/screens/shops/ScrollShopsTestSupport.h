/*
 * Builds, in one constructor call, a running town, a window and an open shop tab, so that a test
 * can press items and compare everything that followed as a single list of strings. Three text
 * functions supply the catalogues, the layout and the wording, and their names have to agree with
 * each other and with the pictures the constructor writes. Dispatcher actions, host requests and
 * statistics events all end up in the same log, which keeps their relative order. The constructor
 * does not empty that log, so a test that compares it exactly calls take_log once before acting.
 */
#pragma once
// The goods, super-market, vehicle, pet and furniture tabs' tests share a
// second-layer town with one group of each catalogue, the tabs' designs and
// texts, and one ordered log of what a tab asked of the building screen,
// the dispatcher and the statistics service.
#include "FoodShopTestSupport.h"

#include "ash_hollow/screens/shops/ScrollControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/scene/LayerActions.h"

namespace ash_hollow_test {

// A run of sibling elements with no single root, so the text is a fragment for the town to embed
// rather than a document of its own. The prices and furniture lists are what the tests' expected
// sums and refusals are worked out from; changing one means changing those too.
inline const char* scroll_shops_town_xml()
{
    // The market items cover three furniture situations: red needs none, green needs both still
    // and cauldron from home, and blue names the group lab. No furniture group lab is listed
    // below, where lab is only a sub_group inside home, so owning home's still does not satisfy
    // blue. The dog is sold in zoo at 40 and in farm at 15, which tells a lookup by group from one
    // by name alone. Among the vehicle skills, art takes the values 1, -1 and 0, giving a gain, a
    // loss and no change.
    return R"(<goods groups="shop; mansion" morale_bonus="3">
        <shop goods="ring; hat; cup; map; pen">
            <ring price="40" inventory="true" buy_once="false"><actions actions="set_mark"><set_mark name="worn"/></actions></ring>
            <hat price="10" buy_once="true"/>
            <cup price="5" enabled="false"/>
            <map price="7" buy_once="true"/>
            <pen price="2" buy_once="true"/>
        </shop>
        <mansion goods="rug"><rug price="30" inventory="true"/></mansion>
    </goods>
    <super_market groups="potions">
        <potions items="green; red; blue">
            <green price="12" requiered_furniture_group="home" furnitures="still; cauldron"/>
            <red price="5"/>
            <blue price="1" requiered_furniture_group="lab" furnitures="still"/>
        </potions>
    </super_market>
    <furnitures groups="home">
        <home furnitures="bed; bed2; table_3; lamp; still; cauldron">
            <bed sub_group="bed" price="50" skills="strength"><skills><strength value="1"/></skills></bed>
            <bed2 sub_group="bed" price="80" skills_sleep="health"><skills_sleep><health value="2"/></skills_sleep></bed2>
            <table_3 sub_group="table" price="20" buy_once="true"/>
            <lamp sub_group="light" price="5"/>
            <still sub_group="lab" price="5"/>
            <cauldron sub_group="lab" price="5"/>
        </home>
    </furnitures>
    <pets groups="zoo; farm">
        <zoo pets="cat_1; cat_2; dog; parrot">
            <cat_1 sub_group="cats" price="20" skills="charm"><skills><charm value="2"/></skills></cat_1>
            <cat_2 sub_group="cats" price="30"/>
            <dog sub_group="dogs" price="40"/>
            <parrot sub_group="birds" price="10"/>
        </zoo>
        <farm pets="dog"><dog sub_group="dogs" price="15"/></farm>
    </pets>
    <vehicles groups="garage" morale_bonus="4">
        <garage vehicles="bike; car; cart">
            <bike price="30" speed="10" fun_factor="0.5" skills="charm; art; zeal"><skills><charm value="3"/><art value="1"/><zeal value="2"/></skills></bike>
            <car price="60" speed="20" fun_factor="1" skills="charm; art"><skills><charm value="1"/><art value="-1"/></skills></car>
            <cart price="5" speed="4" fun_factor="0.1" skills="art"><skills><art value="0"/></skills></cart>
        </garage>
    </vehicles>)";
}

// The nesting root, gui, game_screens, main_scroll is the path the ScrollShop constructor passes
// to the window's init, so renaming a level here breaks that call. The image names back, coins and
// selected are the ones the constructor writes as pictures.
inline const char* scroll_shops_design_xml()
{
    // The tabs differ on purpose in which parts they have: super_market has neither a selected
    // picture nor a tooltip, furniture item buttons have no title, and only pets and furnitures
    // have a group_button with expanded and collapsed marks. A test that counts a button's spots
    // depends on these lists.
    return R"(<root><gui><game_screens>
    <main_scroll tooltip_zone_position="150; 0" tooltip_zone_dimensions="100; 50"><content_panel position="0; 0" dimensions="260; 300"/></main_scroll>
    <goods><button><back normal_image="back" position="0; 0"/><icon position="4; 4"/><title position="40; 4"/>
        <price position="40; 20"/><coins normal_image="coins" position="90; 20"/><selected normal_image="selected" position="0; 0"/></button>
        <tooltip><title position="0; 0" font="main_16"/><icon position="0; 18"/></tooltip></goods>
    <super_market><button><back normal_image="back" position="0; 0"/><icon position="4; 4"/><title position="40; 4"/>
        <price position="40; 20"/><coins normal_image="coins" position="90; 20"/></button></super_market>
    <vehicles><button><back normal_image="back" position="0; 0"/><icon position="4; 4"/><title position="40; 4"/>
        <price position="40; 20"/><coins normal_image="coins" position="90; 20"/><selected normal_image="selected" position="0; 0"/>
        <exist_icon normal_image="coins" position="100; 0"/></button>
        <tooltip improve_y_offset="16"><title position="0; 0" font="main_16"/><icon position="0; 18"/>
            <fun_factor position="36; 0" font="main_16"/><speed position="36; 18" font="main_16"/>
            <improve_text position="36; 36" font="main_16"/><improve_param position="36; 52" font="main_16"/></tooltip></vehicles>
    <pets><button><back normal_image="back" position="0; 0"/><icon position="4; 4"/><title position="40; 4"/>
        <price position="40; 20"/><coins normal_image="coins" position="90; 20"/><selected normal_image="selected" position="0; 0"/>
        <exist_icon normal_image="coins" position="100; 0"/></button>
        <group_button><back normal_image="back" position="0; 0"/><icon position="4; 4"/><title position="40; 4"/>
        <expanded normal_image="coins" position="100; 4"/><collapsed normal_image="coins" position="100; 20"/></group_button>
        <tooltip improve_y_offset="20"><title position="0; 0" font="main_16"/><icon position="0; 18"/>
            <improve_text position="36; 18" font="main_16"/><improve_param position="36; 34" font="main_16"/></tooltip></pets>
    <furnitures><button><back normal_image="back" position="0; 0"/><icon position="4; 4"/>
        <price position="40; 20"/><coins normal_image="coins" position="90; 20"/></button>
        <group_button><back normal_image="back" position="0; 0"/><icon position="4; 4"/><title position="40; 4"/>
        <expanded normal_image="coins" position="100; 4"/><collapsed normal_image="coins" position="100; 20"/></group_button>
        <tooltip improve_y_offset="20"><title position="0; 0" font="main_16"/><icon position="0; 18"/>
            <improve_text position="36; 18" font="main_16"/><improve_param position="36; 34" font="main_16"/></tooltip></furnitures>
    </game_screens></gui></root>)";
}

// Some wordings reach the log as text and some only as a path. A furniture refusal is logged as
// "message:Needs furniture", so editing that text changes expected logs, while the money refusal
// is logged as root/common/@not_enough_money whatever its wording.
inline const char* scroll_shops_texts_xml()
{
    // The words between percent signs are placeholders, so their names matter as much as the text
    // around them. Only bed and bed2 have furniture names here; table_3, lamp, still and cauldron
    // have none.
    return R"(<root>
    <common not_enough_money="No money" already_exist="Owned" some_furnitures_needed="Needs furniture" price="$%price%"
        read_only_mode="Read only" vehicle_fun_factor="Fun %fun_factor%" vehicle_speed="Speed %speed%"/>
    <goods_names ring="Ring" hat="Hat" cup="Cup" map="Map" pen="Pen" rug="Rug"/>
    <super_market_item_names green="Green" red="Red" blue="Blue"/>
    <vehicle_names bike="Bike" car="Car" cart="Cart"/>
    <pet_names cat_1="Cat" cat_2="Cat 2" dog="Dog" parrot="Parrot"/>
    <furniture_names bed="Bed" bed2="Bed 2"/>
    <skill_names charm="Charm" art="Art" zeal="Zeal" strength="Strength" health="Health"/>
    <common_info_tooltip improve_text="Improves:" improve_param="%param_name% %count%" improve_text_sleep="Sleep:"/>
</root>)";
}

// The record's fields as a tab fills them, by action name.
inline std::string describe_shop_action(const std::string& id, const orvel::kiln_game::logic::BaseAction& action)
{
    // The casts are unchecked: the id alone decides which record type is read. An id registered in
    // ScrollShop with another kind of record needs its own branch here, or the last cast reads the
    // wrong type.
    if (id == "get_stat_param_effect")
        return ":" + static_cast<const sv::GetStatParamEffectEvent&>(action).name;
    // Default stream formatting prints a whole amount without decimals, so spending 5 in the
    // market gives ":market:5" and the log line "money_spent:market:5".
    if (id == "money_spent") {
        const auto& spent = static_cast<const sv::NameValueAction&>(action);
        std::ostringstream text;
        text << ":" << spent.name << ":" << spent.value;
        return text.str();
    }
    // The four purchase actions arrive here. Buying red from potions gives ":potions:red", which
    // the handler puts after the id.
    const auto& pair = static_cast<const sv::NamePairAction&>(action);
    return ":" + pair.group + ":" + pair.name;
}

// A tab of kind Shop for one group in a window of a recording building
// screen, in a town with every catalogue above; the window names it `tab`.
template <class Shop> struct ScrollShop
{
    // The members are already built when this body runs, so the design and texts exist before the
    // window reads them. The handlers registered below capture this, so the object must stay where
    // it was constructed and not be copied or moved.
    explicit ScrollShop(const std::string& group, const std::string& town_xml = scroll_shops_town_xml(),
                        const std::string& tab = "shop")
        : town(town_xml)
    {
        auto& scene = *town.scene;
        // Pictures go into the level folder before the scene resources are loaded, since loading
        // reads what is there at that moment.
        sun_vale_test::LevelFolder::picture("main", "back", sun_vale_test::solid(120, 40, 0xff202020u));
        sun_vale_test::LevelFolder::picture("main", "coins", sun_vale_test::solid(10, 10, 0xffd0b000u));
        sun_vale_test::LevelFolder::picture("main", "selected", sun_vale_test::solid(120, 40, 0x8000ff00u));
        // One good, one piece of furniture and one pet get a big picture; the other items have
        // none written here, so both situations can be tested.
        for (const char* big : {"gui/icons/goods/shop/hat_big", "gui/icons/furnitures/home/bed2_big",
                                "gui/icons/pets/zoo/cat_1_big"})
            sun_vale_test::LevelFolder::picture("main", big, sun_vale_test::solid(30, 20));
        scene.scene_resources->load();
        sun_vale_test::load_all(*scene.scene_resources);
        scene.current_building = "market";
        // The starting sum for the tests' arithmetic: one red at 5 leaves 95, two leave 90.
        hero().params.money = 100;
        hero().params.morale = 10;
        auto& bus = town.running.session->dispatcher();
        for (const char* id : {"get_stat_param_effect", "money_spent", "goods_buyed", "super_market_item_buyed",
                               "vehicle_buyed", "pet_buyed"})
            bus.register_handler(orvel::kiln_game::logic::ActionId(id),
                                 [this, id](const orvel::kiln_game::logic::BaseAction& action) {
                                     // Statistics events queued before this action are written
                                     // first; without the flush they would appear after it and the
                                     // logged order would be wrong.
                                     tap.flush();
                                     log.push_back(std::string(id) + describe_shop_action(id, action));
                                 });
        window.init("root/gui/game_screens/main_scroll", "common_property_manager_id");
        window.set_dimensions({300, 320});
        // The tab gets a plain pointer to the scene, which the town member owns, so the town has
        // to outlive the tab.
        shop = boost::make_shared<Shop>(group, town.scene.get());
        shop->init_buttons();
        window.add_tab(tab, shop);
        window.select_tab(tab);
        // A pending rebuild is carried out in on_update, so running it once lets a test start from
        // a settled tree.
        shop->on_update(0);
    }
    // The log up to now, with the statistics events queued since.
    std::vector<std::string> take_log()
    {
        // Events still queued belong to this log; unflushed, they would turn up in the next one.
        tap.flush();
        std::vector<std::string> taken;
        // Swapping empties the vector in place, so the tap and the host go on writing to the same
        // object.
        taken.swap(log);
        return taken;
    }
    sv::HeroSceneObject& hero() { return *town.scene->hero; }
    // The lookup uses at, so a name without a button fails loudly instead of counting as zero
    // spots.
    std::size_t spot_count(const std::string& name) const { return shop->buttons().at(name)->button->spot_count(); }

    // Declaration order matters from here on. The log comes before the tap and the host that are
    // built on it, and the host before the window that takes its address. Destruction runs in
    // reverse, so the tab goes first and the town, whose scene the tab points to, goes last.
    AHTown town;
    sun_vale_test::ScreensDesign design{scroll_shops_design_xml(), scroll_shops_texts_xml()};
    std::vector<std::string> log;
    StatisticsTap tap{log};
    TappedHost host{log, tap};
    ah::ScrollControl window{&host, {}};
    boost::shared_ptr<Shop> shop;
};

} // namespace ash_hollow_test
