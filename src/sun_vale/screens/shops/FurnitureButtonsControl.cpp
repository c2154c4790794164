/*
 * Runs the furniture shop as a small state machine over sliding controls: sub-group page,
 * furniture page, optional colouring, then purchase or return. The open step is held in
 * sub_group_, furniture_name_ and coloring_, and the handlers change these together with show and
 * hide requests to controller_, which does the moving from on_update. Previews go straight into
 * the home or kitchen picture, which records what it showed before; going back reapplies that
 * record, while buying uses it to find the replaced furniture and then forgets it. Going back is
 * two-staged, first out of colouring and then out of the sub-group, so a purchase made while
 * colouring calls go_back twice. Hovering is separate: handle keeps one tooltip for the furniture
 * button under the cursor.
 */
#include "sun_vale/screens/shops/FurnitureButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/common/NameNumbers.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/screens/shops/ShopPageKit.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace orvel::kiln_game::sun_vale {

namespace {

const std::string furniture_manager = "common_property_manager_id";
// The money action carries the building name and the price paid, the other one the building name
// and the furniture name. on_buy_button dispatches them in that order, after the money and the
// ownership have changed.
const logic::ActionId furniture_money_spent_id("money_spent");
const logic::ActionId furniture_buyed_id("furniture_buyed");

int furniture_round(float value)
{
    return static_cast<int>(std::round(value));
}

} // namespace

// The order of the steps matters: the controller must exist before build_pages_ registers the
// pages with it, and the buttons must have their spots before their positions are read as the
// places to slide to. path_ and color_customizer_ come from the base class, so they are used here
// without being created.
FurnitureButtonsControl::FurnitureButtonsControl(const std::string& building_name, Scene* scene)
    : HomePreviewShopControl(building_name, scene, "furnitures", "/customizer")
{
    back_button_ = boost::make_shared<gui::ButtonWithSpots>();
    buy_button_ = boost::make_shared<gui::ButtonWithSpots>();
    colorize_button_ = boost::make_shared<gui::ButtonWithSpots>();
    controller_ = std::make_unique<MoveControlsController>("root/common/arrive_controllers/common", furniture_manager);
    build_pages_();
    zoom_ = boost::make_shared<orvel::kiln::StaticImage>();
    zoom_content_ = boost::make_shared<orvel::kiln::StaticImage>();
    build_zoom(*this, scene_, path_, *zoom_, *zoom_content_, zoom_holder_, zoom_content_holder_);
    // The content and the name take the size of the zoom frame, so this has to follow build_zoom,
    // which is given the frame to set up.
    zoom_content_->set_dimensions(zoom_->dimensions());
    zoom_name_ = boost::make_shared<gui::ButtonWithSpots>();
    zoom_name_->set_dimensions(zoom_->dimensions());
    zoom_->attach(zoom_name_.get());

    const auto images = scene_ ? scene_image_loader(*scene_) : boost::shared_ptr<orvel::kiln::ImageLoader>();
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    const std::pair<gui::ButtonWithSpots*, std::pair<const char*, const char*>> sized[] = {
        {back_button_.get(), {"/back_button", "root/common/@back"}},
        {colorize_button_.get(), {"/colorize_button", "root/common/@colorize"}},
    };
    for (const auto& [button, names] : sized) {
        add_sized_text_button_spots(*button, path_ + names.first, screen_text(names.second), images, fonts);
        attach(button);
    }
    back_button_->set_callback([this] { on_back_button(); });
    colorize_button_->set_callback([this] { on_colorize_button(); });
    const std::pair<gui::ButtonWithSpots*, std::pair<const char*, std::wstring>> tools[] = {
        {&set_color_default_button_, {"/set_color_default", screen_text("root/color_customizer/@set_as_default")}},
        {&save_png_part_button_, {"/save_png_part", L"Export part to PNG"}},
    };
    for (const auto& [button, names] : tools) {
        add_design_text_button_spots(*button, path_ + names.first, names.second, images, fonts);
    }
    // These two buttons are plain members rather than shared pointers, so they are attached by
    // address and the destructor has to detach them.
    set_color_default_button_.set_callback([this] { on_set_color_default_button(); });
    save_png_part_button_.set_callback([this] { on_save_png_part_button(); });
    attach(&set_color_default_button_);
    // Hidden from the start; on_update shows it only in design mode, so in normal play nothing
    // here brings it up.
    set_color_default_button_.hide();
    // Attached without any spots, because its caption includes the price of the chosen piece.
    // show_buy_button_ fills it and registers it with the controller.
    attach(buy_button_.get());
    buy_button_->set_callback([this] { on_buy_button(); });
    attach(color_customizer_.get());
    attach(&save_png_part_button_);
    save_png_part_button_.set_visible(shop_design_mode());

    const int window_w = window_width();
    const int window_h = window_height();
    for (const auto& [name, button] :
         {std::pair<const char*, gui::ButtonWithSpots*>{"back_button", back_button_.get()},
          std::pair<const char*, gui::ButtonWithSpots*>{"colorize_button", colorize_button_.get()}}) {
        // The laid-out position becomes the place to slide to, and the hidden one keeps its x but
        // puts the top edge at the window height. With a window 768 high, a button laid out at
        // (20, 700) waits at (20, 768), just below the visible area.
        const orvel::math::Point2<int> shown = button->position();
        const orvel::math::Point2<int> hidden(shown.x, window_h);
        boost::shared_ptr<orvel::kiln::Control> control =
            name == std::string("back_button") ? boost::shared_ptr<orvel::kiln::Control>(back_button_)
                                               : boost::shared_ptr<orvel::kiln::Control>(colorize_button_);
        controller_->add_control("root/common/arrive_controllers/exit_button", name, control, shown, hidden,
                                 furniture_manager);
        // The button starts out of view, so that its first show request slides it in.
        button->set_position(hidden);
    }
    // One half of a mutual wait: show_buy_button_ adds the opposite entry when it registers the
    // Buy button. With both in place the two buttons are not up together.
    controller_->show_after_hidden["colorize_button"].insert("buy_button");
    const orvel::math::Point2<int> customizer_at = color_customizer_->position();
    const int customizer_w = color_customizer_->dimensions().width;
    // By default the customiser hides beyond the left edge: at a width of 300 its hidden x is
    // -300.
    controller_->add_control("color_customizer_control", color_customizer_, customizer_at,
                             {-customizer_w, customizer_at.y});
    color_customizer_->set_position({-customizer_w, customizer_at.y});
    // Named off-screen ends for callers that need a particular side. on_colorize_button and
    // go_back choose between them, the right one being used for one-piece sub-groups and after a
    // purchase.
    controller_->positions["color_customizer_left_position"] = {-customizer_w, customizer_at.y};
    controller_->positions["color_customizer_right_position"] = {window_w, customizer_at.y};
}

