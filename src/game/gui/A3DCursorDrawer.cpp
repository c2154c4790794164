/*
 * Forwards a cursor's update and draw calls to one animation render: time advances in Update, and
 * Draw places the render before rendering it.
 */
#include "game/gui/A3DCursorDrawer.h"

namespace orvel::kiln_game::gui {

A3DCursorDrawer::A3DCursorDrawer(const boost::shared_ptr<kiln::a3d::Animation>& animation)
{
    render_.set_animation(animation);
}

void A3DCursorDrawer::Update(float seconds)
{
    render_.update(seconds);
}

void A3DCursorDrawer::Draw(Kiln::Graphics& graphics, int x, int y)
{
    render_.set_position(static_cast<float>(x), static_cast<float>(y));
    render_.render(graphics);
}

} // namespace orvel::kiln_game::gui
