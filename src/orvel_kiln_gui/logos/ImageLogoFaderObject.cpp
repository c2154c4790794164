/*
 * Draws one still picture scaled into a centred area of the window, with the opacity turned into
 * the alpha of a white tint; a missing graphics, destination or picture draws nothing.
 */
#include "orvel_kiln_gui/logos/ImageLogoFaderObject.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/common/GuiApp.h"

namespace orvel::kiln {

void ImageLogoFaderObject::draw(Kiln::Graphics* graphics, float opacity)
{
    if (!graphics || !image_)
        return;
    Kiln::Image* destination = graphics->mDestImage;
    if (!destination)
        return;
    const int window_width = app_width();
    const int window_height = app_height();
    Kiln::KilnAppBase* app = gui_app();
    const int width = app ? app->EffectiveWidth() : window_width;
    const int height = app ? app->EffectiveHeight() : window_height;
    // In a 1000 wide window with an effective width of 800, the left edge is (1000 - 800) / 2 =
    // 100.
    const Kiln::Rect target((window_width - width) / 2, (window_height - height) / 2, width, height);
    const Kiln::Rect source(0, 0, image_->GetWidth(), image_->GetHeight());
    const Kiln::Rect clip(0, 0, window_width, window_height);
    // Adding 0.5 rounds to nearest: opacity 0.5 gives int(128.0) = 128.
    const Kiln::Color color(255, 255, 255, int(opacity * 255.0f + 0.5f));
    destination->StretchBlt(image_.get(), target, source, clip, color, 0 /* normal */, true);
}

} // namespace orvel::kiln
