// The rows of the shop tabs this layer has, one table each, in the order in
// which the screen refreshes them.
#include "ash_hollow/screens/building/BuildingBuyButtons.h"

#include "ash_hollow/hud/ParamPreviews.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/building/PriceBuyButtonRow.h"
#include "ash_hollow/screens/building/SelectedItemBuyButtonRow.h"
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"
#include "ash_hollow/screens/schools/SkillCoursesScrollTreeControl.h"
#include "ash_hollow/screens/schools/SpellsScrollTreeControl.h"
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"
#include "ash_hollow/screens/shops/ItemsScrollTreeControl.h"
#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"
#include "ash_hollow/screens/shops/PetsScrollTreeControl.h"
#include "ash_hollow/screens/shops/VehiclesScrollTreeControl.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

// `Tab` is deduced from the table, so the callers below need not repeat the class.
template <class Tab> std::unique_ptr<BuyButtonRow> row(AHScene* scene, SelectedItemRowTable<Tab> table)
{
    return std::make_unique<SelectedItemBuyButtonRow<Tab>>(scene, std::move(table));
}

// Fills in what a selected-item row is given in every case here; all other fields keep the table's
// defaults until the caller sets them. `price` and `buy` are pointers to members, called on
// whichever tab the row is bound to.
template <class Tab>
SelectedItemRowTable<Tab> row_table(std::vector<std::string> tab_names, const std::string& path_suffix,
                                    const std::string& label, float (Tab::*price)(), void (Tab::*buy)())
{
    SelectedItemRowTable<Tab> table;
    table.tab_names = std::move(tab_names);
    table.path_suffix = path_suffix;
    table.label = label;
    table.price = price;
    table.buy = buy;
    return table;
}

// A school's lessons: "learn" once paid, "pay" before; a learned item gets
// no button. The key is cleared on every selection change and after each
// lesson, so that the label follows the payment, and holds the price, so
// that the price shown is the one the first lesson takes. Later lessons take
// no money and show no price.
template <class School>
SelectedItemRowTable<School> school_table(std::vector<std::string> tab_names, const std::string& path_suffix,
                                          const std::string& texts)
{
    // The texts' name makes both labels: "spells" gives root/common/@spells_pay here and
    // root/common/@spells_learn for a started school.
    auto table = row_table<School>(std::move(tab_names), path_suffix, "root/common/@" + texts + "_pay",
                                   &School::selected_item_price, &School::learn);
    table.started_label = "root/common/@" + texts + "_learn";
    table.clears_key = true;
    table.price_in_key = true;
    table.started_is_paid = true;
    // Asks the school itself, so an item stops being offered once the school counts it as learned.
    table.offered = [](School& school, const std::string& name) { return !school.is_learned(name); };
    table.started = [](School& school) { return school.is_paid(); };
    // Takes the school's one `on_selection_changed` slot: binding replaces what was there, and an
    // empty callback, as sent when the buttons are destroyed, frees it again.
    table.watch_selection = [](School& school, const boost::function<void()>& clear_key) {
        school.on_selection_changed = clear_key;
    };
    return table;
}

} // namespace

