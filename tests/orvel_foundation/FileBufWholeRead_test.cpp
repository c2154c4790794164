#include "orvel/FileBuf.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CoreTemp.h"

namespace {

using orvel::io::FileBuf;

class FileBufWholeReads : public core_test::TempFolder
{
};

std::string whole_read_bytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

} // namespace

// A binary file that is only read is read whole into the thread's spare
// storage; a buffer given by setbuf reads it a buffer at a time. The same
// random script of block reads, byte reads, position queries and seeks (back,
// ahead, past the end) must see the same bytes and answers from both, for
// files around the buffer size, files read after a larger one (the spare
// storage holds the last file's bytes) and one beyond the size read whole.
TEST_F(FileBufWholeReads, SeeWhatBufferByBufferReadingSees)
{
    const std::size_t sizes[] = {4095, 4096, 4097, 150001, 70003, 9, 0, 200000, (std::size_t{1} << 20) + 5};
    unsigned seed = 1;
    for (const std::size_t size : sizes) {
        const std::string bytes = whole_read_bytes(size, seed++);
        const std::string name = path("file" + std::to_string(size) + ".bin");
        core_test::write_file(name, bytes);

        FileBuf whole;
        ASSERT_EQ(whole.open(name.c_str(), 1 | 32), &whole);
        std::vector<char> storage(4096);
        FileBuf plain;
        plain.pubsetbuf(storage.data(), static_cast<std::streamsize>(storage.size()));
        ASSERT_EQ(plain.open(name.c_str(), 1 | 32), &plain);

        std::mt19937 random(seed * 31);
        std::int64_t position = 0;
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE("size " + std::to_string(size) + " step " + std::to_string(step));
            const unsigned kind = random() % 10;
            if (kind < 5) {
                const std::streamsize want = random() % 9000 + 1;
                std::string a(static_cast<std::size_t>(want), '\0');
                std::string b(static_cast<std::size_t>(want), '\0');
                const std::streamsize got_a = whole.sgetn(a.data(), want);
                const std::streamsize got_b = plain.sgetn(b.data(), want);
                ASSERT_EQ(got_a, got_b);
                ASSERT_EQ(a, b);
                const std::int64_t expected = std::min<std::int64_t>(want, std::int64_t(size) - position);
                ASSERT_EQ(got_a, std::max<std::int64_t>(expected, 0));
                if (got_a > 0) {
                    ASSERT_EQ(a.substr(0, std::size_t(got_a)), bytes.substr(std::size_t(position), std::size_t(got_a)));
                }
                position += std::max<std::streamsize>(got_a, 0);
            } else if (kind < 7) {
                const int a = whole.sbumpc();
                ASSERT_EQ(a, plain.sbumpc());
                if (a != std::char_traits<char>::eof())
                    ++position;
            } else if (kind == 7) {
                const auto a = whole.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
                ASSERT_EQ(a, plain.pubseekoff(0, std::ios_base::cur, std::ios_base::in));
                ASSERT_EQ(std::int64_t(a), position);
            } else if (kind == 8) {
                const std::int64_t offset = std::int64_t(random() % 20000) - 10000;
                const auto a = whole.pubseekoff(offset, std::ios_base::cur, std::ios_base::in);
                ASSERT_EQ(a, plain.pubseekoff(offset, std::ios_base::cur, std::ios_base::in));
                if (std::int64_t(a) != -1)
                    position = a;
            } else {
                const std::int64_t target = std::int64_t(random() % (size + 2000));
                const auto a = whole.pubseekpos(target, std::ios_base::in);
                ASSERT_EQ(a, plain.pubseekpos(target, std::ios_base::in));
                if (std::int64_t(a) != -1)
                    position = a;
            }
            ASSERT_EQ(whole.in_avail() > 0, plain.in_avail() > 0);
        }
        EXPECT_TRUE(whole.close());
        EXPECT_TRUE(plain.close());
    }
}

// One buffer object opened again and again: a file read whole makes no
// buffer of its own, so the next file (small, text, read and written) has to
// get its buffers then. Each file must read, write and seek as through a
// fresh buffer given by setbuf.
TEST_F(FileBufWholeReads, ABufferReusedForFilesOfEveryKindSeesWhatAFreshOneSees)
{
    struct Step
    {
        std::size_t size;
        std::int32_t mode; // 1 in, 2 out, 32 binary
    };
    const Step steps[] = {{150001, 1 | 32}, {9, 1 | 32},         {150001, 1 | 32},
                          {5000, 1},        {70003, 1 | 2 | 32}, {0, 1 | 32},
                          {4097, 1 | 32},   {200000, 1 | 2},     {150001, 1 | 32}};
    FileBuf reused;
    unsigned seed = 50;
    for (const Step& step : steps) {
        SCOPED_TRACE("size " + std::to_string(step.size) + " mode " + std::to_string(step.mode));
        const std::string bytes = whole_read_bytes(step.size, seed++);
        const std::string name_a = path("a" + std::to_string(seed) + ".bin");
        const std::string name_b = path("b" + std::to_string(seed) + ".bin");
        core_test::write_file(name_a, bytes);
        core_test::write_file(name_b, bytes);
        std::vector<char> storage(4096);
        FileBuf plain;
        plain.pubsetbuf(storage.data(), static_cast<std::streamsize>(storage.size()));
        ASSERT_EQ(reused.open(name_a.c_str(), step.mode), &reused);
        ASSERT_EQ(plain.open(name_b.c_str(), step.mode), &plain);

        std::string a(3000, '\0');
        std::string b(3000, '\0');
        ASSERT_EQ(reused.sgetn(a.data(), 3000), plain.sgetn(b.data(), 3000));
        ASSERT_EQ(a, b);
        ASSERT_EQ(reused.sbumpc(), plain.sbumpc());
        ASSERT_EQ(reused.pubseekoff(0, std::ios_base::cur), plain.pubseekoff(0, std::ios_base::cur));
        if (step.mode & 2) {
            // Written over in the middle, then read back from the start.
            ASSERT_EQ(reused.pubseekpos(1000), plain.pubseekpos(1000));
            const std::string text(5000, 'w');
            ASSERT_EQ(reused.sputn(text.data(), 5000), plain.sputn(text.data(), 5000));
            ASSERT_EQ(reused.sputc('v'), plain.sputc('v'));
            ASSERT_EQ(reused.pubseekpos(0), plain.pubseekpos(0));
        }
        a.assign(step.size + 10, '\0');
        b.assign(step.size + 10, '\0');
        const std::streamsize got = reused.sgetn(a.data(), static_cast<std::streamsize>(a.size()));
        ASSERT_EQ(got, plain.sgetn(b.data(), static_cast<std::streamsize>(b.size())));
        ASSERT_EQ(a, b);
        EXPECT_EQ(reused.close(), &reused);
        EXPECT_EQ(plain.close(), &plain);
        EXPECT_EQ(core_test::read_file(name_a), core_test::read_file(name_b));
    }
}
