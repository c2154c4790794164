/*
 * Feeds command lines to the parser and checks what reaches three places: the demo object
 * (recording or playing, and the file name), the parser's own getters, and a fake host that notes
 * errors, exit codes and crashes instead of acting on them. A fixture wires these together over a
 * scratch folder, so tests that number or prune demo files work on real files. Switches act in the
 * order they are given, so a later one can override an earlier one, and parsing stops at the first
 * parameter that nobody accepts.
 */
#include "kiln/demo/CommandLine.h"

#include "kiln_demo/DemoTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct FakeCommandLineHost : Kiln::CommandLineHost
{
    std::string appData;
    std::vector<std::pair<std::string, std::string>> extra;
    std::vector<std::wstring> errors;
    int exitCode = -1;
    bool crashed = false;

    std::string GetAppDataFolder() const override { return appData; }
    bool HandleExtraCommandLineParam(const std::string& name, const std::string& value) override
    {
        // Refusing every other name is what makes -bogus an unknown parameter: the parser turns
        // this false into the error text and the exit.
        if (name != "-windowed")
            return false;
        extra.emplace_back(name, value);
        return true;
    }
    void ShowErrorPopupWide(const std::wstring& text) override { errors.push_back(text); }
    // Only notes the code and returns, so parsing carries on after the call and its own false
    // result can be checked. The initial -1 tells "never called" from an exit with code 0.
    void ExitProcess(int code) override { exitCode = code; }
    void RaiseAccessFault() override { crashed = true; }
};

class CommandLineTest : public demo_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        // The trailing slash matters because file names are appended to this folder as plain text.
        host.appData = path("appdata") + "/";
        std::filesystem::create_directories(path("appdata"));
    }
    // The order of these members matters: demo is built on demoHost, and line on both host and
    // demo, so each must be declared after what it refers to.
    demo_test::FakeDemoHost demoHost;
    Kiln::Demo demo{demoHost};
    FakeCommandLineHost host;
    Kiln::CommandLine line{host, demo};
};

