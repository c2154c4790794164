#pragma once
// printf-style formatting into a std::string or std::wstring. Results are cut
// at 1,000,000 characters. In the wide form %s and %c take wide arguments and
// %S and %C narrow ones, as the game's code was written to expect.

#include <string>

namespace Kiln {

std::string format_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring format_wide_string(const wchar_t* format, ...);

} // namespace Kiln
