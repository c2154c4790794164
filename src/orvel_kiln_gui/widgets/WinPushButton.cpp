/*
 * Paints the button from plain filled rectangles and one line of text. on_draw lays the face
 * first, then the edges, then the caption, each over the last, so the order of the fills decides
 * what shows. preferred_dimensions measures with the same caption font that on_draw uses, so the
 * two must keep sharing it.
 */
#include "orvel_kiln_gui/widgets/WinPushButton.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/NumberText.h"
#include "orvel_kiln/SystemFont.h"

namespace orvel::kiln {

namespace {

boost::shared_ptr<::Kiln::SysFont> caption_font()
{
    return system_font("Courier New", 12);
}

void fill(Kiln::Graphics& g, const Kiln::Color& color, int x, int y, int w, int h)
{
    g.SetColor(color);
    g.FillRect(x, y, w, h);
}

} // namespace

WinPushButton::~WinPushButton() = default;

orvel::math::Dimensions2<int> WinPushButton::preferred_dimensions() const
{
    const auto font = caption_font();
    if (!font)
        return {4, 4};
    return {font->StringWidth(orvel::string_to_wstring(caption_)) + 4, font->GetHeight() + 4};
}

void WinPushButton::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    Kiln::Graphics& g = *graphics;
    const Kiln::Color remembered = g.GetColor();
    const auto font = caption_font();
    const State s = state();
    const int w = dimensions().width;
    const int h = dimensions().height;
    const Kiln::Color dark(64, 64, 64);
    fill(g, Kiln::Color(212, 208, 200), 0, 0, w, h);
    fill(g, Kiln::Color(255, 255, 255), 0, 0, w, 1);
    fill(g, Kiln::Color(255, 255, 255), 0, 0, 1, h);
    fill(g, dark, w - 1, 0, 1, h);
    fill(g, dark, 0, h - 1, w - 1, 1);
    int shift = 0;
    if (s == State::selected) {
        // When pressed, the white top and left edges are painted over, leaving a dark border on
        // all four sides, and the caption moves one pixel right and down.
        fill(g, dark, 0, 0, w, 1);
        fill(g, dark, 0, 0, 1, h);
        shift = 1;
    } else {
        fill(g, Kiln::Color(128, 128, 128), 1, h - 2, w - 2, 1);
        fill(g, Kiln::Color(128, 128, 128), w - 2, 1, 1, h - 2);
    }
    if (!caption_.empty() && font) {
        const std::wstring text = orvel::string_to_wstring(caption_);
        const Kiln::Color color = s == State::disabled ? Kiln::Color(192, 192, 192) : Kiln::Color(0, 0, 0);
        const int x = (w - font->StringWidth(text)) / 2 + shift;
        // DrawString takes the baseline, hence the ascent: height 24, font height 14 and ascent 11
        // give (24 - 14) / 2 + 11 = 16, or 17 when pressed.
        const int y = (h - font->GetHeight()) / 2 + font->GetAscent() + shift;
        Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
        const Kiln::Rect clip(0, 0, app ? app->mWidth : w, app ? app->mHeight : h);
        font->DrawString(&g, x, y, text, color, clip);
    }
    // fill changes the graphics' current colour, so the caller's colour is put back.
    g.SetColor(remembered);
}

} // namespace orvel::kiln
