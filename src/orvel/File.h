#pragma once
// A disk file over a Win32 file handle; see AbstractFile for the failure rules.

#include "orvel/AbstractFile.h"
#include "windows.h"

namespace orvel {

class File : public AbstractFile
{
public:
    File() = default;
    ~File() override;

    // Accepted modes (ate and binary aside): in; out; out|app; out|trunc
    // (truncates); in|out; in|out|trunc (truncates). Anything else, or a file
    // already open, fails without a message.
    bool open_file(const char* name, int32_t mode, uint32_t attributes) override;
    bool close_file() override;
    uint64_t size() override;
    bool flush() override;
    int32_t read(void* buffer, int32_t count) override;
    // Writes everything (no line-end translation in any mode), at the end of
    // the file in app mode; stops at the first failure.
    int32_t write(const void* buffer, int32_t count) override;
    int64_t seek(int64_t offset, int direction) override;
    SystemErrorInfo& error_info() override { return error_info_; }

    // Uses a handle of another owner without taking it over; fails when the
    // file is open or the handle is invalid.
    bool attach(HANDLE handle, int32_t mode);
    HANDLE handle() const { return handle_; }

    // Opens by the log files' placement rule (the name's own folder, the
    // executable's folder, then for writing the application-data folder,
    // the temporary folder and the current folder), keeping a file that is
    // replaced as "<name>.prev<ext>". False at once when file is open.
    static bool open_placed(File& file, const char* name, int32_t mode);

private:
    void log_failure(const char* what);

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool owns_handle_ = false;
    SystemErrorInfo error_info_{0};
};

} // namespace orvel
