#pragma once
// The pack-archive interface that the program-wide file functions (PakFile.h)
// forward to. The archives themselves live in paklib::PakInterface, which
// derives from this base; only the file functions and their tests depend on
// the declarations here.
//
// One interface is registered per process: the first object constructed
// registers itself and stays registered until it is destroyed. The slot is a
// process-local variable, so no other process can reach it or plant an
// address in it.

#include <cstdint>
#include <cstdio>
#include <string>

#include "windows.h"

namespace paklib {

struct PakEntry;

// The record behind every open file, made by an open of the interface or of
// Kiln::pak_file_open and freed by the matching close. An archive entry has a
// null stream; a file on disk has a null entry and position 0.
struct PakOpenFile
{
    PakEntry* entry = nullptr;
    int32_t position = 0;
    std::FILE* stream = nullptr;
};

// Operations serve a name from the mounted archives and fall back to the disk
// themselves. Data of an entry arrives unscrambled. Names and modes are
// zero-terminated 8-bit texts.
class PakInterfaceBase
{
public:
    // Registers this object as the process's interface when none is
    // registered yet; a later object leaves the first one in place.
    PakInterfaceBase();
    // Clears the registration if it names this object, so no file function
    // can reach a destroyed interface.
    virtual ~PakInterfaceBase();
    PakInterfaceBase(const PakInterfaceBase&) = delete;
    PakInterfaceBase& operator=(const PakInterfaceBase&) = delete;

    // Null when the name is neither in an archive nor openable on disk.
    virtual PakOpenFile* Open(const char* name, const char* mode) = 0;
    // Closes the disk file, if any, and frees the record.
    virtual int Close(PakOpenFile* file) = 0;
    // Origin 0 from the start, 1 from the current position, 2 from the end;
    // 0 on success.
    virtual int Seek(PakOpenFile* file, int32_t offset, int origin) = 0;
    virtual int32_t Tell(PakOpenFile* file) = 0;
    // Number of whole elements read; a partial trailing element is copied
    // but not counted.
    virtual int Read(void* buffer, int element_size, int count, PakOpenFile* file) = 0;
    // Next byte (carriage returns skipped in an entry), -1 at the end.
    virtual int ReadChar(PakOpenFile* file) = 0;
    // Next little-endian 16-bit unit (13 skipped in an entry), 0xFFFF at the end.
    virtual uint16_t ReadWideChar(PakOpenFile* file) = 0;
    // Steps back one byte; returns the character.
    virtual int UnreadChar(int character, PakOpenFile* file) = 0;
    // Reads up to a line feed (kept) or length - 1 bytes; null at the end.
    virtual char* ReadLine(char* buffer, int length, PakOpenFile* file) = 0;
    virtual bool AtEnd(PakOpenFile* file) = 0;
    // In an archive, or anything (file or folder) on disk.
    virtual bool Exists(const char* name) = 0;
    virtual bool ExistsInArchive(const char* name) = 0;
    virtual bool ExistsInArchiveIgnoringExtension(const std::string& name) = 0;
    // INVALID_HANDLE_VALUE when nothing matches.
    virtual HANDLE FindFirst(const char* pattern, WIN32_FIND_DATAA* data) = 0;
    // FindFirst for a folder known not to be on disk: the archives' matches
    // only, without a search of the disk after them. Continued and ended as
    // any search. An interface without archives-only searches searches both.
    virtual HANDLE FindFirstInArchives(const char* pattern, WIN32_FIND_DATAA* data)
    {
        return FindFirst(pattern, data);
    }
    virtual bool FindNext(HANDLE find, WIN32_FIND_DATAA* data) = 0;
    virtual bool FindEnd(HANDLE find) = 0;
};

} // namespace paklib
