// The developer file commands over a program folder laid out in a temporary
// folder: the candidates in their order, files found whatever the case of
// their names, values that would leave the data folders refused, and the
// programs that would start recorded by the platform's hook instead.

#include "ash_hollow/app/DeveloperCommands.h"

#include "orvel_kiln/Config.h"
#include "properties/PropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyWnd.h"
#include "properties/PropertyWndCallback.h"
#include "properties/PropertyWndStyle.h"
#include "tests/properties/FakePropertyWndLibrary.h"
#include "win/programs.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::ash_hollow::DeveloperCommands;
using Strings = std::vector<std::string>;

// Every test stores its values under this one node, and `resolve` and the `execute` calls look
// them up there.
const char node[] = "gui/test_window";

// Each test gets an empty program folder, a property manager of its own and a hook that records
// programs in `calls`. A typical test lays out pictures with `file`, points a property at one with
// `set_value`, then checks what `resolve` finds or what `calls` holds.
class DeveloperCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::remove_all(program);
        fs::create_directories(program);
        // Comes after the folder is made, since `fs::canonical` fails on a path that does not
        // exist. Paths built from `program` then hold no links of the temporary folder's own.
        program = fs::canonical(program);
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(
                new orvel::kiln::PropertyManagerSelecter));
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager(
            orvel::kiln::kCommonPropertyManagerId, (program / "common.xml").string());
        // The hook captures `this`, so it must not outlive the fixture; the one it replaces is
        // kept for `TearDown` to put back. {"xdg-open", "/p/a.png"} without waiting is recorded as
        // "start xdg-open /p/a.png", and the returned 0 stands for the program's result.
        previous_hook = platform::set_program_hook([this](const Strings& arguments, bool wait) {
            std::string call = wait ? "run" : "start";
            for (const std::string& argument : arguments)
                call += " " + argument;
            calls.push_back(call);
            return 0;
        });
    }
    void TearDown() override
    {
        platform::set_program_hook(previous_hook);
        orvel::kiln::PropertyManagerSelecter::set_instance({});
        fs::remove_all(program);
    }

    // A picture file below the program's folder.
    void file(const std::string& relative) { test_files::write_file(program / relative, "picture"); }
    // Creates the node at its first use and overwrites a property that is already there, so one
    // test can point "image" at several files in turn.
    void set_value(const std::string& property, const std::string& value)
    {
        orvel::properties::PropertyManager* manager = orvel::kiln::common_property_manager();
        boost::shared_ptr<orvel::properties::Properties> properties = manager->find_properties(node);
        if (!properties)
            properties = manager->create_properties(node);
        if (orvel::properties::Property* existing = properties->property(property))
            existing->set_value(value);
        else
            properties->add_property(boost::shared_ptr<orvel::properties::Property>(
                new orvel::properties::Property(property, value)));
    }
    // Gives the found file relative to the program folder, so that expectations stay free of the
    // temporary path. An empty answer is passed on unchanged: "" means that nothing was found.
    std::string resolve(DeveloperCommands& commands, const std::string& property)
    {
        const std::string found =
            commands.resolve_file(node, property, orvel::kiln::kCommonPropertyManagerId);
        return found.empty() ? found : fs::relative(found, program).string();
    }
    DeveloperCommands::Places places(const std::string& scene, bool resources) const
    {
        return {program.string(), "en", scene, resources};
    }

    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path program = fs::temp_directory_path() / ("ash_hollow_developer_" + std::to_string(::getpid()));
    Strings calls;
    platform::ProgramHook previous_hook;
};

TEST_F(DeveloperCommandsTest, CandidatesComeInTheirOrder)
{
    const std::string p = program.string();
    // With a scene and resources on, a font property gets all seven: the fonts folder first, then
    // the scene's level folders, then the general ones, with `data_en` before `data` in each group
    // and `gui` before its parent. The backslash in the value comes out as a slash.
    EXPECT_EQ(DeveloperCommands::candidates(places("main", true), "title_font", "a\\b.png"),
              (Strings{p + "/data_en/fonts/a/b.png", p + "/data_en/game/levels/main/a/b.png",
                       p + "/data/game/levels/main/a/b.png", p + "/data_en/gui/a/b.png",
                       p + "/data_en/a/b.png", p + "/data/gui/a/b.png", p + "/data/a/b.png"}));
    // Before any game runs: the font candidate and the four folders.
    EXPECT_EQ(DeveloperCommands::candidates(places("", true), "font", "f"),
              (Strings{p + "/data_en/fonts/f", p + "/data_en/gui/f", p + "/data_en/f", p + "/data/gui/f",
                       p + "/data/f"}));
    EXPECT_EQ(DeveloperCommands::candidates(places("", false), "image", "f"), Strings{});
    // A scene or language name that is no plain name leads nowhere.
    EXPECT_EQ(DeveloperCommands::candidates(places("../x", false), "image", "f"), Strings{});
    // A bad language drops just the candidates under `data_en`, the fonts folder among them; the
    // two under `data` need no language and stay.
    DeveloperCommands::Places odd = places("", true);
    odd.language = "../en";
    EXPECT_EQ(DeveloperCommands::candidates(odd, "font", "f"), (Strings{p + "/data/gui/f", p + "/data/f"}));
}

