/*
 * Shows the price of one furniture variant beside a buy button and passes presses on to an action
 * set from outside. The constructor builds the button and ties the panel's size to its design
 * entry. After that, set_item fills in the price and the place, replacing the objects that hold
 * them. The button is an attached child, while the price text is drawn by the panel itself. The
 * look of the price is settled during set_item, so it does not follow later changes of the hero's
 * money.
 */
#include "ash_hollow/home/screen/BuyFurnituresInfoControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/home/screen/HomeFurnitures.h"
#include "ash_hollow/screens/PopupKit.h"
#include "game/gui/common/NameNumbers.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/fonts/TextSpot.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <memory>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string info_path = BuyFurnituresInfoControl::design_path;

} // namespace

struct BuyFurnituresInfoControl::Impl
{
    BuyFurnituresInfoControl* control = nullptr;
    sun_vale::Scene* scene = nullptr;
    std::string group;
    std::string item;
    boost::function<void()> buy_callback;
    std::unique_ptr<gui::ButtonWithSpots> buy_button;
    std::unique_ptr<orvel::kiln::TextSpotProp> price_spot;
    // Keeps the constructor's design holder, which carries the size updater, from being released
    // when the constructor returns.
    std::vector<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> kept_holders;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> position_holder;
    std::string price_look;
    std::string position_path;

    // Uses both control and scene, so they must be set before this is called.
    void build_buy_button()
    {
        buy_button = std::make_unique<gui::ButtonWithSpots>();
        const std::string path = info_path + "/buy";
        buy_button->set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
            buy_button.get(), path, texts::common_property_manager_id));
        buy_button->add_spot(
            gui::make_image_button_spot(path + "/back", texts::common_property_manager_id, scene_images(scene)), 0);
        buy_button->add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/common/@buy_furniture"),
                                                        path + "/title", texts::common_property_manager_id,
                                                        scene_fonts(scene)),
                             0);
        buy_button->set_callback([this] { on_buy(); });
        control->attach(buy_button.get());
    }

    void on_buy()
    {
        // Calling an empty boost::function throws, so a press before an action is set has to be
        // ignored here.
        if (buy_callback)
            buy_callback();
    }

    void set_dimensions(const orvel::math::Dimensions2<int>& dimensions) { control->set_dimensions(dimensions); }
};

BuyFurnituresInfoControl::BuyFurnituresInfoControl(orvel::kiln::Control* owner, sun_vale::Scene* scene)
    : impl_(new Impl)
{
    impl_->control = this;
    impl_->scene = scene;
    impl_->build_buy_button();
    auto holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(info_path, texts::common_property_manager_id);
    Impl* impl = impl_;
    // The updater holds a raw pointer to the struct, which is why the destructor clears the
    // holders before deleting it.
    holder->value("dimensions", orvel::math::Dimensions2<int>(0, 0),
                  orvel::properties::make_property_value_updater<orvel::math::Dimensions2<int>>(
                      [impl](const orvel::math::Dimensions2<int>& size) { impl->set_dimensions(size); }));
    impl_->kept_holders.push_back(holder);
    if (owner)
        owner->attach(this);
}

BuyFurnituresInfoControl::~BuyFurnituresInfoControl()
{
    // The holders refer to this control or its struct, so they are released while both still
    // exist.
    impl_->position_holder.reset();
    impl_->kept_holders.clear();
    impl_->price_spot.reset();
    impl_->buy_button.reset();
    impl_->buy_callback.clear();
    delete impl_;
}

void BuyFurnituresInfoControl::on_update(float) {}

void BuyFurnituresInfoControl::on_draw(Kiln::Graphics* graphics)
{
    // There is no spot until a catalogued item has been set, and until then the panel draws no
    // text.
    if (impl_->price_spot && impl_->price_spot->spot())
        impl_->price_spot->spot()->draw(graphics);
}

void BuyFurnituresInfoControl::set_item(const std::string& item, const std::string& group)
{
    impl_->group = group;
    impl_->item = item;
    sun_vale::FurnituresSceneObject* catalogue = impl_->scene ? impl_->scene->furnitures.get() : nullptr;
    const auto record = catalogue ? catalogue->find_item(group, item) : nullptr;
    // The item and group above have changed even when no record is found, so item() can name a
    // piece whose price is not the one shown.
    if (record) {
        const sun_vale::HeroSceneObject* hero = impl_->scene->hero.get();
        // Without a hero the money counts as 0 and the price stays undiscounted, so a price above
        // 0 gets the no-money look.
        const float money = hero ? hero->money() : 0.0f;
        const float price = hero ? hero->discounted_price(record->price, group) : record->price;
        // An equal price is affordable, in line with the check made on purchase: with 30 held, a
        // price of 30 gives "/price" and 31 gives "/price_no_money".
        impl_->price_look = info_path + (price <= money ? "/price" : "/price_no_money");
        // Released first, because the assignment alone would build the new spot on this control
        // while the old one still existed.
        impl_->price_spot.reset();
        impl_->price_spot = std::make_unique<orvel::kiln::TextSpotProp>(
            this, impl_->price_look, scene_fonts(impl_->scene), "root/common/@furniture_price",
            texts::lang_property_manager_id, texts::common_property_manager_id);
        orvel::TextParams params;
        params.set_float(L"%price%", price);
        impl_->price_spot->spot()->set_text(sun_vale::screen_text("root/common/@furniture_price", params));
    }
    std::string sub_group = item;
    // Without the number, the variants of one sub-group share a single position entry. This part
    // also runs for an item the catalogue lacks, so the panel moves even when its price stays.
    strip_trailing_number(sub_group);
    impl_->position_path = info_path + "/positions/" + sub_group;
    impl_->position_holder.reset();
    impl_->position_holder = std::make_unique<orvel::kiln::PropertyControlHolder>(this, impl_->position_path,
                                                                                  texts::common_property_manager_id);
}

void BuyFurnituresInfoControl::set_buy_callback(const boost::function<void()>& callback)
{
    // Replaces the former action. Passing an empty function makes later presses do nothing.
    impl_->buy_callback = callback;
}

const std::string& BuyFurnituresInfoControl::item() const
{
    return impl_->item;
}

const std::string& BuyFurnituresInfoControl::price_look() const
{
    return impl_->price_look;
}

std::wstring BuyFurnituresInfoControl::price_text() const
{
    return impl_->price_spot && impl_->price_spot->spot() ? impl_->price_spot->spot()->text() : std::wstring();
}

const std::string& BuyFurnituresInfoControl::position_path() const
{
    return impl_->position_path;
}

gui::ButtonWithSpots& BuyFurnituresInfoControl::buy_button()
{
    return *impl_->buy_button;
}

} // namespace orvel::kiln_game::ash_hollow
