/*
 * Mounts scrambled archives and serves reads from them or from the disk. MountArchive maps a file,
 * MountDirectory decodes and checks its directory, and the entries go into one table under
 * upper-cased names. Open and the existence checks turn a name into such a key with NormalizePath
 * and try the table before the disk. An open record holds either a table entry with a position or
 * a stream, and each later operation branches on the stream first. Records and entries point into
 * the table and the mapped bytes, so the interface must outlive the open archive files.
 */
#include "kiln/base/PakInterface.h"

#include "kiln/base/PathUtils.h"
#include "orvel/LogChannel.h"
#include "windows.h"
#include "win/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace paklib {

namespace {

// Folds only a to z and leaves other bytes alone, whatever the locale. Table keys and looked-up
// names both pass through here, so a change must reach both or entries stop being found.
char upper_ascii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = upper_ascii(c);
    return out;
}

// Compares the whole mode, so "rb" may be served from an archive while "r+" or "w" goes to the
// disk even when an archive holds the name.
bool is_read_mode(const char* mode)
{
    std::string m = upper(mode ? mode : "");
    return m == "R" || m == "RB" || m == "RT";
}

orvel::LogChannel log_channel("paklib.PakInterface", orvel::LogChannel::error, 0);

// Why an archive could not be mounted; the caller goes on without it.
struct Damaged
{
    std::string what;
};

[[noreturn]] void damaged(const std::string& what)
{
    throw Damaged{what};
}

// Returns false so that a mounting step can log and fail in one return statement.
bool refuse(const std::string& archive, const std::string& what)
{
    if (orvel::LogMessage m = log_channel.message(); m.stream)
        *m.stream << "pack archive \"" << archive << "\" not mounted: " << what << std::endl;
    return false;
}

// Cuts behind the last slash and then behind the last backslash, so mixed separators work:
// "paks/base\main.pak" becomes "base\main.pak" and then "main.pak".
std::string bare_name(const std::string& path)
{
    std::string bare =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    return bare.substr(bare.find_last_of('\\') == std::string::npos ? 0 : bare.find_last_of('\\') + 1);
}

// Reads the archive's directory from its plain bytes. Every read is checked
// against the end of the file: the directory comes from outside the program.
class DirectoryReader
{
public:
    // Keeps a reference to the archive, which must therefore outlive the reader.
    DirectoryReader(const PakArchive& archive, uint8_t key) : archive_(archive), key_(key) {}

    bool at_end() const { return pos_ >= archive_.size(); }
    size_t position() const { return pos_; }

    bool byte(uint8_t& out)
    {
        if (at_end())
            return false;
        out = archive_.data()[pos_++] ^ key_;
        return true;
    }

    // Puts the lowest byte first: plain bytes C0 4A C0 BA give 0xBAC04AC0. When the bytes run out
    // midway, the position stays behind those already taken, so a caller has to give up on
    // failure.
    bool u32(uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!byte(b))
                return false;
            out |= static_cast<uint32_t>(b) << (8 * i);
        }
        return true;
    }

    bool text(size_t length, std::string& out)
    {
        // The position never passes the size, so this subtraction cannot wrap around, while adding
        // the length to the position would need a check of its own.
        if (archive_.size() - pos_ < length)
            return false;
        out.resize(length);
        for (size_t i = 0; i < length; ++i)
            out[i] = static_cast<char>(archive_.data()[pos_ + i] ^ key_);
        pos_ += length;
        return true;
    }

private:
    const PakArchive& archive_;
    uint8_t key_;
    size_t pos_ = 0;
};

} // namespace

// Also runs when the mapping failed in MountArchive, so unmap_file_view has to accept the view as
// that call left it.
PakArchive::~PakArchive()
{
    platform::unmap_file_view(view);
}

PakInterface::PakInterface(uint8_t scramble_key) : key_(scramble_key) {}

PakInterface::~PakInterface() = default;

