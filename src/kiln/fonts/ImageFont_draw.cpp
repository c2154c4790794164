// Drawing of image fonts: every character is laid out once per active layer
// into a fixed pool of queued glyph draws, sorted into 256 order buckets so
// that, say, every outline lies under every face, and then drawn bucket by
// bucket. The pool and the buckets are process-wide, hence one lock.

#include "kiln/fonts/ImageFont.h"

#include "kiln/fonts/DrawnText.h"
#include "kiln/fonts/FontData.h"
#include "kiln/fonts/FontMath.h"

#include "kiln/graphics/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace Kiln {

namespace {

// Each character takes one slot per active layer. With three layers 1365 characters use 4095
// slots, and the next one gets only its first layer queued.
constexpr int kMaxDraws = 4096;
constexpr int kBuckets = 256;

// One queued glyph. Nodes live in the pool and are chained through next, so queuing allocates
// nothing. The image pointer is borrowed from the active layer and is only good during the
// DrawText call that set it.
struct GlyphDraw
{
    Image* image = nullptr;
    int x = 0;
    int y = 0;
    Rect src;
    int drawMode = -1;
    Color color;
    GlyphDraw* next = nullptr;
};

struct DrawQueue
{
    std::mutex lock;
    GlyphDraw pool[kMaxDraws];
    GlyphDraw* head[kBuckets] = {};
    GlyphDraw* tail[kBuckets] = {};
};

DrawQueue& Queue()
{
    static DrawQueue* queue = new DrawQueue; // fonts may draw during exit
    return *queue;
}

// The characters drawn in the glyph image's own colours, from the
// descriptor's "nocolorcharlist": the list's parentheses, commas and blanks
// are dropped, and ",," stands for one comma.
std::wstring NoColorSet(std::wstring text)
{
    size_t open = text.find(L'(');
    if (open != std::wstring::npos)
        text.erase(open, 1);
    size_t close = text.rfind(L')');
    if (close != std::wstring::npos)
        text.erase(close, 1);
    // Each comma is erased in turn. One directly followed by another marks the spot where a
    // literal comma goes back: "a,,b" becomes "a,b" with spot 1, then "ab", then "a,b" again.
    size_t remembered = std::wstring::npos;
    for (size_t comma = text.find(L','); comma != std::wstring::npos; comma = text.find(L',')) {
        text.erase(comma, 1);
        if (comma < text.size() && text[comma] == L',')
            remembered = comma;
    }
    if (remembered != std::wstring::npos)
        text.insert(std::min(remembered, text.size()), 1, L',');
    // Blanks go last because the remembered position still counts them.
    text.erase(std::remove(text.begin(), text.end(), L' '), text.end());
    return text;
}

// Scales a requested channel by the layer's multiplier, then adds the layer's offset, in 64 bits
// so the product cannot overflow. For mult 128, requested 200 and add 10, 25600 / 255 gives 100,
// and the result is 110.
int Channel(int mult, int requested, int add)
{
    return int(std::min<int64_t>(255, int64_t(mult) * requested / 255 + add));
}

wchar_t CharOf(wchar_t c)
{
    return c;
}

wchar_t CharOf(char c)
{
    // Going through uint8_t keeps bytes above 127 positive where char is signed: byte 0xE9 becomes
    // 233, not a sign-extended value.
    return wchar_t(uint8_t(c));
}

} // namespace