// Members are destroyed before the base class destructor runs, so the two buttons held by value
// are detached while they and the parent control still exist.
FurnitureButtonsControl::~FurnitureButtonsControl()
{
    tooltip_.reset();
    set_color_default_button_.detach();
    save_png_part_button_.detach();
}

// Null when there is no scene or the scene has no furniture store; the constructor copes with that
// by building no pages.
FurnituresSceneObject* FurnitureButtonsControl::furnitures_() const
{
    return scene_ ? scene_->furnitures.get() : nullptr;
}

SubjectImage* FurnitureButtonsControl::home_image_() const
{
    return sv_home_picture(scene_);
}

SubjectImage* FurnitureButtonsControl::kitchen_image_() const
{
    return sv_home_picture(scene_, true);
}

// With no sub-group open sub_group_ is empty and this gives the home picture. Callers must
// therefore use it before clearing sub_group_, or a kitchen preview would be looked for in the
// wrong picture.
SubjectImage* FurnitureButtonsControl::picture() const
{
    return sub_group_ == "alchim" ? kitchen_image_() : home_image_();
}

// Gives the hero's discounted price for this building, or the list price when there is no hero. An
// unknown piece costs 0, so a zero is no proof that the piece exists; on_buy_button looks up the
// record itself before selling.
float FurnitureButtonsControl::price_of_(const std::string& furniture) const
{
    FurnituresSceneObject* furnitures = furnitures_();
    const auto record = furnitures ? furnitures->find_item(building_name_, furniture) : nullptr;
    if (!record)
        return 0.0f;
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->discounted_price(record->price, building_name_) : record->price;
}

