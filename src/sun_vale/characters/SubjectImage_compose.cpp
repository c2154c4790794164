#include "sun_vale/characters/SubjectImage.h"

#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/renderables/RenderableLayers.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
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
    orvel::math::Point2<int> min(INT_MAX, INT_MAX);
    orvel::math::Point2<int> max(INT_MIN, INT_MIN);
    std::vector<boost::shared_ptr<ImageRenderable>> pieces;
    std::vector<orvel::math::Point2<int>> places;
    auto add = [&](const boost::shared_ptr<Kiln::Image>& image, std::int32_t deep_level,
                   const orvel::math::Point2<int>& position, const Kiln::Color& color) {
        auto piece = boost::make_shared<ImageRenderable>(image, deep_level);
        piece->set_color(color);
        pieces.push_back(piece);
        places.push_back(position);
        min.x = std::min(min.x, position.x);
        min.y = std::min(min.y, position.y);
        max.x = std::max(max.x, position.x + image->GetWidth());
        max.y = std::max(max.y, position.y + image->GetHeight());
    };
    for (const std::string& name : names) {
        auto part = parts.find(name);
        auto selection = selections_.find(name);
        if (part == parts.end() || selection == selections_.end())
            continue;
        const std::int32_t index = selection->second.set;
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
    const orvel::math::Point2<int> offset = crop ? min : orvel::math::Point2<int>(0, 0);
    const int width = max.x - offset.x;
    const int height = max.y - offset.y;
    if (width <= 0 || height <= 0)
        return;
    RenderableLayers layers;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i]->set_position(orvel::math::Point2<int>(places[i].x - offset.x, places[i].y - offset.y));
        layers.add(pieces[i], 0);
    }
    layers.update(0.0f);
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    image->ClearBits();
    {
        Kiln::Graphics graphics(image.get());
        layers.draw(&graphics);
    }
    out = image;
}

} // namespace orvel::kiln_game::sun_vale
