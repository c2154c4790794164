#pragma once
// Width queries that layout repeats per character. For the fonts whose
// string width is exactly the sum of their kerned character widths (image
// fonts, and system fonts, which measure unkerned advances) a prefix or
// suffix width is a running sum; any other font is asked for each string,
// which is exact but may cost a pass over the string per query.

#include <string>
#include <vector>

namespace Kiln {

class Font;

// Whether StringWidth of every text equals the sum of CharWidthKern over it.
bool MeasuresBySum(Font* font);

// Widths of the pieces text[begin, end) of one text as StringWidth gives
// them, in constant time per query for fonts that measure by sum.
class PrefixWidths
{
public:
    PrefixWidths(Font* font, const std::wstring& text);
    // StringWidth of text.substr(begin, end - begin).
    int Width(size_t begin, size_t end);

private:
    Font* mFont;
    const std::wstring& mText;
    bool mBySum;
    // mSum[i]: the kerned widths of characters 1..i-1 after their previous;
    // mFirst[i]: CharWidthKern(text[i], 0).
    std::vector<long long> mSum;
    std::vector<int> mFirst;
};

} // namespace Kiln
