// Feeds arbitrary bytes to the group manager's state-file reader; whatever it
// read must write back and read again to the same tables.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "resources/StateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    orvel::resources::StateFileContent content;
    std::string error;
    orvel::resources::read_state_file(bytes, 0, content, error);

    const std::string written = orvel::resources::write_state_file(0, content.load_times, content.groups);
    orvel::resources::StateFileContent again;
    if (!orvel::resources::read_state_file(written, 0, again, error))
        std::abort();
    if (again.load_times != content.load_times || again.groups.size() != content.groups.size())
        std::abort();
    if (orvel::resources::write_state_file(0, again.load_times, again.groups) != written)
        std::abort();
    return 0;
}
