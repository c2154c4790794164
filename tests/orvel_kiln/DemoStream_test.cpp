/*
 * Tests that file reads made through DemoIFStream can be recorded into a demo and replayed from it
 * without the disk. ReadFiles makes one fixed series of reads and returns the results as ints, so
 * a recorded run and a played run compare as two vectors. The link between the streams and a demo
 * is shared by the whole process: install puts it in place and uninstall removes it. With no link
 * installed, the stream reads the file itself.
 */
#include "orvel_kiln/DemoStream.h"

#include "kiln_demo/DemoTestSupport.h"
#include "orvel/FStream.h"
#include "orvel_kiln/DemoLink.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace {

class DemoStreamTest : public demo_test::ScratchFolder
{
protected:
    void TearDown() override
    {
        // This also runs when an ASSERT has left the test body early. The link was made from a
        // Demo local to that body, which is destroyed by now, so it must not stay installed for
        // the next test.
        orvel::kiln::DemoLink::uninstall();
        ScratchFolder::TearDown();
    }

    // A data file of the program: the stream header and ten numbers.
    void WriteDataFile(const std::string& name, int first)
    {
        orvel::io::OFStream out(path(name).c_str());
        for (int i = 0; i < 10; ++i)
            out.write_int(first + i);
        out.close();
    }

    // What a run reads: the first number, the last one by a seek from the
    // end, the second after a seek back; a second file read through; a
    // third file that does not exist.
    std::vector<int> ReadFiles()
    {
        std::vector<int> seen;
        {
            orvel::kiln::DemoIFStream in(path("save.dat").c_str());
            // Flags go into the same vector as the numbers, so is_open() and good() appear there
            // as 0 or 1.
            seen.push_back(in.is_open());
            const std::int64_t start = in.tell();
            seen.push_back(in.read_int());
            // Four bytes before the end is the last int: 109 in a file that starts at 100.
            in.buffer()->pubseekoff(-4, std::ios_base::end, std::ios_base::in);
            seen.push_back(in.read_int());
            // start was taken before the first read, so start + 4 is the second number, 101.
            // Counting from start keeps the size of the stream header out of the test.
            in.seek(start + 4);
            seen.push_back(in.read_int());
            seen.push_back(in.good());
        }
        {
            orvel::kiln::DemoIFStream in(path("profile.dat").c_str());
            // One read more than the ten numbers in the file: the eleventh yields 0 and leaves
            // good() false.
            for (int i = 0; i < 11; ++i)
                seen.push_back(in.read_int());
            seen.push_back(in.good());
        }
        {
            orvel::kiln::DemoIFStream in(path("missing.dat").c_str());
            seen.push_back(in.read_int());
            seen.push_back(in.good());
        }
        return seen;
    }
};

TEST_F(DemoStreamTest, APlainRunReadsTheFile)
{
    WriteDataFile("save.dat", 100);
    WriteDataFile("profile.dat", 200);
    const std::vector<int> seen = ReadFiles();
    const std::vector<int> expected = {1,   100, 109, 101, 1,   200, 201, 202, 203, 204,
                                       205, 206, 207, 208, 209, 0,   0,   0,   0};
    EXPECT_EQ(seen, expected);
}

TEST_F(DemoStreamTest, NamesAreWindowsNames)
{
    WriteDataFile("Save.dat", 100);
    std::string name = path("SAVE.DAT");
    // The folder part is changed too, so the whole path has to be understood with backslashes,
    // besides the difference in case.
    for (char& c : name)
        if (c == '/')
            c = '\\';
    orvel::kiln::DemoIFStream in(name.c_str());
    EXPECT_EQ(in.read_int(), 100);
}

TEST_F(DemoStreamTest, PlaybackRepeatsTheRecordedFilesAndSettings)
{
    WriteDataFile("save.dat", 100);
    WriteDataFile("profile.dat", 200);
    std::vector<int> recorded;
    {
        demo_test::FakeDemoHost host;
        Kiln::Demo demo(host);
        demo.SetRecording(true);
        demo.SetFileName(path("run.dmo"));
        orvel::kiln::DemoLink::install(boost::make_shared<orvel::kiln::DemoLink>(demo));
        // What a demo-synchronised configuration value does at its first use.
        auto config = orvel::kiln::config_demo();
        ASSERT_TRUE(config && config->is_recording_demo());
        config->record_config_text("app/@level", "7");
        recorded = ReadFiles();
        // Written after the reads so that they are part of the demo; the link then goes before
        // demo leaves scope.
        demo.WriteDemoFile();
        orvel::kiln::DemoLink::uninstall();
    }
    // Index 1 holds the first number read. Without this check, two runs in which each read failed
    // would also compare equal.
    ASSERT_EQ(recorded[1], 100);

    // The disk changes; playback must not notice.
    WriteDataFile("save.dat", 500);
    std::filesystem::remove(path("profile.dat"));

    demo_test::FakeDemoHost host;
    Kiln::Demo demo(host);
    demo.SetPlaying(true);
    demo.SetFileName(path("run.dmo"));
    std::string error;
    ASSERT_TRUE(demo.OpenDemoFile(error)) << error;
    orvel::kiln::DemoLink::install(boost::make_shared<orvel::kiln::DemoLink>(demo));
    auto config = orvel::kiln::config_demo();
    ASSERT_TRUE(config && config->is_playing_demo());
    std::string level;
    EXPECT_TRUE(config->find_config_text("app/@level", level));
    EXPECT_EQ(level, "7");
    EXPECT_EQ(ReadFiles(), recorded);
}

TEST_F(DemoStreamTest, PlaybackWithoutACaptureReadsNothing)
{
    demo_test::FakeDemoHost host;
    Kiln::Demo demo(host);
    // OpenDemoFile is not called, so playback has no recorded data to give, although save.dat
    // exists on the disk.
    demo.SetPlaying(true);
    orvel::kiln::DemoLink::install(boost::make_shared<orvel::kiln::DemoLink>(demo));
    WriteDataFile("save.dat", 100);
    orvel::kiln::DemoIFStream in(path("save.dat").c_str());
    EXPECT_TRUE(in.is_open()) << "an empty capture is still a capture";
    EXPECT_EQ(in.read_int(), 0);
    EXPECT_FALSE(in.good());
    // With an empty exception mask the failed read shows in good() and does not throw.
    EXPECT_EQ(in.exceptions(), 0u);
}

} // namespace
