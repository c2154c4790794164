/*
 * Computes MD5 digests of input that arrives in pieces of whatever size. do_init sets the starting
 * state, do_update cuts the input into 64-byte blocks for transform, and do_finish pads the
 * message through do_update and writes out the digest. They share state_, block_ and bit_count_;
 * how many bytes wait in block_ is not stored but worked out from bit_count_. Each message needs
 * do_init first, because do_finish leaves state_ as the last block made it.
 */
#include "o/crypt/Md5.h"

#include <cstring>

namespace orvel {
namespace crypt {

namespace {

// One additive constant per step, picked by the last argument of MD5_STEP, which runs from 0 to 63
// through transform.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// n must lie in 1 to 31, since a shift by 32 is undefined; the steps use 4 to 23. Rotating
// 0x80000001 by 4 gives 0x18.
inline uint32_t rotate_left(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// The four rounds written out step by step, so that every message index,
// shift and constant is known to the compiler; the functions are the usual
// ones in forms that need fewer operations (G adds two disjoint parts).
#define MD5_STEP(f, a, b, c, d, k, s, i) a = b + rotate_left(a + f(b, c, d) + kSine[i] + x[k], s)
// Takes the bit of c where b is 1 and of d where b is 0: b=1100, c=1010, d=0110 gives 1010.
#define MD5_F(b, c, d) (d ^ (b & (c ^ d)))
// The two masked parts share no bit, so the addition never carries and equals an OR.
#define MD5_G(b, c, d) ((d & b) + (~d & c))
#define MD5_H(b, c, d) (b ^ c ^ d)
#define MD5_I(b, c, d) (c ^ (b | ~d))

} // namespace

void Md5::do_init()
{
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    bit_count_ = 0;
    std::memset(block_, 0, sizeof block_);
}

// Reads exactly 64 bytes and changes only state_; the callers keep bit_count_.
void Md5::transform(const uint8_t block[64])
{
    uint32_t x[16];
    // Words are built low byte first, whatever the host's byte order or the block's alignment: 01
    // 02 03 04 becomes 0x04030201.
    for (size_t i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    // The variables change places from step to step, which saves moving four values each time.
    MD5_STEP(MD5_F, a, b, c, d, 0, 7, 0);
    MD5_STEP(MD5_F, d, a, b, c, 1, 12, 1);
    MD5_STEP(MD5_F, c, d, a, b, 2, 17, 2);
    MD5_STEP(MD5_F, b, c, d, a, 3, 22, 3);
    MD5_STEP(MD5_F, a, b, c, d, 4, 7, 4);
    MD5_STEP(MD5_F, d, a, b, c, 5, 12, 5);
    MD5_STEP(MD5_F, c, d, a, b, 6, 17, 6);
    MD5_STEP(MD5_F, b, c, d, a, 7, 22, 7);
    MD5_STEP(MD5_F, a, b, c, d, 8, 7, 8);
    MD5_STEP(MD5_F, d, a, b, c, 9, 12, 9);
    MD5_STEP(MD5_F, c, d, a, b, 10, 17, 10);
    MD5_STEP(MD5_F, b, c, d, a, 11, 22, 11);
    MD5_STEP(MD5_F, a, b, c, d, 12, 7, 12);
    MD5_STEP(MD5_F, d, a, b, c, 13, 12, 13);
    MD5_STEP(MD5_F, c, d, a, b, 14, 17, 14);
    MD5_STEP(MD5_F, b, c, d, a, 15, 22, 15);
    // From here step i reads word (5i + 1) % 16; step 17 reads word 6.
    MD5_STEP(MD5_G, a, b, c, d, 1, 5, 16);
    MD5_STEP(MD5_G, d, a, b, c, 6, 9, 17);
    MD5_STEP(MD5_G, c, d, a, b, 11, 14, 18);
    MD5_STEP(MD5_G, b, c, d, a, 0, 20, 19);
    MD5_STEP(MD5_G, a, b, c, d, 5, 5, 20);
    MD5_STEP(MD5_G, d, a, b, c, 10, 9, 21);
    MD5_STEP(MD5_G, c, d, a, b, 15, 14, 22);
    MD5_STEP(MD5_G, b, c, d, a, 4, 20, 23);
    MD5_STEP(MD5_G, a, b, c, d, 9, 5, 24);
    MD5_STEP(MD5_G, d, a, b, c, 14, 9, 25);
    MD5_STEP(MD5_G, c, d, a, b, 3, 14, 26);
    MD5_STEP(MD5_G, b, c, d, a, 8, 20, 27);
    MD5_STEP(MD5_G, a, b, c, d, 13, 5, 28);
    MD5_STEP(MD5_G, d, a, b, c, 2, 9, 29);
    MD5_STEP(MD5_G, c, d, a, b, 7, 14, 30);
    MD5_STEP(MD5_G, b, c, d, a, 12, 20, 31);
    // Word (3i + 5) % 16; step 33 reads word 8.
    MD5_STEP(MD5_H, a, b, c, d, 5, 4, 32);
    MD5_STEP(MD5_H, d, a, b, c, 8, 11, 33);
    MD5_STEP(MD5_H, c, d, a, b, 11, 16, 34);
    MD5_STEP(MD5_H, b, c, d, a, 14, 23, 35);
    MD5_STEP(MD5_H, a, b, c, d, 1, 4, 36);
    MD5_STEP(MD5_H, d, a, b, c, 4, 11, 37);
    MD5_STEP(MD5_H, c, d, a, b, 7, 16, 38);
    MD5_STEP(MD5_H, b, c, d, a, 10, 23, 39);
    MD5_STEP(MD5_H, a, b, c, d, 13, 4, 40);
    MD5_STEP(MD5_H, d, a, b, c, 0, 11, 41);
    MD5_STEP(MD5_H, c, d, a, b, 3, 16, 42);
    MD5_STEP(MD5_H, b, c, d, a, 6, 23, 43);
    MD5_STEP(MD5_H, a, b, c, d, 9, 4, 44);
    MD5_STEP(MD5_H, d, a, b, c, 12, 11, 45);
    MD5_STEP(MD5_H, c, d, a, b, 15, 16, 46);
    MD5_STEP(MD5_H, b, c, d, a, 2, 23, 47);
    // Word 7i % 16; step 49 reads word 7.
    MD5_STEP(MD5_I, a, b, c, d, 0, 6, 48);
    MD5_STEP(MD5_I, d, a, b, c, 7, 10, 49);
    MD5_STEP(MD5_I, c, d, a, b, 14, 15, 50);
    MD5_STEP(MD5_I, b, c, d, a, 5, 21, 51);
    MD5_STEP(MD5_I, a, b, c, d, 12, 6, 52);
    MD5_STEP(MD5_I, d, a, b, c, 3, 10, 53);
    MD5_STEP(MD5_I, c, d, a, b, 10, 15, 54);
    MD5_STEP(MD5_I, b, c, d, a, 1, 21, 55);
    MD5_STEP(MD5_I, a, b, c, d, 8, 6, 56);
    MD5_STEP(MD5_I, d, a, b, c, 15, 10, 57);
    MD5_STEP(MD5_I, c, d, a, b, 6, 15, 58);
    MD5_STEP(MD5_I, b, c, d, a, 13, 21, 59);
    MD5_STEP(MD5_I, a, b, c, d, 4, 6, 60);
    MD5_STEP(MD5_I, d, a, b, c, 11, 10, 61);
    MD5_STEP(MD5_I, c, d, a, b, 2, 15, 62);
    MD5_STEP(MD5_I, b, c, d, a, 9, 21, 63);
    // Adding to the old state, modulo 2^32, chains this block to those before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5::do_update(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    // Must be read before bit_count_ grows. After 70 bytes it is 6.
    size_t used = static_cast<size_t>((bit_count_ / 8) % 64);
    bit_count_ += static_cast<uint64_t>(size) * 8;
    size_t i = 0;
    if (used > 0) {
        // Fills the block at most to its end: with 60 bytes waiting and 10 new ones, 4 are taken
        // and 6 remain.
        size_t take = 64 - used < size ? 64 - used : size;
        std::memcpy(block_ + used, data, take);
        i = take;
        if (used + take < 64)
            return;
        transform(block_);
    }
    for (; i + 64 <= size; i += 64)
        transform(data + i);
    // block_ is empty at this point, so the tail of at most 63 bytes goes to its start.
    if (i < size)
        std::memcpy(block_, data + i, size - i);
}

const uint8_t* Md5::do_finish()
{
    // Saved now because the padding below also passes through do_update and raises bit_count_.
    uint64_t bits = bit_count_;
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(bits >> (8 * i));
    size_t used = static_cast<size_t>((bits / 8) % 64);
    // Brings the length to 56 modulo 64, leaving 8 bytes for the bit count. 55 waiting bytes need
    // 1 byte of padding, 56 need 64, so at least the 0x80 is added and the table suffices.
    size_t pad = used < 56 ? 56 - used : 120 - used;
    static const uint8_t padding[64] = {0x80};
    do_update(padding, pad);
    // Completes the last block, so transform has run on everything before state_ is read.
    do_update(length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest_[i * 4 + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
    bit_count_ = 0;
    std::memset(block_, 0, sizeof block_);
    // Points into this object, so the bytes last only until the next do_finish or the object's
    // end.
    return digest_;
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

} // namespace crypt
} // namespace orvel
