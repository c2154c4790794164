/*
 * Routes file access and folder searches to the registered archive interface, or to the C library
 * and the Windows file functions when none is registered. The interface is looked up again on each
 * call, so a file or search handle must be used and closed under the same registration it was
 * opened with. PakFolderProbe checks a name's folder once, so that later lookups in it can skip
 * the disk.
 */
#include "kiln/base/PakFile.h"

#include <atomic>
#include <memory>
#include <string>

namespace Kiln {
namespace {

// Process-local on purpose: a named system-wide slot would let any process
// that guesses the name plant an address the file functions then call.
std::atomic<paklib::PakInterfaceBase*> g_pak_interface{nullptr};

} // namespace

paklib::PakInterfaceBase* find_pak_interface()
{
    return g_pak_interface.load(std::memory_order_acquire);
}

// Succeeds when the slot is free or already holds this same interface. A failed exchange writes
// the current holder into expected, which the second test then compares.
bool register_pak_interface(paklib::PakInterfaceBase* pak)
{
    paklib::PakInterfaceBase* expected = nullptr;
    return g_pak_interface.compare_exchange_strong(expected, pak, std::memory_order_acq_rel) ||
           expected == pak;
}

void unregister_pak_interface(paklib::PakInterfaceBase* pak)
{
    // The exchange clears the slot only if this interface still holds it, so another one's
    // registration survives.
    paklib::PakInterfaceBase* expected = pak;
    g_pak_interface.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

PakFileHandle* pak_file_open(const char* path, const char* mode)
{
    if (auto* pak = find_pak_interface())
        return pak->Open(path, mode);
    if (!path || !mode)
        return nullptr;
    std::FILE* stream = std::fopen(platform::native_path(path).c_str(), mode);
    if (!stream)
        return nullptr;
    auto file = std::make_unique<PakFileHandle>();
    file->stream = stream;
    return file.release();
}

int pak_file_close(PakFileHandle* file)
{
    if (auto* pak = find_pak_interface())
        return pak->Close(file);
    if (!file)
        return EOF;
    // Ownership comes back from the raw pointer, so the handle is freed whatever fclose returns
    // and must not be used afterwards.
    std::unique_ptr<PakFileHandle> owned(file);
    return owned->stream ? std::fclose(owned->stream) : 0;
}

int pak_file_seek(PakFileHandle* file, int32_t offset, int origin)
{
    if (auto* pak = find_pak_interface())
        return pak->Seek(file, offset, origin);
    return std::fseek(file->stream, offset, origin);
}

int32_t pak_file_tell(PakFileHandle* file)
{
    if (auto* pak = find_pak_interface())
        return pak->Tell(file);
    return static_cast<int32_t>(std::ftell(file->stream));
}

int pak_file_read(void* buffer, int element_size, int count, PakFileHandle* file)
{
    if (auto* pak = find_pak_interface())
        return pak->Read(buffer, element_size, count, file);
    // Rejected before the casts, which would turn a negative number into a huge size.
    if (element_size <= 0 || count <= 0)
        return 0;
    return static_cast<int>(
        std::fread(buffer, static_cast<size_t>(element_size), static_cast<size_t>(count), file->stream));
}

int pak_file_getc(PakFileHandle* file)
{
    if (auto* pak = find_pak_interface())
        return pak->ReadChar(file);
    return std::fgetc(file->stream);
}

int pak_file_getwc(PakFileHandle* file)
{
    if (auto* pak = find_pak_interface())
        return pak->ReadWideChar(file) & 0xFFFF;
    // Wide text on disk is UTF-16LE, one unit per two bytes, whatever the
    // C library's locale would make of it.
    int low = std::fgetc(file->stream);
    // End of file comes back as 0xFFFF, also when only one byte of a unit is left. Otherwise the
    // first byte is the low one: 0xAC then 0x20 gives 0x20AC.
    if (low == EOF)
        return 0xFFFF;
    int high = std::fgetc(file->stream);
    if (high == EOF)
        return 0xFFFF;
    return (low | (high << 8)) & 0xFFFF;
}

int pak_file_ungetc(int character, PakFileHandle* file)
{
    if (auto* pak = find_pak_interface())
        return pak->UnreadChar(character, file);
    // The C library guarantees only one character of push-back between reads.
    return std::ungetc(character, file->stream);
}

int pak_file_eof(PakFileHandle* file)
{
    if (auto* pak = find_pak_interface())
        return pak->AtEnd(file) ? 1 : 0;
    // Becomes nonzero only after a read has run into the end, not when the position merely reaches
    // it.
    return std::feof(file->stream);
}

bool pak_file_exists(const char* path)
{
    if (auto* pak = find_pak_interface())
        return pak->Exists(path);
    if (!path)
        return false;
    // A folder has attributes as well, so its path counts as existing.
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

PakFolderProbe::PakFolderProbe(const std::string& name)
{
    // Without archives every name goes to the disk anyway; a name with no
    // folder lies in the current one, which is there.
    const std::size_t separator = name.find_last_of("/\\");
    if (!find_pak_interface() || separator == std::string::npos || separator == 0)
        return;
    // Only the part before the last separator is looked up: for "images/a.png" that is "images".
    platform::native_path(name.substr(0, separator).c_str(), folder_on_disk_);
}

bool PakFolderProbe::exists(const char* path) const
{
    // A folder missing from the disk can hold no loose files, so then asking the archives alone is
    // enough.
    if (folder_on_disk_)
        return pak_file_exists(path);
    if (auto* pak = find_pak_interface())
        return pak->ExistsInArchive(path);
    // Reached when the interface was unregistered after the probe was made.
    return pak_file_exists(path);
}

HANDLE PakFolderProbe::find_first(const char* pattern, WIN32_FIND_DATAA* data) const
{
    // Applies the same shortcut to searches: without the folder on disk, only archive entries are
    // listed.
    if (!folder_on_disk_)
        if (auto* pak = find_pak_interface())
            return pak->FindFirstInArchives(pattern, data);
    return pak_find_first(pattern, data);
}

// The handle returned here belongs to whichever side produced it, so continue it with
// pak_find_next and end it with pak_find_close.
HANDLE pak_find_first(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (auto* pak = find_pak_interface())
        return pak->FindFirst(pattern, data);
    return FindFirstFileA(pattern, data);
}

bool pak_find_next(HANDLE find, WIN32_FIND_DATAA* data)
{
    if (auto* pak = find_pak_interface())
        return pak->FindNext(find, data);
    return FindNextFileA(find, data) != FALSE;
}

bool pak_find_close(HANDLE find)
{
    if (auto* pak = find_pak_interface())
        return pak->FindEnd(find);
    return FindClose(find) != FALSE;
}

} // namespace Kiln

namespace paklib {

PakInterfaceBase::PakInterfaceBase()
{
    // The result is not checked: while another interface holds the slot, this one is still
    // constructed but the file functions keep using the first.
    Kiln::register_pak_interface(this);
}

PakInterfaceBase::~PakInterfaceBase()
{
    // Has no effect for an interface that never obtained the slot.
    Kiln::unregister_pak_interface(this);
}

} // namespace paklib