// Loads the three button states by adding a suffix to the icon path: an icon ending in "sofa"
// needs images ending in "sofa_normal", "sofa_active" and "sofa_selected".
boost::shared_ptr<gui::ButtonWithSpots> FurnitureButtonsControl::make_page_button_(const std::string& path,
                                                                                   const std::string& icon,
                                                                                   const std::string& text_node,
                                                                                   const std::wstring& text)
{
    const boost::shared_ptr<Kiln::Image> normal = shop_image(scene_, icon + "_normal");
    return make_page_button(scene_, path, normal, shop_image(scene_, icon + "_active"),
                            shop_image(scene_, icon + "_selected"), text_node, text);
}

// Builds the sub-group page and, in the same pass, a furniture page for each sub-group. It needs
// controller_ to exist already, since both kinds of page are registered for sliding.
void FurnitureButtonsControl::build_pages_()
{
    sub_groups_buttons_.clear();
    furnitures_pages_.clear();
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    const std::string q = path_ + "/sub_groups";
    sub_groups_back_ = boost::make_shared<BackDrawer>(
        path_, fonts, screen_text("root/screens/titles/@building_furnitures"), furniture_manager);
    sub_groups_holder_ =
        boost::make_shared<orvel::kiln::PropertyControlHolder>(sub_groups_back_.get(), q, furniture_manager);
    FurnituresSceneObject* furnitures = furnitures_();
    const std::vector<std::string> groups =
        furnitures ? furnitures->sub_groups(building_name_) : std::vector<std::string>();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string& s = groups[i];
        auto button = make_page_button_(q + "/button", "gui/icons/furnitures/" + s, "/furniture_group_name",
                                        screen_text("root/furniture_group_names/@" + s));
        // Captures the name by value; s refers into the local groups vector, which is gone by the
        // time the button is pressed.
        button->set_callback([this, s] { on_sub_group_button(s); });
        lay_out_page_button(*sub_groups_holder_, i, *button);
        sub_groups_back_->attach(button.get());
        sub_groups_buttons_.push_back(button);
        build_furnitures_page_(s, i);
    }
    if (const auto image = shop_image(scene_, "gui/windows/furnitures_back")) {
        // The page takes the size of its background here, before its width is used below for the
        // hidden position.
        sub_groups_holder_->set_dimensions({image->GetWidth(), image->GetHeight()});
        sub_groups_back_->set_image(image);
    }
    attach(sub_groups_back_.get());
    const orvel::math::Point2<int> at = sub_groups_back_->position();
    // Unlike the furniture pages, this one is not moved to its hidden position, so it is what the
    // player sees first. It leaves to the left by its full width.
    controller_->add_control("sub_groups_control", sub_groups_back_, at,
                             {-sub_groups_back_->dimensions().width, at.y});
}

// Fills the map entry for one sub-group and parks the page off screen. The pages share one layout
// path and so one place in the window, which is why they are shown one at a time.
void FurnitureButtonsControl::build_furnitures_page_(const std::string& s, std::size_t)
{
    FurnituresPage& page = furnitures_pages_[s];
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    const std::string q = path_ + "/furnitures";
    page.back = boost::make_shared<BackDrawer>(
        path_, fonts, screen_text("root/screens/titles/@building_furnitures_sub_group"), furniture_manager);
    page.holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(page.back.get(), q, furniture_manager);
    FurnituresSceneObject* furnitures = furnitures_();
    const std::vector<std::string> names =
        furnitures ? furnitures->items_of_sub_group(building_name_, s) : std::vector<std::string>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& f = names[i];
        orvel::TextParams params;
        // The label shows whole money: the cast drops the fraction, so 149.9 reads 149. Negative
        // prices are raised to 0 first, because converting a negative float to an unsigned type is
        // undefined.
        params.set_uint(L"%price%", static_cast<std::uint32_t>(std::max(price_of_(f), 0.0f)));
        auto button = make_page_button_(q + "/button", "gui/icons/furnitures/" + f, "/price",
                                        screen_text("root/common/@price", params));
        button->set_callback([this, f] { on_furniture_button(f); });
        lay_out_page_button(*page.holder, i, *button);
        page.back->attach(button.get());
        // The name is kept beside the button so that the hover test can turn a button back into a
        // furniture name.
        page.buttons.emplace_back(f, button);
    }
    if (const auto image = shop_image(scene_, "gui/windows/furnitures_back")) {
        page.holder->set_dimensions({image->GetWidth(), image->GetHeight()});
        page.back->set_image(image);
    }
    attach(page.back.get());
    const std::string name = "sub_group_" + s;
    const orvel::math::Point2<int> at = page.back->position();
    // Furniture pages wait just past the right edge, opposite to the side where the sub-group page
    // leaves, so opening a sub-group moves both pages to the left.
    const orvel::math::Point2<int> hidden(window_width(), at.y);
    controller_->add_control(name, page.back, at, hidden);
    page.back->set_position(hidden);
    // Entered in both directions, so whichever of the two pages is wanted next waits until the
    // other has gone.
    controller_->show_after_hidden["sub_groups_control"].insert(name);
    controller_->show_after_hidden[name].insert("sub_groups_control");
}

