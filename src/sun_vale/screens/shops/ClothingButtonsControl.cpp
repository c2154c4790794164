/*
 * Connects a grid of items, the hero's image and a list of picks. The constructor reads the
 * designed positions, builds the buttons and parks the sliding controls. A pick goes through
 * select_clothing, which changes the hero's image first and the list second, and the price is then
 * rebuilt from the list. An open colour edit is marked by a non-empty edit_part_; while it lasts,
 * on_update copies the customiser's colours to the hero. buy() turns the picks into owned, worn
 * items, and the image must forget the recorded look before the look is reapplied.
 */
#include "sun_vale/screens/shops/ClothingButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/common/NameNumbers.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const clothing_manager = "common_property_manager_id";
// Dispatched once per bought item, while money_spent goes out once per purchase with the whole
// total.
const logic::ActionId clothing_buyed_id("clothing_buyed");
const logic::ActionId clothing_money_spent_id("money_spent");

// These names must match the ones the constructor gives to add_sliding: select_clothing slides the
// controls in by name, so one left out here would stay parked at its hidden position.
const char* const clothing_sliding_controls[] = {"shop_cart_control",      "groups_control",       "selected_clothings_control",
                                        "remove_clothing_button", "edit_clothing_button", "buy_button"};

bool clothing_design_mode()
{
    return orvel::kiln::startup_config::design_mode.get();
}

// The order of the colours is kept, because on_update compares the customiser's colours with the
// part's by index and store_default_colors_ hands them back in the same order.
ColorSet clothing_color_set(const std::vector<PartColor>& colors)
{
    ColorSet set;
    set.reserve(colors.size());
    for (const PartColor& color : colors)
        set.push_back(ColorElement{std::string(), color});
    return set;
}

// A point property bound to the member, so the property window moves it.
void clothing_bind_point(orvel::kiln::KilnPropertyHolder& holder, const char* key, orvel::math::Point2<int>& target)
{
    // The updater keeps a reference to the target, so the target must outlive the holder. Both
    // points bound here are members declared before properties_, hence destroyed after it.
    target = holder.value(key, orvel::math::Point2<int>(0, 0),
                          orvel::kiln::TextPropertyUpdater::make([&target](const std::string& text) {
                              orvel::kiln::from_property_text(text, target);
                          }));
}

} // namespace

NamePairAction make_clothing_buyed_action(const std::string& group, const std::string& item)
{
    return NamePairAction(clothing_buyed_id, group, item);
}

ClothingButtonsControl::SubjectDrawerControl::~SubjectDrawerControl() = default;

// Adds the list's distance from its designed place to the hero's designed place, so both travel
// together without the hero being a sliding control itself. With subject_pos_.x 300, the list
// designed at x 700 and a window 1024 wide, the list waits at 1424; it is 724 away from home, so
// the hero is drawn at 300 + 724 = 1024, just past the right edge.
orvel::math::Point2<int> ClothingButtonsControl::SubjectDrawerControl::subject_position() const
{
    orvel::math::Point2<int> at = owner_->subject_pos_;
    const orvel::math::Point2<int> list = owner_->selected_->position();
    if (list != owner_->selected_origin_) {
        at.x += list.x - owner_->selected_origin_.x;
        at.y += list.y - owner_->selected_origin_.y;
    }
    return at;
}

void ClothingButtonsControl::SubjectDrawerControl::on_draw(Kiln::Graphics* graphics)
{
    // The image is looked up for each draw and nothing is kept in between, so a try-on or
    // recolouring needs no notice to this control. Without a hero or a picture nothing is drawn.
    SubjectImage* image = owner_->hero_image_();
    if (!image)
        return;
    const boost::shared_ptr<Kiln::Image>& picture = image->create_image();
    if (!picture)
        return;
    const orvel::math::Point2<int> at = subject_position();
    graphics->DrawImage(picture.get(), at.x, at.y);
}

