/*
 * Offers furniture variants on a composed home picture and carries out the purchase. The
 * constructor prepares the picture, the pivot and the info panel, then selects the starting
 * variant. A pivot press finds the next variant for sale, and select_item switches the picture,
 * the panel, its buy action and the tooltip to it together. The panel's button leads back to buy,
 * which checks the money, records the purchase and then reports it. Picture indexes count from 0
 * while variant numbers count from 1, so going from one to the other adds or subtracts one.
 */
#include "ash_hollow/home/screen/BuyFurnituresControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/home/screen/BuyFurnituresInfoControl.h"
#include "ash_hollow/home/screen/FurnitureTooltip.h"
#include "ash_hollow/home/screen/HomeFurnitures.h"
#include "ash_hollow/home/screen/HomePivots.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/PopupKit.h"
#include "game/core/ActionDispatcher.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

#include <memory>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string buy_path = BuyFurnituresControl::design_path;
// Built from buy_path, so it must stay below it: these strings are initialised in the order they
// are written.
const std::string buy_tooltip_path = buy_path + "/tooltip";

} // namespace

struct BuyFurnituresControl::Impl
{
    // Dereferences the scene's catalogue at once, so both the scene and its furnitures must exist
    // before the control is made.
    Impl(BuyFurnituresControl* owner_, AHScene* scene_, const std::string& group_, const std::string& item_)
        : owner(owner_), scene(scene_), group(group_), item(item_), furnitures(*scene_->furnitures)
    {
    }

    BuyFurnituresControl* owner = nullptr;
    AHScene* scene = nullptr;
    std::string group;
    std::string item;
    BoughtCallback on_bought;
    sun_vale::SubjectImage home_image;
    HomeFurnitures furnitures;
    std::unique_ptr<HomePivots> pivots;
    std::unique_ptr<BuyFurnituresInfoControl> info;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip;

    sun_vale::FurnituresSceneObject& catalogue() const { return *scene->furnitures; }

    // A disabled entry counts only for its own group and is overridden by the force flag. The flag
    // does not help an item the catalogue already contains: that one is not for sale.
    bool is_available(const std::string& name, const std::string& in_group) const
    {
        const auto& disabled = scene->disabled_scroll_items();
        const auto listed = disabled.find(in_group);
        const bool enabled =
            scene->force_enable_scroll_items() || listed == disabled.end() || !listed->second.count(name);
        return enabled && !catalogue().contains(in_group, name);
    }

    unsigned available_count(const std::string& sub_group, const std::string& in_group) const
    {
        unsigned count = 0;
        for (const std::string& name : catalogue().items_of_sub_group(in_group, sub_group))
            count += is_available(name, in_group);
        return count;
    }

    // Starts from the index the picture shows now, so repeated presses move on from the last
    // offer. The test for index 2 asks about variant number 3. A result of -1 means nothing is for
    // sale, and callers must check for it.
    int next_available_index(const std::string& sub_group) const
    {
        return next_variant_index(home_image.part_set(sub_group), home_image.part_set_count(sub_group),
                                  [this, &sub_group](int index) {
                                      return is_available(variant_name(sub_group, index + 1), group);
                                  });
    }

    void on_pivot_pressed(const std::string& sub_group)
    {
        const int index = next_available_index(sub_group);
        if (index != -1)
            select_item(index, sub_group);
    }

    void select_item(int index, const std::string& sub_group)
    {
        home_image.set_part_set(sub_group, index);
        const int number = index + 1;
        // The number is captured by value, so a press buys the variant selected here. Index 2
        // binds variant number 3, and the next selection replaces the action.
        info->set_buy_callback([this, sub_group, number] { buy(sub_group, number); });
        info->set_item(variant_name(sub_group, number), furnitures.find_group(sub_group));
        info->set_visible(true);
        show_item_tooltip(variant_name(sub_group, number));
    }

    void show_item_tooltip(const std::string& name)
    {
        // Dropped before the lookup, so an item without a record does not keep the tooltip of the
        // previous variant.
        tooltip.reset();
        const auto record = furnitures.tooltip_item(name);
        if (!record)
            return;
        std::string sub_group;
        int number = 0;
        split_variant(name, sub_group, number);
        orvel::kiln::KilnPropertyHolder design(buy_tooltip_path, texts::common_property_manager_id);
        // The key is the group's name plus "_position", so the sub-groups of one group share a
        // tooltip place. Without such an entry the place is 0, 0.
        const auto position = design.value(furnitures.find_group(sub_group) + "_position",
                                           orvel::math::Point2<int>(0, 0));
        tooltip = make_furniture_tooltip(*scene, buy_tooltip_path, *record, FurnitureTooltipKind::buying);
        if (!tooltip)
            return;
        tooltip->set_position(position);
        owner->attach(tooltip.get());
    }

