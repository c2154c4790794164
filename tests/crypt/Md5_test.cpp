/*
 * Checks the MD5 class against two references: a plain implementation written out here, run on
 * random texts, and a table of known digests. Further tests feed one text in two pieces, start a
 * finished hash over, and call the hash's steps out of order. The order the hash needs is init,
 * then updates, then finish, after which the digest can be read again through value. Digests are
 * compared as lower-case hex, so a failure prints readable text. The last test covers the unique
 * id maker.
 */
#include "o/crypt/Md5.h"
#include "o/crypt/UniqueId.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string Hex(const uint8_t* digest, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 15]);
    }
    return out;
}

// Runs the class through its full cycle. The init call is needed because an update on a fresh hash
// throws.
std::string Md5Of(const std::string& text)
{
    orvel::crypt::Md5 md5;
    md5.init();
    md5.update(text.data(), text.size());
    return Hex(md5.finish(), md5.size());
}

// The digest in its plainest form, one loop over the 64 steps, against which
// the unrolled transform is compared.
std::string PlainMd5(const std::string& text)
{
    static const int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    // Entry i is the whole part of |sin(i + 1)| times 2^32. The sine stays below 1, so the product
    // fits in 32 bits: sin(1) = 0.84147... gives 0xd76aa478.
    uint32_t sine[64];
    for (int i = 0; i < 64; ++i)
        sine[i] = static_cast<uint32_t>(static_cast<uint64_t>(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    std::vector<uint8_t> message(text.begin(), text.end());
    uint64_t bits = static_cast<uint64_t>(text.size()) * 8;
    // One 0x80 byte, then zeros up to 56 modulo 64, leaves room for the eight length bytes. A text
    // of 55 bytes ends in one block of 64, while 56 bytes already need a second block: 57 is
    // padded to 120, and the length makes 128.
    message.push_back(0x80);
    while (message.size() % 64 != 56)
        message.push_back(0);
    // The length counts bits and goes in low byte first: a text of 3 bytes has 24 bits, so the
    // first byte is 0x18 and the other seven are 0.
    for (int i = 0; i < 8; ++i)
        message.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (size_t at = 0; at < message.size(); at += 64) {
        uint32_t x[16];
        // Each byte is widened to unsigned before its shift. As a promoted int, a byte of 128 or
        // more shifted by 24 would run into the sign bit.
        for (int i = 0; i < 16; ++i)
            x[i] = uint32_t(message[at + i * 4]) | uint32_t(message[at + i * 4 + 1]) << 8 |
                   uint32_t(message[at + i * 4 + 2]) << 16 | uint32_t(message[at + i * 4 + 3]) << 24;
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f = i < 16 ? (b & c) | (~b & d) : i < 32 ? (b & d) | (c & ~d) : i < 48 ? b ^ c ^ d : c ^ (b | ~d);
            int g = i < 16 ? i : i < 32 ? (5 * i + 1) % 16 : i < 48 ? (3 * i + 5) % 16 : (7 * i) % 16;
            uint32_t sum = a + f + sine[i] + x[g];
            int s = shifts[i / 16][i % 4];
            // Rotates left by s. The shifts lie between 4 and 23, so 32 - s never reaches 32, a
            // shift the language leaves undefined.
            uint32_t next = b + ((sum << s) | (sum >> (32 - s)));
            a = d;
            d = c;
            c = b;
            b = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    uint8_t digest[16];
    // Word i / 4, low byte first: a word 0x67452301 comes out as 01 23 45 67.
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<uint8_t>(h[i / 4] >> (8 * (i % 4)));
    return Hex(digest, 16);
}

TEST(Md5, MatchesThePlainFormOnRandomTexts)
{
    // The fixed seed makes a failure repeatable. Lengths from 0 to 700 reach from one padded block
    // to twelve.
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        std::string text(std::uniform_int_distribution<size_t>(0, 700)(random), '\0');
        for (char& c : text)
            c = static_cast<char>(random());
        ASSERT_EQ(Md5Of(text), PlainMd5(text)) << text.size();
    }
}

TEST(Md5, MatchesTheRfcVectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : vectors)
        EXPECT_EQ(Md5Of(text), digest) << '"' << text << '"';
}

TEST(Md5, SplitUpdatesEqualOneUpdateAcrossBlockBoundaries)
{
    std::string text(300, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(i * 7 + 3);
    const std::string whole = Md5Of(text);
    // 55 and 56 lie on the two sides of the padding limit, 63 to 65 around a block's end, 128 is
    // two whole blocks, and 299 leaves a single byte for the last update.
    for (size_t split : {1u, 55u, 56u, 63u, 64u, 65u, 128u, 299u}) {
        orvel::crypt::Md5 md5;
        md5.init();
        md5.update(text.data(), split);
        // An empty update with a null pointer must neither throw nor change the digest.
        md5.update(nullptr, 0);
        md5.update(text.data() + split, text.size() - split);
        EXPECT_EQ(Hex(md5.finish(), 16), whole) << split;
        EXPECT_EQ(Hex(md5.value(), 16), whole);
    }
    // init starts over from a finished state.
    orvel::crypt::Md5 again;
    again.init();
    again.update("junk", 4);
    again.finish();
    again.init();
    again.update(text.data(), text.size());
    EXPECT_EQ(Hex(again.finish(), 16), whole);
}

// An exception of another type is not caught here and leaves the test as a failure of its own.
void ExpectThrows(const std::function<void()>& call, const char* message)
{
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const orvel::crypt::Exception& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

TEST(Hash, CallsOutOfOrderThrow)
{
    const char* not_initialized = "Precondition failed: hash is not initialized.";
    orvel::crypt::Md5 fresh;
    ExpectThrows([&] { fresh.update("a", 1); }, not_initialized);
    ExpectThrows([&] { fresh.finish(); }, not_initialized);
    ExpectThrows([&] { fresh.value(); }, "Hash processing is not finished.");

    orvel::crypt::Md5 running;
    running.init();
    ExpectThrows([&] { running.value(); }, "Hash processing is not finished.");
    // Finishing ends the running state, so a second finish or a late update throws the same
    // message as on a hash that was never begun.
    running.finish();
    ExpectThrows([&] { running.finish(); }, not_initialized);
    ExpectThrows([&] { running.update("a", 1); }, not_initialized);
    EXPECT_EQ(running.size(), 16u);
}

TEST(UniqueId, SixteenLowerCaseHexDigitsEachTimeNew)
{
    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i) {
        std::string id = orvel::make_unique_id();
        ASSERT_EQ(id.size(), 16u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        // The set drops duplicates, so 20 entries at the end mean that no id came twice.
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 20u);
}

} // namespace
