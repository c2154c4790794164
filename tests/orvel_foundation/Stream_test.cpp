/*
 * Checks the byte format and the error rules of the orvel::io streams against in-memory buffers.
 * Expected bytes are spelled out with le32, so an encoding mistake made alike by writer and reader
 * still shows. The earlier tests put a stream over a std::streambuf, make typed calls in the order
 * of the bytes, and compare values and the state word. The last test compares whole transcripts of
 * a read instead: values taken singly from an unbuffered source are the reference for block reads
 * and for other kinds of buffer.
 */
#include "orvel/ErrorInfo.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"

#include "orvel_foundation/StreamFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

using namespace orvel::io;
using fixtures::le32;
using fixtures::TricklingBuf;
using fixtures::UnbufferedBuf;

namespace {

// A buffer that cannot tell or move its position.
class UnseekableBuf : public std::stringbuf
{
protected:
    // Returning pos_type(-1) is how a std::streambuf reports a failed seek. Writing still works
    // through the base class, so the header can be inspected with str(); its flags word is then
    // expected to be 0 instead of 2.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(-1);
    }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }
};

// Drops the header: 17 characters of text plus a 4-byte flags word make 21. On anything shorter
// than that substr throws std::out_of_range, so the bytes must come from a stream whose header was
// written.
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
    // The hex escape stops at z, which is no hex digit, so the string has two characters. It is
    // expected as a count of 2 and then two 16-bit units: the length counts characters, not bytes.
    out.write_wstring(std::wstring(L"\x0444z"));
    write_strings(out, {"x", ""});
    std::map<std::string, std::string> map{{"k", "v"}};
    write_string_map(out, map);
    ASSERT_EQ(out.state(), 0u);

    // The explicit sizes matter where a piece holds a zero byte: without the 4, the wide text
    // would lose its last byte. Containers are a count followed by their strings, each with its
    // own length, and a map entry is key, then value.
    const std::string expected = le32(0xFFFFFFFE) + std::string("\x01", 1) + std::string("\x34\x12", 2) +
                                 le32(0x3F800000) + le32(1) + le32(0xFFFFFFFF) + le32(2) + "ab" + le32(2) +
                                 std::string("\x44\x04z\0", 4) + le32(2) + le32(1) + "x" + le32(0) + le32(1) +
                                 le32(1) + "k" + le32(1) + "v";
    EXPECT_EQ(body_of(buf.str()), expected);

    // A stringbuf keeps separate read and write positions, so this reader starts at the first byte
    // and has to take the header first. The body carries no type marks, so the reads must repeat
    // the order of the writes.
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
    // Starting from a non-empty string shows that length -1 clears the target and does not just
    // leave it alone.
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
    // The bytes left are -2 and 1. read_strings would take them as an escaped count of 1; here -2
    // is itself the count, and the read fails.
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
    // 0xFFFFFFF0 is -16, so it is not the accepted -1. The vector count promises over two billion
    // strings while a single "a" follows. In the last case the escape is followed by -2 again,
    // which is not accepted as a count.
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
            // Reached only when the reader returned normally. The handler takes Failure alone, so
            // a std::bad_alloc or std::length_error from sizing the container would escape it and
            // fail the test.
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
    // On a failed stream a typed write must neither reach the buffer nor add state bits.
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
    // The failed bit is already set, so enabling it in the mask throws at once, as
    // std::basic_ios::exceptions does.
    EXPECT_THROW(in.set_exceptions(Stream::failed), orvel::io::Failure);

    // Bit 8 alone is still good.
    IStream skipped(&in_buf);
    skipped.set_state(Stream::skipped);
    // This works on the buffer shared with the failed reader above, whose read must have consumed
    // nothing for the 9 to be still there.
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
    // 0x6576726F is "orve" read as a little-endian word, so a legacy stream must be back at its
    // first byte after the probe. With "orve" alone the probe matches, wants more and runs short.
    // That sets 6, and 6 & 13 is 4, so mask 13 throws while mask 0 lets the stream count as
    // legacy.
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
        // A probe that ran out of input, as with "orve" under mask 0, must not leave its failure
        // bits behind.
        EXPECT_EQ(in.state(), 0u);
        std::int32_t word = -1;
        // With exceptions off, a read past the end shows in the state. For the empty input the
        // word stays -1.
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
        // Without an error info the text is general and names the buffer's class, in the spelling
        // MSVC gives the type.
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

