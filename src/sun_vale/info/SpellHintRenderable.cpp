#include "sun_vale/info/SpellHintRenderable.h"

#include "game/gui/common/ImageUtils.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace orvel::kiln_game::sun_vale {

namespace {

float unit_clamp(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The step toward the grey for every difference grey - colour (-255..255),
// rounded half away from zero: the per-pixel work is then integer lookups.
// With an amount in 0..1 a channel stays between its colour and the grey.
std::array<int, 511> grey_steps(float amount)
{
    std::array<int, 511> steps{};
    for (int d = -255; d <= 255; ++d) {
        const float step = float(d) * amount;
        steps[std::size_t(d + 255)] = static_cast<int>(step >= 0 ? step + 0.5f : step - 0.5f);
    }
    return steps;
}

// A memory picture is greyed straight from its pixel buffer into `reuse`
// when that is a buffer of the same size that nobody else holds (the reveal
// rebuilds about twenty times a second), else into a new one; any other
// kind of image goes through the shared, locking version, which gives the
// same pixels.
boost::shared_ptr<Kiln::Image> grey_copy(Kiln::Image* picture, float amount, boost::shared_ptr<Kiln::Image> reuse)
{
    auto* memory = dynamic_cast<Kiln::MemoryImage*>(picture);
    const std::uint32_t* from = memory ? memory->GetBits() : nullptr;
    if (!from)
        return orvel::kiln_game::make_desaturated_image(picture, amount);
    const int width = memory->GetWidth(), height = memory->GetHeight();
    boost::shared_ptr<Kiln::MemoryImage> out = boost::dynamic_pointer_cast<Kiln::MemoryImage>(reuse);
    reuse.reset();
    if (!out || out.get() == memory || out.use_count() != 1 || out->GetWidth() != width ||
        out->GetHeight() != height) {
        out = boost::make_shared<Kiln::MemoryImage>();
        out->Create(width, height);
    }
    std::uint32_t* to = out->GetBits();
    if (!to)
        return out;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    const std::array<int, 511> steps = grey_steps(std::clamp(amount, 0.0f, 1.0f));
    const auto moved = [&steps](std::uint32_t colour, std::uint32_t grey) {
        return std::uint32_t(int(colour) + steps[std::size_t(int(grey) - int(colour) + 255)]);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = from[i];
        const std::uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        // (r + g + b) / 3 to the nearest: a third is never a half.
        const std::uint32_t grey = (r + g + b + 1) / 3;
        to[i] = (p & 0xff000000u) | (moved(r, grey) << 16) | (moved(g, grey) << 8) | moved(b, grey);
    }
    out->MarkBitsChanged();
    return out;
}

} // namespace

SpellHintRenderable::SpellHintRenderable(const boost::shared_ptr<Kiln::Image>& picture_, float opacity_)
    : picture(picture_), opacity(unit_clamp(opacity_))
{
    rebuild_image();
}

void SpellHintRenderable::rebuild_image()
{
    if (grey_amount == 0.0f || !picture)
        image = picture;
    else
        image = grey_copy(picture.get(), grey_amount, std::move(image));
    built_grey_amount = grey_amount;
}

void SpellHintRenderable::on_update(float seconds)
{
    if (!active)
        return;
    if (grey_amount != 0.0f) {
        opacity = unit_clamp(opacity + seconds);
        grey_amount = unit_clamp(grey_amount - seconds);
        if (std::fabs(grey_amount - built_grey_amount) >= rebuild_step || grey_amount == 0.0f)
            rebuild_image();
    } else {
        opacity = unit_clamp(opacity - seconds);
    }
    active = opacity != 0.0f || grey_amount != 0.0f;
}

void SpellHintRenderable::on_draw(Kiln::Graphics* graphics)
{
    orvel::kiln::draw_image_alpha(image.get(), graphics, position.x, position.y, opacity, 0);
}

void install_spell_hint_maker()
{
    duel_spell_hint_maker() = [](const boost::shared_ptr<Kiln::Image>& picture, float opacity,
                                 const orvel::math::Point2<int>& place) -> boost::shared_ptr<DuelSpellHint> {
        auto hint = boost::make_shared<SpellHintRenderable>(picture, opacity);
        hint->position = place;
        return hint;
    };
    spell_hint_maker() = [](const boost::shared_ptr<Kiln::Image>& picture,
                            float opacity) -> boost::shared_ptr<SpellHintView> {
        return boost::make_shared<SpellHintRenderable>(picture, opacity);
    };
}

} // namespace orvel::kiln_game::sun_vale
