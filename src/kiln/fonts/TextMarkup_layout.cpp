// The markup's block preparation: cutting the text into blocks at blanks,
// tabs, line feeds and tags, then filling lines.

#include "kiln/fonts/TextMarkup_Impl.h"

#include "kiln/fonts/FontMath.h"
#include "kiln/fonts/FontMeasure.h"

#include "kiln/graphics/Font.h"
#include "kiln/graphics/Image.h"

#include "orvel/Profiler.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace orvel::kiln {

namespace {

// Cutting gives each blank or tab a block of its own, so comparing the whole text is enough. Image
// blocks have an empty text and are not blank.
bool IsBlank(const MarkupBlock& block)
{
    return block.text == L" " || block.text == L"\t";
}

int BlockWidth(const MarkupBlock& block)
{
    if (block.image)
        return block.image->GetWidth();
    if (block.font)
        return piece_width(block.font.get(), block.text);
    return 0;
}

// The sum is taken in 64 bits so that it cannot overflow an int. With x 90, width 20 and maximum
// 100, 110 does not fit; a maximum of -1 becomes 4294967295.
bool Fits(int x, int width, int max_width)
{
    return uint32_t(int64_t(x) + width) <= uint32_t(max_width);
}

// The width of a block's remaining text after it was cut, for fonts that
// measure by sum: the first character after a blank plus the kerned rest.
// Cutting a long word line by line then costs no pass over its rest.
class RestWidths
{
public:
    // Suffix i is the width of the characters from i to the end, each kerned against the one
    // before it. The extra last entry stays 0, so Width may read from + 1 at the last character.
    RestWidths(Kiln::Font* font, const std::wstring& text) : mText(text)
    {
        mSuffix.assign(text.size() + 1, 0);
        mAfterBlank.assign(text.size(), 0);
        for (size_t i = text.size(); i-- > 0;) {
            mAfterBlank[i] = font->CharWidthKern(text[i], L' ');
            mSuffix[i] = mSuffix[i + 1] + (i > 0 ? font->CharWidthKern(text[i], text[i - 1]) : 0);
        }
    }
    // piece_width of the text from `from` on.
    int Width(size_t from) const
    {
        // A word cut right to its end leaves an empty rest, which has no width.
        if (from >= mText.size())
            return 0;
        // For "abc" cut after "a", this is "b" kerned after a blank plus "c" kerned after "b".
        return Kiln::ClampToInt(mAfterBlank[from] + mSuffix[from + 1]);
    }

private:
    std::wstring mText;
    std::vector<long long> mSuffix;
    std::vector<int> mAfterBlank;
};

} // namespace

// Remaining blocks mean the layout is current. A text that leaves none, such as an empty one, is
// laid out again at each call.
void TextMarkup::Impl::prepare_blocks()
{
    if (!blocks.empty())
        return;
    orvel::ProfileScope scope("TextMarkup::Impl::prepare_blocks()");
    cut_blocks();
    fill_lines();
}

