/*
 * Converts load times and groups to and from a flat little-endian byte string. Reader walks the
 * bytes with one position and throws at the first value it cannot take; read_state_file catches
 * that and returns false with a reason. Writer appends values in the order the reader expects, so
 * a layout change has to be made on both sides and covered by the version numbers.
 */
#include "resources/StateFile.h"

#include <stdexcept>

#include "orvel/Object.h"

namespace orvel::resources {

namespace {

// Reads the little-endian values of the state file; every read past the end
// or of an impossible length throws, which ends the reading.
class Reader
{
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    uint64_t read_bytes(int count)
    {
        // pos_ never passes the end, so the subtraction cannot wrap.
        if (bytes_.size() - pos_ < static_cast<size_t>(count))
            throw std::runtime_error("the state file ends early");
        // The lowest byte comes first: 2c 01 00 00 gives 44 + (1 << 8) = 300. The step through
        // unsigned char keeps bytes from 0x80 up from being sign-extended over the higher ones.
        uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += count;
        return value;
    }
    int32_t int32() { return static_cast<int32_t>(static_cast<uint32_t>(read_bytes(4))); }
    uint64_t int64() { return read_bytes(8); }
    int32_t count()
    {
        const int32_t n = int32();
        if (n < 0)
            throw std::runtime_error("a negative count in the state file");
        return n;
    }
    std::string string()
    {
        // Read with int32 rather than count, because -1 is a legal length here.
        const int32_t n = int32();
        if (n == -1)
            return std::string();
        if (n < 0 || bytes_.size() - pos_ < static_cast<size_t>(n))
            throw std::runtime_error("a bad text length in the state file");
        std::string text = bytes_.substr(pos_, static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return text;
    }
    int32_t version(const char* block, int32_t max)
    {
        // Only versions above max are refused; lower ones are returned for the caller to branch
        // on.
        const int32_t v = int32();
        if (v > max)
            io::throw_newer_version(v, block, max);
        return v;
    }

private:
    const std::string& bytes_;
    size_t pos_ = 0;
};

class Writer
{
public:
    void bytes(uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            out_.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    void int32(int32_t value) { bytes(static_cast<uint32_t>(value), 4); }
    void int64(uint64_t value) { bytes(value, 8); }
    void string(const std::string& text)
    {
        // An empty text goes out as length 0; the -1 form is only read.
        int32(static_cast<int32_t>(text.size()));
        out_ += text;
    }
    std::string& result() { return out_; }

private:
    std::string out_;
};

void read_group(Reader& in, const std::string& entry_name, StateFileContent& content)
{
    const int32_t version = in.version("grm_group", 1);
    in.string(); // the block repeats the entry's name
    auto group = std::make_shared<Group>(entry_name);
    // Stored before its tables are read, so a group cut short keeps what it had.
    content.groups[entry_name] = group;
    const int32_t descs = in.count();
    for (int32_t i = 0; i < descs; ++i) {
        in.version("grm_group_resource_desc", 0);
        std::string kind = in.string();
        std::string path = in.string();
        std::string options = in.string();
        group->add_descriptor(GroupResourceDesc(kind, path, options));
    }
    // A version 0 block ends after its descriptors, so reading a count here would eat into the
    // next group.
    if (version > 0) {
        const int32_t delays = in.count();
        for (int32_t i = 0; i < delays; ++i) {
            std::string key = in.string();
            group->set_delay(key, in.int64());
        }
    }
}

} // namespace

bool read_state_file(const std::string& bytes, int32_t stamp, StateFileContent& content, std::string& error)
{
    Reader in(bytes);
    try {
        const int32_t version = in.version("grm_version", 1);
        // Version 0 carries no stamp and counts as stamp 0, so such a file is read only when the
        // caller asks for stamp 0.
        const int32_t file_stamp = version > 0 ? in.int32() : 0;
        // Another stamp is not a failure: the result is true, and neither table has been touched
        // yet.
        if (file_stamp != stamp)
            return true;
        content.load_times.clear();
        const int32_t times = in.count();
        for (int32_t i = 0; i < times; ++i) {
            std::string key = in.string();
            content.load_times[key] = in.int64();
        }
        // Cleared only after the load times were read whole; a failure among them leaves the
        // groups the caller passed in.
        content.groups.clear();
        const int32_t groups = in.count();
        for (int32_t i = 0; i < groups; ++i) {
            std::string name = in.string();
            read_group(in, name, content);
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "an unreadable state file";
    }
    return false;
}

std::string write_state_file(int32_t stamp, const std::map<std::string, uint64_t>& load_times,
                             const std::map<std::string, std::shared_ptr<Group>>& groups)
{
    Writer out;
    out.int32(1);
    out.int32(stamp);
    out.int32(static_cast<int32_t>(load_times.size()));
    for (const auto& entry : load_times) {
        out.string(entry.first);
        out.int64(entry.second);
    }
    out.int32(static_cast<int32_t>(groups.size()));
    for (const auto& entry : groups) {
        out.string(entry.first);
        out.int32(1);
        out.string(entry.second->name());
        // One copy supplies both the count and the entries, so the two agree even if another
        // thread adds a descriptor meanwhile.
        const auto descs = entry.second->descriptors();
        out.int32(static_cast<int32_t>(descs.size()));
        for (const auto& desc : descs) {
            out.int32(0);
            out.string(desc.kind);
            out.string(desc.path);
            out.string(desc.options);
        }
        const auto delays = entry.second->delays();
        out.int32(static_cast<int32_t>(delays.size()));
        for (const auto& delay : delays) {
            out.string(delay.first);
            out.int64(delay.second);
        }
    }
    // result() returns a reference, so without the move the whole buffer would be copied.
    return std::move(out.result());
}

} // namespace orvel::resources
