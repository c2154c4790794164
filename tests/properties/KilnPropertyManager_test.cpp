/*
 * Runs the property manager against real files in temporary folders: XML is loaded into nodes
 * keyed by path, changed, saved and compared byte by byte with what is then on disk. Saving is
 * followed through the file itself, its .bak copy and the .tmp file beside it, including saves
 * that must fail and leave the old contents. A failed save reports through a message box, so tests
 * that expect or exclude one install MessageBoxes before they save. A changed manager also writes
 * when it is destroyed, which is why many tests close it first and others leave the scope on
 * purpose.
 */
#include "properties/KilnPropertyManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "tests/ExternalTool.h"
#include "tests/TestFiles.h"
#include "tests/properties/PropertiesTestSupport.h"

#include "windows.h"
#include "win/dialogs.h"

namespace {

using orvel::kiln::KilnPropertyManager;
using orvel::properties::Properties;
using orvel::properties::Property;
using orvel::properties::PropertyHolder;
using props_test::TempFolder;
using test_files::read_file;
using test_files::write_file;

// The UTF-8 byte order mark, three bytes, which a saved document starts with and which the tests
// cut off with substr(3).
const std::string kBom = "\xEF\xBB\xBF";

std::vector<std::string> paths(const KilnPropertyManager& manager)
{
    std::vector<std::string> found;
    for (const auto& [path, node] : manager.registry())
        found.push_back(path);
    return found;
}

void add(KilnPropertyManager& manager, const std::string& path, const std::string& name,
         const std::string& value)
{
    // Looks for the node first, so that several calls with one path collect their properties in a
    // single node.
    boost::shared_ptr<Properties> node = manager.find_properties(path);
    if (!node)
        node = manager.create_properties(path);
    node->add_property(boost::shared_ptr<Property>(new Property(name, value)));
}

// Answers message boxes without showing them and counts them.
struct MessageBoxes
{
    MessageBoxes()
    {
        // The chooser is shared by the whole program, so the one before is kept and put back by
        // the destructor. Objects of this type must therefore end in the reverse order of their
        // making, as scopes do by themselves.
        previous = platform::set_message_box_chooser(
            [](const std::wstring& text, const std::wstring& caption, UINT) {
                shown().push_back(caption + L": " + text);
                return IDOK;
            });
        // The list outlives the object, so it is emptied here. Tests that make a new object for
        // each case can then expect exactly one box.
        shown().clear();
    }
    ~MessageBoxes() { platform::set_message_box_chooser(previous); }
    // Static because the chooser captures nothing and has to reach the list without an object.
    static std::vector<std::wstring>& shown()
    {
        static std::vector<std::wstring> texts;
        return texts;
    }
    platform::MessageBoxChooser previous;
};

TEST(KilnPropertyManager, ReadsElementsAsNodesAndNumbersListItems)
{
    TempFolder folder;
    const std::string file = folder.file("p.xml");
    // The two item. elements become item.00001 and item.00002 by their order. empty has no
    // attributes and makes no node, yet its child deep does, and the second plain loses to the
    // first.
    write_file(file, "<?xml version=\"1.0\"?>\n"
                     "<root>\n"
                     "  <item. a=\"1\" b=\"2\"/>\n"
                     "  <plain x=\"y\"><inner z=\"1\"/></plain>\n"
                     "  <item. a=\"3\"/>\n"
                     "  <plain x=\"ignored\"/>\n"
                     "  <item.00001 q=\"1\"/>\n"
                     "  <empty><deep v=\"1\"/></empty>\n"
                     "</root>\n");
    KilnPropertyManager manager;
    manager.load(file);
    EXPECT_EQ(paths(manager),
              (std::vector<std::string>{"root/empty/deep", "root/item.00001", "root/item.00002", "root/plain",
                                        "root/plain/inner"}));
    // The first item. and the element named item.00001 share a path; the
    // first one in the document defines the node.
    Properties& first = *manager.find_properties("root/item.00001");
    // Two properties, not three: the q of the later element with this path is dropped, not merged.
    // The assertion also guards the front() and back() that follow.
    ASSERT_EQ(first.properties_in_order().size(), 2u);
    EXPECT_EQ(first.properties_in_order().front()->name(), "a");
    EXPECT_EQ(first.properties_in_order().back()->value(), "2");
    EXPECT_EQ(manager.find_properties("root/plain")->property("x")->value(), "y");
    // Loading adds nodes and properties, but must not count as a change, or merely opening a file
    // would rewrite it.
    EXPECT_FALSE(manager.is_changed());
}

TEST(KilnPropertyManager, FileRoundTripsByteForByte)
{
    TempFolder folder;
    const std::string file = folder.file("sub/dir/p.xml");
    KilnPropertyManager made;
    add(made, "root/item.00001", "a", "1");
    add(made, "root/item.00002", "a", "2");
    add(made, "root/item.00002", "b", "x\"<&>");
    add(made, "root/list/sound.music", "volume", "0.5");
    // Six bytes here become twelve in the file, two for each Cyrillic letter, and have to come
    // back as the same six.
    add(made, "screen", "title", "\xCF\xF0\xE8\xE2\xE5\xF2"); // windows-1251 text
    add(made, "screen/button", "position", "120; 45");
    made.save_file(file.c_str());
    const std::string written = read_file(file);
    EXPECT_EQ(written.substr(0, 3), kBom);
    EXPECT_NE(written.find("<?xml version=\"1.0\"?>"), std::string::npos);
    // UTF-8 on disk.
    EXPECT_NE(written.find("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"), std::string::npos);
    // The number is not written: the element is called item. and its position among its like
    // stands for 00001.
    EXPECT_NE(written.find("\n  <item. a=\"1\" />"), std::string::npos);

    KilnPropertyManager reread;
    reread.load(file);
    EXPECT_EQ(paths(reread), paths(made));
    EXPECT_EQ(reread.find_properties("screen")->property("title")->value(), "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(reread.find_properties("root/item.00002")->property("b")->value(), "x\"<&>");
    // The text made in memory and the bytes on disk are the same thing, byte order mark and
    // declaration included.
    EXPECT_EQ(reread.document_text(), written);
    const std::string again = folder.file("again.xml");
    reread.save_file(again.c_str());
    EXPECT_EQ(read_file(again), written);
}

TEST(KilnPropertyManager, ElementPathsOfTheWriter)
{
    // A list number is kept by position, so "root/item.00002" alone needs an empty first item. The
    // names item.00000 and item.000012 are not list numbers and are written out in full. Of the
    // broken paths, "/lead" and "x.y//z" leave nothing, while "a//b" leaves the a in front of its
    // empty piece. The last case shows that a document may have several elements at the top.
    const struct
    {
        std::vector<std::string> nodes;
        std::string expected; // the document without the BOM and declaration
    } cases[] = {
        {{"root/item.00002"}, "<root>\n  <item. />\n  <item. v=\"1\" />\n</root>\n"},
        {{"a/b", "a/b/c"}, "<a>\n  <b v=\"1\">\n    <c v=\"1\" />\n  </b>\n</a>\n"},
        {{"r/config.xml", "r/item.000012", "r/item.00000"},
         "<r>\n  <config.xml v=\"1\" />\n  <item.00000 v=\"1\" />\n  <item.000012 v=\"1\" />\n</r>\n"},
        {{"/lead", "a//b", "x.y//z"}, "<a />\n"},
        {{"item.00001", "item.00003"}, "<item. v=\"1\" />\n<item. />\n<item. v=\"1\" />\n"},
    };
    for (const auto& c : cases) {
        KilnPropertyManager manager;
        for (const std::string& path : c.nodes)
            add(manager, path, "v", "1");
        const std::string text = manager.document_text();
        SCOPED_TRACE(c.nodes.front());
        ASSERT_EQ(text.substr(0, 3), kBom);
        EXPECT_EQ(text.substr(3), "<?xml version=\"1.0\"?>\n" + c.expected);
    }
}

TEST(KilnPropertyManager, TransientAndInheritingPropertiesAreLeftOut)
{
    KilnPropertyManager manager;
    add(manager, "t", "a", "1");
    // The mark on the node drops its whole element, while the one on the property below drops a
    // single attribute and keeps the element.
    manager.find_properties("t")->set_transient();
    add(manager, "n", "kept", "1");
    add(manager, "n", "skipped", "1");
    manager.find_properties("n")->own_property("skipped")->set_transient(true);
    add(manager, "p", "alpha", "0.5");
    auto parent = boost::shared_ptr<PropertyHolder>(new PropertyHolder(&manager, "p"));
    PropertyHolder child(&manager, "c");
    // With p as its parent, the child finds alpha there, so the value is inherited and stays out
    // of c. Nobody has mine, so the default given with the question becomes a property of c and is
    // written.
    child.set_parent(parent);
    child.value("alpha", "1");
    child.value("mine", "1");
    EXPECT_EQ(manager.document_text().substr(3),
              "<?xml version=\"1.0\"?>\n<c mine=\"1\" />\n<n kept=\"1\" />\n<p alpha=\"0.5\" />\n");
}

TEST(KilnPropertyManager, SaveKeepsABackupAndNeverLosesTheFile)
{
    TempFolder folder;
    MessageBoxes boxes;
    const std::string file = folder.file("p.xml");
    {
        KilnPropertyManager manager;
        // The file does not exist yet. Loading it gives an empty manager that knows where to save.
        manager.load(file);
        add(manager, "a", "v", "1");
        manager.save();
    }
    // The first save had no earlier file to keep, so there is no backup.
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
    const std::string first = read_file(file);
    // A save of what the file already holds leaves it alone: the same file,
    // not a new one renamed over it, and no backup.
    struct stat saved
    {
    };
    // Asserted, because the comparison of inode numbers below means nothing if this call fails.
    ASSERT_EQ(::stat(file.c_str(), &saved), 0);
    {
        KilnPropertyManager manager;
        manager.load(file);
        // Marks the manager as changed without changing a value, so that save gets as far as
        // comparing its text with the file.
        manager.set_changed();
        manager.save();
        // The mark is cleared although nothing was written: the file already holds what was to be
        // saved.
        EXPECT_FALSE(manager.is_changed());
    }
    // The word struct is needed here, since stat is also the name of a function.
    struct stat kept
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &kept), 0);
    // The same inode number means the same file. One renamed into its place would bring its own
    // number, even with equal contents.
    EXPECT_EQ(kept.st_ino, saved.st_ino);
    EXPECT_EQ(read_file(file), first);
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
    // A change (here of the same length) is written.
    {
        KilnPropertyManager manager;
        manager.load(file);
        manager.find_properties("a")->own_property("v")->set_value("2");
        // Destroyed: it writes because it changed.
    }
    // The backup is the file as it was before this save, byte for byte.
    EXPECT_EQ(read_file(file + ".bak"), first);
    EXPECT_NE(read_file(file).find("v=\"2\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    // A save that cannot complete (the temporary file cannot be made)
    // leaves the file and its backup as they were and says so.
    const std::string before = read_file(file);
    const std::string backup = read_file(file + ".bak");
    // A directory with something in it now holds the temporary file's name, so it can neither be
    // opened for writing nor removed as a single entry.
    std::filesystem::create_directories(file + ".tmp/blocker");
    {
        KilnPropertyManager manager;
        manager.load(file);
        manager.find_properties("a")->own_property("v")->set_value("3");
        manager.save();
        EXPECT_TRUE(manager.is_changed()); // still to be written
        // One box in the whole test so far, so the saves before this one were silent.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0],
                  L"Error: Properties was not saved: " + std::wstring(file.begin(), file.end()));
        // Still marked as changed, the manager would try to save again when destroyed.
        manager.close();
    }
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(read_file(file + ".bak"), backup);
}