// The order fixes the row numbers that `button`, `key` and the text accessors take: clothing 0,
// goods 1, performances 2, pets 3, vehicles 4, skill courses 5, spells 6, foods 7. A row put in
// the middle shifts those after it. The lambdas keep the bare `scene`, which must outlive the
// rows; they accept a null one.
std::vector<std::unique_ptr<BuyButtonRow>> BuildingBuyButtons::default_rows(AHScene* scene)
{
    std::vector<std::unique_ptr<BuyButtonRow>> rows;

    // Clothing and performances are priced as a whole tab by a row class that gets no scene and no
    // buy method, just one tab name, the design path, the label and the price getter.
    rows.push_back(std::make_unique<PriceBuyButtonRow<ClothingsScrollTreeControl>>(
        "clothing", "/clothing/buy_clothing", "root/common/@buy_clothing", &ClothingsScrollTreeControl::price));

    // One row serves both tabs, so "goods" and "goods1" share a single entry and can have only one
    // button between them at a time.
    auto goods = row_table<ItemsScrollTreeControl>({"goods", "goods1"}, "/goods/buy_goods", "root/common/@buy_goods",
                                                   &ItemsScrollTreeControl::price, &ItemsScrollTreeControl::on_buy);
    goods.clears_message = true;
    // Clearing the key after a press makes the next refresh rebuild the button even if the same
    // item stays selected at the same price.
    goods.clears_key = true;
    rows.push_back(row(scene, std::move(goods)));

    rows.push_back(std::make_unique<PriceBuyButtonRow<PerformanceScrollTreeControl>>(
        "performances", "/performance/buy_performances", "root/common/@buy_performances",
        &PerformanceScrollTreeControl::selected_item_price));

    auto pets = row_table<PetsScrollTreeControl>({"pets"}, "/pets/buy_pets", "root/common/@buy_pets",
                                                 &PetsScrollTreeControl::selected_item_price,
                                                 &PetsScrollTreeControl::on_buy);
    pets.clears_message = true;
    // A pet already in the scene's list is not offered again; it is looked up by group and name
    // together. Without a scene or a pet list nothing counts as owned, and the pet is offered.
    pets.offered = [scene](PetsScrollTreeControl& shop, const std::string& name) {
        return !scene || !scene->pets || !scene->pets->contains(shop.group_name(), name);
    };
    rows.push_back(row(scene, std::move(pets)));

    auto vehicles = row_table<VehiclesScrollTreeControl>({"vehicles"}, "/vehicles/buy_vehicles",
                                                         "root/common/@buy_vehicles",
                                                         &VehiclesScrollTreeControl::selected_item_price,
                                                         &VehiclesScrollTreeControl::on_buy);
    vehicles.clears_message = true;
    // Only the vehicle the hero uses now is withheld, compared by name alone. Any other one is
    // offered, and so is every one when there is no hero.
    vehicles.offered = [scene](VehiclesScrollTreeControl&, const std::string& name) {
        return !scene || !scene->hero || scene->hero->current_vehicle() != name;
    };
    rows.push_back(row(scene, std::move(vehicles)));

    auto courses = school_table<SkillCoursesScrollTreeControl>({"skill_courses", "skill_courses1", "skill_courses3"},
                                                               "/skill_course/buy_skill_courses", "skill_courses");
    // The course is looked up when the preview is asked for, not when the row is made, so it
    // follows the selection of that moment. A missing catalogue or an unknown item simply previews
    // nothing.
    courses.preview = [scene](SkillCoursesScrollTreeControl& school) {
        if (scene && scene->skill_courses)
            if (const auto course = scene->skill_courses->find_item(school.group_name(), school.selected_item_name()))
                show_param_previews_for_course(*scene, school.group_name(), *course);
    };
    // Three tabs share this row and its one button; `bind` decides which of them the price, the
    // payment state and the lesson come from.
    rows.push_back(row(scene, std::move(courses)));

    auto spells = school_table<SpellsScrollTreeControl>({"spells"}, "/spells/buy_spells", "spells");
    // Same lookup as for the courses, but the helper takes the spell before the group.
    spells.preview = [scene](SpellsScrollTreeControl& school) {
        if (scene && scene->spells)
            if (const auto spell = scene->spells->find_item(school.group_name(), school.selected_item_name()))
                preview_spell_lesson(*scene, *spell, school.group_name());
    };
    rows.push_back(row(scene, std::move(spells)));

    // Foods set no `offered` test, as the same food can be bought again and again, and unlike
    // goods they leave the screen's message alone.
    auto foods = row_table<FoodsScrollTreeControl>({"foods"}, "/food/buy_foods", "root/common/@buy_foods",
                                                   &FoodsScrollTreeControl::selected_item_price,
                                                   &FoodsScrollTreeControl::on_buy);
    // Selected item and price may be the same after a purchase, so the press itself has to ask for
    // the rebuild.
    foods.clears_key = true;
    // The preview concerns morale only, and needs the food to be found in the catalogue under its
    // group and name.
    foods.preview = [scene](FoodsScrollTreeControl& shop) {
        if (scene && scene->foods)
            if (const auto food = scene->foods->find_item(shop.group_name(), shop.selected_item_name()))
                show_morale_preview(*scene, *food);
    };
    rows.push_back(row(scene, std::move(foods)));

    return rows;
}

} // namespace orvel::kiln_game::ash_hollow
