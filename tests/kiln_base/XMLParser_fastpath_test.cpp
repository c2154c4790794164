// The tokenizer's fast reads (short texts sixteen bytes at once, start tags
// whose names are compared with the last tag's order list and element name
// as they are read) against its character loop, over documents larger than
// one 64 KiB block, so that elements also straddle the block ends.

#include "kiln/base/XMLParser.h"

#include <gtest/gtest.h>

#include "kiln_base/MemoryPak.h"
#include "kiln_base/XMLTestSupport.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string write_input_file(const std::string& bytes)
{
    return kiln_test::write_xml_file("xmlparser_fastpath_test", bytes);
}

using kiln_test::narrow;

// What a caller may do to its element between reads; none of it may reach
// the next element.
enum class Tamper
{
    None,
    Value,
    Order,
    Attributes,
};

// Every element in full (type, value, section, line after it, instruction,
// order list, whole map, section after it), then the end state.
std::vector<std::string> elements_of(const std::string& path, Tamper tamper = Tamper::None)
{
    static const wchar_t* const stale[] = {L"item", L"ite", L"items", L"item=",   L"id",        L"id=\"1",
                                           L"",     L"i",   L"x",     L"\u0169d", L"name&amp;", L"it em"};
    Kiln::XMLParser parser;
    std::vector<std::string> out;
    if (!parser.OpenFile(path))
        return {"open failed"};
    Kiln::ParsedXMLElement element;
    for (size_t n = 0; parser.ReadNextElement(element); ++n) {
        out.push_back(kiln_test::describe_element(element, parser));
        const wchar_t* pick = stale[n % std::size(stale)];
        if (tamper == Tamper::Value)
            element.value = pick;
        if (tamper == Tamper::Order && !element.attribute_order.empty())
            element.attribute_order[n % element.attribute_order.size()] = pick;
        if (tamper == Tamper::Order && n % 5 == 0)
            element.attribute_order.push_back(pick);
        if (tamper == Tamper::Attributes && !element.attributes.empty()) {
            element.attributes.erase(element.attributes.begin());
            element.attributes[pick] = L"stale";
        }
    }
    out.push_back(parser.HasFailed() ? "error:" + narrow(parser.ErrorMessage()) : "end");
    out.push_back(std::to_string(parser.LineNumber()));
    return out;
}

