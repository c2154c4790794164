#include "properties/ParseIntList.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace orvel {
namespace {

void skip_blanks(const char*& at)
{
    while (*at && std::isspace(static_cast<unsigned char>(*at)))
        ++at;
}

// A signed decimal integer, as a stream extracts one: optional sign, then
// at least one digit; false for no digits or a value outside 32 bits.
bool read_int(const char*& at, int& value)
{
    skip_blanks(at);
    const char* start = at;
    const char* digits = at;
    if (*digits == '+' || *digits == '-')
        ++digits;
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    errno = 0;
    char* end = nullptr;
    const long long read = std::strtoll(start, &end, 10);
    if (errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return false;
    value = int(read);
    at = end;
    return true;
}

} // namespace

void parse_int_list(std::vector<int>& out, const char* text)
{
    out.clear();
    if (!text)
        return;
    const char* at = text;
    for (;;) {
        int value = 0;
        if (!read_int(at, value))
            return;
        out.push_back(value);
        skip_blanks(at);
        if (!*at)
            return;
        ++at;
    }
}

} // namespace orvel
