/*
 * Checks how settings travel between XML files, a Config store and the typed values registered
 * with it. A load fills the store, load_values hands the texts to the start-up values and tells
 * whether some were missing, and save writes the store back. Further cases cover text conversions,
 * damaged files and a demo that records values and replays them. The start-up values are global,
 * so a value set by one test can still be in place in the next.
 */
#include "orvel_kiln/Config.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "XmlTestFiles.h"
#include "orvel_kiln/ConfigDemo.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"

namespace {

using namespace orvel::kiln;
using orvel_kiln_test::ScratchDir;

// The program's start-up values that these tests read or change.
auto& g_dt = startup_config::dt;
auto& g_dt_fixed = startup_config::dt_fixed;
auto& g_hover_time = startup_config::mouse_hover_time;
auto& g_show_logo = startup_config::show_logo;
auto& g_full_screen = startup_config::full_screen;
auto& g_wide_screen = startup_config::wide_screen;
auto& g_sfx = startup_config::sfx_volume;

TEST(Config, DefaultsWrittenFromScratch)
{
    ScratchDir dir;
    // The expected file below contains this value, so it is fixed here and not left to what the
    // program starts with.
    g_dt.set_default(0.01f);
    Config* app = application_config();
    // The file does not exist yet: load answers false, and load_values then answers true because
    // defaults had to be filled in.
    EXPECT_FALSE(app->load(dir.file("config.cfg.xml").c_str()));
    EXPECT_TRUE(app->load_values());
    ASSERT_TRUE(app->save(dir.file("config.cfg.xml").c_str()));
    // Defaults appear as true and false, lines end in CR LF, and 0.01 is written with nine
    // significant digits, which are enough to read the same float back.
    EXPECT_EQ(dir.read("config.cfg.xml"), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                          "<root>\r\n"
                                          "  <app\r\n"
                                          "    grm_create=\"false\"\r\n"
                                          "    dt=\"0.00999999978\"\r\n"
                                          "    dt_fixed=\"false\"\r\n"
                                          "    allow_sleep=\"true\"\r\n"
                                          "    use_visual_property_holders=\"false\"\r\n"
                                          "    mouse_hover_time=\"-1\"\r\n"
                                          "    save_window_pos=\"false\"\r\n"
                                          "    survey_mode=\"false\"/>\r\n"
                                          "  <debug\r\n"
                                          "    create_path_in_language_xml=\"false\"\r\n"
                                          "    can_edit_text=\"false\"\r\n"
                                          "    cheat_enabled=\"false\"\r\n"
                                          "    design_mode=\"false\"\r\n"
                                          "    pause_on_lost_focus=\"true\"\r\n"
                                          "    resource_delay_load=\"false\"\r\n"
                                          "    show_logo=\"true\"\r\n"
                                          "    fast_start=\"false\"\r\n"
                                          "    cheat_money_increment=\"10000\"\r\n"
                                          "    auto_open_property_window=\"false\"/>\r\n"
                                          "  <game\r\n"
                                          "    default_hero_speed=\"100\"/>\r\n"
                                          "  <intro\r\n"
                                          "    enabled=\"false\"/>\r\n"
                                          "  <tutorial\r\n"
                                          "    enabled=\"true\"/>\r\n"
                                          "</root>\r\n");
    EXPECT_TRUE(g_show_logo.get());
    EXPECT_FLOAT_EQ(app->get_float("app/@dt", 0.0f), 0.01f);

    // Read back, nothing is missing any more.
    ASSERT_TRUE(app->load(dir.file("config.cfg.xml").c_str()));
    EXPECT_FALSE(app->load_values());

    Config* user = user_config();
    EXPECT_FALSE(user->load(dir.file("config_user.cfg.xml").c_str()));
    EXPECT_TRUE(user->load_values());
    ASSERT_TRUE(user->save(dir.file("config_user.cfg.xml").c_str()));
    EXPECT_EQ(dir.read("config_user.cfg.xml"), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                               "<root>\r\n"
                                               "  <options\r\n"
                                               "    acceleration_3d=\"true\"\r\n"
                                               "    full_screen=\"true\"\r\n"
                                               "    custom_cursor=\"true\"\r\n"
                                               "    wide_screen=\"true\"\r\n"
                                               "    sfx_volume=\"75\"\r\n"
                                               "    music_volume=\"50\"/>\r\n"
                                               "</root>\r\n");
}

TEST(Config, ValuesRoundTripThroughSaveAndLoad)
{
    ScratchDir dir;
    Config* user = user_config();
    user->load(dir.file("none.xml").c_str());
    user->load_values();
    // Values changed through set must reach the store by themselves, since save is called without
    // another step in between.
    g_sfx.set(30);
    g_full_screen.set(false);
    user->set_float("extra/@ratio", 1.5f);
    // The text already contains "&amp;", so its ampersand must be escaped once more on writing;
    // otherwise it would come back as a plain "&".
    const std::string tricky = "a & b <c> \"q\" 'x' &amp;";
    user->add_attribute("extra/@name", ConfigAttribute(tricky));
    ASSERT_TRUE(user->save(dir.file("user.xml").c_str()));
    EXPECT_NE(dir.read("user.xml").find("full_screen=\"0\""), std::string::npos)
        << "changed bools are 1 or 0";

    ASSERT_TRUE(user->load(dir.file("user.xml").c_str()));
    EXPECT_EQ(g_sfx.get(), 30u);
    EXPECT_FALSE(g_full_screen.get());
    // This one was not changed, so it shows that saving other values leaves the default true in
    // place.
    EXPECT_TRUE(g_wide_screen.get());
    EXPECT_FLOAT_EQ(user->get_float("extra/@ratio", 0.0f), 1.5f);
    bool found = false;
    Config::Entry* name = user->find_attribute("extra/@name", found);
    // Stops the test before the entry is used, as it has no meaning when nothing was found.
    ASSERT_TRUE(found);
    EXPECT_EQ(name->second.text(), tricky);
}

TEST(Config, KeysAndFileStructure)
{
    ScratchDir dir;
    Config store;
    ASSERT_TRUE(store.load(
        dir.write("c.xml", "<?xml version=\"1.0\"?>\n<top r=\"1\"><a x=\"1\" x=\"2\"><b y=\"3\"/></a>"
                           "<a x=\"4\" z=\"5\"/><empty/></top>")
            .c_str()));
    // The root's name is used for its own attributes only; elements inside it leave it out, so b
    // within a is a/b and not top/a/b.
    EXPECT_EQ(store.get_int("top/@r", 0), 1);
    EXPECT_EQ(store.get_int("a/b/@y", 0), 3);
    EXPECT_EQ(store.get_int("a/@x", 0), 2) << "the first listed x holds the tokenizer's last value";
    // Both a elements share one entry. The text lists four attributes, but the repeated x of the
    // first element counts once, which leaves three. Looking up x gives the 2 of the first element
    // and not the 4 of the second.
    EXPECT_EQ(store.elements().at("a").size(), 3u);
    EXPECT_EQ(store.get_int("a/@z", 0), 5);
    // Without the @ the path does not name an attribute, although a has an x.
    EXPECT_FALSE(store.exists("a/x"));
    EXPECT_FALSE(store.exists("empty/@x"));
    EXPECT_EQ(store.get_int("missing/@k", 7), 7);
    // A file that was read without a fault gets no copy.
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.xml.bad")));
}

TEST(Config, Conversions)
{
    // An empty expected text means that the conversion must throw. Numbers have to fill the whole
    // text, so a blank before or after is refused. An unsigned value accepts a minus sign and
    // wraps: -1 gives 4294967295. 2147483648 is too large for an int but fits an unsigned, and
    // 4294967296 fits neither. As a bool, "true" and "1" count as true and the other texts here as
    // false, without a throw.
    const struct
    {
        const char* text;
        bool as_bool;
        const char* as_int;
        const char* as_unsigned;
        const char* as_float;
    } cases[] = {
        {"true", true, "", "", ""},
        {"TRUE", false, "", "", ""},
        {"1", true, "1", "1", "1"},
        {"-1", false, "-1", "4294967295", "-1"},
        {"+7", false, "7", "7", "7"},
        {"2147483648", false, "", "2147483648", "2.14748365e+09"},
        {"-2147483648", false, "-2147483648", "2147483648", "-2.14748365e+09"},
        {"4294967296", false, "", "", "4.2949673e+09"},
        {" 5", false, "", "", ""},
        {"5 ", false, "", "", ""},
        {"1.5e3", false, "", "", "1500"},
        {"inf", false, "", "", "inf"},
        {"-", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        ConfigAttribute attribute{std::string(c.text)};
        EXPECT_EQ(static_cast<bool>(attribute), c.as_bool) << c.text;
        // The conversion comes in as a function so that it runs inside the try block. A missing
        // throw is reported by the line after the call, which is reached only when convert
        // returns.
        auto check = [&](const char* expected, const char* message, auto convert) {
            if (*expected) {
                EXPECT_EQ(convert(), expected) << c.text;
            } else {
                try {
                    convert();
                    ADD_FAILURE() << "no throw for " << c.text;
                } catch (const std::domain_error& error) {
                    EXPECT_STREQ(error.what(), message);
                }
            }
        };
        check(c.as_int, "Cannot convert value to Int",
              [&] { return std::to_string(static_cast<int>(attribute)); });
        check(c.as_unsigned, "Cannot convert value to UInt",
              [&] { return std::to_string(static_cast<unsigned int>(attribute)); });
        // The float is compared through format, so nine digits are expected: 2147483648 reads as
        // 2.14748365e+09.
        check(c.as_float, "Cannot convert value to float",
              [&] { return ConfigAttribute::format(static_cast<float>(attribute)); });
    }
    ConfigAttribute attribute;
    // Assigning a bool writes the word true, whereas a changed bool value in the round trip above
    // was saved as 0.
    attribute = true;
    EXPECT_STREQ(attribute.c_str(), "true");
    attribute = -12;
    EXPECT_STREQ(attribute.c_str(), "-12");
    attribute = 0.01f;
    EXPECT_STREQ(attribute.c_str(), "0.00999999978");
}

TEST(Config, BrokenFileIsKeptAside)
{
    ScratchDir dir;
    // The closing tag does not match the open app element, so the fault comes after options has
    // been read completely.
    const std::string broken = "<root>\n  <options\n    sfx_volume=\"12\"/>\n  <app dt=\"0.5\"></wrong>";
    std::string path = dir.write("broken.xml", broken);
    Config store;
    // Load still answers true for a damaged file; the sign of the damage is the copy beside it,
    // which must hold the same bytes as the original.
    EXPECT_TRUE(store.load(path.c_str()));
    EXPECT_EQ(store.get_unsigned("options/@sfx_volume", 0), 12u) << "what was read before the fault stays";
    EXPECT_EQ(dir.read("broken.xml.bad"), broken);
    store.set_bool("options/@full_screen", true);
    // Saving replaces the damaged file with what the store holds now, so the copy is the one place
    // where the old text survives.
    ASSERT_TRUE(store.save(path.c_str()));
    EXPECT_EQ(dir.read("broken.xml.bad"), broken);

    // A second damaged file is kept beside the first, which stays as it was.
    const std::string broken_again = "<root>\n  <options\n    full_screen=\"true\" sfx_vol";
    dir.write("broken.xml", broken_again);
    EXPECT_TRUE(store.load(path.c_str()));
    EXPECT_EQ(dir.read("broken.xml.bad"), broken);
    EXPECT_EQ(dir.read("broken.xml.2.bad"), broken_again);

    // The target is a folder with content, so no file can be written in its place; the save must
    // fail and leave the folder as it was.
    std::filesystem::create_directories(dir.file("folder/inside"));
    EXPECT_FALSE(store.save(dir.file("folder").c_str())) << "a failed write is reported";
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder/inside")));
}

// Stands in for a demo, with one map used both ways: recording fills it and playback reads from
// it. The tests switch the two flags by hand.
class FakeDemo : public ConfigDemo
{
public:
    bool recording = false;
    bool playing = false;
    std::map<std::string, std::string> texts;

    bool is_recording_demo() const override { return recording; }
    bool is_playing_demo() const override { return playing; }
    void record_config_text(const std::string& key, const std::string& text) override { texts[key] = text; }
    bool find_config_text(const std::string& key, std::string& text) const override
    {
        auto it = texts.find(key);
        // On a miss the caller's text is left alone.
        if (it == texts.end())
            return false;
        text = it->second;
        return true;
    }
};

TEST(Config, DemoValuesRecordAndReplay)
{
    ScratchDir dir;
    auto demo = boost::shared_ptr<FakeDemo>(new FakeDemo);
    demo->recording = true;
    // Has to come before load_values, because recording happens while the values are read.
    set_config_demo(demo);
    Config* app = application_config();
    app->load(
        dir.write("app.xml", "<root><app dt=\"0.0166\" mouse_hover_time=\"250\" dt_fixed=\"1\"/></root>")
            .c_str());
    app->load_values();
    // Recording does not change the value in use: dt stays at 0.0166 although the recorded text
    // has two decimals, 0.02.
    EXPECT_NEAR(g_dt.get(), 0.0166f, 1e-6);
    EXPECT_EQ(g_hover_time.get(), 250);
    EXPECT_TRUE(g_dt_fixed.get());
    // The texts are written from the converted values and not copied from the file, so
    // dt_fixed="1" is recorded as true. Start-up values such as allow_sleep do not show up in the
    // map.
    EXPECT_EQ(demo->texts,
              (std::map<std::string, std::string>{
                  {"app/@dt", "0.02"}, {"app/@mouse_hover_time", "250"}, {"app/@dt_fixed", "true"}}));

    // Values live as long as the stores they register with.
    static DemoConfigValueReadOnly<float> replayed("app/@dt", 0.032f);
    static DemoConfigValueReadOnly<int> replayed_hover("app/@mouse_hover_time", -1);
    replayed.load();
    replayed_hover.load();
    demo->recording = false;
    demo->playing = true;
    demo->texts["app/@mouse_hover_time"] = "oops";
    // 0.02 can come from the recording alone: the store holds 0.0166 and the default is 0.032.
    EXPECT_FLOAT_EQ(replayed.get(), 0.02f);
    // "oops" is no int, so the 250 from the store is used, and not the default of -1.
    EXPECT_EQ(replayed_hover.get(), 250) << "a damaged recording keeps the stored value";
    // Takes the demo out again, so that values read after this test are neither recorded nor
    // replayed.
    set_config_demo(boost::shared_ptr<ConfigDemo>());
}

} // namespace