// Opens a sub-group's page, or refuses with a message. If the sub-group holds a single piece, that
// piece is chosen and taken on to colouring at once, as if the player had pressed both buttons.
void FurnitureButtonsControl::on_sub_group_button(const std::string& s)
{
    SubjectImage* home = home_image_();
    // A part set of -1 means that the home has no media player yet. The sub-group stays closed,
    // but interior_shown_ makes draw_background show the home while the message is up.
    if (building_name_ == "lavka_chudes" && s == "patefon" && home && home->part_set("media") == -1) {
        interior_shown_ = true;
        show_message(screen_text("root/common/@buy_media_player_first"));
        return;
    }
    show_message(std::wstring());
    // A page exists only if the furniture store was there when the pages were built, which is what
    // the unchecked use of furnitures below relies on.
    if (furnitures_pages_.find(s) == furnitures_pages_.end())
        return;
    sub_group_ = s;
    controller_->hide("sub_groups_control");
    controller_->show("sub_group_" + s);
    controller_->show("back_button");
    // The inherited back button is switched the opposite way to this control's own: off here, and
    // on again when go_back returns to the sub-group page.
    show_back_button(false);
    FurnituresSceneObject* furnitures = furnitures_();
    const std::vector<std::string> names = furnitures->items_of_sub_group(building_name_, s);
    if (names.size() == 1) {
        on_furniture_button(names.front());
        // The flag is up only during this call, to pick the customiser's right-hand position. A
        // single piece that is no part set makes on_colorize_button return early, and it stays
        // offered for sale.
        auto_colorize_ = true;
        on_colorize_button();
        auto_colorize_ = false;
    }
}

// Previews one piece in the picture and offers the next step, Buy or Colorize. It may be called
// again for another piece without going back first, since the former preview is undone here.
void FurnitureButtonsControl::on_furniture_button(const std::string& f)
{
    std::string part;
    int set = -1;
    const bool part_set = split_part_name(f, part, set);
    if (SubjectImage* image = picture()) {
        // The former preview leaves the picture even when this piece shows
        // in none of its parts, so that buying it pays for nothing else.
        image->reapply_part_settings();
        // Recording must follow the restoring and precede the change. Recorded any earlier, the
        // former preview would count as the original look, and going back would leave it in the
        // picture.
        image->record_part_settings();
        if (part_set)
            image->set_part_set(part, set);
    }
    furniture_name_ = f;
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    zoom_content_->set_image(resources ? resources->image("gui/icons/furnitures/" + f)
                                       : boost::shared_ptr<Kiln::Image>());
    // The name spot is added anew on each choice, so the old one has to go or the names would pile
    // up.
    zoom_name_->remove_spots();
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    zoom_name_->add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/furniture_names/@" + f),
                                                                 path_ + "/zoom/name", furniture_manager, fonts, true),
                         0);
    controller_->show("back_button");
    // A piece that is no part set has nothing to colour: it is sold at once,
    // as the kitchen's are. Buy and Colorize take turns (their wait lists).
    if (sub_group_ == "alchim" || !part_set) {
        controller_->hide("colorize_button");
        show_buy_button_();
    } else {
        controller_->hide("buy_button");
        controller_->show("colorize_button");
    }
    // Marks the pressed piece as already hovered, so handle sees no change and the tooltip does
    // not reopen until the cursor has left the button and come back.
    hovered_furniture_ = f;
    tooltip_.reset();
}

