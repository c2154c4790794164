/*
 * Turns arrow presses into a change of what the hero wears and of the picture that shows it. The
 * "parts" text goes to set_parts, which builds a pair of arrows for each part the picture has sets
 * for; a press runs through on_left or on_right to change_part, which finds the neighbouring
 * choice and updates the catalogue, the image or both. The hero and the picture are reached
 * through the catalogue's scene, so without them no arrows are built and nothing is drawn.
 */
#include "sun_vale/screens/shops/ChangeClothingControl.h"

#include "game/gui/common/NameNumbers.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/ListText.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/shops/ShopsLog.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

ChangeClothingControl::ChangeClothingControl(ClothingsSceneObject* clothings, const std::string& group,
                                             const std::string& path, const std::string& manager_id)
    : clothings_(clothings), group_(group), path_(path), manager_id_(manager_id), properties_(path, manager_id)
{
    // Must be set before a "parts" text is handled, since set_parts skips a part while the image
    // pointer is null. The pointer is borrowed; the hero keeps the image.
    if (HeroSceneObject* hero = hero_())
        subject_image_ = hero->image.get();
    using orvel::kiln::TextPropertyUpdater;
    properties_.value("dimensions", orvel::math::Dimensions2<int>(500, 500),
                      TextPropertyUpdater::make([this](const std::string& text) {
                          orvel::math::Dimensions2<int> size(500, 500);
                          // A text that does not parse leaves the present dimensions as they are.
                          if (orvel::kiln::from_property_text(text, size))
                              set_dimensions(size);
                      }));
    const orvel::math::Point2<int> center =
        properties_.value("center_subject_image_pos", orvel::math::Point2<int>(0, 0));
    properties_.value("parts", std::string(),
                      TextPropertyUpdater::make([this](const std::string& text) { set_parts(text); }));
    if (subject_image_) {
        // The design gives the picture's centre, while drawing starts at its top left corner, so
        // half the size is subtracted: centre x 250 with a picture 100 wide gives 200. This is
        // worked out once, from the picture's size at construction.
        if (const boost::shared_ptr<Kiln::Image>& picture = subject_image_->create_image())
            subject_pos_ = {center.x - picture->GetWidth() / 2, center.y - picture->GetHeight() / 2};
    }
}

ChangeClothingControl::~ChangeClothingControl()
{
    // Destroys the arrow buttons while the control is still whole. Left to the implicit order,
    // properties_ and the path strings would be gone before them.
    parts_.clear();
}

// Null when there is no catalogue, when its scene is not a Scene, or when that scene has no hero;
// callers have to check.
HeroSceneObject* ChangeClothingControl::hero_() const
{
    auto* scene = clothings_ ? dynamic_cast<Scene*>(clothings_->scene()) : nullptr;
    return scene ? scene->hero.get() : nullptr;
}

// Gives -1 when there is no hero or the hero has no start set for the part. The same -1 means
// "show nothing" when it is passed on to set_part_set_.
std::int32_t ChangeClothingControl::default_set_(const std::string& part) const
{
    std::int32_t set = -1;
    const HeroSceneObject* hero = hero_();
    if (!hero || !hero->start_part_set(part, set))
        return -1;
    return set;
}

void ChangeClothingControl::set_part_set_(const std::string& part, std::int32_t set)
{
    if (subject_image_)
        subject_image_->set_part_set(part, set);
}

bool ChangeClothingControl::can_change_part(ClothingsSceneObject* clothings, const std::string& group,
                                            const std::string& part) const
{
    if (clothings) {
        const unsigned owned = clothings->owned_count(group);
        for (unsigned i = 0; i < owned; ++i) {
            const auto* item = clothings->find_item(group, clothings->owned_name_at(group, i));
            if (item && item->sub_group == part)
                return true;
        }
    }
    // Without an owned item there are still two looks to step between, the default set and empty,
    // but only if the part has both.
    return part_may_stay_empty(part) && default_set_(part) != -1;
}

