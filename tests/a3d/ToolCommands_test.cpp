// The content scripts' animation commands, run through the built orvel_a3d
// and read back by the engine's loader: what a screen learns from the file
// (play time, whether it repeats, the frame shown at a time, a texture the
// game sets in place) is what the command promised.
#include "ExternalTool.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace orvel::kiln::a3d;
namespace fs = std::filesystem;

namespace {

class NoToolImages : public AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string&) override { return {}; }
};

struct ToolRun
{
    fs::path folder = fs::temp_directory_path() / ("a3d_tool_test_" + std::to_string(::getpid()));
    ToolRun() { fs::create_directories(folder); }
    ~ToolRun() { fs::remove_all(folder); }

    // The tool's exit status for the command writing `file` in the folder.
    int run(const std::string& command, const std::string& file, const std::vector<std::string>& args) const
    {
        std::string line = external_tool::quoted(ORVEL_A3D_TOOL) + " " + command + " " +
                           external_tool::quoted((folder / file).string());
        for (const std::string& a : args)
            line += " " + external_tool::quoted(a);
        int status = -1;
        external_tool::output_of(line + " 2>/dev/null", &status);
        return status;
    }

    boost::shared_ptr<Animation> load(const std::string& file) const
    {
        NoToolImages images;
        return load_animation((folder / file).string(), 2, images);
    }
};

// The frame index the sequence object (named "frames") shows at a time.
int shown_frame(Animation& animation, float time)
{
    animation.set_time(time);
    for (const auto& object : animation.objects)
        if (object && object->name() == "frames")
            return object->material().map().frame_index();
    return -1;
}

} // namespace

TEST(ToolCommands, OncePlaysItsFramesASingleTimeAndHoldsTheLast)
{
    struct Case
    {
        std::vector<std::string> args;
        float play_time;
        std::vector<std::pair<float, int>> frames; // (time, frame shown)
    };
    const Case cases[] = {
        {{"0.25", "10", "20", "300", "200", "a.png", "b.png", "c.png"},
         0.75f,
         {{0.0f, 0}, {0.3f, 1}, {0.6f, 2}, {0.8f, 2}, {5.0f, 2}}},
        // One frame: a still picture shown for a given time.
        {{"0.5", "0", "0", "64", "64", "flash.png"}, 0.5f, {{0.0f, 0}, {3.0f, 0}}},
        // Frames may repeat (a blank kept up before an impact).
        {{"0.1", "0", "0", "64", "64", "none.png", "none.png", "hit.png"}, 0.3f, {{0.05f, 0}, {0.25f, 2}}},
    };
    ToolRun tool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ASSERT_EQ(tool.run("once", "once.a3d", c.args), 0);
        const auto animation = tool.load("once.a3d");
        ASSERT_TRUE(animation);
        EXPECT_FLOAT_EQ(animation->play_time(), c.play_time);
        EXPECT_FALSE(animation->is_repeating());
        for (const auto& [time, frame] : c.frames)
            EXPECT_EQ(shown_frame(*animation, time), frame) << "at " << time;
    }
}

TEST(ToolCommands, FramesLoopAndTakeLayersTheGameSetsInPlace)
{
    ToolRun tool;
    ASSERT_EQ(tool.run("frames", "loop.a3d",
                       {"1280", "768", "town.png", "3", "120", "340", "1040", "160", "dark.png", "lit.png"}),
              0);
    ASSERT_EQ(tool.run("frames", "face.a3d",
                       {"1280", "768", "town.png", "3", "120", "340", "1040", "160", "dark.png", "lit.png", "--",
                        "@hero.png", "980", "60", "180", "180", "frame.png", "960", "40", "220", "220"}),
              0);
    for (const char* file : {"loop.a3d", "face.a3d"}) {
        SCOPED_TRACE(file);
        const auto animation = tool.load(file);
        ASSERT_TRUE(animation);
        EXPECT_FLOAT_EQ(animation->play_time(), 6.0f);
        EXPECT_TRUE(animation->is_repeating());
        EXPECT_EQ(shown_frame(*animation, 3.5f), 1);
        EXPECT_EQ(shown_frame(*animation, 6.5f), 0);
    }
    const auto plain = tool.load("loop.a3d");
    ASSERT_EQ(plain->objects.size(), 2u);
    EXPECT_FALSE(plain->set_texture("@hero", nullptr));

    // The layers come after the sequence, in the order given, so they are
    // drawn over it; only the "@hero" one takes the hero's picture.
    const auto face = tool.load("face.a3d");
    ASSERT_EQ(face->objects.size(), 4u);
    EXPECT_EQ(face->objects[2]->material().map().texture_name(), "@hero");
    EXPECT_EQ(face->objects[3]->material().map().texture_name(), "frame");
    EXPECT_TRUE(face->set_texture("@hero", nullptr));
}

TEST(ToolCommands, IncompleteCommandsWriteNothing)
{
    const struct
    {
        const char* command;
        std::vector<std::string> args;
    } cases[] = {
        {"once", {"0.2", "0", "0", "64", "64"}},                  // no frame
        {"once", {"0", "0", "0", "64", "64", "a.png"}},           // no time
        {"once", {"0.2", "0", "0", "0", "64", "a.png"}},          // no width
        {"once", {"0.2", "0", "0", "64", "64", "a.png", "--"}},   // "--" without a layer
        {"once", {"0.2", "0", "0", "64", "64", "a.png", "--", "@hero.png", "1", "2", "3"}},
        {"frames", {"1280", "768", "town.png", "3", "0", "0", "10", "10", "a.png", "b.png", "--", "@hero.png",
                    "0", "0", "0", "10"}},
        {"frames", {"1280", "768", "town.png", "3", "0", "0", "10", "10", "a.png", "--", "b.png", "0", "0", "1",
                    "1"}}, // one frame before "--"
        {"layers", {"a.png", "0", "0", "10"}},
    };
    ToolRun tool;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.args.size()));
        EXPECT_EQ(tool.run(c.command, "bad.a3d", c.args), 2);
        EXPECT_FALSE(fs::exists(tool.folder / "bad.a3d"));
    }
}