// The scene may be null: the loaders and resources are then empty pointers, and the methods that
// need a hero or a catalogue return early.
ClothingButtonsControl::ClothingButtonsControl(const std::string& building_name, Scene* scene)
    : scene_(scene), building_name_(building_name), path_(game_screen_path("clothing")),
      properties_(path_, clothing_manager),
      color_customizer_(scene ? game_resources(*scene) : boost::shared_ptr<GameResources>(), "root/gui/color_customizer",
                        clothing_manager)
{
    const std::string manager = properties_.manager_id();
    shop_cart_ = boost::make_shared<ClothingShopCart>(this, path_ + "/shop_cart", manager);
    groups_ = boost::make_shared<ClothingGroupsControl>(this, path_ + "/groups", manager);
    selected_ = boost::make_shared<SelectedClothingsControl>(this, path_ + "/selected_clothings", manager);
    subject_drawer_ = boost::make_shared<SubjectDrawerControl>(this);
    color_customizer_rect_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        &color_customizer_, path_ + "/color_customizer", color_customizer_.position(), color_customizer_.dimensions(),
        manager);

    // These three are shared pointers because the controller takes shared controls; the buttons
    // that never slide are plain members.
    remove_clothing_button_ = boost::make_shared<gui::ButtonWithSpots>();
    edit_clothing_button_ = boost::make_shared<gui::ButtonWithSpots>();
    buy_button_ = boost::make_shared<gui::ButtonWithSpots>();
    controller_ = std::make_unique<MoveControlsController>("root/common/arrive_controllers/common", manager);

    const int window_w = window_width();
    set_dimensions({window_w, window_height()});
    settings_.read(properties_);
    // Both points must be read before the hidden positions are worked out below, as those are
    // measured from them.
    clothing_bind_point(properties_, "subject_pos", subject_pos_);
    clothing_bind_point(properties_, "shop_cart_initial_pos", shop_cart_initial_pos_);

    // One row per button with a fixed caption. A null press means the callback is set by hand
    // after the loop, because it needs an argument or calls another object. The buy button is
    // missing here since its price changes; update_buy_button builds it.
    const struct
    {
        gui::ButtonWithSpots* button;
        const char* name;
        std::wstring text;
        void (ClothingButtonsControl::*press)();
    } plain[] = {
        {&select_clothing_button_, "select_clothing", screen_text("root/buttons/@select_clothing"), nullptr},
        {remove_clothing_button_.get(), "remove_clothing", screen_text("root/buttons/@remove_clothing"),
         &ClothingButtonsControl::remove_picked_},
        {edit_clothing_button_.get(), "edit_clothing", screen_text("root/buttons/@edit_clothing"),
         &ClothingButtonsControl::edit_picked_},
        {&edit_button_, "edit", screen_text("root/color_customizer/@edit"), nullptr},
        {&edit_color_apply_button_, "edit_color_apply", screen_text("root/color_customizer/@apply"),
         &ClothingButtonsControl::apply_color_edit},
        {&edit_color_cancel_button_, "edit_color_cancel", screen_text("root/color_customizer/@cancel"),
         &ClothingButtonsControl::cancel_color_edit},
        {&set_color_default_button_, "set_color_default", screen_text("root/color_customizer/@set_as_default"),
         &ClothingButtonsControl::store_default_colors_},
        // The artists' tools are not translated.
        {&save_png_part_button_, "save_png_part", L"Export part to PNG", nullptr},
        {&export_to_psd_button_, "export_to_psd", L"Export to PSD", nullptr},
    };
    for (const auto& entry : plain) {
        build_plain_button_(*entry.button, entry.name, entry.text);
        // The member pointer is copied into the callback, as the table is gone once the
        // constructor returns.
        if (entry.press)
            entry.button->set_callback([this, press = entry.press] { (this->*press)(); });
    }
    select_clothing_button_.set_callback([this] { select_clothing(shop_cart_->current()); });
    edit_button_.set_callback([this] { color_customizer_.open_editor(); });
    save_png_part_button_.set_callback([this] {
        if (SubjectImage* image = hero_image_())
            image->export_part_pngs("exported/hero");
    });
    export_to_psd_button_.set_callback([this] {
        if (SubjectImage* image = hero_image_())
            image->export_psd("exported/" + image->subject() + ".psd");
    });
    buy_button_->set_callback([this] { buy(); });

    for (orvel::kiln::Control* child : std::initializer_list<orvel::kiln::Control*>{
             shop_cart_.get(), groups_.get(), selected_.get(), subject_drawer_.get(), &color_customizer_,
             &edit_button_, &edit_color_apply_button_, &edit_color_cancel_button_, &set_color_default_button_,
             &save_png_part_button_, &export_to_psd_button_, buy_button_.get(), &select_clothing_button_,
             remove_clothing_button_.get(), edit_clothing_button_.get()})
        attach(child);

    // The customiser and its buttons appear only with a colour edit, so the panel starts without
    // them.
    for (orvel::kiln::Control* hidden : std::initializer_list<orvel::kiln::Control*>{
             &color_customizer_, &edit_button_, &edit_color_apply_button_, &edit_color_cancel_button_,
             &set_color_default_button_, buy_button_.get(), &select_clothing_button_})
        hidden->hide();
    if (!clothing_design_mode()) {
        export_to_psd_button_.hide();
        save_png_part_button_.hide();
    }
    // The drawer takes the panel's whole size, since the hero is drawn at a moving position rather
    // than in a fixed rectangle.
    subject_drawer_->set_dimensions(dimensions());

    // Everything but the grid and the picker waits off the right edge until
    // the first pick; the picker keeps its distance to the grid.
    const auto add_sliding = [this](const std::string& name, const boost::shared_ptr<orvel::kiln::Control>& control,
                                    const orvel::math::Point2<int>& hidden) {
        // The present position is registered as the place to arrive at, so this must come before
        // the control is moved to its hidden one.
        controller_->add_control(name, control, control->position(), hidden);
        control->set_position(hidden);
    };
    const orvel::math::Point2<int> cart_at = shop_cart_->position();
    // The grid's offset from its designed place to its starting place, which the picker shares.
    // With the grid designed at (100, 80) and starting at (300, 80), d1 is (200, 0), and a picker
    // designed at (60, 80) starts at (260, 80).
    const orvel::math::Vector2<int> d1(shop_cart_initial_pos_.x - cart_at.x, shop_cart_initial_pos_.y - cart_at.y);
    add_sliding("shop_cart_control", shop_cart_, shop_cart_initial_pos_);
    const orvel::math::Point2<int> groups_at = groups_->position();
    add_sliding("groups_control", groups_, {groups_at.x + d1.x, groups_at.y + d1.y});
    // Taken before add_sliding moves the list: subject_position measures the slide from this
    // point, and a hidden position stored here would make the hero drift away from its place as
    // the list arrives.
    selected_origin_ = selected_->position();
    add_sliding("selected_clothings_control", selected_,
                {window_w + selected_origin_.x - subject_pos_.x, selected_origin_.y});
    // The same shift the list has just been given, so the buttons keep their distance to the list
    // and the hero. A window 1024 wide and subject_pos_.x 300 give 724.
    const int d2 = window_w - subject_pos_.x;
    for (const auto& [name, button] : {std::pair{"remove_clothing_button", remove_clothing_button_},
                                       std::pair{"edit_clothing_button", edit_clothing_button_}}) {
        const orvel::math::Point2<int> at = button->position();
        add_sliding(name, button, {at.x + d2, at.y});
    }
    // On this first build the button has no keep-alive yet and stays at its designed place, which
    // buy_at has to read before the slide parks it.
    update_buy_button();
    const orvel::math::Point2<int> buy_at = buy_button_->position();
    add_sliding("buy_button", buy_button_, {buy_at.x + d2, buy_at.y});
}