TEST_F(CommandLineTest, Parameters)
{
    struct Case
    {
        const char* text;
        bool recording, playing;
        // A demo switch was given: the run's demo is one someone asked for.
        bool named;
        const char* file; // appended to the app-data folder when it starts with '+'
        bool screenSaver;
        const char* folder;
    };
    const Case cases[] = {
        {"-play", false, true, true, "", false, ""},
        {"-play -record", true, false, true, "", false, ""},
        {"-demofile=\"my demo.dmo\" -play", false, true, true, "+my demo.dmo", false, ""},
        {"-demofile=C:\\x.dmo", true, false, false, "C:\\x.dmo", false, ""},
        {"-demofile=\\\\share\\x.dmo", true, false, false, "\\\\share\\x.dmo", false, ""},
        {"-demofile=/tmp/x.dmo", true, false, false, "/tmp/x.dmo", false, ""},
        {"-screensaver  -changedir=\"/opt/game dir\"", true, false, false, "", true, "/opt/game dir"},
        {"\"-changedir=a b\"", true, false, false, "", false, "a b"},
        {"-windowed=1", true, false, false, "", false, ""},
        {"-record -demofile=/tmp/x.dmo", true, false, true, "/tmp/x.dmo", false, ""},
    };
    for (const Case& c : cases) {
        // Each case starts from recording with no file name, so a row without -play or -record
        // shows recording still on and NamesDemo false. The parser is new each time too, because
        // its flags would otherwise carry over.
        demo.SetRecording(true);
        demo.SetFileName("");
        Kiln::CommandLine fresh(host, demo);
        EXPECT_TRUE(fresh.ParseCommandLineText(c.text)) << c.text;
        EXPECT_EQ(demo.IsRecording(), c.recording) << c.text;
        EXPECT_EQ(demo.IsPlaying(), c.playing) << c.text;
        EXPECT_EQ(fresh.NamesDemo(), c.named) << c.text;
        std::string file = c.file;
        if (!file.empty() && file[0] == '+')
            file = host.appData + file.substr(1);
        EXPECT_EQ(demo.GetFileName(), file) << c.text;
        EXPECT_EQ(fresh.IsScreenSaver(), c.screenSaver) << c.text;
        EXPECT_EQ(fresh.GetProgramFolder(), c.folder) << c.text;
    }
    // The host is shared by all the cases, so this list also proves that no other row handed it a
    // parameter.
    EXPECT_EQ(host.extra, (std::vector<std::pair<std::string, std::string>>{{"-windowed", "1"}}));
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(CommandLineTest, AnUnknownParameterStopsTheProgram)
{
    EXPECT_FALSE(line.ParseCommandLineText("-play -bogus=3 -record"));
    EXPECT_EQ(host.errors, (std::vector<std::wstring>{L"Invalid command line parameter: -bogus"}));
    EXPECT_EQ(host.exitCode, 0);
    EXPECT_TRUE(demo.IsPlaying()) << "nothing after the rejected parameter is taken";
}

TEST_F(CommandLineTest, TheProgramNameIsSkipped)
{
    line.ParseCommandLine("\"/opt/the game/run\" -play");
    EXPECT_TRUE(line.IsParsed());
    EXPECT_TRUE(demo.IsPlaying());

    Kiln::Demo other(demoHost);
    Kiln::CommandLine unquoted(host, other);
    unquoted.ParseCommandLine("run -crash");
    EXPECT_TRUE(host.crashed);

    // A program name whose quote never closes uses up the whole line: it counts as parsed, but the
    // -play inside it is not taken.
    Kiln::CommandLine broken(host, other);
    broken.ParseCommandLine("\"unterminated -play");
    EXPECT_TRUE(broken.IsParsed());
    EXPECT_FALSE(other.IsPlaying());
}

TEST_F(CommandLineTest, RecnumWritesAndPrunesInTheAppDataFolder)
{
    for (const char* name : {"appdata/kilnapp1.dmo", "appdata/kilnapp2.dmo", "appdata/kilnapp3.dmo"})
        touch(name);
    demo.SetPlaying(true);
    ASSERT_TRUE(line.ParseCommandLineText("-recnum=2"));
    EXPECT_TRUE(demo.IsRecording());
    EXPECT_TRUE(line.NamesDemo());
    // The highest number present is 3, so the new file is 4; a count of 2 keeps 2 and 3 and
    // deletes 1.
    EXPECT_EQ(demo.GetFileName(), host.appData + "kilnapp4.dmo");
    EXPECT_FALSE(std::filesystem::exists(path("appdata/kilnapp1.dmo")));
    EXPECT_TRUE(std::filesystem::exists(path("appdata/kilnapp2.dmo")));

    // No file 4 has been written yet, so the next number is 4 again.
    ASSERT_TRUE(line.ParseCommandLineText("-recnum=0"));
    EXPECT_EQ(demo.GetFileName(), host.appData + "kilnapp4.dmo") << "a non-positive count keeps five";
    EXPECT_TRUE(std::filesystem::exists(path("appdata/kilnapp2.dmo")));
}

TEST_F(CommandLineTest, PlaynumCountsBackFromTheNewest)
{
    touch("kilnapp3.dmo");
    touch("kilnapp7.dmo");
    demo.SetBaseName(path("kilnapp"));
    struct Case
    {
        const char* text;
        const char* file;
    };
    // The newest file is number 7 and counting starts at 1, so -playnum=2 gives 7 - 1 = 6. The
    // number is worked out without looking for the file, and the gap only shows when the demo is
    // opened.
    const Case cases[] = {
        {"-playnum=1", "kilnapp7.dmo"}, {"-playnum", "kilnapp7.dmo"}, {"-playnum=2", "kilnapp6.dmo"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(line.ParseCommandLineText(c.text));
        EXPECT_TRUE(demo.IsPlaying());
        EXPECT_TRUE(line.NamesDemo());
        EXPECT_EQ(demo.GetFileName(), path(c.file)) << c.text;
    }
    std::string error;
    EXPECT_FALSE(demo.OpenDemoFile(error));
    EXPECT_EQ(error, "Demo file not found: " + path("kilnapp6.dmo"));
}

} // namespace