namespace {

// The fields take 10 bytes and alignment adds 2 at the end. The transcripts print fields only, so
// padding never affects a comparison.
struct Record
{
    std::int32_t a;
    float b;
    std::int16_t c;
};

// What a stream of `bytes` reads: each case reads a few values one by one,
// then a block of records, then one more value; the values, the stream's
// state, its position and the failure (if the mask makes it throw).
std::string read_all(std::streambuf& buf, bool blocks, std::uint32_t mask)
{
    IStream in(&buf);
    in.set_exceptions(mask);
    // Asked once, the position is counted by the stream from then on.
    std::string out = "from " + std::to_string(in.tell()) + ": ";
    std::int32_t first = -1;
    std::int16_t second = -1;
    bool flag = false;
    // The record already present shows that a block read appends: the single reads push behind it,
    // so read_values must keep it first.
    std::vector<Record> records(1, Record{7, 7.5f, 7});
    std::int32_t last = -1;
    try {
        in.read_raw32(first);
        in.read_bool(flag);
        in.read_raw16(second);
        if (blocks) {
            in.read_values(records, 5);
        } else {
            for (int i = 0; i < 5 && in.good(); ++i) {
                Record r{};
                in.read_value(r);
                // A record cut short is not stored, and the block read must drop it too. With 30
                // bytes of input, 7 go to the leading values and 23 hold one whole record and 11
                // bytes, so the vector ends with the records 7 and 100.
                if (in.good())
                    records.push_back(r);
            }
        }
        // Distinct starting values reveal which elements were overwritten. If the stream had
        // already failed without throwing, this part prints "1,1;2,2;3,3;".
        Record fixed[3] = {{1, 1.5f, 1}, {2, 2.5f, 2}, {3, 3.5f, 3}};
        if (blocks) {
            in.read_values(fixed, 3);
        } else {
            for (Record& r : fixed)
                in.read_value(r);
        }
        for (const Record& r : fixed)
            out += std::to_string(r.a) + "," + std::to_string(r.c) + ";";
        out += "at " + std::to_string(in.tell()) + ";";
        in.read_raw32(last);
    } catch (const orvel::Exception& e) {
        // The failure without the buffer's description, which names its class.
        const std::string what = e.what();
        // Reference and tested buffers are of different classes, so keeping the description would
        // make equal failures compare unequal.
        out += "threw " + what.substr(0, what.find(" ('")) + ";";
    }
    out += std::to_string(first) + " " + std::to_string(flag) + " " + std::to_string(second) + " " +
           std::to_string(last) + " |";
    for (const Record& r : records)
        out += " " + std::to_string(r.a) + "/" + std::to_string(r.b) + "/" + std::to_string(r.c);
    // Placed after the handler, so records, state and position are compared for reads that threw
    // as well.
    out += " state " + std::to_string(in.state()) + " at " + std::to_string(in.tell());
    return out;
}

} // namespace

// Values read from the buffer's memory a field at a time and records read a
// block at a time leave what reading each through the buffer's block read
// leaves: for every length the input is cut to, buffers that hold it all, a
// few bytes at a time or that claim more than they hold, with and without
// exceptions.
TEST(Stream, BlockAndBufferedReadsMatchReadingValueByValue)
{
    // Fields are appended one by one because the padding inside a Record has no defined value;
    // zeros are put in its place below.
    std::string bytes;
    for (int i = 0; i < 8; ++i) {
        Record r{100 + i, float(i) + 0.25f, std::int16_t(-i)};
        bytes.append(reinterpret_cast<const char*>(&r.a), 4);
        bytes.append(reinterpret_cast<const char*>(&r.b), 4);
        bytes.append(reinterpret_cast<const char*>(&r.c), 2);
    }
    static_assert(sizeof(Record) == 12);
    // Records are stored as their whole 12 bytes, padding included.
    std::string stored;
    for (size_t at = 0; at + 10 <= bytes.size(); at += 10)
        stored += bytes.substr(at, 10) + std::string(2, '\0');
    // The seven bytes feed the three leading reads: 0x04030201, true and 0x0605. They also put the
    // records at an odd offset. The full input is 7 + 8 * 12 = 103 bytes, which the 5 + 3 records
    // use up, so the final read runs short even when nothing is cut.
    stored = std::string("\x01\x02\x03\x04\x01\x05\x06", 7) + stored;
    for (size_t cut = 0; cut <= stored.size(); ++cut) {
        const std::string input = stored.substr(0, cut);
        for (std::uint32_t mask : {0u, Stream::failed}) {
            // Reading consumes a buffer, so the reference and every variant get a fresh one over
            // the same input.
            UnbufferedBuf reference_buf(input);
            const std::string expected = read_all(reference_buf, false, mask);
            for (bool blocks : {false, true}) {
                std::stringbuf whole(input);
                EXPECT_EQ(read_all(whole, blocks, mask), expected) << cut << " blocks " << blocks;
            }
            // Steps 1 and 3 are smaller than a four-byte field, 5 is smaller than a record, and 64
            // spans several records but not the full input.
            for (std::streamsize step : {1, 3, 5, 64})
                for (bool overclaim : {false, true}) {
                    TricklingBuf trickle(input, step, overclaim);
                    EXPECT_EQ(read_all(trickle, true, mask), expected) << cut << " " << step << overclaim;
                    TricklingBuf single(input, step, overclaim);
                    EXPECT_EQ(read_all(single, false, mask), expected) << cut << " " << step << overclaim;
                }
        }
    }
}
