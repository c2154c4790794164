#include "orvel/ErrorInfo.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"

#include "orvel_foundation/StreamFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace orvel::io;
using fixtures::le32;

namespace {

// A buffer that cannot tell or move its position.
class UnseekableBuf : public std::stringbuf
{
protected:
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(-1);
    }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }
};

std::string body_of(const std::string& bytes)
{
    return bytes.substr(21);
}

} // namespace

TEST(Stream, HeaderIsTextAndFlagsWord)
{
    std::stringbuf buf;
    OStream out(&buf);
    out.write_header();
    EXPECT_EQ(buf.str(), std::string("orvel::io::Stream") + le32(2));

    UnseekableBuf plain;
    OStream unseekable(&plain);
    unseekable.write_header();
    EXPECT_EQ(plain.str(), std::string("orvel::io::Stream") + le32(0));
    EXPECT_EQ(unseekable.flags() & Stream::flag_lengths, 0u);
}

TEST(Stream, ValueEncodingsAreLittleEndianWithoutPadding)
{
    std::stringbuf buf;
    OStream out(&buf);
    out.write_header();
    out.write_raw32(std::int32_t{-2});
    out.write_bool(true);
    out.write_raw16(std::int16_t{0x1234});
    out.write_float(1.0f);
    struct Point
    {
        std::int32_t x, y;
    } point{1, -1};
    out.write_value(point);
    out.write_string(std::string("ab"));
    out.write_wstring(std::wstring(L"\x0444z"));
    write_strings(out, {"x", ""});
    std::map<std::string, std::string> map{{"k", "v"}};
    write_string_map(out, map);
    ASSERT_EQ(out.state(), 0u);

    const std::string expected = le32(0xFFFFFFFE) + std::string("\x01", 1) + std::string("\x34\x12", 2) +
                                 le32(0x3F800000) + le32(1) + le32(0xFFFFFFFF) + le32(2) + "ab" + le32(2) +
                                 std::string("\x44\x04z\0", 4) + le32(2) + le32(1) + "x" + le32(0) + le32(1) +
                                 le32(1) + "k" + le32(1) + "v";
    EXPECT_EQ(body_of(buf.str()), expected);

    IStream in(&buf);
    in.read_header();
    std::int32_t i = 0;
    bool b = false;
    std::int16_t s = 0;
    float f = 0;
    Point p{};
    std::string text;
    std::wstring wide;
    std::vector<std::string> strings;
    std::map<std::string, std::string> read_map;
    in.read_raw32(i);
    in.read_bool(b);
    in.read_raw16(s);
    in.read_float(f);
    in.read_value(p);
    in.read_string(text);
    in.read_wstring(wide);
    read_strings(in, strings);
    read_string_map(in, read_map);
    EXPECT_EQ(in.state(), 0u);
    EXPECT_EQ(i, -2);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(p.y, -1);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(wide, std::wstring(L"\x0444z"));
    EXPECT_EQ(strings, (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(read_map, map);
}

TEST(Stream, ReadingRulesForLengthsAndCounts)
{
    // A string length of -1 reads empty; the count escape -2 is followed by the count.
    std::stringbuf buf(le32(0xFFFFFFFF) + le32(0) + le32(0xFFFFFFFE) + le32(3) + le32(1) + "a" + le32(1) +
                       "b" + le32(0) + le32(0xFFFFFFFE) + le32(1));
    IStream in(&buf);
    std::string s = "old";
    in.read_string(s);
    EXPECT_EQ(s, "");
    in.read_string(s);
    EXPECT_EQ(s, "");
    std::vector<std::string> v;
    read_strings(in, v);
    EXPECT_EQ(v, (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(in.state(), 0u);
    // The set reader does not take the escape.
    std::set<std::string> set;
    read_string_set(in, set);
    EXPECT_TRUE(in.has_failed());
}

TEST(Stream, HostileLengthsFailWithoutHugeAllocations)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool as_vector;
    };
    const Case cases[] = {
        {"string length 2G with 4 bytes behind", le32(0x7FFFFFFF) + "abcd", false},
        {"negative string length", le32(0xFFFFFFF0) + "abcd", false},
        {"vector count 2G of strings", le32(0x7FFFFFF0) + le32(1) + "a", true},
        {"escaped negative count", le32(0xFFFFFFFE) + le32(0xFFFFFFFE), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringbuf buf(c.bytes);
        IStream in(&buf);
        in.set_exceptions(Stream::no_buffer | Stream::failed | Stream::skipped);
        std::vector<std::string> v;
        std::string s;
        try {
            if (c.as_vector)
                read_strings(in, v);
            else
                in.read_string(s);
            ADD_FAILURE() << "no failure";
        } catch (const orvel::io::Failure& failure) {
            EXPECT_NE(std::string(failure.what()), "");
        }
        EXPECT_TRUE(in.has_failed());
    }
}

TEST(Stream, StateRulesOfTypedReadsAndWrites)
{
    std::stringbuf buf;
    OStream out(&buf);
    out.set_state(Stream::failed);
    out.write_raw32(std::int32_t{5});
    EXPECT_EQ(buf.str(), "");
    EXPECT_EQ(out.state(), Stream::failed);

    std::stringbuf in_buf(le32(9));
    IStream in(&in_buf);
    in.set_state(Stream::failed);
    std::int32_t v = 3;
    in.read_raw32(v);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(in.state(), Stream::failed);
    EXPECT_THROW(in.set_exceptions(Stream::failed), orvel::io::Failure);

    // Bit 8 alone is still good.
    IStream skipped(&in_buf);
    skipped.set_state(Stream::skipped);
    skipped.read_raw32(v);
    EXPECT_EQ(v, 9);

    // A short read sets 6 and leaves the value.
    std::stringbuf short_buf(std::string("\x01\x02", 2));
    IStream short_in(&short_buf);
    v = 3;
    short_in.read_raw32(v);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(short_in.state(), Stream::short_transfer | Stream::failed);

    IStream no_buffer(nullptr);
    EXPECT_EQ(no_buffer.state(), Stream::no_buffer);
    EXPECT_EQ(no_buffer.tell(), -1);
}

TEST(Stream, HeaderProbeAndLegacyStreams)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::uint32_t mask;
        bool legacy;
        std::uint32_t flags;
        std::int32_t first_word; // read after the header; -1 when nothing
        bool throws;
    };
    const std::string header = "orvel::io::Stream";
    const Case cases[] = {
        {"current with lengths", header + le32(2) + le32(7), 13, false, 2, 7, false},
        {"current without lengths, extra flag bits kept", header + le32(0x10) + le32(7), 13, false, 0x10, 7,
         false},
        {"no header", le32(7), 13, true, 0, 7, false},
        {"first four letters then other text", "orve" + le32(7) + std::string(9, 'x'), 0, true, 0, 0x6576726F,
         false},
        {"first four letters and nothing more, mask 0", "orve", 0, true, 0, 0x6576726F, false},
        {"first four letters and nothing more, mask 13", "orve", 13, true, 0, -1, true},
        {"truncated flags word, mask 0", header + "\x02", 0, true, 0, 0x6576726F, false},
        {"empty", "", 0, true, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringbuf buf(c.bytes);
        IStream in(&buf);
        in.set_exceptions(c.mask);
        if (c.throws) {
            EXPECT_THROW(in.read_header(), orvel::io::Failure);
            continue;
        }
        in.read_header();
        EXPECT_EQ(in.flags(), c.flags);
        EXPECT_EQ(in.state(), 0u);
        std::int32_t word = -1;
        in.set_exceptions(0);
        in.read_raw32(word);
        EXPECT_EQ(word, c.first_word);
        if (c.first_word == -1) {
            EXPECT_EQ(in.state(), Stream::short_transfer | Stream::failed);
        }
    }
}

TEST(Stream, FailureTextNamesTheBufferOrTheGivenContext)
{
    std::stringbuf buf;
    IStream in(&buf);
    try {
        in.throw_failure_(nullptr);
    } catch (const orvel::io::Failure& failure) {
        EXPECT_STREQ(failure.what(), "i/o error ('class std::basic_stringbuf<char,struct "
                                     "std::char_traits<char>,class std::allocator<char> >')");
    }
    orvel::TextualErrorInfo info("cannot open", "save.dat");
    try {
        in.throw_failure_(&info);
    } catch (const orvel::io::Failure& failure) {
        EXPECT_STREQ(failure.what(), "cannot open ('save.dat')");
    }
}
