/*
 * Checks an XML tokenizer in two ways: small documents against hand-written element lists, and
 * seeded random documents against a second reading of the same text. Each document is written to a
 * temporary file or placed in an in-memory archive, read to its end, and flattened into strings,
 * one per element followed by the end state, so that whole readings compare as vectors. The second
 * reading takes another route through the tokenizer: 16-bit units instead of bytes, or small
 * archive slices instead of a disk file. The flattening helpers put their end-state entries last,
 * and some tests strip or index these from the back, so their order matters.
 */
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
using namespace std::string_literals;

// Some tests hold two or three of these paths at once, so each call has to give a different file.
// The caller removes it after reading.
std::string write_file(const std::string& bytes)
{
    return kiln_test::write_xml_file("xmlparser_test", bytes);
}

using kiln_test::narrow;

// Every element as "type:value[attr=value ...]{instruction}"; the final entry
// is "end" or "error:<message>@<line>".
std::vector<std::string> tokens_from(const std::string& path, bool keep_comments = false)
{
    // A failed open gives the single entry "open failed". Otherwise the elements are followed by
    // two entries: the end state, then the number of the character reader that was chosen. Callers
    // that compare different encodings must drop that last one.
    Kiln::XMLParser parser;
    parser.SetKeepComments(keep_comments);
    std::vector<std::string> out;
    if (!parser.OpenFile(path)) {
        out.push_back("open failed");
        return out;
    }
    Kiln::ParsedXMLElement element;
    while (parser.ReadNextElement(element)) {
        std::string token = std::to_string(element.type) + ":" + narrow(element.value);
        // attribute_order repeats a name given twice while the map holds one value for it, so x=1
        // followed by x="2" prints as x=2 in both places.
        for (const auto& name : element.attribute_order)
            token += " " + narrow(name) + "=" + narrow(element.attributes.at(name));
        // A slash that follows a blank is stored in the map under "/" but not listed in
        // attribute_order, so the loop above does not show it.
        if (element.attributes.count(L"/"))
            token += " [/]";
        if (!element.instruction.empty())
            token += " {" + narrow(element.instruction) + "}";
        out.push_back(token);
    }
    // The line number is where the tokenizer stopped, so a wrong count of line ends shows up in
    // the error entry.
    out.push_back(parser.HasFailed()
                      ? "error:" + narrow(parser.ErrorMessage()) + "@" + std::to_string(parser.LineNumber())
                      : "end");
    out.push_back(std::to_string(static_cast<int>(parser.Reader())));
    return out;
}

std::vector<std::string> tokens(const std::string& bytes, bool keep_comments = false)
{
    std::string path = write_file(bytes);
    std::vector<std::string> out = tokens_from(path, keep_comments);
    fs::remove(path);
    // Drops the reader number so that the end state is the last entry. A lone "open failed" stays,
    // because it has no number after it.
    if (out.size() > 1)
        out.pop_back();
    return out;
}

using Tokens = std::vector<std::string>;

TEST(XMLParser, TextAndEntities)
{
    // Blanks at both ends of a text are dropped and a run inside it shrinks to one.
    EXPECT_EQ(tokens("<r>  a   b  </r>"), (Tokens{"1:r", "3:a b", "2:r", "end"}));
    EXPECT_EQ(tokens("<r>x &amp; y</r>"), (Tokens{"1:r", "3:x & y", "2:r", "end"}));
    // Everything from '&' to the next ';' is taken as one entity, and an unknown one becomes a
    // bare '&': "& b;" turns into "&", which leaves "a & c".
    EXPECT_EQ(tokens("<r>a & b; c</r>"), (Tokens{"1:r", "3:a & c", "2:r", "end"}));
    // The line end that comes from &cr; survives at the end of the text although typed white space
    // there is dropped, so trimming must not act on decoded characters.
    EXPECT_EQ(tokens("<r>&foo;&lt;&gt;&quot;&apos;&nbsp;|&cr;</r>"),
              (Tokens{"1:r", "3:&<>\"' |\n", "2:r", "end"}));
    // Inside quotes a '<' is part of the text and starts no tag.
    EXPECT_EQ(tokens("<r>say \"a < b\" now</r>"), (Tokens{"1:r", "3:say \"a < b\" now", "2:r", "end"}));
    // Without a ';' there is no entity, so the '&' and what follows it stay as they are.
    EXPECT_EQ(Kiln::DecodeXmlEntities(L"a&b"), L"a&b");
}