// Enters colouring for the chosen part set: offers its presets, loads the colours and swaps the
// furniture page for the customiser. It returns without changes when the name has no set number or
// there is no home picture. It also serves as a refresh after new defaults are stored.
void FurnitureButtonsControl::on_colorize_button()
{
    std::string part;
    int set = -1;
    SubjectImage* home = home_image_();
    if (!split_part_name(furniture_name_, part, set) || !home)
        return;
    offer_color_presets(*home, part, set);
    // The customiser's own set is copied to keep its length and element names, and only the
    // colours are replaced. With 3 elements there and 2 in colors_, the third keeps its colour.
    ColorSet current = color_customizer_->colors();
    for (std::size_t i = 0; i < current.size() && i < colors_.size(); ++i)
        current[i].color = colors_[i];
    color_customizer_->set_current_colors(current);
    controller_->show("color_customizer_control", std::string(),
                      auto_colorize_ ? "color_customizer_right_position" : "color_customizer_left_position");
    // Colorize is asked to leave before Buy is requested below, because each of them waits for the
    // other to be hidden.
    controller_->hide("colorize_button");
    controller_->hide("sub_group_" + sub_group_);
    coloring_ = true;
    zoom_->set_visible(true);
    show_buy_button_();
}

// Reads the name back from the text spots in their normal state; spots of other kinds are skipped,
// and the result is empty before a piece has been chosen.
std::wstring FurnitureButtonsControl::zoom_name() const
{
    std::wstring text;
    for (std::size_t i = 0; i < zoom_name_->spot_count(); ++i)
        if (auto* shown = dynamic_cast<gui::TextButtonSpot*>(zoom_name_->spot(i).get()))
            text += shown->markup(gui::ButtonWithSpots::BaseSpot::State::normal).text();
    return text;
}

void FurnitureButtonsControl::on_update(float seconds)
{
    ButtonsBuildingScreenControl::on_update(seconds);
    controller_->on_update(seconds);
    // Colours go to the picture only while colouring. They are filed under the sub-group's name,
    // the same key go_back uses to put saved_colors_ back, so the two must stay alike.
    if (coloring_ && take_shown_colors())
        if (SubjectImage* home = home_image_())
            home->set_part_colors(sub_group_, colors_);
    if (shop_design_mode())
        set_color_default_button_.set_visible(coloring_ && color_customizer_->editor_visible());
}

// Stores the shown colours as defaults for this part and set, then runs the colouring step again
// so that the presets are offered afresh.
void FurnitureButtonsControl::on_set_color_default_button()
{
    std::string part;
    int set = -1;
    SubjectImage* home = home_image_();
    if (!split_part_name(furniture_name_, part, set) || !home)
        return;
    store_shown_colors_as_default(*home, part, set);
    on_colorize_button();
}

// Writes the parts of both pictures into one directory, whichever sub-group is open, and skips a
// picture that is not there.
void FurnitureButtonsControl::on_save_png_part_button()
{
    if (SubjectImage* home = home_image_())
        home->export_part_pngs("exported/furniture");
    if (SubjectImage* kitchen = kitchen_image_())
        kitchen->export_part_pngs("exported/furniture");
}

