#pragma once
// The object behind a file HANDLE: an open descriptor, closed with the handle.

#include "kernel_object.h"

#include <unistd.h>

namespace platform {

struct FileObject : KernelObject
{
    explicit FileObject(int fd) : KernelObject(Kind::file), fd(fd) {}
    ~FileObject() override { ::close(fd); }
    const int fd;
};

// The file object of a live file handle, else null with ERROR_INVALID_HANDLE.
inline FileObject* file_object(HANDLE handle)
{
    return static_cast<FileObject*>(kernel_object(handle, KernelObject::Kind::file));
}

} // namespace platform
