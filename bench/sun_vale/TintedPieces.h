#pragma once
// What the character composing benchmarks share: a layered subject made of
// white soft-edged pieces that are only tinted, and the pixman reference that
// multiplies the same pieces by their tints.

#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/MemoryImage.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sun_vale_bench {

// Hands the subject its pieces from memory, by the names the subject asks.
struct PieceLoader : orvel::kiln::ImageLoader
{
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override
    {
        auto it = images.find(name);
        return it == images.end() ? boost::shared_ptr<Kiln::Image>() : it->second;
    }
    std::map<std::string, boost::shared_ptr<Kiln::Image>> images;
};

// A white mask with soft edges: alpha falls off toward the borders.
inline std::vector<std::uint32_t> soft_mask_pixels(int width, int height)
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
            const std::uint32_t alpha = edge >= 16 ? 255u : std::uint32_t(edge * 16);
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = alpha << 24 | 0x00FFFFFFu;
        }
    return pixels;
}

// Adds the piece `part` (one set, one layer "fill_white" at `x`, `y`) to the
// subject's layout `xml` and its picture, the mask, to `loader`.
inline void add_white_piece(std::string& xml, PieceLoader& loader, const std::string& part, int x, int y,
                            int deep_level, const std::vector<std::uint32_t>& mask, int width, int height)
{
    xml += "<" + part + "><" + part + "_1><fill_white position=\"" + std::to_string(x) + "; " +
           std::to_string(y) + "\" deep_level=\"" + std::to_string(deep_level) + "\"/></" + part + "_1></" +
           part + ">";
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    image->SetBits(mask.data(), width, height, true);
    loader.images["character/bench/bench/" + part + "/" + part + "_1/fill_white"] = image;
}

// pixman takes premultiplied pixels: the mask's white scaled by its alpha.
inline std::vector<std::uint32_t> premultiplied_white(const std::vector<std::uint32_t>& mask)
{
    std::vector<std::uint32_t> premultiplied(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const std::uint32_t a = mask[i] >> 24;
        premultiplied[i] = a << 24 | a << 16 | a << 8 | a;
    }
    return premultiplied;
}

// One solid component-alpha image per tint, which multiplies what is
// composited through it by that tint; released with the object.
class TintMultipliers
{
public:
    explicit TintMultipliers(const std::vector<Kiln::Color>& tints)
    {
        for (const Kiln::Color& tint : tints) {
            const pixman_color_t color{std::uint16_t(tint.mRed * 257), std::uint16_t(tint.mGreen * 257),
                                       std::uint16_t(tint.mBlue * 257), 0xFFFF};
            pixman_image_t* solid = pixman_image_create_solid_fill(&color);
            pixman_image_set_component_alpha(solid, 1);
            m_images.push_back(solid);
        }
    }
    ~TintMultipliers()
    {
        for (pixman_image_t* solid : m_images)
            pixman_image_unref(solid);
    }
    TintMultipliers(const TintMultipliers&) = delete;
    TintMultipliers& operator=(const TintMultipliers&) = delete;

    pixman_image_t* operator[](std::size_t i) const { return m_images[i]; }

private:
    std::vector<pixman_image_t*> m_images;
};

} // namespace sun_vale_bench
