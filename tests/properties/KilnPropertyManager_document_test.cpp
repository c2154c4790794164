// The property file's document as the writer lays it out, against the same
// document built as a pugixml tree element by element (names that are not
// XML names escaped as the writer escapes them) and saved by pugixml:
// random registries of plain, dotted, list item and broken paths, names and
// values with every byte, transient and inheriting properties.

#include "properties/KilnPropertyManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyFileText.h"

namespace {

using orvel::kiln::KilnPropertyManager;
using orvel::kiln::PropertyPathPiece;
using orvel::properties::Properties;
using orvel::properties::Property;

// A name as the writer puts it into the document (a name that is not an
// XML name escaped), up to its first 0 as pugixml takes it.
std::string document_name(const std::string& ansi)
{
    const std::string name = ansi.substr(0, ansi.find('\0'));
    // Whether to escape is decided on the name in its code page, and only the result is turned
    // into UTF-8, so the order of the two calls matters.
    return orvel::kiln::utf8_of_ansi(orvel::kiln::xml_name_needs_escape(name) ? orvel::kiln::xml_name_of(name)
                                                                              : name);
}

// The pugixml tree: each element made by appending to its parent, the n-th
// child of a name found by walking the parent's children.
class PugiDocument
{
public:
    explicit PugiDocument(size_t budget) : budget_(budget) {}

    // Returns the element a node's properties go to, making the elements on the way to it, or a
    // null node if the path has none. Elements made before a path turns out to be broken stay in
    // the tree: "a//b" leaves an empty a behind and then gives up at the empty piece.
    pugi::xml_node element_of(const std::string& path)
    {
        std::vector<PropertyPathPiece> pieces;
        bool indexed = false;
        const bool whole = orvel::kiln::property_path_pieces(path, pieces, indexed);
        // A path with a dot that does not split whole is given up before anything is made, so
        // "x.y//z" leaves no x.y behind, unlike "a//b", which has no dot.
        if (path.find('.') != std::string::npos && !whole)
            return pugi::xml_node();
        pugi::xml_node at = document_;
        // With a list number in the path, each piece means the n-th element of its name, and a
        // piece without a number means the first. "root/item.00002" takes the first root and its
        // second item., and reuses both if they are there already.
        if (indexed) {
            for (const PropertyPathPiece& piece : pieces)
                at = nth(at, piece.name, piece.index ? piece.index : 1);
            return at;
        }
        // Without list numbers, the pieces before the last share the first element of their name,
        // and the last one gets a new element. So "a/b" must come before "a/b/c": c then goes into
        // the b that carries the properties of "a/b". The other way round, "a/b" would append a
        // second b.
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].name.empty())
                return pugi::xml_node();
            at = i + 1 < pieces.size() ? nth(at, pieces[i].name, 1) : append(at, pieces[i].name);
        }
        return at;
    }
    pugi::xml_document& document() { return document_; }

private:
    pugi::xml_node append(pugi::xml_node parent, const std::string& name)
    {
        // Tested before the count goes down, as the unsigned budget would otherwise wrap around at
        // 0 and allow almost any number of elements.
        if (budget_ == 0)
            throw std::length_error("budget");
        --budget_;
        pugi::xml_node element = parent.append_child(document_name(name).c_str());
        // The key holds the name as the path has it, not as the document shows it. Two names that
        // differ only after a 0 byte are written alike but counted apart.
        made_[{parent.internal_object(), name}].push_back(element);
        return element;
    }
    // Fills gaps with empty elements: asked for the third item when there is one, it appends two
    // and returns the last. n must be at least 1, which element_of sees to by taking 1 for an
    // index of 0.
    pugi::xml_node nth(pugi::xml_node parent, const std::string& name, unsigned n)
    {
        while (made_[{parent.internal_object(), name}].size() < n)
            append(parent, name);
        return made_[{parent.internal_object(), name}][n - 1];
    }

    pugi::xml_document document_;
    // The elements of one name under one parent, in the order they were appended, so that entry n
    // - 1 is the n-th. The handles point into document_, which owns the nodes.
    std::map<std::pair<void*, std::string>, std::vector<pugi::xml_node>> made_;
    size_t budget_;
};

