/*
 * Sells changes to the hero's body colours, previewed on the hero's own image. start_change_ fixes
 * the price and calls begin_edit_, which saves the colours, fills the customizer with presets and
 * shows the pay and cancel buttons; on_update then copies a newly picked colour into the image.
 * pay keeps the preview if the hero can afford it, while cancel_edit and on_close go through
 * end_edit_, which puts the saved colours back. modification_ ties the steps together: it is the
 * index of the colour being edited, and at -1 nothing is previewed, charged or restored.
 */
#include "sun_vale/screens/shops/CharacterModificationsButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/shops/ShopsLog.h"

#include <boost/make_shared.hpp>

#include <cstdlib>

namespace orvel::kiln_game::sun_vale {

namespace {

const std::string morf_building = "morf";
const std::string body_part = "body";
const logic::ActionId character_modified_id("character_modified");
const logic::ActionId morf_money_spent_id("money_spent");

std::wstring price_text(long price)
{
    orvel::TextParams params;
    params.set_text(L"%price%", std::to_wstring(price));
    return screen_text("root/common/@price", params);
}

} // namespace

CharacterModificationsButtonsControl::SubjectImageControl::SubjectImageControl(
    CharacterModificationsButtonsControl* owner, const std::string& path, const std::string& manager_id)
    : owner_(owner), properties_(path, manager_id)
{
    using orvel::kiln::TextPropertyUpdater;
    properties_.value("subject_center_pos", subject_center_pos_,
                      TextPropertyUpdater::make([this](const std::string& text) {
                          orvel::kiln::from_property_text(text, subject_center_pos_);
                      }));
    properties_.value("background", std::string(), TextPropertyUpdater::make([this](const std::string& name) {
                          // The old background is dropped first, so an empty name, or a scene
                          // without resources, leaves the panel with none.
                          background_.reset();
                          // This control is created inside the owner's constructor, but scene_ is
                          // set in the owner's initialiser list and so can already be read here.
                          const Scene* scene = owner_->scene();
                          if (!scene || name.empty())
                              return;
                          if (const auto resources = scene_resources(*scene))
                              background_ = resources->image(name);
                      }));
}

CharacterModificationsButtonsControl::SubjectImageControl::~SubjectImageControl() = default;

void CharacterModificationsButtonsControl::SubjectImageControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("CharacterModificationsButtonsControl::SubjectImageControl::on_draw");
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    SubjectImage* image = owner_->hero_image_();
    if (!image)
        return;
    // The size is read on each draw, so the picture stays centred even if its size changes: centre
    // x 200 with a width of 120 draws from x 140.
    const boost::shared_ptr<Kiln::Image>& picture = image->create_image();
    if (picture)
        graphics->DrawImage(picture.get(), subject_center_pos_.x - picture->GetWidth() / 2,
                            subject_center_pos_.y - picture->GetHeight() / 2);
}

