#pragma once
// Small free functions the screens, the skin and the game layers share:
// number and path texts, system-font texts, random values, size
// fitting, a white colour of some opacity and a projected image draw. They
// keep no state. Main thread, except the pure text functions.

#include <boost/shared_ptr.hpp>

#include <string>

#include "kiln/base/Rect.h"
#include "kiln/graphics/Color.h"
#include "orvel/Math2D.h"

namespace Kiln {
class Font;
class Graphics;
class Image;
} // namespace Kiln

namespace orvel::math {
struct Matrix4;
}

namespace orvel::kiln {

// Decimal in a field of width 5 filled with "0" (42 gives "00042"); longer
// numbers are not cut.
std::string zero_padded(int value);
// The leading decimal number of the text (0 when there is none); always true.
bool to_int(const std::string& text, int& value);
bool to_int(const std::wstring& text, int& value);
// The part after the last "\" or "/" (the whole path when there is none).
std::string file_name(const std::string& path);
// The folder part with its trailing separator; empty when there is none.
std::string folder_of(const std::string& path);
// The file name without its extension.
std::string stem_of(const std::string& path);

// "sys(name[,size])": true with the name and the size (12 when not given,
// at most 50).
bool parse_sys_font(const std::string& font_text, std::string& name, int& size);
// The system font the font text names; empty when it does not parse.
boost::shared_ptr<Kiln::Font> create_sys_font(const std::string& font_text);

// a + (b - a) x (r mod 101) / 100 from the demo-recorded random source when
// b > a, else a.
float random_float(float a, float b);

// The application's game-area offset; (0, 0) without an application.
math::Point2<int> game_area_offset();
// (255, 255, 255, fraction of 255), the fraction clamped to [0, 1].
Kiln::Color white_alpha(float fraction);
// Scales size to fit inside target keeping its proportions, and centres it.
void fit_inside(const math::Dimensions2<int>& target, math::Dimensions2<int>& size, math::Point2<int>& offset);

// Draws the source rectangle of the image as two textured triangles whose
// corners, in the rectangle's own pixels, go through the row-vector
// transform (with the division by w, shifted by -0.5 pixel).
void draw_image_transformed(Kiln::Graphics* graphics, Kiln::Image* image, const Kiln::Rect& source,
                            const math::Matrix4& transform);

} // namespace orvel::kiln
