/*
 * Shows a building's vehicles as a grid of buttons, a card with the selected one's data, and a buy
 * button that slides in and out. The constructor creates the controls and reads their designs;
 * on_update() runs init_buttons() when needs_init_ is set, which fills the grid, attaches the
 * controls and makes the first selection. Later selections come from button presses, and buy()
 * acts on selected_. Button frames depend on selected_ and the hero's present vehicle, so a change
 * of either needs a redraw through init_button_() or init_buttons().
 */
#include "sun_vale/screens/shops/VehicleButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/hud/SpotsPanelImageProgressSpot.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvel::kiln_game::sun_vale {

namespace {

const std::string vehicle_manager = "common_property_manager_id";
const logic::ActionId vehicle_money_spent_id("money_spent");
const logic::ActionId vehicle_buyed_id("vehicle_buyed");

bool vehicle_design_mode()
{
    return orvel::kiln::startup_config::design_mode.get();
}

// The window picture with the panel's title drawn over it.
class BackControl : public orvel::kiln::StaticImage
{
public:
    BackControl(const std::string& path, const Scene* scene)
    {
        // Without a scene there is no font loader for the title, so only the picture is drawn.
        if (!scene)
            return;
        auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@building_vehicle"),
                                                     path + "/title/text", vehicle_manager, game_font_loader(*scene));
        title->set_text_style(title_text_style());
        title->register_properties();
        title_.add_spot(title);
    }
    void on_draw(Kiln::Graphics* graphics) override
    {
        orvel::kiln::StaticImage::on_draw(graphics);
        title_.draw(graphics);
    }

private:
    gui::SpotsPanel title_;
};

std::wstring vehicle_price_text(float price)
{
    orvel::TextParams params;
    params.set_float(L"%price%", price);
    return screen_text("root/common/@price", params);
}

} // namespace

// Gives the filled share of a progress bar, held between 0 and 1. A speed of 30 in a range of 20
// to 60 gives 10 / 40 = 0.25; a value below the range gives 0 and one above it 1.
float vehicle_range_ratio(float value, float lowest, float highest)
{
    const float spread = highest - lowest;
    // Written as a negated comparison so that a NaN spread is caught as well as zero and negative
    // ones. If all vehicles have the same speed the spread is 0 and the bar is full, with no
    // division by zero.
    if (!(spread > 0.0f) || !std::isfinite(spread))
        return 1.0f;
    return std::clamp((value - lowest) / spread, 0.0f, 1.0f);
}

VehicleButtonsControl::VehicleButtonsControl(Scene* scene, const std::string& building_name)
    : scene_(scene), building_name_(building_name), path_(game_screen_path("vehicles"))
{
    // Nothing made here is attached yet; init_buttons() joins the controls into one tree: buttons
    // in content_, content_ in view_, view_ in window_.
    window_ = boost::make_shared<BackControl>(path_, scene_);
    view_ = std::make_unique<orvel::kiln::Control>();
    content_ = std::make_unique<orvel::kiln::Control>();
    information_ = boost::make_shared<orvel::kiln::StaticImage>();
    buy_button_ = boost::make_shared<gui::ButtonWithSpots>();
    properties_ = std::make_unique<orvel::kiln::RectanglePropertyHolder>(
        path_, orvel::math::Point2<int>(0, 0), orvel::math::Dimensions2<int>(1024, 768), vehicle_manager);
    window_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(window_.get(), path_ + "/vehicles",
                                                                          vehicle_manager);
    view_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(view_.get(), path_ + "/panel",
                                                                        vehicle_manager);
    information_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(information_.get(),
                                                                               path_ + "/stat", vehicle_manager);
    move_controller_ =
        std::make_unique<MoveControlsController>("root/common/arrive_controllers/common", vehicle_manager);
    settings_.read(*properties_);
    // The panel takes the design's rectangle: its window, card and buy
    // button lie inside it, and a panel of no size would clip them all away.
    set_position(properties_->position());
    set_dimensions(properties_->dimensions());
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    if (const boost::shared_ptr<Kiln::Image> back =
            resources ? resources->image("gui/windows/vehicles_back") : boost::shared_ptr<Kiln::Image>()) {
        if (vehicle_design_mode())
            window_holder_->set_dimensions({back->GetWidth(), back->GetHeight()});
        window_->set_image(back);
    }
    buy_button_->set_callback([this] { buy(); });
}