TEST(KilnPropertyManager, ReadOnlyFileIsMadeWritableAndReplacedSafely)
{
    TempFolder folder;
    MessageBoxes boxes;
    const std::string file = folder.file("p.xml");
    write_file(file, "<a v=\"1\"/>");
    // Takes the write permission from everyone. The save has to get past this without asking or
    // complaining.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    {
        KilnPropertyManager manager;
        manager.load(file);
        manager.find_properties("a")->own_property("v")->set_value("2");
        manager.save();
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_FALSE(manager.is_changed());
        manager.close();
    }
    EXPECT_NE(read_file(file).find("v=\"2\""), std::string::npos);
    // The backup holds the original text, without the byte order mark and the declaration that a
    // saved file has.
    EXPECT_EQ(read_file(file + ".bak"), "<a v=\"1\"/>");
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    EXPECT_NE(std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
}

TEST(KilnPropertyManager, ClosedFilesAreNeverWritten)
{
    TempFolder folder;
    const std::string file = folder.file("p.xml");
    write_file(file, "<a v=\"1\"/>");
    {
        KilnPropertyManager manager;
        manager.load(file);
        manager.close();
        // The nodes can still be reached and changed after close, but the change no longer leads
        // to a write when the manager is destroyed.
        manager.find_properties("a")->own_property("v")->set_value("2");
    }
    EXPECT_EQ(read_file(file), "<a v=\"1\"/>");
}

