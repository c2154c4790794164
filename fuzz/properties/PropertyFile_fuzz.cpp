// Feeds arbitrary bytes to the property file reader, served from memory
// through the pack-archive interface as an archive entry would be, and writes
// whatever it read back into a document; a rejected file must add no node.

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "orvel/LogLevels.h"
#include "properties/KilnPropertyManager.h"
#include "tests/kiln_base/MemoryPak.h"

namespace {

kiln_test::MemoryPak& pak()
{
    static kiln_test::MemoryPak instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::istringstream levels("[!]\n-*\n");
    orvel::apply_log_levels(levels);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pak().data.assign(reinterpret_cast<const char*>(data), size);
    orvel::kiln::KilnPropertyManager manager;
    manager.close();
    try {
        manager.load("fuzz.xml");
    } catch (const std::runtime_error&) {
        if (!manager.registry().empty())
            __builtin_trap();
        return 0;
    }
    const std::string text = manager.document_text();
    if (text.size() < 3)
        __builtin_trap();
    return 0;
}