VehicleButtonsControl::~VehicleButtonsControl()
{
    // Takes the tree apart from the inside out: the buttons first, then content_ from view_ and
    // view_ from window_.
    buttons_.clear();
    content_->detach();
    view_->detach();
}

void VehicleButtonsControl::on_update(float seconds)
{
    ButtonsBuildingScreenControl::on_update(seconds);
    move_controller_->on_update(seconds);
    // The flag is cleared before the call, so a request made while the buttons are being built is
    // kept for the next update.
    if (needs_init_) {
        needs_init_ = false;
        init_buttons();
    }
}

bool VehicleButtonsControl::owns_(const std::string& name) const
{
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    // Both building and name must match, so a vehicle of the same name from another building does
    // not count as owned here. The hero has one vehicle at a time, and buying another ends the
    // ownership of the former.
    return hero && hero->vehicle_group() == building_name_ && hero->vehicle_name() == name;
}

// The card, the buy button and buy() all take the price from here, so what is shown and what is
// charged carry the same discount. Without a hero the catalogue price stands.
float VehicleButtonsControl::price_of_(float price) const
{
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->discounted_price(price, building_name_) : price;
}

void VehicleButtonsControl::init_buttons()
{
    // The buttons were attached by raw pointer, so they are detached before clear() drops the
    // list's references to them.
    for (const auto& [name, data] : buttons_)
        data->button->detach();
    buttons_.clear();
    const auto offset = properties_->value("button_offset", orvel::math::Vector2<int>(0, 0));
    const std::string cols_text = properties_->value("cols", std::string("3"));
    int cols = std::atoi(cols_text.c_str());
    // Text that is not a number reads as 0; at least one column is needed for the modulo and
    // division by cols below.
    if (cols <= 0)
        cols = 1;
    const auto first = view_holder_->value("first_position", orvel::math::Point2<int>(0, 0));
    VehiclesSceneObject* vehicles = scene_ ? scene_->vehicles.get() : nullptr;
    const unsigned count = vehicles ? vehicles->group_item_count(building_name_) : 0;
    int right = 0;
    int bottom = 0;
    std::string first_vehicle;
    for (unsigned n = 0; n < count; ++n) {
        const VehiclesSceneObject::VehiclePtr record = vehicles->item_at(building_name_, n);
        // n still advances past a missing record, so its grid cell stays empty and the later
        // buttons keep their places.
        if (!record)
            continue;
        if (first_vehicle.empty())
            first_vehicle = record->name;
        auto data = boost::make_shared<ButtonData>();
        data->name = record->name;
        data->button = boost::make_shared<gui::ButtonWithSpots>();
        // Has to come before the position is worked out, because init_button_() sets the size that
        // the grid step uses.
        init_button_(*data);
        data->button->set_callback([this, name = record->name] { on_select_vehicle(name, false); });
        data->button->enable_hand_cursor();
        const orvel::math::Dimensions2<int> size = data->button->dimensions();
        const int column = static_cast<int>(n % static_cast<unsigned>(cols));
        const int row = static_cast<int>(n / static_cast<unsigned>(cols));
        const orvel::math::Point2<int> at(first.x + column * (size.width + offset.x),
                                          first.y + row * (size.height + offset.y));
        data->button->set_position(at);
        // The largest right and bottom edges become the size of content_, so it reaches as far as
        // the furthest button even when the last row is short.
        right = std::max(right, at.x + size.width);
        bottom = std::max(bottom, at.y + size.height);
        content_->attach(data->button.get());
        buttons_[record->name] = data;
    }
    content_->set_dimensions({right, bottom});
    view_->attach(content_.get());
    window_->attach(view_.get());
    attach(window_.get());
    attach(information_.get());
    attach(buy_button_.get());
    // The sideways shift of the hidden buy button is the distance from the card's left edge to the
    // window's width. With a width of 1024 and the card at 700 it is 324, so a button resting at
    // 720 hides at 1044. It is set before the selection below, which uses it.
    buy_button_offset_ = {window_width() - information_->position().x, 0};
    // Only the first run selects by itself; a rebuild after a purchase keeps selected_. The hero's
    // vehicle is preferred if it came from this building, otherwise the first listed one is taken,
    // and an empty catalogue selects nothing.
    if (selected_.empty()) {
        const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
        const std::string initial =
            hero && hero->vehicle_group() == building_name_ ? hero->vehicle_name() : first_vehicle;
        if (!initial.empty())
            on_select_vehicle(initial, true);
    }
}