// Rebuilds the Buy button for the current piece and slides it in if it is not already up. The
// spots are replaced each time because the price differs from piece to piece.
void FurnitureButtonsControl::show_buy_button_()
{
    const float price = price_of_(furniture_name_);
    const std::string b = path_ + "/buy";
    const auto images = scene_ ? scene_image_loader(*scene_) : boost::shared_ptr<orvel::kiln::ImageLoader>();
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    buy_button_->remove_spots();
    buy_button_->add_spot(gui::make_image_button_spot(b + "/back", furniture_manager, images), 0);
    // Measured while the background is the only spot, so the button takes the size of the
    // background and the texts added later do not affect it.
    const orvel::math::Point2<int> corner = buy_button_->spots_bottom_right();
    const orvel::math::Dimensions2<int> size(std::max(corner.x, 0), std::max(corner.y, 0));
    buy_button_->set_dimensions(size);
    // A button that is up or on its way keeps its registration and only gets new texts;
    // registering it again would move it back below the window and repeat the slide.
    const bool was_up = controller_->is_showing("buy_button") || controller_->is_shown("buy_button");
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(buy_button_.get(), b, furniture_manager);
    // The holder is a local, so the button is given a reference that keeps it alive after this
    // method returns.
    buy_button_->set_keep_alive(holder);
    if (shop_design_mode())
        holder->set_dimensions(size);
    buy_button_->add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@purchase_furniture"),
                                                                  b + "/buy_text", furniture_manager, fonts, true),
                          0);
    orvel::TextParams params;
    params.set_float(L"%price%", price);
    buy_button_->add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", params),
                                                                  b + "/price", furniture_manager, fonts, true),
                          0);
    if (!was_up) {
        // Read after the holder was created for the button, and before the button is moved away,
        // so that this is the place to slide to.
        const orvel::math::Point2<int> shown = buy_button_->position();
        const orvel::math::Point2<int> hidden(shown.x, window_height());
        controller_->add_control("root/common/arrive_controllers/exit_button", "buy_button", buy_button_, shown,
                                 hidden, furniture_manager);
        buy_button_->set_position(hidden);
        controller_->show_after_hidden["buy_button"].insert("colorize_button");
        controller_->show("buy_button");
    }
}

// For each part the preview changed, takes away the owned furniture that the picture showed there
// before. It relies on the records, so it must run before forget_part_settings, and the caller
// must have checked that the furniture store exists.
void FurnitureButtonsControl::uninstall_replaced_(SubjectImage& image)
{
    FurnituresSceneObject* furnitures = furnitures_();
    std::vector<std::string> parts;
    image.recorded_parts(parts);
    for (const std::string& part : parts) {
        const std::int32_t replaced = image.recorded_part_set(part);
        // Nothing was shown in this part before the preview, so there is nothing to uninstall.
        if (replaced == -1)
            continue;
        // The installed furniture shown before, whichever form its name takes.
        const unsigned count = furnitures->group_item_count(building_name_);
        for (unsigned i = 0; i < count; ++i) {
            const auto item = furnitures->item_at(building_name_, i);
            if (!item)
                continue;
            const std::string& name = item->name;
            std::string installed_part;
            int installed_set = -1;
            // Names are compared after splitting, not as text: with set 2 of "table" recorded, an
            // owned "table2" and an owned "table_2" both match, while "table3" stays. Pieces
            // without a set number never match.
            if (furnitures->contains(building_name_, name) &&
                split_part_name(name, installed_part, installed_set) && installed_part == part &&
                installed_set == replaced)
                furnitures->remove_owned(building_name_, name);
        }
    }
}

// Sells the chosen piece. All refusals come before the first change, so a refused purchase leaves
// the money, the ownership and the preview as they were.
void FurnitureButtonsControl::on_buy_button()
{
    FurnituresSceneObject* furnitures = furnitures_();
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const auto record = furnitures ? furnitures->find_item(building_name_, furniture_name_) : nullptr;
    if (!record || !hero)
        return;
    // Only kitchen pieces are refused when already owned; a part set elsewhere can be bought
    // again, for instance in other colours.
    if (sub_group_ == "alchim" && furnitures->contains(building_name_, furniture_name_)) {
        show_message(screen_text("root/common/@already_exist"));
        return;
    }
    const float price = price_of_(furniture_name_);
    // Having exactly the price is enough: 100 money against a price of 100 leaves 0, which passes.
    if (hero->params.money - price < 0) {
        show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    show_message(std::wstring());
    // Both pictures are searched before either forgets its record. This also comes before
    // add_owned below: if the bought piece is the very one replaced, it is removed and then added,
    // not added and then lost.
    for (SubjectImage* image : {home_image_(), kitchen_image_()})
        if (image)
            uninstall_replaced_(*image);
    // Makes the preview permanent. With the record still in place, on_close would bring the old
    // furniture back.
    for (SubjectImage* image : {home_image_(), kitchen_image_()})
        if (image)
            image->forget_part_settings();
    // The bonus belongs to the store, not to the piece, and stops at the maximum: 95 plus 10 with
    // a limit of 100 gives 100.
    hero->params.morale = std::min(hero->params.morale + furnitures->morale_bonus, hero->params.max_morale);
    // The argument is the money left after the purchase, not the price: 500 with a price of 120
    // passes 380.
    hero->params.accumulate_increase(hero->params.money - price);
    furnitures->add_owned(building_name_, furniture_name_);
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_)) {
        dispatcher->dispatch(NameValueAction(furniture_money_spent_id, building_name_, price));
        dispatcher->dispatch(NamePairAction(furniture_buyed_id, building_name_, furniture_name_));
    }
    // The first go_back only leaves colouring and returns, so the call after this block is what
    // closes the sub-group. False keeps the bought look, and the flag sends the customiser out to
    // the right.
    if (coloring_) {
        leave_customizer_right_ = true;
        go_back(false);
        leave_customizer_right_ = false;
    }
    go_back(false);
}