bool PakInterface::MountArchive(const std::string& path)
{
    // Allocated on its own because table entries keep its address, which must not move when the
    // archive list grows.
    auto archive = std::make_unique<PakArchive>();
    archive->path = path;
    if (!platform::map_file_view(path.c_str(), archive->view))
        return false;
    // Entry offsets are signed 32-bit.
    if (archive->size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return refuse(path, "larger than 2 GiB");

    const PakArchive* mounted = archive.get();
    archives_.push_back(std::move(archive));
    // The archive's own entry is made before its header is checked, so it
    // stays (over the whole file) when the archive is refused below.
    const std::string bare = bare_name(path);
    const int32_t file_length = static_cast<int32_t>(mounted->size());
    // The values follow the member order of PakEntry: archive, name, file time, start, size. A
    // reordering of those members has to be carried over here.
    table_[upper(bare)] = PakEntry{mounted, bare, 0, 0, file_length};
    // A refused archive stays in the list, since its own entry still points at the mapped bytes.
    try {
        MountDirectory(*mounted, bare);
        return true;
    } catch (const Damaged& failure) {
        return refuse(path, failure.what);
    }
}

// Walks the whole table, so the order is that of the upper-cased keys although the names come back
// as stored. The path must match the one given to MountArchive letter for letter.
std::vector<std::string> PakInterface::EntryNames(const std::string& path) const
{
    std::vector<std::string> names;
    for (const auto& [key, entry] : table_)
        if (entry.archive && entry.archive->path == path && entry.name != bare_name(path))
            names.push_back(entry.name);
    return names;
}

// Works in two passes: the records are collected and checked first, and the table is changed only
// when all of them fit. A throw from any check therefore leaves the table as it was.
void PakInterface::MountDirectory(const PakArchive& archive, const std::string& bare)
{
    DirectoryReader reader(archive, key_);
    uint32_t magic = 0;
    uint32_t version = 0;
    if (!reader.u32(magic) || !reader.u32(version))
        damaged("shorter than its header");
    if (magic != pak_magic)
        damaged("not a pack archive (wrong magic number)");
    if (version != pak_version)
        damaged("unknown version " + std::to_string(version));

    // The start is relative to the data area until the directory's length is known.
    struct Record
    {
        std::string name;
        int32_t start;
        int32_t size;
        uint64_t file_time;
    };
    std::vector<Record> records;
    int64_t data_offset = 0;
    uint8_t flags = 0;
    // Running out of bytes ends the loop just as the end flag does. The directory then fills the
    // file, so any entry with data fails the length check below.
    while (reader.byte(flags) && !(flags & pak_end_of_directory)) {
        Record record;
        uint8_t name_length = 0;
        uint32_t size = 0;
        uint32_t time_low = 0;
        uint32_t time_high = 0;
        std::string where = "directory record " + std::to_string(records.size() + 1);
        if (!reader.byte(name_length) || !reader.text(name_length, record.name))
            damaged(where + " is cut off in its name");
        if (!reader.u32(size) || !reader.u32(time_low) || !reader.u32(time_high))
            damaged(where + " (\"" + record.name + "\") is cut off");
        // Refusing negative sizes keeps the running offset from ever going backwards, which the
        // single check of the total relies on.
        if (static_cast<int32_t>(size) < 0)
            damaged("entry \"" + record.name + "\" has a negative size");
        record.size = static_cast<int32_t>(size);
        record.file_time = static_cast<uint64_t>(time_high) << 32 | time_low;
        // The running offset has 64 bits and may pass what a start can hold. A start capped here
        // still fails the check below, because the file is no longer than the cap and the
        // directory takes at least the 8 header bytes.
        record.start =
            static_cast<int32_t>(std::min<int64_t>(data_offset, std::numeric_limits<int32_t>::max()));
        data_offset += record.size;
        records.push_back(std::move(record));
    }

    // The directory's length D; entry data starts there.
    const int64_t directory_length = static_cast<int64_t>(reader.position());
    // Relaxed order is enough, as the counter guards no other data.
    bytes_taken_.fetch_add(static_cast<uint64_t>(directory_length), std::memory_order_relaxed);
    const int64_t file_length = static_cast<int64_t>(archive.size());
    // Entries lie back to back, so checking the total covers each of them; the loop only finds the
    // first one to name in the message.
    if (directory_length + data_offset > file_length) {
        for (const Record& record : records)
            if (directory_length + record.start + record.size > file_length)
                damaged("entry \"" + record.name + "\" lies past the end of the archive (" +
                        std::to_string(file_length) + " bytes)");
        damaged("entries lie past the end of the archive");
    }

    // The archive's own entry now reads its data area, so it stays inside the file.
    PakEntry& own = table_[upper(bare)];
    own = PakEntry{&archive, bare, 0, static_cast<int32_t>(directory_length),
                   static_cast<int32_t>(file_length - directory_length)};

    // With two five-letter names the directory takes 8 + 2 * 19 + 1 = 47 bytes. Sizes 100 and 50
    // then have relative starts 0 and 100, become offsets 47 and 147, and need a file of at least
    // 197 bytes.
    for (Record& record : records) {
        // An existing entry is overwritten in place, so all its fields must be set here. Files
        // already open on it keep a valid pointer but read the new archive from then on. The key
        // is only upper-cased, so a stored name is found only if it is already in the form
        // NormalizePath gives.
        PakEntry& entry = table_[upper(record.name)];
        entry.archive = &archive;
        entry.name = std::move(record.name);
        entry.start = static_cast<int32_t>(directory_length + record.start);
        entry.size = record.size;
        entry.file_time = record.file_time;
    }
}

// With the current folder C:\Game, "c:/game/Images/a.png" loses its first 8 characters and becomes
// "IMAGES\A.PNG". An absolute name outside that folder keeps its full path.
std::string PakInterface::NormalizePath(const char* name)
{
    constexpr size_t max_length = 255;
    std::string in = name ? name : "";

    bool absolute = (in.size() > 1 && in[1] == ':') || (!in.empty() && (in[0] == '/' || in[0] == '\\'));
    if (absolute) {
        std::string current = Kiln::CurrentFolder();
        if (!current.empty()) {
            // The added separator keeps a sibling such as C:\Game2 from passing as inside C:\Game.
            current += '\\';
            bool inside = in.size() >= current.size();
            for (size_t i = 0; inside && i < current.size(); ++i) {
                char a = in[i] == '/' ? '\\' : upper_ascii(in[i]);
                char b = current[i] == '/' ? '\\' : upper_ascii(current[i]);
                inside = a == b;
            }
            if (inside)
                in.erase(0, current.size());
        }
    }

    std::string out;
    // Starts false, so two dots at the very beginning of a name are kept as ordinary characters.
    bool after_separator = false;
    for (size_t i = 0; i < in.size() && in[i] != 0; ++i) {
        char c = in[i];
        if (c == '/' || c == '\\') {
            if (!after_separator)
                out.push_back('\\');
            after_separator = true;
        } else if (c == '.' && after_separator && i + 1 < in.size() && in[i + 1] == '.') {
            // Drop the separator just written and the folder before it; the
            // separator in front of that folder stays.
            if (!out.empty() && out.back() == '\\')
                out.pop_back();
            while (!out.empty() && out.back() != '\\')
                out.pop_back();
            // Steps over the second dot. The flag stays true, so the separator behind the dots is
            // not written again: "A\B\..\C" shrinks to "A\" and ends as "A\C".
            ++i;
        } else {
            out.push_back(upper_ascii(c));
            after_separator = false;
        }
    }
    if (out.size() > max_length)
        out.resize(max_length);
    return out;
}

// The pointer stays valid while the interface lives, because map nodes do not move and no entry is
// erased; a later mount may change what it points to.
const PakEntry* PakInterface::Lookup(const char* name) const
{
    auto it = table_.find(NormalizePath(name));
    return it == table_.end() ? nullptr : &it->second;
}

uint8_t PakInterface::PlainByte(const PakEntry& entry, int32_t p) const
{
    return entry.archive->data()[static_cast<size_t>(entry.start) + static_cast<size_t>(p)] ^ key_;
}

PakOpenFile* PakInterface::Open(const char* name, const char* mode)
{
    if (!name || !mode)
        return nullptr;
    if (is_read_mode(mode)) {
        // Searches the table directly because the record needs a non-const entry, which Lookup
        // does not give.
        auto it = table_.find(NormalizePath(name));
        if (it != table_.end()) {
            auto file = std::make_unique<PakOpenFile>();
            file->entry = &it->second;
            bytes_taken_.fetch_add(static_cast<uint64_t>(it->second.size), std::memory_order_relaxed);
            return file.release();
        }
    }
    // The disk gets the caller's name, not the normalized key.
    std::FILE* stream = std::fopen(platform::native_path(name).c_str(), mode);
    if (!stream)
        return nullptr;
    auto file = std::make_unique<PakOpenFile>();
    file->stream = stream;
    return file.release();
}

int PakInterface::Close(PakOpenFile* file)
{
    if (!file)
        return EOF;
    std::unique_ptr<PakOpenFile> owned(file);
    if (owned->stream)
        std::fclose(owned->stream);
    return 0;
}

namespace {

// The record's position within its entry; an entry replaced by a later mount
// may have shrunk under an open file.
int32_t clamped_position(const PakOpenFile* file)
{
    return std::clamp(file->position, 0, file->entry->size);
}

} // namespace

// In an entry the target is clamped to the range from 0 to its size: from position 90 of 100, 50
// forward gives 100 and still counts as success. An unknown origin keeps the current position.
int PakInterface::Seek(PakOpenFile* file, int32_t offset, int origin)
{
    if (!file)
        return -1;
    if (file->stream)
        return std::fseek(file->stream, offset, origin);
    // 64 bits, so that adding the offset cannot overflow before the clamp.
    int64_t position = file->position;
    if (origin == 0)
        position = offset;
    else if (origin == 1)
        position += offset;
    else if (origin == 2)
        position = static_cast<int64_t>(file->entry->size) + offset;
    file->position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, file->entry->size));
    return 0;
}

