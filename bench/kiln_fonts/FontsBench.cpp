// Image font drawing against plain blits of the same glyph rectangles, and
// text layout at two paragraph lengths: doubling the text must about double
// the time (prefix widths keep the per-character width queries linear).

#include "BenchCommon.h"

#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/fonts/TextSpot.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <list>
#include <random>
#include <unistd.h>

namespace {

// Answers any image name with the one sheet held here, so the 'sheet.png' named in the font
// descriptor needs no file on disk. The sheet must be set before a font asks for it.
class BenchHost : public Kiln::FontHost
{
public:
    boost::shared_ptr<Kiln::Image> GetImageResource(const std::string&) override { return sheet; }
    // Font errors go to stderr, so a benchmark run never waits on a window.
    void ShowErrorPopup(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    boost::shared_ptr<Kiln::Image> sheet;
};

// 26 lower-case glyphs of 8 x 12 pixels with soft alpha, and a blank.
boost::shared_ptr<Kiln::ImageFont> MakeFont(BenchHost& host, const std::filesystem::path& folder)
{
    // The sheet is one row of 27 cells, 216 x 12 pixels, with letter n at x = 8n and the blank in
    // cell 26.
    auto sheet = boost::make_shared<Kiln::MemoryImage>(nullptr);
    sheet->Create(27 * 8, 12);
    uint32_t* bits = sheet->GetBits();
    // The colour is white throughout and only alpha varies, as the low byte of x * 37 + y * 11:
    // pixel (1, 0) gets 37, and pixel (7, 0) gets 259 & 255 = 3.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 27 * 8; ++x)
            bits[y * 27 * 8 + x] = (uint32_t((x * 37 + y * 11) & 0xFF) << 24) | 0xFFFFFF;
    sheet->MarkBitsChanged();
    // Handed to the host before the font is constructed, because the descriptor refers to the
    // image by name.
    host.sheet = sheet;
    std::string chars;
    std::string widths;
    // Builds the character and width lists in the same order, so entry n of one belongs to entry n
    // of the other. Widths cycle through 7, 8 and 9: 'a' is 7, 'b' 8, 'c' 9, 'd' 7 again, and the
    // blank (i = 26) is 9.
    for (int i = 0; i < 27; ++i) {
        chars += i < 26 ? std::string("'") + char('a' + i) + "' " : "' '";
        widths += std::to_string(7 + i % 3) + " ";
    }
    std::ofstream out(folder / "bench_font.txt");
    // The spans stay at 8 pixels for every cell, whatever the character width, so the source
    // rectangles match the sheet's layout.
    std::string spans;
    for (int i = 0; i < 27; ++i)
        spans += "8 ";
    out << "Define Chars (" << chars << ");\n"
        << "CreateHorzSpanRectList Rects (0 0 0 12) (" << spans << ");\n"
        << "CreateLayer Main;\nLayerSetImage Main 'sheet.png';\nLayerSetImageMap Main Chars Rects;\n"
        << "LayerSetCharWidths Main Chars (" << widths << ");\nLayerSetAscent Main 10;\n"
        << "LayerSetKerningPairs Main ('av' 'va') (-1 -1);\n";
    // Closed by hand so that the whole descriptor is on disk before the font reads it; out would
    // otherwise stay open until the function returns.
    out.close();
    // The font gets the address of the host, not a share in it. main declares the host before the
    // font, so the host is destroyed after it.
    return boost::make_shared<Kiln::ImageFont>(&host, (folder / "bench_font.txt").string());
}

// Makes words of 2 to 10 letters divided by single blanks and returns exactly length characters,
// cutting the last word if need be. The seed fixes the text, so runs are comparable, and with one
// seed a shorter paragraph is the beginning of a longer one.
std::wstring Paragraph(size_t length, unsigned seed)
{
    std::mt19937 random(seed);
    std::wstring text;
    while (text.size() < length) {
        const int word = 2 + int(random() % 9);
        for (int i = 0; i < word && text.size() < length; ++i)
            text += wchar_t(L'a' + random() % 26);
        if (text.size() < length)
            text += L' ';
    }
    return text;
}

} // namespace

int main()
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("bench_fonts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    BenchHost host;
    boost::shared_ptr<Kiln::ImageFont> font = MakeFont(host, folder);

    // 20,000 glyphs a frame: 50 lines of 400 characters.
    Kiln::MemoryImage frame(nullptr);
    // The 50 lines start at y = 10 to 745, within the 768 rows. A line of 400 characters is about
    // 3,200 pixels wide, so many glyphs lie beyond the right edge, for the font and for the plain
    // blits alike.
    frame.Create(1024, 768);
    std::vector<std::wstring> lines;
    for (int i = 0; i < 50; ++i)
        lines.push_back(Paragraph(400, unsigned(i)));
    // Receives the glyph rectangles of a line. They are read by character index from the front of
    // the list, so entry c has to belong to character c of the current line.
    std::list<Kiln::Rect> placed;
    std::vector<std::pair<Kiln::Rect, Kiln::Rect>> blits; // destination, source
    {
        Kiln::Graphics g(&frame);
        for (size_t i = 0; i < lines.size(); ++i) {
            font->DrawStringDetailed(&g, 0, int(10 + i * 15), lines[i], Kiln::Color(200, 220, 255, 255),
                                     Kiln::Rect(), &placed, nullptr);
            for (size_t c = 0; c < lines[i].size(); ++c) {
                // std::next walks the list from its start for each character. That is slow, but it
                // happens before the timing begins.
                const Kiln::Rect dest = *std::next(placed.begin(), long(c));
                // Turns a character into its sheet cell: 'c' gives index 2 and source x 16, a
                // blank gives 26 and source x 208. The paragraphs contain nothing but a to z and
                // blanks.
                const int index = lines[i][c] == L' ' ? 26 : int(lines[i][c] - L'a');
                blits.push_back({dest, Kiln::Rect(index * 8, 0, 8, 12)});
            }
        }
    }
    const double ours = bench::best_seconds([&] {
        Kiln::Graphics g(&frame);
        for (size_t i = 0; i < lines.size(); ++i)
            font->DrawString(&g, 0, int(10 + i * 15), lines[i], Kiln::Color(200, 220, 255, 255),
                             Kiln::Rect());
    });
    const double plain = bench::best_seconds([&] {
        Kiln::Graphics g(&frame);
        // The blits are tinted with the same colour as the text, so both sides pay for the colour
        // multiplication.
        g.SetColorizeImages(true);
        g.SetColor(Kiln::Color(200, 220, 255, 255));
        for (const auto& blit : blits)
            g.DrawImage_src(host.sheet.get(), blit.first.mX, blit.first.mY, blit.second);
    });
    std::printf("glyphs drawn a frame: %zu\n", blits.size());
    bench::report("image_font_20000_glyphs_vs_blits", ours, plain);

    // Layout of a paragraph in a text spot and in a markup, 5,000 and 10,000
    // characters; the ratio compares the longer with the shorter.
    const std::wstring shortText = Paragraph(5000, 7);
    // Same seed as the short text, so its first 5,000 characters are identical and the two differ
    // in length alone.
    const std::wstring longText = Paragraph(10000, 7);
    // The text is set once, outside the timing. The widths run from 400 to 404 and the next round
    // returns to 400, so no call repeats the width before it and a layout kept for one width does
    // not answer for the next.
    const auto spotLayout = [&](const std::wstring& text) {
        orvel::kiln::TextSpot spot;
        spot.set_font(font);
        spot.set_text(text);
        return bench::best_seconds([&] {
            for (int i = 0; i < 5; ++i) {
                spot.set_dimensions({400 + i, 600});
                bench::keep(spot.extent());
            }
        });
    };
    // The longer text is measured against the shorter: a ratio near 2 means linear layout, a ratio
    // near 4 a quadratic one.
    bench::report("text_spot_layout_10000_vs_5000", spotLayout(longText), spotLayout(shortText));
    // The same method for the markup, where the maximum width is what changes from pass to pass.
    const auto markupLayout = [&](const std::wstring& text, int width) {
        orvel::kiln::TextMarkup markup;
        markup.set_font(font);
        markup.set_text(text);
        return bench::best_seconds([&] {
            for (int i = 0; i < 5; ++i) {
                markup.set_max_width(width + i);
                bench::keep(markup.dimensions());
            }
        });
    };
    bench::report("text_markup_layout_10000_vs_5000", markupLayout(longText, 400),
                  markupLayout(shortText, 400));
    // One long word, cut line by line.
    const std::wstring shortWord(5000, L'w');
    const std::wstring longWord(10000, L'w');
    bench::report("text_markup_long_word_10000_vs_5000", markupLayout(longWord, 400),
                  markupLayout(shortWord, 400));
    // Like spotLayout, but with word breaking switched off. A text without blanks then offers no
    // place to break, so the whole string has to be treated as one word.
    const auto spotUnbroken = [&](const std::wstring& text) {
        orvel::kiln::TextSpot spot;
        spot.set_font(font);
        spot.set_break_words(false);
        spot.set_text(text);
        return bench::best_seconds([&] {
            for (int i = 0; i < 5; ++i) {
                spot.set_dimensions({400 + i, 600});
                bench::keep(spot.extent());
            }
        });
    };
    bench::report("text_spot_long_word_10000_vs_5000", spotUnbroken(longWord), spotUnbroken(shortWord));
    std::filesystem::remove_all(folder);
    return 0;
}