TEST(XMLParser, SelfClosingForms)
{
    // A self-closed tag is delivered as a start (1) and an end (2). The slash is dropped when it
    // directly follows the name or a value, kept as a "/" attribute when a blank comes before it,
    // and a slash ending the last quoted value also closes the tag, as d shows with x=2.
    EXPECT_EQ(tokens("<r><a/><b x=\"1\"/><c x=\"1\" /><d x=\"2/\"></r>"),
              (Tokens{"1:r", "1:a", "2:a", "1:b x=1", "2:b", "1:c x=1 [/]", "2:c", "1:d x=2", "2:d", "2:r",
                      "end"}));
}

TEST(XMLParser, Attributes)
{
    // Unquoted values are accepted, a name alone gets an empty value, and single quotes are not
    // delimiters but stay in the value. The element is never closed, yet the end state is "end":
    // reaching the end of the file with open elements is no error.
    EXPECT_EQ(tokens("<a x=1 y z=\"q r\" x=\"2\" w='v' e=\"&lt;\">"),
              (Tokens{"1:a x=2 y= z=q r x=2 w='v' e=<", "end"}));
    std::string path = write_file("<a k=\"1\" k=\"2\" / >");
    Kiln::XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(path));
    Kiln::ParsedXMLElement element;
    ASSERT_TRUE(parser.ReadNextElement(element));
    // The two entries are k, whose later value won, and the "/" left by the slash after the blank.
    // The order list instead holds k twice and no slash.
    EXPECT_EQ(element.attributes.size(), 2u);
    EXPECT_EQ(element.attributes.at(L"k"), L"2");
    EXPECT_EQ(element.attribute_order, (std::vector<std::wstring>{L"k", L"k"}));
    // The result tells whether the name was new to the element: k is already there, n is not.
    EXPECT_FALSE(parser.AddAttribute(element, L"k", L"3"));
    EXPECT_TRUE(parser.AddAttribute(element, L"n", L"3"));
    fs::remove(path);
}

TEST(XMLParser, CommentsInstructionsAndSections)
{
    // "<!--" opens a comment only when a blank follows it. "<!--x/>" is therefore an ordinary
    // self-closed element named "!--x", whether comments are kept or not.
    const std::string text = "<?xml version=\"1.0\"?>\n<r>\n<!-- note -->\n<!--x/>\n</r>";
    EXPECT_EQ(tokens(text), (Tokens{"4:xml { version=\"1.0\"}", "1:r", "1:!--x", "2:!--x", "2:r", "end"}));
    // A kept comment comes as type 5 with its text in the instruction field; without the flag it
    // leaves no entry at all.
    EXPECT_EQ(tokens(text, true),
              (Tokens{"4:xml { version=\"1.0\"}", "1:r", "5:!-- {note }", "1:!--x", "2:!--x", "2:r", "end"}));

    std::string path = write_file("<a><b><c/></b></a>");
    Kiln::XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(path));
    Kiln::ParsedXMLElement element;
    std::vector<std::wstring> sections;
    while (parser.ReadNextElement(element))
        sections.push_back(element.section);
    // A start tag reports the path of its parents, an end tag the path including itself. So c
    // starts in a/b and ends in a/b/c, and the last end, of a, still reports a.
    EXPECT_EQ(sections, (std::vector<std::wstring>{L"", L"a", L"a/b", L"a/b/c", L"a/b", L"a"}));
    // Only after the last end tag has been read is the parser's own section empty again.
    EXPECT_EQ(parser.Section(), L"");
    fs::remove(path);
}

