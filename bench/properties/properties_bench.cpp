// The property file read and written next to a plain pugixml parse and save
// of the same file, and holder reads next to a plain map.

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"

namespace {

using orvel::kiln::KilnPropertyManager;

// 50,000 nodes: screens of controls with list items, a few attributes each.
void fill(KilnPropertyManager& manager)
{
    // The made counter runs across screens and ends both loops, so a partly filled last screen
    // would be possible; with 100 controls a screen, 50,000 nodes come out as exactly 500 screens,
    // 0 to 499.
    int made = 0;
    for (int screen = 0; made < 50000; ++screen) {
        for (int control = 0; control < 100 && made < 50000; ++control, ++made) {
            // The longest path here, such as screens/screen499/items/item.00099, has 34
            // characters, so 96 bytes hold it with room to spare.
            char path[96];
            // Controls 3, 7, 11 up to 99 become list items, 25 in each screen. The item number is
            // the control index, so items are numbered with gaps: item.00003, then item.00007.
            if (control % 4 == 3)
                std::snprintf(path, sizeof path, "screens/screen%d/items/item.%05d", screen, control);
            else
                std::snprintf(path, sizeof path, "screens/screen%d/control%d", screen, control);
            boost::shared_ptr<orvel::properties::Properties> node = manager.create_properties(path);
            // Control and screen together make the position differ from node to node, as in "12;
            // 3" for control 12 of screen 3, while the other two properties repeat the same text
            // everywhere.
            node->add_property(boost::shared_ptr<orvel::properties::Property>(new orvel::properties::Property(
                "position", std::to_string(control) + "; " + std::to_string(screen))));
            node->add_property(boost::shared_ptr<orvel::properties::Property>(
                new orvel::properties::Property("dimensions", "120; 45")));
            node->add_property(boost::shared_ptr<orvel::properties::Property>(
                new orvel::properties::Property("image", "data/images/button.png")));
        }
    }
}

} // namespace

int main()
{
    // The folder name is fixed, so a later run writes over files kept from an earlier one.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_properties";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "properties.xml").string();
    const std::string ours_out = (folder / "ours.xml").string();
    const std::string reference_out = (folder / "reference.xml").string();
    {
        // This manager lives only in this block and is gone before the timing starts, so both
        // sides begin from the file on disk.
        KilnPropertyManager made;
        fill(made);
        made.save_file(file.c_str());
        made.close();
    }

    // The manager is local to the lambda, so the measured time includes building and destroying it
    // as well as the load and the save.
    const double ours = bench::best_seconds(
        [&] {
            KilnPropertyManager manager;
            manager.load(file);
            manager.save_file(ours_out.c_str());
            manager.close();
            bench::keep(manager);
        },
        3);
    const double reference = bench::best_seconds(
        [&] {
            pugi::xml_document document;
            document.load_file(file.c_str());
            document.save_file(reference_out.c_str(), "  ", pugi::format_indent | pugi::format_write_bom,
                               pugi::encoding_utf8);
            bench::keep(document);
        },
        3);

    // Where the time goes, for whoever speeds it up.
    {
        // One manager serves the next three timings, so the load must come first: the text and the
        // save work on the nodes it brought in.
        KilnPropertyManager manager;
        const double load = bench::best_seconds([&] { manager.load(file); }, 1);
        std::string text;
        const double build = bench::best_seconds([&] { text = manager.document_text(); }, 1);
        const double save = bench::best_seconds([&] { manager.save_file(ours_out.c_str()); }, 1);
        manager.close();
        std::printf("parts: load %.6fs, document %.6fs, save with the document %.6fs\n", load, build, save);
        // The manager sits on the heap so that its destruction can be timed alone through reset.
        // That works once, since a second reset would find an empty pointer and measure nothing.
        auto other = std::make_unique<KilnPropertyManager>();
        other->load(file);
        other->close();
        const double destroy = bench::best_seconds([&] { other.reset(); }, 1);
        std::printf("destroy %.6fs\n", destroy);
    }

    // 100,000 reads of existing values.
    orvel::properties::PropertyManager manager;
    // The holder is given the address of the manager, which is declared first and therefore
    // destroyed after it.
    orvel::properties::PropertyHolder holder(&manager, "screen/button");
    std::map<std::string, std::string> plain;
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
        names.push_back("name" + std::to_string(i));
        // This read, with the number as its default, is the holder's only preparation before the
        // timed loops, which ask for the same names with the default "0".
        holder.value(names.back(), std::to_string(i));
        plain[names.back()] = std::to_string(i);
    }
    size_t sum = 0;
    const double reads = bench::best_seconds([&] {
        for (int round = 0; round < 1000; ++round)
            for (const std::string& name : names)
                sum += holder.value(name, "0").size();
    });
    const double map_reads = bench::best_seconds([&] {
        for (int round = 0; round < 1000; ++round)
            for (const std::string& name : names) {
                auto found = plain.find(name);
                // The found string is copied out, so the map side pays for a copy as well as for
                // the look-up.
                const std::string value = found == plain.end() ? std::string("0") : found->second;
                sum += value.size();
            }
    });
    bench::keep(sum);
    // Only the presence of the variable counts: even an empty value keeps the files.
    if (!std::getenv("KEEP_BENCH_FILES"))
        std::filesystem::remove_all(folder);

    bench::report("property_file_load_save_50000", ours, reference);
    bench::report("holder_reads_100000", reads, map_reads);
    return 0;
}