// A document the reader would refuse at the next start never replaces the
// file: the save fails as one that cannot be written does.
TEST(KilnPropertyManager, SaveThatWouldNotReadBackKeepsTheFile)
{
    // The loop includes kMaxDepth itself, so the path has kMaxDepth + 1 pieces and one element
    // more than the reader takes.
    std::string deep;
    for (int i = 0; i <= KilnPropertyManager::kMaxDepth; ++i)
        deep += i ? "/e" : "e";
    const struct
    {
        const char* name;
        std::string path;
        std::string property;
    } cases[] = {
        // Read from a UTF-8 file, the i with diaeresis is not in the code page.
        {"character the code page lacks", "a", "na?ve"},
        {"elements nested too deep", deep, "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        MessageBoxes boxes;
        const std::string file = folder.file("p.xml");
        const std::string original = "<a v=\"1\"/>";
        const std::string older = "<a v=\"0\"/>";
        write_file(file, original);
        // The older backup differs from the file, so a failed save that had already moved the file
        // to .bak would show.
        write_file(file + ".bak", older);
        KilnPropertyManager manager;
        manager.load(file);
        add(manager, c.path, c.property, "1");
        manager.save();
        // The change is still unsaved, so the mark must stay for a later attempt.
        EXPECT_TRUE(manager.is_changed());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0],
                  L"Error: Properties was not saved: " + std::wstring(file.begin(), file.end()));
        EXPECT_EQ(read_file(file), original);
        EXPECT_EQ(read_file(file + ".bak"), older);
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
        manager.close();
    }
    // The issue as a designer meets it: a name with a character outside the
    // code page, loaded from the file, and any change saved in design mode.
    TempFolder folder;
    MessageBoxes boxes;
    const std::string file = folder.file("p.xml");
    const std::string original = "<a na\xC3\xAFve=\"1\" v=\"1\"/>";
    write_file(file, original);
    {
        KilnPropertyManager manager;
        manager.load(file);
        // Only v is changed here. The save fails because of the other attribute, whose name did
        // not survive the way into the code page.
        manager.find_properties("a")->own_property("v")->set_value("2");
    }
    // The box comes from the save made by the destructor at the end of the block above, as save is
    // not called.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(read_file(file), original);
    KilnPropertyManager reread;
    reread.load(file);
    // The file that was kept still loads, which is the point of refusing to replace it.
    EXPECT_EQ(reread.registry().size(), 1u);
    reread.close();
}

