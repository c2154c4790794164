// Mounts the input as a pack archive and reads every entry it lists. A
// damaged archive may throw orvel::Exception; anything else (a crash, a read
// outside the archive, a hang) is a fault.

#include "kiln/base/PakInterface.h"
#include "orvel/Exception.h"
#include "windows.h"

#include <cstdio>
#include <string>

namespace {

void read_entry(paklib::PakInterface& pak, const char* name)
{
    paklib::PakOpenFile* file = pak.Open(name, "rb");
    if (!file)
        return;
    char buffer[64];
    while (pak.Read(buffer, 3, sizeof buffer / 3, file) > 0) {
    }
    pak.Seek(file, -5, 2);
    pak.UnreadChar('x', file);
    while (pak.ReadChar(file) != -1) {
    }
    pak.Seek(file, 1, 0);
    while (pak.ReadLine(buffer, sizeof buffer, file)) {
    }
    pak.Seek(file, 0, 0);
    while (pak.ReadWideChar(file) != 0xFFFF) {
    }
    pak.Close(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_pak_" + std::to_string(GetCurrentProcessId()) + ".pak";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    paklib::PakInterface pak;
    const bool mounted = pak.MountArchive(path);
    // A refused archive keeps its own entry: it must read safely too.
    read_entry(pak, ("fuzz_pak_" + std::to_string(GetCurrentProcessId()) + ".pak").c_str());
    if (!mounted)
        return 0;

    WIN32_FIND_DATAA found;
    HANDLE find = pak.FindFirst("*", &found);
    int reported = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (pak.ExistsInArchive(found.cFileName))
                read_entry(pak, found.cFileName);
        } while (++reported < 1000 && pak.FindNext(find, &found));
        pak.FindEnd(find);
    }
    pak.ExistsInArchiveIgnoringExtension(
        std::string(reinterpret_cast<const char*>(data), size < 300 ? size : 300));
    return 0;
}