CharacterModificationsButtonsControl::CharacterModificationsButtonsControl(Scene* scene)
    : scene_(scene), properties_(game_screen_path("char_mod"), "common_property_manager_id"),
      path_(game_screen_path("char_mod"))
{
    const std::string manager = "common_property_manager_id";
    subject_image_control_ = boost::make_shared<SubjectImageControl>(this, path_ + "/subject_image", manager);
    // The holder is given a bare pointer to the control. The header declares the control before
    // its holder, so the holder is destroyed first; the customizer and its holder are declared in
    // the same order.
    subject_image_rect_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        subject_image_control_.get(), path_ + "/subject_image", orvel::math::Point2<int>(0, 0),
        orvel::math::Dimensions2<int>(50, 50), manager);
    color_customizer_ = std::make_unique<ColorCustomizerControl>(scene_ ? game_resources(*scene_)
                                                                        : boost::shared_ptr<GameResources>(),
                                                                 "root/gui/color_customizer", manager);
    color_customizer_rect_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        color_customizer_.get(), path_ + "/color_customizer", orvel::math::Point2<int>(0, 0),
        color_customizer_->dimensions(), manager);
    settings_.read(properties_);
    set_dimensions({1024, 768});

    using orvel::kiln::TextPropertyUpdater;
    const auto live_price = [this](const char* key, float& target) {
        properties_.value(key, std::string("10"), TextPropertyUpdater::make([&target](const std::string& text) {
                              char* end = nullptr;
                              // strtof stops at the first character it cannot use, so "12abc"
                              // gives 12. If no number was read, end still equals the start of the
                              // text and the price keeps its former value.
                              const float value = std::strtof(text.c_str(), &end);
                              if (end != text.c_str())
                                  target = value;
                          }));
    };
    // The prices are registered before the buttons are built, because the button labels below show
    // them.
    live_price("change_skin_price", change_skin_price_);
    live_price("change_hair_price", change_hair_price_);
    live_price("change_eye_price", change_eye_price_);

    const std::string buttons = path_ + "/buttons";
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    // Uses the same discount and drops the fraction just as start_change_ does, so label and
    // charge agree: 7.5 is shown and charged as 7. Without a hero the full price stands.
    const auto shown_price = [hero](float price) {
        return static_cast<long>(hero ? hero->discounted_price(price, morf_building) : price);
    };
    const struct
    {
        gui::ButtonWithSpots* button;
        const char* node;
        const char* text;
        float price;
        void (CharacterModificationsButtonsControl::*press)();
    } changes[] = {
        {&change_skin_button_, "/change_skin", "root/common/@change_skin", change_skin_price_,
         &CharacterModificationsButtonsControl::start_skin_change},
        {&change_hair_button_, "/change_hair", "root/common/@change_hair", change_hair_price_,
         &CharacterModificationsButtonsControl::start_hair_change},
        {&change_eye_button_, "/change_eye", "root/common/@change_eye", change_eye_price_,
         &CharacterModificationsButtonsControl::start_eye_change},
    };
    for (const auto& change : changes) {
        const std::wstring price = price_text(shown_price(change.price));
        build_button_(*change.button, buttons + change.node, screen_text(change.text), &price);
        // The member pointer is copied into the callback, as the table it comes from ends with the
        // constructor.
        change.button->set_callback([this, press = change.press] { (this->*press)(); });
        attach(change.button);
    }
    build_button_(cancel_edit_button_, buttons + "/cancel_edit", screen_text("root/common/@cancel_edit"), nullptr);
    cancel_edit_button_.set_callback([this] { cancel_edit(); });

    attach(subject_image_control_.get());
    subject_image_control_->hide();
    attach(color_customizer_.get());
    color_customizer_->hide();
    // Only the callback is set here; the pay button gets its spots in rebuild_pay_button_, once a
    // change is chosen and its price is known.
    pay_button_.set_callback([this] { pay(); });
    attach(&pay_button_);
    pay_button_.hide();
    attach(&cancel_edit_button_);
    cancel_edit_button_.hide();
}

CharacterModificationsButtonsControl::~CharacterModificationsButtonsControl()
{
    // These buttons are members attached by address, so they are detached here, while the whole
    // panel still exists.
    for (orvel::kiln::Control* child :
         std::initializer_list<orvel::kiln::Control*>{&change_skin_button_, &change_hair_button_, &change_eye_button_,
                                                      &pay_button_, &cancel_edit_button_})
        child->detach();
}

void CharacterModificationsButtonsControl::build_button_(gui::ButtonWithSpots& button, const std::string& path,
                                                         const std::wstring& text, const std::wstring* price)
{
    // The pay button is built anew for each change; without this, its spots would pile up on the
    // earlier ones.
    button.remove_spots();
    const std::string manager = "common_property_manager_id";
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(&button, path, button.position(),
                                                                         button.dimensions(), manager);
    button.set_keep_alive(holder);
    const auto images = scene_ ? scene_image_loader(*scene_) : boost::shared_ptr<orvel::kiln::ImageLoader>();
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    button.add_spot(gui::make_image_button_spot(path + "/back", manager, images), 0);
    // As the background is the only spot at this point, the design-mode size follows it and not
    // the icon or the texts.
    if (orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Point2<int> corner = button.spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    button.add_spot(gui::make_image_button_spot(path + "/icon", manager, images), 0);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(text, path + "/text", manager, fonts, true), 0);
    // A null price means no price label, as for the cancel button.
    if (price)
        button.add_spot(boost::make_shared<gui::TextButtonSpot>(*price, path + "/price", manager, fonts, true), 0);
}

