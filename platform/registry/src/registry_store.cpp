/*
 * Keeps registry keys and values in memory and stores them as one checksummed binary file. The
 * constructor reads the file and load decodes it; lookups and changes then work on maps whose keys
 * are upper-cased names, while the original spelling is kept beside them. Changes reach the disk
 * only through save, which encodes everything, skips an identical file and otherwise replaces the
 * old one through a temporary file. Reader and the put functions mirror each other, so a format
 * change must be made on both sides.
 */
#include "win/log_hook.h"
#include "win/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

const char magic[4] = {'O', 'R', 'E', 'G'};
// load refuses any other number, so a changed layout needs a new one.
const uint32_t version = 1;

// Changes ASCII letters only, independent of the locale. Other bytes, such as those of UTF-8 text,
// stay as they are and compare exactly.
std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// FNV-1a in 32 bits: each byte is xored in before the multiplication, which wraps around. It
// detects damage, not deliberate changes.
uint32_t checksum(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// Lowest byte first, whatever the machine's order: 0x01020304 is written as 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put_text(std::vector<uint8_t>& out, const std::string& text)
{
    put32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Reads the file's fields with every length checked against what is left,
// so a damaged count can neither overrun nor ask for a huge allocation.
struct Reader
{
    const uint8_t* at;
    const uint8_t* end;
    // Once false it stays false, so a caller may read several fields and test it once afterwards.
    // Values read after a failure mean nothing.
    bool ok = true;

    uint32_t u32()
    {
        if (end - at < 4) {
            ok = false;
            return 0;
        }
        uint32_t v = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                     static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
        at += 4;
        return v;
    }
    std::vector<uint8_t> bytes()
    {
        uint32_t n = u32();
        // Compares the length with the bytes left before allocating; adding it to the pointer
        // first could run past the buffer.
        if (!ok || static_cast<size_t>(end - at) < n) {
            ok = false;
            return {};
        }
        std::vector<uint8_t> out(at, at + n);
        at += n;
        return out;
    }
    std::string text()
    {
        std::vector<uint8_t> b = bytes();
        return std::string(b.begin(), b.end());
    }
};

// Returns false with missing set when there is no such file, which lets a first start pass without
// a complaint. Other failures leave missing false, and bytes may then hold part of the file.
bool read_file(const std::string& path, std::vector<uint8_t>& bytes, bool& missing)
{
    missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file and means success; a negative count is a real error, as
        // EINTR was handled above.
        if (n <= 0) {
            ::close(fd);
            return n == 0;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

bool make_folders(const std::string& path)
{
    // Creates the folders before each slash but not the last component, which is the file.
    // Starting at 1 skips a leading slash: "/a/b/f" makes "/a" and "/a/b".
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/')
            continue;
        if (::mkdir(path.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool write_all(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the data, so the loop goes on from the bytes already done.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whether the file holds exactly these bytes.
bool holds(const std::string& file, const std::vector<uint8_t>& bytes)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // A different size settles the answer without reading the contents.
    bool same = ::fstat(fd, &st) == 0 && st.st_size == static_cast<off_t>(bytes.size());
    std::vector<uint8_t> held(same ? bytes.size() : 0);
    size_t done = 0;
    while (same && done < held.size()) {
        ssize_t n = ::read(fd, held.data() + done, held.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            same = false;
        else
            done += static_cast<size_t>(n);
    }
    ::close(fd);
    return same && held == bytes;
}

} // namespace

// The object is usable whatever happens here: a missing, unreadable or damaged file leaves it
// empty, and only the last two are logged.
RegistryStore::RegistryStore(std::string path) : file(std::move(path))
{
    std::vector<uint8_t> bytes;
    bool missing = false;
    std::string fault;
    if (!read_file(file, bytes, missing)) {
        if (!missing)
            log_line("Registry store " + file + " cannot be read: " + std::strerror(errno));
        return;
    }
    if (load(bytes, fault))
        return;
    // load may have added some keys before it met the fault, and these must not survive.
    keys.clear();
    // Moved aside because the next save would otherwise replace the damaged file.
    std::string kept = file + ".damaged";
    ::rename(file.c_str(), kept.c_str());
    log_line("Registry store " + file + " is damaged (" + fault +
             "); its values are ignored, the file is kept as " + kept);
}

bool RegistryStore::load(const std::vector<uint8_t>& bytes, std::string& fault)
{
    // The smallest valid file has 16 bytes: 4 of magic, 4 of version, 4 of key count and 4 of
    // checksum. This check also keeps the subtraction below from wrapping.
    if (bytes.size() < 16 || std::memcmp(bytes.data(), magic, 4) != 0) {
        fault = "not a registry store";
        return false;
    }
    size_t body = bytes.size() - 4;
    // The last four bytes hold the checksum of everything before them, magic included. It is
    // tested before any field is decoded.
    Reader tail{bytes.data() + body, bytes.data() + bytes.size()};
    if (tail.u32() != checksum(bytes.data(), body)) {
        fault = "checksum mismatch";
        return false;
    }
    Reader in{bytes.data() + 4, bytes.data() + body};
    if (in.u32() != version) {
        fault = "unknown version";
        return false;
    }
    uint32_t key_count = in.u32();
    // A count that is too high ends the loop when the data runs out, because reading past the end
    // clears in.ok.
    for (uint32_t k = 0; in.ok && k < key_count; ++k) {
        std::string path = in.text();
        uint32_t value_count = in.u32();
        if (!in.ok || path.empty())
            break;
        // Paths differing only in case fall into one entry, and the later spelling is kept.
        Key& key = keys[upper(path)];
        key.name = path;
        for (uint32_t v = 0; in.ok && v < value_count; ++v) {
            Value value;
            value.name = in.text();
            value.type = in.u32();
            value.data = in.bytes();
            if (in.ok)
                key.values[upper(value.name)] = std::move(value);
        }
    }
    // Bytes left over are as much a fault as missing ones: the entries must end exactly at the
    // checksum.
    if (!in.ok || in.at != in.end) {
        fault = "truncated or malformed entries";
        return false;
    }
    return true;
}

bool RegistryStore::has_key(const std::string& key) const
{
    return keys.count(upper(key)) != 0;
}

bool RegistryStore::create_key(const std::string& key)
{
    bool created = false;
    // Runs one past the last character so that the full path counts as a part too.
    // "HKEY_USERS\A\B" ensures "HKEY_USERS", "HKEY_USERS\A" and then the whole path.
    for (size_t i = 0; i <= key.size(); ++i) {
        if (i < key.size() && key[i] != '\\')
            continue;
        std::string part = key.substr(0, i);
        Key& entry = keys[upper(part)];
        // The map creates an entry with an empty name, which marks it as new. Existing keys keep
        // their first spelling.
        if (entry.name.empty()) {
            entry.name = part;
            created = true;
        }
    }
    return created;
}

// The result points into the store, so use it before changing the store again. Null means that
// either the key or the value is missing.
const RegistryStore::Value* RegistryStore::find(const std::string& key, const std::string& value_name) const
{
    auto k = keys.find(upper(key));
    if (k == keys.end())
        return nullptr;
    auto v = k->second.values.find(upper(value_name));
    return v == k->second.values.end() ? nullptr : &v->second;
}

// Replaces a value of the same name in any case and takes over the new spelling. Parent keys are
// not added; create_key does that.
void RegistryStore::set(const std::string& key, const Value& value)
{
    Key& entry = keys[upper(key)];
    if (entry.name.empty())
        entry.name = key;
    entry.values[upper(value.name)] = value;
}

bool RegistryStore::erase(const std::string& key, const std::string& value_name)
{
    auto k = keys.find(upper(key));
    return k != keys.end() && k->second.values.erase(upper(value_name)) != 0;
}

// Returns true only if the file holds the current contents, whether just written or already there.
bool RegistryStore::save() const
{
    std::vector<uint8_t> out(magic, magic + 4);
    put32(out, version);
    put32(out, static_cast<uint32_t>(keys.size()));
    for (const auto& k : keys) {
        put_text(out, k.second.name);
        put32(out, static_cast<uint32_t>(k.second.values.size()));
        for (const auto& v : k.second.values) {
            put_text(out, v.second.name);
            put32(out, v.second.type);
            put32(out, static_cast<uint32_t>(v.second.data.size()));
            out.insert(out.end(), v.second.data.begin(), v.second.data.end());
        }
    }
    // Must come last, as it covers every byte written so far; load expects it at the very end.
    put32(out, checksum(out.data(), out.size()));

    // The program saves its settings at every start, mostly unchanged: a
    // store the file already holds is not written (and synced) again.
    if (holds(file, out))
        return true;
    if (!make_folders(file))
        return false;
    // Placed beside the target, because rename replaces a file in one step only within a file
    // system. The process id keeps two programs from writing the same temporary file.
    std::string temporary = file + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Synced before the rename; otherwise a crash could leave the final name on a file whose data
    // never reached the disk.
    bool ok = write_all(fd, out) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write, and its own error counts as
    // well.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is made durable with the folder.
    std::string folder =
        file.substr(0, file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/'));
    // A file name without a slash gives an empty folder, meaning the current directory. Failure to
    // open or sync it does not fail the save, as the new file is already in place.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace platform
