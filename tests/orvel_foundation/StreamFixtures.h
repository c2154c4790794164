#pragma once
// Stream classes and helpers shared by the object stream tests.

#include "orvel/Factory.h"
#include "orvel/IStream.h"
#include "orvel/StreamLog.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/RefPtr.h"
#include "orvel/SharedPtrIo.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <streambuf>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

// A value and a name; version 2 added the name.
struct Leaf : orvel::io::Object
{
    static constexpr int version = 2;
    std::int32_t value = 0;
    std::string name;

    void write(orvel::io::OStream& s) const override
    {
        s.write_raw32(std::int32_t{version});
        s.write_raw32(value);
        s.write_string(name);
    }
    void read(orvel::io::IStream& s) override
    {
        const int v = orvel::io::read_version(s, "IO", version);
        s.read_raw32(value);
        if (v >= 2)
            s.read_string(name);
    }
};

// A node of a graph: engine-shared children (cycles allowed), a boost-shared
// leaf and a plain polymorphic member.
struct Node : orvel::io::Object
{
    std::int32_t value = 0;
    std::vector<orvel::RefPtr<Node>> children;
    boost::shared_ptr<Leaf> leaf;

    void write(orvel::io::OStream& s) const override
    {
        s.write_raw32(std::int32_t{0});
        s.write_raw32(value);
        s.write_count(children.size());
        for (const auto& child : children)
            orvel::io::write_ptr_refs(s, child);
        orvel::io::write_shared_ptr(s, leaf);
    }
    void read(orvel::io::IStream& s) override
    {
        orvel::io::read_version(s, "Node_IO", 0);
        s.read_raw32(value);
        const std::int32_t count = s.read_count();
        for (std::int32_t i = 0; i < count && s.good(); ++i) {
            orvel::RefPtr<Node> child;
            orvel::io::read_ptr_refs(s, child);
            children.push_back(child);
        }
        orvel::io::read_shared_ptr(s, leaf);
    }
};

// Consumes a different number of bytes than it wrote.
struct Liar : orvel::io::Object
{
    static inline int extra = 0; // > 0 reads more, < 0 reads less
    void write(orvel::io::OStream& s) const override
    {
        s.write_raw32(std::int32_t{0});
        s.write_raw32(std::int32_t{7});
        s.write_raw32(std::int32_t{8});
    }
    void read(orvel::io::IStream& s) override
    {
        std::int32_t v = 0;
        const int words = 3 + extra / 4;
        for (int i = 0; i < words; ++i)
            s.read_raw32(v);
    }
};

// A class no reader has a factory for.
struct Unknown : orvel::io::Object
{
    void write(orvel::io::OStream& s) const override
    {
        s.write_raw32(std::int32_t{0});
        s.write_string("unknown payload");
    }
    void read(orvel::io::IStream&) override {}
};

inline const char* const leaf_name = "class fixtures::Leaf";
inline const char* const node_name = "struct fixtures::Node";

// Breaks every cycle of a graph read back, so the test leaves nothing behind.
inline void unlink(const orvel::RefPtr<Node>& root)
{
    std::vector<orvel::RefPtr<Node>> pending{root};
    std::vector<orvel::RefPtr<Node>> all;
    while (!pending.empty()) {
        orvel::RefPtr<Node> n = pending.back();
        pending.pop_back();
        if (!n)
            continue;
        bool seen = false;
        for (auto& a : all)
            seen = seen || a.get() == n.get();
        if (seen)
            continue;
        all.push_back(n);
        for (auto& c : n->children)
            pending.push_back(c);
    }
    for (auto& n : all)
        n->children.clear();
}

// Every message of the streams, for assertions.
struct LogCapture
{
    std::vector<std::pair<std::string, std::string>> lines; // channel, text
    LogCapture()
    {
        orvel::io::set_stream_log_sink(
            [this](orvel::io::StreamLogSeverity, const std::string& channel, const std::string& text) {
                lines.emplace_back(channel, text);
            });
    }
    ~LogCapture() { orvel::io::set_stream_log_sink({}); }
    bool has(const std::string& text) const
    {
        for (const auto& l : lines)
            if (l.second == text)
                return true;
        return false;
    }
};

// Hands out its bytes a few at a time (no get area longer than `step`), and
// may claim more bytes ahead than it holds: the typed reads must not trust
// that claim, nor need a get area at all. Seeks stay within the bytes.
class TricklingBuf : public std::streambuf
{
public:
    TricklingBuf(std::string bytes, std::streamsize step, bool overclaim)
        : bytes_(std::move(bytes)), step_(step), overclaim_(overclaim)
    {
        setg(bytes_.data(), bytes_.data(), bytes_.data());
    }

protected:
    int_type underflow() override
    {
        char* at = egptr();
        char* end = bytes_.data() + bytes_.size();
        if (at == end)
            return traits_type::eof();
        setg(bytes_.data(), at, std::min(end, at + step_));
        return traits_type::to_int_type(*gptr());
    }
    std::streamsize showmanyc() override { return overclaim_ ? 1000 : egptr() - gptr(); }
    // Moves within the bytes (from the start or the current position); the
    // get area starts empty there.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        const off_type from = direction == std::ios_base::beg ? 0 : off_type(gptr() - bytes_.data());
        if (direction == std::ios_base::end || from + offset < 0 || from + offset > off_type(bytes_.size()))
            return pos_type(off_type(-1));
        if (offset != 0 || direction != std::ios_base::cur)
            setg(bytes_.data(), bytes_.data() + from + offset, bytes_.data() + from + offset);
        return pos_type(from + offset);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }

private:
    std::string bytes_;
    std::streamsize step_;
    bool overclaim_;
};

// No get area at all: every byte comes through uflow, so typed reads take
// the buffer's block read, the reference of the other paths. Seeks stay
// within the bytes.
class UnbufferedBuf : public std::streambuf
{
public:
    explicit UnbufferedBuf(std::string bytes) : bytes_(std::move(bytes)) {}

protected:
    int_type underflow() override
    {
        return at_ < bytes_.size() ? traits_type::to_int_type(bytes_[at_]) : traits_type::eof();
    }
    int_type uflow() override
    {
        return at_ < bytes_.size() ? traits_type::to_int_type(bytes_[at_++]) : traits_type::eof();
    }
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        const off_type from = direction == std::ios_base::beg ? 0 : off_type(at_);
        if (direction == std::ios_base::end || from + offset < 0 || from + offset > off_type(bytes_.size()))
            return pos_type(off_type(-1));
        at_ = std::size_t(from + offset);
        return pos_type(from + offset);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

// Little-endian bytes of a 32-bit value.
inline std::string le32(std::uint32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

} // namespace fixtures
