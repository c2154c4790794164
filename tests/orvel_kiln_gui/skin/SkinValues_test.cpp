// The skin's design values (values file and property tree) and its texts.

#include "orvel_kiln_gui/skin/Skin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>

#include "PakArchiveBytes.h"
#include "TestFiles.h"
#include "a3d/AnimationRender.h"
#include "kiln/base/PakInterface.h"
#include "kiln/base/XMLParser.h"
#include "kiln/app/ResourceManager.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/SkinTestSupport.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {
namespace {

namespace fs = std::filesystem;

// Fixture that gives a test its own temporary folder and a clean process-wide state. The skin
// configuration and the property manager selecter are reached through static functions, so what
// one test sets would still stand in the next without the resets here.
class SkinValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        skin_test::reset_skin_configuration();
        folder_ = skin_test::temp_folder("skin_values");
    }
    void TearDown() override
    {
        // The selecter goes first, so that no manager a test registered stays behind. A later test
        // that expects plain file values would otherwise find a property tree answering too.
        PropertyManagerSelecter::set_instance({});
        skin_test::reset_skin_configuration();
        fs::remove_all(folder_);
    }
    // A common skin over a values file with these contents.
    Skin& skin_with(const std::string& xml)
    {
        // The file and its path must be in place before create_common. Repeated calls rewrite the
        // same properties.xml and create the common skin again, so loops over cases must use the
        // reference from the latest call.
        test_files::write_file(folder_ / "properties.xml", xml);
        Skin::set_common_values_file((folder_ / "properties.xml").string());
        Skin::create_common(nullptr);
        return *Skin::common_instance();
    }
    // Gives the common and language managers empty trees of their own, so a property found there
    // later was put there by the test or by the skin. Call it before skin_with, so that the
    // managers stand when the skin is created.
    void with_property_managers()
    {
        PropertyManagerSelecter::set_instance(boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        test_files::write_file(folder_ / "common.xml", "<root/>");
        test_files::write_file(folder_ / "lang.xml", "<root/>");
        PropertyManagerSelecter::instance()->register_property_manager(kCommonPropertyManagerId,
                                                                       (folder_ / "common.xml").string());
        PropertyManagerSelecter::instance()->register_property_manager(kLangPropertyManagerId,
                                                                       (folder_ / "lang.xml").string());
    }

    fs::path folder_;
};

TEST_F(SkinValuesTest, ValuesFileKeysAndTheLastValueWins)
{
    // Both app elements have the key root/app/@title, so the second title replaces the first. The
    // help text is kept under the element's own path, root/help, with no "/@" part.
    Skin& skin = skin_with("<root version=\"3\"><app title=\"Game\"/><app title=\"Later\"/>"
                           "<help>Some text</help></root>");
    EXPECT_EQ(skin.skin_value("root/app", "title"), L"Later");
    EXPECT_EQ(skin.skin_value("root", "version"), L"3");
    EXPECT_EQ(skin.values().at("root/help"), L"Some text");
    EXPECT_EQ(skin.skin_value("root/none", "title", L"fallback"), L"fallback");
    EXPECT_TRUE(skin.value_exist("root/app/@title"));
    EXPECT_TRUE(skin.value_exist("root", "version"));
    EXPECT_FALSE(skin.value_exist("root/app/@none"));
    // A one-argument path without "/@" names no attribute, which is an error and not a plain "no".
    // FAIL returns from the test body, so the catch below does not hide it.
    try {
        skin.value_exist("root/app/title");
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Invalid path at attempt to check up existence of attribute");
    }
}

// The values of a file read the plain way: a fresh element per read and
// every key built from its parts anew.
std::map<std::string, std::wstring> values_read_plainly(const std::string& file)
{
    std::map<std::string, std::wstring> values;
    Kiln::XMLParser parser;
    // A file that cannot be opened gives an empty map, which would equal the values of a skin that
    // read nothing. Callers must therefore also check something that is really in the file.
    if (!parser.OpenFile(file))
        return values;
    // The fresh element in the loop step keeps attributes of the previous element from showing up
    // under the next one.
    for (Kiln::ParsedXMLElement element; parser.ReadNextElement(element); element = Kiln::ParsedXMLElement()) {
        // For a start tag the section is the path of the enclosing elements and the value is the
        // tag's name; for a text the section already includes the element. So <help> in root
        // arrives as "root" plus "help", and its text as "root/help".
        const std::string section = to_narrow(element.section);
        if (element.type == Kiln::ParsedXMLElement::TYPE_START) {
            // The outermost element has an empty section; without this case its path would begin
            // with a slash, "/root" instead of "root".
            const std::string path =
                section.empty() ? to_narrow(element.value) : section + "/" + to_narrow(element.value);
            for (const auto& [name, value] : element.attributes)
                values[path + "/@" + to_narrow(name)] = value;
        } else if (element.type == Kiln::ParsedXMLElement::TYPE_TEXT) {
            values[section] = element.value;
        }
    }
    return values;
}

