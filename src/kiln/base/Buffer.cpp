/*
 * Packs values into a byte vector at any bit offset and unpacks them again. Writing and reading
 * advance separate positions over the same bytes, and the bit count follows the furthest write.
 * Integers, strings and blocks are built from the single-byte calls, so they work at unaligned
 * positions too. The stream holds no type marks, so a reader must ask for the same widths in the
 * same order as the writer.
 */
#include "kiln/base/Buffer.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

void Buffer::Reset()
{
    m_data.clear();
    m_bitCount = 0;
    m_readPos = 0;
    m_writePos = 0;
}

void Buffer::AssignBytes(const void* bytes, int length)
{
    // A negative length counts as 0 and leaves the buffer empty.
    length = std::max(length, 0);
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    m_data.assign(p, p + length);
    m_bitCount = length * 8;
}

void Buffer::RaiseBitCount()
{
    // The size only grows here: overwriting bytes inside the data leaves the bit count as it was.
    if (m_writePos > m_bitCount)
        m_bitCount = m_writePos;
}

// Appends land at the write position. In a buffer that is only appended to,
// that is the end of the data; after AssignBytes with a write position inside
// the data the bytes there are overwritten instead of growing past them.
void Buffer::AppendByte(uint8_t value)
{
    int shift = m_writePos % 8;
    size_t byte = static_cast<size_t>(m_writePos / 8);
    if (shift == 0) {
        if (byte < m_data.size())
            m_data[byte] = value;
        else
            m_data.push_back(value);
    } else {
        // The value straddles two bytes. At write position 3, 0xFF puts its low five bits into
        // this byte as 0xF8 and its upper three into the next as 0x07.
        m_data[byte] |= static_cast<uint8_t>(value << shift);
        uint8_t high = static_cast<uint8_t>(value >> (8 - shift));
        if (byte + 1 < m_data.size())
            m_data[byte + 1] = high;
        else
            m_data.push_back(high);
    }
    m_writePos += 8;
    RaiseBitCount();
}

void Buffer::AppendBits(uint32_t value, int count)
{
    for (int i = 0; i < count && i < 32; ++i) {
        size_t byte = static_cast<size_t>(m_writePos / 8);
        // A fresh byte starts as zero because the loop only sets bits and skips over the 0 bits of
        // the value.
        if (m_writePos % 8 == 0 && byte >= m_data.size())
            m_data.push_back(0);
        if (value & (1u << i))
            m_data[byte] |= static_cast<uint8_t>(1u << (m_writePos % 8));
        ++m_writePos;
    }
    RaiseBitCount();
}

void Buffer::AppendFlag(bool value)
{
    AppendByte(value ? 1 : 0);
}

void Buffer::AppendInt32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        AppendByte(static_cast<uint8_t>(value >> (8 * i)));
}

void Buffer::AppendString(const std::string& text)
{
    size_t length = std::min<size_t>(text.size(), 0x7FFF);
    AppendByte(static_cast<uint8_t>(length & 0xFF));
    AppendByte(static_cast<uint8_t>(length >> 8));
    AppendBytes(text.data(), static_cast<int>(length));
}

void Buffer::AppendBytes(const void* bytes, int length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (int i = 0; i < length; ++i)
        AppendByte(p[i]);
}

uint8_t Buffer::ReadByteValue()
{
    // Rounding up demands the second byte as well when the position is unaligned: position 3 gives
    // (3 + 7) / 8 = 1, so byte 1 must exist. A refused read leaves the position where it is.
    if (m_readPos < 0 || static_cast<size_t>((m_readPos + 7) / 8) >= m_data.size())
        return 0;
    size_t byte = static_cast<size_t>(m_readPos / 8);
    int shift = m_readPos % 8;
    uint8_t value = m_data[byte];
    if (shift != 0)
        value = static_cast<uint8_t>((m_data[byte] >> shift) | (m_data[byte + 1] << (8 - shift)));
    m_readPos += 8;
    return value;
}

uint32_t Buffer::ReadBits(int count, bool signExtend)
{
    uint32_t result = 0;
    int lastBit = 0;
    for (int k = 0; k < count && k < 32; ++k) {
        size_t byte = static_cast<size_t>(m_readPos / 8);
        if (m_readPos < 0 || byte >= m_data.size())
            break;
        lastBit = (m_data[byte] >> (m_readPos % 8)) & 1;
        if (lastBit)
            result |= 1u << k;
        ++m_readPos;
    }
    // Three bits 101 read as 5 and extend to 0xFFFFFFFD, which is -3. A full 32 bits need no
    // extension, and shifting by 32 would be undefined.
    if (signExtend && count < 32 && lastBit)
        result |= ~0u << count;
    return result;
}

uint32_t Buffer::ReadInt32()
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(ReadByteValue()) << (8 * i);
    return value;
}

void Buffer::ReadBlock(void* destination, int length)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int i = 0; i < length; ++i)
        out[i] = ReadByteValue();
}

std::string Buffer::TakeString()
{
    int lo = ReadByteValue();
    int hi = ReadByteValue();
    // A stored length of 0x8000 or more turns negative, so the loop does not run and the text is
    // empty.
    int16_t length = static_cast<int16_t>(lo | (hi << 8));
    std::string text;
    for (int i = 0; i < length; ++i)
        text.push_back(static_cast<char>(ReadByteValue()));
    return text;
}

} // namespace Kiln
