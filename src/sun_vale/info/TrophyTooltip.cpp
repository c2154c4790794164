/*
 * Builds the trophy tooltip as one finished picture and animates it. create_tooltip_info lays out
 * text and image spots, renders them into a content image, wraps that in a framed tooltip control
 * and captures the result. TrophyTooltipRenderable then only scales and fades that picture:
 * on_update moves the scale and opacity through the states, and on_draw derives the position from
 * the current scale. Leaving the shown state needs a set_state call from outside.
 */
#include "sun_vale/info/TrophyTooltip.h"

#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/screens/ScreenImages.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const trophy_tip_manager = "common_property_manager_id";

// The clamp lands exactly on 0 or 1, which is what lets on_update compare floats with == to detect
// the end of a phase.
float trophy_tip_clamp(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

TrophyTooltipRenderable::TrophyTooltipRenderable(const boost::shared_ptr<Kiln::Image>& picture,
                                                 const std::string& trophy_name, float show_scale_k,
                                                 float show_alpha_k, float hide_scale_k, float hide_alpha_k)
    : picture_(picture), trophy_name_(trophy_name), show_scale_k_(show_scale_k), show_alpha_k_(show_alpha_k),
      hide_scale_k_(hide_scale_k), hide_alpha_k_(hide_alpha_k)
{
}

// Scale and opacity run at their own speeds and the slower one decides when the phase ends. With
// both speeds at 5, a step of 0.1 s adds 0.5, so showing takes 0.2 s. In the shown state nothing
// changes.
void TrophyTooltipRenderable::on_update(float seconds)
{
    if (state_ == showing) {
        scale_ = trophy_tip_clamp(scale_ + seconds * show_scale_k_);
        alpha_ = trophy_tip_clamp(alpha_ + seconds * show_alpha_k_);
        if (scale_ == 1.0f && alpha_ == 1.0f)
            state_ = shown;
    } else if (state_ == hiding) {
        scale_ = trophy_tip_clamp(scale_ - seconds * hide_scale_k_);
        alpha_ = trophy_tip_clamp(alpha_ - seconds * hide_alpha_k_);
        if (scale_ == 0.0f && alpha_ == 0.0f) {
            state_ = finished;
            die();
        }
    }
}

// The zero limit is applied first and the far edge second. For a 200x100 picture in an 800x600
// window, anchor (780, 300) gives (680, 200), then x is cut to 600. A picture 1000 wide ends at x
// = -200.
orvel::math::Point2<int> TrophyTooltipRenderable::grown_corner(const orvel::math::Point2<int>& anchor,
                                                               const orvel::math::Dimensions2<int>& picture,
                                                               const orvel::math::Dimensions2<int>& window)
{
    int x = std::max(anchor.x - picture.width / 2, 0);
    int y = std::max(anchor.y - picture.height, 0);
    x = std::min(x, window.width - picture.width);
    y = std::min(y, window.height - picture.height);
    return {x, y};
}

void TrophyTooltipRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!picture_ || !graphics)
        return;
    const orvel::math::Dimensions2<int> size(picture_->GetWidth(), picture_->GetHeight());
    const orvel::math::Point2<int> target = grown_corner(anchor_, size, {window_width(), window_height()});
    // Grows from the pointer to its place.
    const int x = static_cast<int>(std::round(anchor_.x + (target.x - anchor_.x) * scale_));
    // Both coordinates slide from the anchor to the target with the scale. With anchor (780, 300),
    // target (600, 200) and scale 0.5, the corner is at (690, 250).
    const int y = static_cast<int>(std::round(anchor_.y + (target.y - anchor_.y) * scale_));
    orvel::kiln::draw_image_scaled_alpha(picture_.get(), graphics, x, y, alpha_, scale_, 0);
}

// Spots are collected first and rendered together, so each must have its offset before
// render_spots_panel runs. The control objects are local; only the captured picture outlives the
// call.
boost::shared_ptr<Kiln::Image> create_tooltip_info(const Trophies::Trophy& trophy,
                                                   const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                                   const boost::shared_ptr<orvel::kiln::FontLoader>& fonts,
                                                   const std::string& path)
{
    orvel::ProfileScope profile("create_tooltip_info(const Trophies::Trophy& trophy)");
    orvel::kiln::KilnPropertyHolder node(path, trophy_tip_manager);
    gui::SpotsPanel spots;
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/task_names/@" + trophy.task_set),
                                                   path + "/title", trophy_tip_manager, fonts));
    // place counts from 0: places 0 to 2 load medal_1 to medal_3, while place 3 shows the text
    // with %place% set to 4.
    if (trophy.place > 2) {
        orvel::TextParams params;
        params.set_int(L"%place%", trophy.place + 1);
        spots.add_spot(
            gui::make_spots_panel_text_spot(screen_text("root/trophy_room/places/@tooltip_info_text", params),
                                            path + "/place", trophy_tip_manager, fonts));
    } else {
        // Without a loader the medal stays null, and the spot is still made from it.
        boost::shared_ptr<Kiln::Image> medal;
        if (images)
            medal = images->load("gui/windows/trophies/medals/medal_" + std::to_string(trophy.place + 1));
        spots.add_spot(gui::make_spots_panel_image_spot(medal, path + "/medal", trophy_tip_manager, images));
    }
    const int gap = node.int_value("description_offset_y", 20);
    int y = 0;
    for (const std::wstring& line : trophy.task_texts) {
        const auto text =
            gui::make_spots_panel_text_spot(line, path + "/description", trophy_tip_manager, fonts);
        const auto check = gui::make_spots_panel_image_spot(path + "/check", trophy_tip_manager, images);
        // The measured height of the line drives the stacking, so a taller text pushes the
        // following ones down.
        orvel::math::Dimensions2<int> size;
        text->dimensions(size);
        const int h = size.height;
        text->set_offset({0, y});
        // The check mark's offset is half a step below its line's offset. With h = 30 and gap = 20
        // the first check gets 25 and the second line starts at 50.
        check->set_offset({0, y + (h + gap) / 2});
        spots.add_spot(text);
        spots.add_spot(check);
        y += h + gap;
    }
    const boost::shared_ptr<Kiln::MemoryImage> content_picture = render_spots_panel(spots);
    if (!content_picture)
        return {};
    auto content = boost::make_shared<orvel::kiln::StaticImage>();
    content->set_image(content_picture);
    content->set_dimensions({content_picture->GetWidth(), content_picture->GetHeight()});
    const std::string design = "root/common/tooltips/trophy_room";
    orvel::kiln::KilnPropertyHolder frame(design, trophy_tip_manager);
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>(design, trophy_tip_manager);
    const std::string frame_image = frame.value("frame_image", std::string());
    // A missing loader or an empty frame_image property gives the tooltip a null frame image.
    tooltip->set_frame_image(images && !frame_image.empty() ? images->load(frame_image)
                                                            : boost::shared_ptr<Kiln::Image>());
    tooltip->set_content(content);
    return orvel::kiln::capture_control(*tooltip);
}

} // namespace orvel::kiln_game::sun_vale
