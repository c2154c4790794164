// Reads the input as a resource manifest. A failure text is the expected
// answer to garbage; a crash, a read or write out of bounds, a hang or a
// huge allocation is a fault. Loading is not reached: no application.

#include "kiln/app/ResourceManager.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = "/tmp/fuzz_manifest_" + std::to_string(::getpid()) + ".xml";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Kiln::ResourceManager manager(nullptr);
    manager.LoadManifest(path);
    manager.CountGroupResources("");
    manager.FindImage("a");
    manager.PeekFont("a");
    manager.ReleaseGroup("");
    std::remove(path.c_str());
    return 0;
}
