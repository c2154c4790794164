/*
 * Keeps a last-error code for each thread, turns codes into their system texts, and maps errno
 * values to those codes. FormatMessageW goes through FormatMessageA, which searches a fixed table,
 * and both report failure by returning 0 and setting the last error. A caller that wants the text
 * of GetLastError must read the code before calling them, because a failed call replaces it.
 */
#include "win/errors.h"

#include <cerrno>
#include <cstring>

namespace {

// Each thread has its own copy starting at 0, so a failure on one thread does not disturb the code
// another is about to read.
thread_local DWORD last_error = 0;

struct MessageText
{
    DWORD code;
    const char* text;
};

// The texts of the codes the platform layer itself produces, as the system
// table words them; callers log them and some stored reports contain them.
const MessageText message_texts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_SEEK, "The drive cannot locate a specific area or track on the disk."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_NO_UNICODE_TRANSLATION,
     "No mapping for the Unicode character exists in the target multi-byte code page."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
};

// Null for a code not in the table, which FormatMessageA reports as message not found.
const char* message_text(DWORD code)
{
    for (const MessageText& m : message_texts)
        if (m.code == code)
            return m.text;
    return nullptr;
}

} // namespace

DWORD GetLastError()
{
    return last_error;
}

void SetLastError(DWORD code)
{
    last_error = code;
}

// Supports only system texts written to the caller's buffer; the source, language and arguments
// are ignored. Returns the length without the terminator and leaves the last error alone on
// success.
DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD message_id, DWORD, LPSTR buffer, DWORD size, void*)
{
    const char* text = (flags & FORMAT_MESSAGE_FROM_SYSTEM) ? message_text(message_id) : nullptr;
    if (!text || (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER)) {
        // A known text can only get here because an allocated buffer was requested, which is not
        // supported; otherwise the text was not found.
        SetLastError(text ? ERROR_NOT_SUPPORTED : ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // Two more for the line break. "Access is denied." has 17 characters, so length is 19 and the
    // buffer needs at least 20 bytes.
    size_t length = std::strlen(text) + 2;
    if (!buffer || size <= length) {
        if (buffer && size > 0)
            buffer[0] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text, length - 2);
    // The third byte copied is the terminator.
    std::memcpy(buffer + length - 2, "\r\n", 3);
    return static_cast<DWORD>(length);
}

DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPWSTR buffer,
                     DWORD size, void* arguments)
{
    // The texts are plain ASCII, so a narrow copy widens unit by unit.
    char narrow[256];
    // The flags pass through unchanged, so unsupported requests fail there with the last error
    // already set. The local buffer limits a table text to 253 characters, leaving room for the
    // line break and terminator.
    DWORD length = FormatMessageA(flags, source, message_id, language_id, narrow, sizeof narrow, arguments);
    if (length == 0)
        return 0;
    // The size counts wide characters, not bytes, and must leave room for the terminator.
    if (!buffer || size <= length) {
        if (buffer && size > 0)
            buffer[0] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Runs through length itself so that the terminator is copied too.
    for (DWORD i = 0; i <= length; ++i)
        buffer[i] = static_cast<unsigned char>(narrow[i]);
    return length;
}

namespace platform {

// Several errno values can share one code, so the mapping cannot be reversed. Values without a
// case, such as EIO, become ERROR_GEN_FAILURE.
DWORD error_from_errno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    // Opening a directory for writing fails with EISDIR, which callers see as access denied.
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        // Not ERROR_FILE_EXISTS, although the table has a text for that code too.
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    // An exhausted quota is reported like a full disk.
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EBUSY:
    case ETXTBSY:
        return ERROR_BUSY;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ESPIPE:
        return ERROR_SEEK;
    case EILSEQ:
        return ERROR_NO_UNICODE_TRANSLATION;
    case ENOSYS:
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Takes the value as an argument, so a caller can save errno before other calls change it. Passing
// 0 sets ERROR_SUCCESS.
void set_last_error_from_errno(int error)
{
    SetLastError(error_from_errno(error));
}

} // namespace platform
