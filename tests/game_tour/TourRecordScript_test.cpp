// The recorder script (record_tours, as each layer's tours/record calls it)
// refuses to store a tour whose playback the runner's review found faults
// in, lists them and ends with an error, and stores the others; it stores
// the start of each leg of a split tour: run here
// with a stand-in runner that plays a demo by copying its steps and reports
// a fault for steps that name one.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Records with the demo file (after "-demofile=") holding the steps, and
// fails for steps that say "broken"; plays into $VARIABLE_OUT, with a fault
// in review.txt when the demo says "fault", adding the demo to the
// profile's saved game, which results.txt then holds, and leaving a state
// file beside it.
std::string stand_in_runner(const std::string& variable)
{
    return "#!/bin/sh\n"
           "tour=$" + variable + "\nout=$" + variable + "_OUT\n" + R"(demo=${2#-demofile=}
if [ "$1" = -record ]; then cp "$tour" "$demo"; ! grep -q broken "$tour"; exit; fi
mkdir -p "$out"
for file in screens.log results.txt last_frame.png loads.txt; do echo played > "$out/$file"; done
mkdir -p "$XDG_DATA_HOME"; cat "$demo" >> "$XDG_DATA_HOME/game.sav"; : > "$XDG_DATA_HOME/grm.dat"
cp "$XDG_DATA_HOME/game.sav" "$out/results.txt"
: > "$out/review.txt"
if grep -q fault "$demo"; then echo "placeholder drawn: 10 / %max%" > "$out/review.txt"; fi
)";
}

std::string read(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs the recorder `script` over the tours in `folder` with its stand-in
// runner; its exit status, and its output in `output`.
int record(const std::string& script, const fs::path& folder, const std::string& tours, std::string& output)
{
    const std::string command = "SKIP_BUILD=1 RUNNER='" + (folder / "runner").string() + "' TOURS='" +
                                (folder / "tours").string() + "' bash '" + script + "' " + tours + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    return ::pclose(pipe);
}

class TourRecordScript : public ::testing::TestWithParam<std::pair<const char*, const char*>>
{
};

TEST_P(TourRecordScript, RefusesATourThatFailedOrWhoseReviewFoundFaultsAndStoresTheOthers)
{
    const auto [script, variable] = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("tour_record_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    write(folder / "runner", stand_in_runner(variable));
    fs::permissions(folder / "runner", fs::perms::owner_all);
    write(folder / "tours" / "bad" / "tour.txt", "wait 1 # fault\n");
    write(folder / "tours" / "good" / "tour.txt", "wait 1\n");
    write(folder / "tours" / "broken" / "tour.txt", "wait 1 # broken\n");

    std::string output;
    const int status = record(script, folder, {}, output);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << output;
    EXPECT_NE(output.find("refused bad"), std::string::npos) << output;
    EXPECT_NE(output.find("placeholder drawn: 10 / %max%"), std::string::npos) << output;
    EXPECT_NE(output.find("refused broken"), std::string::npos) << output;
    EXPECT_NE(output.find("the recording failed"), std::string::npos) << output;
    for (const char* file : {"tour.dmo", "screens.log", "results.txt", "last_frame.png"}) {
        EXPECT_FALSE(fs::exists(folder / "tours" / "bad" / file)) << file;
        EXPECT_FALSE(fs::exists(folder / "tours" / "broken" / file)) << file;
        EXPECT_TRUE(fs::exists(folder / "tours" / "good" / file)) << file;
    }
    fs::remove_all(folder);
}

// A tour whose legs have "start" folders records each leg from the profile
// the leg before left and stores that profile, without the state file, as
// the leg's start; a leg recorded alone starts from its stored start.
TEST_P(TourRecordScript, StoresEachLegsStartAndRecordsALegAloneFromIt)
{
    const auto [script, variable] = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("tour_record_legs_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    write(folder / "runner", stand_in_runner(variable));
    fs::permissions(folder / "runner", fs::perms::owner_all);
    const fs::path tour = folder / "tours" / "long";
    write(tour / "1_a" / "tour.txt", "wait 1\n");
    write(tour / "2_b" / "tour.txt", "wait 2\n");
    write(tour / "3_c" / "tour.txt", "wait 3\n");
    fs::create_directories(tour / "2_b" / "start");
    fs::create_directories(tour / "3_c" / "start");

    std::string output;
    ASSERT_EQ(record(script, folder, "long", output), 0) << output;
    EXPECT_EQ(read(tour / "2_b" / "start" / "game.sav"), "wait 1\n");
    EXPECT_EQ(read(tour / "3_c" / "start" / "game.sav"), "wait 1\nwait 2\n");
    EXPECT_EQ(read(tour / "3_c" / "results.txt"), "wait 1\nwait 2\nwait 3\n");
    EXPECT_FALSE(fs::exists(tour / "3_c" / "start" / "grm.dat"));

    write(tour / "2_b" / "tour.txt", "wait 4\n");
    ASSERT_EQ(record(script, folder, "long/2_b", output), 0) << output;
    EXPECT_EQ(read(tour / "2_b" / "results.txt"), "wait 1\nwait 4\n");
    EXPECT_EQ(read(tour / "3_c" / "start" / "game.sav"), "wait 1\nwait 4\n");
    EXPECT_EQ(read(tour / "3_c" / "results.txt"), "wait 1\nwait 2\nwait 3\n");
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(EachLayer, TourRecordScript,
                         ::testing::Values(std::make_pair(SUN_VALE_TOURS_DIR "/record", "SUN_VALE_TOUR"),
                                           std::make_pair(ASH_HOLLOW_TOURS_DIR "/record", "ASH_HOLLOW_TOUR")));

} // namespace
