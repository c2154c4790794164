/*
 * Draws a centred loading bar whose filled width follows the progress.
 */
#include "game/gui/renderables/DefaultLoadProgressRenderable.h"

#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/common/GuiApp.h"

namespace orvel::kiln_game::gui {

namespace {
const int bar_width = 200;
const int bar_height = 20;
} // namespace

void DefaultLoadProgressRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    const int width = kiln::app_width();
    const int height = kiln::app_height();
    // Filled before the first SetColor, so the background takes the colour the caller left on the
    // Graphics.
    graphics->FillRect(0, 0, width, height);
    const Kiln::Color remembered = graphics->GetColor();
    const int x = (width - bar_width) / 2;
    const int y = (height - bar_height) / 2;
    graphics->SetColor(Kiln::Color(255, 255, 255));
    // Adding 0.5 rounds to the nearest pixel: progress 0.333 gives 66.6 + 0.5, cut to 67.
    graphics->FillRect(x, y, static_cast<int>(progress() * bar_width + 0.5f), bar_height);
    graphics->SetColor(Kiln::Color(255, 0, 0));
    graphics->DrawRect(x, y, bar_width, bar_height);
    graphics->SetColor(remembered);
}

} // namespace orvel::kiln_game::gui
