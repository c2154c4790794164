/*
 * Runs a pet shop panel: a group button opens that group's page, and a pet button previews the pet
 * in the catalogue's keeper image, composed into the zoom frame, and in the home picture behind
 * the panel. The choice is kept in pet_name_ and its split form part_name_ and part_set_, which
 * recolouring and buying read later. While the customiser is visible, on_update carries its
 * colours into both pictures. A completed purchase ends in on_back_button, as going back does, but
 * first makes the home picture forget its record so that the bought look is not rolled back.
 */
#include "sun_vale/screens/shops/PetButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/common/NameNumbers.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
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
#include "sun_vale/screens/shops/ShopsLog.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace orvel::kiln_game::sun_vale {

namespace {

const std::string pet_manager = "common_property_manager_id";
const logic::ActionId pet_money_spent_id("money_spent");
const logic::ActionId pet_buyed_id("pet_buyed");

} // namespace

PetButtonsControl::CenteredImage::~CenteredImage() = default;

// Halves the spare space on both axes. In a control 100 wide, an image 60 wide starts at 20 and
// one 140 wide starts at -20, hanging over both edges equally. Without an image nothing is drawn.
void PetButtonsControl::CenteredImage::on_draw(Kiln::Graphics* graphics)
{
    if (!image)
        return;
    const orvel::math::Dimensions2<int> size = dimensions();
    orvel::kiln::draw_image(image, graphics, (size.width - image->GetWidth()) / 2,
                            (size.height - image->GetHeight()) / 2);
}

PetButtonsControl::PetButtonsControl(const std::string& building_name, Scene* scene)
    : HomePreviewShopControl(building_name, scene, "pets", "/color_customizer")
{
    build_pages_();
    build_zoom_();

    const auto images = scene_ ? scene_image_loader(*scene_) : boost::shared_ptr<orvel::kiln::ImageLoader>();
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    // Each row gives a button, its node below path_ and the key of its text.
    const std::pair<gui::ButtonWithSpots*, std::pair<const char*, const char*>> sized[] = {
        {&back_button_, {"/back_button", "root/common/@back"}},
        {&colorize_button_, {"/colorize_button", "root/common/@pet_colorize"}},
        {&cancel_colorize_button_, {"/cancel_colorize_button", "root/common/@cancel_colorize"}},
    };
    for (const auto& [button, names] : sized) {
        add_sized_text_button_spots(*button, path_ + names.first, screen_text(names.second), images, fonts);
    }
    const std::pair<gui::ButtonWithSpots*, std::pair<const char*, const char*>> tools[] = {
        {&set_color_default_button_, {"/set_color_default", "root/color_customizer/@set_as_default"}},
        {&edit_color_button_, {"/edit_color", "root/color_customizer/@edit"}},
    };
    for (const auto& [button, names] : tools) {
        add_design_text_button_spots(*button, path_ + names.first, screen_text(names.second), images, fonts);
    }
    // The callbacks capture this, and the buttons holding them are members of the panel, so the
    // two live together.
    set_color_default_button_.set_callback([this] { on_set_color_default_button(); });
    edit_color_button_.set_callback([this] { color_customizer_->open_editor(); });

    // The action buttons start hidden because no pet is chosen yet. on_sub_group_button,
    // on_pet_button and on_colorize_button show them as the choice goes on.
    attach(&back_button_);
    back_button_.set_callback([this] { on_back_button(); });
    back_button_.hide();
    attach(&buy_button_);
    buy_button_.set_callback([this] { on_buy_button(); });
    buy_button_.hide();
    attach(&colorize_button_);
    colorize_button_.set_callback([this] { on_colorize_button(); });
    colorize_button_.hide();
    attach(&cancel_colorize_button_);
    cancel_colorize_button_.set_callback([this] { on_cancel_colorize_button(); });
    cancel_colorize_button_.hide();
    attach(&set_color_default_button_);
    set_color_default_button_.hide();
    attach(color_customizer_.get());
    color_customizer_->hide();
    // This button is a child of the customiser, not of the panel, and on_update decides when it
    // shows.
    color_customizer_->attach(&edit_color_button_);
}