TEST_F(DeveloperCommandsTest, ValuesThatCouldLeaveTheDataFoldersAreRefused)
{
    // Covers steps to a parent with either separator, at the start or further in, absolute paths,
    // a colon anywhere and the empty value.
    for (const char* value : {"../secret.png", "gui/../../x", "..\\x", "/etc/passwd", "\\etc\\passwd",
                              "C:/x.png", "c:x.png", "gui/a:b", ""}) {
        EXPECT_FALSE(DeveloperCommands::is_safe_value(value)) << value;
        // Asked with a scene, resources and a font property, where a good value would have seven
        // candidates, so an empty list can only come from the refusal.
        EXPECT_TRUE(DeveloperCommands::candidates(places("main", true), "font", value).empty()) << value;
    }
    for (const char* value : {"a.png", "gui/buttons/ok", "a\\b.png", "a.b.png"})
        EXPECT_TRUE(DeveloperCommands::is_safe_value(value)) << value;
}

TEST_F(DeveloperCommandsTest, TheFirstCandidateWithAPictureWins)
{
    DeveloperCommands::Places running = places("main", true);
    // The function captures `running` by reference and is asked again for each lookup, which is
    // why clearing the scene further down takes effect on the same object.
    DeveloperCommands commands([&] { return running; });
    file("data_en/fonts/title.png");
    file("data/title.png");
    set_value("title_font", "title.png");
    set_value("image", "title.png");
    EXPECT_EQ(resolve(commands, "title_font"), "data_en/fonts/title.png");
    EXPECT_EQ(resolve(commands, "image"), "data/title.png") << "only a font property looks among the fonts";

    file("data_en/game/levels/main/tree.png");
    file("data/game/levels/main/tree.png");
    set_value("image", "tree");
    EXPECT_EQ(resolve(commands, "image"), "data_en/game/levels/main/tree.png") << "the extension found";
    // Resources stay on, so the general folders are still searched, but `tree.png` lies only in
    // the level folders.
    running.scene.clear();
    EXPECT_EQ(resolve(commands, "image"), "") << "no game: the level folders are not tried";

    // Backslashes separate too, and the data's names are found whatever their case.
    file("data/gui/Buttons/OK.png");
    // The result carries the spelling on disk, `Buttons/OK.png`, not the one in the value.
    set_value("image", "buttons\\ok.PNG");
    EXPECT_EQ(resolve(commands, "image"), "data/gui/Buttons/OK.png");

    set_value("image", "missing.png");
    EXPECT_EQ(resolve(commands, "image"), "");
    // `data/title.png` exists and this path would reach it from `data`, so the empty result shows
    // a refusal and not a missing file.
    set_value("image", "../data/title.png");
    EXPECT_EQ(resolve(commands, "image"), "");
}

TEST_F(DeveloperCommandsTest, AFileLinkedFromOutsideTheDataFoldersIsRefused)
{
    DeveloperCommands commands([&] { return places("", true); });
    file("outside/secret.png");
    fs::create_directories(program / "data/gui");
    // Both values below are plain names without any parent step, so the text check lets them
    // through; only where the link leads can rule them out. One case links the file itself, the
    // other a folder on the way to it.
    fs::create_symlink(program / "outside/secret.png", program / "data/gui/secret.png");
    fs::create_directory_symlink(program / "outside", program / "data/gui/linked");
    set_value("image", "secret.png");
    EXPECT_EQ(resolve(commands, "image"), "");
    set_value("image", "linked/secret.png");
    EXPECT_EQ(resolve(commands, "image"), "");
    commands.execute("View", node, "image", orvel::kiln::kCommonPropertyManagerId);
    EXPECT_TRUE(calls.empty());
}

