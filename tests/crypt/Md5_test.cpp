#include "o/crypt/Md5.h"
#include "o/crypt/UniqueId.h"

#include <cstring>
#include <functional>
#include <set>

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

std::string Md5Of(const std::string& text)
{
    orvel::crypt::Md5 md5;
    md5.init();
    md5.update(text.data(), text.size());
    return Hex(md5.finish(), md5.size());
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
    for (size_t split : {1u, 55u, 56u, 63u, 64u, 65u, 128u, 299u}) {
        orvel::crypt::Md5 md5;
        md5.init();
        md5.update(text.data(), split);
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
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 20u);
}

} // namespace