const std::string& CharacterModificationsButtonsControl::building_name() const
{
    return morf_building;
}

// Uses the numbering of start_change_: 0 is skin, 1 is hair, and any other index gives the eye
// button.
gui::ButtonWithSpots& CharacterModificationsButtonsControl::change_button(int index)
{
    return index == 0 ? change_skin_button_ : index == 1 ? change_hair_button_ : change_eye_button_;
}

SubjectImage* CharacterModificationsButtonsControl::hero_image_() const
{
    return scene_ && scene_->hero ? scene_->hero->image.get() : nullptr;
}

void CharacterModificationsButtonsControl::start_skin_change()
{
    start_change_(0, change_skin_price_);
}

void CharacterModificationsButtonsControl::start_hair_change()
{
    start_change_(1, change_hair_price_);
}

void CharacterModificationsButtonsControl::start_eye_change()
{
    start_change_(2, change_eye_price_);
}

void CharacterModificationsButtonsControl::start_change_(int index, float price)
{
    show_message(std::wstring());
    // A new change starts from the colours the hero owns, not from the
    // unpaid preview of the running one.
    restore_saved_colors_();
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    // The price is fixed for the whole edit at this point; pay charges this whole number, so a
    // later change of the price property affects only the next edit.
    price_to_pay_ = static_cast<unsigned>(hero ? hero->discounted_price(price, building_name()) : price);
    // Has to be set before begin_edit_, which uses it as the index into the body's colours.
    modification_ = index;
    if (!begin_edit_()) {
        // begin_edit_ fails before it saves any colours, so saved_colors_ does not belong to this
        // change. Clearing the index first makes end_edit_ hide the controls without restoring
        // anything.
        modification_ = -1;
        end_edit_();
        return;
    }
    subject_image_control_->set_visible(true);
    color_customizer_->set_visible(true);
    rebuild_pay_button_();
}

bool CharacterModificationsButtonsControl::begin_edit_()
{
    SubjectImage* image = hero_image_();
    if (!image) {
        shops_log_line("CharacterModificationsButtonsControl: the hero has no image to modify");
        return false;
    }
    std::vector<PartColor> body;
    image->part_colors(body_part, body);
    const std::size_t k = static_cast<std::size_t>(modification_);
    // The colour list may be shorter than the index asked for; hair, index 1, needs at least two
    // entries.
    if (k >= body.size()) {
        shops_log_line("CharacterModificationsButtonsControl: the body has " + std::to_string(body.size()) +
                       " colours, none for modification " + std::to_string(modification_));
        return false;
    }
    // Both are taken before any preview touches the image. The whole list is saved, not just the
    // edited entry, because set_part_colors takes a whole list when the colours are put back.
    last_color_ = body[k];
    saved_colors_ = body;
    color_customizer_->clear_color_sets();
    const std::int32_t set = image->part_set(body_part);
    for (std::int32_t i = 0; i < 4; ++i) {
        const std::vector<PartColor> presets = image->default_part_colors(body_part, set, i);
        // Each preset is cut down to the one colour being edited, so for hair only entry 1 of each
        // preset is offered, and element 0 of the customizer's colours is the one on_update reads.
        ColorElement element{std::string(), last_color_};
        if (k < presets.size())
            element.color = presets[k];
        else
            shops_log_line("CharacterModificationsButtonsControl: preset " + std::to_string(i) +
                           " of the body has no colour " + std::to_string(modification_) + "; the present one shown");
        color_customizer_->add_color_set({element}, i == 0);
    }
    // Editing starts from the hero's present colour. Were a preset left as the current colour,
    // on_update would find it different from last_color_ and preview it before the player had
    // picked anything.
    ColorSet current = color_customizer_->colors();
    if (!current.empty()) {
        current[0].color = last_color_;
        color_customizer_->set_current_colors(current);
    }
    // The hue slider's visibility tells whether the editor is open already, as it may be when one
    // change follows another.
    if (!color_customizer_->hue_slider().visible())
        color_customizer_->open_editor();
    // The customizer's own back button is kept out of the way, so that an edit ends through this
    // panel's pay and cancel buttons.
    color_customizer_->back_button().hide();
    color_customizer_->hide_back_button = true;
    pay_button_.set_visible(true);
    cancel_edit_button_.set_visible(true);
    return true;
}

