/*
 * Keeps the picked clothes as buttons and turns their state into spots, summary texts and a
 * tooltip. Two containers share the same entry objects: entries_ gives the order and the button
 * numbers, entries_by_sub_group_ finds the entry to replace. Adding and pressing redraw buttons at
 * once, and the look depends on current_, so current_ has to change before the redraw. Removal and
 * purchase only leave marks (pending_removal_, rebuild_, summary_changed_) that on_update() works
 * off, list first and summary after it.
 */
#include "sun_vale/screens/shops/SelectedClothingsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/shops/ClothingCartOwner.h"
#include "sun_vale/screens/shops/ClothingIconSpot.h"
#include "sun_vale/screens/shops/ShopsLog.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const picked_title_manager = "common_property_manager_id";

// A non-null result proves that owner and its scene exist; callers rely on this when they then use
// owner_->building_name() or owner_->scene() without another check.
ClothingsSceneObject* picked_clothings(const ClothingListsOwner* owner)
{
    Scene* scene = owner ? owner->scene() : nullptr;
    return scene ? scene->clothings.get() : nullptr;
}

} // namespace

SelectedClothingsControl::SelectedClothingsControl(ClothingListsOwner* owner, const std::string& path,
                                                   std::string manager_id)
    : owner_(owner), path_(path), manager_id_(std::move(manager_id))
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, manager_id_);
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    const auto resources = scene ? scene_resources(*scene) : nullptr;
    if (resources)
        background_ = resources->image(properties_->value("background", std::string()));
    if (background_ && orvel::kiln::startup_config::design_mode.get())
        properties_->set_dimensions({background_->GetWidth(), background_->GetHeight()});
    if (scene) {
        auto title =
            gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@building_clothing_selected_clothing"),
                                            path_ + "/title/text", picked_title_manager, game_font_loader(*scene));
        title->set_text_style(title_text_style());
        title_panel_.add_spot(title);
    }
}

// Members are destroyed before the Control base, so the entry buttons, which were attached by raw
// pointer, are detached while both sides still exist.
SelectedClothingsControl::~SelectedClothingsControl()
{
    tooltip_.reset();
    for (const auto& entry : entries_)
        entry->button->detach();
}

orvel::kiln::AcceptResult SelectedClothingsControl::accepts(const orvel::kiln::events::Event&)
{
    orvel::kiln::AcceptResult result;
    return result.set(true);
}

// Finds or creates the sub-group's entry, then moves the current mark to it. Two items of one
// sub-group share one ButtonData, so picking "hat_2" after "hat_1" rewrites name and price in
// place. on_update() also calls this to build the list again.
void SelectedClothingsControl::add_clothing(const std::string& name)
{
    orvel::ProfileScope profile("ClothingButtonsControl::SelectedClothingsControl::add_clothing");
    ClothingsSceneObject* clothings = picked_clothings(owner_);
    const ClothingsSceneObject::ClothingDataProp* item =
        clothings ? clothings->find_item(owner_->building_name(), name) : nullptr;
    if (!item) {
        // Both callers found the item first; a miss here is logged, not read.
        shops_log_line("The clothing \"" + name + "\" is not in the catalogue; it is not picked");
        return;
    }
    boost::shared_ptr<ButtonData>& slot = entries_by_sub_group_[item->sub_group];
    if (!slot)
        slot = boost::make_shared<ButtonData>();
    const boost::shared_ptr<ButtonData> entry = slot;
    entry->name = name;
    entry->sub_group = item->sub_group;
    const HeroSceneObject* hero = owner_->scene()->hero.get();
    entry->price = hero ? hero->discounted_price(item->price, owner_->building_name()) : item->price;
    boost::shared_ptr<orvel::kiln::PropertyControlHolder> holder;
    if (!entry->button) {
        entry->button = boost::make_shared<gui::ButtonWithSpots>();
        entries_.push_back(entry);
        // The number is read after the push_back, so the first entry uses "button_1" and the third
        // "button_3".
        holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
            entry->button.get(), path_ + "/buttons/button_" + std::to_string(entries_.size()),
            entry->button->position(), entry->button->dimensions(), manager_id_);
        entry->button->set_keep_alive(holder);
        attach(entry->button.get());
    }
    // current_ is emptied before the redraw so that the former button gets the plain back. If a
    // different item has just taken over that very entry, the former name matches nothing and no
    // button is redrawn here.
    if (!current_.empty()) {
        const std::string former = current_;
        current_.clear();
        rebuild_entry_(former);
    }
    current_ = name;
    build_entry_button_(name, *entry);
    if (holder && orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Point2<int> corner = entry->button->spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    // Set again for a replaced entry too: the lambda holds a copy of the name, and the old one
    // would select an item that has left the list.
    entry->button->set_callback([this, name] { on_entry_pressed(name); });
    summary_changed_ = true;
}