// The buttons are members of this class, while their parents, the panel's base and the customiser
// held there, are destroyed later. Detaching them here takes them out of their parents while both
// sides still exist.
PetButtonsControl::~PetButtonsControl()
{
    tooltip_.reset();
    for (orvel::kiln::Control* child : std::initializer_list<orvel::kiln::Control*>{
             &back_button_, &buy_button_, &colorize_button_, &cancel_colorize_button_, &set_color_default_button_,
             &edit_color_button_})
        child->detach();
}

// Null without a scene or when the scene has no pets object, so callers test the result. A
// non-null result also proves that scene_ is set.
PetsSceneObject* PetButtonsControl::pets_() const
{
    return scene_ ? scene_->pets.get() : nullptr;
}

SubjectImage* PetButtonsControl::home_image_() const
{
    return sv_home_picture(scene_);
}

// The tooltip, the buy button and the purchase all take their price from here, so the player is
// charged what was shown. Without a hero the price stays undiscounted.
float PetButtonsControl::price_of_(float price) const
{
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->discounted_price(price, building_name_) : price;
}

// Missing pictures fall back step by step: selected to active, active to normal. An icon with just
// its plain image therefore looks the same in all three states, and one with an "_active" image
// uses that for selected too.
boost::shared_ptr<gui::ButtonWithSpots> PetButtonsControl::make_page_button_(const std::string& path,
                                                                             const std::string& icon,
                                                                             const std::string& text_node,
                                                                             const std::wstring& text)
{
    const boost::shared_ptr<Kiln::Image> normal = shop_image(scene_, icon);
    boost::shared_ptr<Kiln::Image> active = shop_image(scene_, icon + "_active");
    if (!active)
        active = normal;
    boost::shared_ptr<Kiln::Image> selected = shop_image(scene_, icon + "_selected");
    if (!selected)
        selected = active;
    return make_page_button(scene_, path, normal, active, selected, text_node, text);
}

// The page takes the size of its back image. When the image is missing the holder's dimensions are
// left alone, but the page is still attached.
void PetButtonsControl::show_page_back_(BackDrawer& back, orvel::kiln::PropertyControlHolder& holder)
{
    if (const auto image = shop_image(scene_, "gui/windows/pets_back")) {
        holder.set_dimensions({image->GetWidth(), image->GetHeight()});
        back.set_image(image);
    }
    attach(&back);
}

// Builds the group page and, in the same loop, the pet page of each group, so the key a group
// button passes to on_sub_group_button is one that pets_pages_ has. Without a pets object the
// group page is built with no buttons.
void PetButtonsControl::build_pages_()
{
    pets_pages_.clear();
    sub_groups_page_.buttons.clear();
    const std::string page = path_ + "/sub_groups";
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    sub_groups_page_.back =
        boost::make_shared<BackDrawer>(page, fonts, screen_text("root/screens/titles/@pet_sub_groups"), pet_manager);
    sub_groups_page_.holder =
        boost::make_shared<orvel::kiln::PropertyControlHolder>(sub_groups_page_.back.get(), page, pet_manager);
    std::vector<std::string> groups;
    if (PetsSceneObject* pets = pets_())
        pets->sub_groups(building_name_, groups);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string& g = groups[i];
        auto button = make_page_button_(page + "/button", "gui/icons/pets/sub_groups/" + g, "/pet_group_name",
                                        screen_text("root/pet_group_names/@" + g));
        // g is a reference into the local groups list. Capturing it by value copies the string,
        // which the button needs long after this function has returned.
        button->set_callback([this, g] { on_sub_group_button(g); });
        lay_out_page_button(*sub_groups_page_.holder, i, *button);
        sub_groups_page_.back->attach(button.get());
        sub_groups_page_.buttons.push_back(button);
        build_pets_page_(g);
    }
    show_page_back_(*sub_groups_page_.back, *sub_groups_page_.holder);
}