// Names that are not XML names ("1_place" is one the game itself makes)
// are written escaped, so that the file reads back with the same names, in
// the program and in another reader, instead of the whole save failing.
TEST(KilnPropertyManager, NamesThatAreNotXmlNamesAreSavedAndReadBack)
{
    // "_x0031_" already looks like an escape and would read back as "1" if it were written as it
    // stands, so it has to be escaped itself. "9.00002" combines a name that needs escaping with a
    // list number, which has to survive as a position.
    const struct
    {
        const char* name;
        std::string path;
        std::string property;
    } cases[] = {
        {"property name starting with a digit", "root/a", "1_place"},
        {"blank in a property name", "root/a", "my prop"},
        {"markup and a colon in a property name", "root/a", "x<y>&\"'=:z"},
        {"dash and dot first", "root/a", "-x"},
        {"control byte", "root/a", "tab\there"},
        {"an escape's own form", "root/a", "_x0031_"},
        {"an escape's form in an element name", "root/_x002E_/b", "v"},
        {"element name starting with a digit", "root/a/1st", "v"},
        {"blank in an element name", "root/my node", "v"},
        {"list item of a digit name", "root/list/9.00002", "v"},
        {"code page text after a digit", "root/a", "1\xCF\xF0"},
    };
    const std::string lint = external_tool::xmllint();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        MessageBoxes boxes;
        const std::string file = folder.file("p.xml");
        KilnPropertyManager manager;
        // One root element, so that the file is a whole document to any reader.
        add(manager, "root/plain", "v", "kept");
        add(manager, c.path, c.property, "1");
        manager.save_file(file.c_str());
        EXPECT_TRUE(boxes.shown().empty());
        ASSERT_TRUE(std::filesystem::exists(file));
        KilnPropertyManager reread;
        reread.load(file);
        // For "root/list/9.00002" the writer adds an empty first item. It has no attributes, so it
        // makes no node when read, and the paths stay equal.
        EXPECT_EQ(paths(reread), paths(manager));
        const boost::shared_ptr<Properties> node = reread.find_properties(c.path);
        // Asserted before use: a name that came back changed gives a null pointer here or in the
        // next check.
        ASSERT_TRUE(node);
        ASSERT_TRUE(node->property(c.property));
        EXPECT_EQ(node->property(c.property)->value(), "1");
        EXPECT_EQ(reread.find_properties("root/plain")->property("v")->value(), "kept");
        EXPECT_EQ(reread.document_text(), read_file(file));
        reread.close();
        // Without the tool the test fails rather than passing with half of its checks left out.
        ASSERT_FALSE(lint.empty()) << external_tool::xmllint_missing;
        // Starts as a failure, so that a status that was not set cannot pass for success.
        int status = -1;
        // The tool's error output is joined to its normal output, so a failure shows what it
        // objected to. With --noout it does not print the document itself.
        const std::string errors =
            external_tool::output_of(external_tool::quoted(lint) + " --noout " + external_tool::quoted(file) +
                                         " 2>&1",
                                     &status);
        EXPECT_EQ(status, 0) << errors;
        manager.close();
    }
}