TEST_F(DeveloperCommandsTest, TheCommandsStartProgramsWithTheFileAsOneArgument)
{
    DeveloperCommands commands([&] { return places("", true); });
    Strings names;
    commands.list_commands(names);
    EXPECT_EQ(names, (Strings{"Browse", "View", "Edit"}));
    Strings table;
    for (const auto& entry : commands.commands())
        table.push_back(entry.first);
    // The table is walked in name order, while `list_commands` keeps the order in which the
    // commands are offered.
    EXPECT_EQ(table, (Strings{"Browse", "Edit", "View"}));

    file("data/gui/a b.png");
    set_value("image", "a b.png");
    const std::string picture = (program / "data/gui/a b.png").string();
    const std::string id = orvel::kiln::kCommonPropertyManagerId;
    commands.execute("View", node, "image", id);
    commands.execute("Edit", node, "image", id);
    // An unknown command is ignored: three calls leave two records. Edit opens the same program as
    // View as long as no editor is configured.
    commands.execute("Print", node, "image", id);
    EXPECT_EQ(calls, (Strings{"start xdg-open " + picture, "start xdg-open " + picture}));

    // The editor the application's configuration names, as one program.
    orvel::kiln::Config& config = *orvel::kiln::application_config();
    config.add_attribute("debug/@image_editor", orvel::kiln::ConfigAttribute("my editor"));
    calls.clear();
    commands.execute("Edit", node, "image", id);
    EXPECT_EQ(calls, Strings{"start my editor " + picture});
    bool found = false;
    // The configuration is shared by the whole process, so the editor's name is blanked again for
    // whatever runs later.
    config.find_attribute("debug/@image_editor", found)->second = "";

    // Browse shows the picture in its folder, with its alpha picture when it has one.
    calls.clear();
    commands.execute("Browse", node, "image", id);
    // Browse waits for its program, hence "run". The file addresses go into one array argument,
    // separated by commas, and the closing `string:` is the empty startup id that ShowItems takes
    // last.
    const std::string show = "run dbus-send --session --print-reply --reply-timeout=5000 "
                             "--dest=org.freedesktop.FileManager1 /org/freedesktop/FileManager1 "
                             "org.freedesktop.FileManager1.ShowItems array:string:";
    const std::string uri = platform::file_uri(picture);
    EXPECT_EQ(calls, Strings{show + uri + " string:"});
    // The alpha picture is found by its name, the picture's own with an underscore in front, and
    // joins the same array after it.
    file("data/gui/_a b.png");
    calls.clear();
    commands.execute("Browse", node, "image", id);
    EXPECT_EQ(calls, Strings{show + uri + "," + platform::file_uri((program / "data/gui/_a b.png").string()) +
                             " string:"});

    // Without a file nothing starts.
    set_value("image", "none.png");
    calls.clear();
    for (const char* command : {"Browse", "View", "Edit"})
        commands.execute(command, node, "image", id);
    EXPECT_TRUE(calls.empty());
}

// The property window asks its command providers for their commands and
// hands a chosen one back, for as long as the object lives.
TEST_F(DeveloperCommandsTest, ThePropertyWindowOffersTheCommands)
{
    orvel::properties::create_value_selecters();
    fake_wnd::install();
    file("data/gui/a.png");
    set_value("image", "a.png");
    orvel::kiln::PropertyWnd* window = orvel::kiln::PropertyWnd::instance();
    orvel::kiln::PropertyWndCallback& callback = window->callback();
    {
        // The inner scope ends the object's life while `callback` lives on; the empty list asked
        // for afterwards shows that the commands went with it.
        DeveloperCommands commands([&] { return places("", true); });
        ASSERT_TRUE(window->is_available());
        EXPECT_EQ(*callback.query_list2(node, "image"), (Strings{"Browse", "View", "Edit"}));
        callback.notify_handlers2("View", node, "image", orvel::kiln::kCommonPropertyManagerId);
        EXPECT_EQ(calls, Strings{"start xdg-open " + (program / "data/gui/a.png").string()});
    }
    EXPECT_TRUE(callback.query_list2(node, "image")->empty());
    fake_wnd::uninstall();
    orvel::properties::destroy_value_selecters();
    orvel::properties::destroy_property_wnd_style_holder();
}

} // namespace
