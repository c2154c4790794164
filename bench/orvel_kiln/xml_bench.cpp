// Reading a settings-sized and a large document with the framework tokenizer
// (through the node reader) next to pugixml reading the same file.

#include <filesystem>
#include <fstream>
#include <string>

#include <pugixml.hpp>

#include "BenchCommon.h"
#include "kiln/base/XMLParser.h"
#include "orvel_kiln/XmlNodeReader.h"

namespace {

std::string make_document(int items)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n";
    for (int i = 0; i < items; ++i)
        text += "  <item id=\"" + std::to_string(i) + "\" name=\"entry &amp; more\" x=\"1.5\">\r\n    text " +
                std::to_string(i) + "\r\n  </item>\r\n";
    return text + "</root>\r\n";
}

// Each reading takes a millisecond or two: the best of this many is what the
// machine allows, not what another process left of it.
constexpr int kBestOf = 10;

void compare(const std::string& name, const std::string& path, int rounds)
{
    double ours = bench::best_seconds(
        [&] {
            for (int i = 0; i < rounds; ++i) {
                orvel::kiln::xml::XmlNodeReader reader(path);
                bench::keep(reader.nodes().size());
            }
        },
        kBestOf);
    double tokens = bench::best_seconds(
        [&] {
            for (int i = 0; i < rounds; ++i) {
                Kiln::XMLParser parser;
                parser.OpenFile(path);
                Kiln::ParsedXMLElement element;
                int count = 0;
                while (parser.ReadNextElement(element))
                    ++count;
                bench::keep(count);
            }
        },
        kBestOf);
    double reference = bench::best_seconds(
        [&] {
            for (int i = 0; i < rounds; ++i) {
                pugi::xml_document document;
                document.load_file(path.c_str());
                bench::keep(document.first_child());
            }
        },
        kBestOf);
    bench::report(name + "_node_reader", ours, reference);
    bench::report(name + "_tokenizer", tokens, reference);
}

} // namespace

int main()
{
    auto dir = std::filesystem::temp_directory_path();
    std::string small = (dir / "bench_xml_small.xml").string();
    std::string large = (dir / "bench_xml_large.xml").string();
    std::ofstream(small, std::ios::binary) << make_document(30);
    std::ofstream(large, std::ios::binary) << make_document(20000);
    compare("xml_settings", small, 200);
    compare("xml_large", large, 1);
    std::filesystem::remove(small);
    std::filesystem::remove(large);
}
