/*
 * Fills the control's whole area with black whose opacity follows the owner's fade.
 */
#include "ash_hollow/screens/building/BuildingFaderControl.h"

#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "kiln/graphics/Graphics.h"

namespace orvel::kiln_game::ash_hollow {

void BuildingFaderControl::on_draw(Kiln::Graphics* graphics)
{
    const float alpha = owner_->fade_alpha();
    if (!graphics || alpha == 0)
        return;
    const Kiln::Color saved = graphics->GetColor();
    // Adding 0.5 before the cast rounds to the nearest step: a fade of 0.5 gives 128.
    graphics->SetColor(Kiln::Color(0, 0, 0, static_cast<int>(alpha * 255 + 0.5f)));
    graphics->FillRect(0, 0, dimensions().width, dimensions().height);
    graphics->SetColor(saved);
}

} // namespace orvel::kiln_game::ash_hollow
