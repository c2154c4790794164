/*
 * Maps stream-style open modes to CreateFileA arguments and reads, writes and seeks on the
 * resulting handle. The handle comes from open_file(), which owns it, or from attach(), which
 * borrows it; owns_handle_ tells close_file() which case it has. A system failure while opening,
 * reading, writing or flushing is kept in error_info_ and logged.
 */
#include "orvel/File.h"

#include <string>

#include "orvel/IoLog.h"

namespace orvel {
namespace {

std::string error_text(const SystemErrorInfo& info)
{
    char text[512];
    info.format(text, sizeof text);
    return text;
}

// A file's name as the log shows it: with the separators the file system
// names it by, since callers may join their folders with either.
std::string shown_name(const char* name)
{
    std::string shown = name;
    for (char& c : shown)
        if (c == '\\')
            c = '/';
    return shown;
}

} // namespace

File::~File()
{
    // Closed while the object is still a File: during the base destructor, virtual calls would no
    // longer reach the overrides here.
    close();
}

bool File::open_file(const char* name, int32_t mode, uint32_t attributes)
{
    if (is_open() || handle_ != INVALID_HANDLE_VALUE || !name)
        return false;
    DWORD access = 0;
    DWORD share = FILE_SHARE_READ;
    DWORD creation = 0;
    bool truncate = false;
    // ate is left out because it is applied by a seek after opening, and binary because it only
    // changes how read() treats the bytes.
    switch (mode & ~(ate | binary)) {
    case in:
        access = GENERIC_READ;
        // Sharing writes lets a reader open a file that a writer still holds. The writing modes
        // share reading only, so a second writer is turned away.
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        creation = OPEN_EXISTING;
        attributes = 0;
        break;
    case out:
    case out | app:
        access = GENERIC_WRITE;
        creation = OPEN_ALWAYS;
        break;
    case out | trunc:
        // CREATE_ALWAYS truncates (after the share check) by itself.
        access = GENERIC_WRITE;
        creation = CREATE_ALWAYS;
        break;
    case in | out:
        access = GENERIC_READ | GENERIC_WRITE;
        creation = OPEN_ALWAYS;
        break;
    case in | out | trunc:
        access = GENERIC_READ | GENERIC_WRITE;
        creation = OPEN_ALWAYS;
        truncate = true;
        break;
    default:
        return false;
    }
    HANDLE h = CreateFileA(name, access, share, nullptr, creation, attributes, nullptr);
    bool ok = h != INVALID_HANDLE_VALUE && h != nullptr;
    // A new handle stands at offset 0, so setting the end of the file there empties it.
    if (ok && truncate)
        ok = SetEndOfFile(h) != FALSE;
    if (ok && (mode & ate)) {
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        ok = SetFilePointerEx(h, zero, nullptr, FILE_END) != FALSE;
    }
    if (!ok) {
        // Fetched before the logging and CloseHandle() below, which may change the thread's last
        // error.
        error_info_.set_code(GetLastError());
        std::string text = "'" + shown_name(name) + "' open failed: " + error_text(error_info_);
        // A failed open that involves reading is logged as a warning, a write-only one as an
        // error.
        LogMessage message = (mode & in) ? io_warning_log().open(1) : io_error_log().message();
        if (message.stream)
            *message.stream << text << std::endl;
        if (h != INVALID_HANDLE_VALUE && h != nullptr)
            CloseHandle(h);
        return false;
    }
    handle_ = h;
    owns_handle_ = true;
    LogMessage message = io_info_log().open(5);
    if (message.stream)
        *message.stream << "'" << shown_name(name) << "' file opened." << std::endl;
    return true;
}

bool File::close_file()
{
    if (!is_open())
        return false;
    bool ok = true;
    if (owns_handle_)
        ok = handle_ != INVALID_HANDLE_VALUE && CloseHandle(handle_);
    // Forgotten even when CloseHandle() failed, so the same handle is not closed twice.
    handle_ = INVALID_HANDLE_VALUE;
    owns_handle_ = false;
    return ok;
}

uint64_t File::size()
{
    LARGE_INTEGER size;
    // A failed query counts as size 0, which makes seek() refuse a negative offset from the end.
    if (!GetFileSizeEx(handle_, &size))
        return 0;
    return static_cast<uint64_t>(size.QuadPart);
}

// Reads GetLastError() itself, so call it directly after the failed system call.
void File::log_failure(const char* what)
{
    error_info_.set_code(GetLastError());
    LogMessage message = io_error_log().message();
    if (message.stream)
        *message.stream << what << error_text(error_info_) << std::endl;
}

bool File::flush()
{
    if (!is_open())
        return false;
    if (FlushFileBuffers(handle_))
        return true;
    log_failure("flush failed: ");
    return false;
}

// Outside binary mode the bytes are translated in place: "a\r\nb" arrives as 4 bytes and returns
// 3. A result below count therefore does not by itself mean the end of the file.
int32_t File::read(void* buffer, int32_t count)
{
    if (count <= 0 || !buffer)
        return 0;
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, static_cast<DWORD>(count), &got, nullptr)) {
        log_failure("reading failed: ");
        return static_cast<int32_t>(got);
    }
    int32_t n = static_cast<int32_t>(got);
    if ((mode_ & binary) || n == 0)
        return n;

    char* bytes = static_cast<char*>(buffer);
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        char c = bytes[i];
        // With n = 10 and the Ctrl-Z at i = 4, the position moves back 6 bytes, onto the Ctrl-Z
        // itself.
        if (c == 26) {
            // Text input ends at Ctrl-Z: the next read starts there again.
            seek(-(n - i), from_current);
            break;
        }
        if (c == '\r') {
            if (i + 1 < n) {
                if (bytes[i + 1] == '\n')
                    continue;
            } else {
                // The pair may be split between two reads, so one byte is peeked and given back.
                // If it is '\n', this '\r' is dropped and the next read delivers the '\n'.
                char next = 0;
                DWORD one = 0;
                if (ReadFile(handle_, &next, 1, &one, nullptr) && one == 1) {
                    seek(-1, from_current);
                    if (next == '\n')
                        continue;
                }
            }
        }
        // kept never runs ahead of i, so no byte is overwritten before it has been examined.
        bytes[kept++] = c;
    }
    return kept;
}