TEST(XMLParser, Errors)
{
    const struct
    {
        std::string text;
        // The end state alone, since tokens() has already dropped the reader number that follows
        // it.
        std::string last;
    } cases[] = {
        {"<a></b>", "error:End 'b' Doesn't Match Start 'a'@1"},
        {"</a>", "error:Unexpected End@1"},
        {"<a\n b=\"1", "error:Unexpected End of File@2"},
        {"<a b=\"x\ny\">\n<<", "error:Unexpected '<'@3"},
        {"<a>b>", "error:Unexpected '>'@1"},
        {"<a>\x01", "error:Illegal Character@1"},
        {"<a></a>  \n ", "end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.text).back(), c.last) << c.text;

    Kiln::XMLParser parser;
    EXPECT_FALSE(parser.OpenFile("/nonexistent/dir/x.xml"));
    EXPECT_TRUE(parser.HasFailed());
    EXPECT_EQ(parser.ErrorMessage(), L"Unable to open file /nonexistent/dir/x.xml");
    Kiln::ParsedXMLElement element;
    // After a failed open a read must simply return false, so a caller's read loop ends at once.
    EXPECT_FALSE(parser.ReadNextElement(element));
}

TEST(XMLParser, ReaderChosenByByteOrderMark)
{
    // The s suffix builds the string with its full length; as a plain literal it would end at the
    // first zero byte, right after '<'.
    const std::string utf16le = "\xFF\xFE<\0a\0>\0\x16\x04<\0/\0a\0>\0"s;
    const std::string utf16be = "\xFE\xFF\0<\0a\0>\xFF\x0C\xD8\x3D\xDE\x00\0<\0/\0a\0>"s;
    const struct
    {
        std::string bytes;
        Kiln::XMLParser::CharReader reader;
        // The last text element delivered. Characters above U+FFFF are expected cut to their low
        // 16 bits: the pair D83D DE00 and the bytes F0 9F 98 80 both stand for U+1F600 and come
        // back as F600. Without a mark each byte is a character, so C3 A9 gives two. The one-byte
        // file is shorter than any mark, and its x lies outside every tag, so no text is
        // delivered.
        std::wstring text;
    } cases[] = {
        {"<a>\xC3\xA9</a>", Kiln::XMLParser::CharReader::Byte, L"\u00C3\u00A9"},
        {"\xEF\xBB\xBF<a>\xC3\xA9\xD0\x96\xF0\x9F\x98\x80</a>", Kiln::XMLParser::CharReader::Utf8,
         L"\u00E9\u0416\uF600"},
        {utf16le, Kiln::XMLParser::CharReader::Utf16, L"\u0416"},
        {utf16be, Kiln::XMLParser::CharReader::Utf16, L"\uFF0C\uF600"},
        {"x", Kiln::XMLParser::CharReader::Byte, L""},
    };
    for (const auto& c : cases) {
        std::string path = write_file(c.bytes);
        Kiln::XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(path));
        EXPECT_EQ(parser.Reader(), c.reader);
        EXPECT_EQ(parser.LineNumber(), 1);
        Kiln::ParsedXMLElement element;
        std::wstring text;
        while (parser.ReadNextElement(element))
            if (element.type == Kiln::ParsedXMLElement::TYPE_TEXT)
                text = element.value;
        EXPECT_EQ(text, c.text) << c.bytes;
        fs::remove(path);
    }
}

TEST(XMLParser, IllegalUtf8)
{
    // In turn: an overlong zero, an encoded surrogate, U+FFFF, an overlong three-byte form, a
    // continuation byte with no lead, a lead with no continuation, and a byte UTF-8 never uses.
    for (std::string bad :
         {"\xC0\x80", "\xED\xA0\x80", "\xEF\xBF\xBF", "\xE0\x80\x80", "\x80", "\xC3", "\xFE"}) {
        // The same bytes give different errors by place: within a tag the tokenizer reports the
        // end of the file, between elements an illegal character. The '>' after the bad bytes must
        // not rescue the tag.
        Tokens result = tokens("\xEF\xBB\xBF<a" + bad + ">");
        EXPECT_EQ(result.back(), "error:Unexpected End of File@1");
        result = tokens("\xEF\xBB\xBF" + bad);
        EXPECT_EQ(result.back(), "error:Illegal Character@1");
    }
}

} // namespace

namespace {

TEST(XMLParser, ReadsArchiveEntries)
{
    // Through an archive the probe, the seek back and the 16-bit reads all
    // go to the interface.
    kiln_test::MemoryPak pak;
    // Big-endian units after their mark, so the value 04 16 is U+0416. The pak is not handed to
    // the parser; it takes effect by being alive when OpenFile is called.
    pak.data = "\xFE\xFF\0<\0r\0 \0v\0=\0\"\x04\x16\0\"\0>\0\r\0\n\0x\0<\0/\0r\0>"s;
    Kiln::XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("xml\\doc.xml"));
    EXPECT_EQ(parser.Reader(), Kiln::XMLParser::CharReader::Utf16);
    Kiln::ParsedXMLElement element;
    ASSERT_TRUE(parser.ReadNextElement(element));
    EXPECT_EQ(element.attributes.at(L"v"), L"\u0416");
    ASSERT_TRUE(parser.ReadNextElement(element));
    EXPECT_EQ(element.value, L"x");
    // The carriage return and line feed before x count as one line end, and neither becomes part
    // of the text.
    EXPECT_EQ(parser.LineNumber(), 2);
    ASSERT_TRUE(parser.ReadNextElement(element));
    EXPECT_FALSE(parser.ReadNextElement(element));
    // Running out of input after the last end tag is a normal end: the read returns false but no
    // failure is set.
    EXPECT_FALSE(parser.HasFailed());
}

} // namespace