void SelectedClothingsControl::rebuild_entry_(const std::string& name)
{
    for (const auto& entry : entries_)
        if (entry->name == name)
            build_entry_button_(name, *entry);
}

// Builds the spots from nothing, in the order back, icon, price. It reads entry.price and
// current_, so both must be up to date before the call. Without a scene the button is left with no
// spots.
void SelectedClothingsControl::build_entry_button_(const std::string& name, ButtonData& entry)
{
    gui::ButtonWithSpots& button = *entry.button;
    button.remove_spots();
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    if (!scene)
        return;
    const std::string skin = path_ + "/common_skin";
    button.add_spot(gui::make_image_button_spot(name == current_ ? skin + "/selected_back" : skin + "/back",
                                                manager_id_, scene_image_loader(*scene)),
                    0);
    const HeroSceneObject* hero = scene->hero.get();
    const std::string subject = hero && hero->image ? hero->image->subject() : std::string();
    button.add_spot(
        make_clothing_icon_spot(*scene, "gui/icons/clothings/" + subject + "/" + name, skin + "/icon", manager_id_),
        0);
    orvel::TextParams params;
    params.set_float(L"%price%", entry.price);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", params),
                                                            skin + "/price_text", manager_id_,
                                                            game_font_loader(*scene), true),
                    0);
}

void SelectedClothingsControl::on_entry_pressed(const std::string& name)
{
    if (!current_.empty()) {
        const std::string former = current_;
        current_.clear();
        rebuild_entry_(former);
    }
    current_ = name;
    rebuild_entry_(name);
}

void SelectedClothingsControl::remove_clothing(const std::string& name)
{
    ClothingsSceneObject* clothings = picked_clothings(owner_);
    const ClothingsSceneObject::ClothingDataProp* item =
        clothings ? clothings->find_item(owner_->building_name(), name) : nullptr;
    if (!item)
        return;
    pending_removal_ = item->sub_group;
    owner_->restore_part(item->sub_group);
    // Removing another entry leaves the mark alone for now; the rebuild in on_update() then moves
    // it to the last entry added back.
    if (name == current_)
        current_.clear();
    summary_changed_ = true;
}

void SelectedClothingsControl::on_update(float)
{
    // The whole list is dropped and the rest added again, because the button number is part of
    // each design path. With A, B and C listed and B's sub-group removed, A stays button_1 and C
    // moves from button_3 to button_2.
    if (!pending_removal_.empty() || rebuild_) {
        // This copy keeps the old entries alive after both containers are cleared, as
        // add_clothing() reads their names while it fills entries_ anew.
        const std::vector<boost::shared_ptr<ButtonData>> former = entries_;
        for (const auto& entry : entries_)
            entry->button->detach();
        entries_.clear();
        entries_by_sub_group_.clear();
        // rebuild_ wins over a pending removal: nothing is added back and the list ends empty.
        if (!rebuild_)
            for (const auto& entry : former)
                if (entry->sub_group != pending_removal_)
                    add_clothing(entry->name);
        pending_removal_.clear();
        rebuild_ = false;
        if (owner_)
            owner_->update_buy_button();
    }
    if (summary_changed_)
        rebuild_summary_();
}