TEST_F(SkinValuesTest, ValuesFileReadsAsThePlainReadingDoes)
{
    // Sections that repeat, deepen and come back; elements without
    // attributes after ones with many; texts, entities, comments, an
    // instruction and wide characters.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<root a=\"1\" b=\"2\">\n"
        "  <!-- a comment -->\n"
        "  <menu x=\"10\" y=\"20\" z=\"&amp;30\"><item id=\"one\" w=\"5\"/><item/>"
        "<item id=\"two\"/><sub><deep k=\"v\">deep text</deep><deep/></sub><item id=\"three\"/></menu>\n"
        "  <menu/><panel/><panel x=\"1\"/><panel>text &lt;here&gt;</panel>\n"
        "  <caf\xc3\xa9 name=\"na\xc3\xafve\" other=\"\xe2\x82\xac\"/>\n"
        "  <a><b><c d=\"e\"/></b></a><a2><b f=\"g\"/></a2><b h=\"i\"/>\n"
        "</root>\n";
    Skin& skin = skin_with(xml);
    // Reads the very file that skin_with has just written, so any difference comes from the way of
    // reading and not from the input.
    const std::map<std::string, std::wstring> plain = values_read_plainly((folder_ / "properties.xml").string());
    // The file holds 14 different attribute keys and 2 texts, 16 in all, with repeats such as
    // root/menu/item/@id counted once. The bound keeps the comparison below from passing on two
    // empty maps.
    EXPECT_GT(plain.size(), 15u);
    EXPECT_EQ(skin.values(), plain);
    EXPECT_EQ(skin.skin_value("root/menu/sub/deep", "k"), L"v");
    // The ids one, two and three share a key, and the last stands although the sub element comes
    // between. The <item/> without attributes leaves the key as it was.
    EXPECT_EQ(skin.skin_value("root/menu/item", "id"), L"three");
    EXPECT_EQ(skin.skin_value("root", "b"), L"2");
}

