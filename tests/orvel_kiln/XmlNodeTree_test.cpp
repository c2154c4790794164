// The node reader builds its trees straight from the tokenizer's storage.
// Over random documents in every encoding, the trees it reads must equal the
// ones built the plain way: each name and value converted on its own and every
// attribute looked up by name, as the reader first did.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "XmlTestFiles.h"
#include "kiln/base/XMLParser.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln/XmlNodeReader.h"
#include "orvel_kiln/XmlText.h"

namespace {

using namespace orvel::kiln::xml;
using orvel_kiln_test::ScratchDir;

// The conversions spelled out with the code page functions, independent of
// the library's own forms.
bool ascii(const std::wstring& text)
{
    // The cast turns a negative wchar_t, possible where the type is signed, into a large number,
    // so it counts as non-ASCII. An empty string passes.
    for (wchar_t c : text)
        if (static_cast<uint32_t>(c) >= 0x80)
            return false;
    return true;
}

// With byte input each wide character carries one undecoded byte, so its low eight bits give that
// byte back: 0xC6 stays 0xC6. Decoded text needs the code page instead, since cutting U+0416 down
// to 0x16 would lose the letter. Pure ASCII comes out the same either way.
std::string plain_narrow(const std::wstring& text, bool byte_input)
{
    if (!byte_input && !ascii(text))
        return orvel::to_narrow(text);
    std::string out;
    for (wchar_t c : text)
        out += static_cast<char>(c & 0xFF);
    return out;
}

std::wstring plain_wide(const std::wstring& text, bool byte_input)
{
    // Non-ASCII byte input is first turned back into its bytes and then decoded as one string.
    return byte_input && !ascii(text) ? orvel::to_wide(plain_narrow(text, true)) : text;
}

// Reads up to the next start tag and returns that element with its subtree. An empty pointer means
// an end tag, the end of the input or the depth limit, and ends the caller's child loop. All
// levels share one `element`, which the recursion overwrites, so a node must take its name and
// attributes before its children are read.
NodePtr plain_read_node(Kiln::XMLParser& parser, Kiln::ParsedXMLElement& element, Node* parent, int depth,
                        bool& stop)
{
    const bool byte_input = parser.Reader() == Kiln::XMLParser::CharReader::Byte;
    while (!stop && parser.ReadNextElement(element)) {
        switch (element.type) {
        case Kiln::ParsedXMLElement::TYPE_TEXT:
            // A later text replaces the earlier one, so of two texts around a child only the
            // second stays. Without a parent the text is dropped.
            if (parent)
                parent->text = plain_wide(element.value, byte_input);
            break;
        case Kiln::ParsedXMLElement::TYPE_END:
            return NodePtr();
        case Kiln::ParsedXMLElement::TYPE_START: {
            // Depths 0 to 255 make nodes. A start tag at depth 256 raises the flag shared by all
            // levels, so the enclosing loops end without reading more, while the nodes built so
            // far are still returned and attached.
            if (depth >= 256) {
                stop = true;
                return NodePtr();
            }
            auto node = boost::make_shared<Node>(plain_narrow(element.value, byte_input));
            for (const auto& name : element.attribute_order) {
                std::string narrow_name = plain_narrow(name, byte_input);
                // Taken before the insertion, so a new name does not count itself. Two attributes
                // can end up with the same number: z, z, y gives 1 to both z and y.
                auto order = static_cast<int32_t>(node->attributes.size());
                // A repeated name finds its existing entry, and its value and order are then
                // written over.
                Attribute& attribute = node->attributes.try_emplace(narrow_name, narrow_name).first->second;
                // The parser's map is searched with the unconverted name, not the narrowed one. A
                // name without an entry gets an empty value.
                auto value = element.attributes.find(name);
                attribute.value =
                    value != element.attributes.end() ? plain_wide(value->second, byte_input) : std::wstring();
                attribute.order = order;
            }
            while (NodePtr child = plain_read_node(parser, element, node.get(), depth + 1, stop))
                node->children.push_back(child);
            return node;
        }
        default:
            break;
        }
    }
    return NodePtr();
}

// What the reader's load does, the plain way. With `top`, what a loop over
// read_node does instead: each call starts afresh (a new element and depth
// guard) and a text at the top level goes to `top`.
NodeList plain_load(const std::string& path, Node* top = nullptr)
{
    NodeList nodes;
    std::string name = path;
    for (char& c : name)
        if (c == '/')
            c = '\\';
    Kiln::XMLParser parser;
    if (!parser.OpenFile(name))
        return nodes;
    Kiln::ParsedXMLElement element;
    bool stop = false;
    for (;;) {
        // Without `top` a raised flag stays up, so the next call returns empty and the load ends.
        // With it, reading goes on after the tag that hit the limit, again from depth 0.
        if (top) {
            element = Kiln::ParsedXMLElement();
            stop = false;
        }
        NodePtr node = plain_read_node(parser, element, top, 0, stop);
        // An end tag with no open element ends the load too, even if more elements follow.
        if (!node)
            return nodes;
        nodes.push_back(node);
    }
}

::testing::AssertionResult same_forest(const NodeList& fast, const NodeList& plain, const std::string& where);

::testing::AssertionResult same_node(const Node& fast, const Node& plain, const std::string& where)
{
    // The path grows by the expected name at each level, so a difference deep in the tree is
    // reported as, say, /r/a@k.
    std::string here = where + "/" + plain.name;
    if (fast.name != plain.name)
        return ::testing::AssertionFailure() << here << ": name " << fast.name;
    if (fast.text != plain.text)
        return ::testing::AssertionFailure() << here << ": text " << orvel::to_narrow(fast.text) << " instead of "
                                             << orvel::to_narrow(plain.text);
    // The sizes must be settled first, because the loop below tests only the plain iterator for
    // its end.
    if (fast.attributes.size() != plain.attributes.size())
        return ::testing::AssertionFailure() << here << ": " << fast.attributes.size() << " attributes instead of "
                                             << plain.attributes.size();
    for (auto f = fast.attributes.begin(), p = plain.attributes.begin(); p != plain.attributes.end(); ++f, ++p) {
        if (f->first != p->first || f->second.name != p->second.name)
            return ::testing::AssertionFailure() << here << ": attribute " << f->first << " (" << f->second.name
                                                 << ") instead of " << p->first;
        if (f->second.value != p->second.value || f->second.order != p->second.order)
            return ::testing::AssertionFailure()
                   << here << "@" << p->first << ": " << orvel::to_narrow(f->second.value) << " #"
                   << f->second.order << " instead of " << orvel::to_narrow(p->second.value) << " #"
                   << p->second.order;
    }
    return same_forest(fast.children, plain.children, here);
}

::testing::AssertionResult same_forest(const NodeList& fast, const NodeList& plain, const std::string& where)
{
    if (fast.size() != plain.size())
        return ::testing::AssertionFailure() << where << ": " << fast.size() << " nodes instead of " << plain.size();
    for (auto f = fast.begin(), p = plain.begin(); p != plain.end(); ++f, ++p) {
        if (!*f || !*p)
            return ::testing::AssertionFailure() << where << ": empty node";
        auto result = same_node(**f, **p, where);
        if (!result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

enum class Encoding
{
    Ansi,
    Utf8,
    Utf16Le,
    Utf16Be,
};

// Random documents of the forms the files hold and some they should not:
// repeated and unsorted attribute names, entities (known, unknown and a lone
// '&'), windows-1251 letters, texts around and between children, comments,
// instructions, line breaks inside tags, single quotes, deep nesting and
// documents cut off anywhere.
class DocumentMaker
{
public:
    // The seed and the flag fix the whole document, so the round number in a failure message is
    // enough to make it again.
    DocumentMaker(unsigned seed, bool unicode) : random_(seed), unicode_(unicode) {}

    std::wstring document()
    {
        std::wstring text;
        // The declaration names windows-1251 whatever encoding the test then writes, so it can
        // contradict the byte-order mark.
        if (pick(2))
            text += L"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";
        const int tops = 1 + static_cast<int>(pick(3) == 0);
        for (int i = 0; i < tops; ++i) {
            if (pick(3) == 0)
                text += words();
            element(text, 0);
            text += pick(2) ? L"\r\n" : L"\n";
        }
        // These 300 tags are never closed and pass the depth limit of 256. Counted from the top
        // level, the tag with k="256" trips it, and a loop over read_node then starts afresh at
        // k="257".
        if (pick(12) == 0) {
            std::wstring deep;
            for (int i = 0; i < 300; ++i)
                deep += L"<d" + std::to_wstring(i % 3) + L" k=\"" + std::to_wstring(i) + L"\">";
            text += deep + L"t";
        }
        // The new length is 0 to size - 1, so a cut can leave an empty document. Cutting before
        // the encoding never splits the bytes of one character.
        if (pick(8) == 0)
            text.resize(pick(static_cast<unsigned>(text.size())));
        return text;
    }

private:
    // Gives 0 to count - 1, and 0 for a count of 0, where the remainder would be undefined.
    unsigned pick(unsigned count) { return count ? static_cast<unsigned>(random_() % count) : 0; }

    wchar_t letter()
    {
        static const wchar_t kAnsi[] = {L'\u0416', L'\u0451', L'\u0401', L'\u044F', L'\u0410',
                                        L'\u2116', L'\u20AC', L'\u00AB', L'\u00BB'};
        // Apart from U+0416 these have no place in windows-1251, so only documents written as
        // Unicode may hold them.
        static const wchar_t kWide[] = {L'\u00E9', L'\u4E2D', L'\u0416', L'\u00DF'};
        unsigned kind = pick(10);
        if (kind < 6)
            return static_cast<wchar_t>(L'a' + pick(26));
        if (kind == 6)
            return static_cast<wchar_t>(L'0' + pick(10));
        // Without Unicode, kind 7 falls through to the windows-1251 letters below.
        if (kind == 7 && unicode_)
            return kWide[pick(std::size(kWide))];
        return kAnsi[pick(std::size(kAnsi))];
    }

    std::wstring name()
    {
        static const wchar_t* const kNames[] = {L"a",  L"b",    L"id",         L"name", L"x",
                                                L"item", L"\u0436", L"\u0451\u043B", L"Z9", L"value_with_a_long_name"};
        if (pick(4))
            return kNames[pick(std::size(kNames))];
        std::wstring out(1, pick(2) ? static_cast<wchar_t>(L'a' + pick(26)) : L'_');
        for (unsigned n = pick(12); n > 0; --n)
            out += letter();
        return out;
    }

    std::wstring value()
    {
        static const wchar_t* const kEntities[] = {L"&amp;", L"&lt;", L"&gt;", L"&quot;", L"&apos;",
                                                   L"&nbsp;", L"&cr;", L"&what;", L"& ",   L"&"};
        std::wstring out;
        // One value in three has 0 to 39 pieces, the others 0 to 5. No piece holds a bare '<' or
        // '>', so the content cannot open or close a tag, comment or instruction.
        for (unsigned n = pick(3) == 0 ? pick(40) : pick(6); n > 0; --n) {
            unsigned kind = pick(10);
            if (kind == 0)
                out += kEntities[pick(std::size(kEntities))];
            else if (kind == 1)
                out += L' ';
            else
                out += letter();
        }
        return out;
    }

    std::wstring words()
    {
        // With an empty value() the text is whitespace alone.
        std::wstring out = pick(2) ? L"\r\n    " : L" ";
        out += value();
        if (pick(2))
            out += L"\r\n  ";
        return out;
    }

    void element(std::wstring& text, int depth)
    {
        std::wstring tag = name();
        text += L'<' + tag;
        std::vector<std::wstring> names;
        for (unsigned n = pick(6); n > 0; --n) {
            std::wstring attribute = !names.empty() && pick(5) == 0 ? names[pick(names.size())] : name();
            names.push_back(attribute);
            text += pick(6) == 0 ? L"\r\n   " : L" ";
            text += attribute + L'=';
            const wchar_t quote = pick(8) == 0 ? L'\'' : L'"';
            std::wstring content = value();
            for (wchar_t& c : content)
                if (c == quote)
                    c = L'x';
            text += quote + content + quote;
        }
        // An element at depth 5 always closes itself, so the recursion ends after at most six
        // levels, well below the reader's limit.
        if (depth > 4 || pick(4) == 0) {
            text += L"/>";
            return;
        }
        text += L'>';
        for (unsigned n = pick(5); n > 0; --n) {
            unsigned kind = pick(8);
            if (kind < 3)
                text += words();
            else if (kind == 3)
                text += L"<!-- " + value() + L" -->";
            else if (kind == 4)
                text += L"<?skip " + value() + L"?>";
            else
                element(text, depth + 1);
        }
        text += L"</" + tag + L'>';
    }

    std::mt19937 random_;
    bool unicode_;
};

std::string encode(const std::wstring& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Ansi:
        return orvel::to_narrow(text);
    case Encoding::Utf8:
        return "\xEF\xBB\xBF" + to_utf8(text);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        const bool big = encoding == Encoding::Utf16Be;
        std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
        // The letters the maker uses each fit in one 16-bit unit, so no surrogate pairs are
        // needed. U+4E2D becomes 2D 4E in little-endian order and 4E 2D in big-endian order.
        for (wchar_t c : text) {
            char low = static_cast<char>(c & 0xFF), high = static_cast<char>((c >> 8) & 0xFF);
            out += big ? high : low;
            out += big ? low : high;
        }
        return out;
    }
    }
    return std::string();
}

TEST(XmlNodeTree, RandomDocumentsReadAsThePlainWay)
{
    ScratchDir dir;
    const Encoding encodings[] = {Encoding::Ansi, Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be};
    int nodes_seen = 0;
    for (unsigned round = 0; round < 400; ++round) {
        // The 400 rounds give 100 documents in each encoding.
        const Encoding encoding = encodings[round % 4];
        DocumentMaker maker(round, encoding != Encoding::Ansi);
        const std::string path = dir.write("doc.xml", encode(maker.document(), encoding));

        XmlNodeReader reader(path);
        const NodeList plain = plain_load(path);
        ASSERT_TRUE(same_forest(reader.nodes(), plain, "")) << "round " << round;
        nodes_seen += static_cast<int>(plain.size());

        // The public entry point, with a parent that takes the top-level texts.
        Node fast_top, plain_top;
        NodeList fast;
        {
            std::string name = path;
            Kiln::XMLParser parser;
            ASSERT_TRUE(parser.OpenFile(name));
            while (NodePtr node = read_node(parser, &fast_top))
                fast.push_back(node);
        }
        EXPECT_TRUE(same_forest(fast, plain_load(path, &plain_top), "")) << "round " << round;
        // same_forest sees only the nodes, not the parent they were read under, so its text is
        // compared separately.
        EXPECT_EQ(fast_top.text, plain_top.text) << "round " << round;
    }
    // Two empty lists compare equal, so without this count the test would pass even if neither way
    // read anything.
    EXPECT_GT(nodes_seen, 300);
}

// Bytes the code page may not map, straight in a file without a byte-order
// mark, in names, values and texts.
TEST(XmlNodeTree, EveryAnsiByteReadsAsThePlainWay)
{
    ScratchDir dir;
    std::string bytes = "<r>";
    for (int c = 0x80; c <= 0xFF; ++c) {
        const std::string one(1, static_cast<char>(c));
        // Each byte stands in both names, on either side of an entity, after an ASCII letter and
        // alone as a text.
        bytes += "<n" + one + " a" + one + "=\"" + one + "&amp;" + one + "\" b=\"x" + one + "\">" + one + "</n" +
                 one + ">";
    }
    bytes += "</r>";
    const std::string path = dir.write("bytes.xml", bytes);
    XmlNodeReader reader(path);
    ASSERT_EQ(reader.nodes().size(), 1u);
    // 0x80 to 0xFF is 128 bytes. The count is checked apart from the comparison, since both ways
    // use the same parser and could lose the same element.
    EXPECT_EQ(reader.nodes().front()->children.size(), 128u);
    EXPECT_TRUE(same_forest(reader.nodes(), plain_load(path), ""));
}

// Loading again into the same reader replaces the tree; nodes held from the
// old one keep their whole subtree.
TEST(XmlNodeTree, ReloadKeepsHeldNodesWhole)
{
    ScratchDir dir;
    const std::string first = dir.write("first.xml", "<r><a k=\"1\"><b>t</b></a></r>");
    const std::string second = dir.write("second.xml", "<s z=\"2\" y=\"3\" z=\"4\"/>");
    XmlNodeReader reader(first);
    NodePtr held = reader.find_node("r/a");
    ASSERT_TRUE(held);
    ASSERT_TRUE(reader.load(second));
    EXPECT_TRUE(same_forest(reader.nodes(), plain_load(second), ""));
    ASSERT_EQ(held->children.size(), 1u);
    EXPECT_EQ(held->children.front()->text, L"t");
    EXPECT_EQ(held->find_attribute("k")->value, L"1");
    const Attribute* z = reader.find_node("s")->find_attribute("z");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->value, L"4");
    // The first z gets 0 and y gets 1. The second z finds two names already there, so its order
    // becomes 2.
    EXPECT_EQ(z->order, 2);
}

} // namespace
