/*
 * Answers width queries from running sums for image and system fonts, and through StringWidth for
 * others. The text is held by reference, so it must outlive the PrefixWidths.
 */
#include "kiln/fonts/FontMeasure.h"

#include "kiln/fonts/FontMath.h"
#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/SysFont.h"

namespace Kiln {

bool MeasuresBySum(Font* font)
{
    return dynamic_cast<ImageFont*>(font) || dynamic_cast<SysFont*>(font);
}

PrefixWidths::PrefixWidths(Font* font, const std::wstring& text)
    : mFont(font), mText(text), mBySum(MeasuresBySum(font))
{
    if (!mBySum)
        return;
    mSum.assign(text.size() + 1, 0);
    mFirst.assign(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        mFirst[i] = font->CharWidthKern(text[i], 0);
        mSum[i + 1] = mSum[i] + (i > 0 ? font->CharWidthKern(text[i], text[i - 1]) : 0);
    }
}

int PrefixWidths::Width(size_t begin, size_t end)
{
    if (begin >= end)
        return 0;
    if (!mBySum)
        return mFont->StringWidth(mText.substr(begin, end - begin));
    // The piece's first character counts without kerning. With mFirst 10, 11, 12 and mSum 0, 0, 9,
    // 21, the piece [1, 3) is 11 + 21 - 9 = 23.
    return ClampToInt(mFirst[begin] + mSum[end] - mSum[begin + 1]);
}

} // namespace Kiln
