/*
 * Pins the bit layout of the buffer by appending values and comparing the raw bytes, then reading
 * them back. Appends and reads keep separate positions, so a test writes first and then takes the
 * values out in the same order. The remaining cases cover the borders: reads past the end, sign
 * extension, and lengths that do not fit the string's 16-bit field.
 */
#include "kiln/base/Buffer.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Bytes(const Kiln::Buffer& b)
{
    return std::vector<uint8_t>(b.DataPointer(), b.DataPointer() + b.DataLength());
}

TEST(Buffer, UnalignedByteStraddlesTwoBytes)
{
    Kiln::Buffer b;
    b.AppendBits(5, 3);
    b.AppendByte(0xFF);
    // Bits fill each byte from the lowest up: 0xFF << 3 | 5 gives 0xFD, and the three bits left
    // over become 0x07.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xFD, 0x07}));
    EXPECT_EQ(b.BitCount(), 11);

    EXPECT_EQ(b.ReadBits(3, false), 5u);
    EXPECT_EQ(b.ReadByteValue(), 0xFF);
    EXPECT_TRUE(b.ReadFinished());
}

TEST(Buffer, StringsFlagsAndIntegersRoundTrip)
{
    Kiln::Buffer b;
    b.AppendString("abc");
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{3, 0, 97, 98, 99}));
    b.AppendFlag(true);
    // Five string bytes plus one flag bit: a byte that is only begun already counts in the length.
    EXPECT_EQ(b.DataLength(), 6);
    b.AppendBits(1, 1);
    b.AppendInt32(0x12345678);
    b.AppendString("");

    EXPECT_EQ(b.TakeString(), "abc");
    EXPECT_TRUE(b.ReadFlag());
    EXPECT_EQ(b.ReadBits(1, false), 1u);
    EXPECT_EQ(b.ReadInt32(), 0x12345678u);
    EXPECT_EQ(b.TakeString(), "");
    EXPECT_TRUE(b.ReadFinished());

    Kiln::Buffer copy;
    const uint8_t abc[] = {3, 0, 97, 98, 99};
    copy.AssignBytes(abc, 5);
    EXPECT_EQ(copy.BitCount(), 40);
    EXPECT_EQ(copy.TakeString(), "abc");
}

TEST(Buffer, ReadsPastTheEndGiveZerosAndStop)
{
    Kiln::Buffer b;
    EXPECT_EQ(b.DataPointer(), nullptr);
    EXPECT_EQ(b.ReadByteValue(), 0);
    EXPECT_EQ(b.ReadBits(8, true), 0u);

    const uint8_t two[] = {0xA5, 0x3C};
    b.AssignBytes(two, 2);
    b.ReadBits(4, false);
    // Position 4: high nibble of byte 0 low, low nibble of byte 1 high.
    EXPECT_EQ(b.ReadByteValue(), 0xCA);
    // (12 + 7) / 8 = 2 is not below 2 bytes: 0, and the position stays.
    EXPECT_EQ(b.ReadByteValue(), 0);
    // The position is still 12, so four real bits (the 3 of 0x3C) are read and the other four come
    // back as zeros.
    EXPECT_EQ(b.ReadBits(8, false), 0x3u);

    // Filled with nines so that the zeros expected in the last two bytes must have been written by
    // ReadBlock.
    uint8_t block[4] = {9, 9, 9, 9};
    b.ResetReadPosition();
    b.ReadBlock(block, 4);
    EXPECT_EQ(block[0], 0xA5);
    EXPECT_EQ(block[1], 0x3C);
    EXPECT_EQ(block[2], 0);
    EXPECT_EQ(block[3], 0);
}

TEST(Buffer, SignExtensionAndNegativeStringLength)
{
    Kiln::Buffer b;
    // Bits 1, 0, 1, 1, first read first: 13, extended from bit 3.
    b.AppendBits(0b1101, 4);
    EXPECT_EQ(b.ReadBits(4, true), 0xFFFFFFFDu);
    b.ResetReadPosition();
    EXPECT_EQ(b.ReadBits(4, false), 13u);

    Kiln::Buffer neg;
    // The length field 0xFFFF is -1 as a signed 16-bit number, which gives an empty string.
    const uint8_t bytes[] = {0xFF, 0xFF, 'x'};
    neg.AssignBytes(bytes, 3);
    EXPECT_EQ(neg.TakeString(), "");

    b.Reset();
    EXPECT_EQ(b.BitCount(), 0);
    EXPECT_EQ(b.DataPointer(), nullptr);
}

TEST(Buffer, LongStringKeepsItsLengthFieldTrue)
{
    Kiln::Buffer b;
    b.AppendString(std::string(70000, 'q'));
    // 70000 is limited to 32767, the largest signed 16-bit length, and only that many characters
    // are stored. Cutting 70000 to 16 bits would leave 4464 in the field and put later reads out
    // of step.
    EXPECT_EQ(b.DataLength(), 2 + 32767);
    EXPECT_EQ(b.TakeString().size(), 32767u);
}

} // namespace