// Fills the map entry for the group, creating it on first use. All pet pages use the same
// "/sub_group" and "/pets" nodes and differ in title and buttons.
void PetButtonsControl::build_pets_page_(const std::string& g)
{
    PetsPage& page = pets_pages_[g];
    page.buttons.clear();
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    page.back = boost::make_shared<BackDrawer>(path_ + "/sub_group", fonts,
                                               screen_text("root/screens/titles/@pet_sub_group_" + g), pet_manager);
    const std::string p = path_ + "/pets";
    page.holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(page.back.get(), p, pet_manager);
    std::vector<std::string> names;
    if (PetsSceneObject* pets = pets_())
        pets->sub_group_items(building_name_, g, names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& pet = names[i];
        auto button = make_page_button_(p + "/button", "gui/icons/pets/pets/" + g + "/" + pet, "/pet_name",
                                        screen_text("root/pet_names/@" + pet));
        button->set_callback([this, pet] { on_pet_button(pet); });
        lay_out_page_button(*page.holder, i, *button);
        page.back->attach(button.get());
        // The name is stored beside the button so that pet_under_cursor_ can turn a hit on the
        // button back into a pet.
        page.buttons.emplace_back(pet, button);
    }
    show_page_back_(*page.back, *page.holder);
    // Pet pages start hidden; on_sub_group_button reveals the one that was asked for.
    page.back->hide();
}

void PetButtonsControl::build_zoom_()
{
    zoom_ = boost::make_shared<orvel::kiln::StaticImage>();
    zoom_content_ = boost::make_shared<CenteredImage>();
    build_zoom(*this, scene_, path_, *zoom_, *zoom_content_, zoom_holder_, zoom_content_holder_);
}

// A group without a page leaves the panel as it was. Otherwise the group is remembered, since
// on_back_button needs it to find the page to hide.
void PetButtonsControl::on_sub_group_button(const std::string& g)
{
    const auto page = pets_pages_.find(g);
    if (page == pets_pages_.end())
        return;
    sub_group_ = g;
    sub_groups_page_.back->hide();
    page->second.back->set_visible(true);
    back_button_.set_visible(true);
    // From here on draw_background paints the home picture, even before a pet is pressed.
    interior_shown_ = true;
}

// Composes the keeper image from the chosen part alone, so the zoom shows the pet without its
// surroundings. It has to be called again after each change of set or colours, as the frame holds
// a finished image.
void PetButtonsControl::compose_zoom_()
{
    PetsSceneObject* pets = pets_();
    if (!pets)
        return;
    boost::shared_ptr<Kiln::Image> image;
    pets->keeper_image().compose_image(image, {part_name_}, true);
    zoom_content_->image = image;
}