void ChangeClothingControl::build_arrow_(gui::ButtonWithSpots& button, const std::string& part, const char* side,
                                         bool enabled)
{
    const std::string path = path_ + "/" + part + side;
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(&button, path, manager_id_);
    // The holder is a local shared pointer; handing it to the button keeps it alive after this
    // method returns.
    button.set_keep_alive(holder);
    auto* scene = clothings_ ? dynamic_cast<Scene*>(clothings_->scene()) : nullptr;
    const auto images = scene ? scene_image_loader(*scene) : boost::shared_ptr<orvel::kiln::ImageLoader>();
    button.add_spot(gui::make_image_button_spot(path + "/back", manager_id_, images), 0);
    // In design mode the holder takes its size from the background, so the corner is measured
    // before the icon is added.
    if (orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Point2<int> corner = button.spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    button.add_spot(gui::make_image_button_spot(path + "/icon", manager_id_, images), 0);
    attach(&button);
    if (!enabled)
        button.disable();
}

void ChangeClothingControl::set_parts(const std::string& text)
{
    // The old pairs go before new ones are built. Whether an arrow is enabled is decided only
    // during this rebuild, from what is owned at that moment.
    parts_.clear();
    std::vector<std::string> names;
    orvel::split_list(names, text);
    for (const std::string& part : names) {
        if (!subject_image_ || subject_image_->part_set_count(part) == 0)
            continue;
        const bool enabled = can_change_part(clothings_, group_, part);
        // Each pair lives on the heap because attach and the holders are given the buttons'
        // addresses; when parts_ grows, only the shared pointers move.
        auto data = boost::make_shared<PartData>();
        data->part = part;
        build_arrow_(data->left_button, part, "_left", enabled);
        // The part name is captured by value, since the list of names ends with this call while
        // the callback stays with the button.
        data->left_button.set_callback([this, part] { on_left(part); });
        build_arrow_(data->right_button, part, "_right", enabled);
        data->right_button.set_callback([this, part] { on_right(part); });
        parts_.push_back(data);
    }
}

void ChangeClothingControl::put_on_(const std::string& part, const std::string& item, std::size_t owned_index)
{
    int number = 0;
    // Parsed before anything changes, so a refused item touches neither the catalogue nor the
    // picture.
    if (!parse_trailing_number(item, &number)) {
        // The item could show no part set; the look stays as it is.
        shops_log_line("ChangeClothingControl: \"" + item + "\" names no part set; not put on");
        return;
    }
    // Item names count from 1 and part sets from 0: a name ending in 3 shows set 2.
    set_part_set_(part, number - 1);
    clothings_->put_on(group_, item);
    // owned_index is the place in the group's whole owned list, not among the items of this part,
    // because the colours are looked up by that place.
    if (subject_image_)
        subject_image_->set_part_colors(part,
                                        clothings_->owned_colors_at(group_, static_cast<unsigned>(owned_index)));
}

// The choices form a ring: empty (if the part allows it), default set, then the owned items in
// list order, and back to the start. With a default and items A and B, pressing right on a hat
// goes default, A, B, empty, default; pressing left goes the other way.
void ChangeClothingControl::change_part(const std::string& part, int direction)
{
    if (!clothings_)
        return;
    std::string current;
    const unsigned worn = clothings_->worn_count(group_);
    for (unsigned i = 0; i < worn; ++i) {
        const std::string& name = clothings_->worn_at(group_, i);
        const auto* item = clothings_->find_item(group_, name);
        if (item && item->sub_group == part)
            current = name;
    }
    // Candidates with their places in the owned list (for their colours).
    std::vector<std::pair<std::string, std::size_t>> candidates;
    const unsigned owned = clothings_->owned_count(group_);
    for (unsigned i = 0; i < owned; ++i) {
        const std::string& name = clothings_->owned_name_at(group_, i);
        const auto* item = clothings_->find_item(group_, name);
        if (item && item->sub_group == part)
            candidates.emplace_back(name, i);
    }
    int index = -1;
    for (std::size_t k = 0; k < candidates.size() && !current.empty(); ++k)
        if (candidates[k].first == current) {
            index = static_cast<int>(k);
            break;
        }
    const std::int32_t default_set = default_set_(part);
    if (index == -1) {
        // With no worn item found, the part shows either a set or nothing, and the image is what
        // tells these two places in the ring apart.
        const bool shows_set = subject_image_ && subject_image_->part_set(part) != -1;
        if (!shows_set) {
            if (candidates.empty())
                set_part_set_(part, default_set);
            else if (direction < 0)
                put_on_(part, candidates.back().first, candidates.back().second);
            else if (default_set != -1)
                set_part_set_(part, default_set);
            else
                put_on_(part, candidates.front().first, candidates.front().second);
        } else if (direction > 0 && !candidates.empty()) {
            // Right from the default look leads to the first item.
            put_on_(part, candidates.front().first, candidates.front().second);
        } else if (part_may_stay_empty(part)) {
            // Left from the default look, or either way when nothing is owned, leads to empty.
            set_part_set_(part, -1);
        } else if (!candidates.empty()) {
            // The part cannot be empty, so left from the default look wraps round to the last
            // item.
            put_on_(part, candidates.back().first, candidates.back().second);
        }
        return;
    }
    // With two items, left from index 0 gives -1 and falls back to the default set, while right
    // from index 1 gives 2, past the end, and leads to empty or, where that is not allowed, to the
    // default.
    const int next = index + direction;
    if (next < 0) {
        clothings_->take_off(group_, current);
        set_part_set_(part, default_set);
    } else if (static_cast<std::size_t>(next) >= candidates.size()) {
        clothings_->take_off(group_, current);
        set_part_set_(part, part_may_stay_empty(part) ? -1 : default_set);
    } else {
        put_on_(part, candidates[std::size_t(next)].first, candidates[std::size_t(next)].second);
    }
}

void ChangeClothingControl::on_left(const std::string& part)
{
    // The listener is optional, and it is told even if the step changed nothing, as when an item's
    // name is refused.
    change_part(part, -1);
    if (part_changed)
        part_changed(part);
}

void ChangeClothingControl::on_right(const std::string& part)
{
    change_part(part, 1);
    if (part_changed)
        part_changed(part);
}

void ChangeClothingControl::on_draw(Kiln::Graphics* graphics)
{
    if (!subject_image_)
        return;
    // The picture is asked for on each draw instead of being kept, so this control needs no redraw
    // step of its own after a press.
    if (const boost::shared_ptr<Kiln::Image>& picture = subject_image_->create_image())
        graphics->DrawImage(picture.get(), subject_pos_.x, subject_pos_.y);
}

} // namespace orvel::kiln_game::sun_vale
