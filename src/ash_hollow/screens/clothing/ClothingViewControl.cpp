/*
 * Lets the player recolour the piece being tried on with one hue slider. Each update polls the
 * scroll tree for the tried-on name and, when it changes, sets the knob from the hero's image for
 * an owned piece or from the game's colour cache for another. Moving the knob sends the hue the
 * other way: to the image, the cache and, for an owned piece, the wardrobe. Destruction puts back
 * the look recorded at construction.
 */
#include "ash_hollow/screens/clothing/ClothingViewControl.h"

#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"
#include "game/gui/common/NameNumbers.h"
#include "game/gui/resources/GameResources.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const clothing_view_manager = "common_property_manager_id";

} // namespace

ClothingViewControl::ClothingViewControl(AHScene* scene,
                                         const boost::shared_ptr<ClothingsScrollTreeControl>& scroll_tree)
    : scene_(scene), scroll_tree_(scroll_tree)
{
    const std::string path = sun_vale::game_screen_path("clothings_view");
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, path, orvel::math::Point2<int>(0, 0), orvel::math::Dimensions2<int>(640, 480),
        clothing_view_manager);
    // Taken once; nothing below follows the hero to a later image, so recording and putting back
    // concern the same one.
    if (scene_ && scene_->hero)
        image_ptr_ = scene_->hero->image;
    // Recorded under the view's own key as well: whichever of the view and
    // the shop tab goes last puts the look back.
    if (sun_vale::SubjectImage* image = hero_image_())
        image->record_part_settings(this);
    const boost::shared_ptr<GameResources> resources = scene_ ? sun_vale::game_resources(*scene_) : nullptr;
    hue_slider_ = boost::make_shared<SliderThumbButton>(resources.get(), path + "/slider_hue",
                                                        clothing_view_manager, false);
    hue_slider_->on_change = [this](float hue) { on_hue_changed(hue); };
    // One picture per thumb state; states 0 and 3 share the plain thumb. Without resources each
    // state gets a null image.
    const char* const thumbs[] = {"color_customizer/slider_thumb", "color_customizer/slider_thumb_active",
                                  "color_customizer/slider_thumb_selected", "color_customizer/slider_thumb"};
    for (int state = 0; state < 4; ++state) {
        boost::shared_ptr<Kiln::Image> image;
        if (resources)
            resources->get_image(image, thumbs[state]);
        hue_slider_->set_thumb_image(state, image);
    }
    hue_slider_->set_visible(false);
    attach(hue_slider_.get());
}

ClothingViewControl::~ClothingViewControl()
{
    // The callback holds a bare this, so it is emptied first: a slider kept alive by another owner
    // must not call into a destroyed view.
    hue_slider_->on_change = {};
    hue_slider_.reset();
    if (sun_vale::SubjectImage* image = hero_image_())
        image->reapply_part_settings(this);
}

sun_vale::SubjectImage* ClothingViewControl::hero_image_() const
{
    return image_ptr_.lock().get();
}

ClothingColorsCache* ClothingViewControl::colors_cache_() const
{
    // Null without a scene or when its owner is not an AHGame; chosen colours are then not cached.
    auto* game = scene_ ? dynamic_cast<AHGame*>(scene_->owner()) : nullptr;
    return game ? &game->clothing_colors() : nullptr;
}

void ClothingViewControl::on_update(float seconds)
{
    orvel::kiln::Control::on_update(seconds);
    const std::string name = scroll_tree_ ? scroll_tree_->try_on_name() : std::string();
    // Acts only on a change of name: setting the knob on every update would undo the player's own
    // drag.
    if (name != try_on_name_) {
        // Stored before the knob is set, because on_hue_changed reads this member and would
        // otherwise recolour the previous piece.
        try_on_name_ = name;
        if (!name.empty() && owned_(name)) {
            // The shop has put the owned piece on in its own colours: the
            // knob only shows them.
            std::string part = name;
            strip_trailing_number(part);
            std::vector<sun_vale::PartColor> colors;
            if (sun_vale::SubjectImage* image = hero_image_())
                image->part_colors(part, colors);
            hue_slider_->seed_value(colors.empty() ? 0.0f : colors.front().hue);
        } else if (!name.empty()) {
            ClothingColorsCache::Colors kept;
            if (const ClothingColorsCache* cache = colors_cache_())
                cache->colors(name, kept);
            // The first text is enough, since a hue change writes one hue into every colour: two
            // colours turned to 0.5 are kept as two texts, and the first gives 0.5 back. With
            // nothing kept the knob starts at 0.
            hue_slider_->set_value(kept.empty() ? 0.0f : sun_vale::SubjectColor::from_text(kept.front()).hue);
        }
    }
    hue_slider_->set_visible(!try_on_name_.empty());
}

void ClothingViewControl::on_hue_changed(float hue)
{
    if (try_on_name_.empty())
        return;
    std::string part = try_on_name_;
    strip_trailing_number(part);
    std::vector<sun_vale::PartColor> colors;
    sun_vale::SubjectImage* image = hero_image_();
    if (image)
        image->part_colors(part, colors);
    for (sun_vale::PartColor& color : colors) {
        // The tint's hue keeps the choice in the colours' text form; the
        // shift turns the pixels.
        color.hue = hue;
        color.hsb_hue_shift = hue;
        color.use_hsb = true;
    }
    if (image)
        image->set_part_colors(part, colors);
    if (ClothingColorsCache* cache = colors_cache_()) {
        ClothingColorsCache::Colors& kept = cache->colors_of(try_on_name_);
        // Rebuilt whole, since appending would leave the previous hue's texts in front, where the
        // next try-on reads.
        kept.clear();
        for (const sun_vale::PartColor& color : colors)
            kept.push_back(color.to_text());
    }
    if (owned_(try_on_name_)) {
        // An owned item keeps its new colour, also in the wardrobe, which
        // dresses the hero again after a restart; other parts tried on
        // still go back.
        if (image)
            image->forget_part_setting(part);
        if (sun_vale::ClothingsSceneObject* clothings = scene_ ? scene_->clothings.get() : nullptr)
            clothings->set_owned_colors(scroll_tree_->group_name(), try_on_name_, colors);
    }
}

bool ClothingViewControl::owned_(const std::string& name) const
{
    const sun_vale::ClothingsSceneObject* clothings = scene_ ? scene_->clothings.get() : nullptr;
    // The tree test also serves on_hue_changed, which reads the group name without its own check
    // once this has returned true.
    return clothings && scroll_tree_ && clothings->item_index(scroll_tree_->group_name(), name) != -1;
}

} // namespace orvel::kiln_game::ash_hollow
