/*
 * Tests the pugixml side of the XML code: loading and saving through PugiXmlNodeReader, replacing
 * a file through save_file_atomically, and finding, creating and changing elements by a textual
 * path. Paths split at both slash and backslash. find_element only looks, while set_attribute_at
 * and make_indexed_path add the elements that are missing. Overlays are added by file name before
 * the base file is loaded, and the reader then gives the merged document.
 */
#include "orvel_kiln/XmlDocumentOps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

#include "XmlTestFiles.h"
#include "orvel_kiln/PugiXmlNodeReader.h"
#include "orvel_kiln/XmlSaveFile.h"

namespace {

using namespace orvel::kiln::xml;
using orvel_kiln_test::ScratchDir;

TEST(PugiXmlNodeReader, MissingBrokenAndEncodedFiles)
{
    ScratchDir dir;
    // A missing file does not throw here; it leaves an empty document and the automatic encoding.
    // The broken file below does throw.
    PugiXmlNodeReader missing(dir.file("none.xml"));
    EXPECT_FALSE(missing.document().first_child());
    EXPECT_EQ(missing.encoding(), pugi::encoding_auto);

    std::string broken = dir.write("broken.xml", "<root><a></root>");
    PugiXmlNodeReader reader;
    try {
        reader.load(broken);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // message begins with this text.
        EXPECT_EQ(std::string(error.what()).rfind("Error loading " + broken + " error offset: ", 0), 0u)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("error description: "), std::string::npos);
    }

    // The length is given because the bytes contain nulls, which would otherwise end the string
    // after "<". It is 2 bytes of byte order mark plus ten characters of 2 bytes, 22 in all.
    std::string utf16 =
        dir.write("utf16.xml", std::string("\xFF\xFE<\0r\0 \0v\0=\0\"\0\x16\x04\"\0/\0>\0", 22));
    ASSERT_TRUE(reader.load(utf16));
    EXPECT_EQ(reader.encoding(), pugi::encoding_utf16_le);
    std::wstring value;
    ASSERT_TRUE(attribute_text(reader.document(), "r", "v", value));
    EXPECT_EQ(value, L"\u0416");
    ASSERT_TRUE(reader.save(dir.file("copy.xml")));
    // The encoding found at loading is used again for saving, so the copy starts with the same
    // byte order mark.
    EXPECT_EQ(dir.read("copy.xml").substr(0, 4), std::string("\xFF\xFE<\0", 4));
    PugiXmlNodeReader copy(dir.file("copy.xml"));
    ASSERT_TRUE(attribute_text(copy.document(), "r", "v", value));
    EXPECT_EQ(value, L"\u0416");
}

// Saving what the file already holds leaves the file itself (no new file
// renamed over it); any change, also of the same length, is saved.
TEST(XmlSaveFile, UnchangedBytesAreNotWrittenAgain)
{
    orvel_kiln_test::ScratchDir dir;
    const std::string path = dir.file("settings.xml");
    ASSERT_TRUE(orvel::kiln::xml::save_file_atomically(path, "<a b=\"1\"/>"));
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(orvel::kiln::xml::save_file_atomically(path, "<a b=\"1\"/>"));
    struct stat after
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Renaming a new file into place would give the path another inode, so an equal number shows
    // that the second save left the file alone.
    EXPECT_EQ(after.st_ino, before.st_ino);

    ASSERT_TRUE(orvel::kiln::xml::save_file_atomically(path, "<a b=\"2\"/>"));
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(dir.read("settings.xml"), "<a b=\"2\"/>");
    // An empty text is saved as an empty file, not refused.
    ASSERT_TRUE(orvel::kiln::xml::save_file_atomically(path, ""));
    EXPECT_EQ(dir.read("settings.xml"), "");
}

