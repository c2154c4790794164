#include "orvel/ValueText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace orvel {
namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

void skip_spaces(const char*& at)
{
    while (is_c_space(*at))
        ++at;
}

// A signed decimal integer, as a stream extracts one: optional sign, then
// at least one digit; false for no digits or a value outside 32 bits.
bool read_int(const char*& at, int& value)
{
    skip_spaces(at);
    const char* digits = at;
    if (*digits == '+' || *digits == '-')
        ++digits;
    if (!is_digit(*digits))
        return false;
    const char* end = digits;
    while (is_digit(*end))
        ++end;
    // from_chars takes no plus sign; a value outside 32 bits is refused.
    int read = 0;
    const std::from_chars_result parsed = std::from_chars(*at == '+' ? at + 1 : at, end, read);
    if (parsed.ec != std::errc() || parsed.ptr != end)
        return false;
    value = read;
    at = end;
    return true;
}

// Whether the decimal number [begin, end) (digits, ".", exponent, no sign)
// lies above 1 in magnitude: then a value the double range cannot hold is an
// overflow, otherwise an underflow. Only asked for texts out of range, so
// the number is not zero.
bool beyond_one(const char* begin, const char* end)
{
    const char* at = begin;
    while (at != end && *at == '0')
        ++at;
    long long magnitude = 0;
    if (at != end && is_digit(*at)) {
        while (at != end && is_digit(*at))
            ++at, ++magnitude;
        --magnitude;
        if (at != end && *at == '.')
            ++at;
        while (at != end && is_digit(*at))
            ++at;
    } else {
        if (at != end && *at == '.')
            ++at;
        magnitude = -1;
        while (at != end && *at == '0')
            ++at, --magnitude;
        while (at != end && is_digit(*at))
            ++at;
    }
    if (at != end && (*at == 'e' || *at == 'E')) {
        ++at;
        const bool negative = at != end && *at == '-';
        if (at != end && (*at == '+' || *at == '-'))
            ++at;
        long long exponent = 0;
        // Capped: far past any double's range, and never an overflow here.
        while (at != end && is_digit(*at)) {
            if (exponent < 1000000000)
                exponent = exponent * 10 + (*at - '0');
            ++at;
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

} // namespace

void parse_int_list(std::vector<int>& out, const char* text)
{
    out.clear();
    if (!text)
        return;
    // Points and colours, most lists, fit without growing.
    out.reserve(4);
    const char* at = text;
    for (;;) {
        int value = 0;
        if (!read_int(at, value))
            return;
        out.push_back(value);
        skip_spaces(at);
        if (!*at)
            return;
        ++at;
    }
}

void parse_float_list(const std::string& text, std::vector<float>& out)
{
    out.clear();
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    for (;;) {
        float value = 0;
        if (!(in >> value))
            return;
        out.push_back(value);
        char separator = 0;
        if (!(in >> separator))
            return;
    }
}

bool parse_value(const std::string& text, bool& value)
{
    value = text == "true";
    return true;
}

bool parse_value(const std::string& text, math::Point2<int>& value)
{
    std::vector<int> numbers;
    parse_int_list(numbers, text.c_str());
    if (numbers.size() < 2)
        return false;
    value = math::Point2<int>(numbers[0], numbers[1]);
    return true;
}

double text_to_double(const char* text, const char** end)
{
    if (end)
        *end = text;
    if (!text)
        return 0.0;
    const char* at = text;
    skip_spaces(at);
    bool negative = false;
    if (*at == '+' || *at == '-')
        negative = *at++ == '-';
    // from_chars would take a second "-" as the number's own sign.
    if (*at == '+' || *at == '-')
        return 0.0;
    // Most property texts are whole numbers of a few digits: read as an
    // integer, which a double holds exactly below 2^53 (fifteen digits stay
    // below it), they give what the general parse gives, at a fraction of
    // its cost. A fraction, an exponent or more digits take the general way.
    {
        const char* digit = at;
        std::uint64_t whole = 0;
        while (*digit >= '0' && *digit <= '9' && digit - at < 15)
            whole = whole * 10 + std::uint64_t(*digit++ - '0');
        if (digit != at && !(*digit >= '0' && *digit <= '9') && *digit != '.' && *digit != 'e' &&
            *digit != 'E') {
            if (end)
                *end = digit;
            const double value = double(whole);
            return negative ? -value : value;
        }
    }
    const char* stop = at + std::strlen(at);
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(at, stop, value, std::chars_format::general);
    if (result.ptr == at)
        return 0.0;
    if (result.ec == std::errc::result_out_of_range)
        value = beyond_one(at, result.ptr) ? HUGE_VAL : 0.0;
    if (end)
        *end = result.ptr;
    return negative ? -value : value;
}

float text_to_float(const char* text, const char** end)
{
    const double value = text_to_double(text, end);
    // Rounded as the hardware narrows, without a conversion of a value the
    // float range cannot hold (undefined in the language): halfway past the
    // largest float is infinity.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        return std::fabs(value) < 0x1.ffffffp127 ? (value < 0 ? -FLT_MAX : FLT_MAX)
                                                 : (value < 0 ? -HUGE_VALF : HUGE_VALF);
    return static_cast<float>(value);
}

} // namespace orvel