namespace {

// An archive whose block reads deliver a few bytes at a time, so that every
// character of a document can fall on a block boundary (the byte-order mark
// probe's short reads stay whole).
class SlicedPak : public kiln_test::MemoryPak
{
public:
    // The most bytes a block read may deliver, changed by the tests between readings of the same
    // data.
    int slice = 1;
    int Read(void* buffer, int size, int count, paklib::PakOpenFile* file) override
    {
        // Requests of at most three bytes, or in units other than single bytes, pass through
        // whole. Any larger one is cut: asked for 65536 bytes with slice 7, it delivers 7, which
        // the tokenizer must take as a short read and not as the end of the file.
        if (size != 1 || count <= 3)
            return MemoryPak::Read(buffer, size, count, file);
        return MemoryPak::Read(buffer, 1, std::min(count, slice), file);
    }
};

// The bytes an archive entry's character reads deliver, as a file on disk:
// no byte 13, or for 16-bit text no unit 13.
std::string without_carriage_returns(const std::string& bytes, bool wide)
{
    std::string out;
    if (!wide) {
        for (char c : bytes)
            if (c != '\r')
                out += c;
        return out;
    }
    size_t i = 0;
    // A unit is dropped by its bytes in the file, 0D 00, whatever the byte order. In big-endian
    // text that removes U+0D00 and keeps the carriage return, which is stored as 00 0D. Stepping
    // by two stays aligned because the mark is itself two bytes long.
    for (; i + 1 < bytes.size(); i += 2)
        if (!(bytes[i] == '\r' && bytes[i + 1] == 0))
            out.append(bytes, i, 2);
    // Keeps the odd byte of a file that ends in half a unit; for an even length i equals the size
    // and nothing is added.
    return out + bytes.substr(i);
}

// The encoding is 0 for bytes without a mark, 1 for bytes after a UTF-8 mark, 2 for little-endian
// and 3 for big-endian units. The generator is passed by reference so that each call continues its
// sequence and yields another document.
std::string random_document(std::mt19937& random, int encoding)
{
    static const char* const pieces[] = {
        "<a", "<b", " x=\"1\"", " y=\"a &amp; b/\"", " z", "=", "\"", ">", "/>", "</a>", "</b>", "text",
        " ", "\r\n", "\r", "\n", "\t", "&lt;", "&amp", ";", "<!-- note -->", "<?pi data?>", "<?", "?>",
        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3", "\x80", "\xFF", "\x1A", "\x01",
    };
    static const char* const text_pieces[] = {
        "text", " ", "\r\n", "\r", "\n", "\t", "&lt;", "&amp;", "\xC3\xA9", "\xE2\x82\xAC", "\xFF",
    };
    // The distribution includes both of its bounds, hence size - 1 as the last index.
    auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
    };
    std::string text = "<r>";
    int count = std::uniform_int_distribution<int>(0, 400)(random);
    // Most documents are well formed, so the reads go on to their end.
    bool well_formed = random() % 4 != 0;
    for (int i = 0; i < count; ++i) {
        if (!well_formed) {
            // Pieces glued together at random, so the tokenizer also meets broken tags, stray
            // quotes and ends that match nothing.
            text += pick(pieces);
            continue;
        }
        std::string value, body;
        for (int n = static_cast<int>(random() % 6); n > 0; --n) {
            value += pick(text_pieces);
            body += pick(text_pieces);
        }
        text += "<a x=\"" + value + "\">" + body + (random() % 5 ? "</a>" : "<!-- c\r\n --></a>");
    }
    // Half of the documents leave r open, which is a valid end for the tokenizer too.
    if (random() % 2)
        text += "</r>";
    if (encoding == 0)
        return text;
    if (encoding == 1)
        return "\xEF\xBB\xBF" + text;
    // 16-bit text: each byte a unit, little- or big-endian, with a few units
    // whose one half is 13.
    bool big = encoding == 3;
    std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
        unsigned unit = static_cast<unsigned char>(c);
        // 0xFF becomes U+0D00, whose bytes are 00 0D in little-endian and 0D 00 in big-endian
        // text. Only the second has the byte pattern that an archive read drops.
        if (unit == 0xFF)
            unit = 0x0D00;
        out += static_cast<char>(big ? unit >> 8 : unit & 0xFF);
        out += static_cast<char>(big ? unit & 0xFF : unit >> 8);
    }
    // One 16-bit document in three ends with half a unit.
    if (random() % 3 == 0)
        out += 'x';
    return out;
}