// A save checks what it wrote without making the nodes: the check must
// refuse exactly the files a load refuses, with the same error.
TEST(KilnPropertyManager, CheckFileThrowsExactlyWhatLoadThrows)
{
    // Wraps inner in the given number of elements, every second one with an attribute, so that
    // levels with and without a node both count. nested(2, "x") gives <e><e a="1">x</e></e>.
    const auto nested = [](int depth, const std::string& inner) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<e" + std::string(i % 2 ? " a=\"1\"" : "") + ">";
        text += inner;
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    const int limit = KilnPropertyManager::kMaxDepth;
    // In the case with siblings, r and s are two levels and limit - 2 more reach the limit
    // exactly. Under t there are limit - 1 more, one too many. A depth that was not counted down
    // after leaving s, or was counted only in the first branch, would give another result.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"plain.xml", "<root a=\"1\"><item. c=\"3\"/><plain><inner d=\"4\"/></plain></root>"},
        {"at the limit.xml", nested(limit, "")},
        {"one past.xml", nested(limit + 1, "")},
        {"past after siblings.xml",
         "<r><s a=\"1\"/><s a=\"2\">" + nested(limit - 2, "") + "</s><t>" + nested(limit - 1, "") + "</t></r>"},
        {"deep in a later root.xml", "<a v=\"1\"/>" + nested(limit + 1, "<x/>")},
        {"text below the limit.xml", nested(limit, "text<!-- c --><?pi x?>")},
        {"empty.xml", ""},
        {"declaration.xml", kBom + "<?xml version=\"1.0\"?>\n"},
        {"comment.xml", "<?xml version=\"1.0\"?>\n<!-- nothing yet -->\n"},
        {"broken.xml", "<root a=\"1\"><unclosed></root>"},
        {"garbage.xml", std::string("\x00\xFF\xFE<", 4)},
        {"text.xml", "no markup at all"},
        {"text after declaration.xml", "<?xml version=\"1.0\"?>\nname=value\n"},
    };
    TempFolder folder;
    // Turns the outcome into text, so that success and error messages compare alike. The prefix
    // keeps a message from being taken for "read", and an exception of another type fails the
    // test.
    const auto error_of = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const std::runtime_error& error) {
            return std::string("error: ") + error.what();
        }
        return std::string("read");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.file(c.name);
        write_file(file, c.bytes);
        KilnPropertyManager manager;
        const std::string loaded = error_of([&] { manager.load(file); });
        manager.close();
        // Both readers get the same path, so a file name in the message does not make a
        // difference.
        EXPECT_EQ(error_of([&] { KilnPropertyManager::check_file(file.c_str()); }), loaded);
    }
    // A file that does not exist is no error, just as a first load before any save is none.
    EXPECT_EQ(error_of([&] { KilnPropertyManager::check_file(folder.file("missing.xml").c_str()); }), "read");
    // The table holds both outcomes at the limit.
    EXPECT_EQ(error_of([&] { KilnPropertyManager::check_file(folder.file("at the limit.xml").c_str()); }),
              "read");
    // Without these two, the loop would also pass if both readers accepted everything or refused
    // everything.
    EXPECT_NE(error_of([&] { KilnPropertyManager::check_file(folder.file("one past.xml").c_str()); }), "read");
}

