// The level file is read from beside the executable, where anyone may put
// one: any text must leave the filters in some state without crashing,
// hanging or throwing anything but orvel::Exception.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "orvel/Exception.h"
#include "orvel/LogFilter.h"
#include "orvel/LogLevels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    try {
        orvel::apply_log_levels(text);
    } catch (const orvel::Exception&) {
    }
    orvel::lock_log();
    orvel::master_log_filter() = orvel::LogFilter();
    orvel::default_log_filter() = orvel::LogFilter();
    orvel::unlock_log();
    orvel::reset_log_filters_to_default();
    return 0;
}
