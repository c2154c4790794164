/*
 * Replaces a file's content in one step. The target is first compared with the new bytes and left
 * alone when equal; otherwise the bytes go to a sibling temporary file, which is flushed, closed
 * and renamed over the target, in that order.
 */
#include "orvel_kiln/XmlSaveFile.h"

#include <algorithm>
#include <cstdint>

#include "orvel/Folders.h"
#include "windows.h"

namespace orvel::kiln::xml {
namespace {

bool write_all(HANDLE file, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // At most 1 MiB per call, so the length always fits a DWORD: 2.5 MiB takes at least three
        // calls. A call that writes nothing counts as failure, or the loop would never end.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// Whether the file holds exactly these bytes.
bool holds(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    // A different size settles the answer without allocating or reading anything.
    bool same = GetFileSizeEx(file, &size) && uint64_t(size.QuadPart) == bytes.size();
    std::string held(same ? bytes.size() : 0, '\0');
    size_t done = 0;
    while (same && done < held.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(held.size() - done, 1u << 20));
        DWORD got = 0;
        // A successful read of zero bytes means the end of the file, here reached too early; it
        // ends the loop as a mismatch.
        same = ReadFile(file, held.data() + done, chunk, &got, nullptr) && got != 0;
        done += got;
    }
    CloseHandle(file);
    return same && held == bytes;
}

} // namespace

bool save_file_atomically(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    if (holds(path, bytes))
        return true;
    orvel::create_directories(path);

    const std::string temporary = path + ".tmp";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = write_all(file, bytes) && FlushFileBuffers(file);
    // CloseHandle stands first so that it runs even after a failed write. The file was opened
    // without sharing, so the handle must be gone before the rename or the delete.
    written = CloseHandle(file) && written;
    if (written && MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileA(temporary.c_str());
    return false;
}

} // namespace orvel::kiln::xml
