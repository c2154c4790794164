/*
 * Builds one child control per catalogue item of a group; each child draws its stock count, sells
 * one or seven pieces and shows a tooltip under the cursor. The count buttons call buy, which
 * checks money, then furniture, before it changes the hero and the stock and tells the scene's
 * dispatcher. Buttons, tooltip and charge all take their price from piece_price, so one discount
 * rule serves them. The tooltip delay links three paths: buy sets it, on_update runs it down, and
 * handle opens no tooltip until it is zero. Children reach the scene through their panel.
 */
#include "sun_vale/screens/SuperMarketButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const market_manager = "common_property_manager_id";
const logic::ActionId market_money_spent_id("money_spent");
const logic::ActionId market_item_buyed_id("super_market_item_buyed");

// Gives a null image when there is no scene or no resources object, so callers can pass the result
// on without a check of their own.
boost::shared_ptr<Kiln::Image> market_image(const Scene* scene, const std::string& name)
{
    const auto resources = scene ? scene_resources(*scene) : nullptr;
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

} // namespace

SuperMarketButtonsControl::SuperMarketButtonsControl(const std::string& group_name, Scene* scene)
    : scene_(scene), group_name_(group_name)
{
    const std::string path = game_screen_path("super_market");
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, path, orvel::math::Point2<int>(0, 0), orvel::math::Dimensions2<int>(window_width(), window_height()),
        market_manager);
    // The settings are read through properties_, so the holder has to exist by now.
    settings_.read(*properties_);
    const SuperMarketSceneObject* market = scene_ ? scene_->super_market.get() : nullptr;
    const unsigned count = market ? market->group_item_count(group_name_) : 0u;
    for (unsigned i = 0; i < count; ++i) {
        // A catalogue slot may be empty and is skipped, so there can be fewer controls than
        // group_item_count reports. Without a scene or a market the count is 0 and the panel gets
        // no items.
        const SuperMarketSceneObject::ItemPtr item = market->item_at(group_name_, i);
        if (!item)
            continue;
        auto control = boost::make_shared<ItemControl>(path, item.get(), this, group_name_, market_manager);
        // Attaching passes a raw pointer; the shared pointer stored in item_controls_ on the next
        // line is what keeps the control alive.
        attach(control.get());
        item_controls_.push_back(control);
    }
}

SuperMarketButtonsControl::~SuperMarketButtonsControl()
{
    // A shared pointer copied from item_controls() could outlive this panel, so each item is
    // detached explicitly instead of relying on its destruction.
    for (const auto& control : item_controls_)
        control->detach();
}

// Keeps plain pointers to the catalogue item and the panel, so both must outlive this control. The
// item is dereferenced at once for its name and must not be null; a null panel is tolerated and
// leaves the control without item spots, buttons or title.
SuperMarketButtonsControl::ItemControl::ItemControl(const std::string& panel_path,
                                                    const SuperMarketSceneObject::ItemDataProp* item,
                                                    SuperMarketButtonsControl* panel, const std::string& group_name,
                                                    const std::string& manager_id)
    : panel_(panel), item_(item), panel_path_(panel_path), group_name_(group_name)
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, panel_path_ + "/items/positions/" + item_->name, manager_id);
    refresh_spots();
    setup_count_button(count_1_button_, 1);
    setup_count_button(count_7_button_, 7);
    if (Scene* scene = panel_ ? panel_->scene() : nullptr) {
        // The title has its own spots panel because refresh_spots clears spots_ after every
        // purchase and would take the title with it.
        auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@building_alchemy_potion"),
                                                     panel_path_ + "/title/text", market_manager,
                                                     game_font_loader(*scene));
        title->set_text_style("root/common/text_styles/title");
        title_spots_.add_spot(title);
    }
}

SuperMarketButtonsControl::ItemControl::~ItemControl()
{
    tooltip_.reset();
    count_1_button_.detach();
    count_7_button_.detach();
}

// The discount depends on the building, so the hero is asked with the panel's building name.
// Without a hero the plain catalogue price is returned. The result is for one piece; callers
// multiply it by the count.
float SuperMarketButtonsControl::ItemControl::piece_price() const
{
    Scene* scene = panel_ ? panel_->scene() : nullptr;
    const HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
    return hero ? hero->discounted_price(item_->price, panel_->building_name()) : item_->price;
}

