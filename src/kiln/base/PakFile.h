#pragma once
// The program-wide file functions every loader reads through. Each call asks
// anew whether a pack-archive interface is registered in this process: if
// one is, the call goes to it unchanged (archives first, then the disk);
// otherwise the standard I/O library or the platform's file search does the
// job. A handle must be closed, and a search continued and ended, under the
// same choice that opened it.
//
// The functions take no lock; one handle is used by one thread at a time.
// Nothing is reported on failure: callers word their own messages.

#include <cstdint>
#include <string>

#include "kiln/base/PakFileInterface.h"

namespace Kiln {

using PakFileHandle = paklib::PakOpenFile;

// The registered interface, or null.
paklib::PakInterfaceBase* find_pak_interface();
// Stores the interface when the slot is empty; true when it is now the
// registered one. The interface's constructor calls this.
bool register_pak_interface(paklib::PakInterfaceBase* pak);
// Empties the slot when it holds this interface.
void unregister_pak_interface(paklib::PakInterfaceBase* pak);

// Null when the file cannot be opened.
PakFileHandle* pak_file_open(const char* path, const char* mode);
// Closes and frees the handle; a null handle gives EOF.
int pak_file_close(PakFileHandle* file);
int pak_file_seek(PakFileHandle* file, int32_t offset, int origin);
int32_t pak_file_tell(PakFileHandle* file);
// Whole elements read; 0 for a non-positive size or count.
int pak_file_read(void* buffer, int element_size, int count, PakFileHandle* file);
// 0-255, or -1 at the end.
int pak_file_getc(PakFileHandle* file);
// The next 16-bit unit zero-extended, 0xFFFF at the end.
int pak_file_getwc(PakFileHandle* file);
int pak_file_ungetc(int character, PakFileHandle* file);
int pak_file_eof(PakFileHandle* file);
// True for a file or a folder.
bool pak_file_exists(const char* path);

// pak_file_exists for many names in one folder (the probes of a loader that
// tries one name with several endings). The folder is looked for on disk once,
// in any letter case, when the probe is made: when it is not there, nothing in
// it is on disk and only the archives are asked, which spares each name its
// own walk of the disk. Use it at once: a folder made after it goes unseen.
class PakFolderProbe
{
public:
    // `name` is any path in the folder (its last element is ignored).
    explicit PakFolderProbe(const std::string& name);
    // What pak_file_exists(path) gives for a path in that folder.
    bool exists(const char* path) const;
    // What pak_find_first(pattern) gives for a pattern in that folder.
    HANDLE find_first(const char* pattern, WIN32_FIND_DATAA* data) const;

private:
    bool folder_on_disk_ = true;
};

// INVALID_HANDLE_VALUE when nothing matches; end a search only when it found
// something.
HANDLE pak_find_first(const char* pattern, WIN32_FIND_DATAA* data);
bool pak_find_next(HANDLE find, WIN32_FIND_DATAA* data);
bool pak_find_close(HANDLE find);

} // namespace Kiln
