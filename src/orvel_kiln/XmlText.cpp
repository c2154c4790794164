/*
 * Converts text between UTF-16, UTF-8 and the narrow code page, and escapes it for XML. The two
 * UTF-8 functions do their own decoding and put U+FFFD in place of malformed input, so they never
 * fail. The parsed_to functions take the tokenizer's wide text, whose characters are either real
 * UTF-16 or single bytes widened one by one; byte_input says which, and a wrong flag garbles
 * everything but ASCII.
 */
#include "orvel_kiln/XmlText.h"

#include <cstdint>

#include "orvel/TextConvert.h"

namespace orvel::kiln::xml {

std::string to_utf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]) & 0xFFFF;
        // A high surrogate joins the next unit only when that is a low one. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra step of i skips the low half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            uint32_t low = static_cast<uint32_t>(text[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // What is still in the surrogate range here had no partner, and UTF-8 cannot carry it.
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring from_utf8(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone fixes the sequence length; 0 marks a stray continuation byte or an
        // impossible lead.
        int length = lead < 0x80             ? 1
                     : (lead & 0xE0) == 0xC0 ? 2
                     : (lead & 0xF0) == 0xE0 ? 3
                     : (lead & 0xF8) == 0xF0 ? 4
                                             : 0;
        uint32_t c = length == 1   ? lead
                     : length == 2 ? (lead & 0x1F)
                     : length == 3 ? (lead & 0x0F)
                                   : (lead & 0x07);
        // The length is checked against the end of the text before the loop reads ahead. For C3 A9
        // the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Smallest code point each length may encode, indexed by length; it rejects overlong forms
        // such as C0 80, which would decode to zero. Length 0 never reaches the table because
        // valid is already false.
        static const uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += static_cast<wchar_t>(0xFFFD);
            // Only the lead is skipped, so reading resumes at the very next byte: E2 followed by
            // the letter A yields U+FFFD and then A, not a swallowed letter.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // The reverse of the joining in to_utf8: 0x1F600 leaves 0xF600, whose upper bits give
            // D83D and lower ten bits DE00.
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
        i += length;
    }
    return out;
}

namespace {

// Plain ASCII reads the same in the ANSI code page and in UTF-16, so the
// conversions below pass it through unchanged; most names and values are.
// No early exit: the whole short text is tested in one vectorised pass.
bool plain_ascii(const std::wstring& text)
{
    // Any bit from 0x80 up in one character survives the OR: 0x61 with 0x430 gives 0x471, so the
    // text is not ASCII.
    uint32_t high = 0;
    for (wchar_t c : text)
        high |= static_cast<uint32_t>(c);
    return high < 0x80;
}

} // namespace

std::string parsed_to_narrow(const std::wstring& text, bool byte_input)
{
    std::string out;
    parsed_to_narrow(text, byte_input, out);
    return out;
}

std::wstring parsed_to_wide(const std::wstring& text, bool byte_input)
{
    std::wstring out;
    parsed_to_wide(text, byte_input, out);
    return out;
}

void parsed_to_narrow(const std::wstring& text, bool byte_input, std::string& out)
{
    if (!byte_input && !plain_ascii(text)) {
        // A conversion that fails leaves its output as it was: start empty.
        out.clear();
        orvel::to_narrow(text.data(), static_cast<int>(text.size()), out);
        return;
    }
    // Here each character fits one byte, being ASCII or a widened input byte, so the low byte is
    // the whole value and the length stays the same.
    out.resize(text.size());
    char* to = out.data();
    for (wchar_t c : text)
        *to++ = static_cast<char>(c & 0xFF);
}

void parsed_to_wide(const std::wstring& text, bool byte_input, std::wstring& out)
{
    if (!byte_input || plain_ascii(text)) {
        out.assign(text);
        return;
    }
    // Widened bytes are not yet characters: they are packed back into the original byte string,
    // which is then decoded through the code page. Real UTF-16 and ASCII have already been copied
    // above.
    std::string bytes;
    parsed_to_narrow(text, true, bytes);
    out.clear();
    orvel::to_wide(bytes.data(), static_cast<int>(bytes.size()), out);
}

namespace {

// Each input character is looked at once, so an ampersand put in by an escape is not escaped
// again. Text that already contains escapes does get escaped a second time.
template <class Char> std::basic_string<Char> escape(const std::basic_string<Char>& text, bool line_feed)
{
    std::basic_string<Char> out;
    out.reserve(text.size());
    for (Char c : text) {
        switch (c) {
        case '&':
            out += {'&', 'a', 'm', 'p', ';'};
            break;
        case '"':
            out += {'&', 'q', 'u', 'o', 't', ';'};
            break;
        case '<':
            out += {'&', 'l', 't', ';'};
            break;
        case '>':
            out += {'&', 'g', 't', ';'};
            break;
        case '\'':
            out += {'&', 'a', 'p', 'o', 's', ';'};
            break;
        case '\n':
            if (line_feed) {
                out += {'&', 'c', 'r', ';'};
                break;
            }
            [[fallthrough]];
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::wstring escape_xml(const std::wstring& text, bool line_feed)
{
    return escape(text, line_feed);
}

std::string escape_xml(const std::string& text)
{
    // Narrow text keeps its line feeds as they are; only the wide overload lets the caller choose.
    return escape(text, false);
}

std::string slashed(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

} // namespace orvel::kiln::xml
