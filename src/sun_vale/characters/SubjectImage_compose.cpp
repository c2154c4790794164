/*
 * Flattens the named parts of a created character into one picture. A first pass finds each part's
 * selected set in SubjectCreater, collects its main image and tinted fill pieces, and widens a
 * common bounding box. Once the size is accepted, the pieces are placed in RenderableLayers and
 * drawn into a new memory image. The result stays null on every path that ends before that.
 */
#include "sun_vale/characters/SubjectImage.h"

#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/renderables/RenderableLayers.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/characters/SubjectCreater.h"

#include <boost/make_shared.hpp>

#include <climits>

namespace orvel::kiln_game::sun_vale {

void SubjectImage::compose_image(boost::shared_ptr<Kiln::Image>& out, const std::vector<std::string>& names,
                                 bool crop) const
{
    out.reset();
    if (!created_)
        return;
    const auto& parts = SubjectCreater::instance().parts(folder_, kind_, subject_);
    // Bounds in 64 bits: positions from the data may lie anywhere in the
    // 32-bit range, and their ends beyond it.
    long long min_x = INT_MAX, min_y = INT_MAX;
    // The box starts inverted, so the first piece added sets all four edges.
    long long max_x = INT_MIN, max_y = INT_MIN;
    std::vector<boost::shared_ptr<ImageRenderable>> pieces;
    std::vector<orvel::math::Point2<int>> places;
    auto add = [&](const boost::shared_ptr<Kiln::Image>& image, std::int32_t deep_level,
                   const orvel::math::Point2<int>& position, const Kiln::Color& color) {
        auto piece = boost::make_shared<ImageRenderable>(image, deep_level);
        piece->set_color(color);
        // pieces and places grow together and share their indexes; positions are applied later,
        // when the crop offset is known.
        pieces.push_back(piece);
        places.push_back(position);
        min_x = std::min<long long>(min_x, position.x);
        min_y = std::min<long long>(min_y, position.y);
        // Widened before adding: x 2147483600 plus a width of 100 passes INT_MAX.
        max_x = std::max<long long>(max_x, static_cast<long long>(position.x) + image->GetWidth());
        max_y = std::max<long long>(max_y, static_cast<long long>(position.y) + image->GetHeight());
    };
    for (const std::string& name : names) {
        auto part = parts.find(name);
        auto selection = selections_.find(name);
        if (part == parts.end() || selection == selections_.end())
            continue;
        const std::int32_t index = selection->second.set;
        // A negative index turns into a huge unsigned one, so this single test skips both -1 and
        // an index past the last set.
        if (static_cast<std::uint32_t>(index) >= part->second.size())
            continue;
        const auto& set = part->second[static_cast<std::size_t>(index)];
        if (!set)
            continue;
        if (set->image)
            add(set->image, set->deep_level, set->position, Kiln::Color(255, 255, 255, 255));
        const std::vector<SubjectColor>& colors = selection->second.colors;
        for (std::size_t k = 0; k < set->fill_whites.size(); ++k) {
            const auto& fill = *set->fill_whites[k];
            if (!fill.image)
                continue;
            // A list shortened by a caller leaves the later pieces in their
            // first preset.
            const SubjectColor& color = k < colors.size() ? colors[k] : fill.default_colors[0];
            boost::shared_ptr<Kiln::Image> image = fill.image;
            // Only the local pointer is replaced, so the shared set keeps its own image; a null
            // result leaves the unshifted one in use.
            if (color.use_hsb) {
                if (auto shifted = orvel::kiln::adjust_image_hsi(image.get(), color.hsb_hue_shift,
                                                                 color.hsb_saturation_shift, 0.0f))
                    image = shifted;
            }
            add(image, fill.deep_level, fill.position, color.to_color(true, true));
        }
    }
    if (pieces.empty())
        return;
    // Uncropped pictures start at the origin, so whatever lies at negative positions is cut off.
    // Pieces spanning x 40 to 100 give a width of 60 cropped and 100 uncropped.
    const long long offset_x = crop ? min_x : 0;
    const long long offset_y = crop ? min_y : 0;
    const long long width = max_x - offset_x;
    const long long height = max_y - offset_y;
    if (width <= 0 || height <= 0)
        return;
    // A picture larger than any the engine reads is refused, not allocated.
    const std::string refusal = ImageLib::SizeRefusal(width, height);
    if (!refusal.empty() || width > INT_MAX || height > INT_MAX) {
        if (orvel::LogMessage m = log_channels::subject_image().message(); m.stream)
            *m.stream << "Subject '" << subject_ << "': no picture of " << width << " x " << height << ": "
                      << refusal << std::endl;
        return;
    }
    RenderableLayers layers;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The casts can't overflow: uncropped, the offset is 0; cropped, the difference lies
        // between 0 and a size already held to INT_MAX.
        pieces[i]->set_position(orvel::math::Point2<int>(static_cast<int>(places[i].x - offset_x),
                                                         static_cast<int>(places[i].y - offset_y)));
        layers.add(pieces[i], 0);
    }
    layers.update(0.0f);
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(static_cast<int>(width), static_cast<int>(height));
    image->ClearBits();
    {
        // The Graphics ends with this block, before the image is handed out.
        Kiln::Graphics graphics(image.get());
        layers.draw(&graphics);
    }
    out = image;
}

} // namespace orvel::kiln_game::sun_vale
