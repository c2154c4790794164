/*
 * Draws the count label of an inventory slot and lets the grid arranger move a picture and its
 * label as one cell. The arranger is told only the picture's place and size; the label follows at
 * a fixed offset.
 */
#include "sun_vale/home/InventoryGridItems.h"

#include "game/gui/screens/AppSize.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"

namespace orvel::kiln_game::sun_vale {

using orvel::math::Dimensions2;
using orvel::math::Point2;
using orvel::math::Vector2;

InventoryIndexRenderable::InventoryIndexRenderable(std::wstring text, Kiln::Font* font, const Kiln::Color& color)
    : text_(std::move(text)), font_(font), color_(color)
{
}

void InventoryIndexRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!font_ || !graphics)
        return;
    // The position is the top of the text, so the ascent is added to reach the baseline: top 100
    // with ascent 12 draws at 112.
    const Dimensions2<int> window = gui::app_effective_size();
    font_->DrawString(graphics, position_.x, position_.y + font_->GetAscent(), text_, color_,
                      Kiln::Rect(0, 0, window.width, window.height));
}

SceneObjectRenderableArrangerItem::SceneObjectRenderableArrangerItem(
    const boost::shared_ptr<SceneObjectRenderableInterface>& icon,
    const boost::shared_ptr<InventoryIndexRenderable>& label, const Vector2<int>& label_offset)
    : icon_(icon), label_(label), label_offset_(label_offset)
{
}

// Picture and label are locked separately, so either still moves when the other is gone. With
// offset (8, 40), moving to (100, 50) puts the label at (108, 90).
void SceneObjectRenderableArrangerItem::set_position(const Point2<int>& position)
{
    if (const auto icon = icon_.lock())
        icon->set_position(position);
    if (const auto label = label_.lock())
        label->set_position({position.x + label_offset_.x, position.y + label_offset_.y});
}

void SceneObjectRenderableArrangerItem::position(Point2<int>& out)
{
    const auto icon = icon_.lock();
    out = icon ? icon->position() : Point2<int>(0, 0);
}

void SceneObjectRenderableArrangerItem::dimensions(Dimensions2<int>& out)
{
    const auto icon = icon_.lock();
    out = icon ? icon->dimensions() : Dimensions2<int>(0, 0);
}

} // namespace orvel::kiln_game::sun_vale