void SuperMarketButtonsControl::ItemControl::refresh_spots()
{
    // Clearing comes before the scene check, so a control without a scene ends up with no old
    // spots. Rebuilding from scratch also keeps a repeated call from stacking a second count text
    // over the first.
    spots_.clear();
    Scene* scene = panel_ ? panel_->scene() : nullptr;
    if (!scene)
        return;
    const auto images = scene_image_loader(*scene);
    spots_.add_spot(gui::make_spots_panel_image_spot(panel_path_ + "/items/common/back", market_manager, images));
    spots_.add_spot(gui::make_spots_panel_image_spot(
        market_image(scene, "gui/icons/super_market/" + group_name_ + "/" + item_->name),
        panel_path_ + "/items/common/icon", market_manager, images));
    const SuperMarketSceneObject* market = scene->super_market.get();
    orvel::TextParams params;
    params.set_int(L"%count%", market ? market->stock_count(group_name_, item_->name) : 0);
    // The text is kept as a member as well as in the spot, so that count_text() can report what is
    // displayed.
    count_text_ = screen_text("root/building_screens/super_market/@count", params);
    spots_.add_spot(gui::make_spots_panel_text_spot(count_text_, panel_path_ + "/items/common/count_text",
                                                    market_manager, game_font_loader(*scene)));
}

// Fills one buy button from the design node "count_" plus the count, so count 7 reads
// "/buttons/count_7". Old spots are removed first, which lets the button be set up again without
// doubling them.
void SuperMarketButtonsControl::ItemControl::setup_count_button(gui::ButtonWithSpots& button, unsigned count)
{
    button.remove_spots();
    Scene* scene = panel_ ? panel_->scene() : nullptr;
    if (!scene)
        return;
    const std::string path = panel_path_ + "/buttons/count_" + std::to_string(count);
    const auto images = scene_image_loader(*scene);
    const auto fonts = game_font_loader(*scene);
    button.add_spot(gui::make_image_button_spot(path + "/back", market_manager, images), 0);
    // The corners are taken while the back is the only spot, so the size given to the holder in
    // design mode is that of the back, not widened by the icon or texts added below.
    const orvel::math::Point2<int> bottom_right = button.spots_bottom_right();
    const orvel::math::Point2<int> top_left = button.spots_top_left();
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(&button, path, market_manager);
    // The holder is a local shared pointer that works on the button; handing it to the button
    // keeps it alive after this method returns.
    button.set_keep_alive(holder);
    if (orvel::kiln::startup_config::design_mode.get())
        holder->set_dimensions({bottom_right.x - top_left.x, bottom_right.y - top_left.y});
    button.add_spot(gui::make_image_button_spot(path + "/icon", market_manager, images), 0);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(
                        screen_text("root/building_screens/super_market/@button_" + std::to_string(count)),
                        path + "/text", market_manager, fonts, true),
                    0);
    orvel::TextParams price;
    // The total is multiplied out before rounding. At 1.4 a piece, seven pieces are rounded from
    // 9.8, while rounding the piece first would give 7.
    price.set_int(L"%price%", round_for_text(piece_price() * static_cast<float>(count)));
    (count == 7 ? price_7_text_ : price_1_text_) = screen_text("root/common/@price", price);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", price), path + "/price",
                                                            market_manager, fonts, true),
                    0);
    // Capturing this is sound because the button is a member of this control and cannot outlive
    // it.
    button.set_callback([this, count] { buy(count); });
    attach(&button);
}

// An item that needs no furniture passes even without a scene. Otherwise a missing furniture
// catalogue counts as not installed, and every listed name must be found in the item's one
// furniture group.
bool SuperMarketButtonsControl::ItemControl::furnitures_installed() const
{
    if (item_->furnitures.empty())
        return true;
    Scene* scene = panel_ ? panel_->scene() : nullptr;
    const FurnituresSceneObject* furnitures = scene ? scene->furnitures.get() : nullptr;
    if (!furnitures)
        return false;
    for (const std::string& name : item_->furnitures)
        if (!furnitures->contains(item_->requiered_furniture_group, name))
            return false;
    return true;
}

void SuperMarketButtonsControl::ItemControl::buy(unsigned count)
{
    Scene* scene = panel_ ? panel_->scene() : nullptr;
    HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
    // The delay is set before any check, so a refused purchase hides the tooltip just as a
    // successful one does, and the message is not covered at once by the next cursor move.
    tooltip_delay_ = 1.0f;
    tooltip_.reset();
    if (!hero)
        return;
    const float total = piece_price() * static_cast<float>(count);
    const float left = hero->params.money - total;
    // Spending the last coin is allowed: with 70 in hand and seven pieces at 10, left is 0 and the
    // purchase goes on; with 69 it is -1 and is refused. Money is tested before furniture, so when
    // both fail the player sees the money message.
    if (left < 0) {
        panel_->show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    if (!furnitures_installed()) {
        panel_->show_message(screen_text("root/common/@some_furnitures_needed"));
        return;
    }
    panel_->show_message(L"");
    hero->params.accumulate_increase(left);
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene);
    if (dispatcher)
        dispatcher->dispatch(NameValueAction(market_money_spent_id, group_name_, total));
    // The stock grows before the item action is dispatched and before refresh_spots reads it
    // again, so listeners and the count text both see the new number.
    if (SuperMarketSceneObject* market = scene->super_market.get())
        market->stock[group_name_][item_->name] += static_cast<std::int32_t>(count);
    if (dispatcher)
        dispatcher->dispatch(NamePairAction(market_item_buyed_id, group_name_, item_->name));
    refresh_spots();
}

