#pragma once
// Kiln::ImageFont, the font drawn from glyph images. It is built on a
// FontData read from a font descriptor, or on one glyph image whose glyphs
// the creator fills in (the system font does this). For its tags and point
// size it selects the active layers, scales their glyph images when the
// size asks for it, derives its metrics from them, and measures and draws
// text with them. Copies share the FontData. Measuring runs on the thread
// that owns the font; drawing from any thread is serialised by one
// process-wide lock (ImageFont_draw.cpp).

#include "kiln/fonts/ActiveFontLayer.h"
#include "kiln/graphics/Font.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>
#include <vector>

namespace Kiln {

class FontData;
class FontHost;
class Image;

class ImageFont : public Font
{
public:
    // From a descriptor: loaded at once, its layers chosen for the default
    // point size. A failed descriptor leaves a font that measures and draws
    // nothing (IsLoaded tells).
    ImageFont(FontHost* app, const std::string& path);
    // From one glyph image: a single layer under the empty name whose glyph
    // pages the creator fills (FontLayer::GetCharData).
    explicit ImageFont(const boost::shared_ptr<Image>& image);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int GetMemorySize() override;
    int StringWidth(const std::wstring& text) override;
    int CharWidth(wchar_t c) override;
    int CharWidthKern(wchar_t c, wchar_t previous) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clip) override;
    Font* Duplicate() override;
    virtual void RebuildActiveLayers();
    // Draws as DrawString; rects (when given) receives the rectangle of every
    // glyph drawn and width (when given) the pen advance.
    virtual void DrawStringDetailed(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                                    const Rect& clip, std::list<Rect>* rects, int* width);
    virtual void DrawStringDetailed(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                    const Rect& clip, std::list<Rect>* rects, int* width);
    // The narrow forms take each byte as the character of its value.
    virtual int CharWidth(char c);
    virtual int CharWidthKern(char c, char previous);
    virtual int StringWidth(const std::string& text);
    virtual void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                            const Rect& clip);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    // Tags select layers; compared upper-cased.
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    // The descriptor's define of that name, formatted; empty when none.
    virtual std::wstring GetDefineText(const std::string& name);
    virtual void EnsureActiveLayers();

    // Reads the descriptor again into new data (font resources reload
    // changed descriptors in place).
    void ReloadFont();
    // Whether the font's data was read without error.
    bool IsLoaded() const;

    FontData* mFontData = nullptr;
    int mPointSize = 0;
    std::vector<std::wstring> mTagVector;
    bool mActiveListValid = false;
    std::list<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;

private:
    void ReleaseData();
    template <class Text>
    void DrawText(Graphics* g, int x, int y, const Text& text, const Color& color, std::list<Rect>* rects,
                  int* width);
};

} // namespace Kiln