// The managers parse both files when they are registered, and the skins must take their values
// from there. The files lie in a mounted archive because its byte counter shows whether anything
// was read again.
TEST_F(SkinValuesTest, ValuesFilesTheStandingManagersParsedAreNotReadAgain)
{
    // Laid out as the property manager saves its files.
    const std::string common_file =
        "<?xml version=\"1.0\"?>\n<root>\n  <menu position=\"10; 20\" title=\"Game\">\n"
        "    <item. id=\"one\" />\n    <item. id=\"two\" speed=\"1.5\" />\n  </menu>\n"
        "  <menu color=\"1; 2; 3\" />\n</root>\n";
    const std::string lang_file =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<root>\n  <caption text=\"Play\" flag=\"true\" />\n"
        "</root>\n";
    const std::string pak = (folder_ / "data.pak").string();
    // The archive names use backslashes while the managers and skins ask with forward slashes, so
    // the lookup has to treat the two as the same.
    test_files::write_file(pak, pak_test::archive({{"xml\\properties.xml", common_file},
                                                   {"xml_en\\properties_en.xml", lang_file}}));
    paklib::PakInterface archives;
    ASSERT_TRUE(archives.MountArchive(pak));
    PropertyManagerSelecter::set_instance(
        boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
    PropertyManagerSelecter::instance()->close_files();
    PropertyManagerSelecter::instance()->register_property_manager(kCommonPropertyManagerId,
                                                                   "xml/properties.xml");
    PropertyManagerSelecter::instance()->register_property_manager(kLangPropertyManagerId,
                                                                   "xml_en/properties_en.xml");
    // The text file lies on disk and not in the archive, which keeps it apart from the two values
    // files being measured.
    const fs::path text_file = folder_ / "en.xml";
    test_files::write_file(text_file, "<root/>");
    Skin::set_text_file(text_file.string());
    Skin::set_values_file("xml_en/properties_en.xml");
    Skin::set_common_values_file("xml/properties.xml");

    // Taken after the managers have read their files and right before the skins are created, so a
    // rise in the count can come from the two create calls alone.
    const std::uint64_t read = archives.BytesTaken();
    Skin::create(nullptr);
    Skin::create_common(nullptr);
    EXPECT_EQ(archives.BytesTaken(), read) << "a values file was read again";

    const Skin& common = *Skin::common_instance();
    const Skin& lang = *Skin::instance();
    // The plain reading opens the archived files itself, so these comparisons must stay after the
    // byte check; placed before it, they would raise the count.
    EXPECT_EQ(common.values(), values_read_plainly("xml/properties.xml"));
    EXPECT_EQ(lang.values(), values_read_plainly("xml_en/properties_en.xml"));
    // Two "item." elements share one path, and the second id wins just as it does when the skin
    // reads the file itself.
    EXPECT_EQ(common.skin_value("root/menu/item.", "id"), L"two");
    // The file has two menu elements, one with the position and one with the color. Their
    // attributes add up under root/menu, so both this lookup and the next one succeed.
    EXPECT_EQ(common.skin_position("root/menu"), math::Point2<int>(10, 20));
    EXPECT_EQ(common.skin_color("root/menu").mGreen, 2);
    EXPECT_EQ(common.skin_value("root/menu", "none", L"fallback"), L"fallback");
    EXPECT_EQ(lang.skin_value("root/caption", "text"), L"Play");
    EXPECT_FALSE(lang.value_exist("root/caption/@none"));
    EXPECT_TRUE(lang.bool_value("root/caption", "flag", false));
}

TEST_F(SkinValuesTest, MissingOrBrokenValuesFilesGiveNoValues)
{
    // A file that does not exist is no error: the skin is still created, with an empty set of
    // values.
    Skin::set_common_values_file((folder_ / "none.xml").string());
    Skin::create_common(nullptr);
    EXPECT_TRUE(Skin::common_instance()->values().empty());
    // What was read before the fault stays.
    Skin& broken = skin_with("<root><a v=\"1\"/><b v=\"2\"></root>");
    // The closing root tag arrives while b is still open, which is the fault. The test pins the
    // value of a, read well before it, and leaves open whether b's value is kept.
    EXPECT_EQ(broken.skin_value("root/a", "v"), L"1");
}

TEST_F(SkinValuesTest, NumberListsOfPointsSizesOffsetsAndColours)
{
    struct Case
    {
        const char* text;
        math::Point2<int> point;
    };
    // A pair needs exactly two numbers parted by a semicolon or comma. One number, three numbers
    // or a part that is no number give 0, 0, so "-3;x" does not keep its -3. A space does not part
    // numbers: "10 20" gives 10 and leaves the second at 0.
    const Case points[] = {{"120;45", {120, 45}}, {"120, 45", {120, 45}}, {"120", {0, 0}},
                           {"1;2;3", {0, 0}},     {"10 20", {10, 0}},     {"-3;x", {0, 0}},
                           {"-3;-4", {-3, -4}},   {"", {0, 0}}};
    for (const Case& c : points) {
        // The same text goes into three attributes, so that position, dimensions and offset are
        // shown to follow the same rules for lists.
        Skin& skin = skin_with(std::string("<e position=\"") + c.text + "\" dimensions=\"" + c.text +
                               "\" offset=\"" + c.text + "\"/>");
        EXPECT_EQ(skin.skin_position("e"), c.point) << c.text;
        EXPECT_EQ(skin.skin_dimensions("e"), math::Dimensions2<int>(c.point.x, c.point.y)) << c.text;
        EXPECT_EQ(skin.skin_offset("e"), math::Vector2<int>(c.point.x, c.point.y)) << c.text;
        // Without property managers the typed getters give the same.
        EXPECT_EQ(skin.position("e"), c.point) << c.text;
    }
    struct ColorCase
    {
        const char* text;
        int r, g, b, a;
    };
    // Colours are more lenient than pairs about extra numbers: a fifth one is ignored, and alpha
    // is 255 when just three are given. With fewer than three the result is opaque black, so
    // "255;0" loses its red.
    const ColorCase colors[] = {
        {"255;0;0", 255, 0, 0, 255}, {"255;0;0;128;7", 255, 0, 0, 128}, {"255;0", 0, 0, 0, 255}, {"", 0, 0, 0, 255}};
    for (const ColorCase& c : colors) {
        Skin& skin = skin_with(std::string("<e color=\"") + c.text + "\"/>");
        const Kiln::Color color = skin.skin_color("e");
        EXPECT_EQ(color.mRed, c.r) << c.text;
        EXPECT_EQ(color.mGreen, c.g) << c.text;
        EXPECT_EQ(color.mBlue, c.b) << c.text;
        EXPECT_EQ(color.mAlpha, c.a) << c.text;
        EXPECT_EQ(skin.color("e").mAlpha, c.a) << c.text;
    }
}

TEST_F(SkinValuesTest, FloatsIntsAndTheirErrors)
{
    // The attributes from comma to hex, leaving out neg, exp and inf, are the malformed ones: the
    // whole text must be a decimal number, with no blank before it and nothing after it.
    Skin& skin = skin_with("<e speed=\"1.5\" comma=\"1,5\" neg=\"-3.99\" exp=\"2e3\" inf=\"-Infinity\" "
                           "blank=\" 1\" trail=\"1x\" hex=\"0x10\" dot=\".5\"/>");
    EXPECT_EQ(skin.float_value("e", "speed"), 1.5f);
    EXPECT_EQ(skin.float_value("e", "exp"), 2000.0f);
    EXPECT_EQ(skin.float_value("e", "dot"), 0.5f);
    EXPECT_TRUE(std::isinf(skin.float_value("e", "inf")));
    // A comma is no decimal point, so "1,5" is malformed and the given default is returned. The
    // loop below reads the same attribute without a default and expects an exception.
    EXPECT_EQ(skin.float_value("e", "comma", 2.0f), 2.0f);
    // The fraction is cut off towards zero: -3.99 becomes -3, where rounding would give -4.
    EXPECT_EQ(skin.int_value("e", "neg"), -3);
    EXPECT_EQ(skin.int_value("e", "absent", 7), 7);
    // Without a default, a malformed value and an absent one end in the same exception, whose text
    // names the parameter and the path.
    for (const char* bad : {"comma", "blank", "trail", "hex", "absent"}) {
        try {
            skin.float_value("e", bad);
            FAIL() << bad;
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("Attempt to read incorrect value of parameter '") + bad + "' on a path 'e'");
        }
    }
    EXPECT_THROW(skin.int_value("e", "comma"), std::exception);
}