// The tokenizer reads its file a block at a time; what it delivers must not
// depend on where the blocks end, and an archive entry must read as the same
// text on disk with its carriage returns dropped, as the character reads did.
TEST(XMLParser, BlockReadsMatchCharacterReads)
{
    std::mt19937 random(2323);
    for (int round = 0; round < 200; ++round) {
        // Encodings repeat every 4 rounds and kept comments every 3, so within 12 rounds each
        // encoding is read with and without comments.
        const int encoding = round % 4;
        const std::string bytes = random_document(random, encoding);
        // Encodings 2 and 3 are the 16-bit ones, where carriage returns go by unit and not by
        // byte.
        const std::string disk = write_file(without_carriage_returns(bytes, encoding >= 2));
        const auto expected = tokens_from(disk, round % 3 == 0);
        fs::remove(disk);
        SlicedPak pak;
        pak.data = bytes;
        // A slice of 1 ends a block after each byte, so it splits every 16-bit unit and every
        // multi-byte character; 2, 3 and 7 move the cuts around. 1 << 20 is above the 64 KiB
        // block, so those reads are not cut.
        for (int slice : {1, 2, 3, 7, 1 << 20}) {
            pak.slice = slice;
            // The reader number is still in both lists, so the archive route must also recognise
            // the same byte-order mark as the disk route.
            ASSERT_EQ(tokens_from("doc.xml", round % 3 == 0), expected)
                << "round " << round << " slice " << slice;
        }
    }
}

// Runs of plain one-byte characters are taken in at once; 16-bit text never
// is. The same ASCII document read both ways must give the same elements.
TEST(XMLParser, PlainRunsMatchCharacterByCharacterReading)
{
    static const char* const pieces[] = {
        "<a", "<b", "<c d", " x=\"1\"", " y=\"a &amp; b/\"", " z", "=", "\"", ">", "/>", "</a>", "</b>",
        "text", "more/text?", " ", "\r\n", "\n", "\t", "&lt;", "&amp", ";", "<!-- note -->", "<!--x-->",
        "<?pi data?>", "<?", "?>", "\x01", "'", "<a x=\"\x02\r\n\"/>", "<a/ >", "<br/>", "</>",
    };
    std::mt19937 random(777);
    for (int round = 0; round < 400; ++round) {
        std::string text = "<r>";
        int count = std::uniform_int_distribution<int>(0, 300)(random);
        bool well_formed = random() % 3 != 0;
        for (int i = 0; i < count; ++i) {
            if (well_formed) {
                // The attribute name contains i, so no two of these tags have the same names and
                // none can take over the entries of the tag before.
                text += "<e" + std::to_string(i % 7) + " n" + std::to_string(i) + "=\"v " + std::to_string(i) +
                        "\" k=\"a&amp;b\">body " + std::to_string(i) + "\r\n</e" + std::to_string(i % 7) + ">";
                if (random() % 5 == 0)
                    text += "<!-- c -->";
            } else {
                text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
            }
        }
        if (random() % 2)
            text += "</r>";
        std::string wide = "\xFF\xFE";
        // Each byte becomes a little-endian unit with a zero high half. The braces matter: they
        // make a string of two characters, while parentheses would take c as a repeat count.
        for (char c : text)
            wide += std::string{c, '\0'};
        const std::string bytes_path = write_file(text), wide_path = write_file(wide);
        auto by_bytes = tokens_from(bytes_path, round % 2 == 0), by_units = tokens_from(wide_path, round % 2 == 0);
        fs::remove(bytes_path);
        fs::remove(wide_path);
        // The last entry is the reader number, which differs by design between the byte file and
        // the 16-bit file.
        by_bytes.pop_back();
        by_units.pop_back();
        ASSERT_EQ(by_bytes, by_units) << "round " << round << "\n" << text;
    }
}

