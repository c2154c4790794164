/*
 * Tests XmlNodeReader, which turns an XML file into a tree of nodes with text and ordered
 * attributes and writes such a tree back. Narrow files go through the Windows-1251 code page, and
 * in memory the text is wide. The path functions work on the top-level nodes from nodes(), so a
 * tree can also be built in an empty reader and saved. Reading is tolerant: broken markup still
 * gives the nodes that were found and sets damaged(), while a missing file makes load return
 * false.
 */
#include "orvel_kiln/XmlNodeReader.h"

#include <gtest/gtest.h>

#include "XmlTestFiles.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln/XmlText.h"

#include <random>

namespace {

using namespace orvel::kiln::xml;
using namespace std::string_literals;
using orvel_kiln_test::ScratchDir;

// Encodes text as UTF-16 with a byte order mark: U+0416 becomes the bytes 16 04, or 04 16 when
// big_endian is set. Only the low 16 bits of a character are kept, so the text must not go beyond
// U+FFFF.
std::string utf16(const std::wstring& text, bool big_endian)
{
    std::string out = big_endian ? "\xFE\xFF"s : "\xFF\xFE"s;
    for (wchar_t c : text) {
        char low = static_cast<char>(c & 0xFF), high = static_cast<char>((c >> 8) & 0xFF);
        out += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// Plain ASCII passes the parsed-text conversions unchanged without the code
// page tables; over random texts, ASCII or not, they equal the conversions
// through the tables.
TEST(XmlNodeReader, ParsedTextConversionsMatchTheCodePage)
{
    // The fixed seed repeats the same texts in each run, so a failing round can be found again by
    // its number.
    std::mt19937 random(1251);
    const wchar_t others[] = {L'\u0416', L'\u0451', L'\u00E9', L'\u20AC', 0xFF, 0x80};
    for (int round = 0; round < 500; ++round) {
        std::wstring text(random() % 20, L' ');
        // Even rounds are pure ASCII; in odd ones about every third character comes from others,
        // so both ways of converting are exercised.
        const bool ascii = round % 2 == 0;
        for (wchar_t& c : text)
            c = ascii || random() % 3 ? static_cast<wchar_t>(random() % 0x80) : others[random() % 6];
        EXPECT_EQ(parsed_to_narrow(text, false), orvel::to_narrow(text)) << round;
        // parsed_to_wide with true expects one byte per wide character, so each character is first
        // cut to its low byte: U+0416 becomes 0x16.
        std::wstring bytes = text;
        for (wchar_t& c : bytes)
            c &= 0xFF;
        std::string narrow(bytes.begin(), bytes.end());
        EXPECT_EQ(parsed_to_wide(bytes, true), orvel::to_wide(narrow)) << round;
        EXPECT_EQ(parsed_to_wide(text, false), text);
    }
}

TEST(XmlNodeReader, ReadsEveryEncoding)
{
    ScratchDir dir;
    const std::wstring document =
        L"<root><item name=\"\u0416\u0438\u0437\u043d\u044c\">\u043c\u0430\u0433</item></root>";
    // One document in four forms: code page bytes without a mark, UTF-8 with its mark, and UTF-16
    // in both byte orders. encoding() is 1 for UTF-8 and 0 for the others, UTF-16 included.
    const struct
    {
        std::string bytes;
        int encoding;
    } cases[] = {
        {"<root><item name=\"\xC6\xE8\xE7\xED\xFC\">\xEC\xE0\xE3</item></root>", 0},
        {"\xEF\xBB\xBF" + to_utf8(document), 1},
        {utf16(document, false), 0},
        {utf16(document, true), 0},
    };
    for (const auto& c : cases) {
        XmlNodeReader reader(dir.write("doc.xml", c.bytes));
        EXPECT_EQ(reader.encoding(), c.encoding);
        NodePtr item = reader.find_node("root/item");
        ASSERT_TRUE(item) << c.bytes;
        std::wstring name;
        EXPECT_TRUE(get_attribute_at_path(reader.nodes(), "root\\item", "name", name));
        EXPECT_EQ(name, L"\u0416\u0438\u0437\u043d\u044c");
        EXPECT_EQ(item->text, L"\u043c\u0430\u0433");
    }
}

TEST(XmlNodeReader, PathsAndTree)
{
    ScratchDir dir;
    XmlNodeReader reader(
        dir.write("doc.xml", "<r a=\"1\"><x id=\"first\">one<y/>two</x><x id=\"second\"/></r>"));
    ASSERT_EQ(reader.nodes().size(), 1u);
    NodePtr x = reader.find_node("r/x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->find_attribute("id")->value, L"first") << "duplicates resolve to the first";
    EXPECT_EQ(x->text, L"two") << "the last text run wins";
    EXPECT_TRUE(reader.find_node("r\\x\\y"));
    // A leading or trailing slash adds an empty step that matches no node, and names are compared
    // with their case.
    EXPECT_FALSE(reader.find_node("/r/x"));
    EXPECT_FALSE(reader.find_node("r/x/"));
    EXPECT_FALSE(reader.find_node("r/X"));

    std::vector<std::string> parts;
    split_node_path("a\\b//c", parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "", "c"}));

    // The existing r is reused, but a further x is added to it, which makes three children.
    NodePtr created = create_path(reader.nodes(), "r/x");
    EXPECT_NE(created, x) << "the last component is always new";
    EXPECT_EQ(reader.find_node("r")->children.size(), 3u);
    EXPECT_FALSE(create_path(reader.nodes(), "//"));

    NodePtr added = add_attribute_at_path(reader.nodes(), "r/new/leaf", "k", L"v");
    ASSERT_TRUE(added);
    // order is the attribute's place in its element, counted from 0: k comes first on the new
    // leaf, and b gets 1 on r because a is already there.
    EXPECT_EQ(added->find_attribute("k")->order, 0);
    add_attribute_at_path(reader.nodes(), "r", "b", L"2");
    add_attribute_at_path(reader.nodes(), "r", "a", L"changed");
    EXPECT_EQ(reader.find_node("r")->find_attribute("a")->value, L"1")
        << "an existing attribute keeps its value";
    EXPECT_EQ(reader.find_node("r")->find_attribute("b")->order, 1);
    remove_attribute_at_path(reader.nodes(), "r", "a");
    // Preset to show that a failed lookup leaves the caller's variable as it was.
    std::wstring value = L"untouched";
    EXPECT_FALSE(get_attribute_at_path(reader.nodes(), "r", "a", value));
    EXPECT_EQ(value, L"untouched");
}

TEST(XmlNodeReader, AttributeConversions)
{
    // A number is read from the front, past leading blanks, up to the first character that does
    // not fit: "-3.5e1x" is -3 as an int and -35 as a float. Text without a number gives 0, and
    // 99999999999 is held at the int32 maximum. Neither "1" nor "True" counts as true.
    const struct
    {
        std::wstring text;
        int32_t as_int;
        float as_float;
        bool as_bool;
    } cases[] = {
        {L"1", 1, 1.0f, false},
        {L"true", 0, 0.0f, true},
        {L"True", 0, 0.0f, false},
        {L" 12abc", 12, 12.0f, false},
        {L"-3.5e1x", -3, -35.0f, false},
        {L"", 0, 0.0f, false},
        {L"99999999999", 2147483647, 1e11f, false},
    };
    for (const auto& c : cases) {
        Attribute attribute("a", c.text, 0);
        EXPECT_EQ(attribute_as_int(attribute), c.as_int);
        EXPECT_FLOAT_EQ(attribute_as_float(attribute), c.as_float);
        EXPECT_EQ(attribute_as_bool(attribute), c.as_bool);
    }
}

TEST(XmlNodeReader, BrokenAndMissingFiles)
{
    ScratchDir dir;
    XmlNodeReader reader;
    EXPECT_FALSE(reader.load(dir.file("missing.xml")));
    EXPECT_FALSE(reader.load(""));

    // c is still open when </r> arrives. The load succeeds all the same, and the nodes before and
    // at the error can be found.
    EXPECT_TRUE(reader.load(dir.write("broken.xml", "<r><a x=\"1\"><b/></a><c></r>")));
    ASSERT_EQ(reader.nodes().size(), 1u);
    EXPECT_TRUE(reader.find_node("r/a/b"));
    EXPECT_TRUE(reader.find_node("r/c"));
    EXPECT_TRUE(reader.damaged());

    // Nesting this deep could exhaust the stack if parsing or freeing the tree recursed once per
    // level.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_TRUE(reader.load(dir.write("deep.xml", deep)));
    EXPECT_TRUE(reader.find_node("a/a/a"));
    EXPECT_TRUE(reader.damaged());

    // Whole documents are not damaged; a failed load leaves no damage of
    // an earlier one behind.
    const std::pair<const char*, bool> cases[] = {
        {"<root><app log_enabled=\"true\"/></root>", false},
        {"<?xml version=\"1.0\"?>\r\n<!-- c -->\r\n<root/>\r\n", false},
        {"", false},
        {"<root><app log_enabled=\"true\"/><opt", true},
        {"<root><app log_enabled=\"tr", true},
        {"<root><app>", true},
    };
    // The same reader is used throughout and arrives damaged from deep.xml, so the first case also
    // shows that a load resets the flag. An empty file loads and counts as whole.
    for (const auto& [text, damaged] : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(reader.load(dir.write("case.xml", text)));
        EXPECT_EQ(reader.damaged(), damaged);
    }
    EXPECT_FALSE(reader.load(dir.file("missing.xml")));
    EXPECT_FALSE(reader.damaged());
}

TEST(XmlNodeReader, WritesTheLayout)
{
    ScratchDir dir;
    XmlNodeReader reader;
    NodePtr root = create_path(reader.nodes(), "root");
    // The last argument decides the place in the output: b is written before a, although a sorts
    // first by name.
    root->attributes.emplace("b", Attribute("b", L"2", 0));
    root->attributes.emplace("a", Attribute("a", L"1", 1));
    root->add_child("child");
    root->add_child("note")->text = L"hello";
    // Neither the nameless child nor the one below it is written as an element.
    root->add_child("")->add_child("hidden");
    ASSERT_TRUE(reader.save(dir.file("out.xml")));
    // Compared byte for byte: CRLF line ends, one attribute per line, and no line end after the
    // last tag.
    EXPECT_EQ(dir.read("out.xml"), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n"
                                   "<root\r\n"
                                   "  b=\"2\"\r\n"
                                   "  a=\"1\"\r\n"
                                   ">\r\n"
                                   "  <child/>\r\n"
                                   "  <note>\r\n"
                                   "    hello\r\n"
                                   "  </note>\r\n"
                                   "\r\n"
                                   "</root>");

    reader.set_encoding(XmlNodeReader::ENCODING_UTF8);
    ASSERT_TRUE(reader.save(dir.file("out.xml")));
    // 3 bytes of byte order mark and the 38 characters of the declaration.
    EXPECT_EQ(dir.read("out.xml").substr(0, 3 + 38),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>");
}

TEST(XmlNodeReader, SavedValuesReadBack)
{
    ScratchDir dir;
    // Holds the characters that markup reserves, and a "&lt;" that must come back as those four
    // characters and not as "<". The last letter exists in Windows-1251 too, so both encodings can
    // carry it.
    const std::wstring tricky = L"a & b <c> \"q\" 'x' &lt; \u0416";
    for (int encoding : {0, 1}) {
        XmlNodeReader reader;
        reader.set_encoding(encoding);
        add_attribute_at_path(reader.nodes(), "root/item", "v", tricky);
        reader.find_node("root/item")->text = tricky;
        ASSERT_TRUE(reader.save(dir.file("round.xml")));

        XmlNodeReader again(dir.file("round.xml"));
        EXPECT_EQ(again.encoding(), encoding);
        std::wstring value;
        ASSERT_TRUE(get_attribute_at_path(again.nodes(), "root/item", "v", value)) << encoding;
        EXPECT_EQ(value, tricky);
        EXPECT_EQ(again.find_node("root/item")->text, tricky);
    }
}

TEST(XmlNodeReader, FailedSaveKeepsTheOldFile)
{
    ScratchDir dir;
    XmlNodeReader reader;
    create_path(reader.nodes(), "root");
    // A directory with something in it stands at the target name, so no file can take its place.
    // The save must fail, keep the directory and leave no temporary file behind.
    std::filesystem::create_directories(dir.file("taken") + "/inside");
    EXPECT_FALSE(reader.save(dir.file("taken")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken") + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("taken.tmp")));
    // This resolves to taken/inside, an empty directory, which a file cannot replace either.
    EXPECT_FALSE(reader.save(dir.file("taken") + "/inside/../../taken/inside"));
}

} // namespace