TEST_F(SkinValuesTest, BoolsStringsAndPaths)
{
    Skin& skin = skin_with("<e f=\"False\" t1=\"TRUE\" t2=\"True\" one=\"1\" yes=\"yes\" blank=\" true\" "
                           "path=\"gui/%name%.png\" empty=\"\" id=\"\"/><bare/>");
    // The default passed is the opposite of the expected answer, so a pass shows that the value
    // itself was read.
    EXPECT_FALSE(skin.bool_value("e", "f", true));
    EXPECT_TRUE(skin.bool_value("e", "absent", true));
    EXPECT_FALSE(skin.bool_value("e", "absent", false));
    EXPECT_TRUE(skin.bool_value("e", "t1", false));
    EXPECT_TRUE(skin.bool_value("e", "t2", false));
    // A value that is there but is not the word true, in whatever case, counts as false. It does
    // not fall back to the default, and the blank in " true" is enough to spoil the match.
    for (const char* no : {"one", "yes", "blank"})
        EXPECT_FALSE(skin.bool_value("e", no, true)) << no;
    EXPECT_TRUE(skin.bool_value("e", "empty", true)) << "an empty value takes the default";

    EXPECT_EQ(skin.string_value("e", "path"), "gui/%name%.png");
    EXPECT_EQ(skin.string_value("e", "absent", "dflt"), "dflt");
    // The output must keep its old content when the attribute is absent, so a caller may fill it
    // with a default beforehand.
    std::string out = "untouched";
    EXPECT_FALSE(skin.try_string_value("e", "absent", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(skin.try_string_value("e", "f", out));
    EXPECT_EQ(out, "False");

    NarrowTextParams params;
    params.set_text("%name%", "ok");
    // The parameters are replaced in the path attribute and the data folder is put in front:
    // "gui/%name%.png" becomes "data/gui/ok.png". An element without a path attribute gives the
    // folder alone.
    EXPECT_EQ(skin.path("e", params), "data/gui/ok.png");
    EXPECT_EQ(skin.path("bare"), "data/");
    Skin::set_data_folder("media/");
    EXPECT_EQ(skin.path("bare"), "media/");
    // A slash is added unless the folder already ends in one. A backslash does not count as an
    // ending, so "data\" becomes "data\/", while "media/" above stayed as it was.
    Skin::set_data_folder("data");
    EXPECT_EQ(Skin::data_folder(), "data/");
    Skin::set_data_folder("data\\");
    EXPECT_EQ(Skin::data_folder(), "data\\/");

    // An element without a path and an element with an empty id give null here, not an exception.
    EXPECT_FALSE(skin.image_by_path("bare"));
    EXPECT_FALSE(skin.font_by_id("e"));
    // A player is returned even where the element names no animation. The first one is still held
    // during the second call, so the two cannot share an address by chance.
    boost::shared_ptr<a3d::AnimationRender> player = skin.animation_render("bare");
    ASSERT_TRUE(player);
    EXPECT_NE(skin.animation_render("bare"), player) << "always a new player";
}

TEST_F(SkinValuesTest, PropertyTreeWinsAndValuesAreOfferedToIt)
{
    with_property_managers();
    Skin& skin = skin_with("<root><panel position=\"120;45\" color=\"1;2;3\" speed=\"1.5\" title=\"T\"/></root>");
    properties::PropertyManager* common = common_property_manager();
    ASSERT_TRUE(common);

    // A value only in the file shows up, editable, in the property tree.
    EXPECT_EQ(skin.position("root/panel"), math::Point2<int>(120, 45));
    EXPECT_EQ(skin.color("root/panel").mBlue, 3);
    EXPECT_EQ(skin.float_value("root/panel", "speed"), 1.5f);
    // The node was not in the empty common tree; the three typed reads above put it there.
    boost::shared_ptr<properties::Properties> node = common->find_properties("root/panel");
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->property("position"));
    // The tree shows the parsed value written out in its own form, so a space follows the
    // semicolon, and the color below gains the alpha of 255 that the file left out.
    EXPECT_EQ(node->property("position")->text(), "120; 45");
    EXPECT_EQ(node->property("color")->text(), "1; 2; 3; 255");
    ASSERT_TRUE(node->property("speed"));

    // A property of the tree wins over the file; a non-number fails floats.
    node->property("position")->set_value("7,8");
    node->property("speed")->set_value("fast");
    EXPECT_EQ(skin.position("root/panel"), math::Point2<int>(7, 8));
    // The default does not help here: a property in the tree that is no number throws, and the
    // file's 1.5 is not used either. A malformed value from the file would have given the default.
    EXPECT_THROW(skin.float_value("root/panel", "speed", 2.0f), std::exception);
    properties::PropertyHolder holder(common, "root/other");
    holder.value("title", "From tree");
    EXPECT_TRUE(skin.value_exist("root/other/@title"));
    EXPECT_EQ(skin.string_value("root/other", "title", "x"), "From tree");
    EXPECT_FALSE(skin.value_exist("root/other/@none"));

    // The language manager's property moves over when the common skin asks.
    properties::PropertyHolder lang(lang_property_manager(), "root/moved");
    lang.value("key", "here");
    // This question has a side effect: finding the property in the language tree brings it into
    // the common tree, which the lookups below confirm.
    EXPECT_TRUE(skin.value_exist("root/moved/@key"));
    boost::shared_ptr<properties::Properties> moved = common->find_properties("root/moved");
    ASSERT_TRUE(moved);
    ASSERT_TRUE(moved->property("key"));
    EXPECT_EQ(moved->property("key")->text(), "here");
}

TEST_F(SkinValuesTest, TextsBeforeTheLanguageSkinFailClearly)
{
    Skin& skin = skin_with("<root/>");
    // skin_with creates the common skin alone, and the text store comes with the language skin.
    // The calls below mean nothing if a store is left from elsewhere, hence the ASSERT.
    ASSERT_FALSE(Skin::language_text());
    try {
        skin.text("root/@a");
        FAIL() << "a text call without a language text store must fail";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("before the language skin was created"), std::string::npos);
    }
    EXPECT_THROW(skin.set_text("root/@a", L"x"), std::logic_error);
    EXPECT_THROW(skin.save_text(), std::logic_error);
}

