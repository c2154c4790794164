/*
 * Checks that a block read from PakIFStream delivers the full count or nothing, and that a missing
 * file gives zeros and a failed stream.
 */
#include "orvel_kiln/PakStream.h"

#include "kiln_demo/DemoTestSupport.h"
#include "orvel/FStream.h"

#include <gtest/gtest.h>

namespace {

class PakStreamTest : public demo_test::ScratchFolder
{
};

TEST_F(PakStreamTest, ReadsAreAllOrNothing)
{
    {
        orvel::io::OFStream out(path("data.bin").c_str());
        out.write_int(11);
        out.write_int(22);
        const char tail[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
        out.write(tail, 6);
        out.close();
    }
    orvel::kiln::PakIFStream in(path("data.bin").c_str());
    ASSERT_TRUE(in.is_open());
    const std::int64_t start = in.tell();
    EXPECT_EQ(in.read_int(), 11);
    EXPECT_EQ(in.read_int(), 22);
    char bytes[10] = {};
    const std::int64_t before = in.tell();
    EXPECT_EQ(in.buffer()->sgetn(bytes, 10), 0) << "6 bytes left: none are delivered";
    // Goes back to the start of the tail explicitly, so the test does not depend on where the
    // refused read left the position; asking for exactly the 6 remaining bytes then succeeds.
    in.buffer()->pubseekoff(before, std::ios_base::beg, std::ios_base::in);
    EXPECT_EQ(in.buffer()->sgetn(bytes, 6), 6);
    EXPECT_EQ(std::string(bytes, 6), "abcdef");
    // seek returns the new position; four bytes past start is the second int.
    EXPECT_EQ(in.seek(start + 4), start + 4);
    EXPECT_EQ(in.read_int(), 22);
}

TEST_F(PakStreamTest, AMissingFileFailsAtTheFirstRead)
{
    orvel::kiln::PakIFStream in(path("none.bin").c_str());
    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(in.read_int(), 0);
    EXPECT_FALSE(in.good());
}

} // namespace
