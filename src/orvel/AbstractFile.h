#pragma once
// The engine's file interface. Files never throw: failures answer false, -1
// or a short count, keep the system error in error_info() and are logged on
// the "orvel.io" channels.

#include <cstdint>

#include "orvel/ErrorInfo.h"

namespace orvel {

class AbstractFile
{
public:
    // Open modes, numbered as the engine stores them (std::ios_base style).
    enum Mode : int32_t
    {
        in = 1,
        out = 2,
        ate = 4,
        app = 8,
        trunc = 16,
        binary = 32
    };
    enum Direction : int
    {
        from_start = 0,
        from_current = 1,
        from_end = 2
    };

    AbstractFile();
    virtual ~AbstractFile() = default;
    AbstractFile(const AbstractFile&) = delete;
    AbstractFile& operator=(const AbstractFile&) = delete;

    virtual bool open_file(const char* name, int32_t mode, uint32_t attributes) = 0;
    virtual bool close_file() = 0;
    virtual uint64_t size() = 0;
    virtual bool flush() = 0;
    // The number of bytes delivered; text mode drops the carriage return of
    // each CR LF and ends the input at a Ctrl-Z.
    virtual int32_t read(void* buffer, int32_t count) = 0;
    virtual int32_t write(const void* buffer, int32_t count) = 0;
    // The new position, or -1 for a refused offset or a failed move.
    virtual int64_t seek(int64_t offset, int direction) = 0;
    virtual SystemErrorInfo& error_info() = 0;

    // open_file with normal attributes; records the mode on success.
    bool open(const char* name, int32_t mode);
    bool is_open() const { return mode_ != 0; }
    // Closes an open file; false when it was not open or closing failed.
    bool close();
    int32_t mode() const { return mode_; }
    // The file bytes that delivered text [first, last) came from: its length
    // in binary mode, else one more per line feed (read from CR LF).
    int64_t text_length(const char* first, const char* last) const;

    // The system's page size (4096 when it reports none), taken by the first file made.
    static uint32_t page_size();

protected:
    int32_t mode_ = 0;
};

} // namespace orvel