// The range from start to i is the word read so far. "to be" becomes "to", " " and "be"; a tag
// inside a word splits it into neighbouring blocks with no blank between, which fill_lines keeps
// together.
void TextMarkup::Impl::cut_blocks()
{
    Kiln::Color current_color = color;
    boost::shared_ptr<Kiln::Font> current_font = font;
    size_t start = 0;
    size_t i = 0;
    // Empty ranges add nothing, so two blanks in a row do not leave an empty word between them.
    const auto cut = [&](size_t end) {
        if (end > start)
            blocks.emplace_back(current_color, current_font, text.substr(start, end - start));
    };
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L' ' || c == L'\t' || c == L'\n') {
            cut(i);
            blocks.emplace_back(current_color, current_font, std::wstring(1, c));
            start = i = i + 1;
            continue;
        }
        if (c == L'#') {
            unsigned p = unsigned(i + 1);
            int tag = -1;
            static const wchar_t* const kWords[] = {L"color", L"font", L"image"};
            for (int w = 0; w < 3 && tag < 0; ++w)
                if (match_tag_word(kWords[w], text, p))
                    tag = w;
            std::wstring argument;
            if (tag >= 0) {
                ++p; // the one character between the word and the argument
                if (read_tag_argument(text, p, argument)) {
                    // The text before the tag must be cut first, while the old colour and font are
                    // still current.
                    cut(i);
                    if (tag == 0) {
                        // The markup's own colour is passed, not the current one, so "default"
                        // undoes earlier colour tags. The font tag works the same way.
                        current_color = color_argument(argument, color);
                    } else if (tag == 1) {
                        current_font = font_argument(argument, font, font_loader.get());
                    } else if (auto image = image_argument(argument, image_loader.get())) {
                        blocks.emplace_back(image);
                    }
                    start = i = size_t(p) + 1;
                    continue;
                }
            }
        }
        // A '#' that starts no complete tag ends up here and stays in the text as an ordinary
        // character.
        ++i;
    }
    cut(text.size());
}

int TextMarkup::Impl::layout_line(const std::vector<Block*>& line, int top)
{
    int width = 0;
    if (!line.empty()) {
        const Block& last = *line.back();
        if (last.font)
            width = Kiln::ClampToInt(int64_t(last.x) + last.font->StringWidth(last.text));
        else if (last.image)
            width = Kiln::ClampToInt(int64_t(last.x) + last.image->GetWidth());
        else
            width = last.x;
    }
    int height = 0;
    for (const Block* block : line) {
        if (block->font)
            height = std::max(height, block->font->GetHeight());
        else if (block->image)
            height = std::max(height, block->image->GetHeight());
    }
    for (Block* block : line) {
        if (block->font)
            block->y = top + height - block->font->GetHeight() + block->font->GetAscent();
        else if (block->image)
            block->y = top + height - block->image->GetHeight();
        // Kept on each block because aligning has to wait until the widest line is known.
        block->line_width = width;
        block->line_height = height;
    }
    if (!line.empty() && dimensions.width < width)
        dimensions.width = width;
    return height;
}

