// The recorder script (record_tours, as each layer's tours/record calls it)
// refuses to store a tour whose playback the runner's review found faults
// in, lists them and ends with an error, and stores the others: run here
// with a stand-in runner that plays a demo by copying its steps and reports
// a fault for steps that name one.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
// in review.txt when the demo says "fault".
std::string stand_in_runner(const std::string& variable)
{
    return "#!/bin/sh\n"
           "tour=$" + variable + "\nout=$" + variable + "_OUT\n" + R"(demo=${2#-demofile=}
if [ "$1" = -record ]; then cp "$tour" "$demo"; ! grep -q broken "$tour"; exit; fi
mkdir -p "$out"
for file in screens.log results.txt last_frame.png loads.txt; do echo played > "$out/$file"; done
: > "$out/review.txt"
if grep -q fault "$demo"; then echo "placeholder drawn: 10 / %max%" > "$out/review.txt"; fi
)";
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

    const std::string command = "SKIP_BUILD=1 RUNNER='" + (folder / "runner").string() + "' TOURS='" +
                                (folder / "tours").string() + "' bash '" + script + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = ::pclose(pipe);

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

INSTANTIATE_TEST_SUITE_P(EachLayer, TourRecordScript,
                         ::testing::Values(std::make_pair(SUN_VALE_TOURS_DIR "/record", "SUN_VALE_TOUR"),
                                           std::make_pair(ASH_HOLLOW_TOURS_DIR "/record", "ASH_HOLLOW_TOUR")));

} // namespace
