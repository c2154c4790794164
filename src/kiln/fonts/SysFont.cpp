/*
 * Measures text directly with GDI but draws it through an image font baked on the first draw.
 * Construction creates the GDI font and reads its ascent and height, which the baking step later
 * uses to size its cells and fill the layer. Baking renders the characters into one wide strip,
 * turns the strip into white pixels with alpha, and describes each cell as a glyph. Later draws
 * reuse that font, whatever their colour.
 */
#include "kiln/fonts/SysFont.h"

#include "kiln/fonts/FontData.h"
#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/ImageFont.h"

#include "kiln/graphics/MemoryImage.h"

#include "win/gdi_text.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Kiln {

namespace {

// A device context with the font selected, given back when it goes.
class SelectedFont
{
public:
    explicit SelectedFont(HFONT font) : mDC(GetDC(nullptr)) { SelectObject(mDC, font); }
    ~SelectedFont() { ReleaseDC(nullptr, mDC); }
    HDC dc() const { return mDC; }

private:
    HDC mDC;
};

// The characters baked into the image font: 31-255, then 1024-1279.
wchar_t BakedChar(int k)
{
    // k 224 gives 255, k 225 jumps to 1024, and the last k, 480, gives 1279.
    return k < 225 ? wchar_t(31 + k) : wchar_t(1024 + (k - 225));
}

constexpr int kBakedCount = 481;

} // namespace

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
    : mApp(FontHost::Get())
{
    Init(face, pointSize, 96, RUSSIAN_CHARSET, bold, italic, underline);
}

SysFont::SysFont(FontHost* app, const std::string& face, int pointSize, int script, bool bold, bool italic,
                 bool underline)
    : mApp(app)
{
    Init(face, pointSize, app ? app->GetLogPixelsY() : 96, script, bold, italic, underline);
}

SysFont::~SysFont()
{
    if (mHFont)
        DeleteObject(mHFont);
}

void SysFont::Init(const std::string& face, int pointSize, int resolution, int script, bool bold, bool italic,
                   bool underline)
{
    // 12 points at 96 per inch make 16 pixels. The height is passed negative below, which asks GDI
    // for character height rather than cell height.
    const int pixelHeight = MulDiv(pointSize, resolution, 72);
    mHFont =
        CreateFontA(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE,
                    DWORD(script), OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, face.c_str());
    ReadMetrics();
}

void SysFont::ReadMetrics()
{
    // If GDI gives no metrics, ascent and height keep the values they had.
    SelectedFont selected(mHFont);
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(selected.dc(), &metrics)) {
        mAscent = int(metrics.tmAscent);
        mHeight = int(metrics.tmHeight);
    }
}

Font* SysFont::Duplicate()
{
    auto* copy = new SysFont();
    LOGFONTA description{};
    GetObjectA(mHFont, sizeof description, &description);
    copy->mHFont = CreateFontIndirectA(&description);
    copy->mApp = mApp;
    copy->mAscent = mAscent;
    copy->mHeight = mHeight;
    return copy;
}

int SysFont::StringWidth(const std::wstring& text)
{
    if (text.empty())
        return 0;
    SelectedFont selected(mHFont);
    // DrawTextExW takes a writable buffer, hence the copy. DT_CALCRECT measures without drawing,
    // and DT_NOPREFIX makes an ampersand count as an ordinary character.
    std::wstring copy = text;
    RECT rect{0, 0, 0, 0};
    DrawTextExW(selected.dc(), copy.data(), int(copy.size()), &rect, DT_CALCRECT | DT_NOPREFIX, nullptr);
    return int(rect.right);
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                         const Rect& clip)
{
    if (!mDrawFont)
        BuildImageFont();
    mDrawFont->DrawString(g, x, y, text, color, clip);
}

void SysFont::BuildImageFont()
{
    // Cells are two W wide, with padding around the text for strokes that overhang. For w 10 and
    // height 16, a cell is 20 by 32 with padding 5 and 8. The 481 cells need 962 * w pixels, which
    // fits in 1028 * w.
    const int w = CharWidth(L'W');
    const int cell = 2 * w;
    const int padX = cell / 4;
    const int padY = mHeight / 2;
    const int width = 1028 * w;
    const int height = 2 * mHeight;

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height stores rows top-down, so the copy below can use one index for both images.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    MemoryImage* image = mApp ? mApp->NewMemoryImage() : new MemoryImage();
    boost::shared_ptr<Image> owned(image);
    // If the bitmap cannot be made, mDrawFont is still set below, so baking is not tried again.
    if (dib && bits) {
        std::fill_n(static_cast<uint32_t*>(bits), size_t(width) * size_t(height), 0u);
        SelectObject(dc, dib);
        SelectObject(dc, mHFont);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        for (int k = 0; k < kBakedCount; ++k) {
            const wchar_t c = BakedChar(k);
            TextOutW(dc, padX + k * cell, padY, &c, 1);
        }
        // GDI may batch its calls; flushing makes sure the text is in the bitmap before its bits
        // are read.
        GdiFlush();
        image->Create(width, height);
        uint32_t* target = image->GetBits();
        const auto* source = static_cast<const uint32_t*>(bits);
        if (target)
            for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
                target[i] = ((source[i] & 0xFF) << 24) | 0xFFFFFF;
        image->MarkBitsChanged();
        DeleteObject(dib);
    }
    DeleteDC(dc);

    mDrawFont = std::make_unique<ImageFont>(owned);
    FontLayer* layer = mDrawFont->mFontData->mFontLayerList.front().get();
    layer->mAscent = mAscent;
    layer->mHeight = mHeight;
    for (int k = 0; k < kBakedCount; ++k) {
        const wchar_t c = BakedChar(k);
        CharData* glyph = layer->GetCharData(c);
        // The rectangle takes the whole cell, padding included, and the negative offsets undo that
        // padding: text baked at padX into the cell lands exactly on the pen. The advance is the
        // measured width, not the cell's.
        glyph->mImageRectX = k * cell;
        glyph->mImageRectY = 0;
        glyph->mImageRectWidth = cell;
        glyph->mImageRectHeight = height;
        glyph->mWidth = CharWidth(c);
        glyph->mOffsetX = -padX;
        glyph->mOffsetY = -padY;
    }
    // Runs after the layer is filled, so the active list is built from finished metrics and
    // glyphs.
    mDrawFont->RebuildActiveLayers();
    mDrawFont->mActiveListValid = true;
}

} // namespace Kiln
