// Writing the property file: the safe replacement of the file on disk (the
// document itself is built in KilnPropertyManager_document.cpp).

#include "properties/KilnPropertyManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "orvel/Folders.h"
#include "properties/Properties.h"
#include "properties/PropertiesLog.h"
#include "properties/Property.h"
#include "properties/PropertyFileText.h"

#include "windows.h"

namespace orvel::kiln {
namespace {

// The file made and written, still open for the caller to flush and close;
// INVALID_HANDLE_VALUE (and the handle closed) when it cannot be written.
HANDLE write_open(const std::string& path, const std::string& bytes)
{
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return file;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
        done += written;
    }
    if (!ok) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

// durable: flushed to the disk before the file is closed.
bool close_written(HANDLE file, bool durable)
{
    bool ok = true;
    if (durable)
        ok = FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    return ok;
}

bool write_whole(const std::string& path, const std::string& bytes, bool durable)
{
    HANDLE file = write_open(path, bytes);
    return file != INVALID_HANDLE_VALUE && close_written(file, durable);
}

bool read_whole(const std::string& path, std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Read in place into a string of the file's size (a file that grew
    // meanwhile is read on to its end), not appended block by block: the
    // backup of a large file would copy itself a dozen times while growing.
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && uint64_t(size.QuadPart) < (uint64_t(1) << 32)) {
        // Room for the end-of-file read after it without a copy.
        bytes.reserve(size_t(size.QuadPart) + 65536);
        bytes.resize(size_t(size.QuadPart));
    }
    size_t done = 0;
    bool ok = true;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(done + 65536);
        DWORD read = 0;
        const DWORD want = DWORD(std::min<size_t>(bytes.size() - done, 1u << 30));
        ok = ReadFile(file, bytes.data() + done, want, &read, nullptr);
        if (!ok || read == 0)
            break;
        done += read;
    }
    bytes.resize(done);
    CloseHandle(file);
    return ok;
}

// True when the written file reads as a property file, as it will at the
// next start; the reader's error is logged otherwise.
bool reads_back(const std::string& path)
{
    try {
        KilnPropertyManager::check_file(path.c_str());
    } catch (const std::runtime_error& error) {
        if (LogMessage m = properties::properties_log().message(); m.stream)
            *m.stream << "The written properties do not read back: " << error.what() << std::endl;
        return false;
    }
    return true;
}

void report_not_saved(const std::string& file)
{
    if (LogMessage m = properties::properties_log().message(); m.stream)
        *m.stream << "Properties was not saved: " << file << std::endl;
    const std::string text = "Properties was not saved: " + file;
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK | MB_ICONINFORMATION);
}

} // namespace

void KilnPropertyManager::save_file(const char* file_name)
{
    // Whatever the save writes, the file may no longer be the document read.
    parsed_.reset();
    const std::string file = file_name;
    const std::string backup = file + ".bak";
    const std::string temporary = file + ".tmp";
    // The file and its backup stay as they were and the nodes stay changed,
    // so that a later save tries again.
    const auto fail = [&] {
        DeleteFileA(temporary.c_str());
        report_not_saved(file);
        set_changed();
    };
    DeleteFileA(temporary.c_str());
    orvel::create_directories(file);
    std::string text;
    try {
        text = document_text();
    } catch (const std::length_error&) {
        fail();
        return;
    }
    // Most saves at the end of a run change nothing (reads that found every
    // name): a file that already holds the document is left as it is, with
    // its backup.
    if (std::string held; read_whole(file, held) && held == text)
        return;
    // A document the reader refuses (a property named "my prop", a name
    // with characters the code page lacks) would make the program fail at
    // its next start: the file it replaces is kept instead.
    HANDLE written = write_open(temporary, text);
    if (written == INVALID_HANDLE_VALUE) {
        fail();
        return;
    }
    // The flush to the disk and the read-back check take about as long as
    // each other, so they run side by side (the check reads what the
    // written handle put in the file); the file replaces F only when both
    // succeeded.
    bool flushed = false;
    std::thread flusher;
    try {
        flusher = std::thread([&flushed, written] { flushed = close_written(written, true); });
    } catch (const std::system_error&) {
        flushed = close_written(written, true);
    }
    const bool readable = reads_back(temporary);
    if (flusher.joinable())
        flusher.join();
    if (!flushed || !readable) {
        fail();
        return;
    }
    // A read-only file is made writable and replaced like any other: the
    // designer's edits are what this save is for.
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !SetFileAttributesA(file.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY))) {
        fail();
        return;
    }
    // The previous file becomes the backup without being moved, so that the
    // file itself exists and is whole at every moment; the rename replaces
    // it in one step. The backup is a second name of the previous file where
    // the file system allows it (the rename then leaves the old contents
    // under that name alone), else a copy.
    DeleteFileA(backup.c_str());
    std::string previous;
    if (attributes != INVALID_FILE_ATTRIBUTES && !CreateHardLinkA(backup.c_str(), file.c_str(), nullptr) &&
        read_whole(file, previous))
        write_whole(backup, previous, false);
    if (!MoveFileExA(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING))
        fail();
}

} // namespace orvel::kiln