// Plain tags are read straight from the block; 16-bit text goes through the
// character loop. Tags near the plain form (blanks of every kind, empty and
// repeated attributes, entities, values with '<', '>' or a final '/', names
// with '/' or '?', mismatched ends) must give the same elements, sections,
// errors and line numbers both ways.
TEST(XMLParser, PlainTagsMatchCharacterByCharacterReading)
{
    static const char* const names[] = {"a", "b", "item", "x&amp;y", "a/", "a?", "n-1", "A.b"};
    static const char* const blanks[] = {" ", "  ", "\t", "\v", "\f", "\n", "\r\n", ""};
    static const char* const values[] = {"",   "1", "v w",  "a&amp;b", "<>",
                                         "x/", "/", "&lt;", "\x01",    "\xC3\xA9"};
    static const char* const attribute_names[] = {"k", "id", "k2", "a&amp;", "/", "x?"};
    std::mt19937 random(4321);
    auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
    };
    // Records what the shorter token form leaves out: the element's section, the line number after
    // each read and the parser's section at that moment. A fast path that delivers the right
    // element but leaves the wrong state behind is caught at that element.
    auto sections = [](const std::string& path) {
        Kiln::XMLParser parser;
        std::vector<std::string> out;
        if (!parser.OpenFile(path))
            return out;
        Kiln::ParsedXMLElement element;
        while (parser.ReadNextElement(element)) {
            std::string token = std::to_string(element.type) + ":" + narrow(element.value) + " in " +
                                narrow(element.section) + " @" + std::to_string(parser.LineNumber());
            for (const auto& name : element.attribute_order)
                token += " " + narrow(name) + "=" + narrow(element.attributes.at(name));
            out.push_back(token + " now " + narrow(parser.Section()));
        }
        out.push_back(parser.HasFailed() ? "error:" + narrow(parser.ErrorMessage()) : "end");
        out.push_back(std::to_string(parser.LineNumber()));
        return out;
    };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Names of the tags still waiting for an end, innermost last, so that most generated ends
        // match and the documents nest.
        std::vector<std::string> open;
        int count = std::uniform_int_distribution<int>(1, 60)(random);
        for (int i = 0; i < count; ++i) {
            if (!open.empty() && random() % 3 == 0) {
                // Mostly the matching end, sometimes another name or a blank before '>'.
                std::string name = random() % 8 ? open.back() : pick(names);
                text += "</" + name + (random() % 8 ? "" : pick(blanks)) + ">";
                open.pop_back();
                continue;
            }
            std::string name = pick(names);
            text += "<" + name;
            // Up to three attributes. The pick of blanks can be empty, which puts a name directly
            // against the element name or the previous closing quote.
            for (int n = static_cast<int>(random() % 4); n > 0; --n)
                text += std::string(random() % 6 ? " " : pick(blanks)) + pick(attribute_names) + "=\"" +
                        pick(values) + "\"";
            text += std::string(random() % 5 ? "" : pick(blanks)) + (random() % 6 ? ">" : "/>");
            // Tests the text built so far and not the branch taken above, because the name "a/"
            // followed by a plain ">" also ends in "/>" and closes itself. One other tag in four
            // is left off the list as well, so its end is never written and a later one can
            // mismatch.
            if (text.ends_with("/>") || random() % 4 == 0)
                text += random() % 2 ? "text" : pick(blanks);
            else
                open.push_back(name);
        }
        std::string wide = "\xFF\xFE";
        // Widening with a zero high half fits non-ASCII bytes too: without a mark the byte reader
        // gives C3 A9 as U+00C3 and U+00A9, which are the units written here.
        for (char c : text)
            wide += std::string{c, '\0'};
        const std::string bytes_path = write_file(text), wide_path = write_file(wide);
        const auto by_bytes = sections(bytes_path), by_units = sections(wide_path);
        fs::remove(bytes_path);
        fs::remove(wide_path);
        ASSERT_EQ(by_bytes, by_units) << "round " << round << "\n" << text;
    }
}

