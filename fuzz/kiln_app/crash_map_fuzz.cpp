// Reads the input as a linker map file and resolves the addresses of a crash
// report with it. A map that names nothing is fine; a crash, an overread, a
// hang or a report that grows without end is a fault.

#include "kiln/app/CrashCatcher.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string map(reinterpret_cast<const char*>(data), size);
    std::string report = "Exception: Access Violation (code 0xc0000005) at address 00401234 in thread 1F\r\n"
                         "Module: game\r\nLogical Address: 0001:00000234\r\n\r\n"
                         "0012FF40 00401234 0001:00000234 game\r\n0012FF80 00402000 0002:00001000 game\r\n"
                         "0000:00000000 FFFF:FFFFFFFF 0001:0000000";
    Kiln::CrashCatcher::ResolveMapSymbolsFrom(map, report);
    return 0;
}
