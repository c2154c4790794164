/*
 * Draws short texts into new memory images, with a separate cached font for each of the two label
 * kinds. Each maker takes its font, measures the text, creates an image of that size, paints it
 * and marks its bits as changed. The release functions drop one font each, and the next label of
 * that kind makes it again.
 */
#include "sun_vale/map/BuildingIconLabels.h"

#include "kiln/fonts/SysFont.h"
#include "kiln/base/Rect.h"
#include "kiln/graphics/Color.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <memory>

namespace orvel::kiln_game::sun_vale {

namespace {

std::unique_ptr<Kiln::SysFont>& quest_label_font()
{
    static std::unique_ptr<Kiln::SysFont> font;
    return font;
}

std::unique_ptr<Kiln::SysFont>& job_label_font()
{
    static std::unique_ptr<Kiln::SysFont> font;
    return font;
}

// Fills the given holder on first use; the returned reference is good until that holder is reset.
Kiln::SysFont& building_label_font(std::unique_ptr<Kiln::SysFont>& font)
{
    if (!font)
        font = std::make_unique<Kiln::SysFont>("Courier New", 12, false, false, false);
    return *font;
}

boost::shared_ptr<Kiln::MemoryImage> building_label_image(int width, int height)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    // Empty text can measure zero wide, so each side is kept to at least one pixel.
    image->Create(std::max(width, 1), std::max(height, 1));
    image->ClearBits();
    return image;
}

} // namespace

boost::shared_ptr<Kiln::MemoryImage> make_quest_label(const std::wstring& text)
{
    Kiln::SysFont& font = building_label_font(quest_label_font());
    // Five pixels of margin on each side: text 40 wide and 15 high gives an image of 50 by 25.
    const int width = font.StringWidth(text) + 10;
    const int height = font.GetHeight() + 10;
    auto image = building_label_image(width, height);
    {
        Kiln::Graphics graphics(image.get());
        graphics.SetColor(Kiln::Color(255, 0, 0));
        graphics.FillRect(0, 0, width, height);
        graphics.SetColor(Kiln::Color(0, 0, 0));
        graphics.FillRect(0, 0, width, 1);
        graphics.FillRect(0, height - 1, width, 1);
        graphics.FillRect(0, 0, 1, height);
        graphics.FillRect(width - 1, 0, 1, height);
        // The text is placed by its baseline, hence the font's ascent on top of the margin of 5.
        font.DrawString(&graphics, 5, font.GetAscent() + 5, text, Kiln::Color(0, 0, 0),
                        Kiln::Rect(0, 0, width, height));
    }
    image->MarkBitsChanged();
    return image;
}

boost::shared_ptr<Kiln::MemoryImage> make_job_label(const std::wstring& text)
{
    Kiln::SysFont& font = building_label_font(job_label_font());
    const int width = font.StringWidth(text);
    const int height = font.GetHeight();
    auto image = building_label_image(width, height);
    {
        Kiln::Graphics graphics(image.get());
        graphics.SetColor(Kiln::Color(255, 255, 255));
        graphics.FillRect(0, 0, width, height);
        font.DrawString(&graphics, 0, font.GetAscent(), text, Kiln::Color(0, 0, 0), Kiln::Rect(0, 0, 1024, 768));
    }
    image->MarkBitsChanged();
    return image;
}

void release_quest_label_font()
{
    quest_label_font().reset();
}

void release_job_label_font()
{
    job_label_font().reset();
}

} // namespace orvel::kiln_game::sun_vale