// Works in two passes under the lock: the first lays out and queues glyphs, the second draws the
// buckets. The mutex is not recursive and stays held while drawing, so nothing called from here
// may draw an image font on the same thread.
template <class Text>
void ImageFont::DrawText(Graphics* g, int x, int y, const Text& text, const Color& color,
                         std::list<Rect>* rects, int* width)
{
    DrawQueue& queue = Queue();
    std::lock_guard<std::mutex> guard(queue.lock);
    const std::wstring noColor = NoColorSet(GetDefineText("nocolorcharlist"));
    // Chains left by the previous call point into pool slots about to be reused, so both ends of
    // each bucket are reset first.
    std::fill(std::begin(queue.head), std::end(queue.head), nullptr);
    std::fill(std::begin(queue.tail), std::end(queue.tail), nullptr);
    if (rects)
        rects->clear();
    if (!mFontData || !mFontData->mInitialized) {
        if (width)
            *width = 0;
        return;
    }
    EnsureActiveLayers();
    const bool colorize = g->GetColorizeImages();
    g->SetColorizeImages(true);

    int used = 0;
    bool full = false;
    // The pen is 64 bits wide so that long texts cannot overflow it; values are clamped only when
    // stored as int.
    int64_t pen = x;
    for (size_t i = 0; i < text.size() && !full; ++i) {
        const wchar_t c = CharOf(text[i]);
        const wchar_t next = i + 1 < text.size() ? CharOf(text[i + 1]) : 0;
        // Every layer starts at the same pen, and the one reaching furthest sets the next
        // position. Starting from pen means strong negative kerning cannot move it backwards.
        int64_t reach = pen;
        for (const ActiveFontLayer& active : mActiveLayerList) {
            const FontLayer* layer = active.mBaseFontLayer;
            // A layer with point size 0 follows mScale alone. Otherwise a font at 24 with a 12
            // point layer and scale 1 gives k = 2.
            double k = mScale;
            if (layer->mPointSize != 0)
                k *= double(mPointSize) / double(layer->mPointSize);
            const CharData* glyph = layer->FindCharData(c);
            // A character the layer lacks runs through the same arithmetic with a default record,
            // and still takes a pool slot.
            static const CharData kEmpty;
            if (!glyph)
                glyph = &kEmpty;
            int kerningEntry = 0;
            // Kerning is stored on the left glyph, keyed by the character after it. The last
            // character has no successor and gets neither kerning nor layer spacing.
            if (next != 0) {
                auto it = glyph->mKerningOffsets.find(next);
                if (it != glyph->mKerningOffsets.end())
                    kerningEntry = it->second;
            }
            int64_t drawX = 0;
            int64_t drawY = 0;
            int64_t advance = 0;
            int64_t kerning = 0;
            // y is the baseline. With y 100, ascent 20, glyph offset 3 and layer offset 0, the top
            // lands at 83 for k = 1 and at 66 for k = 2. The scaled branch sums the offsets before
            // converting, so they are rounded together.
            if (k != 1) {
                drawX = TruncateToInt(k * (double(glyph->mOffsetX) + layer->mOffsetX)) + pen;
                drawY = int64_t(y) -
                        TruncateToInt(k * (double(layer->mAscent) - glyph->mOffsetY - layer->mOffsetY));
                advance = TruncateToInt(k * glyph->mWidth);
                kerning = next ? TruncateToInt(k * (double(kerningEntry) + layer->mSpacing)) : 0;
            } else {
                drawX = int64_t(glyph->mOffsetX) + layer->mOffsetX + pen;
                drawY = int64_t(y) + glyph->mOffsetY + layer->mOffsetY - layer->mAscent;
                advance = glyph->mWidth;
                kerning = next ? int64_t(kerningEntry) + layer->mSpacing : 0;
            }
            Color drawColor;
            // White leaves the image's colours as they are, while alpha still follows the
            // requested colour and the layer.
            if (noColor.find(c) != std::wstring::npos) {
                drawColor =
                    Color(255, 255, 255, Channel(layer->mColorMult[3], color.mAlpha, layer->mColorAdd[3]));
            } else {
                drawColor = Color(Channel(layer->mColorMult[0], color.mRed, layer->mColorAdd[0]),
                                  Channel(layer->mColorMult[1], color.mGreen, layer->mColorAdd[1]),
                                  Channel(layer->mColorMult[2], color.mBlue, layer->mColorAdd[2]),
                                  Channel(layer->mColorMult[3], color.mAlpha, layer->mColorAdd[3]));
            }
            // Order sums from -128 to 127 map to buckets 0 to 255, and sums outside share the end
            // buckets. A sum of -5 lands in 123 and is drawn before a sum of 0 in 128.
            const int bucket =
                int(std::clamp<int64_t>(int64_t(glyph->mOrder) + layer->mBaseOrder + 128, 0, kBuckets - 1));
            // When the pool runs out, layers already queued for this character are still drawn,
            // but the pen stays at its start, so the reported width leaves it out.
            if (used >= kMaxDraws) {
                full = true;
                break;
            }
            GlyphDraw& draw = queue.pool[used++];
            draw.image = active.mScaledImage.get();
            draw.x = ClampToInt(drawX);
            draw.y = ClampToInt(drawY);
            draw.src = active.GlyphRect(c);
            draw.drawMode = layer->mDrawMode;
            draw.color = drawColor;
            draw.next = nullptr;
            // Appending at the tail keeps text order, and layer order within a character, inside a
            // bucket.
            if (queue.tail[bucket])
                queue.tail[bucket]->next = &draw;
            else
                queue.head[bucket] = &draw;
            queue.tail[bucket] = &draw;
            // Rectangles come in layout order, not bucket order, with one for each layer of a
            // character.
            if (rects)
                rects->push_back(Rect(draw.x, draw.y, draw.src.mWidth, draw.src.mHeight));
            reach = std::max(reach, pen + advance + kerning);
        }
        if (!full)
            pen = reach;
    }
    if (width)
        *width = ClampToInt(pen - x);

    const Color saved = g->GetColor();
    for (int bucket = 0; bucket < kBuckets; ++bucket) {
        for (GlyphDraw* draw = queue.head[bucket]; draw; draw = draw->next) {
            // A layer mode of -1 means the mode already set on g. Restoring after each glyph keeps
            // one layer's mode from leaking into the next.
            const int mode = g->GetDrawMode();
            if (draw->drawMode != -1)
                g->SetDrawMode(draw->drawMode);
            g->SetColor(draw->color);
            if (draw->image)
                g->DrawImage_src(draw->image, draw->x, draw->y, draw->src);
            if (draw->drawMode != -1)
                g->SetDrawMode(mode);
        }
    }
    g->SetColor(saved);
    g->SetColorizeImages(colorize);
}

void ImageFont::DrawStringDetailed(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                                   const Rect&, std::list<Rect>* rects, int* width)
{
    NoteDrawnText(text);
    DrawText(g, x, y, text, color, rects, width);
}

void ImageFont::DrawStringDetailed(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                   const Rect&, std::list<Rect>* rects, int* width)
{
    // A narrow text draws byte by byte, each as the character of its code.
    std::wstring wide;
    for (const char c : text)
        wide += wchar_t(static_cast<unsigned char>(c));
    // The wide copy serves only this call. Drawing continues from the bytes, which CharOf widens
    // to the same values.
    NoteDrawnText(wide);
    DrawText(g, x, y, text, color, rects, width);
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                           const Rect& clip)
{
    // Goes through the virtual detailed form, so overriding that one also changes plain drawing.
    DrawStringDetailed(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                           const Rect& clip)
{
    DrawStringDetailed(g, x, y, text, color, clip, nullptr, nullptr);
}

} // namespace Kiln
