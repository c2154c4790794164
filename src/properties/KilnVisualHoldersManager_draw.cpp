// Drawing of the visual holders overlay: the selection, the dragged or
// hovered holder and its labels.

#include "properties/KilnVisualHoldersManager.h"

#include <string>

#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Font.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln/SystemFont.h"
#include "properties/RectanglePropertyHolderBase.h"

namespace orvel::kiln {
namespace {

// Paints the holder's absolute rectangle as a translucent fill under an outline, both one less
// than its size each way: a 100 by 40 holder gives 99 by 39. The graphics colour is put back at
// the end, so consecutive frames don't affect each other.
void frame(Kiln::Graphics& graphics, RectanglePropertyHolderBase* holder, const Kiln::Color& fill,
           const Kiln::Color& outline)
{
    const Kiln::Color saved = graphics.GetColor();
    const orvel::math::Point2<int> at = holder->absolute_position();
    const orvel::math::Dimensions2<int> size = holder->dimensions();
    graphics.SetColor(fill);
    graphics.FillRect(at.x, at.y, size.width - 1, size.height - 1);
    graphics.SetColor(outline);
    graphics.DrawRect(at.x, at.y, size.width - 1, size.height - 1);
    graphics.SetColor(saved);
}

struct LabelBox
{
    int x = 0;
    int y = 0;
};

// The box and the text are placed separately because text_y is a baseline while box.y is a top
// edge. The colour set here serves only the background; the text gets its own white directly.
void draw_label(Kiln::Graphics& graphics, Kiln::Font& font, const std::wstring& text, const LabelBox& box,
                int width, int height, int text_x, int text_y, const Kiln::Rect& clip)
{
    const Kiln::Color saved = graphics.GetColor();
    graphics.SetColor(Kiln::Color(0, 0, 0, 180));
    graphics.FillRect(box.x, box.y, width, height);
    graphics.SetColor(saved);
    font.DrawString(&graphics, text_x, text_y, text, Kiln::Color(255, 255, 255, 255), clip);
}

} // namespace

void KilnVisualHoldersManager::Impl::draw_selected(Kiln::Graphics& graphics,
                                                   RectanglePropertyHolderBase* holder)
{
    frame(graphics, holder, Kiln::Color(155, 155, 255, 25), Kiln::Color(0, 0, 255));
}

void KilnVisualHoldersManager::Impl::Draw(Kiln::Graphics& graphics)
{
    // The selection goes first, so that the frame and labels of the dragged or hovered holder lie
    // on top of it.
    for (RectanglePropertyHolderBase* holder : selected_holders())
        draw_selected(graphics, holder);
    // A drag takes precedence over hovering, so at most one holder has labels at a time.
    if (dragged) {
        frame(graphics, dragged, Kiln::Color(255, 255, 155, 25), Kiln::Color(255, 0, 0));
        draw_labels(graphics, dragged);
    } else if (hovered) {
        frame(graphics, hovered, Kiln::Color(255, 255, 255, 25), Kiln::Color(255, 0, 0, 255));
        draw_labels(graphics, hovered);
    }
}

void KilnVisualHoldersManager::Impl::draw_labels(Kiln::Graphics& graphics,
                                                 RectanglePropertyHolderBase* holder)
{
    // Without the font only the labels are lost; Draw has already painted the frame.
    boost::shared_ptr<Kiln::Font> font = orvel::kiln::system_font("Courier New", 8);
    if (!font)
        return;
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    const int app_width = app ? app->mWidth : mWidth;
    const int app_height = app ? app->mHeight : mHeight;
    const Kiln::Rect clip(0, 0, app_width, app_height);
    const orvel::math::Point2<int> at = holder->absolute_position();
    const orvel::math::Dimensions2<int> size = holder->dimensions();
    const int x = at.x;
    const int y = at.y;
    const int w = size.width;
    const int h = size.height;
    const int fh = font->GetHeight();
    const int asc = font->GetAscent();

    const std::wstring position = to_wide(std::to_string(x) + "; " + std::to_string(y));
    const int position_width = font->StringWidth(position);
    // The label sits directly above the holder: with a font height of 12 and y = 100 it spans 86
    // to 100. At y = 10 its top would be -4, so it moves just inside the holder's top edge.
    LabelBox box{x, y - fh - 2};
    bool inside = box.y < 0;
    if (inside)
        box = {x + 1, y + 1};
    draw_label(graphics, *font, position, box, position_width + 4, fh + 2, box.x + 2,
               inside ? y + asc + 2 : y - 4, clip);
    const int position_right = box.x + position_width + 4;

    // Only the part after the last slash is shown: "menu/play" gives "play". A path ending in a
    // slash gives no label.
    const std::string path = holder->orvel::properties::PropertyHolder::name();
    if (!path.empty()) {
        const size_t slash = path.rfind('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        if (!last.empty()) {
            const std::wstring name = to_wide(last);
            const int name_width = font->StringWidth(name);
            LabelBox name_box{x + (w - name_width) / 2, y - fh - 2};
            const bool name_inside = name_box.y < 0;
            if (name_inside)
                name_box = {name_box.x + 1, y + 1};
            // Both labels make the same vertical test and so share a row. A centred name that
            // would start at or before the position label's right edge is pushed one pixel past
            // it: with that edge at 164, a name at 150 moves to 165.
            if (name_box.x <= position_right)
                name_box.x = position_right + 1;
            draw_label(graphics, *font, name, name_box, name_width + 4, fh + 2, name_box.x + 2,
                       name_inside ? y + asc + 2 : y - 4, clip);
        }
    }

    const std::wstring dimensions = to_wide(std::to_string(w) + " x " + std::to_string(h));
    const int tw = font->StringWidth(dimensions);
    // The size label hangs below the bottom right corner unless it would pass the application's
    // height. With y = 560, h = 30, a font height of 12 and 600 available, 604 is too far, so the
    // box starts at 575, inside the holder.
    const bool size_inside = y + h + fh + 2 > app_height;
    const LabelBox size_box =
        size_inside ? LabelBox{x + w - tw - 5, y + h - fh - 3} : LabelBox{x + w - tw - 4, y + h};
    draw_label(graphics, *font, dimensions, size_box, tw + 4, fh + 2, x + w - tw - 3,
               size_inside ? y + h - 3 : y + h + asc + 1, clip);
}

} // namespace orvel::kiln
