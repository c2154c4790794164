#pragma once
// Where a throw or a log report was made. The texts are static (string
// literals) and never freed; any of them may be null or empty.

#include <cstdint>
#include <string>

namespace orvel {

struct SourceLocation
{
    const char* file = nullptr;
    int32_t line = 0;
    const char* function = nullptr;
};

// "file(line) : " when file is set, then "function : " when function is set;
// the prefix of the exception hook's report and of error reports.
std::string location_text(const SourceLocation& location);

} // namespace orvel

// The location of the statement that uses it.
#define ORVEL_HERE (::orvel::SourceLocation{__FILE__, __LINE__, __PRETTY_FUNCTION__})