TEST(KilnPropertyManager, LoadTellsListenersOfEachNodeAndThenItsProperties)
{
    TempFolder folder;
    const std::string file = folder.file("p.xml");
    write_file(file, "<root a=\"1\" b=\"2\"><item. c=\"3\"/><plain><inner d=\"4\"/></plain></root>");
    // Declared before the manager, so the log is still there when the manager that holds its
    // address is destroyed.
    props_test::EventLog log;
    KilnPropertyManager manager;
    manager.add_listener(&log);
    manager.load(file);
    // An element's node and properties are told before those of its children. plain has no
    // attributes and so is not heard of, and the list item is already named with its number.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"node+ root", "prop+ a", "prop+ b", "node+ root/item.00001",
                                        "prop+ c", "node+ root/plain/inner", "prop+ d"}));
    EXPECT_FALSE(manager.is_changed());
    manager.close();

    // A file that breaks half-way adds nothing and tells nobody.
    const std::string broken = folder.file("broken.xml");
    // The first element is complete, so a reader that made nodes while parsing would have added a
    // before reaching the error.
    write_file(broken, "<a v=\"1\"/><b w=\"1\"><unclosed></b>");
    props_test::EventLog quiet;
    KilnPropertyManager failed;
    failed.add_listener(&quiet);
    EXPECT_THROW(failed.load(broken), std::runtime_error);
    EXPECT_TRUE(failed.registry().empty());
    EXPECT_TRUE(quiet.events.empty());
    failed.close();
}