ClothingButtonsControl::~ClothingButtonsControl()
{
    // The by-value children leave the tree before they are destroyed.
    for (orvel::kiln::Control* child : std::initializer_list<orvel::kiln::Control*>{
             &color_customizer_, &edit_button_, &edit_color_apply_button_, &edit_color_cancel_button_,
             &set_color_default_button_, &save_png_part_button_, &export_to_psd_button_, &select_clothing_button_})
        child->detach();
}

// Null when the scene, the hero or its image is missing. The pointer is borrowed from the hero, so
// callers fetch it again instead of storing it.
SubjectImage* ClothingButtonsControl::hero_image_() const
{
    return scene_ && scene_->hero ? scene_->hero->image.get() : nullptr;
}

// Meant to run once per button: it adds spots without removing earlier ones, unlike
// update_buy_button.
void ClothingButtonsControl::build_plain_button_(gui::ButtonWithSpots& button, const std::string& name,
                                                 const std::wstring& text)
{
    const std::string path = path_ + "/" + name;
    const std::string manager = properties_.manager_id();
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(&button, path, button.position(),
                                                                         button.dimensions(), manager);
    // The holder works on the button through a raw pointer, and the button in turn keeps the
    // holder alive.
    button.set_keep_alive(holder);
    const auto images = scene_ ? scene_image_loader(*scene_) : boost::shared_ptr<orvel::kiln::ImageLoader>();
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    button.add_spot(gui::make_image_button_spot(path + "/back", manager, images), 0);
    if (clothing_design_mode()) {
        // Measured while the back image is the only spot, so the caption added below has no
        // influence on the designed size.
        const orvel::math::Point2<int> corner = button.spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(text, path + "/text", manager, fonts, true), 0);
}

