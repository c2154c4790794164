#include "game/gui/renderables/TextRenderable.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"

namespace orvel::kiln_game {

namespace {

// The application's window client size; the framework's initial size
// without an application.
Kiln::Rect window_rect()
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? Kiln::Rect(0, 0, app->GetWindowWidth(), app->GetWindowHeight()) : Kiln::Rect(0, 0, 640, 480);
}

} // namespace

void TextRenderable::set_color(int32_t red, int32_t green, int32_t blue, int32_t alpha)
{
    color_ = Kiln::Color(red, green, blue, alpha);
}

orvel::math::Dimensions2<int> TextRenderable::dimensions() const
{
    if (!font_)
        return orvel::math::Dimensions2<int>(0, 0);
    return orvel::math::Dimensions2<int>(font_->StringWidth(text_), font_->GetHeight());
}

void TextRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!font_ || !graphics)
        return;
    // The fonts leave the clip argument to the Graphics, so the window's
    // rectangle narrows the Graphics' clip for the call.
    const Kiln::Rect window = window_rect();
    const Kiln::Rect saved = graphics->GetClipRect();
    graphics->mClipRect = saved.Intersection(window);
    font_->DrawString(graphics, position_.x, position_.y + font_->GetAscent(), text_, color_, window);
    graphics->mClipRect = saved;
}

} // namespace orvel::kiln_game