std::string pugixml_text(const KilnPropertyManager& manager)
{
    // The allowance grows with the number of nodes: a registry of 20 may have 1000000 + 64 * 20 =
    // 1001280 elements. The writer has to refuse the same registries, so a change of its limit has
    // to be made here too.
    PugiDocument built(1000000 + 64 * manager.registry_unlocked().size());
    for (const auto& [path, node] : manager.registry_unlocked()) {
        // Such a node asks for no element of its own. One may still appear for it, without
        // attributes, when the path of another node leads through it.
        if (node->is_transient() || node->properties_in_order().empty())
            continue;
        // The element is made before its properties are looked at, so a node whose properties are
        // all left out below still shows as an empty element.
        pugi::xml_node element = built.element_of(path);
        if (!element)
            continue;
        for (Property* property : node->properties_in_order()) {
            if (property->is_transient() || property->inherits_persistent())
                continue;
            pugi::xml_attribute attribute = element.append_attribute(document_name(property->name()).c_str());
            attribute.set_value(orvel::kiln::utf8_of_ansi(property->value()).c_str());
        }
    }
    // pugixml hands the document over in pieces, so each write appends to the text collected so
    // far.
    struct Writer : pugi::xml_writer
    {
        void write(const void* data, size_t size) override
        {
            text.append(static_cast<const char*>(data), size);
        }
        std::string text;
    } writer;
    // Two blanks of indent, the byte order mark and, as format_no_declaration is not set, the XML
    // declaration: all three are part of the comparison with the writer's text.
    built.document().save(writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    return writer.text;
}

std::string random_text(std::mt19937& random, size_t most, bool any_byte)
{
    static const char plain[] = "abcxyz019_-. ;&<>\"'\t\r\n";
    std::string text(random() % (most + 1), 'a');
    // With any_byte, about one character in four is drawn from all 256 values, 0 included. The
    // others come from markup, quotes, whitespace and name characters; the - 1 keeps the array's
    // closing 0 out of them.
    for (char& c : text)
        c = any_byte && random() % 4 == 0 ? char(random() % 256) : plain[random() % (sizeof plain - 1)];
    return text;
}

std::string random_path(std::mt19937& random)
{
    static const char* const pieces[] = {"screen",      "a",          "b.c",   "item.",
                                         "item.00001",  "item.00003", "list",  "item.00000",
                                         "item.000012", "",           "x\xE9", "sound.music"};
    std::string path;
    const int count = 1 + int(random() % 4);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            path += '/';
        path += pieces[random() % std::size(pieces)];
        // A digit after a third of the pieces makes near misses of list items: "item.00001" with a
        // 2 becomes "item.000012", and "item." with a 1 becomes "item.1". The empty piece gives
        // leading, doubled and trailing slashes.
        if (random() % 3 == 0)
            path += std::to_string(random() % 3);
    }
    return path;
}

TEST(KilnPropertyManagerDocument, MatchesThePugixmlDocumentOfTheSameNodes)
{
    // The fixed seed gives the same registries in each run, so the round number in a failure is
    // enough to find it again.
    std::mt19937 random(2024);
    for (int round = 0; round < 60; ++round) {
        KilnPropertyManager manager;
        const int nodes = 1 + int(random() % 120);
        std::vector<boost::shared_ptr<Properties>> made;
        for (int n = 0; n < nodes; ++n) {
            const std::string path = random_path(random);
            // Random paths repeat, so a node may already be there. It then gets more properties,
            // and the same node stands in made more than once.
            boost::shared_ptr<Properties> node = manager.find_properties(path);
            if (!node)
                node = manager.create_properties(path);
            const int properties = int(random() % 4);
            // Even rounds use the plain characters only, odd rounds any byte, so a failure in odd
            // rounds alone points at the handling of unusual bytes.
            for (int p = 0; p < properties; ++p)
                node->add_property(boost::shared_ptr<Property>(new Property(
                    random_text(random, 6, round % 2 == 1), random_text(random, 12, round % 2 == 1))));
            if (random() % 20 == 0)
                node->set_transient();
            if (!node->properties_in_order().empty() && random() % 6 == 0)
                node->properties_in_order().front()->set_transient(true);
            made.push_back(node);
        }
        // A property still showing another one's value is left out, one
        // showing a transient one's is written.
        std::vector<Property*> inheriting;
        for (size_t n = 1; n < made.size(); n += 7) {
            const auto& own = made[n]->properties_in_order();
            const auto& other = made[n - 1]->properties_in_order();
            // Neighbours in made can be one and the same node. If it has a single property, its
            // back is also the front, and the comparison keeps that property from inheriting from
            // itself.
            if (!own.empty() && !other.empty() && own.back() != other.front()) {
                own.back()->inherit(other.front(), nullptr);
                inheriting.push_back(own.back());
            }
        }
        // The nodes go in any order: no property may outlive the one it shows.
        struct Forget
        {
            std::vector<Property*>& properties;
            // Declared after manager, made and inheriting, this object is destroyed before them,
            // also when a refused round continues or a failed assertion returns. The links are
            // thus cut while each property still exists.
            ~Forget()
            {
                for (Property* property : properties)
                    property->forget_inheritance();
            }
        } forget{inheriting};
        std::string expected;
        bool refused = false;
        try {
            expected = pugixml_text(manager);
        } catch (const std::length_error&) {
            refused = true;
        }
        // The reference tree decides what is expected of the writer: the same exception if it ran
        // out of its budget, the same text otherwise.
        if (refused) {
            EXPECT_THROW(manager.document_text(), std::length_error) << "round " << round;
            continue;
        }
        ASSERT_EQ(manager.document_text(), expected) << "round " << round;
    }
}

