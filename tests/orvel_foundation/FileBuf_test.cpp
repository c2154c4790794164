/*
 * Drives the file stream buffer directly and through iostreams, on real files in a temporary
 * folder, and checks what reaches the disk against what the calls answer. The mode numbers are bit
 * sums in which 1 is input, 2 output and 32 binary. Small tests pin single rules: putback room,
 * unbuffered output, refused seeks, and a close that cannot write. The last test plays the same
 * random data through bulk calls and through single characters and demands equal bytes and
 * positions. Where a file is read back while its buffer is still open, the byte must already have
 * been written out.
 */
#include "orvel/FileBuf.h"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "CoreTemp.h"

namespace {

using core_test::read_file;
using core_test::write_file;
using orvel::io::FileBuf;

// Supplies the temporary folder, reached as root for the helper functions and through path() for
// names passed to open.
class FileBufs : public core_test::TempFolder
{
};

// The text comes to 28890 bytes (10 lines of 7, 90 of 8, 900 of 9 and 2000 of 10), so one small
// buffer does not hold it.
TEST_F(FileBufs, WritesAndReadsThroughStreams)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "line " + std::to_string(i) + "\n";
    {
        // The inner block matters: the stream does not flush when it is destroyed, so the buffer's
        // own destructor has to write the tail before the file is compared.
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
    // The folder "none" does not exist; a failed open answers with a null pointer instead of
    // throwing.
    EXPECT_EQ(failed.open(path("none/x.txt").c_str(), 1), nullptr);
}

TEST_F(FileBufs, UnbufferedWritesEachCharacter)
{
    FileBuf buffer;
    // Set before open, so that not even the first character is held back.
    buffer.pubsetbuf(nullptr, 0);
    ASSERT_TRUE(buffer.open(path("single.txt").c_str(), 18));
    // The file is read while the buffer is still open and without a sync, so each character must
    // be on disk as soon as sputc returns.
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
    // sgetc looks without consuming: it enters input mode and leaves 'x' in place, which is why
    // 'x' still follows the characters put back.
    EXPECT_EQ(buffer.sgetc(), 'x');
    // Each putback goes in front of the one before, so "12345678" reads back as "87654321". The
    // eighth fills the room ahead of the first byte and the ninth is refused.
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
    // Text mode refuses a relative seek by a non-zero distance and leaves the position alone, so
    // the line end is still the next character.
    EXPECT_EQ(text.pubseekoff(1, std::ios_base::cur), std::streampos(-1));
    EXPECT_EQ(text.sbumpc(), '\n');

    write_file(root / "bytes.bin", "0123456789");
    FileBuf bytes;
    ASSERT_TRUE(bytes.open(path("bytes.bin").c_str(), 1 | 32));
    // Asked before the first read, the count already covers the whole file.
    EXPECT_EQ(bytes.in_avail(), 10);
    EXPECT_EQ(bytes.sbumpc(), '0');
    // Relative to the logical position, not to how far the file has been buffered: 1 + 3 = 4.
    EXPECT_EQ(bytes.pubseekoff(3, std::ios_base::cur), std::streampos(4));
    EXPECT_EQ(bytes.sbumpc(), '4');
    EXPECT_EQ(bytes.pubseekoff(-2, std::ios_base::end), std::streampos(8));
    EXPECT_EQ(bytes.sbumpc(), '8');
    EXPECT_EQ(bytes.pubseekoff(0, std::ios_base::cur), std::streampos(9));
    EXPECT_EQ(bytes.pubseekpos(2), std::streampos(2));
    EXPECT_EQ(bytes.sbumpc(), '2');
    // A target before the start answers -1.
    EXPECT_EQ(bytes.pubseekoff(-5, std::ios_base::beg), std::streampos(-1));

    // Switching from reading to writing goes through a seek.
    FileBuf both;
    ASSERT_TRUE(both.open(path("bytes.bin").c_str(), 3 | 32));
    EXPECT_EQ(both.sbumpc(), '0');
    EXPECT_EQ(both.pubseekoff(0, std::ios_base::cur), std::streampos(1));
    // This seek ends input mode; without it the write would be refused. It lands on byte 1, so 'X'
    // replaces '1'.
    EXPECT_EQ(both.pubseekpos(1), std::streampos(1));
    EXPECT_EQ(both.sputc('X'), 'X');
    // The buffer stays open, so the byte has to be pushed out before the file is read.
    EXPECT_EQ(both.pubsync(), 0);
    EXPECT_EQ(read_file(root / "bytes.bin"), "0X23456789");
}

TEST_F(FileBufs, CloseReportsUnwritableOutputButStillCloses)
{
    // Shared for reading, so the test can look at the file while this handle is open for writing.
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
    // Null reports the lost 'b', yet the buffer lets go of the file; the second close is null
    // because nothing is open any more.
    EXPECT_EQ(buffer.close(), nullptr);
    EXPECT_FALSE(buffer.is_open());
    EXPECT_EQ(buffer.close(), nullptr);
    EXPECT_EQ(read_file(root / "out.txt"), "a");
}

// Bulk reads and writes take a path of their own once they reach a buffer's
// length; over random files and request sizes they must deliver exactly what
// the character-by-character path delivers, in both modes, with the same
// positions afterwards.
TEST_F(FileBufs, BulkTransfersMatchCharacterTransfers)
{
    // A fixed seed repeats the same files and sizes on every run.
    std::mt19937 random(23);
    for (int round = 0; round < 12; ++round) {
        // Odd rounds are binary, even ones text. Rounds 2, 6 and 10, which keep their Ctrl-Z
        // bytes, are all text rounds.
        const int32_t mode = round % 2 ? 32 : 0;
        std::string data(std::uniform_int_distribution<size_t>(0, 70000)(random), '\0');
        for (char& c : data) {
            // About one byte in 41 becomes a carriage return and as many a line feed, so line-end
            // handling is met often.
            int pick = std::uniform_int_distribution<int>(0, 40)(random);
            c = pick == 0 ? '\r' : pick == 1 ? '\n' : static_cast<char>(random() & 0xFF);
        }
        // Ctrl-Z ends text input; keep it out of most rounds so the reads go far.
        if (round % 4 != 2)
            for (char& c : data)
                if (c == 26)
                    c = 'z';
        std::vector<size_t> sizes;
        // The sizes add up to 5000 more than the data, so the reads also run past the end.
        for (size_t left = data.size() + 5000; left > 0;) {
            size_t n = std::min<size_t>(left, std::uniform_int_distribution<size_t>(1, 20000)(random));
            sizes.push_back(n);
            left -= n;
        }

        // Writing: one sputn per size against sputc for each character.
        {
            FileBuf bulk, single;
            ASSERT_TRUE(bulk.open(path("bulk.bin").c_str(), 18 | mode));
            ASSERT_TRUE(single.open(path("single.bin").c_str(), 18 | mode));
            size_t at = 0;
            for (size_t n : sizes) {
                // Once the data is used up n becomes 0, and a bulk write of nothing must answer 0.
                n = std::min(n, data.size() - at);
                EXPECT_EQ(bulk.sputn(data.data() + at, static_cast<std::streamsize>(n)),
                          static_cast<std::streamsize>(n));
                for (size_t i = 0; i < n; ++i)
                    single.sputc(data[at + i]);
                at += n;
                if (n % 7 == 0) {
                    EXPECT_EQ(bulk.pubseekoff(0, std::ios_base::cur), single.pubseekoff(0, std::ios_base::cur));
                }
            }
        }
        // Both buffers are closed by now. The reading below needs equal files, so a difference
        // stops the test here.
        ASSERT_EQ(read_file(root / "bulk.bin"), read_file(root / "single.bin")) << "round " << round;

        // Reading: one sgetn per size against sbumpc, and the positions between.
        FileBuf bulk, single;
        ASSERT_TRUE(bulk.open(path("bulk.bin").c_str(), 1 | mode));
        ASSERT_TRUE(single.open(path("single.bin").c_str(), 1 | mode));
        for (size_t n : sizes) {
            std::string got(n, '\0');
            std::streamsize count = bulk.sgetn(got.data(), static_cast<std::streamsize>(n));
            got.resize(static_cast<size_t>(count));
            std::string expected;
            for (size_t i = 0; i < n; ++i) {
                int c = single.sbumpc();
                if (c == EOF)
                    break;
                expected += static_cast<char>(c);
            }
            ASSERT_EQ(got, expected) << "round " << round;
            ASSERT_EQ(bulk.pubseekoff(0, std::ios_base::cur), single.pubseekoff(0, std::ios_base::cur));
            // Only binary mode takes such seeks. With n = 3000 both step back 1000 bytes and the
            // next read repeats them; a step before the start must fail alike in both.
            if (n % 5 == 0 && mode) {
                auto back = static_cast<std::streamoff>(n / 3);
                EXPECT_EQ(bulk.pubseekoff(-back, std::ios_base::cur), single.pubseekoff(-back, std::ios_base::cur));
            }
        }
        // After steps back the end need not have been reached, so the two are compared with each
        // other and not with end of file.
        EXPECT_EQ(bulk.sbumpc(), single.sbumpc());
    }
}

} // namespace