TEST_F(SkinValuesTest, LanguageSkinTextsRoundTripAndObeyTheSaveSwitch)
{
    const fs::path text_file = folder_ / "en.xml";
    test_files::write_file(text_file, "<root><messages hello=\"Hello\"/></root>");
    // The text file and the language must be set before create, which loads the texts.
    Skin::set_text_file(text_file.string());
    Skin::set_language("en");
    Kiln::ResourceManager manifests(nullptr);
    Skin::create(&manifests);
    Skin& skin = *Skin::instance();
    ASSERT_TRUE(Skin::language_text());
    EXPECT_EQ(skin.text("root/messages/@hello"), L"Hello");
    // A missing text answers with its own path, so a gap can be seen on screen and does not throw.
    EXPECT_EQ(skin.text("root/messages/@absent"), L"root/messages/@absent");
    EXPECT_TRUE(skin.text_exists("root/messages", "hello"));

    TextParams params;
    params.set_text(L"%n%", L"3");
    skin.set_text("root/messages/@count", L"%n% coins");
    // The text is stored with its placeholder and filled in on reading, so "%n% coins" gives "3
    // coins" here while the saved file below still holds "%n% coins".
    EXPECT_EQ(skin.formatted_text("root/messages/@count", params), L"3 coins");
    skin.remove_text("root/messages", "hello");
    EXPECT_FALSE(skin.text_exists("root/messages/@hello"));
    skin.save_text();
    {
        // A second store reads the file back from disk, so the checks do not rest on what the skin
        // still has in memory. Its saving is switched off before loading, as it is meant just to
        // read.
        LanguageText saved;
        saved.set_saving_enabled(false);
        saved.load(text_file.string());
        EXPECT_EQ(saved.text("root/messages/@count"), L"%n% coins");
        EXPECT_FALSE(saved.exists("root/messages/@hello"));
    }

    skin.disable_text_saving();
    EXPECT_FALSE(Skin::language_text()->file_held());
    // Texts can still be changed in memory after saving is disabled, and save_text is then a quiet
    // no-op: it neither throws nor writes the late text.
    skin.set_text("root/messages/@late", L"late");
    skin.save_text();
    EXPECT_EQ(test_files::read_file(text_file).find("late"), std::string::npos);

    // The path is split at "/@". Without that mark the whole path is the element and the attribute
    // is empty.
    EXPECT_EQ(Skin::element_of("root/a/@b"), "root/a");
    EXPECT_EQ(Skin::attribute_of("root/a/@b"), "b");
    EXPECT_EQ(Skin::element_of("root/a"), "root/a");
    EXPECT_EQ(Skin::attribute_of("root/a"), "");
}