// Both the price on the button and the sum charged come from here. The fraction counts in the
// charge but not on the button: 10.5 and 4.75 make 15.25, shown as 15.
float ClothingButtonsControl::picked_total() const
{
    float total = 0.0f;
    for (const auto& entry : selected_->entries())
        total += entry->price;
    return total;
}

// Rebuilds the whole button instead of changing its text, so it has to run after a change to the
// list for price and visibility to follow the picks.
void ClothingButtonsControl::update_buy_button()
{
    gui::ButtonWithSpots& button = *buy_button_;
    const std::string path = path_ + "/buy_button";
    const std::string manager = properties_.manager_id();
    // Saved first, because creating the new holder moves the button.
    const orvel::math::Point2<int> at = button.position();
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(&button, path, button.position(),
                                                                         button.dimensions(), manager);
    // The new rectangle puts the button at its designed place; the
    // controller may have it elsewhere.
    if (button.keep_alive())
        button.set_position(at);
    // Must follow the keep_alive() test above, which tells a rebuild from the first build by the
    // holder still set from last time.
    button.set_keep_alive(holder);

    // Without this each rebuild would stack another back, icon and price on the old ones.
    button.remove_spots();
    const auto images = scene_ ? scene_image_loader(*scene_) : boost::shared_ptr<orvel::kiln::ImageLoader>();
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    button.add_spot(gui::make_image_button_spot(path + "/back", manager, images), 0);
    if (clothing_design_mode()) {
        const orvel::math::Point2<int> corner = button.spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    button.add_spot(gui::make_image_button_spot(path + "/icon", manager, images), 0);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(std::wstring(), path + "/text", manager, fonts, false), 0);
    const float total = picked_total();
    orvel::TextParams params;
    // Cuts the fraction off rather than rounding: 15.75 is shown as 15.
    params.set_text(L"%price%", std::to_wstring(static_cast<long long>(std::trunc(total))));
    buy_price_text_ = screen_text("root/common/@price", params);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(buy_price_text_, path + "/price", manager, fonts, true),
                    0);
    // Any pick can be bought, free ones too: a total below 1 shows 0 but
    // must not hide the button.
    button.set_visible(!selected_->entries().empty());
}

bool ClothingButtonsControl::try_on_part_set(const std::string& part, int index)
{
    SubjectImage* image = hero_image_();
    if (!image)
        return false;
    // Recorded before the set is changed, since restore_part and restore_hero_look go back to what
    // was recorded.
    image->record_part_settings();
    image->set_part_set(part, index);
    return image->has_part_set(part, index);
}

void ClothingButtonsControl::restore_part(const std::string& sub_group)
{
    if (SubjectImage* image = hero_image_())
        image->reapply_part_setting(sub_group);
}

void ClothingButtonsControl::restore_hero_look()
{
    if (SubjectImage* image = hero_image_())
        image->reapply_part_settings();
}

// Item names end in a number counted from 1 while the part's sets count from 0, so a name ending
// in 3 tries on set 2. An unknown item, or a name without a number, leaves hero and list as they
// were.
void ClothingButtonsControl::select_clothing(const std::string& name)
{
    // Runs on each pick and ahead of the lookup, so the controls slide in even when the item turns
    // out to be unknown.
    for (const char* control : clothing_sliding_controls)
        controller_->show(control);
    ClothingsSceneObject* clothings = scene_ ? scene_->clothings.get() : nullptr;
    const ClothingsSceneObject::ClothingDataProp* item =
        clothings ? clothings->find_item(building_name_, name) : nullptr;
    int number = 0;
    if (!item || !parse_trailing_number(name, &number))
        return;
    const std::string sub_group = item->sub_group;
    // Has to come before the try-on: cancelling writes the saved colours back to the edited part,
    // and done later it would paint the old colours over a new set on the same part.
    cancel_color_edit();
    // A part without such a set cannot wear the item, so the item must not stay in the list to be
    // paid for.
    if (try_on_part_set(sub_group, number - 1))
        selected_->add_clothing(name);
    else
        selected_->remove_clothing(name);
    // The cancel above already rebuilt the button, but with the list as it was before this pick.
    update_buy_button();
}

