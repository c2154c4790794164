// The readers of this library served from a mounted pack archive.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <sstream>
#include <thread>

#include "XmlTestFiles.h"
#include "PakArchiveBytes.h"
#include "kiln/base/PakFormat.h"
#include "kiln/base/PakInterface.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/PugiXmlNodeReader.h"
#include "orvel_kiln/XmlDocumentOps.h"
#include "orvel_kiln/XmlNodeReader.h"

namespace {

using namespace std::string_literals;
using orvel_kiln_test::ScratchDir;

using pak_test::archive;

TEST(XmlArchive, ReadersTakeDocumentsFromArchives)
{
    ScratchDir dir;
    const std::string utf16 = "\xFF\xFE<\0r\0>\0\r\0\n\0\x16\x04<\0/\0r\0>\0"s;
    std::string path = dir.write("data.pak", archive({
                                                 {"xml\\nodes.xml", "<root>\r\n  <item v=\"1\"/>\r\n</root>"},
                                                 {"xml\\wide.xml", utf16},
                                                 {"config\\app.cfg.xml", "<root><app dt=\"0.5\"/></root>"},
                                             }));
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.MountArchive(path));

    orvel::kiln::xml::XmlNodeReader nodes("xml/nodes.xml");
    std::wstring value;
    EXPECT_TRUE(orvel::kiln::xml::get_attribute_at_path(nodes.nodes(), "root/item", "v", value));
    EXPECT_EQ(value, L"1");

    orvel::kiln::xml::XmlNodeReader wide("XML\\WIDE.XML");
    ASSERT_TRUE(wide.find_node("r"));
    EXPECT_EQ(wide.find_node("r")->text, L"\u0416");

    orvel::kiln::Config store;
    ASSERT_TRUE(store.load("config\\app.cfg.xml"));
    EXPECT_FLOAT_EQ(store.get_float("app/@dt", 0.0f), 0.5f);

    orvel::kiln::xml::PugiXmlNodeReader document("xml/nodes.xml");
    EXPECT_TRUE(orvel::kiln::xml::attribute_text(document.document(), "root/item", "v", value));
}

// The document text pugixml saves.
std::string saved(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    return out.str();
}

// A document of about `size` bytes, CRLF line ends, a non-ASCII value.
std::string document_of(size_t size)
{
    std::string text = "<?xml version=\"1.0\"?>\r\n<root>\r\n";
    for (int n = 0; text.size() + 40 < size; ++n)
        text += "  <item n=\"" + std::to_string(n) + "\" v=\"\xC3\xA9\"/>\r\n";
    text += "</root>";
    text.resize(std::max(text.size(), size), ' ');
    return text;
}

// Files read whole, from the disk, from an archive and from a pipe (which
// tells no length), as the same bytes parse from memory.
TEST(XmlArchive, WholeFilesOfEverySizeParseAsTheirBytes)
{
    ScratchDir dir;
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t size :
         {size_t(12), size_t(65535), size_t(65536), size_t(65537), size_t(131072), size_t(300001)})
        entries.push_back({"doc" + std::to_string(size) + ".xml", document_of(size)});
    const std::string pak_path = dir.write("docs.pak", archive(entries));
    for (const auto& [name, bytes] : entries) {
        pugi::xml_document expected;
        ASSERT_TRUE(expected.load_buffer(bytes.data(), bytes.size()));
        pugi::xml_document from_disk;
        ASSERT_TRUE(orvel::kiln::xml::load_xml_file(dir.write(name, bytes), from_disk)) << name;
        EXPECT_EQ(saved(from_disk), saved(expected)) << name;
        const std::string pipe = dir.file(name + ".pipe");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        // A reader that stops early makes the writer fail, not the program.
        std::signal(SIGPIPE, SIG_IGN);
        std::thread writer([&pipe, &bytes = bytes] { std::ofstream(pipe, std::ios::binary) << bytes; });
        pugi::xml_document from_pipe;
        const bool parsed = orvel::kiln::xml::load_xml_file(pipe, from_pipe);
        // A reader that never opened the pipe leaves the writer waiting for
        // one: this one lets it go.
        const int release = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        writer.join();
        ::close(release);
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(saved(from_pipe), saved(expected)) << name;
    }
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.MountArchive(pak_path));
    for (const auto& [name, bytes] : entries) {
        pugi::xml_document expected, from_archive;
        ASSERT_TRUE(expected.load_buffer(bytes.data(), bytes.size()));
        ASSERT_TRUE(orvel::kiln::xml::load_xml_file(name, from_archive)) << name;
        EXPECT_EQ(saved(from_archive), saved(expected)) << name;
    }
}

} // namespace
