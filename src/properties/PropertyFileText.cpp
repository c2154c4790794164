/*
 * Converts text between the UTF-8 of a document and the narrow text of the property tree, and maps
 * arbitrary names to valid XML names and back. Text conversions take a short path for plain ASCII
 * and otherwise go through wide text. The name functions share one escape recogniser, so that
 * writing and reading agree on what counts as an escape.
 */
#include "properties/PropertyFileText.h"

#include <cstdint>

#include "orvel/TextConvert.h"

namespace orvel::kiln {
namespace {

bool name_start_byte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool name_byte(unsigned char c)
{
    return name_start_byte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code of the "_xHHHH_" at `at`, or -1 when none starts there.
int escape_at(std::string_view name, size_t at)
{
    // The length test comes first, since it covers the reads up to at + 6; it needs `at` to be no
    // greater than the size, or the subtraction would wrap.
    if (name.size() - at < 7 || name[at] != '_' || name[at + 1] != 'x' || name[at + 6] != '_')
        return -1;
    int code = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hex_value(name[i]);
        if (digit < 0)
            return -1;
        // For "_x0041_" the digits 0, 0, 4, 1 build up 4 * 16 + 1 = 65, the code of 'A'.
        code = code * 16 + digit;
    }
    return code;
}

// Whether the byte at `i` of the name is written as it is. '?' always is:
// it is what the reading put in place of a character the code page lacks,
// and such a name must keep the save refused (and the file as it was)
// rather than be written back renamed.
bool kept_as_is(std::string_view name, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // Position matters: '1' is escaped at the start of "1_place", giving "_x0031__place", but kept
    // later in a name. A literal "_x0041_" has its first '_' escaped to "_x005F_x0041_", or
    // reading it back would give "A".
    return c == '?' || ((i == 0 ? name_start_byte(c) : name_byte(c)) && escape_at(name, i) < 0);
}

bool is_ascii(const char* text, size_t& length)
{
    const char* at = text;
    bool ascii = true;
    // The scan goes on after a non-ASCII byte because the callers need the full length too.
    for (; *at; ++at)
        if (static_cast<unsigned char>(*at) >= 0x80)
            ascii = false;
    length = size_t(at - text);
    return ascii;
}

// Decodes one UTF-8 sequence; U+FFFD for a broken one (one byte consumed).
uint32_t next_code(const unsigned char*& at)
{
    const unsigned char lead = *at++;
    if (lead < 0x80)
        return lead;
    int extra = 0;
    uint32_t code = 0;
    // The smallest code this sequence length may carry; a lower one is an overlong form. The bytes
    // C0 80 decode to 0, below 0x80, and are rejected.
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0xFFFD;
    }
    const unsigned char* start = at;
    for (int i = 0; i < extra; ++i) {
        // The terminating zero fails this test as well, so a sequence cut off by the end of the
        // text never reads past it. Stepping back to `start` lets the following bytes be decoded
        // on their own.
        if ((*at & 0xC0) != 0x80) {
            at = start;
            return 0xFFFD;
        }
        code = (code << 6) | (*at++ & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF) {
        at = start;
        return 0xFFFD;
    }
    return code;
}

// Writes at most three bytes, so the code must not exceed 0xFFFF; the caller masks it. For
// example, 0xE9 becomes C3 A9.
void append_utf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string ansi_of_utf8(const char* text)
{
    size_t length = 0;
    if (is_ascii(text, length))
        return std::string(text, length);
    std::wstring wide;
    // Each decoded sequence uses at least one byte and adds one unit, so the byte count is enough
    // room.
    wide.reserve(length);
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (*at) {
        const uint32_t code = next_code(at);
        // Wide text holds the Basic Multilingual Plane only.
        wide += wchar_t(code > 0xFFFF ? 0xFFFD : code);
    }
    std::string narrow;
    orvel::to_narrow(wide.c_str(), int(wide.size()), narrow);
    return narrow;
}

void append_ansi_of_utf8(std::string& out, const char* text)
{
    const char* at = text;
    while (*at && static_cast<unsigned char>(*at) < 0x80)
        ++at;
    if (!*at)
        out.append(text, size_t(at - text));
    else
        out += ansi_of_utf8(text);
}

std::string utf8_of_ansi(const std::string& text)
{
    size_t length = 0;
    // The scan stops at the first zero byte. The length comparison sends text with an embedded
    // zero through the full conversion instead of treating it as checked.
    if (is_ascii(text.c_str(), length) && length == text.size())
        return text;
    std::wstring wide;
    orvel::to_wide(text.c_str(), int(text.size()), wide);
    std::string out;
    out.reserve(text.size() * 2);
    for (wchar_t unit : wide)
        append_utf8(out, uint32_t(unit) & 0xFFFF);
    return out;
}

void append_list_number(std::string& out, unsigned number)
{
    // Written by hand: a format call costs more than the rest of a path.
    char digits[16];
    size_t count = 0;
    // Digits come out lowest first: 42 is stored as "24", three zeros are appended, and the
    // backward loop completes "00042". The do-while gives zero one digit, so it becomes "00000".
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number != 0);
    if (count < 5)
        out.append(5 - count, '0');
    while (count > 0)
        out += digits[--count];
}

bool xml_name_needs_escape(std::string_view name)
{
    for (size_t i = 0; i < name.size(); ++i)
        if (!kept_as_is(name, i))
            return true;
    return false;
}

std::string xml_name_of(std::string_view name)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size() + 8);
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (kept_as_is(name, i)) {
            out += char(c);
            continue;
        }
        // Only bytes below 0x80 get here, so the first two hex digits are fixed; a space becomes
        // "_x0020_". The array has no terminator, and its size is exactly the seven characters to
        // append.
        const char code[] = {'_', 'x', '0', '0', digits[c >> 4], digits[c & 15], '_'};
        out.append(code, sizeof code);
    }
    return out;
}

std::string name_of_xml_name(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const int code = escape_at(name, i);
        if (code >= 0 && code < 0x100) {
            out += char(code);
            // Together with the loop's own step this passes the seven characters of the escape. An
            // escape of 0x100 or more is copied as text, since it cannot fit in one byte.
            i += 6;
        } else {
            out += name[i];
        }
    }
    return out;
}

} // namespace orvel::kiln
