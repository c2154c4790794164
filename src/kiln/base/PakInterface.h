#pragma once
// The process's pack-archive interface: mounts ".pak" archives (format in
// PakFormat.h) and serves every name from them first and from the disk
// otherwise, through the file operations of PakInterfaceBase.
//
// All mounted archives share one table keyed by the upper-cased stored name;
// a later archive's entry replaces an earlier one of the same name, which is
// how language archives override the base ones. Mounting must not overlap
// other operations; afterwards the table and the archive bytes are only read,
// so different open files may be read on different threads at once.
//
// A missing archive is simply not mounted. One with a wrong magic or version,
// a directory cut off or entries past its end is not mounted either: a log
// line on "paklib.PakInterface" names the archive and what is wrong, none of
// its directory's entries is added, and only the archive's own entry (its
// bare file name, over the whole file) stays, as it is made before the
// header is read.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kiln/base/PakFileInterface.h"
#include "kiln/base/PakFormat.h"
#include "win/file_view.h"

namespace paklib {

// One mounted archive: a read-only view of its whole file, released when the
// interface is destroyed.
struct PakArchive
{
    PakArchive() = default;
    ~PakArchive();
    PakArchive(const PakArchive&) = delete;
    PakArchive& operator=(const PakArchive&) = delete;

    const uint8_t* data() const { return view.data; }
    size_t size() const { return view.size; }

    std::string path;
    platform::FileView view;
};

struct PakEntry
{
    const PakArchive* archive = nullptr;
    // As stored, or the archive's bare file name for the archive's own entry.
    std::string name;
    uint64_t file_time = 0;
    // Offset into the archive's bytes; start + size never passes their end.
    int32_t start = 0;
    int32_t size = 0;
};

class PakInterface : public PakInterfaceBase
{
public:
    explicit PakInterface(uint8_t scramble_key = default_scramble_key);
    ~PakInterface() override;

    // True when the archive's directory was read; false when the file is
    // missing, not an archive or damaged. Never throws for the file's bytes.
    bool MountArchive(const std::string& path);

    PakOpenFile* Open(const char* name, const char* mode) override;
    int Close(PakOpenFile* file) override;
    int Seek(PakOpenFile* file, int32_t offset, int origin) override;
    int32_t Tell(PakOpenFile* file) override;
    int Read(void* buffer, int element_size, int count, PakOpenFile* file) override;
    int ReadChar(PakOpenFile* file) override;
    uint16_t ReadWideChar(PakOpenFile* file) override;
    int UnreadChar(int character, PakOpenFile* file) override;
    char* ReadLine(char* buffer, int length, PakOpenFile* file) override;
    bool AtEnd(PakOpenFile* file) override;
    bool Exists(const char* name) override;
    bool ExistsInArchive(const char* name) override;
    bool ExistsInArchiveIgnoringExtension(const std::string& name) override;
    HANDLE FindFirst(const char* pattern, _WIN32_FIND_DATAA* data) override;
    HANDLE FindFirstInArchives(const char* pattern, _WIN32_FIND_DATAA* data) override;
    bool FindNext(HANDLE find, _WIN32_FIND_DATAA* data) override;
    bool FindEnd(HANDLE find) override;

    // The lookup key of a name: separators become one "\\", "dir\\.."
    // components are removed, letters upper-cased, an absolute name inside
    // the current folder made relative. At most 255 characters.
    static std::string NormalizePath(const char* name);

    // The stored names of the entries the mounted archive at `path` (as it
    // was given to MountArchive) serves now, in the table's order; an entry
    // a later archive replaced is not among them, nor the archive's own.
    std::vector<std::string> EntryNames(const std::string& path) const;

    // What the archives gave so far: the bytes of their directories read at
    // mounting and of every entry opened for reading (again at each open).
    // The rest of an archive's mapped file is never touched.
    uint64_t BytesTaken() const { return bytes_taken_.load(std::memory_order_relaxed); }

private:
    struct FindState;

    // Reads the directory of an archive already in the list; throws (an
    // internal type MountArchive catches) when it is damaged.
    void MountDirectory(const PakArchive& archive, const std::string& bare);
    const PakEntry* Lookup(const char* name) const;
    // Plain byte at the entry's position p (0 <= p < size).
    uint8_t PlainByte(const PakEntry& entry, int32_t p) const;
    bool SearchArchives(FindState& state, _WIN32_FIND_DATAA* data);
    bool StartDiskSearch(FindState& state, _WIN32_FIND_DATAA* data);
    HANDLE StartFind(const char* pattern, _WIN32_FIND_DATAA* data, bool disk_too);

    uint8_t key_;
    std::vector<std::unique_ptr<PakArchive>> archives_;
    std::map<std::string, PakEntry> table_;
    std::atomic<uint64_t> bytes_taken_{0};
};

} // namespace paklib