void PetButtonsControl::on_pet_button(const std::string& pet)
{
    orvel::ProfileScope profile("PetButtonsControl::on_pet_button");
    show_message(std::wstring());
    PetsSceneObject* pets = pets_();
    const PetsSceneObject::PetPtr record = pets ? pets->find_item(building_name_, pet) : nullptr;
    // An unknown pet is logged and the earlier choice is kept, because the members are changed
    // further down.
    if (!record) {
        shops_log_line("PetButtonsControl: no pet \"" + pet + "\" in \"" + building_name_ + "\"");
        return;
    }
    pet_name_ = pet;
    // Splits the name into what the pictures work with: "cat_2" becomes part "cat" and set 1.
    split_part_name(pet, part_name_, part_set_);
    const float price = price_of_(record->price);

    const std::string b = path_ + "/buy";
    // scene_ can be dereferenced here, since a record is found only through a pets object, and
    // that comes from the scene.
    const auto images = scene_image_loader(*scene_);
    const auto fonts = game_font_loader(*scene_);
    // The button is built anew on each press because its price text belongs to the pet. Removing
    // the old spots keeps the texts from piling up.
    buy_button_.remove_spots();
    buy_button_.add_spot(gui::make_image_button_spot(b + "/back", pet_manager, images), 0);
    // Measured while the back image is the only spot, so the texts added later do not affect the
    // button's size. A negative corner counts as 0.
    const orvel::math::Point2<int> corner = buy_button_.spots_bottom_right();
    const orvel::math::Dimensions2<int> size(std::max(corner.x, 0), std::max(corner.y, 0));
    buy_button_.set_dimensions(size);
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(&buy_button_, b, buy_button_.position(),
                                                                         size, pet_manager);
    buy_button_.set_keep_alive(holder);
    if (shop_design_mode())
        holder->set_dimensions(size);
    buy_button_.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@purchase_pet"),
                                                                 b + "/buy_text", pet_manager, fonts, true),
                         0);
    orvel::TextParams params;
    params.set_float(L"%price%", price);
    buy_button_.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", params),
                                                                 b + "/price", pet_manager, fonts, true),
                         0);
    buy_button_.set_visible(true);
    back_button_.set_visible(true);
    // "elem" is the one part that gets no recolour button.
    colorize_button_.set_visible(part_name_ != "elem");

    SubjectImage& keeper = pets->keeper_image();
    // The set must be in place before compose_zoom_ runs, or the zoom would show the part's former
    // set.
    keeper.set_part_set(part_name_, part_set_);
    compose_zoom_();
    zoom_->set_visible(true);

    if (SubjectImage* home = home_image_()) {
        // Recording comes before the changes below, so that on_back_button and on_close can
        // restore what the home showed before the preview.
        home->record_part_settings();
        home->set_part_set(part_name_, part_set_);
        std::vector<PartColor> colors;
        // Copies the keeper's colours of this part, so that the home preview matches the zoom. If
        // the keeper gives none, the home picture's colours are left as they are.
        if (keeper.part_colors(part_name_, colors))
            home->set_part_colors(part_name_, colors);
        if (part_name_ == "ptic")
            home->set_part_set("pole", 0);
    }
    drop_tooltip_();
    // Marking the pressed pet as hovered makes handle return early while the cursor stays on it,
    // so the tooltip just dropped does not come straight back.
    hovered_pet_ = pet;
}

// Keeps the two previews alike, then composes the zoom again. The part is the chosen one, so this
// belongs to the time between on_pet_button and on_back_button.
void PetButtonsControl::set_part_colors_(const std::vector<PartColor>& colors)
{
    if (PetsSceneObject* pets = pets_())
        pets->keeper_image().set_part_colors(part_name_, colors);
    if (SubjectImage* home = home_image_())
        home->set_part_colors(part_name_, colors);
    compose_zoom_();
}

// Swaps Back and Colorize for Cancel while the customiser is open. The offer also saves the
// keeper's present colours, which on_cancel_colorize_button puts back.
void PetButtonsControl::on_colorize_button()
{
    PetsSceneObject* pets = pets_();
    if (!pets)
        return;
    back_button_.hide();
    colorize_button_.hide();
    cancel_colorize_button_.set_visible(true);
    offer_color_presets(pets->keeper_image(), part_name_, part_set_);
    color_customizer_->set_visible(true);
}

void PetButtonsControl::on_update(float seconds)
{
    ButtonsBuildingScreenControl::on_update(seconds);
    // The visibility test comes first, so a hidden customiser never changes the pictures.
    // take_shown_colors has already stored the new colours in colors_ when it returns true.
    if (color_customizer_->visible() && take_shown_colors())
        set_part_colors_(colors_);
    // The two tool buttons follow the editor: Edit shows while the editor is closed, and the
    // default-colour button shows while it is open, but in design mode only.
    const bool editing = color_customizer_->visible() && color_customizer_->editor_visible();
    if (shop_design_mode())
        set_color_default_button_.set_visible(editing);
    edit_color_button_.set_visible(color_customizer_->visible() && !color_customizer_->editor_visible());
}

// Hiding the customiser before the saved colours return keeps the next on_update from taking its
// colours again.
void PetButtonsControl::on_cancel_colorize_button()
{
    back_button_.set_visible(true);
    colorize_button_.set_visible(true);
    cancel_colorize_button_.hide();
    color_customizer_->hide();
    set_part_colors_(saved_colors_);
}

// Offering the presets again loads the one just stored into the customiser. It also renews
// saved_colors_, so a later cancel goes back to the keeper's colours as of this press, not to
// those from when the customiser was first opened.
void PetButtonsControl::on_set_color_default_button()
{
    PetsSceneObject* pets = pets_();
    if (!pets)
        return;
    store_shown_colors_as_default(pets->keeper_image(), part_name_, part_set_);
    on_colorize_button();
}