int32_t PakInterface::Tell(PakOpenFile* file)
{
    if (!file)
        return -1;
    if (file->stream)
        return static_cast<int32_t>(std::ftell(file->stream));
    return file->position;
}

// Copies an entry's bytes with carriage returns included, unlike ReadChar and ReadLine. With 10
// bytes left, a request for 5 elements of 4 bytes copies all 10, moves the position by 10 and
// returns 2.
int PakInterface::Read(void* buffer, int element_size, int count, PakOpenFile* file)
{
    if (!file || !buffer || element_size <= 0 || count <= 0)
        return 0;
    if (file->stream)
        return static_cast<int>(
            std::fread(buffer, static_cast<size_t>(element_size), static_cast<size_t>(count), file->stream));
    const PakEntry& entry = *file->entry;
    int32_t position = clamped_position(file);
    int64_t wanted = static_cast<int64_t>(element_size) * count;
    int32_t n = static_cast<int32_t>(std::min<int64_t>(entry.size - position, wanted));
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const uint8_t* in = entry.archive->data() + entry.start + position;
    for (int32_t i = 0; i < n; ++i)
        out[i] = in[i] ^ key_;
    file->position = position + n;
    return n / element_size;
}

int PakInterface::ReadChar(PakOpenFile* file)
{
    if (!file)
        return -1;
    if (file->stream)
        return std::fgetc(file->stream);
    int32_t position = clamped_position(file);
    while (position < file->entry->size) {
        uint8_t c = PlainByte(*file->entry, position++);
        if (c != 13) {
            file->position = position;
            return c;
        }
    }
    // Carriage returns at the very end are consumed too, so AtEnd holds after a result of -1.
    file->position = position;
    return -1;
}

