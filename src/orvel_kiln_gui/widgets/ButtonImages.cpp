/*
 * Button notifications choose the current picture and mark the button dirty; draw then paints it,
 * and a null picture paints nothing.
 */
#include "orvel_kiln_gui/widgets/ButtonImages.h"

#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/widgets/BasicButton.h"

namespace orvel::kiln {

void ButtonImages::on_selected(BasicButton& button)
{
    current = selected;
    button.mark_dirty();
}

void ButtonImages::on_deselected(BasicButton& button)
{
    // Depends on the hover flag: a release over the button returns to the active picture.
    current = button.active() ? active : normal;
    button.mark_dirty();
}

void ButtonImages::on_activated(BasicButton& button)
{
    // A held button that the cursor re-enters shows selected again.
    current = button.selected() ? selected : active;
    button.mark_dirty();
}

void ButtonImages::on_deactivated(BasicButton& button)
{
    current = normal;
    button.mark_dirty();
}

void ButtonImages::draw(BasicButton& button, Kiln::Graphics* graphics) const
{
    if (!graphics)
        return;
    // Chosen at draw time, so current survives a spell of being disabled.
    const ImagePtr& image = (!button.enabled() && disabled) ? disabled : current;
    if (!image)
        return;
    const orvel::math::Dimensions2<int> size = button.dimensions();
    graphics->DrawImage_stretch(image.get(), 0, 0, size.width, size.height);
}

} // namespace orvel::kiln
