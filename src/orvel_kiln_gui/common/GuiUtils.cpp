/*
 * Parses short texts, works out sizes and colours, and draws one projected image for the interface
 * code. System-font texts take the longest route: parse_sys_font cuts out the name and size,
 * trimmed cleans each piece, and create_sys_font passes both on to get the font. The path
 * functions also lean on each other, with stem_of working on what file_name returns.
 */
#include "orvel_kiln_gui/common/GuiUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "a3d/Math3D.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/base/RandomNumbers.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/TriVertex.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/SystemFont.h"

namespace orvel::kiln {
namespace {

// The cast to unsigned char is needed because isspace is undefined for the negative values a
// signed char can hold. A text of nothing but spaces ends with first equal to last and gives an
// empty string.
std::string trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

} // namespace

std::string zero_padded(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%05d", value);
    return text;
}

bool to_int(const std::string& text, int& value)
{
    // Parsing stops at the first character that cannot belong to the number, so "12px" gives 12,
    // and the caller cannot tell "0" from "abc".
    value = std::atoi(text.c_str());
    return true;
}

bool to_int(const std::wstring& text, int& value)
{
    value = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
    return true;
}

std::string file_name(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folder_of(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    // Keeping the separator means folder_of(path) + file_name(path) gives the path back: "a/b.png"
    // splits into "a/" and "b.png".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string stem_of(const std::string& path)
{
    // Searching the bare name keeps a dot in a folder from counting as the extension: "v1.2/kiln"
    // gives "kiln". Only the last dot cuts, so "a.b.png" gives "a.b".
    const std::string name = file_name(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Each search starts from the previous match, so text before "sys" and after the bracket is
// ignored: "sys( Name , 14.8 )" gives "Name" and 14. When a marker is missing, name and size keep
// their old values.
bool parse_sys_font(const std::string& font_text, std::string& name, int& size)
{
    const size_t sys = font_text.find("sys");
    if (sys == std::string::npos)
        return false;
    const size_t open = font_text.find('(', sys);
    if (open == std::string::npos)
        return false;
    const size_t close = font_text.find(')', open);
    if (close == std::string::npos)
        return false;
    const std::string inside = font_text.substr(open + 1, close - open - 1);
    std::vector<std::string> pieces;
    for (size_t start = 0;;) {
        const size_t comma = inside.find(',', start);
        // For the last piece the length passed is npos, which takes the rest of the text.
        pieces.push_back(trimmed(inside.substr(start, comma == std::string::npos ? comma : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (pieces.empty())
        return false;
    name = pieces[0];
    size = 12;
    if (pieces.size() > 1)
        size = static_cast<int>(std::strtod(pieces[1].c_str(), nullptr));
    size = std::min(size, 50);
    return true;
}

boost::shared_ptr<Kiln::Font> create_sys_font(const std::string& font_text)
{
    std::string name;
    int size = 0;
    if (!parse_sys_font(font_text, name, size))
        return boost::shared_ptr<Kiln::Font>();
    return system_font(name, size);
}

float random_float(float a, float b)
{
    // Written this way round so that a NaN bound also returns a. No random number is drawn here,
    // which matters to the recorded sequence.
    if (!(b > a))
        return a;
    // The 101 possible remainders include both ends: with a = 2 and b = 4, a remainder of 25 gives
    // 2.5.
    return a + (b - a) * static_cast<float>(Kiln::RandomNumber() % 101) / 100.0f;
}

math::Point2<int> game_area_offset()
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    if (!app)
        return math::Point2<int>();
    const POINT& offset = app->GameAreaOffset();
    return math::Point2<int>(offset.x, offset.y);
}

Kiln::Color white_alpha(float fraction)
{
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    return Kiln::Color(255, 255, 255, static_cast<int>(f * 255.0f + 0.5f));
}

void fit_inside(const math::Dimensions2<int>& target, math::Dimensions2<int>& size, math::Point2<int>& offset)
{
    // The smaller ratio wins so that neither side overflows; both sides of size must be non-zero,
    // as they are divisors. A 40x40 size in a 100x50 target has ratios 2.5 and 1.25, becomes 50x50
    // and gets the offset (25, 0).
    const float scale = std::min(static_cast<float>(target.width) / static_cast<float>(size.width),
                                 static_cast<float>(target.height) / static_cast<float>(size.height));
    size = math::Dimensions2<int>(static_cast<int>(static_cast<float>(size.width) * scale + 0.5f),
                                  static_cast<int>(static_cast<float>(size.height) * scale + 0.5f));
    // Needs the scaled size, so it must follow the assignment above.
    offset = math::Point2<int>((target.width - size.width) / 2, (target.height - size.height) / 2);
}

void draw_image_transformed(Kiln::Graphics* graphics, Kiln::Image* image, const Kiln::Rect& source,
                            const math::Matrix4& transform)
{
    ProfileScope scope("DrawImageTransform3F");
    if (!graphics || !image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    const float w = static_cast<float>(source.mWidth);
    const float h = static_cast<float>(source.mHeight);
    const float iw = static_cast<float>(image->GetWidth());
    const float ih = static_cast<float>(image->GetHeight());
    auto vertex = [&](float x, float y) {
        float out[4];
        transform.transform(x, y, 0.0f, out);
        Kiln::TriVertex v;
        // A w of 0 cannot be divided by; the corner is then used undivided.
        const float rhw = out[3] != 0.0f ? 1.0f / out[3] : 1.0f;
        v.x = out[0] * rhw - 0.5f;
        v.y = out[1] * rhw - 0.5f;
        v.rhw = rhw;
        // Texture coordinates are fractions of the whole image, not of the source rectangle, hence
        // the added source origin.
        v.u = (static_cast<float>(source.mX) + x) / iw;
        v.v = (static_cast<float>(source.mY) + y) / ih;
        // White corners: the Graphics colour (when colourizing) tints them.
        v.color = 0xFFFFFFFFu;
        return v;
    };
    // The two triangles share the diagonal from (w, 0) to (0, h) and together cover the rectangle.
    const Kiln::TriVertex triangles[2][3] = {{vertex(0, 0), vertex(w, 0), vertex(0, h)},
                                             {vertex(w, h), vertex(0, h), vertex(w, 0)}};
    graphics->DrawTrianglesTex(image, triangles, 2);
}

} // namespace orvel::kiln
