#include "orvel/FileBuf.h"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <string>

#include "CoreTemp.h"

namespace {

using core_test::read_file;
using core_test::write_file;
using orvel::io::FileBuf;

class FileBufs : public core_test::TempFolder
{
};

TEST_F(FileBufs, WritesAndReadsThroughStreams)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "line " + std::to_string(i) + "\n";
    {
        FileBuf buffer;
        ASSERT_EQ(buffer.open(path("big.txt").c_str(), 18 | 32), &buffer);
        std::ostream out(&buffer);
        out << text;
        EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(read_file(root / "big.txt"), text);
    FileBuf buffer;
    ASSERT_TRUE(buffer.open(path("big.txt").c_str(), 1 | 32));
    std::istream in(&buffer);
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, text);
    EXPECT_NE(buffer.error_info(), nullptr);
    EXPECT_STREQ(buffer.name(), "");
    // A buffer in input mode refuses output until a seek.
    EXPECT_EQ(buffer.sputc('x'), std::char_traits<char>::eof());
    EXPECT_EQ(buffer.pubseekpos(0), std::streampos(0));
    FileBuf failed;
    EXPECT_EQ(failed.open(path("none/x.txt").c_str(), 1), nullptr);
}

TEST_F(FileBufs, UnbufferedWritesEachCharacter)
{
    FileBuf buffer;
    buffer.pubsetbuf(nullptr, 0);
    ASSERT_TRUE(buffer.open(path("single.txt").c_str(), 18));
    for (char c : std::string("abc")) {
        buffer.sputc(c);
        EXPECT_EQ(read_file(root / "single.txt").back(), c);
    }
}

TEST_F(FileBufs, EightPutbacksAtTheStart)
{
    write_file(root / "in.txt", "xyz");
    FileBuf buffer;
    ASSERT_TRUE(buffer.open(path("in.txt").c_str(), 1));
    EXPECT_EQ(buffer.sputbackc('q'), std::char_traits<char>::eof()); // not in input mode yet
    EXPECT_EQ(buffer.sgetc(), 'x');
    for (char c : std::string("12345678"))
        EXPECT_EQ(buffer.sputbackc(c), c);
    EXPECT_EQ(buffer.sputbackc('9'), std::char_traits<char>::eof());
    std::istream in(&buffer);
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, "87654321xyz");
}

TEST_F(FileBufs, SeeksInBinaryAndTextMode)
{
    write_file(root / "lines.txt", "a\r\nb\r\nc");
    FileBuf text;
    ASSERT_TRUE(text.open(path("lines.txt").c_str(), 1));
    EXPECT_EQ(text.sbumpc(), 'a');
    // The next character came from the CR LF at byte 1.
    EXPECT_EQ(text.pubseekoff(0, std::ios_base::cur), std::streampos(1));
    EXPECT_EQ(text.pubseekoff(1, std::ios_base::cur), std::streampos(-1));
    EXPECT_EQ(text.sbumpc(), '\n');

    write_file(root / "bytes.bin", "0123456789");
    FileBuf bytes;
    ASSERT_TRUE(bytes.open(path("bytes.bin").c_str(), 1 | 32));
    EXPECT_EQ(bytes.in_avail(), 10);
    EXPECT_EQ(bytes.sbumpc(), '0');
    EXPECT_EQ(bytes.pubseekoff(3, std::ios_base::cur), std::streampos(4));
    EXPECT_EQ(bytes.sbumpc(), '4');
    EXPECT_EQ(bytes.pubseekoff(-2, std::ios_base::end), std::streampos(8));
    EXPECT_EQ(bytes.sbumpc(), '8');
    EXPECT_EQ(bytes.pubseekoff(0, std::ios_base::cur), std::streampos(9));
    EXPECT_EQ(bytes.pubseekpos(2), std::streampos(2));
    EXPECT_EQ(bytes.sbumpc(), '2');
    EXPECT_EQ(bytes.pubseekoff(-5, std::ios_base::beg), std::streampos(-1));

    // Switching from reading to writing goes through a seek.
    FileBuf both;
    ASSERT_TRUE(both.open(path("bytes.bin").c_str(), 3 | 32));
    EXPECT_EQ(both.sbumpc(), '0');
    EXPECT_EQ(both.pubseekoff(0, std::ios_base::cur), std::streampos(1));
    EXPECT_EQ(both.pubseekpos(1), std::streampos(1));
    EXPECT_EQ(both.sputc('X'), 'X');
    EXPECT_EQ(both.pubsync(), 0);
    EXPECT_EQ(read_file(root / "bytes.bin"), "0X23456789");
}

TEST_F(FileBufs, CloseReportsUnwritableOutputButStillCloses)
{
    HANDLE h = CreateFileA(path("out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FileBuf buffer(h, 2);
    // The first character goes out at once; the second waits in the buffer.
    EXPECT_EQ(buffer.sputc('a'), 'a');
    EXPECT_EQ(buffer.sputc('b'), 'b');
    EXPECT_EQ(read_file(root / "out.txt"), "a");
    // The owner closes the handle under the buffer: the pending byte cannot be written.
    CloseHandle(h);
    EXPECT_EQ(buffer.close(), nullptr);
    EXPECT_FALSE(buffer.is_open());
    EXPECT_EQ(buffer.close(), nullptr);
    EXPECT_EQ(read_file(root / "out.txt"), "a");
}

} // namespace