uint16_t PakInterface::ReadWideChar(PakOpenFile* file)
{
    if (!file)
        return 0xFFFF;
    if (file->stream) {
        // Binary files hold UTF-16LE: two bytes, low first.
        int lo = std::fgetc(file->stream);
        // The second byte is read only if the first one was there, so a single check of it covers
        // both.
        int hi = lo == EOF ? EOF : std::fgetc(file->stream);
        if (hi == EOF)
            return 0xFFFF;
        return static_cast<uint16_t>(lo | hi << 8);
    }
    int32_t position = clamped_position(file);
    // A lone last byte is never consumed, so AtEnd stays false there; a loop over wide characters
    // has to stop at 0xFFFF.
    while (file->entry->size - position >= 2) {
        uint16_t unit = static_cast<uint16_t>(PlainByte(*file->entry, position) |
                                              PlainByte(*file->entry, position + 1) << 8);
        position += 2;
        if (unit != 13) {
            file->position = position;
            return unit;
        }
    }
    file->position = position;
    return 0xFFFF;
}

// In an entry the character is not stored: the next read gives the archive's own byte again. At
// position 0 nothing moves.
int PakInterface::UnreadChar(int character, PakOpenFile* file)
{
    if (!file)
        return EOF;
    if (file->stream)
        return std::ungetc(character, file->stream);
    file->position = std::max(clamped_position(file) - 1, 0);
    return character;
}

char* PakInterface::ReadLine(char* buffer, int length, PakOpenFile* file)
{
    if (!file || !buffer || length < 1)
        return nullptr;
    if (file->stream)
        return std::fgets(buffer, length, file->stream);
    int32_t position = clamped_position(file);
    int stored = 0;
    // Kept apart from the stored count, so that a stretch of nothing but carriage returns gives an
    // empty line and not the end of the file.
    bool read_any = false;
    while (stored < length - 1 && position < file->entry->size) {
        uint8_t c = PlainByte(*file->entry, position++);
        read_any = true;
        if (c == 13)
            continue;
        buffer[stored++] = static_cast<char>(c);
        if (c == 10)
            break;
    }
    file->position = position;
    buffer[stored] = 0;
    return read_any ? buffer : nullptr;
}

// An entry is at its end as soon as its last byte is taken, while a stream reports the end only
// after a read has tried to go past it. Code that serves both should test the result of its reads.
bool PakInterface::AtEnd(PakOpenFile* file)
{
    if (!file)
        return true;
    if (file->stream)
        return std::feof(file->stream) != 0;
    return file->position >= file->entry->size;
}

bool PakInterface::Exists(const char* name)
{
    if (!name)
        return false;
    // Only full entry names are keys, so a folder that exists just inside an archive is not found
    // by this check.
    return Lookup(name) != nullptr || GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

bool PakInterface::ExistsInArchive(const char* name)
{
    return name && Lookup(name) != nullptr;
}

} // namespace paklib