orvel::kiln::AcceptResult SuperMarketButtonsControl::ItemControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_cursor_events(event);
}

// Opens the tooltip on a cursor move inside the control and drops it on a move outside. Moves
// inside return true even while the delay holds the tooltip back; everything else returns false.
orvel::kiln::HandleResult SuperMarketButtonsControl::ItemControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!move)
        return false;
    if (!inside(move->position())) {
        // Leaving the item also ends the delay, so coming back within the second after a purchase
        // shows the tooltip at once.
        tooltip_delay_ = 0;
        tooltip_.reset();
        return false;
    }
    if (tooltip_ || tooltip_delay_ != 0)
        return true;
    show_tooltip();
    return true;
}

void SuperMarketButtonsControl::ItemControl::show_tooltip()
{
    Scene* scene = panel_ ? panel_->scene() : nullptr;
    if (!scene)
        return;
    const std::string t = panel_path_ + "/tooltip";
    const auto fonts = game_font_loader(*scene);
    gui::SpotsPanel spots;
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/super_market_item_names/@" + item_->name),
                                                   t + "/title", market_manager, fonts));
    orvel::TextParams price;
    price.set_int(L"%price%", round_for_text(piece_price()));
    spots.add_spot(
        gui::make_spots_panel_text_spot(screen_text("root/common/@price", price), t + "/price", market_manager, fonts));
    orvel::TextParams info;
    info.set_int(L"%morale%", round_for_text(item_->morale));
    info.set_int(L"%magic_units%", round_for_text(item_->magic_units));
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/building_screens/super_market/info/@info", info),
                                                   t + "/info", market_manager, fonts));
    orvel::kiln::KilnPropertyHolder node(t, market_manager);
    if (!item_->furnitures.empty()) {
        spots.add_spot(gui::make_spots_panel_text_spot(
            screen_text("root/building_screens/super_market/info/@requirements_text"), t + "/requirements_text",
            market_manager, fonts));
        const int step = read_int(node, "requierements_offset_y", 20);
        const FurnituresSceneObject* furnitures = scene->furnitures.get();
        const auto images = scene_image_loader(*scene);
        int y = 0;
        // Each required furniture takes one row: name and check box share the offset y, which
        // grows by step. With a step of 20 the rows lie at 0, 20 and 40.
        for (const std::string& name : item_->furnitures) {
            auto text = gui::make_spots_panel_text_spot(screen_text("root/furniture_names/@" + name),
                                                        t + "/required_furnitures", market_manager, fonts);
            text->set_offset({0, y});
            spots.add_spot(text);
            const bool installed = furnitures && furnitures->contains(item_->requiered_furniture_group, name);
            auto check = gui::make_spots_panel_image_spot(
                market_image(scene, std::string("gui/tooltips/") + (installed ? "positive" : "negative")),
                t + "/check_box", market_manager, images);
            check->set_offset({0, y});
            spots.add_spot(check);
            y += step;
        }
    }
    tooltip_ = make_info_tooltip(spots, *scene);
    if (!tooltip_)
        return;
    // The design gives the tooltip's bottom centre, while set_position is passed a corner worked
    // out from the finished size. For a 200 by 100 tooltip and the default (512, 384) that is
    // (412, 284).
    const orvel::math::Point2<int> bottom = node.value("center_bottom_pos", orvel::math::Point2<int>(512, 384));
    const orvel::math::Dimensions2<int> size = tooltip_->dimensions();
    tooltip_->set_position({bottom.x - size.width / 2, bottom.y - size.height});
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene))
        dispatcher->dispatch(AttachControlEvent(tooltip_.get(), 2, 0));
}

void SuperMarketButtonsControl::ItemControl::on_update(float seconds)
{
    if (tooltip_delay_ > 0) {
        tooltip_delay_ -= seconds;
        // An overshoot is cut back to exactly 0, since handle compares the delay with 0: 0.01 left
        // minus a 0.016 frame would otherwise stay at -0.006 and block the tooltip.
        if (tooltip_delay_ < 0)
            tooltip_delay_ = 0;
    }
}

void SuperMarketButtonsControl::ItemControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    spots_.draw(graphics);
    title_spots_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