// Steps back one stage: out of colouring to the furniture page, or from there to the sub-groups.
// restore_preview is true when the player turns back and false after a purchase, which must keep
// what the picture shows.
void FurnitureButtonsControl::go_back(bool restore_preview)
{
    if (coloring_) {
        FurnituresSceneObject* furnitures = furnitures_();
        const bool single = furnitures && furnitures->items_of_sub_group(building_name_, sub_group_).size() == 1;
        if (leave_customizer_right_ || single)
            controller_->hide("color_customizer_control", "color_customizer_right_position");
        else
            controller_->hide("color_customizer_control");
        controller_->show("colorize_button");
        controller_->hide("buy_button");
        controller_->show("sub_group_" + sub_group_);
        coloring_ = false;
        zoom_->hide();
        // Only the colours are undone at this stage; the previewed piece itself stays until the
        // second stage reapplies the recorded settings.
        if (restore_preview) {
            if (SubjectImage* home = home_image_())
                home->set_part_colors(sub_group_, saved_colors_);
            // A one-piece sub-group went straight to colouring, so its page is skipped on the way
            // back too. coloring_ is already false, so this call runs the second stage and goes no
            // deeper.
            if (single)
                go_back(true);
        }
        return;
    }
    // Has to come before sub_group_ is cleared, since both picture() and the name of the page to
    // hide depend on it.
    if (restore_preview)
        if (SubjectImage* image = picture())
            image->reapply_part_settings();
    if (furnitures_pages_.find(sub_group_) != furnitures_pages_.end())
        controller_->hide("sub_group_" + sub_group_);
    furniture_name_.clear();
    sub_group_.clear();
    controller_->hide("back_button");
    controller_->hide("colorize_button");
    controller_->hide("buy_button");
    zoom_->hide();
    controller_->show("sub_groups_control");
    show_back_button(true);
}

// Undoes an unfinished preview in both pictures, whichever sub-group is open. After a purchase the
// records have been forgotten, so the bought piece stays.
void FurnitureButtonsControl::on_close()
{
    if (SubjectImage* home = home_image_())
        home->reapply_part_settings();
    if (SubjectImage* kitchen = kitchen_image_())
        kitchen->reapply_part_settings();
}

// Draws nothing until a sub-group is first opened or the media player message appears. From then
// on interior_shown_ stays set, so the picture remains behind the panel even after returning to
// the sub-groups.
void FurnitureButtonsControl::draw_background(Kiln::Graphics* graphics, const float* offset)
{
    if (!interior_shown_ && sub_group_.empty())
        return;
    interior_shown_ = true;
    if (SubjectImage* image = picture())
        draw_interior(*image, graphics, offset);
}

// Counts the page as up while it is still sliding in, which keeps furniture hovering off during
// the change of pages.
bool FurnitureButtonsControl::sub_groups_up_() const
{
    return controller_->is_showing("sub_groups_control") || controller_->is_shown("sub_groups_control");
}

// Only a page that has fully arrived is searched, so buttons passing under a still cursor raise no
// tooltip. An empty result means that no furniture is there.
std::string FurnitureButtonsControl::furniture_under_cursor_(const orvel::math::Point2<int>& point) const
{
    if (sub_groups_up_())
        return {};
    for (const auto& [s, page] : furnitures_pages_) {
        if (!controller_->is_shown("sub_group_" + s))
            continue;
        // The qualified call uses the base Control test for the point instead of any override in
        // the button class.
        for (const auto& [name, button] : page.buttons)
            if (button->orvel::kiln::Control::inside(point))
                return name;
    }
    return {};
}

