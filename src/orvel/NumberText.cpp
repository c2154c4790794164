#include "orvel/NumberText.h"

#include "orvel/TextConvert.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace orvel {

std::string format_float(float value)
{
    // What "%0.2f" gives in the C locale, whatever locale the process runs
    // in: the text is stored and read back as a number. 64 bytes hold the
    // 39 integer digits of the largest float.
    char text[64];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

std::wstring string_to_wstring(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    return to_wide(text);
}

std::string guid_to_string(const GUID& guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                  static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

std::string uint64_to_string(uint64_t value)
{
    return std::to_string(value);
}

std::string ulong_to_string(uint32_t value)
{
    return std::to_string(value);
}

namespace math {

int32_t round_to_int(float x)
{
    const float rounded = x < 0 ? x - 0.5f : x + 0.5f;
    // Converting a float outside the int32 range is undefined; damaged saves
    // and runaway sums reach here, so the result saturates instead.
    if (rounded != rounded)
        return 0;
    if (rounded >= 2147483648.0f)
        return INT32_MAX;
    if (rounded < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

} // namespace math
} // namespace orvel

std::ostream& operator<<(std::ostream& out, const GUID& guid)
{
    return out << orvel::guid_to_string(guid);
}