int32_t File::write(const void* buffer, int32_t count)
{
    if (count <= 0 || !buffer)
        return 0;
    const char* bytes = static_cast<const char*>(buffer);
    int32_t done = 0;
    while (done < count) {
        // Repeated before each piece, so an earlier seek() cannot make app mode write over
        // existing data.
        if (mode_ & app)
            seek(0, from_end);
        DWORD written = 0;
        BOOL ok = WriteFile(handle_, bytes + done, static_cast<DWORD>(count - done), &written, nullptr);
        done += static_cast<int32_t>(written);
        if (!ok) {
            error_info_.set_code(GetLastError());
            LogMessage message = io_error_log().message();
            if (message.stream)
                *message.stream << "writing failed: " << error_text(error_info_) << std::endl;
            break;
        }
        // Success without progress ends the loop, which would otherwise repeat forever.
        if (written == 0)
            break;
    }
    return done;
}

int64_t File::seek(int64_t offset, int direction)
{
    switch (direction) {
    case from_start:
        if (offset < 0)
            return -1;
        break;
    case from_current:
        break;
    case from_end:
        // With a size of 100, an offset of -100 reaches the start and -101 is refused.
        if (static_cast<int64_t>(size()) + offset < 0)
            return -1;
        break;
    default:
        return -1;
    }
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    // The direction is passed on unchanged, so from_start, from_current and from_end must equal
    // FILE_BEGIN, FILE_CURRENT and FILE_END.
    if (!SetFilePointerEx(handle_, distance, &position, static_cast<DWORD>(direction)))
        return -1;
    return position.QuadPart;
}

bool File::attach(HANDLE handle, int32_t mode)
{
    if (is_open() || handle == INVALID_HANDLE_VALUE)
        return false;
    handle_ = handle;
    owns_handle_ = false;
    mode_ = mode;
    return true;
}

} // namespace orvel
