// The parsed property file a manager keeps for the skin: kept only when the
// framework's tokenizer reads the file as pugixml does, and then answering
// every key as a fresh read with the tokenizer does.

#include "properties/ParsedPropertyFile.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/properties/TokenizerValues.h"
#include "orvel_kiln/XmlDocumentOps.h"
#include "properties/KilnPropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/TestFiles.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using orvel::kiln::KilnPropertyManager;
using orvel::kiln::ParsedPropertyFile;
using props_test::TempFolder;

using props_test::tokenizer_values;

// Loads the file in a manager that keeps its document.
boost::shared_ptr<const ParsedPropertyFile> kept_after_load(const std::string& file)
{
    KilnPropertyManager manager;
    manager.keep_parsed_file(true);
    manager.close();
    manager.load(file);
    return manager.parsed_file();
}

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

TEST(ParsedPropertyFile, KeptDocumentsAnswerAsTheTokenizerReads)
{
    const std::string d = kDeclaration;
    // Each file is one both readers read alike: the key of every value a
    // fresh read gives, and keys near them that it lacks, answer the same.
    const std::vector<std::string> files = {
        // As the manager saves: blanks before "/>", indented.
        d + "<root>\n  <gui position=\"1; 2\">\n    <button. id=\"a\" />\n    <button. id=\"b\" "
            "dimensions=\"3; 4\" />\n"
            "  </gui>\n  <gui color=\"5; 6; 7\" position=\"8; 9\" />\n  <empty />\n</root>\n",
        // No blank before "/>", an element written with its end tag, no
        // declaration, several top elements, a byte-order mark.
        "\xEF\xBB\xBF<root a=\"1\"><x v=\"\"/><x/><y w=\"inside\"></y></root>\n<top k=\"v\"/>",
        // Values with '>', '=', '?', quotes of the other kind and slashes
        // inside; tabs between attributes; the same attribute twice.
        d + "<r>\n\t<e p=\"a>b\"\tq=\"x=y?\" s=\"it's\" t=\"a/b\" t=\"later\" />\n</r>\n",
        // Deep paths with the same names at several levels.
        "<a><a><a n=\"3\" /></a><b><a n=\"x\" /></b></a><a><a><a n=\"4\" /><a m=\"5\" /></a></a>",
        // Attributes on lines of their own.
        "<r>\n  <e\n    a=\"1\"\n    b=\"2\"\n  />\n  <f\n    c=\"3\">\n    <g />\n  </f>\n</r>\n",
        // An instruction besides the declaration ahead of the element.
        d + "<?style kind=\"x ? y\"?>\n<r z=\"1\" />",
    };
    for (const std::string& text : files) {
        TempFolder folder;
        const std::string file = folder.file("properties.xml");
        test_files::write_file(file, text);
        const boost::shared_ptr<const ParsedPropertyFile> parsed = kept_after_load(file);
        ASSERT_TRUE(parsed) << text;
        const std::map<std::string, std::wstring> fresh = tokenizer_values(file);
        ASSERT_FALSE(fresh.empty()) << text;
        EXPECT_EQ(parsed->values(), fresh) << text;
        for (const auto& [key, expected] : fresh) {
            std::wstring value = L"untouched";
            EXPECT_TRUE(parsed->value(key, value)) << key;
            EXPECT_EQ(value, expected) << key;
            const size_t at = key.rfind("/@");
            for (const std::string& near : {key + "x", key.substr(0, at) + "x" + key.substr(at),
                                            key.substr(0, at) + "/" + key.substr(at), "/" + key,
                                            key.substr(0, at) + "/@/", key.substr(0, at)}) {
                std::wstring found;
                const auto in_fresh = fresh.find(near);
                EXPECT_EQ(parsed->value(near, found), in_fresh != fresh.end()) << near;
                if (in_fresh != fresh.end())
                    EXPECT_EQ(found, in_fresh->second) << near;
            }
        }
    }
}

// A random property document: nested elements with attributes, laid out
// in the ways files are written, each byte then changed with a small chance
// into one of those the two readers treat apart.
std::string random_document(std::mt19937& random)
{
    const auto pick = [&](size_t n) { return size_t(random() % n); };
    const char* const names[] = {"a", "b.", "item.", "r:x", "c-d"};
    const char* const values[] = {"1", "", "a b", "x/y", "0; 0", "gui/p", "it's", "a>b", "=", "?"};
    const char* const blanks[] = {" ", "  ", "\n  ", "\t"};
    std::string text = pick(3) == 0 ? "<?xml version=\"1.0\"?>\n" : "";
    const bool spaced = pick(2) == 0;
    const auto element = [&](const auto& self, int depth) -> void {
        const std::string name = names[pick(std::size(names))];
        text += "<" + name;
        for (size_t n = pick(4); n > 0; --n)
            text += std::string(blanks[pick(std::size(blanks))]) + names[pick(std::size(names))] + "=\"" +
                    values[pick(std::size(values))] + "\"";
        const size_t children = depth < 4 ? pick(4) : 0;
        if (children == 0 && pick(4) != 0) {
            text += spaced ? " />" : "/>";
            return;
        }
        text += ">";
        for (size_t n = 0; n < children; ++n) {
            text += "\n" + std::string(size_t(depth + 1) * 2, ' ');
            self(self, depth + 1);
        }
        text += "\n" + std::string(size_t(depth) * 2, ' ') + "</" + name + ">";
    };
    element(element, 0);
    text += "\n";
    const char changes[] = {'&', '\'', '\r', '\t', '\n', '/', ' ', '<', '>', '"', '=', '!', '?', 'x'};
    for (char& c : text)
        if (pick(200) == 0)
            c = changes[pick(sizeof changes)];
    return text;
}