void ClothingButtonsControl::remove_picked_()
{
    if (selected_->current().empty())
        return;
    // Copied because the removal can change the current pick.
    const std::string name = selected_->current();
    selected_->remove_clothing(name);
    // Fills the grid again for the sub-group chosen in the picker.
    shop_cart_->show_group(groups_->current());
}

void ClothingButtonsControl::edit_picked_()
{
    if (selected_->current().empty())
        return;
    // This may give up without opening an edit. The remove and edit buttons are hidden below all
    // the same, and the next on_update shows them again, since the customiser is still closed.
    begin_color_edit(selected_->current());
    select_clothing_button_.hide();
    remove_clothing_button_->hide();
    edit_clothing_button_->hide();
}

void ClothingButtonsControl::begin_color_edit(const std::string& name)
{
    ClothingsSceneObject* clothings = scene_ ? scene_->clothings.get() : nullptr;
    const ClothingsSceneObject::ClothingDataProp* item =
        clothings ? clothings->find_item(building_name_, name) : nullptr;
    int number = 0;
    SubjectImage* image = hero_image_();
    // All checks come before the first assignment, so a failed call leaves an edit already open
    // untouched.
    if (!item || !parse_trailing_number(name, &number) || !image)
        return;
    edit_part_ = item->sub_group;
    edit_item_ = name;
    edit_set_ = number - 1;
    edit_colors_.clear();
    image->part_colors(edit_part_, edit_colors_);
    // Two copies with different jobs: saved_colors_ stays fixed for cancel_color_edit, while
    // edit_colors_ follows the customiser. When store_default_colors_ starts the edit anew, the
    // hero's colours of that moment become the ones a cancel returns to.
    saved_colors_ = edit_colors_;
    color_customizer_.clear_color_sets();
    // The sets are added in index order because store_default_colors_ passes the customiser's
    // current_set() to the image in the place of this index.
    for (int i = 0; i < 4; ++i)
        color_customizer_.add_color_set(clothing_color_set(image->default_part_colors(edit_part_, edit_set_, i)), i == 0);
    // Comes after the default sets so that the customiser starts from the hero's own colours;
    // on_update would otherwise copy whatever it shows onto the hero.
    color_customizer_.set_current_colors(clothing_color_set(edit_colors_));
    color_customizer_.set_visible(true);
    edit_color_apply_button_.set_visible(true);
    edit_color_cancel_button_.set_visible(true);
    // No purchase during an edit; end_color_edit_ brings the button back through
    // update_buy_button.
    buy_button_->hide();
}

// Also runs on each successful lookup in select_clothing, by way of cancel_color_edit, so it must
// work with no edit open. Clearing edit_part_ is what stops on_update from recolouring the hero.
void ClothingButtonsControl::end_color_edit_()
{
    edit_part_.clear();
    edit_item_.clear();
    edit_set_ = -1;
    edit_colors_.clear();
    saved_colors_.clear();
    color_customizer_.hide();
    edit_color_apply_button_.hide();
    edit_color_cancel_button_.hide();
    set_color_default_button_.hide();
    update_buy_button();
    // Shown without asking whether anything is picked; the next on_update settles that.
    remove_clothing_button_->set_visible(true);
    edit_clothing_button_->set_visible(true);
}

void ClothingButtonsControl::apply_color_edit()
{
    // The hero keeps the colours the last update applied.
    end_color_edit_();
}

void ClothingButtonsControl::cancel_color_edit()
{
    // Must precede end_color_edit_, which clears both the part and the saved colours. With no edit
    // open there is nothing to put back.
    if (SubjectImage* image = hero_image_(); image && !edit_part_.empty())
        image->set_part_colors(edit_part_, saved_colors_);
    end_color_edit_();
}

void ClothingButtonsControl::store_default_colors_()
{
    SubjectImage* image = hero_image_();
    if (!image || edit_part_.empty())
        return;
    std::vector<PartColor> colors;
    for (const ColorElement& element : color_customizer_.colors())
        colors.push_back(element.color);
    image->store_default_part_colors(edit_part_, edit_set_, color_customizer_.current_set(), colors);
    // A copy, because begin_color_edit takes its argument by reference and assigns edit_item_
    // itself.
    const std::string item = edit_item_;
    // Starts the edit again so that the customiser lists the defaults just stored.
    begin_color_edit(item);
}