// The tokenizer decodes names, values and text in their own storage, and a
// start tag that takes over the last one's entries decodes its values as it
// widens them; the result must be DecodeXmlEntities' for any mix of
// entities, stray '&' and ';'.
TEST(XMLParser, DecodesInPlaceAsDecodeXmlEntities)
{
    static const char* const pieces[] = {"&",       ";",      "amp",         "lt",     "x",        "&amp;",
                                         "&lt;",    "&gt;",   "&quot;",      "&apos;", "&nbsp;",   "&cr;",
                                         "&bogus;", "&;",     "&&;",         "&amp",   "\xC3\xA9", "&ampx;",
                                         "&c;",     "&quox;", "&longername;"};
    std::mt19937 random(99);
    auto wide = [](const std::string& bytes) {
        std::wstring out;
        // Going through unsigned char keeps bytes such as C3 at 00C3; a signed char would be
        // widened to a negative value.
        for (unsigned char c : bytes)
            out += static_cast<wchar_t>(c);
        return out;
    };
    for (int round = 0; round < 300; ++round) {
        // Two values and a text of up to seven pieces each. No piece holds white space, a quote,
        // '<' or '>', so the tokenizer changes nothing but the entities and DecodeXmlEntities
        // alone gives the expected result.
        std::string value, text, second_value;
        for (int n = static_cast<int>(random() % 8); n > 0; --n) {
            value += pieces[random() % std::size(pieces)];
            text += pieces[random() % std::size(pieces)];
            second_value += pieces[random() % std::size(pieces)];
        }
        const std::string name = "a" + std::to_string(round % 3);
        // The leading t keeps the text from being empty, so the reads below always meet start,
        // text, end, start. Both tags have the single name k, so the second can take over the
        // first one's entry, with a value that may be longer or shorter.
        const std::string path = write_file("<" + name + " k=\"" + value + "\">t" + text + "</" + name +
                                            ">\r\n<" + name + " k=\"" + second_value + "\"></" + name + ">");
        Kiln::XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(path));
        Kiln::ParsedXMLElement element;
        ASSERT_TRUE(parser.ReadNextElement(element));
        EXPECT_EQ(element.attributes.at(L"k"), Kiln::DecodeXmlEntities(wide(value))) << value;
        ASSERT_TRUE(parser.ReadNextElement(element));
        EXPECT_EQ(element.value, Kiln::DecodeXmlEntities(L"t" + wide(text))) << text;
        // The end tag; the line end after it yields no element, so the next read is the second
        // start.
        ASSERT_TRUE(parser.ReadNextElement(element));
        ASSERT_TRUE(parser.ReadNextElement(element));
        EXPECT_EQ(element.attributes.at(L"k"), Kiln::DecodeXmlEntities(wide(second_value))) << second_value;
        fs::remove(path);
    }
}

} // namespace