// Tells handle whether the control that took an event is one of the furniture buttons now on
// offer, under the same page conditions as the cursor search.
bool FurnitureButtonsControl::is_furniture_button_(orvel::kiln::ControlId control) const
{
    if (sub_groups_up_())
        return false;
    for (const auto& [s, page] : furnitures_pages_) {
        if (!controller_->is_shown("sub_group_" + s))
            continue;
        for (const auto& [name, button] : page.buttons)
            if (orvel::kiln::control_id(button.get()) == control)
                return true;
    }
    return false;
}

// Keeps the tooltip in step with the cursor. It returns true only when the cursor has come onto a
// different furniture button, and false when nothing changed or the tooltip was merely dropped.
orvel::kiln::HandleResult FurnitureButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("FurnitureButtonsControl::handle");
    // A furniture button may take the movement first, and its tooltip is still wanted then. An
    // event taken by any other control means the cursor is on something else, so the hover ends.
    if (event.handled() != 0 && !is_furniture_button_(event.handled())) {
        tooltip_.reset();
        hovered_furniture_.clear();
        return false;
    }
    const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!move)
        return false;
    if (!inside(move->position())) {
        tooltip_.reset();
        // The name is cleared along with the tooltip; otherwise coming back to the same button
        // would look like no change and show nothing.
        hovered_furniture_.clear();
        return false;
    }
    const std::string name = furniture_under_cursor_(move->position());
    // Movement within one button ends here, so the tooltip is built once per visit and not on
    // every event.
    if (name == hovered_furniture_)
        return false;
    tooltip_.reset();
    hovered_furniture_ = name;
    if (name.empty())
        return false;
    FurnituresSceneObject* furnitures = furnitures_();
    const auto record = furnitures ? furnitures->find_item(building_name_, name) : nullptr;
    if (!record || !scene_)
        return true;
    const std::string t = path_ + "/tooltip";
    const auto fonts = game_font_loader(*scene_);
    gui::SpotsPanel panel;
    panel.add_spot(gui::make_spots_panel_text_spot(screen_text("root/furniture_names/@" + name), t + "/group_text",
                                                   furniture_manager, fonts));
    orvel::TextParams price;
    price.set_float(L"%price%", price_of_(name));
    panel.add_spot(gui::make_spots_panel_text_spot(screen_text("root/common/@price_text", price), t + "/price_text",
                                                   furniture_manager, fonts));
    orvel::TextParams values;
    values.set_int(L"%morale%", furniture_round(record->morale));
    // Scaled before rounding, so 2.4 shows as 12 here and as 2 in the next value; rounding first
    // would give 10.
    values.set_int(L"%magic%", furniture_round(record->magic * 5.0f));
    values.set_int(L"%magic_relax%", furniture_round(record->magic));
    // The kitchen's text wins whatever the values are. The last one serves pieces without magic,
    // including those that have no morale either.
    const char* desc = sub_group_ == "alchim"                        ? "root/common/@furniture_desc_alchim"
                       : record->magic > 0 && record->morale > 0 ? "root/common/@furniture_desc_both"
                       : record->magic > 0                         ? "root/common/@furniture_desc_magic"
                                                                   : "root/common/@furniture_desc";
    panel.add_spot(gui::make_spots_panel_text_spot(screen_text(desc, values), t + "/desc", furniture_manager, fonts));
    tooltip_ = make_info_tooltip(panel, *scene_);
    if (!tooltip_)
        return true;
    orvel::kiln::KilnPropertyHolder placement(t, furniture_manager);
    // The property names the middle of the tooltip's top edge, so half the width is taken off x.
    // With the default (512, 500) and a width of 200 the left edge lies at 412.
    const auto top = placement.value("center_top_pos", orvel::math::Point2<int>(512, 500));
    tooltip_->set_position({top.x - tooltip_->dimensions().width / 2, top.y});
    // The event carries a plain pointer; tooltip_ remains the owner, and resetting it is how the
    // other branches take the tooltip away.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
        dispatcher->dispatch(AttachControlEvent(tooltip_.get(), 2, 0));
    return true;
}

} // namespace orvel::kiln_game::sun_vale
