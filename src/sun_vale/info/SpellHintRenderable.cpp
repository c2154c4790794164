#include "sun_vale/info/SpellHintRenderable.h"

#include "game/gui/common/ImageUtils.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

float unit_clamp(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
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
        image = orvel::kiln_game::make_desaturated_image(picture.get(), grey_amount);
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
}

} // namespace orvel::kiln_game::sun_vale