namespace {

// Every element in full: type, value, section, the line after it, the
// attributes in document order, the whole map, the instruction; then the
// end state. `tamper` changes the caller's element between reads, which the
// parser must not carry into the next one.
std::vector<std::string> full_tokens(const std::string& path, bool keep_comments, int tamper = 0)
{
    Kiln::XMLParser parser;
    parser.SetKeepComments(keep_comments);
    std::vector<std::string> out;
    if (!parser.OpenFile(path))
        return {"open failed"};
    Kiln::ParsedXMLElement element;
    for (int n = 0; parser.ReadNextElement(element); ++n) {
        // The element is recorded before it is changed, so a "stale" in the output can only have
        // been carried over from an earlier read.
        out.push_back(kiln_test::describe_element(element, parser));
        // Mode 1 removes the first map entry after odd reads and the last after even ones, while
        // attribute_order goes on naming it.
        if (tamper == 1 && !element.attributes.empty())
            element.attributes.erase(n % 2 ? element.attributes.begin() : std::prev(element.attributes.end()));
        // Mode 2 overwrites or adds id after odd reads and adds q, a name used by no document,
        // after even ones.
        if (tamper == 2 && n % 3 == 0)
            element.attributes[n % 2 ? L"id" : L"q"] = L"stale";
        // Mode 3 leaves the order list with 0, 1 or 2 names, cutting it or filling it up with a
        // wrong one.
        if (tamper == 3)
            element.attribute_order.resize(static_cast<size_t>(n % 3), L"stale");
        if (tamper == 4) {
            // Lengths run from 0 to 19, on both sides of the sixteen bytes read at once.
            element.value.resize(static_cast<size_t>(n % 20), L'v');
            element.section += L"/stale";
            element.instruction = L"stale";
        }
    }
    out.push_back(parser.HasFailed() ? "error:" + narrow(parser.ErrorMessage()) : "end");
    out.push_back(std::to_string(parser.LineNumber()));
    return out;
}

// Texts and start tags are read straight from the block when they are plain,
// and a start tag with the same attribute names as the last one takes over
// that one's entries. Documents of many such elements (names in other orders,
// repeated, with entities; values and texts longer than the sixteen bytes
// scanned at once; every kind of white space; quotes, '>', control and
// non-ASCII characters in texts) must read as through the character loop
// (16-bit text), as an archive entry as on disk without carriage returns,
// and whatever the caller does to its element between reads.
TEST(XMLParser, PlainTextsAndRepeatedAttributesMatchCharacterByCharacterReading)
{
    // Two sets differ only by one level of escaping: k&amp;amp; decodes to the name k&amp;, which
    // is exactly how the other set spells k& in the file. Comparing raw bytes with a decoded name
    // would mix them up. Two values put an '&' at the sixteenth and the seventeenth byte, on
    // either side of the first scan's end.
    static const char* const attribute_sets[] = {
        " id=\"1\" name=\"entry &amp; more\" x=\"1.5\"",
        " id=\"22\" name=\"a value longer than sixteen bytes &lt;&gt;\" x=\"0\"",
        " x=\"3\" id=\"4\" name=\"n\"",
        " id=\"5\" id=\"6\" x=\"7\"",
        " id=\"8\" name=\"\"",
        " id=\"8\" na&amp;me=\"9\" x=\"1\"",
        " id=\"1\" k&amp;amp;=\"2\"",
        " id=\"1\" k&amp;=\"3\"",
        " id=\"9\"\tname=\"v\"  x=\"2\"",
        " id=\"10\" name=\"0123456789abcdef&amp;\" x=\"\"",
        " id=\"11\" name=\"0123456789abcde&\" x=\"\xC3\xA9\"",
        " n1=\"a\" n2=\"b\" n3=\"c\" n4=\"d\" n5=\"e\" n6=\"f\" n7=\"g\" n8=\"h\" n9=\"i\"",
        "",
        " id=\"x/\"",
        " averyveryverylongattributename=\"1\" id=\"2\" x=\"3\"",
    };
    static const char* const text_pieces[] = {
        "text", "0123456789abcdefghij", " ", "  ", "\t", "\r\n", "\r", "\n", "\v", "\f", "&amp;", "&lt;",
        "\"", "\"q\"", ">", "\x01", "\x7F", "\xC3\xA9", "/", "?", "!--", "=",
    };
    static const char* const names[] = {"item", "e", "averyveryverylongelementname"};
    std::mt19937 random(2024);
    auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
    };
    for (int round = 0; round < 300; ++round) {
        std::string text = random() % 2 ? "\r\n  " : "";
        text += "<root>";
        int count = std::uniform_int_distribution<int>(0, 200)(random);
        // Mostly one attribute set, so that tags repeat their names.
        const char* usual = pick(attribute_sets);
        for (int i = 0; i < count; ++i) {
            std::string name = pick(names);
            // A tag closed here with "/>" still gets the end tag written below, so a document may
            // stop at a mismatched end; all readings must then share the same error and line
            // number.
            text += "<" + name + (random() % 4 ? usual : pick(attribute_sets)) + (random() % 8 ? ">" : "/>");
            for (int n = static_cast<int>(random() % 5); n > 0; --n)
                text += random() % 3 ? pick(text_pieces) : "word";
            if (random() % 6 == 0)
                text += "<!-- c -->";
            // An inner element of the same name, with no end of its own: the end tag below closes
            // it and the outer one stays open, which deepens the section of what follows.
            if (random() % 10 == 0)
                text += "<" + name + " k=\"v\"\r\n>";
            text += "</" + name + ">" + (random() % 2 ? "\r\n  " : "");
        }
        if (random() % 2)
            text += "</root>";
        const bool keep_comments = round % 2 == 0;
        std::string wide = "\xFF\xFE";
        for (char c : text)
            wide += std::string{c, '\0'};
        const std::string bytes_path = write_file(text), wide_path = write_file(wide);
        const std::string disk_path = write_file(without_carriage_returns(text, false));
        const auto by_bytes = full_tokens(bytes_path, keep_comments);
        const auto by_units = full_tokens(wide_path, keep_comments);
        const auto on_disk = full_tokens(disk_path, keep_comments);
        // The mode runs from 1 to 4 with the round, so each reading here is a tampered one and is
        // compared with the untouched one from the same file.
        const auto tampered = full_tokens(bytes_path, keep_comments, 1 + round % 4);
        fs::remove(bytes_path);
        fs::remove(wide_path);
        fs::remove(disk_path);
        ASSERT_EQ(by_bytes, by_units) << "round " << round << "\n" << text;
        ASSERT_EQ(tampered, by_bytes) << "round " << round << "\n" << text;
        SlicedPak pak;
        pak.data = text;
        // 5 bytes is less than the sixteen scanned at once, so that scan never has a full block;
        // 64 lets short elements fit while longer ones straddle the cut.
        for (int slice : {5, 64, 1 << 20}) {
            pak.slice = slice;
            ASSERT_EQ(full_tokens("doc.xml", keep_comments), on_disk) << "round " << round << " slice " << slice;
        }
    }
}

} // namespace
