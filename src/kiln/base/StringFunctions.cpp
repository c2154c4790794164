/*
 * Parses numbers and changes letter case with plain ASCII comparisons, one character at a time, so
 * the locale has no part in it. The two integer parsers share one template over the text type, and
 * the number parsers set their output to 0 before they look at the text. The path helpers at the
 * end build on the case conversion and on ResolvePath. Among the text conversions only
 * NarrowString asks the system, and only for text that is not all ASCII.
 */
#include "kiln/base/StringFunctions.h"

#include "kiln/base/PathUtils.h"

#include "windows.h"

#include <cstdint>
#include <type_traits>

namespace Kiln {

namespace {

// Gives -1 for a character that is no hexadecimal digit; the parser tests for that before it uses
// the value.
int HexDigitValue(unsigned c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    return -1;
}

template <class Text> bool ParseIntegerOf(const Text& text, int& value)
{
    value = 0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    // Unsigned arithmetic: overflow wraps instead of being undefined.
    uint32_t result = 0;
    unsigned base = 10;
    for (; i < text.size(); ++i) {
        unsigned c = static_cast<std::make_unsigned_t<typename Text::value_type>>(text[i]);
        if (base == 10 && c >= '0' && c <= '9') {
            result = result * 10 + (c - '0');
        } else if (base == 16 && HexDigitValue(c) >= 0) {
            result = result * 16 + static_cast<unsigned>(HexDigitValue(c));
        } else if ((c == 'x' || c == 'X') && i == 1 && result == 0 && base == 10) {
            // Taken only as the second character while the result is still 0. "0x1F" switches
            // here, then gives 1 and 1 * 16 + 15 = 31.
            base = 16;
        } else {
            value = 0;
            return false;
        }
    }
    // The negation is unsigned as well, so "-2147483648", whose digits give 2147483648, ends as
    // the smallest int without signed overflow.
    value = static_cast<int>(negative ? 0u - result : result);
    return true;
}

} // namespace

bool ParseInteger(const std::string& text, int& value)
{
    return ParseIntegerOf(text, value);
}

bool ParseInteger(const std::wstring& text, int& value)
{
    return ParseIntegerOf(text, value);
}

bool ParseDecimal(const std::wstring& text, double& value)
{
    value = 0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == L'-') {
        negative = true;
        i = 1;
    }
    double result = 0;
    // Stays 0 until the point is seen and then holds the weight of the next digit: "2.5" gives 2,
    // sets 0.1 at the point and adds 5 * 0.1. Being nonzero, it also makes a second point fail.
    double scale = 0;
    for (; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            if (scale == 0) {
                result = result * 10 + (c - L'0');
            } else {
                result += (c - L'0') * scale;
                scale *= 0.1;
            }
        } else if (c == L'.' && scale == 0) {
            scale = 0.1;
        } else {
            value = 0;
            return false;
        }
    }
    value = negative ? -result : result;
    return true;
}

std::wstring UpperCaseWide(const std::wstring& text)
{
    std::wstring result = text;
    for (wchar_t& c : result)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return result;
}

std::string LowerCaseNarrow(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::wstring WidenString(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    // The step through unsigned char prevents sign extension: byte 0xE9 becomes character 0xE9
    // even where char is signed.
    for (char c : text)
        result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return result;
}

std::string NarrowString(std::wstring_view text)
{
    // The conversion takes its length as an int, so longer text is refused before count is
    // narrowed.
    if (text.empty() || text.size() > size_t(INT32_MAX))
        return std::string();
    // ASCII, nearly every name and value, is its own code page byte: no
    // trip through the conversion and its scratch string.
    std::string result(text.size(), '\0');
    size_t ascii = 0;
    for (; ascii < text.size() && static_cast<uint32_t>(text[ascii]) < 0x80; ++ascii)
        result[ascii] = static_cast<char>(text[ascii]);
    if (ascii == text.size())
        return result;
    // From here the whole text is converted, not just the part behind the ASCII prefix; the bytes
    // copied above are overwritten.
    const int count = static_cast<int>(text.size());
    // Set by the system when a character has no counterpart in the code page. The sizing call
    // already reports it, so the second call need not ask.
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), count, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault)
        return std::string();
    result.assign(size_t(size), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, text.data(), count, result.data(), size, nullptr, nullptr) != size)
        return std::string();
    return result;
}

std::wstring FormatWithCommas(int value)
{
    if (value < 0)
        return std::wstring();
    std::wstring digits = std::to_wstring(value);
    std::wstring result;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits left, this one included, are a multiple of three: in
        // 1234567 that is at i = 1 with 6 left and at i = 4 with 3 left. The test of i keeps 123
        // from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result.push_back(L',');
        result.push_back(digits[i]);
    }
    return result;
}

void NormalizeResourcePath(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    path = LowerCaseNarrow(path);
}

std::string GetFullPath(const std::string& path)
{
    return ResolvePath(path, CurrentFolder());
}

} // namespace Kiln
