#pragma once
// The framework's bit buffer: demo recordings and the HTTP transfer's demo
// records are written and read through it. Bit n of the stream is bit (n mod 8),
// counted from the least significant, of byte n / 8; multi-byte integers are
// little-endian. Values of any width can be appended at any bit position.
// Reads past the end never fail: bytes come out as 0 and bit reads stop early.

#include <cstdint>
#include <string>
#include <vector>

namespace Kiln {

class Buffer
{
public:
    Buffer() = default;
    Buffer(const Buffer&) = default;
    Buffer& operator=(const Buffer&) = default;
    virtual ~Buffer() = default;

    // Empties the data and sets both positions and the size to 0.
    void Reset();
    // The data becomes a copy of the bytes and the size 8 × length; the read
    // and write positions are left as they are.
    void AssignBytes(const void* bytes, int length);

    void AppendByte(uint8_t value);
    // The low `count` bits of value, lowest first.
    void AppendBits(uint32_t value, int count);
    // A whole byte 1 or 0, not a single bit.
    void AppendFlag(bool value);
    void AppendInt32(uint32_t value);
    // A 16-bit length, then the characters. The reader takes the length as
    // signed, so texts longer than 32767 bytes keep their first 32767.
    void AppendString(const std::string& text);
    void AppendBytes(const void* bytes, int length);

    void ResetReadPosition() { m_readPos = 0; }
    uint8_t ReadByteValue();
    // Sign extension sets bits count..31 when the last bit read was 1.
    uint32_t ReadBits(int count, bool signExtend);
    bool ReadFlag() { return ReadByteValue() != 0; }
    uint32_t ReadInt32();
    void ReadBlock(void* destination, int length);
    std::string TakeString();

    uint8_t TakeByte() { return ReadByteValue(); }
    uint32_t TakeBits(int count, bool signExtend) { return ReadBits(count, signExtend); }

    // Null when the data is empty.
    const uint8_t* DataPointer() const { return m_data.empty() ? nullptr : m_data.data(); }
    int DataLength() const { return (m_bitCount + 7) / 8; }
    int BitCount() const { return m_bitCount; }
    bool ReadFinished() const { return m_readPos >= m_bitCount; }
    int ReadBitsLeft() const { return m_bitCount > m_readPos ? m_bitCount - m_readPos : 0; }

private:
    void RaiseBitCount();

    std::vector<uint8_t> m_data;
    int32_t m_bitCount = 0;
    int32_t m_readPos = 0;
    int32_t m_writePos = 0;
};

} // namespace Kiln
