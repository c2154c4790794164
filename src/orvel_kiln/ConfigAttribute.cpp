/*
 * Converts one setting between its text and bool, int, unsigned int or float. Writing a number
 * goes through format(), which also supplies the texts for entries that already exist. Reading a
 * number must consume the whole text and fit the type, and otherwise ends in fail(), which throws.
 */
#include "orvel_kiln/ConfigAttribute.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "orvel/ExceptionHook.h"

namespace orvel::kiln {
namespace {

// The throw sites keep the locations the program has always reported.
constexpr const char* kFile = "..\\src\\orvel\\kiln\\ConfigAttribute";

// Callers go on to use the parsed value straight after the call without a return, so this must not
// come back.
[[noreturn]] void fail(int line, const char* function, const char* message)
{
    orvel::throw_domain_error(orvel::SourceLocation{kFile, line, function}, message);
}

// Splits an optional sign off digits; false unless the rest is one or more
// decimal digits, whose value (capped above 2^32) goes to magnitude.
bool parse_integer(const std::string& text, bool& negative, uint64_t& magnitude)
{
    size_t i = 0;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Catches both an empty text and a lone sign.
    if (i == text.size())
        return false;
    magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // The cap keeps a long row of digits from overflowing 64 bits and is still above both
        // callers' limits. "10000000000" stops at 8589934592, further digits leave it there, and
        // the range checks then reject it.
        magnitude =
            std::min<uint64_t>(magnitude * 10 + static_cast<uint64_t>(text[i] - '0'), uint64_t{1} << 33);
    }
    return true;
}

} // namespace

ConfigAttribute& ConfigAttribute::operator=(const std::string& text)
{
    text_ = text;
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(const char* text)
{
    // A null pointer is stored as empty text, since a std::string cannot be assigned from null.
    text_ = text ? text : "";
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(bool value)
{
    text_ = value ? "true" : "false";
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(int value)
{
    text_ = format(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(unsigned int value)
{
    text_ = format(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(float value)
{
    text_ = format(value);
    return *this;
}

std::string ConfigAttribute::format(bool value)
{
    return value ? "1" : "0";
}

std::string ConfigAttribute::format(int value)
{
    return std::to_string(value);
}

std::string ConfigAttribute::format(unsigned int value)
{
    return std::to_string(value);
}

std::string ConfigAttribute::format(float value)
{
    // Handled first so that a NaN has one spelling whatever its sign bit.
    if (std::isnan(value))
        return "nan";
    char buffer[64];
    // Nine significant digits are enough to read back the same float: 0.1f is written as
    // "0.100000001", and 1.0f as "1".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    if (result.ec != std::errc())
        fail(138, "orvel::kiln::ConfigAttribute::operator =", "Cannot convert value to string");
    return std::string(buffer, result.ptr);
}

ConfigAttribute::operator bool() const
{
    // The comparison is case-sensitive, so "True" gives false.
    return text_ == "true" || text_ == "1";
}

ConfigAttribute::operator int() const
{
    bool negative = false;
    uint64_t magnitude = 0;
    // The negative side reaches one further: "-2147483648" is accepted and "2147483648" is not.
    if (!parse_integer(text_, negative, magnitude) || magnitude > (negative ? 2147483648u : 2147483647u))
        fail(49, "orvel::kiln::ConfigAttribute::operator int", "Cannot convert value to Int");
    // Negated in 64 bits because 2147483648 does not fit an int before its sign is applied.
    return static_cast<int>(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
}

ConfigAttribute::operator unsigned int() const
{
    bool negative = false;
    uint64_t magnitude = 0;
    if (!parse_integer(text_, negative, magnitude) || magnitude > 4294967295u)
        fail(61, "orvel::kiln::ConfigAttribute::operator unsigned int", "Cannot convert value to UInt");
    auto value = static_cast<uint32_t>(magnitude);
    // "-1" becomes 0 - 1, which wraps to 4294967295.
    return negative ? 0u - value : value;
}

ConfigAttribute::operator float() const
{
    const char* begin = text_.data();
    const char* end = begin + text_.size();
    // The parser below takes a '-' itself but not a '+'.
    if (begin != end && *begin == '+') {
        ++begin;
        // A second sign empties the range so that the check below fails. Otherwise "+-5" would be
        // read as -5.
        if (begin != end && (*begin == '-' || *begin == '+'))
            begin = end;
    }
    float value = 0;
    auto result = std::from_chars(begin, end, value);
    // Refuses an empty text or a lone '+', a number out of range such as "1e999", and trailing
    // characters as in "1.5x".
    if (begin == end || result.ec != std::errc() || result.ptr != end)
        fail(73, "orvel::kiln::ConfigAttribute::operator float", "Cannot convert value to float");
    return value;
}

} // namespace orvel::kiln