TEST(ParsedPropertyFile, RandomDocumentsKeptAnswerAsTheTokenizerReads)
{
    std::mt19937 random(20261216);
    TempFolder folder;
    const std::string file = folder.file("properties.xml");
    int kept = 0;
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::string text = random_document(random);
        test_files::write_file(file, text);
        boost::shared_ptr<const ParsedPropertyFile> parsed;
        try {
            parsed = kept_after_load(file);
        } catch (const std::runtime_error&) {
            continue; // not a property file
        }
        if (!parsed) {
            ++refused;
            continue;
        }
        ++kept;
        EXPECT_EQ(parsed->values(), tokenizer_values(file)) << text;
    }
    // Both kinds came up often enough to mean something.
    EXPECT_GT(kept, 300);
    EXPECT_GT(refused, 100);
}

TEST(ParsedPropertyFile, FilesTheTokenizerReadsItsOwnWayAreNotKept)
{
    // Each reads as a property file, with something the tokenizer reads
    // apart from pugixml, or that the check does not look into: the skin
    // reads it itself.
    const std::vector<std::string> files = {
        "<r a=\"&#65;\" />",                   // an entity it does not know
        "<r a=\"x&amp;y\" />",                 // any entity
        "<r a=\"one\ntwo\" />",                // a line break in a value
        "<r a=\"one\ttwo\" />",                // a tab in a value
        "<r>\r\n  <e a=\"1\" />\r\n</r>",      // carriage returns
        "<r a='1' />",                         // single quotes
        "<r><!-- note --><e a=\"1\" /></r>",   // a comment
        "<r>text<e a=\"1\" /></r>",            // a text
        "<r a=\"caf\xC3\xA9\" />",             // beyond ASCII
        "<r><e a=\"1\" /><f b=\"2\"/></r>",    // blanks before "/>" and none
        "<r><e a=\"1\" /><f b=\"2\"></f></r>", // a blank and an empty pair
        "<r a=\"dir/\"></r>",                  // a value ending in "/"
        "<r><e a=\"1\" /></r><?late pi?>",     // an instruction after an element
        "<r><![CDATA[x]]><e a=\"1\" /></r>",   // a character-data section
    };
    for (const std::string& text : files) {
        TempFolder folder;
        const std::string file = folder.file("properties.xml");
        test_files::write_file(file, text);
        EXPECT_FALSE(kept_after_load(file)) << text;
    }
}

TEST(ParsedPropertyFile, KeptOnlyWhenAskedUntilTheFileIsWrittenAndWithoutOverlays)
{
    TempFolder folder;
    const std::string file = folder.file("properties.xml");
    test_files::write_file(file, "<root><e a=\"1\" /></root>");
    {
        KilnPropertyManager manager;
        manager.close();
        manager.load(file);
        EXPECT_FALSE(manager.parsed_file()) << "not asked for";
    }
    {
        KilnPropertyManager manager;
        manager.keep_parsed_file(true);
        manager.load(file);
        ASSERT_TRUE(manager.parsed_file());
        manager.find_properties("root/e")->property("a")->set_value("2");
        manager.save();
        EXPECT_FALSE(manager.parsed_file()) << "the file was written";
    }
    const std::string overlay = folder.file("overlay.xml");
    test_files::write_file(overlay, "<root><e a=\"3\" /></root>");
    orvel::kiln::xml::add_overlay(folder.file("merged.xml"), overlay);
    test_files::write_file(folder.file("merged.xml"), "<root><e a=\"1\" /></root>");
    EXPECT_FALSE(kept_after_load(folder.file("merged.xml"))) << "an overlay was merged in";
}

TEST(ParsedPropertyFile, TheSelecterKeepsTheStandingManagersDocuments)
{
    using namespace orvel::kiln;
    TempFolder folder;
    for (const char* name : {"common.xml", "lang.xml", "level.xml"})
        test_files::write_file(folder.file(name), "<root><e a=\"1\" /></root>");
    PropertyManagerSelecter::set_instance(
        boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
    PropertyManagerSelecter& selecter = *PropertyManagerSelecter::instance();
    selecter.close_files();
    selecter.register_property_manager(kCommonPropertyManagerId, folder.file("common.xml"));
    selecter.register_property_manager(kLangPropertyManagerId, folder.file("lang.xml"));
    selecter.register_property_manager("level", folder.file("level.xml"));
    EXPECT_TRUE(parsed_property_file(folder.file("common.xml")));
    EXPECT_TRUE(parsed_property_file(folder.file("lang.xml")));
    EXPECT_FALSE(parsed_property_file(folder.file("level.xml")));
    EXPECT_FALSE(parsed_property_file(folder.file("other.xml")));
    PropertyManagerSelecter::set_instance({});
    EXPECT_FALSE(parsed_property_file(folder.file("common.xml")));
}

} // namespace