// Every byte as a value and as a name, alone and between plain text.
TEST(KilnPropertyManagerDocument, EveryByteIsWrittenAsPugixmlWritesIt)
{
    KilnPropertyManager manager;
    for (int b = 0; b < 256; ++b) {
        // Built by count, so that byte 0 gives a text of one character and not an empty one.
        const std::string byte(1, char(b));
        const std::string path = "bytes/b" + std::to_string(b);
        boost::shared_ptr<Properties> node = manager.create_properties(path);
        node->add_property(boost::shared_ptr<Property>(new Property("v", byte)));
        node->add_property(boost::shared_ptr<Property>(new Property("w", "a" + byte + "b" + byte)));
        node->add_property(boost::shared_ptr<Property>(new Property(byte + "n", "1")));
        // In an element name the byte can change the path itself: '/' splits it into "e" and "x",
        // and '.' puts a dot into the piece.
        manager.create_properties("names/e" + byte + "x")
            ->add_property(boost::shared_ptr<Property>(new Property("v", "1")));
    }
    manager.create_properties("empty")->add_property(boost::shared_ptr<Property>(new Property("", "")));
    EXPECT_EQ(manager.document_text(), pugixml_text(manager));
}

// The scans of names and values stop at the first byte that matters: the
// bytes that matter at the start, in the middle and at the end of a text,
// after another that matters, and "_x" after an earlier '_'; list item
// pieces with the dot six from the end and elsewhere.
TEST(KilnPropertyManagerDocument, TextsWhoseFirstOddByteIsAnywhereAreWrittenAsPugixmlWritesThem)
{
    // The texts with a 0 inside are built with their length, which a plain literal would lose.
    // "a\xFF" and "b" are separate literals because a hex escape would take the b as another
    // digit.
    const std::string texts[] = {"",
                                 "a",
                                 "_",
                                 "_x",
                                 "a_b_x1",
                                 "a_b_c",
                                 "x_",
                                 "1abc",
                                 "a-b.c",
                                 "-a",
                                 ".a",
                                 "a b",
                                 "ab&",
                                 "&ab",
                                 "a&b<c\"d",
                                 "a&b\xE9",
                                 "\xE9&b",
                                 "ab\x01",
                                 "\tab",
                                 "abc\xE9",
                                 "a\xFF"
                                 "b",
                                 "abcdefgh&ij",
                                 "abcdefg_x",
                                 "abc_d_xe",
                                 std::string("a\0b", 3),
                                 std::string("a&\0\xE9", 4),
                                 "?a",
                                 "a?",
                                 "ab:c",
                                 "a/b",
                                 "a_x0041_",
                                 "b_c_x0020_",
                                 "_x00e9_b"};
    KilnPropertyManager manager;
    int n = 0;
    for (const std::string& text : texts) {
        const std::string path = "texts/t" + std::to_string(n++);
        boost::shared_ptr<Properties> node = manager.create_properties(path);
        node->add_property(boost::shared_ptr<Property>(new Property("v", text)));
        node->add_property(boost::shared_ptr<Property>(new Property("w" + text, text + text)));
        // Only texts that make one piece become element names: an empty last piece has no element,
        // and a slash would split the text in two.
        if (!text.empty() && text.find('/') == std::string::npos)
            manager.create_properties("names/" + text)
                ->add_property(boost::shared_ptr<Property>(new Property(text, "1")));
    }
    // ".00002" is the six characters of a list number. The others miss it by one digit less or
    // more, a letter among the digits, a second dot, no name in front or the number 0. Each value
    // repeats its path, so a difference shows which path it belongs to.
    for (const char* path : {"l/item.00002", "l/item.0002", "l/item.000002", "l/it.m.00001", "l/i.00.01",
                             "l/.00004", "l/a.0000b", "l/a.b0001", "l/a.00000", "m.00001/b.00002/c"})
        manager.create_properties(path)->add_property(boost::shared_ptr<Property>(new Property("v", path)));
    EXPECT_EQ(manager.document_text(), pugixml_text(manager));
}