TEST_F(SkinValuesTest, CreatingTheLanguageSkinTakesTheCreateMissingTextsSwitch)
{
    const fs::path text_file = folder_ / "en.xml";
    test_files::write_file(text_file, "<root/>");
    Skin::set_text_file(text_file.string());
    // Setting the configuration is not enough: the startup value has to be loaded from it, and
    // both must happen before create, which takes over the switch.
    detail::config_set(*application_config(), "debug/@create_path_in_language_xml", true);
    startup_config::create_path_in_language_xml.load();
    Kiln::ResourceManager manifests(nullptr);
    Skin::create(&manifests);
    // With the switch on, a missing text is created from its attribute name, so root/names/@apple
    // reads "apple" and exists from then on. With it off, the path comes back as usual.
    EXPECT_EQ(Skin::instance()->text("root/names/@apple"), L"apple");
    EXPECT_TRUE(Skin::instance()->text_exists("root/names/@apple"));

    detail::config_set(*application_config(), "debug/@create_path_in_language_xml", false);
    startup_config::create_path_in_language_xml.load();
    Skin::create(&manifests);
    EXPECT_EQ(Skin::instance()->text("root/names/@pear"), L"root/names/@pear");
    // The switch is static and would outlive this test, so it is explicitly left off.
    LanguageText::set_create_missing_texts(false);
}

} // namespace
} // namespace orvel::kiln