TEST(XmlDocumentOps, PathsAndAttributes)
{
    pugi::xml_document document;
    document.load_string("<root><a x=\"1\"><b/></a><a x=\"2\"/></root>");
    EXPECT_TRUE(find_element(document, "root\\a\\b"));
    EXPECT_FALSE(find_element(document, "root/c"));
    // The result is -1 when the path leads to no element, 0 when the element lacks the attribute
    // and 1 after a removal. Both a elements carry x, and the result is still 1.
    EXPECT_EQ(remove_attribute(document, "root/c", "x"), -1);
    EXPECT_EQ(remove_attribute(document, "root/a", "y"), 0);
    EXPECT_EQ(remove_attribute(document, "root/a", "x"), 1);

    // The first call creates new and leaf; the second finds them and replaces the value.
    set_attribute_at(document, "root/new/leaf", "k", L"a & \"b\"");
    set_attribute_at(document, "root/new/leaf", "k", L"second");
    pugi::xml_node leaf = find_element(document, "root/new/leaf");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(std::distance(leaf.attributes_begin(), leaf.attributes_end()), 1)
        << "never a doubled attribute";
    std::wstring value;
    EXPECT_TRUE(attribute_text(document, "root/new/leaf", "k", value));
    EXPECT_EQ(value, L"second");
    // An empty step makes a path unusable for make_path, although split_path below keeps such
    // steps in its result.
    EXPECT_FALSE(make_path(document, "root//x"));
    EXPECT_EQ(make_path(document, "root/a/b"), find_element(document, "root/a/b"));

    std::vector<std::string> steps;
    split_path("a\\b//c", steps);
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST(XmlDocumentOps, IndexedPaths)
{
    pugi::xml_document document;
    document.load_string("<root><list/></root>");
    // Indexes count from 1. The list is empty, so asking for the second item creates two; asking
    // for item[1] afterwards finds the first of them and adds nothing.
    pugi::xml_node second = make_indexed_path(document, "root/list/item[2]");
    ASSERT_TRUE(second);
    EXPECT_EQ(std::distance(document.child("root").child("list").begin(),
                            document.child("root").child("list").end()),
              2);
    EXPECT_EQ(second, document.child("root").child("list").last_child());
    EXPECT_EQ(make_indexed_path(document, "root/list/item[1]"),
              document.child("root").child("list").first_child());

    // Refused are index 0, a condition that is not a number, an unclosed bracket, an empty step
    // and an empty path.
    for (const char* never : {"root/list/item[0]", "root/x[@k='1']", "root/x[", "root//x", ""})
        EXPECT_FALSE(make_indexed_path(document, never)) << never;
}

TEST(XmlDocumentOps, Overlays)
{
    ScratchDir dir;
    std::string base = dir.write("base.xml", "<root><item v=\"old\" keep=\"k\"/><list.><e/></list.></root>");
    // #prev_value# is replaced by the value in the base: "[#prev_value#]" over "old" gives
    // "[old]". The base has no w and no extra, so there it becomes empty, leaving "new" and "1".
    std::string overlay = dir.write(
        "over.xml", "<root><item v=\"[#prev_value#]\" w=\"#prev_value#new\"/>"
                    "<list.><e/></list.><extra n=\"#prev_value#1\"><deep t=\"x\">text</deep></extra></root>");
    add_overlay(dir.file("base.xml"), overlay);
    // An overlay that does not parse must spoil neither the base nor the overlay added before it.
    add_overlay(dir.file("base.xml"), dir.write("bad.xml", "<root"));

    PugiXmlNodeReader reader(base);
    std::wstring value;
    EXPECT_TRUE(attribute_text(reader.document(), "root/item", "v", value));
    EXPECT_EQ(value, L"[old]");
    EXPECT_TRUE(attribute_text(reader.document(), "root/item", "w", value));
    EXPECT_EQ(value, L"new");
    // keep stands in the base alone and survives the merge.
    EXPECT_TRUE(attribute_text(reader.document(), "root/item", "keep", value));
    EXPECT_TRUE(attribute_text(reader.document(), "root/extra", "n", value));
    EXPECT_EQ(value, L"1");
    EXPECT_STREQ(find_element(reader.document(), "root/extra/deep").child_value(), "text");
    int lists = 0;
    for (pugi::xml_node node : reader.document().child("root").children("list."))
        lists += node ? 1 : 0;
    EXPECT_EQ(lists, 2) << "a name ending in '.' is always appended";
}

} // namespace
