#pragma once
// A fixed-width font for the text layout tests: every character is 10 pixels
// wide, ascent 8, height 10, line spacing 12. DrawString records
// "x,y text r,g,b,a" with the position as the Graphics handed it over.

#include "kiln/graphics/Font.h"

#include <string>
#include <vector>

namespace font_test {

class FakeFont : public Kiln::Font
{
public:
    FakeFont()
    {
        mAscent = 8;
        mHeight = 10;
        mLineSpacingOffset = 2;
    }

    int StringWidth(const std::wstring& text) override { return 10 * int(text.size()); }
    void DrawString(Kiln::Graphics*, int x, int y, const std::wstring& text, const Kiln::Color& c,
                    const Kiln::Rect&) override
    {
        calls.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::string(text.begin(), text.end()) +
                        " " + std::to_string(c.mRed) + "," + std::to_string(c.mGreen) + "," +
                        std::to_string(c.mBlue) + "," + std::to_string(c.mAlpha));
    }
    Kiln::Font* Duplicate() override { return new FakeFont(*this); }

    std::vector<std::string> calls;
};

} // namespace font_test
