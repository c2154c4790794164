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

} // namespace orvel::kiln_game::sun_vale
