/*
 * Keeps the language id in a function-local static, so other globals can use it during their own
 * construction.
 */
#include "orvel_kiln/CurrentLanguage.h"

namespace orvel::kiln {
namespace {

std::string& language_text()
{
    static std::string language;
    return language;
}

} // namespace

const std::string& current_language()
{
    return language_text();
}

void set_current_language(const std::string& language)
{
    language_text() = language;
}

} // namespace orvel::kiln
