#include "sun_vale/screens/ShopPanelKit.h"

#include "properties/KilnPropertyHolder.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace orvel::kiln_game::sun_vale {

unsigned read_unsigned(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, unsigned fallback)
{
    const std::string text = holder.value(key, std::to_string(fallback));
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    if (*begin < '0' || *begin > '9')
        return fallback;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(begin, &end, 10);
    if (errno != 0 || value > std::numeric_limits<unsigned>::max())
        return fallback;
    return static_cast<unsigned>(value);
}

int read_int(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, int fallback)
{
    const std::string text = holder.value(key, std::to_string(fallback));
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno != 0 || value > std::numeric_limits<int>::max() ||
        value < std::numeric_limits<int>::min())
        return fallback;
    return static_cast<int>(value);
}

} // namespace orvel::kiln_game::sun_vale
