/*
 * Checks how shader keys and the shader dictionary are written, read back and ordered, and what a
 * new Device sets up for shaders. The helpers turn a dictionary into a byte string and back, so
 * tests can compare, cut or alter the bytes between the two steps.
 */
#include "d3d/Device.h"
#include "d3d/Shaders.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace orvel::g::d3d;
using orvel::io::IStream;
using orvel::io::OStream;

namespace {

// Sets the most and the least significant value of the ordering, so a test can show which one
// decides.
ShaderType key(uint32_t first, uint32_t last = 0)
{
    ShaderType t;
    t.single[0] = first;
    t.row2[1] = last;
    return t;
}

std::string written(const ShadersDictionary& d)
{
    std::stringbuf buf;
    OStream out(&buf);
    d.write(out);
    EXPECT_TRUE(out.good());
    return buf.str();
}

void read_into(ShadersDictionary& d, const std::string& bytes)
{
    std::stringbuf buf(bytes);
    IStream in(&buf);
    d.read(in);
}

} // namespace

TEST(Shaders, TypeFormAndOrder)
{
    ShaderType t = key(7, 0xFFFFFFFF);
    t.row8[3] = 5;
    std::stringbuf buf;
    OStream out(&buf);
    t.write(out);
    std::string bytes = buf.str();
    // One leading byte and fifteen 32-bit values, low byte first: 1 + 15 * 4 = 61. The row8 values
    // start at byte 21, so row8[3] lies at 21 + 12.
    ASSERT_EQ(bytes.size(), 61u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 7);
    EXPECT_EQ(uint8_t(bytes[21 + 12]), 5);
    EXPECT_EQ(uint8_t(bytes[60]), 0xFF);
    std::stringbuf back(bytes);
    IStream in(&back);
    ShaderType r;
    r.read(in);
    EXPECT_EQ(r, t);

    // The values compare as unsigned; as signed numbers 0xFFFFFFFF would be -1 and come first.
    EXPECT_TRUE(key(0, 1) < key(0, 0xFFFFFFFF));
    EXPECT_FALSE(key(0, 0xFFFFFFFF) < key(0, 1));
    EXPECT_TRUE(key(0, 0xFFFFFFFF) < key(1, 0));
}

TEST(Shaders, EmptyDictionaryAndReplacement)
{
    ShadersDictionary empty;
    // A leading byte and a four-byte count of zero.
    EXPECT_EQ(written(empty), std::string(5, '\0'));
    ShadersDictionary d;
    d.entries[key(1)].reset(new ShaderPair);
    // Reading replaces the old entries rather than adding to them.
    read_into(d, written(empty));
    EXPECT_TRUE(d.entries.empty());
}

TEST(Shaders, SharingSurvivesAndShortStreamsKeepWhatWasRead)
{
    ShadersDictionary d;
    boost::shared_ptr<ShaderPair> shared(new ShaderPair);
    d.entries[key(2)] = shared;
    d.entries[key(1)] = shared;
    d.entries[key(3)].reset(new ShaderPair);
    const std::string bytes = written(d);

    ShadersDictionary r;
    read_into(r, bytes);
    ASSERT_EQ(r.entries.size(), 3u);
    // Keys that shared one pair before writing share one again, and the separate pair stays
    // separate.
    EXPECT_EQ(r.entries[key(1)], r.entries[key(2)]);
    EXPECT_NE(r.entries[key(1)], r.entries[key(3)]);
    ASSERT_TRUE(r.entries[key(3)]);

    // Three entries promised, the stream ends inside the second.
    const std::string second_start = written([&] {
        ShadersDictionary one;
        one.entries[key(1)] = shared;
        return one;
    }());
    ShadersDictionary cut;
    // A dictionary with one entry is as long as the header and the first entry together, so 20
    // bytes more end inside the second.
    read_into(cut, bytes.substr(0, second_start.size() + 20));
    EXPECT_EQ(cut.entries.size(), 1u);

    // A hostile count reads only what is there.
    std::string huge = bytes;
    // Bytes 1 to 4 hold the entry count.
    huge[1] = huge[2] = huge[3] = huge[4] = char(0xFF);
    ShadersDictionary many;
    read_into(many, huge);
    EXPECT_EQ(many.entries.size(), 3u);
}

TEST(Shaders, TheDeviceMakesItsProcessorAndDictionary)
{
    Device device;
    const auto& p = device.shaders_processor();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bones.size(), 48u);
    ASSERT_EQ(p->states.size(), 1u);
    EXPECT_EQ(p->states[0].processor, p.get());
    EXPECT_EQ(p->states[0].device, &device);
    EXPECT_TRUE(p->flags.none());
    EXPECT_EQ(p->value, 1);
    EXPECT_TRUE(device.shaders_dictionary().entries.empty());
    EXPECT_STREQ(shader_parameters[19].declaration, "bones[48]");
    // 48 bones of 4 registers take 192, so the array fills registers 64 to 255.
    EXPECT_EQ(shader_parameters[19].first_register + 48 * 4 - 1, 255);
}
