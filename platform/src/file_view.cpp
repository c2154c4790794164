/*
 * Maps a whole regular file read-only into memory and hands its address and size back in a
 * FileView, which stays valid until unmap_file_view releases it and resets the view.
 */
#include "win/file_view.h"

#include "win/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool map_file_view(const char* ansi_name, FileView& view)
{
    view = FileView{};
    if (!ansi_name)
        return false;
    int fd = ::open(native_path(ansi_name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // mmap refuses a length of zero, so an empty file succeeds with the view as it was reset
    // above.
    if (info.st_size == 0) {
        ::close(fd);
        return true;
    }
    void* data = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED)
        return false;
    view.data = static_cast<const unsigned char*>(data);
    view.size = static_cast<size_t>(info.st_size);
    return true;
}

void unmap_file_view(FileView& view)
{
    if (view.data)
        ::munmap(const_cast<unsigned char*>(view.data), view.size);
    view = FileView{};
}

} // namespace platform
