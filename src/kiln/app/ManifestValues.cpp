#include "kiln/app/ManifestValues.h"

#include "kiln/base/StringFunctions.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdlib>

namespace Kiln {

namespace {

int DigitValue(wchar_t c)
{
    return c >= L'0' && c <= L'9' ? int(c - L'0') : -1;
}

int HexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return int(c - L'0');
    if (c >= L'a' && c <= L'f')
        return int(c - L'a') + 10;
    if (c >= L'A' && c <= L'F')
        return int(c - L'A') + 10;
    return -1;
}

} // namespace

int ManifestIntGeneral(const std::string& narrow)
{
    long value = std::strtol(narrow.c_str(), nullptr, 10);
    return int(std::clamp<long>(value, -2147483647L - 1, 2147483647L));
}

int ManifestInt(std::wstring_view text)
{
    // An optional sign and one to nine digits cannot overflow; blanks,
    // longer numbers and trailing text are the general path's.
    size_t at = text.size() > 0 && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    const size_t digits = text.size() - at;
    if (digits == 0 || digits > 9)
        return ManifestIntGeneral(NarrowString(text));
    int value = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at]);
        if (digit < 0)
            return ManifestIntGeneral(NarrowString(text));
        value = value * 10 + digit;
    }
    return text[0] == L'-' ? -value : value;
}

uint32_t ManifestHexGeneral(const std::string& narrow)
{
    return uint32_t(std::strtoul(narrow.c_str(), nullptr, 16));
}

uint32_t ManifestHex(std::wstring_view text)
{
    // One to eight hex digits alone fit 32 bits; a "0x" (its "x" is no
    // digit), a sign, blanks and longer forms are the general path's.
    if (text.empty() || text.size() > 8)
        return ManifestHexGeneral(NarrowString(text));
    uint32_t value = 0;
    for (wchar_t c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return ManifestHexGeneral(NarrowString(text));
        value = value * 16 + uint32_t(digit);
    }
    return value;
}

double ManifestDoubleGeneral(const std::string& narrow)
{
    return std::strtod(narrow.c_str(), nullptr);
}

double ManifestDouble(std::wstring_view text)
{
    // A sign, digits and at most one '.', fifteen digits at most: the digits
    // are an exact integer below 2^53 and the power of ten dividing it is
    // exact, so the one division rounds the exact value once, as strtod
    // rounds the decimal (in the same rounding mode). Only where the
    // locale's decimal point is '.'; blanks, exponents, hex, inf and nan
    // and any other form are the general path's.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t at = text.size() > 0 && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    uint64_t digits = 0;
    size_t count = 0;
    size_t fraction = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const wchar_t c = text[at];
        if (c == L'.' && !point) {
            point = true;
        } else if (const int digit = DigitValue(c); digit >= 0) {
            digits = digits * 10 + uint64_t(digit);
            ++count;
            fraction += point ? 1 : 0;
        } else {
            count = 0;
            break;
        }
    }
    const char* decimal_point = std::localeconv()->decimal_point;
    if (count == 0 || count > 15 || decimal_point[0] != '.' || decimal_point[1] != '\0')
        return ManifestDoubleGeneral(NarrowString(text));
    const double value = double(digits) / kPowers[fraction];
    return text[0] == L'-' ? -value : value;
}

int ManifestAnimTypeGeneral(const std::string& narrow)
{
    std::string lower = narrow;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "none")
        return 0;
    if (lower == "once")
        return 1;
    if (lower == "pingpong")
        return 2;
    if (lower == "loop")
        return 3;
    return -1;
}

int ManifestAnimType(std::wstring_view text)
{
    // The names are ASCII: only ASCII letters can match them, and the C
    // locale's tolower changes nothing else.
    static constexpr std::wstring_view kNames[] = {L"none", L"once", L"pingpong", L"loop"};
    for (int type = 0; type < 4; ++type) {
        const std::wstring_view name = kNames[type];
        if (name.size() != text.size())
            continue;
        bool same = true;
        for (size_t i = 0; same && i < name.size(); ++i) {
            const wchar_t c = text[i];
            same = (c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c) == name[i];
        }
        if (same)
            return type;
    }
    return -1;
}

} // namespace Kiln
