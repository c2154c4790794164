// 10,000 colour lookups through the skin (property tree first, values file
// second, as every control's colour is read) next to the same values read
// from a plain map.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "BenchCommon.h"
#include "bench/orvel_kiln_gui/GuiBenchCases.h"
#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"

namespace {

namespace fs = std::filesystem;
using orvel::kiln::Skin;

constexpr int kElements = 100;
constexpr int kLookups = 10000;

void write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Writes a small skin to a temporary folder, installs it through the global property manager and
// skin instances, and takes both down again at the end so that later cases do not inherit them.
void bench_skin_colors()
{
    // The process id keeps two simultaneous runs out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("orvel_bench_skin_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string values = "<root>";
    std::vector<std::string> elements;
    std::map<std::string, Kiln::Color> reference;
    for (int i = 0; i < kElements; ++i) {
        const std::string name = "control" + std::to_string(i);
        // Element 5 becomes <control5 color="5;10;30;255"/>, is looked up as "root/control5" and
        // has Color(5, 10, 30, 255) in the map. Green reaches at most 198, so `kElements` can grow
        // to 128 before 2 * i leaves the byte range.
        values += "<" + name + " color=\"" + std::to_string(i) + ";" + std::to_string(2 * i) + ";30;255\"/>";
        elements.push_back("root/" + name);
        reference[elements.back()] = Kiln::Color(i, 2 * i, 30, 255);
    }
    values += "</root>";
    // The files are written before their paths are handed to the managers and the skin. The other
    // two hold just an empty root, so the colours are found only in properties.xml.
    write(folder / "properties.xml", values);
    write(folder / "common.xml", "<root/>");
    write(folder / "lang.xml", "<root/>");

    // Has to come first: the calls below go through `instance()`.
    orvel::kiln::PropertyManagerSelecter::set_instance(
        boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
    orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager(
        orvel::kiln::kCommonPropertyManagerId, (folder / "common.xml").string());
    orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager(
        orvel::kiln::kLangPropertyManagerId, (folder / "lang.xml").string());
    orvel::kiln::PropertyManagerSelecter::instance()->close_files();
    Skin::set_common_values_file((folder / "properties.xml").string());
    Skin::create_common(nullptr);
    // Refers to the shared instance, so it must not be used after `destroy_instances` below.
    Skin& skin = *Skin::common_instance();
    // The first reads offer the file's values to the tree; time the steady state.
    for (const std::string& element : elements)
        skin.color(element);

    int sum = 0;
    const double ours = bench::best_seconds([&] {
        // Cycles through the 100 elements 100 times. Each pass adds 990,000 to `sum`, which is not
        // reset between runs and serves only to keep the lookups from being optimised away.
        for (int i = 0; i < kLookups; ++i)
            sum += skin.color(elements[size_t(i % kElements)]).mGreen;
    });
    const double plain = bench::best_seconds([&] {
        for (int i = 0; i < kLookups; ++i)
            sum += reference.find(elements[size_t(i % kElements)])->second.mGreen;
    });
    bench::keep(sum);
    bench::report("skin_color_10000", ours, plain);

    // The skin goes first, then the property managers, and the folder their files came from last.
    Skin::destroy_instances();
    orvel::kiln::PropertyManagerSelecter::set_instance({});
    fs::remove_all(folder);
}

gui_bench::GuiBenchCase skin_colors("skin_colors", bench_skin_colors);

} // namespace