// line holds the blocks of the current line, and pending those at its end that belong to the
// unfinished word. Both point into the list, whose nodes keep their addresses when others are
// inserted or erased; the blanks and line feeds erased here are never in either.
void TextMarkup::Impl::fill_lines()
{
    dimensions = orvel::math::Dimensions2<int>(0, 0);
    std::vector<Block*> line;
    std::vector<Block*> pending;
    int x = 0;
    int pending_width = 0;
    int top = 0;
    const auto finish_line = [&]() {
        const int height = layout_line(line, top);
        top += height + line_offset;
        line.clear();
    };
    const auto clear_pending = [&]() {
        pending.clear();
        pending_width = 0;
    };
    // The block whose text is being cut line by line, and its rest widths.
    const Block* cut_block = nullptr;
    size_t cut_offset = 0;
    std::unique_ptr<RestWidths> rest_widths;

    for (auto it = blocks.begin(); it != blocks.end();) {
        Block& block = *it;
        if (block.text == L"\n" && !block.image) {
            // layout_line gives an empty line no height, so the height comes from the line feed's
            // own font.
            if (line.empty()) {
                const int height = block.font ? block.font->GetHeight() : 0;
                top += height + line_offset;
            } else {
                finish_line();
            }
            x = 0;
            clear_pending();
            it = blocks.erase(it);
            continue;
        }
        if (!block.font && !block.image) {
            line.push_back(&block);
            pending.push_back(&block);
            ++it;
            continue;
        }
        if (block.image) {
            const int width = block.image->GetWidth();
            // At x 0 an image is placed even when wider than the maximum, since a new line would
            // give it no more room.
            if (x != 0 && !Fits(x, width, max_width)) {
                finish_line();
                x = 0;
                clear_pending();
            }
            block.x = x;
            line.push_back(&block);
            pending.push_back(&block);
            x = Kiln::ClampToInt(int64_t(x) + width);
            pending_width = Kiln::ClampToInt(int64_t(pending_width) + width);
            ++it;
            continue;
        }
        const bool cutting = cut_block == &block && rest_widths;
        const int width = cutting ? rest_widths->Width(cut_offset) : BlockWidth(block);
        if (Fits(x, width, max_width)) {
            block.x = x;
            x = Kiln::ClampToInt(int64_t(x) + width);
            // The blank is erased but x has already moved past it, so the gap survives in the next
            // block's x. It also ends the word, so nothing before it moves down any more.
            if (IsBlank(block)) {
                clear_pending();
                it = blocks.erase(it);
            } else {
                line.push_back(&block);
                pending.push_back(&block);
                pending_width = Kiln::ClampToInt(int64_t(pending_width) + width);
                ++it;
            }
            continue;
        }
        // A blank that overflows becomes the line break itself, so the next line does not start
        // with a gap.
        if (IsBlank(block)) {
            finish_line();
            x = 0;
            clear_pending();
            it = blocks.erase(it);
            continue;
        }
        // The word moves to a new line with the pieces of it already placed.
        line.resize(line.size() - std::min(line.size(), pending.size()));
        finish_line();
        if (!pending.empty()) {
            // Pieces at 60 and 75 with a pending width of 30 move to 0 and 15, and the next piece
            // starts at 30.
            const int shift = pending.front()->x;
            for (Block* moved : pending)
                moved->x -= shift;
        }
        line = pending;
        x = pending_width;
        // The moved pieces are settled now: if a later piece overflows, they stay on this line.
        clear_pending();
        if (Fits(x, width, max_width))
            continue; // visited again: it now fits
        // Too wide for any line: cut after the last character that fits.
        const std::wstring& chars = block.text;
        // With x 0, characters 10 wide and a maximum of 35, the sum passes the limit at index 3,
        // so three characters stay.
        int64_t sum = 0;
        size_t cut_at = chars.size();
        wchar_t previous = 0;
        for (size_t c = 0; c < chars.size(); ++c) {
            sum += block.font->CharWidthKern(chars[c], previous);
            previous = chars[c];
            if (int64_t(x) + sum > int64_t(uint32_t(max_width))) {
                cut_at = c;
                break;
            }
        }
        // At the start of a line one character is taken even if it is too wide, or the loop would
        // never end. Further right an empty head closes the line and the word tries again from x
        // 0.
        if (cut_at == 0)
            cut_at = x == 0 ? 1 : 0;
        if (Kiln::MeasuresBySum(block.font.get())) {
            if (cut_block != &block) {
                cut_block = &block;
                cut_offset = 0;
                rest_widths = std::make_unique<RestWidths>(block.font.get(), block.text);
            }
            // Counts characters removed from the whole word, as RestWidths keeps its own copy
            // while block.text shrinks.
            cut_offset += cut_at;
        }
        // The head goes in before the iterator, which still points at the rest, so the next turn
        // places what is left. chars refers to block.text, so the head must be copied before the
        // erase below.
        auto head = blocks.insert(it, Block(block.color, block.font, chars.substr(0, cut_at)));
        head->x = x;
        head->y = 0;
        line.push_back(&*head);
        finish_line();
        x = 0;
        block.text.erase(0, cut_at);
    }
    const int height = layout_line(line, top);
    dimensions.height = top + height;

    if (lines_h_align == 1 || lines_h_align == 2) {
        for (Block& block : blocks) {
            // With a widest line of 100 and this one 60, centring adds 20 and right alignment 40.
            const int difference = dimensions.width - block.line_width;
            block.x += lines_h_align == 1 ? difference / 2 : difference;
        }
    }
}

} // namespace orvel::kiln
