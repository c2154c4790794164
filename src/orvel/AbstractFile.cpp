/*
 * Implements the shared part of the file interface: the cached page size, the open mode and text
 * length. open and close wrap the virtual open_file and close_file, and a non-zero mode_ marks the
 * file as open.
 */
#include "orvel/AbstractFile.h"

#include <algorithm>
#include <atomic>

#include "windows.h"

namespace orvel {
namespace {

std::atomic<uint32_t> system_page_size{0};

} // namespace

AbstractFile::AbstractFile()
{
    if (system_page_size.load() == 0) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        system_page_size.store(info.dwPageSize ? info.dwPageSize : 4096);
    }
}

uint32_t AbstractFile::page_size()
{
    uint32_t size = system_page_size.load();
    return size ? size : 4096;
}

bool AbstractFile::open(const char* name, int32_t mode)
{
    if (!open_file(name, mode, FILE_ATTRIBUTE_NORMAL))
        return false;
    mode_ = mode;
    return true;
}

bool AbstractFile::close()
{
    // A failed close_file leaves mode_ set, so the file still counts as open.
    if (!is_open() || !close_file())
        return false;
    mode_ = 0;
    return true;
}

int64_t AbstractFile::text_length(const char* first, const char* last) const
{
    int64_t length = last - first;
    if (mode_ & binary)
        return length;
    // "a\nb\n" is 4 characters and gives 6.
    return length + std::count(first, last, '\n');
}

} // namespace orvel
