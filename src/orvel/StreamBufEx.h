#pragma once
// A stream buffer that can tell an object stream what went wrong: the
// underlying file's last system error and a name describing the buffer.

#include <streambuf>

namespace orvel {
class SystemErrorInfo;

namespace io {

class StreamBufEx : public std::streambuf
{
public:
    // The file's last system error; null when there is no file.
    virtual const SystemErrorInfo* error_info() const = 0;
    // Describes the buffer in failure messages; empty for file buffers.
    virtual const char* name() const = 0;
};

} // namespace io
} // namespace orvel
