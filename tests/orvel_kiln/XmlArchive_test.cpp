// The readers of this library served from a mounted pack archive.

#include <gtest/gtest.h>

#include "XmlTestFiles.h"
#include "kiln/base/PakFormat.h"
#include "kiln/base/PakInterface.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/PugiXmlNodeReader.h"
#include "orvel_kiln/XmlDocumentOps.h"
#include "orvel_kiln/XmlNodeReader.h"

namespace {

using namespace std::string_literals;
using orvel_kiln_test::ScratchDir;

void put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string archive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string plain;
    put32(plain, paklib::pak_magic);
    put32(plain, paklib::pak_version);
    for (const auto& [name, data] : entries) {
        plain += '\0';
        plain += static_cast<char>(name.size());
        plain += name;
        put32(plain, static_cast<uint32_t>(data.size()));
        put32(plain, 0);
        put32(plain, 0);
    }
    plain += static_cast<char>(paklib::pak_end_of_directory);
    for (const auto& entry : entries)
        plain += entry.second;
    for (char& c : plain)
        c = static_cast<char>(c ^ paklib::default_scramble_key);
    return plain;
}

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

} // namespace