void VehicleButtonsControl::init_button_(ButtonData& data)
{
    orvel::ProfileScope profile("VehicleButtonsControl::init_button");
    const std::string b = path_ + "/button";
    const bool owned = owns_(data.name);
    gui::ButtonWithSpots& button = *data.button;
    // Starts from no spots, as this also redraws buttons that are already in the grid when the
    // selection moves.
    button.remove_spots();
    const auto images = scene_ ? scene_image_loader(*scene_) : boost::shared_ptr<orvel::kiln::ImageLoader>();
    button.add_spot(gui::make_image_button_spot(b + "/back", vehicle_manager, images), 0);
    // Taken before the frame and icon are added, so the back alone sets the button's size and a
    // wider frame does not shift the grid.
    const orvel::math::Point2<int> extent = button.spots_bottom_right();
    // Selection is tested first: an owned vehicle that is also selected shows the selected frame
    // only.
    if (data.name == selected_)
        button.add_spot(gui::make_image_button_spot(b + "/selected_frame", vehicle_manager, images), 0);
    else if (owned)
        button.add_spot(gui::make_image_button_spot(b + "/owned_frame", vehicle_manager, images), 0);
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    const auto icon = [&](const char* suffix) {
        return resources ? resources->image("gui/icons/vehicles/" + data.name + suffix)
                         : boost::shared_ptr<Kiln::Image>();
    };
    button.add_spot(gui::make_image_button_spot(icon("_normal"), icon("_active"), icon("_selected"),
                                                icon("_disabled"), b + "/icon", vehicle_manager, images),
                    0);
    button.set_dimensions({std::max(extent.x, 0), std::max(extent.y, 0)});
}