void PetButtonsControl::on_buy_button()
{
    PetsSceneObject* pets = pets_();
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const PetsSceneObject::PetPtr record = pets ? pets->find_item(building_name_, pet_name_) : nullptr;
    // Past this test scene_ is set as well, since both the hero and the record come from it.
    if (!record || !hero)
        return;
    const float price = price_of_(record->price);
    // Spending the last coin is allowed: 100 money against a price of 100 leaves 0 and passes,
    // while 99 leaves -1 and is refused. Nothing has been changed yet at this point, nor by the
    // ownership test below.
    if (hero->params.money - price < 0) {
        show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    if (pets->contains(building_name_, pet_name_)) {
        show_message(screen_text("root/common/@already_exist"));
        return;
    }
    show_message(std::wstring());
    if (SubjectImage* home = home_image_()) {
        std::vector<std::string> parts;
        home->recorded_parts(parts);
        for (const std::string& part : parts) {
            if (part != part_name_) {
                // Only the bought pet's preview stays.
                home->reapply_part_setting(part);
                continue;
            }
            // For the bought part, the recorded set is the one the home had before the preview; -1
            // means there is no earlier set to give up.
            const std::int32_t replaced = home->recorded_part_set(part);
            if (replaced == -1)
                continue;
            // The owned pet shown before, whichever form its name takes.
            const auto owned = pets->owned_pets().find(building_name_);
            if (owned == pets->owned_pets().end())
                continue;
            // Works on a copy of the names because remove_pet changes the owned pets during the
            // loop.
            const std::vector<std::string> names(owned->second.begin(), owned->second.end());
            for (const std::string& name : names) {
                std::string owned_part;
                int owned_set = -1;
                split_part_name(name, owned_part, owned_set);
                // Compares split names, not strings. With part "cat" and recorded set 1, both
                // "cat_2" and "cat2" match and are removed, while "cat_1" is set 0 and stays.
                if (owned_part == part && owned_set == replaced)
                    pets->remove_pet(building_name_, name);
            }
        }
    }
    // The bonus stops at the maximum: morale 95 with a bonus of 10 and a maximum of 100 ends at
    // 100.
    hero->params.morale = std::min(hero->params.morale + pets->morale_bonus(), hero->params.max_morale);
    // The argument is the balance left after the purchase, not the amount spent.
    hero->params.accumulate_increase(hero->params.money - price);
    pets->add_pet(building_name_, pet_name_);
    // The actions go out after the hero and the owned pets have been updated, so whoever receives
    // them finds the purchase done. Without a dispatcher the purchase still stands.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_)) {
        dispatcher->dispatch(NameValueAction(pet_money_spent_id, building_name_, price));
        dispatcher->dispatch(NamePairAction(pet_buyed_id, building_name_, pet_name_));
    }
    // Must come before on_back_button, whose reapply_part_settings would otherwise undo the bought
    // pet's preview along with the record.
    if (SubjectImage* home = home_image_())
        home->forget_part_settings();
    on_back_button();
}

// Restores the home picture, drops the choice and shows the group page again. It serves both the
// Back button and the end of a purchase.
void PetButtonsControl::on_back_button()
{
    show_message(std::wstring());
    if (SubjectImage* home = home_image_())
        home->reapply_part_settings();
    part_set_ = -1;
    part_name_.clear();
    pet_name_.clear();
    // The page is looked up before sub_group_ is cleared, since that name is the key. With no
    // group open the search finds nothing and no page is hidden.
    if (const auto page = pets_pages_.find(sub_group_); page != pets_pages_.end())
        page->second.back->hide();
    sub_group_.clear();
    // Once hidden, the customiser is ignored by on_update, so no colours are sent for the part
    // name that has just been emptied.
    color_customizer_->hide();
    back_button_.hide();
    buy_button_.hide();
    colorize_button_.hide();
    cancel_colorize_button_.hide();
    zoom_->hide();
    sub_groups_page_.back->set_visible(true);
}

