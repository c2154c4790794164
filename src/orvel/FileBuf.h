#pragma once
// The stream buffer of the object file streams: a BasicFileBuf over a File
// of its own.

#include "orvel/BasicFileBuf.h"
#include "orvel/File.h"

namespace orvel::io {

class FileBuf : public BasicFileBuf
{
public:
    FileBuf();
    // Over a handle of another owner, which stays open when the buffer closes.
    FileBuf(HANDLE handle, int32_t mode);
    ~FileBuf() override;

    // Opens the file; this, or null on failure.
    FileBuf* open(const char* name, int32_t mode);
    File& file() { return file_object_; }

private:
    File file_object_;
};

} // namespace orvel::io