void VehicleButtonsControl::on_select_vehicle(const std::string& name, bool initial)
{
    orvel::ProfileScope profile("VehicleButtonsControl::on_select_vehicle");
    // Pressing the selected button again ends here, so the card is not drawn anew and the buy
    // button does not move.
    if (name == selected_)
        return;
    // selected_ is emptied before the redraw, so init_button_() gives the former button its owned
    // frame or none.
    if (!selected_.empty()) {
        const std::string before = selected_;
        selected_.clear();
        if (const auto it = buttons_.find(before); it != buttons_.end())
            init_button_(*it->second);
    }
    selected_ = name;
    VehiclesSceneObject* vehicles = scene_ ? scene_->vehicles.get() : nullptr;
    const VehiclesSceneObject::VehiclePtr record = vehicles ? vehicles->find_item(building_name_, name) : nullptr;

    const std::string s = path_ + "/stat";
    const float price = record ? price_of_(record->price) : 0.0f;
    if (record && scene_) {
        const auto images = scene_image_loader(*scene_);
        const auto fonts = game_font_loader(*scene_);
        // The card is composed in a local panel and painted once into a picture, so later frames
        // draw one image instead of all the spots.
        gui::SpotsPanel panel;
        panel.add_spot(gui::make_spots_panel_image_spot(s + "/back", vehicle_manager, images));
        // Only the back has been added at this point, so it fixes the picture's size; parts of the
        // texts and bars beyond it are cut off.
        orvel::math::Point2<int> corner;
        panel.spots_bottom_right(corner);
        const std::pair<const char*, std::wstring> texts[] = {
            {"/vehicle_name", screen_text("root/vehicle_names/@" + name)},
            {"/price_text", screen_text("root/common/@price_only_text")},
            {"/speed_text", screen_text("root/common/@speed_text")},
            {"/fun_fuctor_text", screen_text("root/common/@fun_fuctor_text")},
            {"/price", vehicle_price_text(price)},
        };
        for (const auto& [node, text] : texts)
            panel.add_spot(gui::make_spots_panel_text_spot(text, s + node, vehicle_manager, fonts));
        speed_ratio_ = vehicle_range_ratio(record->speed, vehicles->min_speed(), vehicles->max_speed());
        fun_ratio_ = vehicle_range_ratio(record->fun_factor, vehicles->min_fun_factor(), vehicles->max_fun_factor());
        panel.add_spot(make_spots_panel_image_progress_spot(s + "/speed_progress", vehicle_manager, images,
                                                            speed_ratio_));
        panel.add_spot(make_spots_panel_image_progress_spot(s + "/fun_factor_progress", vehicle_manager, images,
                                                            fun_ratio_));
        boost::shared_ptr<Kiln::MemoryImage> picture;
        // A back without extent creates no bitmap, and information_ then gets a null image.
        if (corner.x > 0 && corner.y > 0) {
            picture = boost::make_shared<Kiln::MemoryImage>();
            picture->Create(corner.x, corner.y);
            picture->ClearBits();
            Kiln::Graphics graphics(picture.get());
            panel.draw(&graphics);
            if (vehicle_design_mode())
                information_holder_->set_dimensions({corner.x, corner.y});
        }
        information_->set_image(picture);
    }

    if (owns_(name)) {
        move_controller_->hide("buy_button");
    } else {
        const std::string u = path_ + "/buy";
        // The slide starts only if the button was never registered, is hidden or is on its way
        // out. When it is already in view, moving to another vehicle that is not owned changes its
        // texts and price without a new slide.
        const bool slide_in = !move_controller_->record("buy_button") || move_controller_->is_hidden("buy_button") ||
                              move_controller_->is_hiding("buy_button");
        buy_button_->remove_spots();
        const auto images = scene_ ? scene_image_loader(*scene_) : boost::shared_ptr<orvel::kiln::ImageLoader>();
        const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
        buy_button_->add_spot(gui::make_image_button_spot(u + "/back", vehicle_manager, images), 0);
        const orvel::math::Point2<int> extent = buy_button_->spots_bottom_right();
        buy_button_->add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@buy_vehicle"),
                                                                      u + "/text", vehicle_manager, fonts, true),
                              0);
        buy_button_->add_spot(
            boost::make_shared<gui::TextButtonSpot>(vehicle_price_text(price), u + "/price", vehicle_manager, fonts,
                                                    true),
            0);
        const orvel::math::Dimensions2<int> size(std::max(extent.x, 0), std::max(extent.y, 0));
        buy_button_->set_dimensions(size);
        auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(buy_button_.get(), u,
                                                                             buy_button_->position(), size,
                                                                             vehicle_manager);
        // The button keeps the holder, as the local pointer ends with this block.
        buy_button_->set_keep_alive(holder);
        if (vehicle_design_mode())
            holder->set_dimensions(size);
        if (slide_in) {
            const orvel::math::Point2<int> shown = buy_button_->position();
            const orvel::math::Point2<int> hidden(shown.x + buy_button_offset_.x, shown.y + buy_button_offset_.y);
            move_controller_->add_control("buy_button", buy_button_, shown, hidden);
            // The first selection leaves the button at its shown place; later ones put it at the
            // hidden place and let it slide in.
            if (!initial) {
                buy_button_->set_position(hidden);
                move_controller_->show("buy_button");
            }
        }
    }
    // Done last, once selected_ holds the new name, so the pressed button gets the selected frame.
    if (const auto it = buttons_.find(name); it != buttons_.end())
        init_button_(*it->second);
}

void VehicleButtonsControl::buy()
{
    VehiclesSceneObject* vehicles = scene_ ? scene_->vehicles.get() : nullptr;
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    // Looked up again from selected_, which is empty until something is selected; then, or without
    // a hero, the press does nothing.
    const VehiclesSceneObject::VehiclePtr record =
        vehicles ? vehicles->find_item(building_name_, selected_) : nullptr;
    if (!record || !hero)
        return;
    if (owns_(selected_)) {
        show_message(screen_text("root/common/@already_exist"));
        return;
    }
    const float price = price_of_(record->price);
    // Having exactly the price is enough: 120 less 120 is 0, which is not below 0.
    if (hero->params.money - price < 0) {
        show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    show_message(std::wstring());
    // The bonus stops at the hero's effective maximum: 95 with a bonus of 10 and a maximum of 100
    // gives 100.
    hero->params.morale = std::min(hero->params.morale + vehicles->morale_bonus, hero->effective_max_morale());
    hero->params.accumulate_increase(hero->params.money - price);
    hero->set_vehicle(building_name_, selected_);
    // Sent after the hero's values have changed, so receivers find the new vehicle already set. A
    // scene without a dispatcher still completes the purchase.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_)) {
        dispatcher->dispatch(NameValueAction(vehicle_money_spent_id, building_name_, price));
        dispatcher->dispatch(NamePairAction(vehicle_buyed_id, building_name_, selected_));
    }
    // The grid is rebuilt in the next on_update(), which takes the owned frame off the vehicle the
    // hero had before.
    needs_init_ = true;
    request_close();
}

} // namespace orvel::kiln_game::sun_vale