    void buy(const std::string& sub_group, int number)
    {
        const std::string name = variant_name(sub_group, number);
        const auto record = catalogue().find_item(group, name);
        sun_vale::HeroSceneObject* hero = scene->hero.get();
        if (!record || !hero)
            return;
        const float price = hero->discounted_price(record->price, group);
        const float rest = hero->params.money - price;
        // A price equal to the money passes: 50 held and 50 asked leaves 0. With 60 asked the rest
        // is -10, and the purchase stops before the money or the catalogue is touched.
        if (rest < 0) {
            if (const auto messages = scene->messages())
                messages->show_text(sun_vale::screen_text("root/common/@not_enough_money"));
            if (const auto hud = boost::dynamic_pointer_cast<AHInterfaceSceneObject>(scene->interface))
                hud->blink_money();
            return;
        }
        hero->params.accumulate_increase(rest);
        if (record->inventory) {
            const std::string stored = group + "_" + name;
            if (scene->inventory)
                scene->inventory->add_item(boost::make_shared<sun_vale::InventoryItemSceneObject>(stored, stored),
                                           false);
        } else {
            // Owning and placing are separate records. The piece joins the owned ones and then
            // takes the one place its sub-group has, replacing the name held there.
            catalogue().add_owned(group, name);
            catalogue().placed_items[sub_group] = name;
        }
        if (record->buy_once)
            catalogue().bought_once_items[group].insert(name);
        // Both actions are skipped when the scene has no dispatcher. The first carries the
        // discounted price, not the catalogue's.
        if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene)) {
            dispatcher->dispatch(sun_vale::NameValueAction(logic::ActionId("money_spent"), scene->current_building,
                                                           price));
            dispatcher->dispatch(sun_vale::NamePairAction(logic::ActionId("furniture_buyed"), group, name));
        }
        // Asked after the purchase is recorded, because availability reads the catalogue. When
        // nothing is left to offer, the panel and the pivot are hidden together.
        if (next_available_index(sub_group) == -1) {
            info->hide();
            pivots->hide(sub_group);
        }
        // Comes last, so the owner hears of the purchase when the records, the panel and the pivot
        // have already been updated.
        if (on_bought)
            on_bought(group, name);
    }
};

BuyFurnituresControl::BuyFurnituresControl(AHScene* scene, const std::string& group, const std::string& item)
    : impl_(new Impl(this, scene, group, item))
{
    Impl& d = *impl_;
    const auto images = scene_images(scene);
    d.home_image.create(home_folder, "home", "home", images.get());
    d.furnitures.apply_part_sets(d.home_image);
    // The callback holds the raw struct pointer and uses the info panel, which is made further
    // down, so it must not run before the constructor has finished.
    d.pivots = std::make_unique<HomePivots>(this, scene, buy_path + "/pivot",
                                            [impl = impl_](const std::string& sub_group) {
                                                impl->on_pivot_pressed(sub_group);
                                            });
    std::string chosen = item;
    int number = 0;
    const bool numbered = split_variant(item, chosen, number);
    // A group without an entry gives an empty list instead of making at() throw. Only the chosen
    // sub-group can get a pivot, and it gets none when no variant of it is for sale.
    for (const std::string& sub_group : d.furnitures.sub_groups_by_group().count(group)
                                            ? d.furnitures.sub_groups_by_group().at(group)
                                            : std::vector<std::string>())
        if (sub_group == chosen && d.available_count(sub_group, d.furnitures.group_by_sub_group(sub_group)) != 0)
            d.pivots->make(sub_group);
    d.info = std::make_unique<BuyFurnituresInfoControl>(this, scene);
    d.info->hide();
    // The panel must exist by now, because select_item writes to it. Number 3 becomes index 2. An
    // item without a number leaves the panel hidden until a pivot press selects a variant.
    if (!item.empty() && numbered)
        d.select_item(number - 1, chosen);
}

BuyFurnituresControl::~BuyFurnituresControl()
{
    // The children go first, while the control they were made on and the struct their callbacks
    // point to still exist.
    impl_->tooltip.reset();
    impl_->pivots.reset();
    impl_->info.reset();
    delete impl_;
}

void BuyFurnituresControl::on_update(float) {}

void BuyFurnituresControl::on_draw(Kiln::Graphics* graphics)
{
    // The image is requested again on each draw, so a part changed by select_item shows the next
    // time the control is drawn.
    orvel::kiln::draw_image(impl_->home_image.create_image(), graphics, 0, 0);
}

void BuyFurnituresControl::set_on_bought(const BoughtCallback& callback)
{
    impl_->on_bought = callback;
}

sun_vale::SubjectImage& BuyFurnituresControl::home_image()
{
    return impl_->home_image;
}

BuyFurnituresInfoControl& BuyFurnituresControl::info()
{
    return *impl_->info;
}

const BuyFurnituresControl::Pivots& BuyFurnituresControl::pivots() const
{
    return impl_->pivots->buttons();
}

const boost::shared_ptr<orvel::kiln::Tooltip>& BuyFurnituresControl::item_tooltip() const
{
    return impl_->tooltip;
}

bool BuyFurnituresControl::is_available(const std::string& item, const std::string& group) const
{
    return impl_->is_available(item, group);
}

} // namespace orvel::kiln_game::ash_hollow