// The customiser is polled here rather than reporting changes, so a new colour reaches the hero on
// the next update.
void ClothingButtonsControl::on_update(float seconds)
{
    ButtonsBuildingScreenControl::on_update(seconds);
    controller_->on_update(seconds);
    if (!edit_part_.empty()) {
        const ColorSet& shown = color_customizer_.colors();
        std::vector<PartColor> colors;
        colors.reserve(shown.size());
        bool changed = false;
        // For a part with 3 colours and a customiser showing 4, k = 3 counts as a change once;
        // edit_colors_ then holds 4 colours, and the following update finds them equal.
        for (std::size_t k = 0; k < shown.size(); ++k) {
            colors.push_back(shown[k].color);
            // A customiser holding more colours than the part counts the
            // extra ones as changes; the image keeps only the part's count.
            if (k >= edit_colors_.size() || !(shown[k].color == edit_colors_[k]))
                changed = true;
        }
        if (changed) {
            // Remembers what was last sent, so the image is only recoloured on updates where a
            // colour differs.
            edit_colors_ = colors;
            if (SubjectImage* image = hero_image_())
                image->set_part_colors(edit_part_, edit_colors_);
        }
        if (clothing_design_mode())
            set_color_default_button_.set_visible(color_customizer_.editor_visible());
    }
    edit_button_.set_visible(color_customizer_.visible() && !color_customizer_.editor_visible());
    // Removing and recolouring need a current pick and a closed customiser. This is decided anew
    // on each update and overrides what the edit methods set.
    const bool picked = !color_customizer_.visible() && !selected_->current().empty();
    remove_clothing_button_->set_visible(picked);
    edit_clothing_button_->set_visible(picked);
}

// Pays for the whole list or for nothing: the money check comes before the first item is handed
// over.
void ClothingButtonsControl::buy()
{
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    ClothingsSceneObject* clothings = scene_ ? scene_->clothings.get() : nullptr;
    SubjectImage* image = hero_image_();
    // Nothing picked is nothing to pay for (and no morale for it).
    if (!hero || !clothings || !image || selected_->entries().empty())
        return;
    const float money = hero->params.money;
    const float total = picked_total();
    // Exact money is enough: 50 against 50 leaves 0 and goes through. The fraction counts too, so
    // 15 is refused for a total of 15.25 although the button shows 15.
    if (money - total < 0) {
        show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    show_message(std::wstring());
    // The scene can be dereferenced here because a hero was found through it. The dispatcher may
    // still be null, and the purchase then goes through without any action sent.
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_);
    // Copies: a dispatched action may change the list.
    const std::vector<boost::shared_ptr<SelectedClothingsControl::ButtonData>> picked = selected_->entries();
    for (const auto& entry : picked) {
        std::vector<PartColor> colors;
        // Read from the hero's image, so the item is stored as owned in the colours it was tried
        // on or recoloured with.
        image->part_colors(entry->sub_group, colors);
        clothings->set_owned(building_name_, entry->name, colors);
        if (const auto* item = clothings->find_item(building_name_, entry->name))
            hero->apply_param_changes(item->skills, false);
        clothings->put_on(building_name_, entry->name);
        if (dispatcher)
            dispatcher->dispatch(make_clothing_buyed_action(building_name_, entry->name));
    }
    // Worked out after the loop, when the items are on and their skills applied. The cap holds the
    // sum down: morale 95 with a bonus of 10 and a maximum of 100 gives 100.
    hero->params.morale = std::min(hero->params.morale + clothings->morale_bonus(), hero->effective_max_morale());
    hero->params.accumulate_increase(money - total);
    if (dispatcher)
        dispatcher->dispatch(NameValueAction(clothing_money_spent_id, building_name_, total));
    // The tried-on look is the hero's now: nothing left to put back.
    image->forget_part_settings();
    selected_->clear_current();
    selected_->set_rebuild();
    // Must stay behind forget_part_settings; the other way round it would take the bought clothes
    // off again.
    restore_hero_look();
    selected_->set_summary_changed();
}

boost::shared_ptr<orvel::kiln::Control> ClothingButtonsControl::make_item_tooltip(const std::string& name)
{
    ClothingsSceneObject* clothings = scene_ ? scene_->clothings.get() : nullptr;
    const ClothingsSceneObject::ClothingDataProp* item =
        clothings ? clothings->find_item(building_name_, name) : nullptr;
    if (!item)
        return {};
    // An item can only have been found through a scene, so scene_ is not null here.
    return create_tooltip_info(*scene_, *item);
}

} // namespace orvel::kiln_game::sun_vale