// List items far beyond the nodes refuse the document as the tree does.
TEST(KilnPropertyManagerDocument, HugeListNumbersAreRefused)
{
    KilnPropertyManager manager;
    // Each path needs 99999 items in a list of its own, together 20 * 99999 = 1999980 elements for
    // only 20 nodes, well past the tree's budget.
    for (int n = 0; n < 20; ++n)
        manager.create_properties("l" + std::to_string(n) + "/item.99999")
            ->add_property(boost::shared_ptr<Property>(new Property("v", "1")));
    EXPECT_THROW(manager.document_text(), std::length_error);
    EXPECT_THROW(pugixml_text(manager), std::length_error);
}

// The nodes of a file as a plain walk of its pugixml tree makes them: each
// element's path built from its parent's, list items numbered per path, the
// first element of a path making its node.
std::vector<std::string> walked_nodes(const std::string& text)
{
    pugi::xml_document document;
    document.load_buffer(text.data(), text.size());
    std::map<std::string, std::string> by_path;
    // Counted by path and not by element: if root has two a elements with one item. each, the
    // items are root/a/item.00001 and root/a/item.00002.
    std::map<std::string, unsigned> counters;
    std::set<std::string> known;
    std::function<void(pugi::xml_node, const std::string&)> walk = [&](pugi::xml_node element,
                                                                       const std::string& parent) {
        std::string path = parent.empty() ? std::string() : parent + "/";
        path += orvel::kiln::ansi_of_utf8(element.name());
        // The number is used up even if the element has no attributes and makes no node. An
        // element already named item.00002 does not count, and so can meet the second item. on one
        // path.
        if (!path.empty() && path.back() == '.') {
            char number[16];
            std::snprintf(number, sizeof number, "%05u", ++counters[path]);
            path += number;
        }
        // The attributes are tested first, so that an element without any does not take the path
        // from a later one that has some.
        if (element.first_attribute() && known.insert(path).second) {
            std::string node = path + ":";
            for (pugi::xml_attribute a : element.attributes())
                node +=
                    " " + orvel::kiln::ansi_of_utf8(a.name()) + "=" + orvel::kiln::ansi_of_utf8(a.value());
            by_path[path] = node;
        }
        // Children are walked even when their element made no node, because it has no attributes
        // or came second on its path.
        for (pugi::xml_node child : element.children())
            if (child.type() == pugi::node_element)
                walk(child, path);
    };
    for (pugi::xml_node child : document.children())
        if (child.type() == pugi::node_element)
            walk(child, "");
    std::vector<std::string> out;
    for (const auto& [path, node] : by_path)
        out.push_back(node);
    return out;
}

std::vector<std::string> loaded_nodes(const std::string& file)
{
    KilnPropertyManager manager;
    manager.load(file);
    std::vector<std::string> out;
    for (const auto& [path, node] : manager.registry()) {
        std::string text = path + ":";
        for (Property* property : node->properties_in_order())
            text += " " + property->name() + "=" + property->value();
        out.push_back(text);
    }
    // Closing keeps the manager from writing to the file when it is destroyed.
    manager.close();
    return out;
}

// Random files: nested elements, list items, repeated paths (the first one
// wins), names and values beyond ASCII.
TEST(KilnPropertyManagerDocument, LoadMakesTheNodesOfAPlainTreeWalk)
{
    std::mt19937 random(77);
    static const char* const names[] = {"a", "b", "item.", "x.", "c.d", "\xC3\xA9", "item.00002", "e"};
    const std::string file =
        (std::filesystem::temp_directory_path() / ("kiln_load_" + std::to_string(::getpid()) + ".xml"))
            .string();
    for (int round = 0; round < 30; ++round) {
        std::string text = "<?xml version=\"1.0\"?>\n";
        std::function<void(int)> element = [&](int depth) {
            const std::string name = names[random() % std::size(names)];
            text += "<" + name;
            const int attributes = int(random() % 3);
            // Attributes are numbered within their element, since XML does not allow the same name
            // twice in one. The bytes added to some values are a Cyrillic letter in UTF-8.
            for (int i = 0; i < attributes; ++i)
                text += " k" + std::to_string(i) + "=\"" + std::to_string(random() % 50) +
                        (random() % 5 == 0 ? "\xD0\x96" : "") + "\"";
            text += ">";
            // Elements start at depth 1 and have children only below depth 5, so the recursion
            // ends whatever is drawn.
            const int children = depth < 5 ? int(random() % 4) : 0;
            for (int i = 0; i < children; ++i)
                element(depth + 1);
            text += "</" + name + ">";
        };
        text += "<root>";
        // Twenty elements share eight names, so names under root are bound to repeat.
        for (int i = 0; i < 20; ++i)
            element(1);
        text += "</root>";
        // The stream is a temporary and closes at the end of this statement, so the whole text is
        // on disk before it is loaded.
        std::ofstream(file, std::ios::binary) << text;
        ASSERT_EQ(loaded_nodes(file), walked_nodes(text)) << "round " << round;
    }
    std::filesystem::remove(file);
}

} // namespace
