/*
 * Holds the part of a shop panel that shows a piece in the home picture and recolours it. The
 * constructor reads the panel's settings and interior position and builds the customiser. A
 * derived panel calls offer_color_presets to load the customiser, then polls take_shown_colors and
 * passes a changed colors_ on to its pictures. saved_colors_ keeps the colours from the moment of
 * the offer, so a derived panel can go back to them.
 */
#include "sun_vale/screens/shops/HomePreviewShopControl.h"

#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const std::string preview_shop_manager = "common_property_manager_id";

// The customiser's presets a piece's set has.
constexpr std::int32_t preview_shop_presets = 4;

} // namespace

HomePreviewShopControl::HomePreviewShopControl(const std::string& building_name, Scene* scene,
                                               const std::string& screen, const std::string& customizer_node)
    : scene_(scene), building_name_(building_name), path_(game_screen_path(screen))
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, path_, orvel::math::Point2<int>(0, 0), orvel::math::Dimensions2<int>(1024, 768),
        preview_shop_manager);
    // Without a scene the customiser gets an empty resources pointer.
    color_customizer_ = boost::make_shared<ColorCustomizerControl>(
        scene_ ? game_resources(*scene_) : boost::shared_ptr<GameResources>(), "root/gui/color_customizer",
        preview_shop_manager);
    // The holder takes the customiser's raw pointer and its dimensions, so the customiser is made
    // first. The holder is declared after it in the class and is therefore destroyed before it.
    color_customizer_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        color_customizer_.get(), path_ + customizer_node, orvel::math::Point2<int>(0, 0),
        color_customizer_->dimensions(), preview_shop_manager);
    settings_.read(*properties_);
    // The updater writes through this into interior_pos_, which is declared before properties_ and
    // so outlives that holder.
    properties_->value("interior_pos", interior_pos_,
                       orvel::kiln::TextPropertyUpdater::make([this](const std::string& text) {
                           orvel::kiln::from_property_text(text, interior_pos_);
                       }));
}

HomePreviewShopControl::~HomePreviewShopControl() = default;

// Accepts by type alone, without looking at the position, so classes derived from PositionEvent
// pass too. A panel that cares where the point lies has to test it in its own handle.
orvel::kiln::AcceptResult HomePreviewShopControl::accepts(const orvel::kiln::events::Event& event)
{
    orvel::kiln::AcceptResult result;
    return result.set(dynamic_cast<const orvel::kiln::PositionEvent*>(&event) != nullptr);
}

void HomePreviewShopControl::offer_color_presets(const SubjectImage& picture, const std::string& part,
                                                 int set)
{
    picture.part_colors(part, colors_);
    saved_colors_ = colors_;
    // Clearing first keeps the count at four when presets are offered again for another piece.
    color_customizer_->clear_color_sets();
    for (std::int32_t k = 0; k < preview_shop_presets; ++k) {
        ColorSet presets;
        for (const PartColor& c : picture.default_part_colors(part, set, k))
            presets.push_back({std::string(), c});
        color_customizer_->add_color_set(presets, k == 0);
    }
}

bool HomePreviewShopControl::take_shown_colors()
{
    const ColorSet& shown = color_customizer_->colors();
    // Finding fewer known colours than shown ones settles the matter at once, which also keeps
    // colors_[i] below from running past its end.
    bool differ = colors_.size() < shown.size();
    for (std::size_t i = 0; !differ && i < shown.size(); ++i)
        differ = shown[i].color != colors_[i];
    if (!differ)
        return false;
    colors_.clear();
    for (const ColorElement& element : shown)
        colors_.push_back(element.color);
    return true;
}

void HomePreviewShopControl::store_shown_colors_as_default(SubjectImage& picture, const std::string& part,
                                                           int set) const
{
    std::vector<PartColor> colors;
    for (const ColorElement& element : color_customizer_->colors())
        colors.push_back(element.color);
    picture.store_default_part_colors(part, set, color_customizer_->current_set(), colors);
}

void HomePreviewShopControl::draw_interior(SubjectImage& picture, Kiln::Graphics* graphics,
                                           const float* offset) const
{
    // The sum is made in float and then cut toward zero: 100 with an offset of 12.75 gives 112.75
    // and draws at 112. offset must point to two floats, x then y.
    orvel::kiln::draw_image(picture.create_image(), graphics,
                            static_cast<int>(static_cast<float>(interior_pos_.x) + offset[0]),
                            static_cast<int>(static_cast<float>(interior_pos_.y) + offset[1]));
}

} // namespace orvel::kiln_game::sun_vale