// A manager without a node that has properties saves a document with no
// element; it reads back as no nodes, as an empty file does.
TEST(KilnPropertyManager, FilesWithoutElementsReadAsNoNodes)
{
    TempFolder folder;
    MessageBoxes boxes;
    const std::string saved = folder.file("saved.xml");
    write_file(saved, "<a v=\"1\"/>");
    {
        KilnPropertyManager manager;
        manager.load(saved);
        // The only node with properties goes and one without any comes, so there is a change to
        // save but no element to write.
        manager.remove_properties("a");
        manager.create_properties("empty");
        manager.save();
        EXPECT_FALSE(manager.is_changed());
        manager.close();
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(read_file(saved), kBom + "<?xml version=\"1.0\"?>\n");
    // The UTF-16 case is a mark of two bytes and 21 characters of two bytes each, 44 in all, given
    // as a length because of the zeros inside. Zeros before a digit are written \000, since a
    // shorter octal escape would take the digit with it.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"saved.xml", read_file(saved)},
        {"empty.xml", ""},
        {"blank.xml", " \r\n\t"},
        {"bom.xml", kBom},
        {"comment.xml", "<?xml version=\"1.0\"?>\n<!-- nothing yet -->\n"},
        {"utf16.xml",
         std::string("\xFF\xFE<\0?\0x\0m\0l\0 \0v\0e\0r\0s\0i\0o\0n\0=\0\"\0001\0.\0000\0\"\0?\0>\0", 44)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.file(c.name);
        write_file(file, c.bytes);
        KilnPropertyManager manager;
        EXPECT_NO_THROW(manager.load(file));
        EXPECT_TRUE(manager.registry().empty());
        manager.close();
    }
}

TEST(KilnPropertyManager, HostileFilesFailWithTheFileNamedAndAddNothing)
{
    TempFolder folder;
    // 100000 elements opened and none closed, about 900000 bytes. A reader that went one call
    // deeper for each level could run out of stack here instead of throwing.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<e a=\"1\">";
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"broken.xml", "<root a=\"1\"><unclosed></root>"},
        {"deep.xml", deep},
        {"garbage.xml", std::string("\x00\xFF\xFE<", 4)},
        {"text.xml", "no markup at all"},
        {"text after declaration.xml", "<?xml version=\"1.0\"?>\nname=value\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.file(c.name);
        write_file(file, c.bytes);
        KilnPropertyManager manager;
        try {
            manager.load(file);
            // Reached only if the load returns, which is a failure for each of these files.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            // The message has to hold the full path, so that whoever reads it knows which file to
            // mend.
            EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
        }
        EXPECT_TRUE(manager.registry().empty());
        manager.close();
    }
    // Huge item numbers in many lists: the save is refused, not attempted.
    {
        std::string gaps = "<r>";
        // Each list has one element that already carries its number, so the file is small and
        // loads as 40 nodes. Writing it back would take 99999 elements for each list, 40 * 99999 =
        // 3999960 together.
        for (int i = 0; i < 40; ++i)
            gaps += "<l" + std::to_string(i) + "><item.99999 a=\"1\"/></l" + std::to_string(i) + ">";
        gaps += "</r>";
        const std::string file = folder.file("gaps.xml");
        write_file(file, gaps);
        MessageBoxes boxes;
        KilnPropertyManager manager;
        manager.load(file);
        EXPECT_EQ(manager.registry().size(), 40u);
        // An actual change, so that save has to build the document and cannot stop for lack of
        // anything to write.
        manager.find_properties("r/l0/item.99999")->own_property("a")->set_value("2");
        manager.save();
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(read_file(file), gaps);
        manager.close();
    }
    // Many items of one list are numbered on, past five digits.
    std::string many = "<r>";
    // Five digits are the least a number gets, not the most: i.99999 is followed by i.100000 and
    // i.100001. If numbering stopped or started again there, paths would meet and the count below
    // would fall short of 100001.
    for (int i = 0; i < 100001; ++i)
        many += "<i. a=\"1\"/>";
    many += "</r>";
    const std::string file = folder.file("many.xml");
    write_file(file, many);
    KilnPropertyManager manager;
    manager.load(file);
    EXPECT_EQ(manager.registry().size(), 100001u);
    EXPECT_NE(manager.find_properties("r/i.100001"), nullptr);
    manager.close();
}

} // namespace
