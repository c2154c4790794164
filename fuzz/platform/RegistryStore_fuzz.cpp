// The registry file is outside input: whatever it holds, reading it must end
// in a store (possibly empty), never in a crash or a huge allocation.
#include "windows.h"

#include <unistd.h>

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/orvel_registry_fuzz_" + std::to_string(::getpid()) + ".dat";
    static bool quiet = (platform::set_log_hook([](const std::string&) {}), true);
    (void)quiet;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    // Most inputs get the checksum the store ends with, so that the entries
    // behind it are read too; inputs with an odd size are stored as they are.
    if (size % 2 == 0) {
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ data[i]) * 16777619u;
        unsigned char tail[4] = {static_cast<unsigned char>(hash), static_cast<unsigned char>(hash >> 8),
                                 static_cast<unsigned char>(hash >> 16),
                                 static_cast<unsigned char>(hash >> 24)};
        std::fwrite(tail, 1, 4, f);
    }
    std::fclose(f);
    platform::RegistryStore store(path);
    store.find("HKEY_CURRENT_USER\\Software", "Value");
    ::unlink(path.c_str());
    // A damaged file is kept beside under another name: remove that too, or
    // every run leaves one behind.
    ::unlink((path + ".damaged").c_str());
    return 0;
}