// The same text as 16-bit units, which the character loop reads one by one.
std::string as_utf16(const std::string& text)
{
    std::string wide = "\xFF\xFE";
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

std::string without_carriage_returns(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// A document of elements most of which the fast reads take: a usual
// attribute set, sometimes reordered, renamed to a near name, repeated or
// with an entity in a name, among more sets than the tokenizer holds; tags
// closed at once in each form; texts around sixteen bytes of words, blanks, line ends,
// entities and the characters the fast reads leave to the loop; texts that
// spell an element name; white space of every kind between elements.
std::string random_document(std::mt19937& random, size_t size)
{
    static const char* const names[] = {"item", "it", "items", "e", "n-1", "ite", "i&amp;m"};
    static const char* const attribute_sets[] = {
        " id=\"1\" name=\"entry &amp; more\" x=\"1.5\"",
        " name=\"n\" id=\"2\" x=\"\"",
        " id=\"3\" x=\"4\" name=\"5\"",
        " idx=\"1\" name=\"a\" x=\"b\"",
        " i=\"1\" name=\"a\" x=\"b\"",
        " id=\"1\" na&amp;me=\"a\" x=\"b\"",
        " id=\"1\" name=\"a\" x=\"b\" y=\"c\"",
        " id=\"1\" name=\"a\"",
        " id=\"1\" id=\"2\" x=\"3\"",
        " x=\"1\" id=\"2\" x=\"3\"",
        " -a=\"1/\" a=\"2\" id=\"1\"",
        " ,=\"1\" name=\"a\"",
        " b=\"1\" a=\"2\" d=\"3\" c=\"4\" f=\"5\" e=\"6\" h=\"&gt;7\" g=\"8\"",
        " id=\"1\"\tname=\"a\"  x=\"b\"",
        " id=\"8\" name=\"a value longer than sixteen bytes\" x=\"&lt;\"",
        "",
    };
    // No lone quote, '>' or control character: each ends the document or
    // changes what follows; the short-text test tries them.
    static const char* const words[] = {"text",
                                        "12345",
                                        "a",
                                        "&amp;",
                                        "&lt;x",
                                        "&",
                                        ";",
                                        "\"q\"",
                                        "\x7F",
                                        "\xC3\xA9",
                                        "item",
                                        "it",
                                        "0123456789abcdef",
                                        "/",
                                        "?",
                                        "="};
    static const char* const gaps[] = {" ", " ", " ", "  ", "\t", "\r\n", "\n", "\r", "\v", "\f", " \r\n "};
    static const char* const closers[] = {"/>", "/>", " />", "\t/>", "  />", "/ >", " / >"};
    static const char* const between[] = {"",   "\r\n  ", "\r\n    ", "\n",   " ",
                                          "\t", "\r",     "\r\n\r\n", "\v\f "};
    auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
    };
    std::string text = "<?xml version=\"1.0\"?>\r\n<root>";
    const char* usual = pick(attribute_sets);
    while (text.size() < size) {
        std::string name = random() % 4 ? "item" : pick(names);
        text += pick(between);
        text += "<" + name + (random() % 4 ? usual : pick(attribute_sets));
        // Closed at once: right after the last value or the name (the loop
        // drops the '/'), or after blanks (the loop stores a "/" attribute).
        if (random() % 6 == 0) {
            text += pick(closers);
            continue;
        }
        text += ">";
        text += pick(between);
        int count = static_cast<int>(random() % 4);
        for (int n = 0; n < count; ++n) {
            if (n > 0)
                text += pick(gaps);
            text += pick(words);
        }
        if (count > 0 && random() % 2)
            text += pick(gaps);
        if (random() % 12 == 0)
            text += "<!-- c -->";
        text += "</" + name + ">";
    }
    return text + "\r\n</root>\r\n";
}

TEST(XMLParserFastPath, LargeDocumentsReadAsThroughTheCharacterLoop)
{
    std::mt19937 random(1723);
    for (int round = 0; round < 12; ++round) {
        const std::string text = random_document(random, 70000 + static_cast<size_t>(round) * 3001);
        const std::string bytes_path = write_input_file(text), wide_path = write_input_file(as_utf16(text));
        const std::string disk_path = write_input_file(without_carriage_returns(text));
        const auto by_bytes = elements_of(bytes_path);
        const auto by_units = elements_of(wide_path);
        const auto on_disk = elements_of(disk_path);
        std::vector<std::vector<std::string>> tampered;
        for (Tamper tamper : {Tamper::Value, Tamper::Order, Tamper::Attributes})
            tampered.push_back(elements_of(bytes_path, tamper));
        fs::remove(bytes_path);
        fs::remove(wide_path);
        fs::remove(disk_path);
        ASSERT_GT(by_bytes.size(), 1000u);
        ASSERT_EQ(by_bytes[by_bytes.size() - 2], "end") << "round " << round;
        ASSERT_EQ(by_bytes.back(), by_units.back()) << "round " << round;
        ASSERT_EQ(by_bytes, by_units) << "round " << round;
        for (const auto& read : tampered)
            ASSERT_EQ(read, by_bytes) << "round " << round;
        // An archive entry drops its carriage returns as it reads.
        kiln_test::MemoryPak pak;
        pak.data = text;
        ASSERT_EQ(elements_of("doc.xml"), on_disk) << "round " << round;
    }
}

// Start tags whose names are those of a held element's but for one: more,
// fewer, one renamed, a repeat, a "/" of a tag closed after blanks; and more
// kinds of element in turn than the tokenizer holds. Each document is read
// as its 16-bit form is, through the character loop.
TEST(XMLParserFastPath, HeldAttributeSetsServeOnlyTheSameNames)
{
    const char* const documents[] = {
        "<r><a id=\"1\" n=\"2\" x=\"3\" y=\"4\"></a><a id=\"5\" n=\"6\" x=\"7\"></a></r>",
        "<r><a id=\"1\" n=\"2\"></a><a id=\"5\" n=\"6\" x=\"7\"></a><a n=\"8\" id=\"9\"/></r>",
        "<r><a id=\"1\" n=\"2\"></a><a id=\"5\" m=\"6\"></a><a id=\"5\" id=\"6\"></a></r>",
        "<r><a id=\"1\" n=\"2\" /><a id=\"5\" n=\"6\"/><a id=\"7\" n=\"8\" /><b /><b/></r>",
        ("<r><a k=\"1\"/><b l=\"2\"/><c m=\"3\"/><d n=\"4\"/><e o=\"5\"/><a k=\"6\"/><e o=\"&lt;\"/>"
         "<d n=\"8\"/><a k=\"9\" /><b l=\"10\" x=\"\"/></r>"),
        "<r><a id=\"1\"><b id=\"2\" n=\"3\"><c id=\"4\"/></b></a><a id=\"5\"></a></r>",
        // A held set that matches all but the last name is given values as
        // it is compared; its own names must come back with their own.
        ("<r><a id=\"1\" n=\"2\" v=\"3\"/><b id=\"4\" n=\"5\" w=\"6\"/><a id=\"7\" n=\"8\" v=\"9\"/>"
         "<b id=\"10\" n=\"11&amp;\" w=\"12\"/><a v=\"13\" n=\"14\" id=\"15\"/><b id=\"16\" n=\"\" w=\"17\"/>"
         "<a id=\"18\" n=\"19\" v=\"\"/></r>"),
    };
    for (const char* document : documents) {
        const std::string bytes_path = write_input_file(document),
                          wide_path = write_input_file(as_utf16(document));
        const auto by_bytes = elements_of(bytes_path), by_units = elements_of(wide_path);
        fs::remove(bytes_path);
        fs::remove(wide_path);
        ASSERT_EQ(by_bytes[by_bytes.size() - 2], "end") << document;
        ASSERT_EQ(by_bytes, by_units) << document;
    }
}

// Texts of every length around the sixteen bytes read at once, with their
// '<' before, at and after the end of those bytes, and with each kind of
// white space or a character the fast read leaves to the loop at each place.
TEST(XMLParserFastPath, ShortTextsReadAsThroughTheCharacterLoop)
{
    static const char inserts[] = {' ', '\t', '\n', '\r', '\v', '\f', '&', '\x7F', '\x80', ';', '/'};
    std::string text = "<r>";
    for (size_t length = 1; length <= 20; ++length)
        for (size_t at = 0; at < length; ++at)
            for (char insert : inserts)
                for (bool twice : {false, true}) {
                    std::string body(length, 'w');
                    body[at] = insert;
                    if (twice && at + 1 < length)
                        body[at + 1] = insert;
                    text += "<a>" + body + "</a>\r\n";
                }
    text += "</r>" + std::string(100, ' ');
    const std::string bytes_path = write_input_file(text), wide_path = write_input_file(as_utf16(text));
    const auto by_bytes = elements_of(bytes_path), by_units = elements_of(wide_path);
    fs::remove(bytes_path);
    fs::remove(wide_path);
    ASSERT_EQ(by_bytes[by_bytes.size() - 2], "end");
    ASSERT_EQ(by_bytes, by_units);
    // A quote, a '>' or a control character in a text: the loop's error or
    // reading, with the line number where it stops.
    for (const char* insert : {"\"", ">", "\x01", "\"\"", "\x1F"})
        for (size_t length = 12; length <= 18; ++length)
            for (size_t at = 0; at < length; ++at) {
                std::string body(length, 'w');
                body.replace(at, 1, insert);
                const std::string document = "<r>\n<a>" + body + "\r\n</a><a>t</a></r>";
                const std::string bytes_file = write_input_file(document),
                                  wide_file = write_input_file(as_utf16(document));
                const auto bytes_read = elements_of(bytes_file), units_read = elements_of(wide_file);
                fs::remove(bytes_file);
                fs::remove(wide_file);
                ASSERT_EQ(bytes_read, units_read) << body;
            }
}

} // namespace
