/*
 * Binds a BasicFileBuf to the File it contains, opened by name or attached to a given handle.
 */
#include "orvel/FileBuf.h"

namespace orvel::io {

FileBuf::FileBuf()
{
    file_ = &file_object_;
}

FileBuf::FileBuf(HANDLE handle, int32_t mode)
{
    file_ = &file_object_;
    file_object_.attach(handle, mode);
}

FileBuf::~FileBuf()
{
    // Closed here because file_object_ is destroyed before the base class that points to it.
    close();
}

FileBuf* FileBuf::open(const char* name, int32_t mode)
{
    return file_object_.open(name, mode) ? this : nullptr;
}

} // namespace orvel::io