// Undoes the previews in the home picture and leaves the panel's own page and choice untouched.
void PetButtonsControl::on_close()
{
    if (SubjectImage* home = home_image_())
        home->reapply_part_settings();
}

void PetButtonsControl::draw_background(Kiln::Graphics* graphics, const float* offset)
{
    if (!interior_shown_)
        return;
    if (SubjectImage* home = home_image_())
        draw_interior(*home, graphics, offset);
}

void PetButtonsControl::drop_tooltip_()
{
    tooltip_.reset();
}

// Says whether the control is a pet button on the page now showing. While the group page is
// visible the answer is no, whatever the pet pages hold.
bool PetButtonsControl::is_pet_button_(orvel::kiln::ControlId control) const
{
    if (sub_groups_page_.back->visible())
        return false;
    for (const auto& [name, page] : pets_pages_) {
        if (!page.back->visible())
            continue;
        for (const auto& [pet, button] : page.buttons)
            if (orvel::kiln::control_id(button.get()) == control)
                return true;
    }
    return false;
}

std::string PetButtonsControl::pet_under_cursor_(const orvel::math::Point2<int>& point) const
{
    if (sub_groups_page_.back->visible())
        return {};
    for (const auto& [name, page] : pets_pages_) {
        // Pages lay out their buttons from the same node by index, so buttons of different groups
        // share places. Without this test a point could match a pet of a hidden page.
        if (!page.back->visible())
            continue;
        // Naming the base class in the call selects Control's own hit test, even if the button's
        // class overrides it.
        for (const auto& [pet, button] : page.buttons)
            if (button->orvel::kiln::Control::inside(point))
                return pet;
    }
    return {};
}

// Manages the hover tooltip and returns false on every path, so the event is never reported as
// handled here.
orvel::kiln::HandleResult PetButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("PetButtonsControl::handle");
    // Another control has already taken the event. If that was a pet button the tooltip stays, as
    // the cursor is still over a pet; otherwise the hover ends.
    if (event.handled() != 0) {
        if (!is_pet_button_(event.handled())) {
            drop_tooltip_();
            hovered_pet_.clear();
        }
        return false;
    }
    const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!move)
        return false;
    if (!inside(move->position())) {
        drop_tooltip_();
        hovered_pet_.clear();
        return false;
    }
    const std::string name = pet_under_cursor_(move->position());
    // Moves within the same button stop here, so the tooltip is built once per hover and not for
    // each event. Two empty names in a row stop here too.
    if (name == hovered_pet_)
        return false;
    drop_tooltip_();
    // Remembered even when no tooltip follows, so a pet without a record is not looked up again on
    // each move.
    hovered_pet_ = name;
    PetsSceneObject* pets = pets_();
    const PetsSceneObject::PetPtr record = pets && !name.empty() ? pets->find_item(building_name_, name) : nullptr;
    if (!record || !scene_)
        return false;
    const std::string t = path_ + "/tooltip";
    const auto fonts = game_font_loader(*scene_);
    gui::SpotsPanel panel;
    panel.add_spot(gui::make_spots_panel_text_spot(screen_text("root/pet_names/@" + record->name), t + "/group_text",
                                                   pet_manager, fonts));
    orvel::TextParams price;
    price.set_float(L"%price%", price_of_(record->price));
    panel.add_spot(gui::make_spots_panel_text_spot(screen_text("root/common/@price_text", price), t + "/price_text",
                                                   pet_manager, fonts));
    orvel::TextParams morale;
    // The text shows five times the stored morale, rounded: a stored 2 reads as 10.
    morale.set_int(L"%morale%", round_for_text(record->morale * 5.0f));
    panel.add_spot(gui::make_spots_panel_text_spot(screen_text("root/common/@pet_desc", morale), t + "/desc",
                                                   pet_manager, fonts));
    tooltip_ = make_info_tooltip(panel, *scene_);
    if (!tooltip_)
        return false;
    // The placement properties are read from the same node as the tooltip's texts and are needed
    // only for this call.
    orvel::kiln::KilnPropertyHolder placement(t, pet_manager);
    place_item_tooltip(*tooltip_, placement, *scene_);
    return false;
}

} // namespace orvel::kiln_game::sun_vale
