/*
 * Shows priced item buttons over a back image and routes a press to the derived class's buy. A
 * derived panel takes a grid from grid(), passes it to add_item_button for each item and finishes
 * with show_grid, which sizes the content from what was placed. Tooltips and message boxes are
 * owned here but shown by dispatching an event with a plain pointer to them. A closed message box
 * is released on the next update.
 */
#include "sun_vale/screens/panels/PricedItemsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/ShopPanelKit.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const priced_manager = "common_property_manager_id";

} // namespace

// Without a scene only the design settings are read; the back image and the title stay absent, and
// on_draw copes with that.
PricedItemsControl::PricedItemsControl(const std::string& group_name, Scene* scene, const std::string& design,
                                       const std::string& back_image, const std::string& title)
    : scene_(scene), group_name_(group_name), path_(design)
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, priced_manager);
    panel_properties_ =
        std::make_unique<orvel::kiln::PropertyControlHolder>(&panel_, path_ + "/panel", priced_manager);
    settings_.read(*properties_);
    if (!scene_)
        return;
    if (const auto resources = scene_resources(*scene_))
        back_image_ = resources->image(back_image);
    // In design mode the panel takes the size of its back image instead of the one in the design.
    if (back_image_ && orvel::kiln::startup_config::design_mode.get())
        properties_->set_dimensions({back_image_->GetWidth(), back_image_->GetHeight()});
    auto text = gui::make_spots_panel_text_spot(screen_text(title), path_ + "/title/text", priced_manager,
                                                game_font_loader(*scene_));
    text->set_text_style("root/common/text_styles/title");
    title_spots_.add_spot(text);
}

PricedItemsControl::~PricedItemsControl()
{
    // The tooltip and the box go first, then the links between controls are undone from the
    // buttons outwards, since each was attached by plain pointer.
    tooltip_.reset();
    message_box_.reset();
    for (const auto& data : button_data_)
        data->button->detach();
    content_.detach();
    panel_.detach();
}

// Each call gives a grid with no reach yet, so one grid must serve all the items and then
// show_grid.
ButtonGrid PricedItemsControl::grid()
{
    return ButtonGrid(*properties_, *panel_properties_);
}

// Needs a scene, as the spots are made from it.
void PricedItemsControl::add_item_button(ButtonGrid& grid, const std::string& name, const std::string& design,
                                         const std::wstring& label, const std::string& label_spot, float price,
                                         const std::string& icon)
{
    auto data = boost::make_shared<ButtonData>();
    data->name = name;
    data->button = boost::make_shared<gui::ButtonWithSpots>();
    gui::ButtonWithSpots& button = *data->button;
    const orvel::math::Dimensions2<int> cell =
        add_priced_item_spots(button, design, label, label_spot, price, icon, *scene_);
    // The name is captured by value because the parameter ends with this call. The callback also
    // holds this, so a button must not be pressed after the panel is gone.
    button.set_callback([this, name] { buy(name); });
    button.enable_hand_cursor();
    // The cell is the size returned with the spots, and the index is the count before the push, so
    // the first item gets index 0.
    grid.place(button, button_data_.size(), cell);
    content_.attach(&button);
    button_data_.push_back(data);
}

void PricedItemsControl::show_grid(const ButtonGrid& grid)
{
    content_.set_dimensions(grid.content_dimensions());
    // Leaving the old parent first lets a repeated call attach content_ again without having it in
    // panel_ twice.
    content_.detach();
    panel_.attach(&content_);
    attach(&panel_);
}

// With no scene or no hero the price comes back undiscounted.
float PricedItemsControl::price_of(float price) const
{
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->discounted_price(price, group_name_) : price;
}

orvel::kiln::AcceptResult PricedItemsControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_cursor_events(event);
}

// Entries are held by shared pointers, so the result stays valid when later buttons make the
// vector grow.
PricedItemsControl::ButtonData* PricedItemsControl::button_data_at(const orvel::math::Point2<int>& point)
{
    for (const auto& data : button_data_)
        if (data->button->inside(point))
            return data.get();
    return nullptr;
}

// Needs a scene. The new tooltip replaces the former one, and if none could be made, nothing is
// shown.
void PricedItemsControl::show_item_tooltip(gui::SpotsPanel& spots, const std::string& path)
{
    tooltip_ = make_info_tooltip(spots, *scene_);
    if (!tooltip_)
        return;
    orvel::kiln::KilnPropertyHolder node(path, priced_manager);
    const orvel::math::Point2<int> bottom = node.value("center_bottom_pos", orvel::math::Point2<int>(512, 500));
    const orvel::math::Dimensions2<int> size = tooltip_->dimensions();
    // The point marks the middle of the tooltip's lower edge: with the default 512, 500 and a size
    // of 200 by 120 it stands at 412, 380.
    tooltip_->set_position({bottom.x - size.width / 2, bottom.y - size.height});
    // The event carries a plain pointer while tooltip_ keeps ownership. Without a dispatcher the
    // tooltip exists but is not announced to be attached.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
        dispatcher->dispatch(AttachControlEvent(tooltip_.get(), 2, 0));
}

// Needs a scene. A new box takes the place of an earlier one even if that is still open.
void PricedItemsControl::open_message_box(const std::string& design, const std::wstring& text)
{
    message_box_ = create_message_box("ok", *scene_, design, text, {});
    if (!message_box_)
        return;
    centre_message_box(*message_box_);
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
        dispatcher->dispatch(AttachControlEvent(message_box_.get(), 2, 0));
}

void PricedItemsControl::on_update(float)
{
    // Closing is polled here, so the box is not destroyed from within its own event handling.
    if (message_box_ && message_box_->is_closed())
        message_box_.reset();
}

void PricedItemsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // The image goes first because the title is drawn over it.
    if (back_image_)
        graphics->DrawImage(back_image_.get(), 0, 0);
    title_spots_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