void SelectedClothingsControl::rebuild_summary_()
{
    orvel::ProfileScope profile("SelectedClothingsControl::on_update->summary_changed");
    summary_changed_ = false;
    // Blanked before the early return below, so a missing hero or image leaves an empty summary
    // instead of old lines.
    for (std::size_t n = 0; n < summary_panels_.size(); ++n) {
        summary_panels_[n].clear();
        summary_texts_[n].clear();
    }
    ClothingsSceneObject* clothings = picked_clothings(owner_);
    const HeroSceneObject* hero = clothings ? owner_->scene()->hero.get() : nullptr;
    if (!hero || !hero->image)
        return;
    std::vector<std::string> sub_groups;
    clothings->distinct_item_values(owner_->building_name(), sub_groups);
    std::map<std::string, float> totals;
    for (const std::string& s : sub_groups) {
        // Sets count from 0 and item names from 1: set 2 of sub-group "hat" is looked up as
        // "hat_3". A set of -1 adds nothing, nor does a name the catalogue lacks.
        const std::int32_t k = hero->image->part_set(s);
        if (k == -1)
            continue;
        if (const auto* item = clothings->find_item(owner_->building_name(), s + "_" + std::to_string(k + 1)))
            for (const auto& [skill, value] : item->skills)
                totals[skill] += value;
    }
    std::size_t n = 0;
    for (const auto& [skill, total] : totals) {
        if (n == summary_panels_.size())
            break;
        orvel::TextParams params;
        params.set_text(L"%skill_name%", screen_text("root/skill_names/@" + skill));
        // The fraction is cut from the sum, not from its parts: 1.6 and 1.6 give 3.2 and show 3,
        // not 2.
        params.set_int(L"%value%", static_cast<int>(std::trunc(total)));
        summary_texts_[n] = screen_text("root/clothings/info/@improve_skill", params);
        summary_panels_[n].add_spot(gui::make_spots_panel_text_spot(
            summary_texts_[n], path_ + "/summary/summary_" + std::to_string(n + 1) + "/text", manager_id_,
            game_font_loader(*owner_->scene())));
        ++n;
    }
}

orvel::kiln::HandleResult SelectedClothingsControl::handle(const orvel::kiln::events::Event& event)
{
    if (!dynamic_cast<const orvel::kiln::PositionEvent*>(&event))
        return false;
    if (event.handled() == 0) {
        tooltip_.reset();
        hovered_.clear();
        return false;
    }
    // Stays empty when the id belongs to none of the entry buttons, which then counts as leaving
    // the last hovered entry.
    std::string name;
    for (const auto& entry : entries_)
        if (orvel::kiln::control_id(entry->button.get()) == event.handled())
            name = entry->name;
    if (name == hovered_)
        return false;
    tooltip_.reset();
    // Stored even if no tooltip follows, so an item without one is not looked up again while the
    // pointer stays on it.
    hovered_ = name;
    ClothingsSceneObject* clothings = picked_clothings(owner_);
    if (name.empty() || !clothings || !clothings->find_item(owner_->building_name(), name))
        return false;
    tooltip_ = owner_->make_item_tooltip(name);
    if (!tooltip_)
        return false;
    tooltip_->set_position(properties_->value("tooltip_info_pos", orvel::math::Point2<int>(600, 500)));
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*owner_->scene()))
        dispatcher->dispatch(AttachControlEvent(tooltip_.get(), 2, 0));
    return false;
}

void SelectedClothingsControl::on_draw(Kiln::Graphics* graphics)
{
    // Painted back to front. The entry buttons are attached controls and are not drawn here.
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    title_panel_.draw(graphics);
    for (auto& panel : summary_panels_)
        panel.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
