// Field readers of saved blocks: raw bytes and 32-bit words read one field at
// a time, and what a field holds after the stream has failed.

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

using orvel::io::IStream;
using orvel::io::OStream;

// The fields of a typical saved block: version, reserved word, a float, a
// flag, a byte.
struct Block
{
    std::int32_t version = 0;
    std::int32_t reserved = 0;
    float speed = 1.0f;
    bool enabled = false;
    std::uint8_t kind = 0;
    std::uint32_t id = 0;
};

std::string written_block()
{
    std::stringbuf buffer;
    OStream out(&buffer);
    out.write_raw32(std::int32_t{3});
    out.write_raw32(std::int32_t{0});
    out.write_float(2.5f);
    out.write_raw8(std::uint8_t{2});
    out.write_raw8(std::uint8_t{7});
    out.write_raw32(std::uint32_t{0xDEADBEEF});
    return buffer.str();
}

void read_block(IStream& in, Block& block)
{
    in.read_raw32(block.version).read_raw32(block.reserved).read_raw32(block.speed);
    in.read_raw8(block.enabled).read_raw8(block.kind);
    in.read_raw32(block.id);
}

TEST(StreamFields, AWholeBlockReadsFieldByField)
{
    std::stringbuf buffer(written_block());
    IStream in(&buffer);
    Block block;
    read_block(in, block);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(block.version, 3);
    EXPECT_EQ(block.reserved, 0);
    EXPECT_EQ(block.speed, 2.5f);
    EXPECT_TRUE(block.enabled) << "any byte but 0 is true";
    EXPECT_EQ(block.kind, 7);
    EXPECT_EQ(block.id, 0xDEADBEEFu);
}

// A damaged file ends anywhere: every field the stream could not give keeps
// the value it was initialised with, so no indeterminate version decides
// what is read next.
TEST(StreamFields, FieldsPastTheEndOfADamagedStreamKeepTheirInitialValues)
{
    const std::string whole = written_block();
    const Block initial;
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        std::stringbuf buffer(whole.substr(0, length));
        IStream in(&buffer);
        Block block;
        read_block(in, block);
        EXPECT_FALSE(in.good());
        EXPECT_EQ(block.version, length >= 4 ? 3 : initial.version);
        EXPECT_EQ(block.reserved, initial.reserved);
        EXPECT_EQ(block.speed, length >= 12 ? 2.5f : initial.speed);
        EXPECT_EQ(block.enabled, length >= 13);
        EXPECT_EQ(block.kind, length >= 14 ? 7 : initial.kind);
        EXPECT_EQ(block.id, initial.id);
    }
}

TEST(StreamFields, AFailedStreamReadsNothingFurtherEvenWhenBytesFollow)
{
    std::stringbuf buffer(std::string("\x05\0\0\0\x06\0\0\0", 8));
    IStream in(&buffer);
    in.set_state(orvel::io::Stream::failed);
    std::int32_t version = -1;
    std::uint8_t byte = 9;
    bool flag = true;
    in.read_raw32(version).read_raw8(byte).read_raw8(flag);
    EXPECT_EQ(version, -1);
    EXPECT_EQ(byte, 9);
    EXPECT_TRUE(flag);
}

} // namespace