void CharacterModificationsButtonsControl::rebuild_pay_button_()
{
    // No price is passed, so build_button_ clears the old spots, the former price label among
    // them, and the new label is added below.
    build_button_(pay_button_, path_ + "/buttons/pay_button", screen_text("root/common/@pay"), nullptr);
    const std::wstring price = price_text(static_cast<long>(price_to_pay_));
    const std::string path = path_ + "/buttons/pay_button";
    const auto fonts = scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    pay_button_.add_spot(boost::make_shared<gui::TextButtonSpot>(price, path + "/price",
                                                                 "common_property_manager_id", fonts, true),
                         0);
}

void CharacterModificationsButtonsControl::on_update(float seconds)
{
    ButtonsBuildingScreenControl::on_update(seconds);
    if (modification_ == -1 || color_customizer_->colors().empty())
        return;
    const PartColor c = color_customizer_->colors()[0].color;
    // Comparing with the last colour means the image is changed only after a new pick, not on
    // every frame.
    if (c == last_color_)
        return;
    last_color_ = c;
    SubjectImage* image = hero_image_();
    if (!image)
        return;
    // The list is read afresh and one entry replaced, so editing the skin, entry 0, leaves hair
    // and eyes as they are.
    std::vector<PartColor> body;
    image->part_colors(body_part, body);
    const std::size_t k = static_cast<std::size_t>(modification_);
    if (k >= body.size())
        return;
    body[k] = c;
    image->set_part_colors(body_part, body);
}

void CharacterModificationsButtonsControl::pay()
{
    show_message(std::wstring());
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    if (!hero || modification_ == -1)
        return;
    const float price = static_cast<float>(price_to_pay_);
    const float rest = hero->params.money - price;
    // Having exactly the price is enough, as the rest is then 0. A refusal leaves the edit and its
    // preview running, so the player can still cancel or choose another change.
    if (rest < 0) {
        show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    hero->params.accumulate_increase(rest);
    // scene_ cannot be null here, since the hero was found through it. Without a dispatcher the
    // purchase still completes, just unannounced.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_)) {
        dispatcher->dispatch(logic::BaseAction(character_modified_id));
        dispatcher->dispatch(NameValueAction(morf_money_spent_id, building_name(), price));
    }
    // This is what makes the preview permanent: with the index at -1, a later end_edit_, such as
    // the one from on_close, has nothing to restore. For the same reason the controls are hidden
    // one by one here and not through end_edit_, which would put the old colours back if it ran
    // before the index was cleared.
    modification_ = -1;
    saved_colors_.clear();
    color_customizer_->hide();
    pay_button_.hide();
    cancel_edit_button_.hide();
    subject_image_control_->hide();
}

void CharacterModificationsButtonsControl::cancel_edit()
{
    show_message(std::wstring());
    end_edit_();
}

void CharacterModificationsButtonsControl::on_close()
{
    // Also right when no edit is running: the controls are just hidden again and the colours stay
    // untouched.
    end_edit_();
}

void CharacterModificationsButtonsControl::restore_saved_colors_()
{
    // saved_colors_ holds the colours to go back to only while an edit runs; after a payment it is
    // empty and must not reach the image.
    if (modification_ == -1)
        return;
    // Ends the edit as well, so on_update stops copying the customizer's colour over the restored
    // ones. start_change_ relies on this and sets a new index afterwards.
    modification_ = -1;
    if (SubjectImage* image = hero_image_())
        image->set_part_colors(body_part, saved_colors_);
}

void CharacterModificationsButtonsControl::end_edit_()
{
    subject_image_control_->hide();
    color_customizer_->hide();
    pay_button_.hide();
    cancel_edit_button_.hide();
    restore_saved_colors_();
}

} // namespace orvel::kiln_game::sun_vale
